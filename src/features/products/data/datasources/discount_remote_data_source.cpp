#include "features/products/data/datasources/discount_remote_data_source.h"

namespace brix {

DiscountRemoteDataSource::DiscountRemoteDataSource(std::shared_ptr<ApiClientRegistry> registry)
    : m_registry(std::move(registry))
{
}

}  // namespace brix
