#include "platform/time/timer_factory.h"

#include <QPointer>
#include <QTimer>

#include <coroutine>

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
        QObject::connect(m_timer, &QTimer::timeout, m_timer,
                         [cb = std::move(callback)] { cb(); });
        m_timer->start();
    }

    ~QtTimer() override
    {
        // The owner may be destroyed from inside the callback; deleting the QTimer then
        // would pull it out from under its own signal.
        if (m_timer) {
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

struct SleepAwaiter {
    TimerFactory& timers;
    std::chrono::milliseconds delay;
    std::unique_ptr<Timer> timer;

    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> handle)
    {
        timer = timers.singleShot(delay, [handle] { handle.resume(); });
    }
    void await_resume() const noexcept {}
};

}  // namespace

QCoro::Task<> TimerFactory::sleep(std::chrono::milliseconds delay)
{
    co_await SleepAwaiter{*this, delay, nullptr};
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
