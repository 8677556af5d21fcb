#pragma once

#include "sales/store/store_sales_interface_storage.h"
#include "platform/state/state.h"

namespace brix {

// The store's sales interface for the current session's account and store: the store's
// parameter when set, else the device value. Recomputed when the session manager is
// renewed, when the selling scope (account and store) changes and after invalidation.
extern const FutureProvider<StoreSalesInterfaceType> storeSalesInterfaceProvider;

}  // namespace brix
