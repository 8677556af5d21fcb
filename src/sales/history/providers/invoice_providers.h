#pragma once

#include "sales/history/data/datasources/invoice_remote_data_source.h"
#include "sales/history/domain/repositories/invoice_repository.h"
#include "platform/state/state.h"

#include <memory>

namespace brix {

// The sales history's invoice data source over the client registry, rebuilt with it.
extern const Provider<std::shared_ptr<InvoiceRemoteDataSource>> invoiceRemoteDataSourceProvider;
// The invoice repository over that data source, rebuilt with it.
extern const Provider<std::shared_ptr<sales_history::InvoiceRepository>> invoiceRepositoryProvider;

}  // namespace brix
