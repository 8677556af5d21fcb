#pragma once

#include "core/sync/outbox_worker.h"
#include "core/sync/pull_runner.h"
#include "core/sync/retry_policy.h"
#include "core/sync/sync_context.h"
#include "core/sync/sync_spec.h"
#include "platform/time/clock.h"

#include <QCoroTask>
#include <QHash>
#include <QSet>

#include <functional>
#include <memory>
#include <optional>

namespace brix {

class DocumentStore;
class IndexStore;
class OutboxStore;
class SyncApi;
class SyncLock;
class SyncStateStore;

// The stores of one open offline database.
struct SyncStores {
    std::shared_ptr<OutboxStore> outbox;
    std::shared_ptr<DocumentStore> documents;
    std::shared_ptr<SyncStateStore> cursors;
    std::shared_ptr<IndexStore> indexes;
};

// Which queued changes a push sends.
enum class PushScope {
    due,         // those whose retry time has come
    everything,  // every unsent one, whatever its back-off
};

// One synchronisation of an account's offline database: push the outbox, then pull the
// changed entities. Every run takes the account's lock without waiting; no run throws,
// its outcome is in the returned context. Keep engines in a shared_ptr: a run keeps its
// engine alive until it ends.
//
// A push asked for while the account is busy (a push-only run, or a run for everything)
// still ends at once as busy, but is not lost: the run holding the account sends what it
// asked for, or a push of its own follows that run.
class SyncEngine : public std::enable_shared_from_this<SyncEngine> {
public:
    static constexpr int maxPushRounds = 10;
    static inline const QString busyMessage = QStringLiteral("Sync already in progress");
    using RunEnded = std::function<void(const QString& accountId)>;

    SyncEngine(SyncStores stores, std::shared_ptr<SyncApi> api, SyncRegistry registry,
               std::shared_ptr<SyncLock> lock, const Clock& clock, RetryPolicy policy = {},
               UnitRandom random = defaultUnitRandom());

    const SyncStores& stores() const { return m_stores; }

    // Server check, in-flight reset, push phase, pull phase.
    QCoro::Task<SyncResult> syncNow(QString accountId, bool skipUpdatedSinceFilter = false,
                                    PushScope scope = PushScope::due);
    // In-flight reset and push phase only.
    QCoro::Task<SyncResult> pushOnly(QString accountId, PushScope scope = PushScope::due);
    // A push-only run, not waited for.
    void startPush(const QString& accountId, PushScope scope);
    // The back office answers the account again after some of its requests went
    // unanswered. When the last server check of a run found it away, every unsent change
    // goes now, whatever its back-off (true), once for that outage. Otherwise only sends
    // went unanswered while it answered the rest (one route of it failing, not the back
    // office gone): the changes keep to their back-off, or every answer after each failed
    // send would send them all again at once.
    bool backOfficeAnswersAgain(const QString& accountId);
    // Told each time a run of this engine has ended and given the account back: a retry
    // time it set may come before anything else would send it.
    void setRunEndedHandler(RunEnded handler) { m_runEnded = std::move(handler); }

    // The same runs for a caller that already holds the account's lock.
    QCoro::Task<SyncResult> syncHoldingLock(QString accountId, bool skipUpdatedSinceFilter);
    QCoro::Task<SyncResult> pushHoldingLock(QString accountId);

    // Ends every run at its next step, before it touches the stores or the clock again (the
    // application closing frees them while a run still waits on the network); later runs
    // end at once. An event sent meanwhile is sent again under its key after the restart.
    void stop();
    bool isStopped() const { return m_stopped; }
    static inline const QString stoppedMessage = QStringLiteral("Sync stopped");

    // What a run's statistics say failed, for a person: changes that could not be sent and
    // entities that could not be fetched; none when every request went through.
    static std::optional<QString> failedRequestsMessage(const Json& stats);

private:
    QCoro::Task<SyncResult> locked(SyncContext context, bool skipUpdatedSinceFilter, PushScope scope);
    QCoro::Task<SyncResult> run(SyncContext context, bool skipUpdatedSinceFilter, PushScope scope);
    // The widest push asked for while the account was busy, now taken by a run.
    PushScope takeAskedPush(const QString& accountId, PushScope scope);
    void afterRun(const QString& accountId);
    static QCoro::Task<> pushOf(std::shared_ptr<SyncEngine> engine, QString accountId, PushScope scope);
    QCoro::Task<Json> pushPhase(QString accountId);
    QCoro::Task<Json> pullPhase(QString accountId, bool skipUpdatedSinceFilter);
    SyncContext newContext(const QString& accountId, SyncOperation operation) const;
    // What a run's server check said of the account's back office.
    void noteServerCheck(const QString& accountId, bool answered);
    // The run as it ended when the engine stopped, dated by its start: the clock may be gone.
    static SyncResult stoppedRun(SyncContext context);

    SyncStores m_stores;
    std::shared_ptr<SyncApi> m_api;
    SyncRegistry m_registry;
    std::shared_ptr<SyncLock> m_lock;
    const Clock& m_clock;
    OutboxWorker m_outboxWorker;
    PullRunner m_pullRunner;
    QHash<QString, PushScope> m_askedPushes;
    QSet<QString> m_foundAway;  // accounts whose last server check failed, not brought forward since
    RunEnded m_runEnded;
    bool m_stopped = false;
};

}  // namespace brix
