#pragma once

#include "sales/data/datasources/customer_remote_data_source.h"
#include "sales/data/datasources/product_remote_data_source.h"
#include "sales/domain/repositories/customer_repository.h"
#include "sales/domain/repositories/product_repository.h"
#include "sales/domain/repositories/promotion_repository.h"
#include "platform/state/state.h"

#include <memory>

namespace brix {

// The sale feature's services, built on the client registry and rebuilt with it (a new
// registry comes with every refresh of the session manager). Objects handed out earlier
// keep working on the registry they were built with.
extern const Provider<std::shared_ptr<ProductRemoteDataSource>> productRemoteDataSourceProvider;
extern const Provider<std::shared_ptr<CustomerRemoteDataSource>> customerRemoteDataSourceProvider;

// The checkout's reads: wrappers that pick the offline database or the back office on every
// call from the device switch "use offline data".
extern const Provider<std::shared_ptr<ProductRepository>> productRepositoryProvider;
extern const Provider<std::shared_ptr<CustomerRepository>> customerRepositoryProvider;
extern const Provider<std::shared_ptr<PromotionRepository>> promotionRepositoryProvider;

}  // namespace brix
