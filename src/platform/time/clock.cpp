/*
 * Reads the machine's time and zone through Qt; it keeps no state, so one shared instance serves
 * its callers.
 */
#include "platform/time/clock.h"

namespace brix {

QDateTime SystemClock::now() const { return QDateTime::currentDateTime(); }

qint64 SystemClock::epochMilliseconds() const { return QDateTime::currentMSecsSinceEpoch(); }

QTimeZone SystemClock::localTimeZone() const { return QTimeZone::systemTimeZone(); }

SystemClock& SystemClock::instance()
{
    static SystemClock clock;
    return clock;
}

}  // namespace brix
