#pragma once

#include "platform/async/race.h"

#include <QCoroTask>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>

namespace brix {

// A running timer. Destroying it cancels it: a callback never runs after its Timer is gone.
class Timer {
public:
    virtual ~Timer() = default;
    virtual void cancel() = 0;
    virtual bool isActive() const = 0;
};

// Makes timers. Code that waits or schedules takes a TimerFactory so that tests can drive
// time by hand (FakeClock).
class TimerFactory {
public:
    virtual ~TimerFactory() = default;

    // Runs callback once after delay.
    virtual std::unique_ptr<Timer> singleShot(std::chrono::milliseconds delay,
                                              std::function<void()> callback) = 0;
    // Runs callback every interval until cancelled.
    virtual std::unique_ptr<Timer> periodic(std::chrono::milliseconds interval,
                                            std::function<void()> callback) = 0;

    // Resumes the awaiting coroutine from the event queue once delay has passed (with
    // FakeClock: in the first event-loop turn after the advance that reached it).
    QCoro::Task<> sleep(std::chrono::milliseconds delay);

    // Waits for `task` at most `limit` (async::race against a timer of this factory).
    QCoro::Task<async::RaceOutcome> runWithin(QCoro::Task<> task, std::chrono::milliseconds limit,
                                              QString what, async::FailureHandler onFailure = {});
};

// Timers on the Qt event loop of the calling thread.
class QtTimerFactory final : public TimerFactory {
public:
    std::unique_ptr<Timer> singleShot(std::chrono::milliseconds delay,
                                      std::function<void()> callback) override;
    std::unique_ptr<Timer> periodic(std::chrono::milliseconds interval,
                                    std::function<void()> callback) override;

    static QtTimerFactory& instance();
};

}  // namespace brix
