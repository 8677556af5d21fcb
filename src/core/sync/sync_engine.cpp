#include "core/sync/sync_engine.h"

#include "core/exceptions/app_exception.h"
#include "core/offline/outbox_store.h"
#include "core/sync/sync_api.h"
#include "core/sync/sync_lock.h"

#include <QDebug>

namespace brix {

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

SyncContext SyncEngine::newContext(const QString& accountId, SyncOperation operation) const
{
    SyncContext context;
    context.accountId = accountId;
    context.operation = operation;
    context.startedAt = m_clock.now();
    return context;
}

QCoro::Task<SyncResult> SyncEngine::syncNow(QString accountId, bool skipUpdatedSinceFilter)
{
    return locked(newContext(accountId, SyncOperation::full), skipUpdatedSinceFilter);
}

QCoro::Task<SyncResult> SyncEngine::pushOnly(QString accountId)
{
    return locked(newContext(accountId, SyncOperation::push), false);
}

QCoro::Task<SyncResult> SyncEngine::syncHoldingLock(QString accountId, bool skipUpdatedSinceFilter)
{
    return run(newContext(accountId, SyncOperation::full), skipUpdatedSinceFilter);
}

QCoro::Task<SyncResult> SyncEngine::pushHoldingLock(QString accountId)
{
    return run(newContext(accountId, SyncOperation::push), false);
}

QCoro::Task<SyncResult> SyncEngine::locked(SyncContext context, bool skipUpdatedSinceFilter)
{
    const auto keepAlive = shared_from_this();
    // Taken before the first wait, so a timed run and a manual one started right after it
    // cannot both pass.
    if (!m_lock->tryAcquire(context.accountId)) {
        context.complete(m_clock.now(), false, busyMessage);
        co_return SyncResult{std::move(context)};
    }
    SyncLockHold hold(*m_lock, context.accountId);
    auto running = run(std::move(context), skipUpdatedSinceFilter);
    SyncResult result = co_await running;
    co_return result;
}

QCoro::Task<SyncResult> SyncEngine::run(SyncContext context, bool skipUpdatedSinceFilter)
{
    const auto keepAlive = shared_from_this();
    const QString accountId = context.accountId;
    try {
        if (context.operation == SyncOperation::full) {
            auto check = m_api->isOnline();
            const bool online = co_await check;
            if (!online) {
                context.complete(m_clock.now(), false, QStringLiteral("Offline"));
                co_return SyncResult{std::move(context)};
            }
        }
        m_stores.outbox->resetInflight(accountId);
        auto push = pushPhase(accountId);
        Json pushStats = co_await push;
        context.addStat("push", std::move(pushStats));
        if (context.operation == SyncOperation::full) {
            auto pull = pullPhase(accountId, skipUpdatedSinceFilter);
            Json pullStats = co_await pull;
            context.addStat("pull", std::move(pullStats));
        }
        context.complete(m_clock.now(), true);
    } catch (const std::exception& e) {
        qDebug().noquote() << "SyncEngine: run of" << accountId << "failed -" << exceptionText(e);
        context.complete(m_clock.now(), false, exceptionText(e));
    }
    co_return SyncResult{std::move(context)};
}

QCoro::Task<Json> SyncEngine::pushPhase(QString accountId)
{
    OutboxProcessResult totals;
    int rounds = 0;
    while (rounds < maxPushRounds) {
        auto round = m_outboxWorker.runOnce(accountId);
        const OutboxProcessResult result = co_await round;
        ++rounds;
        totals.successCount += result.successCount;
        totals.failedCount += result.failedCount;
        totals.deadCount += result.deadCount;
        totals.conflictCount += result.conflictCount;
        const int handled = result.successCount + result.failedCount + result.deadCount + result.conflictCount;
        if (!result.hasPending || handled == 0)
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
        stats[toStd(spec.entity)] = result.toJson();
        if (result.success) {
            records += result.recordCount;
            merged += result.mergedCount;
            skipped += result.skippedCount;
            conflicts += result.conflictCount;
        }
    }
    stats["total"] = Json{{"recordCount", records},
                          {"mergedCount", merged},
                          {"skippedCount", skipped},
                          {"conflictCount", conflicts}};
    co_return stats;
}

}  // namespace brix
