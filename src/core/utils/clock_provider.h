#pragma once

#include "platform/state/state.h"
#include "platform/time/clock.h"

#include <memory>

namespace brix {

// Where the screens and providers read "now": the machine's clock; tests override it with
// a FakeClock.
extern const Provider<std::shared_ptr<const Clock>> clockProvider;

}  // namespace brix
