/*
 * Creates the invoice data source on the API client registry; watching the registry is what
 * triggers a rebuild when it changes.
 */
#include "features/sales_history/presentation/providers/invoice_providers.h"

#include "core/network/api_client_registry.h"

namespace brix {

const Provider<std::shared_ptr<InvoiceRemoteDataSource>> invoiceRemoteDataSourceProvider{
    QStringLiteral("invoiceRemoteDataSourceProvider"), [](Ref& ref) {
        return std::make_shared<InvoiceRemoteDataSource>(ref.watch(apiClientRegistryProvider));
    }};

}  // namespace brix
