/*
 * Reads and updates single invoices over the API and returns them as JSON with numeric text turned
 * into numbers. Both requests get the client for the account, insist on an object as reply, pick
 * the invoice out of it and pass it through normalizeInvoiceResponse. Whatever is thrown on the
 * way, including the exceptions raised here for a malformed reply, goes through throwRemoteError
 * with a prefix for the operation.
 */
#include "features/sales_history/data/datasources/invoice_remote_data_source.h"

#include "core/exceptions/app_exception.h"
#include "core/model/record_json.h"
#include "core/network/api_client_registry.h"
#include "core/network/brix_api.h"
#include "core/network/path_segment.h"
#include "core/network/remote_error_mapper.h"

#include <QStringList>

#include <cmath>

namespace brix {

namespace {

using record_json::member;

// Only these top-level keys are converted; a numeric string under any other name stays text.
constexpr const char* kNumericKeys[] = {
    "amount",           "pay_amount",        "change_amount",     "location_id",      "tax_amount",
    "tax_percent",      "pre_tax_amount",    "surcharge_amount",  "surcharge_percent", "cash_amount",
    "product_amount",   "total_amount",      "reduction_amount",  "product_reduction_amount",
    "payment_by_cash",  "payment_by_bank",   "payment_by_prepaid", "payment_by_voucher", "payment_by_point"};

std::optional<double> parseDouble(const QString& text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// Decimal, or hexadecimal after "0x"; an optional sign first.
std::optional<qint64> parseInteger(const QString& text)
{
    QString digits = text.trimmed();
    bool negative = false;
    if (digits.startsWith(QLatin1Char('-')) || digits.startsWith(QLatin1Char('+'))) {
        negative = digits.startsWith(QLatin1Char('-'));
        digits.remove(0, 1);
    }
    int base = 10;
    if (digits.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
        base = 16;
        digits.remove(0, 2);
    }
    // The sign was already taken off, but toLongLong would accept another, so "--5" or "0x-5" must
    // be stopped here. A lone "-" or "0x" leaves nothing to read. "-0x1F" passes as "1F" in base
    // 16, giving 31 and then -31.
    if (digits.isEmpty() || digits.startsWith(QLatin1Char('-')) || digits.startsWith(QLatin1Char('+')))
        return std::nullopt;
    bool ok = false;
    const qint64 value = digits.toLongLong(&ok, base);
    if (!ok)
        return std::nullopt;
    return negative ? -value : value;
}

// Decides by a part of the name: "tax_percent" reads as a double because of "tax", while
// "location_id" matches nothing and reads as an integer.
bool readsAsDouble(std::string_view key)
{
    return key.find("amount") != std::string_view::npos || key.find("tax") != std::string_view::npos
           || key.find("payment") != std::string_view::npos;
}

// Makes the error text from the server's reply. The first of message, error and data that is not
// null wins, and the whole body follows: {"message": "Closed"} gives "Closed", then on a new line
// "Response: {message: Closed}".
QString replyMessage(const HttpResponse& response)
{
    const Json& body = response.data;
    if (body.is_string())
        return toQString(body.get<std::string>());
    if (!body.is_object())
        return QStringLiteral("Server error");
    QString message = QStringLiteral("Server error");
    for (const char* key : {"message", "error", "data"}) {
        const Json& value = member(body, key);
        if (!value.is_null()) {
            message = InvoiceRemoteDataSource::textForm(value);
            break;
        }
    }
    return message + QStringLiteral("\nResponse: ") + InvoiceRemoteDataSource::textForm(body);
}

RemoteErrorOptions errorOptions(const QString& prefix)
{
    return RemoteErrorOptions{prefix, QStringLiteral("Invoice not found"), replyMessage};
}

QString invoicePath(const QString& invoiceId)
{
    return QStringLiteral("/api/invoice/") + encodePathSegment(invoiceId);
}

// Returns a reference into the reply, so the reply must outlive it; both callers hold it in a
// local until the invoice has been copied.
const Json& requireObjectReply(const HttpResponse& reply)
{
    if (!reply.data.is_object())
        throw ServerException(QStringLiteral("Invalid response format"));
    return reply.data;
}

}  // namespace

InvoiceRemoteDataSource::InvoiceRemoteDataSource(std::shared_ptr<ApiClientRegistry> registry)
    : m_registry(std::move(registry))
{
}

// Writes a value for people, not for parsing: strings lose their quotes at every depth, so {"a":
// [1, "x"]} becomes {a: [1, x]}.
QString InvoiceRemoteDataSource::textForm(const Json& value)
{
    if (value.is_string())
        return toQString(value.get<std::string>());
    if (value.is_array()) {
        QStringList items;
        for (const Json& item : value)
            items.append(textForm(item));
        return QLatin1Char('[') + items.join(QStringLiteral(", ")) + QLatin1Char(']');
    }
    if (value.is_object()) {
        QStringList entries;
        for (const auto& [key, item] : value.items())
            entries.append(toQString(key) + QStringLiteral(": ") + textForm(item));
        return QLatin1Char('{') + entries.join(QStringLiteral(", ")) + QLatin1Char('}');
    }
    return toQString(value.dump());
}

// Works on a copy and changes strings only: "120000.50" under total_amount becomes 120000.5. Text
// that does not parse stays as it was, missing keys are not added, and anything but an object is
// returned unchanged.
Json InvoiceRemoteDataSource::normalizeInvoiceResponse(const Json& invoice)
{
    Json copy = invoice;
    if (!copy.is_object())
        return copy;
    for (const char* key : kNumericKeys) {
        const auto it = copy.find(key);
        if (it == copy.end() || !it->is_string())
            continue;
        const QString text = toQString(it->get<std::string>());
        if (readsAsDouble(key)) {
            if (const auto number = parseDouble(text))
                *it = *number;
        } else if (const auto number = parseInteger(text)) {
            *it = *number;
        }
    }
    // In each payment only amount is converted; entries that are not objects are passed over.
    const auto payments = copy.find("payments");
    if (payments != copy.end() && payments->is_array()) {
        for (Json& payment : *payments) {
            if (!payment.is_object())
                continue;
            const auto amount = payment.find("amount");
            if (amount == payment.end() || !amount->is_string())
                continue;
            if (const auto number = parseDouble(toQString(amount->get<std::string>())))
                *amount = *number;
        }
    }
    return copy;
}

QCoro::Task<Json> InvoiceRemoteDataSource::getInvoiceRawMap(QString accountKey, qint64 locationId, QString invoiceId)
{
    Q_UNUSED(locationId);
    try {
        const auto client = m_registry->clientFor(accountKey);
        auto request = client->get(invoicePath(invoiceId));
        const HttpResponse reply = co_await request;
        const Json& data = member(requireObjectReply(reply), "data");
        // A reply without an object under "data" is treated as a missing invoice.
        if (!data.is_object())
            throw ServerException(QStringLiteral("Invoice not found"));
        co_return normalizeInvoiceResponse(data);
    } catch (...) {
        throwRemoteError(std::current_exception(), errorOptions(QStringLiteral("Failed to get invoice: ")));
    }
}

QCoro::Task<Json> InvoiceRemoteDataSource::updateInvoice(QString accountKey, qint64 locationId, QString invoiceId,
                                                         Json payload)
{
    try {
        const auto client = m_registry->clientFor(accountKey);
        auto request = client->put(invoicePath(invoiceId), HttpBody{std::move(payload)},
                                   Json{{"locationId", locationId}});
        const HttpResponse reply = co_await request;
        const Json& body = requireObjectReply(reply);
        const Json& data = member(body, "data");
        // The updated invoice may come under "data" or under "invoice"; the second is used only
        // when the first is not an object.
        const Json& invoice = data.is_object() ? data : member(body, "invoice");
        if (!invoice.is_object())
            throw ServerException(QStringLiteral("Failed to update invoice"));
        co_return normalizeInvoiceResponse(invoice);
    } catch (...) {
        throwRemoteError(std::current_exception(), errorOptions(QStringLiteral("Failed to update invoice: ")));
    }
}

}  // namespace brix
