/*
 * Assembles the checkout's invoice repository from the outbox service, a remote data source, the
 * sync API, the clock and the preferences, and offers it under two types.
 */
#include "sales/providers/invoice_repository_provider.h"

#include "core/network/api_client_registry.h"
#include "core/storage/storage_providers.h"
#include "core/sync/sync_providers.h"
#include "sales/data/repositories/invoice_repository_impl.h"
#include "sales/providers/sales_data_providers.h"

namespace brix::checkout {

const Provider<std::shared_ptr<InvoiceRepositoryWrapper>> checkoutInvoiceRepositoryProvider{
    QStringLiteral("checkoutInvoiceRepositoryProvider"), [](Ref& ref) {
        // This data source is made for the offline repository alone and is not shared through a
        // provider.
        auto remote = std::make_shared<InvoiceRemoteDataSource>(ref.watch(apiClientRegistryProvider));
        return std::make_shared<InvoiceRepositoryWrapper>(
            std::make_shared<OfflineInvoiceRepositoryImpl>(ref.watch(invoiceOutboxServiceProvider), remote),
            ref.watch(syncApiProvider), SystemClock::instance(), ref.watch(sharedPreferencesProvider));
    }};

// Only the pointer type changes here: both providers hand out the same object, so its state is
// common to their users.
const Provider<std::shared_ptr<InvoiceRepository>> invoiceRepositoryProvider{
    QStringLiteral("invoiceRepositoryProvider"), [](Ref& ref) -> std::shared_ptr<InvoiceRepository> {
        return ref.watch(checkoutInvoiceRepositoryProvider);
    }};

}  // namespace brix::checkout
