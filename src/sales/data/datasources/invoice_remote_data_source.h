#pragma once

#include "sales/data/dtos/invoice_dto.h"
#include "sales/domain/models/cart.h"
#include "sales/domain/models/invoice.h"
#include "platform/json/json.h"
#include "platform/time/clock.h"

#include <QCoroTask>
#include <QDateTime>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

namespace brix {

class ApiClientRegistry;

// The checkout's invoice creation; the sales history has its own invoice data source.
namespace checkout {

// Creates the checkout's invoice on the back office.
class InvoiceRemoteDataSource {
public:
    // The clock gives the invoice date and must outlive the data source.
    explicit InvoiceRemoteDataSource(std::shared_ptr<ApiClientRegistry> registry,
                                     const Clock& clock = SystemClock::instance());

    const Clock& clock() const { return m_clock; }

    // POST "/api/invoice?locationId=" with the invoice body. With a reference code the body
    // carries it as "refTransactionCode" and the request the idempotency key of the queued
    // form (InvoiceOutboxService::idempotencyKeyFor), so a repeat of the same sale is recognised.
    QCoro::Task<InvoiceDto> createInvoice(QString accountKey, qint64 locationId, Cart cart,
                                          QList<Payment> payments,
                                          std::optional<QString> referenceCode = std::nullopt);

    // The created invoice with its numeric texts read as numbers.
    static Json normalizeInvoiceResponse(const Json& data);

private:
    std::shared_ptr<ApiClientRegistry> m_registry;
    const Clock& m_clock;
};

}  // namespace checkout
}  // namespace brix
