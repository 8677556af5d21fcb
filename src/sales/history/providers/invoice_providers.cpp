/*
 * Builds the sales history's data source and its repository on top; each watches what it is made
 * from, so a new client registry leads to a new data source and then to a new repository.
 */
#include "sales/history/providers/invoice_providers.h"

#include "core/network/api_client_registry.h"
#include "sales/history/data/repositories/invoice_repository_impl.h"

namespace brix {

const Provider<std::shared_ptr<InvoiceRemoteDataSource>> invoiceRemoteDataSourceProvider{
    QStringLiteral("invoiceRemoteDataSourceProvider"), [](Ref& ref) {
        return std::make_shared<InvoiceRemoteDataSource>(ref.watch(apiClientRegistryProvider));
    }};

const Provider<std::shared_ptr<sales_history::InvoiceRepository>> invoiceRepositoryProvider{
    QStringLiteral("invoiceRepositoryProvider"), [](Ref& ref) -> std::shared_ptr<sales_history::InvoiceRepository> {
        return std::make_shared<sales_history::InvoiceRepositoryImpl>(ref.watch(invoiceRemoteDataSourceProvider));
    }};

}  // namespace brix
