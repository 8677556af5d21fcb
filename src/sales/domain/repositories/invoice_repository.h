#pragma once

#include "sales/domain/models/cart.h"
#include "sales/domain/models/invoice.h"

#include <QCoroTask>
#include <QList>
#include <QString>

namespace brix::checkout {

// Turns the checkout's paid cart into an invoice (the sales history has its own invoice
// repository).
class InvoiceRepository {
public:
    virtual ~InvoiceRepository() = default;
    virtual QCoro::Task<Invoice> createInvoice(QString accountKey, qint64 locationId, Cart cart,
                                               QList<Payment> payments) = 0;
};

}  // namespace brix::checkout
