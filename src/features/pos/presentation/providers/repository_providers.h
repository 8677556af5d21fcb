#pragma once

#include "features/pos/data/datasources/customer_remote_data_source.h"
#include "features/pos/data/datasources/product_remote_data_source.h"
#include "platform/state/state.h"

#include <memory>

namespace brix {

// The sale feature's services, built on the client registry and rebuilt with it (a new
// registry comes with every refresh of the session manager). Objects handed out earlier
// keep working on the registry they were built with.
extern const Provider<std::shared_ptr<ProductRemoteDataSource>> productRemoteDataSourceProvider;
extern const Provider<std::shared_ptr<CustomerRemoteDataSource>> customerRemoteDataSourceProvider;

}  // namespace brix
