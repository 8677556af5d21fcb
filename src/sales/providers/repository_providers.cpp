/*
 * Wires the product, customer and promotion repositories that the checkout reads through. Each
 * repository provider builds a back-office implementation over a remote data source and an offline
 * one over the offline module, then puts both behind a wrapper with an OfflineDataSwitch.
 * Dependencies are taken with `watch`, so a new client registry, session manager or module leads
 * to new repositories.
 */
#include "sales/providers/repository_providers.h"

#include "core/account/session_providers.h"
#include "core/network/api_client_registry.h"
#include "core/offline/offline_providers.h"
#include "core/sync/sync_providers.h"
#include "sales/data/datasources/promotion_remote_data_source.h"
#include "sales/data/repositories/customer_repository_impl.h"
#include "sales/data/repositories/offline_repositories.h"
#include "sales/data/repositories/product_repository_impl.h"
#include "sales/data/repositories/promotion_repository_impl.h"
#include "sales/data/repositories/repository_wrappers.h"

namespace brix {

namespace {

// Watches through the caller's `ref`, so the dependencies are recorded on the provider being
// built: each repository is rebuilt by itself when one of the three changes.
OfflineDataSwitch offlineSwitch(Ref& ref)
{
    return OfflineDataSwitch(ref.watch(sessionManagerProvider), ref.watch(offlineModuleProvider),
                             ref.watch(syncModuleProvider));
}

}  // namespace

const Provider<std::shared_ptr<ProductRemoteDataSource>> productRemoteDataSourceProvider{
    QStringLiteral("productRemoteDataSourceProvider"), [](Ref& ref) {
        return std::make_shared<ProductRemoteDataSource>(ref.watch(apiClientRegistryProvider));
    }};

const Provider<std::shared_ptr<CustomerRemoteDataSource>> customerRemoteDataSourceProvider{
    QStringLiteral("customerRemoteDataSourceProvider"), [](Ref& ref) {
        return std::make_shared<CustomerRemoteDataSource>(ref.watch(apiClientRegistryProvider));
    }};

// Both implementations are built up front, so changing the switch needs no rebuild. The lambda
// names the interface as its return type because the wrapper pointer must convert to the type the
// provider holds.
const Provider<std::shared_ptr<ProductRepository>> productRepositoryProvider{
    QStringLiteral("productRepositoryProvider"), [](Ref& ref) -> std::shared_ptr<ProductRepository> {
        return std::make_shared<ProductRepositoryWrapper>(
            std::make_shared<ProductRepositoryImpl>(ref.watch(productRemoteDataSourceProvider)),
            std::make_shared<OfflineProductRepositoryImpl>(ref.watch(offlineModuleProvider)),
            offlineSwitch(ref));
    }};

const Provider<std::shared_ptr<CustomerRepository>> customerRepositoryProvider{
    QStringLiteral("customerRepositoryProvider"), [](Ref& ref) -> std::shared_ptr<CustomerRepository> {
        return std::make_shared<CustomerRepositoryWrapper>(
            std::make_shared<CustomerRepositoryImpl>(ref.watch(customerRemoteDataSourceProvider)),
            std::make_shared<OfflineCustomerRepositoryImpl>(ref.watch(offlineModuleProvider)),
            offlineSwitch(ref));
    }};

const Provider<std::shared_ptr<PromotionRepository>> promotionRepositoryProvider{
    QStringLiteral("promotionRepositoryProvider"), [](Ref& ref) -> std::shared_ptr<PromotionRepository> {
        // No provider exposes this data source: it belongs to the repository alone and is replaced
        // together with it.
        auto remote = std::make_shared<PromotionRemoteDataSource>(ref.watch(apiClientRegistryProvider));
        return std::make_shared<PromotionRepositoryWrapper>(
            std::make_shared<PromotionRepositoryImpl>(std::move(remote)),
            std::make_shared<OfflinePromotionRepositoryImpl>(ref.watch(offlineModuleProvider)),
            offlineSwitch(ref));
    }};

}  // namespace brix
