#pragma once

#include "sales/data/datasources/order_remote_data_source.h"
#include "sales/data/queue/invoice_outbox_service.h"
#include "sales/data/queue/sale_worker.h"
#include "sales/domain/repositories/order_repository.h"
#include "platform/state/state.h"

#include <memory>

namespace brix {

// The sales order service over the client registry, rebuilt with it. The dashboard and the
// unpaid-orders hub read it as well.
extern const Provider<std::shared_ptr<OrderRemoteDataSource>> orderRemoteDataSourceProvider;
// The selling screen's orders: a new data source over the current registry, rebuilt with it.
extern const Provider<std::shared_ptr<OrderRepository>> orderRepositoryProvider;
// The invoice outbox service over the one offline module, sync module and sync API.
extern const Provider<std::shared_ptr<InvoiceOutboxService>> invoiceOutboxServiceProvider;
// The worker that drives the signed-in account's sales to their end, given to the sync
// module, which starts it with the account's synchronisation. Read once at start-up.
extern const Provider<std::shared_ptr<SaleWorker>> saleWorkerProvider;

}  // namespace brix
