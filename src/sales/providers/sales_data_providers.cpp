#include "sales/providers/sales_data_providers.h"

#include "core/network/api_client_registry.h"
#include "core/offline/offline_providers.h"
#include "core/sync/sync_providers.h"
#include "sales/data/repositories/order_repository_impl.h"

namespace brix {

const Provider<std::shared_ptr<OrderRemoteDataSource>> orderRemoteDataSourceProvider{
    QStringLiteral("orderRemoteDataSourceProvider"), [](Ref& ref) {
        return std::make_shared<OrderRemoteDataSource>(ref.watch(apiClientRegistryProvider));
    }};

const Provider<std::shared_ptr<OrderRepository>> orderRepositoryProvider{
    QStringLiteral("orderRepositoryProvider"), [](Ref& ref) -> std::shared_ptr<OrderRepository> {
        return std::make_shared<OrderRepositoryImpl>(
            std::make_shared<OrderRemoteDataSource>(ref.watch(apiClientRegistryProvider)));
    }};

const Provider<std::shared_ptr<InvoiceOutboxService>> invoiceOutboxServiceProvider{
    QStringLiteral("invoiceOutboxServiceProvider"), [](Ref& ref) {
        return std::make_shared<InvoiceOutboxService>(ref.watch(offlineModuleProvider), ref.watch(syncModuleProvider),
                                                      ref.watch(syncApiProvider));
    }};

}  // namespace brix
