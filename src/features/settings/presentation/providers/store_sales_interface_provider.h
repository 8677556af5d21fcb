#pragma once

#include "features/settings/data/store_sales_interface_storage.h"
#include "platform/state/state.h"

namespace brix {

// The store's sales interface for the current session's account and store.
extern const FutureProvider<StoreSalesInterfaceType> storeSalesInterfaceProvider;

}  // namespace brix
