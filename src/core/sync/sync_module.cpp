#include "core/sync/sync_module.h"

#include "core/exceptions/app_exception.h"
#include "core/network/back_office_reachability.h"
#include "core/offline/offline_module.h"
#include "core/offline/outbox_store.h"
#include "core/offline/sync_state_store.h"
#include "core/sync/sync_engine.h"
#include "core/sync/sync_lock.h"
#include "platform/time/clock.h"

#include <QDebug>

#include <exception>

namespace brix {

SyncModule::SyncModule(std::shared_ptr<SyncApi> api, std::shared_ptr<OfflineModule> offline, const Clock& clock,
                       TimerFactory& timers, SyncSchedulerConfig config, UnitRandom random)
    : m_api(std::move(api)),
      m_offline(std::move(offline)),
      m_clock(clock),
      m_timers(timers),
      m_config(config),
      m_random(std::move(random)),
      m_registry(createDefaultRegistry(clock.localTimeZone())),
      m_lock(std::make_shared<SyncLock>())
{
}

SyncModule::~SyncModule()
{
    dispose();
}

void SyncModule::requireOpenFor(const QString& accountId) const
{
    if (!m_offline->isOpen() || m_offline->currentAccountId() != accountId)
        throw StateError(QStringLiteral("Offline module must be open for account: ") + accountId);
}

std::shared_ptr<SyncEngine> SyncModule::buildEngine() const
{
    SyncStores stores{m_offline->outboxStore(), m_offline->documentStore(), m_offline->syncStateStore(),
                      m_offline->indexStore()};
    return std::make_shared<SyncEngine>(std::move(stores), m_api, m_registry, m_lock, m_clock, RetryPolicy{},
                                        m_random);
}

void SyncModule::initializeEngine()
{
    m_engine = buildEngine();
    if (m_scheduler)
        m_scheduler->setEngine(m_engine);
    else
        m_scheduler = std::make_shared<SyncScheduler>(m_engine, m_config, m_timers);
}

void SyncModule::reinitializeEngine()
{
    if (m_scheduler)
        m_scheduler->stop();
    m_scheduler.reset();
    initializeEngine();
}

void SyncModule::ensureEngineInitialized(bool rebind)
{
    if (!m_offline->isOpen())
        throw StateError(QStringLiteral("Offline module must be open. Call openForAccount first."));
    // A stopped engine (its account signed out during a run) ends every run at once.
    const bool stale =
        m_engine && (m_engine->isStopped() || m_engine->stores().outbox != m_offline->outboxStore());
    if (rebind && m_engine) {
        reinitializeEngine();
        return;
    }
    if (m_engine && m_scheduler && !stale)
        return;
    // An engine over a closed database would only fail; its scheduler keeps running only
    // when it is for the account whose database is now open.
    if (stale && m_scheduler && m_scheduler->accountId() != m_offline->currentAccountId())
        reinitializeEngine();
    else
        initializeEngine();
}

void SyncModule::startForAccount(const QString& accountId)
{
    requireOpenFor(accountId);
    ensureEngineInitialized(false);
    m_scheduler->start(accountId);
    if (m_worker) {
        m_worker->start(accountId);
        m_workerAccount = accountId;
    }
}

void SyncModule::stopForAccount(const QString& accountId)
{
    const bool scheduled = m_scheduler && m_scheduler->accountId() == accountId;
    if (scheduled)
        m_scheduler->stop();
    // A full resynchronisation under way has stopped the scheduler itself and would start it
    // again at its end: signed out meanwhile, it starts nothing.
    m_resyncing.remove(accountId);
    // A run of the account under way (a timed one, a push, a full resynchronisation) ends
    // at its next step: nothing more of it is sent, pulled or swapped in.
    if (m_engine && m_lock->isHeld(accountId) && m_offline->isOpen() && m_offline->currentAccountId() == accountId)
        m_engine->stop();
    if (m_worker && (scheduled || m_workerAccount == accountId)) {
        m_worker->stop();
        m_workerAccount.reset();
    }
}

void SyncModule::setAccountWorker(std::shared_ptr<AccountWorker> worker)
{
    if (m_worker)
        m_worker->stop();
    m_workerAccount.reset();
    m_worker = std::move(worker);
    if (m_worker && m_scheduler && m_scheduler->isRunning() && m_scheduler->accountId()) {
        m_worker->start(*m_scheduler->accountId());
        m_workerAccount = m_scheduler->accountId();
    }
}

QCoro::Task<SyncResult> SyncModule::syncNow()
{
    ensureEngineInitialized(false);
    auto scheduler = m_scheduler;
    auto run = scheduler->syncNow();
    SyncResult result = co_await run;
    co_return result;
}

QCoro::Task<SyncResult> SyncModule::pushOnly(QString accountId)
{
    ensureEngineInitialized(false);
    auto engine = m_engine;
    auto run = engine->pushOnly(accountId);
    SyncResult result = co_await run;
    co_return result;
}

void SyncModule::backOfficeAnswersAgain(const QString& accountId)
{
    if (!m_offline->isOpen() || m_offline->currentAccountId() != accountId)
        return;
    try {
        ensureEngineInitialized(false);
    } catch (const std::exception& e) {
        qDebug().noquote() << "SyncModule: no push for" << accountId << "-" << exceptionText(e);
        return;
    }
    if (!m_engine->backOfficeAnswersAgain(accountId))
        qDebug().noquote() << "SyncModule: no run found the back office of" << accountId
                           << "away: its changes keep to their back-off";
}

void SyncModule::followBackOffice(const std::shared_ptr<BackOfficeReachability>& reachability)
{
    QObject::disconnect(m_backOffice);
    if (!reachability)
        return;
    std::weak_ptr<SyncModule> weak = weak_from_this();
    m_backOffice = QObject::connect(reachability.get(), &BackOfficeReachability::answeredAgain,
                                    reachability.get(), [weak](const QString& accountId) {
                                        if (auto module = weak.lock())
                                            module->backOfficeAnswersAgain(accountId);
                                    });
}

std::shared_ptr<SyncScheduler> SyncModule::scheduler()
{
    if (!m_scheduler)
        ensureEngineInitialized(false);
    return m_scheduler;
}

void SyncModule::dispose()
{
    QObject::disconnect(m_backOffice);
    // A run still waiting on the network ends without touching the database or the clock,
    // which their owners free next.
    if (m_engine)
        m_engine->stop();
    if (m_scheduler)
        m_scheduler->stop();
    if (m_worker)
        m_worker->stop();
    m_workerAccount.reset();
    m_resyncing.clear();
    m_scheduler.reset();
    m_engine.reset();
}

QCoro::Task<SyncResult> SyncModule::fullResync(QString accountId,
                                               std::function<bool(const OutboxEvent&)> stillNeeded)
{
    const auto keepAlive = shared_from_this();
    requireOpenFor(accountId);
    if (!m_lock->tryAcquire(accountId))
        throw StateError(SyncEngine::busyMessage);
    SyncLockHold hold(*m_lock, accountId);
    if (m_scheduler)
        m_scheduler->stop();
    m_resyncing.insert(accountId);
    std::exception_ptr failure;
    SyncResult result;
    try {
        auto resync = resyncHoldingLock(accountId, std::move(stillNeeded));
        result = co_await resync;
    } catch (...) {
        failure = std::current_exception();
    }
    hold.releaseNow();
    // The periodic sync runs again however the resync ended: a failed one must not leave
    // the account without it (a manual sync would then fail too). dispose() may have run
    // meanwhile (the application closing); after a switch during the resync the scheduler
    // is the other account's business; an account signed out meanwhile stays stopped.
    const bool signedIn = m_resyncing.remove(accountId);
    if (signedIn && m_scheduler && m_offline->isOpen() && m_offline->currentAccountId() == accountId) {
        try {
            ensureEngineInitialized(false);
            m_scheduler->start(accountId);
        } catch (const std::exception& e) {
            qDebug().noquote() << "SyncModule: scheduler not restarted for" << accountId << "-" << exceptionText(e);
        }
    }
    if (failure)
        std::rethrow_exception(failure);
    co_return result;
}

QCoro::Task<SyncResult> SyncModule::resyncHoldingLock(QString accountId,
                                                      std::function<bool(const OutboxEvent&)> stillNeeded)
{
    const auto keepAlive = shared_from_this();
    // Queued sales must reach the server, or the new database, before the old one goes.
    ensureEngineInitialized(false);
    auto oldEngine = m_engine;
    auto push = oldEngine->pushHoldingLock(accountId);
    SyncResult pushed = co_await push;
    // Disposed meanwhile (the application closing): the database stays as it is.
    if (oldEngine->isStopped())
        co_return pushed;
    // Another account opened during the push: its outbox is not this account's to carry,
    // nor its file ours to replace.
    requireOpenFor(accountId);
    // Nothing waits between reading the events and the swap: a sale queued meanwhile would
    // be left behind. A refused sale is no stored one: it stays until a person acts on it.
    const std::vector<OutboxEvent> kept = m_offline->outboxStore()->notToForget(accountId, stillNeeded);
    m_offline->replaceDatabase(accountId, kept);
    if (!kept.empty())
        qDebug().noquote() << "SyncModule: kept" << kept.size() << "outbox events of" << accountId;
    reinitializeEngine();

    const QDateTime start(QDate(2000, 1, 1), QTime(0, 0), m_clock.localTimeZone());
    auto cursors = m_offline->syncStateStore();
    for (const auto& spec : m_registry.pullableSpecs())
        cursors->setLastPulledAt(accountId, spec.entity, start.toSecsSinceEpoch());

    auto engine = m_engine;
    auto pull = engine->syncHoldingLock(accountId, true);
    SyncResult result = co_await pull;
    co_return result;
}

}  // namespace brix
