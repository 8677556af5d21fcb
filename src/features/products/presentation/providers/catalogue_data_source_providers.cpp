/*
 * Builds each data source inside a provider that watches the registry instead of reading it once.
 * The shared pointer lets a holder go on using its instance after the provider has built a new
 * one.
 */
#include "features/products/presentation/providers/catalogue_data_source_providers.h"

#include "core/network/api_client_registry.h"

namespace brix {

const Provider<std::shared_ptr<ToppingRemoteDataSource>> toppingRemoteDataSourceProvider{
    QStringLiteral("toppingRemoteDataSourceProvider"), [](Ref& ref) {
        return std::make_shared<ToppingRemoteDataSource>(ref.watch(apiClientRegistryProvider));
    }};

const Provider<std::shared_ptr<DiscountRemoteDataSource>> discountRemoteDataSourceProvider{
    QStringLiteral("discountRemoteDataSourceProvider"), [](Ref& ref) {
        return std::make_shared<DiscountRemoteDataSource>(ref.watch(apiClientRegistryProvider));
    }};

}  // namespace brix
