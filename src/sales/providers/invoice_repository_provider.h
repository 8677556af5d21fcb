#pragma once

#include "sales/domain/repositories/invoice_repository.h"
#include "platform/state/state.h"

#include <memory>

namespace brix::checkout {

class InvoiceRepositoryWrapper;

// The checkout's invoice creation: written to the outbox and sent at once when the back
// office answers, else queued (InvoiceRepositoryWrapper).
// The sales history has its own provider of this name for its own repository.
extern const Provider<std::shared_ptr<InvoiceRepository>> invoiceRepositoryProvider;
// The same repository, for what the checkout asks of it beyond creating invoices (whether a
// cart's sale is recorded).
extern const Provider<std::shared_ptr<InvoiceRepositoryWrapper>> checkoutInvoiceRepositoryProvider;

}  // namespace brix::checkout
