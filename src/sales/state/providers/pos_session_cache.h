#pragma once

#include "platform/state/state.h"

namespace brix {

// Throws away every cached value of the selling scope: the scope itself, the products,
// favourite menus, areas, discounts, open tables, tables, the flat table list and the
// order drafts. Called after every sign-in and confirmed sign-out; the pending-orders
// store is kept.
void invalidatePosSessionCache(ProviderContainer& container);

}  // namespace brix
