/*
 * Builds the product and customer data sources on the client registry; both builders watch the
 * registry instead of reading it once, so a replaced registry leads to newly built data sources.
 */
#include "features/pos/presentation/providers/repository_providers.h"

#include "core/network/api_client_registry.h"

namespace brix {

const Provider<std::shared_ptr<ProductRemoteDataSource>> productRemoteDataSourceProvider{
    QStringLiteral("productRemoteDataSourceProvider"), [](Ref& ref) {
        return std::make_shared<ProductRemoteDataSource>(ref.watch(apiClientRegistryProvider));
    }};

const Provider<std::shared_ptr<CustomerRemoteDataSource>> customerRemoteDataSourceProvider{
    QStringLiteral("customerRemoteDataSourceProvider"), [](Ref& ref) {
        return std::make_shared<CustomerRemoteDataSource>(ref.watch(apiClientRegistryProvider));
    }};

}  // namespace brix
