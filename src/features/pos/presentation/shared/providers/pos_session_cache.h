#pragma once

#include "platform/state/state.h"

namespace brix {

// Makes the selling screens load afresh for the next account and store: invalidates the
// selling scope's providers and the table drafts. Called after every sign-in and sign-out.
void invalidatePosSessionCache(ProviderContainer& container);

}  // namespace brix
