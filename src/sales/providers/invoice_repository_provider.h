#pragma once

#include "sales/domain/repositories/invoice_repository.h"
#include "platform/state/state.h"

#include <memory>

namespace brix::checkout {

// The checkout's invoice creation: written to the outbox and sent at once when the back
// office answers, else queued (InvoiceRepositoryWrapper).
// The sales history has its own provider of this name for its own repository.
extern const Provider<std::shared_ptr<InvoiceRepository>> invoiceRepositoryProvider;

}  // namespace brix::checkout
