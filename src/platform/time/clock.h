#pragma once

#include <QDateTime>
#include <QTimeZone>

namespace brix {

// Where "now" comes from. Code that reads the time takes a Clock so that tests can
// pin it (FakeClock).
class Clock {
public:
    virtual ~Clock() = default;

    // The current instant, expressed in localTimeZone().
    virtual QDateTime now() const = 0;
    virtual QTimeZone localTimeZone() const = 0;

    virtual qint64 epochMilliseconds() const { return now().toMSecsSinceEpoch(); }
    // Whole seconds since the Unix epoch (the milliseconds cut off).
    qint64 epochSeconds() const { return epochMilliseconds() / 1000; }
};

// The machine's clock and time zone.
class SystemClock final : public Clock {
public:
    QDateTime now() const override;
    QTimeZone localTimeZone() const override;
    // Without now()'s local time, which asks the C library for the time zone (a file
    // lookup) on every call.
    qint64 epochMilliseconds() const override;

    static SystemClock& instance();
};

}  // namespace brix
