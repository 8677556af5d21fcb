#pragma once

#include "features/products/data/datasources/discount_remote_data_source.h"
#include "features/products/data/datasources/topping_remote_data_source.h"
#include "platform/state/state.h"

#include <memory>

namespace brix {

// The topping and discount services on the client registry, rebuilt with it.
extern const Provider<std::shared_ptr<ToppingRemoteDataSource>> toppingRemoteDataSourceProvider;
extern const Provider<std::shared_ptr<DiscountRemoteDataSource>> discountRemoteDataSourceProvider;

}  // namespace brix
