#include "core/utils/clock_provider.h"

namespace brix {

const Provider<std::shared_ptr<const Clock>> clockProvider{
    QStringLiteral("clockProvider"), [](Ref&) {
        // The system clock lives for the whole run: the pointer does not own it.
        return std::shared_ptr<const Clock>(&SystemClock::instance(), [](const Clock*) {});
    }};

}  // namespace brix
