#pragma once

#include "core/sync/sync_context.h"
#include "core/sync/sync_engine.h"

#include <QCoroTask>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace brix {

class Timer;
class TimerFactory;

// Runs an operation `interval` after the previous run ended, never overlapping itself.
class ForegroundTicker : public std::enable_shared_from_this<ForegroundTicker> {
public:
    using Tick = std::function<QCoro::Task<>()>;

    // The timer factory must outlive the ticker.
    ForegroundTicker(std::chrono::milliseconds interval, Tick tick, TimerFactory& timers);
    ~ForegroundTicker();

    void start();
    void stop();
    bool isRunning() const { return m_running; }

private:
    void arm();
    static QCoro::Task<> fire(std::weak_ptr<ForegroundTicker> weak);

    std::chrono::milliseconds m_interval;
    Tick m_tick;
    TimerFactory& m_timers;
    std::unique_ptr<Timer> m_pending;
    bool m_running = false;
};

struct SyncSchedulerConfig {
    std::chrono::milliseconds interval{std::chrono::seconds(120)};
};

// Synchronises one account at start, `interval` after the start, then `interval` after
// the end of each timed run. Runs that find the account busy end at once. A change whose
// retry time comes before the next run (a sale whose answer was lost) gets a run of its
// own when it comes due, whichever run of the engine set that time.
class SyncScheduler : public std::enable_shared_from_this<SyncScheduler> {
public:
    SyncScheduler(std::shared_ptr<SyncEngine> engine, SyncSchedulerConfig config, TimerFactory& timers);
    ~SyncScheduler();

    // Nothing when already running for that account; otherwise stops, then starts one run
    // at once (not waited for) and the ticker.
    void start(const QString& accountId);
    // A run under way is not interrupted.
    void stop();
    // One run of the scheduler's account, asked for by a person: it sends every unsent
    // change, whatever its back-off. Waited for; its record tells whether it ran to the end
    // (a run that found the account busy ends at once with "Sync already in progress", and
    // its push follows the run under way). Throws StateError "Scheduler not started" while
    // stopped.
    QCoro::Task<SyncResult> syncNow();

    bool isRunning() const { return m_running; }
    const std::optional<QString>& accountId() const { return m_accountId; }
    // Later runs use this engine (the same account's database, opened anew).
    void setEngine(std::shared_ptr<SyncEngine> engine);
    const std::shared_ptr<SyncEngine>& engine() const { return m_engine; }

private:
    QCoro::Task<SyncResult> syncTick(PushScope scope);
    static QCoro::Task<> tickOf(std::weak_ptr<SyncScheduler> weak);
    // Every run of the engine, not only the scheduler's own, may set a retry time.
    void followEngineRuns();
    void armRetryWake();
    static QCoro::Task<> pushOf(std::weak_ptr<SyncScheduler> weak);

    std::shared_ptr<SyncEngine> m_engine;
    SyncSchedulerConfig m_config;
    TimerFactory& m_timers;
    std::optional<QString> m_accountId;
    std::shared_ptr<ForegroundTicker> m_ticker;
    std::unique_ptr<Timer> m_retryWake;
    bool m_running = false;
};

}  // namespace brix
