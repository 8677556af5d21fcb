#pragma once

#include "core/model/location.h"
#include "platform/state/state.h"

#include <vector>

namespace brix {

// The stores of the active account, in the server's order. Kept until invalidated (the
// sign-in does before it opens the store choice; the store choice's retry does).
// Fails with PlainException "No active account" when nobody is signed in.
extern const FutureProvider<std::vector<Location>> locationsProvider;

}  // namespace brix
