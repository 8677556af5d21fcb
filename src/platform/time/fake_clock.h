#pragma once

#include "platform/time/clock.h"
#include "platform/time/timer_factory.h"

#include <vector>

namespace brix {

// A clock and timer factory for tests: time only moves when the test says so.
// advance() fires the timers that fall due on the way, in due-time order (timers due at the
// same instant in the order they were started), with now() set to each one's due time.
class FakeClock final : public Clock, public TimerFactory {
public:
    // Starts at 2024-01-01T00:00:00Z, in the given zone (UTC by default).
    explicit FakeClock(const QTimeZone& zone = QTimeZone::utc());
    explicit FakeClock(const QDateTime& start, const QTimeZone& zone = QTimeZone::utc());
    ~FakeClock() override;

    QDateTime now() const override;
    QTimeZone localTimeZone() const override;

    // Jumps to an instant without firing timers (also backwards).
    void setNow(const QDateTime& instant);
    void setEpochMilliseconds(qint64 ms);
    void setTimeZone(const QTimeZone& zone);

    // Moves time forward, firing every timer due up to the new instant, including timers
    // started by callbacks on the way.
    void advance(std::chrono::milliseconds by);

    // Timers started and not yet fired (single-shot) or cancelled.
    int pendingTimerCount() const;

    std::unique_ptr<Timer> singleShot(std::chrono::milliseconds delay,
                                      std::function<void()> callback) override;
    std::unique_ptr<Timer> periodic(std::chrono::milliseconds interval,
                                    std::function<void()> callback) override;

    struct Entry;

private:
    std::unique_ptr<Timer> start(std::chrono::milliseconds delay, bool repeat,
                                 std::function<void()> callback);

    qint64 m_nowMs;
    QTimeZone m_zone;
    quint64 m_nextSequence = 0;
    std::vector<std::shared_ptr<Entry>> m_entries;
};

}  // namespace brix
