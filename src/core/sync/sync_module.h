#pragma once

#include "core/sync/retry_policy.h"
#include "core/sync/sync_context.h"
#include "core/sync/sync_scheduler.h"
#include "core/sync/sync_spec.h"

#include <QCoroTask>
#include <QMetaObject>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace brix {

class BackOfficeReachability;
class Clock;
class OfflineModule;
struct OutboxEvent;
class SyncApi;
class SyncEngine;
class SyncLock;
class TimerFactory;

// Work of the signed-in account that runs beside its synchronisation and is started and
// stopped with it, whatever screen is open (the sales' follow-up once the back office has
// them). Layers above the sync give it; the module only drives its life.
class AccountWorker {
public:
    virtual ~AccountWorker() = default;
    virtual void start(const QString& accountId) = 0;
    virtual void stop() = 0;
};

// The one entry point to synchronisation: the engine over the open offline database, its
// scheduler, and the per-account lock that every engine it builds shares. One module (and
// so one lock map) serves the whole life of the application.
class SyncModule : public std::enable_shared_from_this<SyncModule> {
public:
    // The clock and the timer factory must outlive the module.
    SyncModule(std::shared_ptr<SyncApi> api, std::shared_ptr<OfflineModule> offline, const Clock& clock,
               TimerFactory& timers, SyncSchedulerConfig config = {}, UnitRandom random = defaultUnitRandom());
    ~SyncModule();

    // Periodic synchronisation of the account whose database is open. Idempotent: a
    // second call for the same account neither restarts the ticker nor syncs again.
    // Throws StateError "Offline module must be open for account: <key>".
    void startForAccount(const QString& accountId);
    // The account is signed out: its periodic synchronisation and its worker stop, a run of
    // it under way ends at its next step, and a full resync under way starts nothing again.
    void stopForAccount(const QString& accountId);
    // Started for the account of every startForAccount from now on (at once when one runs),
    // stopped with it and by dispose().
    void setAccountWorker(std::shared_ptr<AccountWorker> worker);
    // The worker given above; null when none.
    const std::shared_ptr<AccountWorker>& accountWorker() const { return m_worker; }
    // An engine and a scheduler over the open database. An engine over a database that
    // has since been closed is replaced. With `rebind` the engine is rebuilt and the
    // scheduler left stopped. Throws StateError "Offline module must be open. Call
    // openForAccount first." when no database is open.
    void ensureEngineInitialized(bool rebind = false);
    // One synchronisation of the scheduler's account now, and how it ended (busy: "Sync
    // already in progress"); StateError "Scheduler not started".
    QCoro::Task<SyncResult> syncNow();
    // One push-only run of the account; no scheduler needed.
    QCoro::Task<SyncResult> pushOnly(QString accountId);
    // The back office answers the account again after its requests went unanswered: when
    // its database is open and a run had found the back office away, every unsent change
    // goes now, whatever its back-off (the run under way sends them, or a push follows it),
    // once per outage (SyncEngine::backOfficeAnswersAgain). Not waited for.
    void backOfficeAnswersAgain(const QString& accountId);
    // Calls backOfficeAnswersAgain whenever `reachability` says so, until dispose().
    void followBackOffice(const std::shared_ptr<BackOfficeReachability>& reachability);
    // Downloads everything again into a new database. Takes the account's lock first
    // (StateError "Sync already in progress" when busy), pushes the outbox, and carries the
    // events the server has not stored (unsent, or refused and waiting for a person) into
    // the new database, with the stored ones `stillNeeded` asks for (a paid order whose
    // deletion waits on its sale); the new database is built beside the old one and swapped
    // in only once they are stored: a kill at any point loses no queued sale. When another
    // account was opened during the push it stops (StateError "Offline module must be open
    // for account: <key>") and changes nothing. The periodic sync is started again however
    // it ends (unless the database open is another account's, the account was signed out
    // meanwhile, or the module was disposed).
    QCoro::Task<SyncResult> fullResync(QString accountId,
                                       std::function<bool(const OutboxEvent&)> stillNeeded = {});

    // Built, with the engine, when there is none.
    std::shared_ptr<SyncScheduler> scheduler();
    const std::shared_ptr<SyncEngine>& engine() const { return m_engine; }
    const std::shared_ptr<SyncLock>& lock() const { return m_lock; }
    void dispose();

private:
    std::shared_ptr<SyncEngine> buildEngine() const;
    void initializeEngine();
    void reinitializeEngine();
    void requireOpenFor(const QString& accountId) const;
    // fullResync's work once it holds the lock and stopped the scheduler.
    QCoro::Task<SyncResult> resyncHoldingLock(QString accountId, std::function<bool(const OutboxEvent&)> stillNeeded);

    std::shared_ptr<SyncApi> m_api;
    std::shared_ptr<OfflineModule> m_offline;
    const Clock& m_clock;
    TimerFactory& m_timers;
    SyncSchedulerConfig m_config;
    UnitRandom m_random;
    SyncRegistry m_registry;
    std::shared_ptr<SyncLock> m_lock;
    std::shared_ptr<SyncEngine> m_engine;
    std::shared_ptr<SyncScheduler> m_scheduler;
    QMetaObject::Connection m_backOffice;
    std::shared_ptr<AccountWorker> m_worker;
    std::optional<QString> m_workerAccount;  // whom the worker was started for here
    QSet<QString> m_resyncing;                // accounts whose full resync runs, not signed out since
};

}  // namespace brix
