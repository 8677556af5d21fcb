#pragma once

#include "features/sales_history/data/datasources/invoice_remote_data_source.h"
#include "platform/state/state.h"

#include <memory>

namespace brix {

// The sales history's invoice data source over the client registry, rebuilt with it.
extern const Provider<std::shared_ptr<InvoiceRemoteDataSource>> invoiceRemoteDataSourceProvider;

}  // namespace brix
