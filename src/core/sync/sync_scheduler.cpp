/*
 * Repeats the synchronisation of one account and adds an earlier push when a failed change comes
 * due sooner. SyncScheduler owns a ForegroundTicker for the regular beat and a separate one-shot
 * timer for retries; the engine's run-ended handler sets that second timer. Timer callbacks and
 * coroutines start from weak pointers, so waiting work does not keep either object alive, and both
 * must be owned by a shared_ptr. Each piece of work checks the running state again when it wakes,
 * because stop() may have come in between.
 */
#include "core/sync/sync_scheduler.h"

#include "core/exceptions/app_exception.h"
#include "core/offline/outbox_store.h"
#include "core/sync/sync_engine.h"
#include "platform/async/detach.h"
#include "platform/time/timer_factory.h"

#include <QDebug>

namespace brix {

ForegroundTicker::ForegroundTicker(std::chrono::milliseconds interval, Tick tick, TimerFactory& timers)
    : m_interval(interval), m_tick(std::move(tick)), m_timers(timers)
{
}

ForegroundTicker::~ForegroundTicker() = default;

void ForegroundTicker::start()
{
    if (m_running)
        return;
    m_running = true;
    arm();
}

void ForegroundTicker::stop()
{
    // Dropping the timer covers a tick still waiting; the cleared flag covers one under way, which
    // reads it after its wait and then does not arm again.
    m_running = false;
    m_pending.reset();
}

void ForegroundTicker::arm()
{
    std::weak_ptr<ForegroundTicker> weak = weak_from_this();
    m_pending = m_timers.singleShot(m_interval, [weak] {
        async::detach(fire(weak), QStringLiteral("ForegroundTicker tick"));
    });
}

QCoro::Task<> ForegroundTicker::fire(std::weak_ptr<ForegroundTicker> weak)
{
    // The strong reference lives in the coroutine frame, so the ticker survives the wait even if
    // its owner lets go meanwhile.
    auto ticker = weak.lock();
    if (!ticker || !ticker->m_running)
        co_return;
    // A failing tick is logged and swallowed here, so the code below still arms the next one.
    try {
        auto tick = ticker->m_tick();
        co_await tick;
    } catch (const std::exception& e) {
        qDebug().noquote() << "ForegroundTicker: tick failed -" << exceptionText(e);
    }
    // The next tick counts from the end of this one.
    if (ticker->m_running)
        ticker->arm();
}

SyncScheduler::SyncScheduler(std::shared_ptr<SyncEngine> engine, SyncSchedulerConfig config, TimerFactory& timers)
    : m_engine(std::move(engine)), m_config(config), m_timers(timers)
{
}

SyncScheduler::~SyncScheduler()
{
    // A tick under way holds the ticker and can outlast the scheduler; stopping it keeps that tick
    // from arming another timer.
    if (m_ticker)
        m_ticker->stop();
}

void SyncScheduler::start(const QString& accountId)
{
    if (m_running && m_accountId == accountId)
        return;
    // Changing the account goes through a full stop, so no ticker or retry timer of the previous
    // account remains.
    stop();
    m_accountId = accountId;
    m_running = true;
    // Set before the first run is launched, so the end of that run can already arm a retry.
    followEngineRuns();
    std::weak_ptr<SyncScheduler> weak = weak_from_this();
    m_ticker = std::make_shared<ForegroundTicker>(m_config.interval, [weak] { return tickOf(weak); }, m_timers);
    // The engine takes the account's lock before its first wait, so a run asked for right
    // after this finds the account busy.
    async::detach(tickOf(weak), QStringLiteral("SyncScheduler first sync"));
    m_ticker->start();
}

void SyncScheduler::stop()
{
    m_running = false;
    if (m_ticker)
        m_ticker->stop();
    m_ticker.reset();
    m_retryWake.reset();
    m_accountId.reset();
}

void SyncScheduler::setEngine(std::shared_ptr<SyncEngine> engine)
{
    m_engine = std::move(engine);
    if (m_running)
        followEngineRuns();
}

void SyncScheduler::followEngineRuns()
{
    if (!m_engine)
        return;
    std::weak_ptr<SyncScheduler> weak = weak_from_this();
    m_engine->setRunEndedHandler([weak](const QString& accountId) {
        // After stop() the account is empty and equals no id, so a handler left on the engine does
        // nothing.
        if (auto scheduler = weak.lock(); scheduler && scheduler->m_accountId == accountId)
            scheduler->armRetryWake();
    });
}

QCoro::Task<SyncResult> SyncScheduler::syncNow()
{
    if (!m_running || !m_accountId)
        throw StateError(QStringLiteral("Scheduler not started"));
    // A requested run pushes everything, while the timed runs in tickOf() push only what is due.
    auto tick = syncTick(PushScope::everything);
    SyncResult result = co_await tick;
    co_return result;
}

QCoro::Task<> SyncScheduler::tickOf(std::weak_ptr<SyncScheduler> weak)
{
    if (auto scheduler = weak.lock()) {
        auto tick = scheduler->syncTick(PushScope::due);
        co_await tick;
    }
}

QCoro::Task<SyncResult> SyncScheduler::syncTick(PushScope scope)
{
    SyncResult result;
    result.context.accountId = m_accountId.value_or(QString());
    if (!m_accountId || !m_engine) {
        result.context.success = false;
        result.context.errorMessage = QStringLiteral("Scheduler not started");
        co_return result;
    }
    // Both copies are held across the wait: the scheduler may lose its last owner, and setEngine()
    // may replace m_engine, while this run goes on with the engine it began with.
    const auto keepAlive = shared_from_this();
    const auto engine = m_engine;
    try {
        auto run = engine->syncNow(*m_accountId, false, scope);
        result = co_await run;
        qDebug().noquote() << "SyncScheduler: sync of" << result.context.accountId << "ended:"
                           << (result.context.success.value_or(false)
                                   ? QStringLiteral("ok")
                                   : QStringLiteral("failed - ") + result.context.errorMessage.value_or(QString()));
    } catch (const std::exception& e) {
        // A timed run must not end the ticker; the failure is the run's outcome.
        qDebug().noquote() << "SyncScheduler: sync failed -" << exceptionText(e);
        // The assignment from the run did not happen, so the result still carries the account id
        // set at the top.
        result.context.success = false;
        result.context.errorMessage = exceptionText(e);
    }
    co_return result;
}

void SyncScheduler::armRetryWake()
{
    if (!m_running || !m_accountId || !m_engine || !m_engine->stores().outbox)
        return;
    std::optional<qint64> dueIn;
    try {
        dueIn = m_engine->stores().outbox->secondsUntilNextRetry(*m_accountId);
    } catch (const std::exception& e) {
        qDebug().noquote() << "SyncScheduler: retry times not read -" << exceptionText(e);
    }
    // With the 120 s interval, a change due in 30 s gets a timer of 30 s. One due in 120 s or
    // later gets none and is left to the ticker. When nothing is due or the read failed, an
    // earlier timer is dropped as well.
    const std::chrono::milliseconds wait = dueIn ? std::chrono::seconds(*dueIn) : m_config.interval;
    if (!dueIn || wait >= m_config.interval) {
        m_retryWake.reset();
        return;
    }
    std::weak_ptr<SyncScheduler> weak = weak_from_this();
    // Assigning replaces the previous timer, so at most one retry wake is pending.
    m_retryWake = m_timers.singleShot(wait, [weak] {
        async::detach(pushOf(weak), QStringLiteral("SyncScheduler retry push"));
    });
}

QCoro::Task<> SyncScheduler::pushOf(std::weak_ptr<SyncScheduler> weak)
{
    auto scheduler = weak.lock();
    if (!scheduler || !scheduler->m_running || !scheduler->m_accountId || !scheduler->m_engine)
        co_return;
    // Only the changes that came due go out; the pull keeps to the beat.
    const auto engine = scheduler->m_engine;
    auto push = engine->pushOnly(*scheduler->m_accountId);
    co_await push;
}

}  // namespace brix
