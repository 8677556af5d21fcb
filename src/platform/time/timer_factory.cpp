/*
 * Runs callbacks on Qt timers and builds two coroutine waits on top of singleShot(), so the waits
 * work with whichever factory they are called on. Each wait keeps its timer handle in the
 * coroutine frame, and the handle's destruction at the end stops the timer. Qt timers fire only
 * while the thread that created them runs an event loop.
 */
#include "platform/time/timer_factory.h"

#include "platform/async/error_boundary.h"

#include <QPointer>
#include <QTimer>


namespace brix {

namespace {

class QtTimer final : public Timer {
public:
    QtTimer(std::chrono::milliseconds interval, bool repeat, std::function<void()> callback)
        : m_timer(new QTimer)
    {
        m_timer->setSingleShot(!repeat);
        m_timer->setInterval(interval);
        // Long intervals need no millisecond precision; short ones (debounces) do.
        m_timer->setTimerType(interval >= std::chrono::seconds(10) ? Qt::CoarseTimer
                                                                   : Qt::PreciseTimer);
        // With the QTimer as context, the lambda and the captures of the callback live as long as
        // the QTimer, even when the owner goes away during the call.
        QObject::connect(m_timer, &QTimer::timeout, m_timer, [cb = std::move(callback)] {
            async::guarded(QStringLiteral("timer callback"), cb);
        });
        m_timer->start();
    }

    ~QtTimer() override
    {
        // The owner may be destroyed from inside the callback; deleting the QTimer then
        // would pull it out from under its own signal.
        if (m_timer) {
            // Stopped at once, since the deletion waits for the event loop and no further timeout
            // may come through meanwhile.
            m_timer->stop();
            m_timer->deleteLater();
        }
    }

    void cancel() override
    {
        if (m_timer)
            m_timer->stop();
    }

    bool isActive() const override { return m_timer && m_timer->isActive(); }

private:
    QPointer<QTimer> m_timer;
};

}  // namespace

QCoro::Task<> TimerFactory::sleep(std::chrono::milliseconds delay)
{
    async::Completion<> elapsed;
    // The handle needs a name: a discarded one would cancel the timer immediately and the wait
    // would never end.
    const auto timer = singleShot(delay, [elapsed] { elapsed.complete(); });
    co_await elapsed;
}

QCoro::Task<async::RaceOutcome> TimerFactory::runWithin(QCoro::Task<> task, std::chrono::milliseconds limit,
                                                        QString what, async::FailureHandler onFailure)
{
    async::Completion<> deadline;
    // The limit counts from here. When the race ends first, leaving the scope cancels the deadline
    // timer.
    const auto timer = singleShot(limit, [deadline] { deadline.complete(); });
    auto outcome = async::race(std::move(task), deadline, std::move(what), std::move(onFailure));
    co_return co_await outcome;
}

std::unique_ptr<Timer> QtTimerFactory::singleShot(std::chrono::milliseconds delay,
                                                  std::function<void()> callback)
{
    return std::make_unique<QtTimer>(delay, false, std::move(callback));
}

std::unique_ptr<Timer> QtTimerFactory::periodic(std::chrono::milliseconds interval,
                                                std::function<void()> callback)
{
    return std::make_unique<QtTimer>(interval, true, std::move(callback));
}

QtTimerFactory& QtTimerFactory::instance()
{
    static QtTimerFactory factory;
    return factory;
}

}  // namespace brix
