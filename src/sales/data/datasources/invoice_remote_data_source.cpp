/*
 * Posts a checkout sale to the back office as an invoice and reads the created invoice from the
 * reply. The body is built from the cart, the payments and the clock's current time, and a
 * reference code, when given, marks both the body and the request headers. The reply must pass the
 * acknowledgement check and hold an object, whose numeric texts are turned into numbers before
 * InvoiceDto reads it. Errors raised on the way go through throwRemoteError, which is given
 * invoiceFailureMessage to word a failed reply.
 */
#include "sales/data/datasources/invoice_remote_data_source.h"

#include "core/exceptions/app_exception.h"
#include "core/model/record_json.h"
#include "core/network/api_client_registry.h"
#include "core/network/remote_error_mapper.h"
#include "sales/data/invoice_bodies.h"
#include "sales/data/queue/invoice_outbox_service.h"
#include "platform/network/http_error.h"

#include <QDateTime>

#include <cmath>

namespace brix::checkout {

namespace {

// The failed reply's message, with the body for the log when it is an object.
QString invoiceFailureMessage(const HttpResponse& response)
{
    const Json& body = response.data;
    if (body.is_string())
        return QString::fromStdString(body.get<std::string>());
    if (!body.is_object())
        return QStringLiteral("Server error");
    QString message = QStringLiteral("Server error");
    // The first key that is not null wins: {"message": null, "error": "Closed"} gives "Closed",
    // followed by the whole body on the next line.
    for (const char* key : {"message", "error", "data"}) {
        const Json& value = record_json::member(body, key);
        if (!value.is_null()) {
            message = record_json::valueText(value);
            break;
        }
    }
    return message + QStringLiteral("\nResponse: ") + jsonToQString(body);
}

// "amount" → a real, "location_id" → an integer; text that does not parse stays.
void readInvoiceNumber(Json& object, const char* key, bool integer)
{
    // This check comes first because operator[] on a mutable object would insert a missing key as
    // null. It also leaves real numbers alone.
    if (!object.contains(key) || !object[key].is_string())
        return;
    const QString text = QString::fromStdString(object[key].get<std::string>()).trimmed();
    bool ok = false;
    // Whole-number parsing is strict: " 12 " becomes 12 after the trim, while "12.0" does not
    // parse and stays text.
    if (integer) {
        const qint64 value = text.toLongLong(&ok);
        if (ok)
            object[key] = value;
        return;
    }
    const double value = text.toDouble(&ok);
    if (ok && std::isfinite(value))
        object[key] = value;
}

}  // namespace

InvoiceRemoteDataSource::InvoiceRemoteDataSource(std::shared_ptr<ApiClientRegistry> registry,
                                                 const Clock& clock)
    : m_registry(std::move(registry))
    , m_clock(clock)
{
}

Json InvoiceRemoteDataSource::normalizeInvoiceResponse(const Json& data)
{
    // The changes are made on a copy; the caller's reply keeps its texts.
    Json copy = data;
    for (const char* key : {"amount", "pay_amount", "change_amount", "tax_amount", "pre_tax_amount",
                            "cash_amount", "payment_by_cash", "payment_by_bank", "payment_by_voucher",
                            "payment_by_point"})
        readInvoiceNumber(copy, key, false);
    readInvoiceNumber(copy, "location_id", true);
    if (copy.contains("payments") && copy["payments"].is_array()) {
        for (Json& payment : copy["payments"]) {
            if (payment.is_object())
                readInvoiceNumber(payment, "amount", false);
        }
    }
    return copy;
}

QCoro::Task<InvoiceDto> InvoiceRemoteDataSource::createInvoice(QString accountKey, qint64 locationId, Cart cart,
                                                               QList<Payment> payments,
                                                               std::optional<QString> referenceCode)
{
    RemoteErrorOptions errors{QStringLiteral("Failed to create invoice: "), QStringLiteral("Invoice not found"),
                              invoiceFailureMessage};
    try {
        const auto client = m_registry->clientFor(accountKey);
        Json body = buildCheckoutInvoiceBody(locationId, cart, payments, m_clock.now());
        HttpCallOptions options;
        if (referenceCode) {
            // The same code goes into the body and into the key, which is derived from account,
            // store and code. A caller that repeats a sale must pass the same code again, or the
            // repeat looks like a new sale.
            body["refTransactionCode"] = referenceCode->toStdString();
            options.headers.set(QStringLiteral("Idempotency-Key"),
                                InvoiceOutboxService::idempotencyKeyFor(accountKey, locationId, *referenceCode));
        }
        auto request = client->http().post(QStringLiteral("/api/invoice"), std::move(body),
                                           Json{{"locationId", locationId}}, std::move(options));
        const HttpResponse reply = co_await request;
        ensureWriteAcknowledged(reply, QStringLiteral("Failed to create invoice"));
        const Json& data = record_json::member(reply.data, "data");
        // An acknowledged reply without an invoice object is still a failure, since there is
        // nothing to build the result from.
        if (!data.is_object())
            throw ServerException(QStringLiteral("Failed to create invoice"));
        co_return InvoiceDto::fromJson(normalizeInvoiceResponse(data));
    } catch (...) {
        throwRemoteError(std::current_exception(), errors);
    }
}

}  // namespace brix::checkout
