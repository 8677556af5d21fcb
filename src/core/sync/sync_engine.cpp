/*
 * Runs one synchronisation of an account as a coroutine: the entry points build a context,
 * locked() guards it with the account's lock, and run() does the phases and turns their outcome
 * into a completed context. A push refused because the account was busy is parked in
 * m_askedPushes; the run in progress takes it just before its push phase, or afterRun starts it
 * once the lock is free. m_foundAway keeps the accounts whose last server check failed. Since
 * stop() can arrive during a wait, m_stopped is read again after the waits, before stores or clock
 * are used.
 */
#include "core/sync/sync_engine.h"

#include "core/exceptions/app_exception.h"
#include "core/offline/outbox_store.h"
#include "core/sync/sync_api.h"
#include "core/sync/sync_lock.h"
#include "platform/async/detach.h"

#include "localization/app_localizations.h"

#include <QDebug>
#include <QHash>
#include <QStringList>

#include <algorithm>

namespace brix {

// The worker and the runner are built from the members, because the parameters have been moved
// from by then. This needs m_stores and m_api to stay declared before them in the class.
SyncEngine::SyncEngine(SyncStores stores, std::shared_ptr<SyncApi> api, SyncRegistry registry,
                       std::shared_ptr<SyncLock> lock, const Clock& clock, RetryPolicy policy,
                       UnitRandom random)
    : m_stores(std::move(stores)),
      m_api(std::move(api)),
      m_registry(std::move(registry)),
      m_lock(std::move(lock)),
      m_clock(clock),
      m_outboxWorker(m_stores.outbox, m_stores.documents, m_api, policy, clock, std::move(random)),
      m_pullRunner(m_stores.cursors, m_stores.indexes, m_api, m_stores.documents, clock)
{
}

void SyncEngine::stop()
{
    // Nothing sets this back, so a stopped engine has to be replaced, not restarted.
    m_stopped = true;
    m_outboxWorker.stop();
    m_pullRunner.stop();
}

SyncResult SyncEngine::stoppedRun(SyncContext context)
{
    const QDateTime startedAt = context.startedAt;
    context.complete(startedAt, false, stoppedMessage);
    return SyncResult{std::move(context)};
}

SyncContext SyncEngine::newContext(const QString& accountId, SyncOperation operation) const
{
    SyncContext context;
    context.accountId = accountId;
    context.operation = operation;
    context.startedAt = m_clock.now();
    return context;
}

QCoro::Task<SyncResult> SyncEngine::syncNow(QString accountId, bool skipUpdatedSinceFilter, PushScope scope)
{
    return locked(newContext(accountId, SyncOperation::full), skipUpdatedSinceFilter, scope);
}

QCoro::Task<SyncResult> SyncEngine::pushOnly(QString accountId, PushScope scope)
{
    // The filter flag has no effect here: a push run never reaches the pull phase.
    return locked(newContext(accountId, SyncOperation::push), false, scope);
}

QCoro::Task<SyncResult> SyncEngine::syncHoldingLock(QString accountId, bool skipUpdatedSinceFilter)
{
    // Goes straight to run(), since tryAcquire in locked() would refuse the lock the caller itself
    // holds. afterRun does not follow either: no handler call and no follow-up push.
    return run(newContext(accountId, SyncOperation::full), skipUpdatedSinceFilter, PushScope::due);
}

QCoro::Task<SyncResult> SyncEngine::pushHoldingLock(QString accountId)
{
    return run(newContext(accountId, SyncOperation::push), false, PushScope::due);
}

QCoro::Task<SyncResult> SyncEngine::locked(SyncContext context, bool skipUpdatedSinceFilter, PushScope scope)
{
    // The coroutine's own share of the engine: the owner may drop its pointer while this run
    // waits.
    const auto keepAlive = shared_from_this();
    if (m_stopped)
        co_return stoppedRun(std::move(context));
    // Copied because the context is moved into run(), while the id is still needed afterwards.
    const QString accountId = context.accountId;
    // Taken before the first wait, so a timed run and a manual one started right after it
    // cannot both pass.
    if (!m_lock->tryAcquire(accountId)) {
        // A sale just queued or a push someone asked for would otherwise wait for the next
        // timed run; a timed run that finds the account busy needs nothing more.
        if (context.operation == SyncOperation::push || scope == PushScope::everything)
            m_askedPushes.insert(accountId, std::max(scope, m_askedPushes.value(accountId, PushScope::due)));
        context.complete(m_clock.now(), false, busyMessage);
        co_return SyncResult{std::move(context)};
    }
    // Its destructor also gives the lock back when run() leaves by an exception it does not catch.
    SyncLockHold hold(*m_lock, accountId);
    auto running = run(std::move(context), skipUpdatedSinceFilter, scope);
    SyncResult result = co_await running;
    // Must come before afterRun: the push started there takes the same lock and would otherwise
    // end as busy and be parked again.
    hold.releaseNow();
    if (!m_stopped)
        afterRun(accountId);
    co_return result;
}

PushScope SyncEngine::takeAskedPush(const QString& accountId, PushScope scope)
{
    const auto asked = m_askedPushes.constFind(accountId);
    if (asked == m_askedPushes.cend())
        return scope;
    // std::max relies on due being declared before everything in PushScope: due with a parked
    // everything gives everything. The value is read before the erase, which invalidates the
    // iterator.
    const PushScope widest = std::max(scope, *asked);
    m_askedPushes.erase(asked);
    return widest;
}

void SyncEngine::afterRun(const QString& accountId)
{
    // Asked for after this run's push had begun: it goes now.
    if (m_askedPushes.contains(accountId))
        startPush(accountId, takeAskedPush(accountId, PushScope::due));
    if (m_runEnded)
        m_runEnded(accountId);
}

bool SyncEngine::backOfficeAnswersAgain(const QString& accountId)
{
    // remove() tests and clears in one step, so a second call for the same outage returns false
    // and starts nothing.
    if (m_stopped || !m_foundAway.remove(accountId))
        return false;
    // If a run holds the account, this push ends as busy but leaves its scope parked for that run.
    startPush(accountId, PushScope::everything);
    return true;
}

void SyncEngine::noteServerCheck(const QString& accountId, bool answered)
{
    if (answered)
        m_foundAway.remove(accountId);
    else
        m_foundAway.insert(accountId);
}

void SyncEngine::startPush(const QString& accountId, PushScope scope)
{
    // pushOf takes the engine and the id by value, since startPush returns while the push may
    // still be waiting and references would dangle.
    async::detach(pushOf(shared_from_this(), accountId, scope), QStringLiteral("SyncEngine push"));
}

QCoro::Task<> SyncEngine::pushOf(std::shared_ptr<SyncEngine> engine, QString accountId, PushScope scope)
{
    auto push = engine->pushOnly(accountId, scope);
    co_await push;
}

QCoro::Task<SyncResult> SyncEngine::run(SyncContext context, bool skipUpdatedSinceFilter, PushScope scope)
{
    // Needed here as well as in locked(), because the HoldingLock entry points come here directly.
    const auto keepAlive = shared_from_this();
    const QString accountId = context.accountId;
    try {
        // Only a full run asks first; a push run learns whether the server is away from its first
        // round.
        if (context.operation == SyncOperation::full) {
            auto check = m_api->isOnline();
            const bool online = co_await check;
            if (m_stopped)
                co_return stoppedRun(std::move(context));
            noteServerCheck(accountId, online);
            if (!online) {
                // Ends before m_askedPushes is read, so a push parked during the check is left to
                // afterRun.
                context.complete(m_clock.now(), false, QStringLiteral("Offline"));
                co_return SyncResult{std::move(context)};
            }
        }
        if (m_stopped)
            co_return stoppedRun(std::move(context));
        // Needs the account's lock: without it, events another run is sending would be reset under
        // it.
        m_stores.outbox->resetInflight(accountId);
        // A push asked for after this point is no longer seen by this run and stays parked for
        // afterRun.
        if (takeAskedPush(accountId, scope) == PushScope::everything) {
            const int brought = m_stores.outbox->bringForward(accountId);
            if (brought > 0)
                qDebug().noquote() << "SyncEngine:" << brought << "changes of" << accountId
                                   << "sent before their retry time";
        }
        auto push = pushPhase(accountId);
        Json pushStats = co_await push;
        if (m_stopped)
            co_return stoppedRun(std::move(context));
        context.addStat("push", std::move(pushStats));
        if (context.operation == SyncOperation::full) {
            auto pull = pullPhase(accountId, skipUpdatedSinceFilter);
            Json pullStats = co_await pull;
            if (m_stopped)
                co_return stoppedRun(std::move(context));
            context.addStat("pull", std::move(pullStats));
        }
        // A run whose requests failed is a failed run, even though each phase carried on.
        if (const auto failed = failedRequestsMessage(context.stats)) {
            qDebug().noquote() << "SyncEngine: run of" << accountId << "had failed requests -"
                               << jsonToQString(context.stats);
            context.complete(m_clock.now(), false, *failed);
        } else {
            context.complete(m_clock.now(), true);
        }
    } catch (const std::exception& e) {
        // The exception may come out of a wait during which the engine was stopped, so the clock
        // is off limits here too.
        if (m_stopped)
            co_return stoppedRun(std::move(context));
        qDebug().noquote() << "SyncEngine: run of" << accountId << "failed -" << exceptionText(e);
        context.complete(m_clock.now(), false, exceptionText(e));
    }
    co_return SyncResult{std::move(context)};
}

namespace {

constexpr TextPair kChangesNotSent{"%1 thay đổi chưa gửi được", "%1 changes not sent"};
constexpr TextPair kCouldNotFetch{"không tải được %1", "could not fetch %1"};

QString entityLabel(const std::string& entity)
{
    static const QHash<QString, TextPair> labels{
        {QStringLiteral("product"), TextPair{"sản phẩm", "products"}},
        {QStringLiteral("customer"), TextPair{"khách hàng", "customers"}},
        {QStringLiteral("promotion"), TextPair{"khuyến mãi", "promotions"}},
    };
    const QString key = toQString(entity);
    const auto it = labels.constFind(key);
    // An entity without a label is shown by its key.
    return it == labels.cend() ? key : AppLocalizations::of()(*it);
}

qint64 countOf(const Json& object, const char* key)
{
    const auto it = object.find(key);
    // A missing or non-integer count reads as 0 instead of making get() throw.
    return it != object.end() && it->is_number_integer() ? it->get<qint64>() : 0;
}

}  // namespace

std::optional<QString> SyncEngine::failedRequestsMessage(const Json& stats)
{
    const AppLocalizations& texts = AppLocalizations::of();
    QStringList parts;
    if (const auto push = stats.find("push"); push != stats.end() && push->is_object()) {
        // Conflicts are left out: failedCount 2, deadCount 1 and conflictCount 4 give "3 changes
        // not sent".
        const qint64 notSent = countOf(*push, "failedCount") + countOf(*push, "deadCount");
        if (notSent > 0)
            parts << texts(kChangesNotSent).arg(notSent);
    }
    if (const auto pull = stats.find("pull"); pull != stats.end() && pull->is_object()) {
        QStringList entities;
        for (const auto& [entity, result] : pull->items()) {
            // "total" is the sum that pullPhase adds, not an entity.
            if (entity == "total" || !result.is_object())
                continue;
            const auto success = result.find("success");
            if (success != result.end() && success->is_boolean() && !success->get<bool>())
                entities << entityLabel(entity);
        }
        if (!entities.isEmpty())
            parts << texts(kCouldNotFetch).arg(entities.join(QStringLiteral(", ")));
    }
    if (parts.isEmpty())
        return std::nullopt;
    // With both kinds of failure the text reads like "3 changes not sent; could not fetch
    // products".
    return parts.join(QStringLiteral("; "));
}

QCoro::Task<Json> SyncEngine::pushPhase(QString accountId)
{
    OutboxProcessResult totals;
    int rounds = 0;
    while (rounds < maxPushRounds) {
        auto round = m_outboxWorker.runOnce(accountId);
        const OutboxProcessResult result = co_await round;
        if (m_stopped)
            break;
        // Each round updates the away mark, so a server lost or regained between rounds is
        // noticed.
        noteServerCheck(accountId, !result.serverAway);
        // An empty round counts too: a run with nothing to send reports one round.
        ++rounds;
        totals.successCount += result.successCount;
        totals.failedCount += result.failedCount;
        totals.deadCount += result.deadCount;
        totals.conflictCount += result.conflictCount;
        // Every outcome counts, since a batch full of failures is still a full batch with perhaps
        // more due changes behind it.
        const int handled = result.successCount + result.failedCount + result.deadCount + result.conflictCount;
        // A full batch may leave due changes behind; those that failed just now are not due
        // again before their retry time, so the rounds end.
        if (handled == 0 || (!result.hasPending && handled < OutboxStore::claimBatchSize))
            break;
    }
    co_return Json{{"successCount", totals.successCount},
                   {"failedCount", totals.failedCount},
                   {"deadCount", totals.deadCount},
                   {"conflictCount", totals.conflictCount},
                   {"rounds", rounds}};
}

QCoro::Task<Json> SyncEngine::pullPhase(QString accountId, bool skipUpdatedSinceFilter)
{
    Json stats = Json::object();
    int records = 0, merged = 0, skipped = 0, conflicts = 0;
    for (const SyncSpec& spec : m_registry.pullableSpecs()) {
        auto pulling = m_pullRunner.pullEntity(accountId, skipUpdatedSinceFilter, spec);
        const PullResult result = co_await pulling;
        // The partial statistics returned after a stop are dropped by run(), which checks the flag
        // again.
        if (m_stopped)
            break;
        // Stored for a failed entity too, since failedRequestsMessage looks for its "success"
        // false; only the sums below leave it out.
        stats[toStd(spec.entity)] = result.toJson();
        if (result.success) {
            records += result.recordCount;
            merged += result.mergedCount;
            skipped += result.skippedCount;
            conflicts += result.conflictCount;
        }
    }
    // Shares its key space with the entities, so an entity named "total" would be overwritten.
    stats["total"] = Json{{"recordCount", records},
                          {"mergedCount", merged},
                          {"skippedCount", skipped},
                          {"conflictCount", conflicts}};
    co_return stats;
}

}  // namespace brix
