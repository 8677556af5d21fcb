#include "features/products/data/datasources/topping_remote_data_source.h"

namespace brix {

ToppingRemoteDataSource::ToppingRemoteDataSource(std::shared_ptr<ApiClientRegistry> registry)
    : m_registry(std::move(registry))
{
}

}  // namespace brix
