#include "sales/data/datasources/invoice_remote_data_source.h"

#include "core/exceptions/app_exception.h"
#include "core/model/record_json.h"
#include "core/network/api_client_registry.h"
#include "core/network/remote_error_mapper.h"
#include "core/utils/date_formatter.h"
#include "sales/data/invoice_api_payload_helper.h"
#include "sales/data/queue/invoice_outbox_service.h"
#include "platform/network/http_error.h"

#include <QDateTime>

#include <algorithm>
#include <cmath>

namespace brix::checkout {

namespace {

constexpr int kPaidInCash = 1;
constexpr int kPaidByBank = 2;
constexpr int kPaidByVoucher = 4;

int invoicePaymentType(PaymentMethod method)
{
    switch (method) {
    case PaymentMethod::cash: return kPaidInCash;
    case PaymentMethod::voucher: return kPaidByVoucher;
    case PaymentMethod::card:
    case PaymentMethod::qr:
    case PaymentMethod::transfer: return kPaidByBank;
    }
    return kPaidInCash;
}

std::string invoiceTextOr(const std::optional<QString>& text)
{
    return text.value_or(QString()).toStdString();
}

Json invoiceDetailOf(const CartItem& line)
{
    const Product& product = line.product;
    const double quantity = line.quantity;
    const double amountBefore = line.unitPrice * quantity;
    const double amount = amountBefore - line.discountAmount + line.taxAmount;
    const std::optional<QString> code = product.code ? product.code : product.sku ? product.sku : product.barcode;

    Json detail = Json::object();
    detail["productId"] = product.id.toStdString();
    detail["productCode"] = invoiceTextOr(code);
    detail["productName"] = product.name.toStdString();
    detail["productType"] = "1";
    detail["productCategoryId"] = record_json::toJson(product.productCategoryId);
    detail["categoryName"] = invoiceTextOr(product.categoryName);
    detail["manufactureId"] = record_json::toJson(product.manufactureId);
    detail["manufactureName"] = invoiceTextOr(product.manufactureName);
    detail["productUnitId"] = record_json::toJson(line.unitId);
    detail["unitName"] = record_json::toJson(line.unitName);
    detail["baseUnitId"] = (product.units.isEmpty() ? product.id : product.units.first().id).toStdString();
    detail["baseQuantity"] = quantity;
    detail["quantity"] = quantity;
    detail["receiveQuantity"] = 0;
    detail["issueQuantity"] = quantity;
    detail["changeQuantity"] = 0;
    detail["wholesalePrice"] = line.unitPrice;
    detail["productPrice"] = line.unitPrice;
    detail["price"] = line.unitPrice;
    detail.update(InvoiceApiPayloadHelper::detailReductionFields(line.discountAmount, amountBefore, quantity));
    detail["wholesaleAmount"] = amountBefore;
    detail["productAmount"] = amountBefore;
    detail["taxAmount"] = line.taxAmount;
    detail["taxPercent"] = product.taxRate.value_or(0.0);
    detail["amount"] = amount;
    detail["includeTaxAmount"] = line.taxAmount;
    detail["profitAmount"] = 0;
    detail["receiveAmount"] = 0;
    detail["issueAmount"] = amount;
    detail["description"] = record_json::toJson(line.note);
    detail["receiveIssue"] = "2";
    return detail;
}

// The failed reply's message, with the body for the log when it is an object.
QString invoiceFailureMessage(const HttpResponse& response)
{
    const Json& body = response.data;
    if (body.is_string())
        return QString::fromStdString(body.get<std::string>());
    if (!body.is_object())
        return QStringLiteral("Server error");
    QString message = QStringLiteral("Server error");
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
    if (!object.contains(key) || !object[key].is_string())
        return;
    const QString text = QString::fromStdString(object[key].get<std::string>()).trimmed();
    bool ok = false;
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

QString invoiceReferenceCode(const QString& accountKey, const QDateTime& now)
{
    const QDate day = now.date();
    return QStringLiteral("DH.%1%2%3.%4.%5")
        .arg(day.year() % 100)
        .arg(day.month(), 2, 10, QLatin1Char('0'))
        .arg(day.day(), 2, 10, QLatin1Char('0'))
        .arg(accountKey)
        .arg(now.toMSecsSinceEpoch());
}

InvoiceRemoteDataSource::InvoiceRemoteDataSource(std::shared_ptr<ApiClientRegistry> registry,
                                                 const Clock& clock)
    : m_registry(std::move(registry))
    , m_clock(clock)
{
}

Json InvoiceRemoteDataSource::buildInvoiceData(qint64 locationId, const Cart& cart,
                                               const QList<Payment>& payments, const QDateTime& now)
{
    double quantity = 0;
    double lineReductions = 0;
    for (const CartItem& line : cart.items) {
        quantity += line.quantity;
        lineReductions += line.discountAmount;
    }
    double cash = 0;
    double bank = 0;
    double voucher = 0;
    for (const Payment& payment : payments) {
        switch (invoicePaymentType(payment.method)) {
        case kPaidInCash: cash += payment.amount; break;
        case kPaidByBank: bank += payment.amount; break;
        default: voucher += payment.amount; break;
        }
    }
    const double invoiceReduction = std::max(0.0, cart.totalDiscount - lineReductions);
    const double reductionPercent = cart.subtotal > 0 ? invoiceReduction / cart.subtotal * 100 : 0;
    const int paymentType = cash > 0 ? kPaidInCash : bank > 0 ? kPaidByBank : voucher > 0 ? kPaidByVoucher : kPaidInCash;
    const std::optional<Customer>& customer = cart.customer;

    Json body = Json::object();
    body["invoiceType"] = "3";
    body["invoiceCode"] = "";
    body["invoiceName"] = "";
    body["invoiceDate"] = DateFormatter::toApiDateTime(now).toStdString();
    body["locationName"] = QStringLiteral("Location %1").arg(locationId).toStdString();
    body["invoiceFullname"] = "";
    body["receiveIssue"] = "2";
    body["quantity"] = quantity;
    body["receiveQuantity"] = 0;
    body["issueQuantity"] = quantity;
    body["changeQuantity"] = 0;
    body.update(InvoiceApiPayloadHelper::headerReductionFields(invoiceReduction, reductionPercent,
                                                               lineReductions, cart.subtotal));
    body["amount"] = cart.grandTotal;
    body["wholesaleAmount"] = cart.subtotal;
    body["payAmount"] = cart.grandTotal;
    body["cashAmount"] = cash;
    body["paymentByCash"] = cash;
    body["paymentByBank"] = bank;
    body["paymentByVoucher"] = voucher;
    body["paymentByPoint"] = 0.0;
    body["changeAmount"] = 0;
    body["taxAmount"] = cart.totalTax;
    body["preTaxAmount"] = cart.subtotal - cart.totalTax;
    body["surchargeAmount"] = 0;
    body["surchargePercent"] = 0;
    body["paymentType"] = paymentType;
    body["paymentStatus"] = "2";
    body["dispStatus"] = "2";
    body["loyaltyPoints"] = customer ? qint64(std::floor(cart.grandTotal / 1000)) : qint64(0);
    body["customerId"] = customer ? Json(customer->id.toStdString()) : Json();
    body["customerName"] = customer ? customer->name.toStdString() : std::string();
    body["customerCode"] = customer ? invoiceTextOr(customer->code) : std::string();
    body["customerPhone"] = customer ? invoiceTextOr(customer->phone) : std::string();
    body["customerAddress"] = customer ? invoiceTextOr(customer->address) : std::string();
    body["customerCategoryId"] = nullptr;
    body["customerCategoryName"] = "";
    Json details = Json::array();
    for (const CartItem& line : cart.items)
        details.push_back(invoiceDetailOf(line));
    body["details"] = std::move(details);
    Json paymentMaps = Json::array();
    for (const Payment& payment : payments) {
        paymentMaps.push_back(Json{{"paymentType", invoicePaymentType(payment.method)},
                                   {"amount", payment.amount},
                                   {"reference", invoiceTextOr(payment.reference)},
                                   {"note", invoiceTextOr(payment.note)}});
    }
    body["payments"] = std::move(paymentMaps);
    return body;
}

Json InvoiceRemoteDataSource::normalizeInvoiceResponse(const Json& data)
{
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
        Json body = buildInvoiceData(locationId, cart, payments, m_clock.now());
        HttpCallOptions options;
        if (referenceCode) {
            body["refTransactionCode"] = referenceCode->toStdString();
            options.headers.set(QStringLiteral("Idempotency-Key"),
                                InvoiceOutboxService::idempotencyKeyFor(accountKey, locationId, *referenceCode));
        }
        auto request = client->http().post(QStringLiteral("/api/invoice"), std::move(body),
                                           Json{{"locationId", locationId}}, std::move(options));
        const HttpResponse reply = co_await request;
        if (!reply.data.is_object())
            throw ServerException(QStringLiteral("Invalid response format"));
        const Json& data = record_json::member(reply.data, "data");
        if (!data.is_object())
            throw ServerException(QStringLiteral("Failed to create invoice"));
        co_return InvoiceDto::fromJson(normalizeInvoiceResponse(data));
    } catch (...) {
        throwRemoteError(std::current_exception(), errors);
    }
}

}  // namespace brix::checkout
