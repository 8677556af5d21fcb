#include "platform/time/clock.h"

namespace brix {

QDateTime SystemClock::now() const { return QDateTime::currentDateTime(); }

QTimeZone SystemClock::localTimeZone() const { return QTimeZone::systemTimeZone(); }

SystemClock& SystemClock::instance()
{
    static SystemClock clock;
    return clock;
}

}  // namespace brix
