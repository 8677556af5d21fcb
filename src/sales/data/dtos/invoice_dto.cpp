#include "sales/data/dtos/invoice_dto.h"

#include "core/model/record_json.h"
#include "sales/domain/models/sale_date_time.h"

#include <stdexcept>

namespace brix {

namespace {

// A null value reads as an empty list. Any other non-list, or a single element that is not an
// object, throws with the key's name in the message, so a partly read list is never returned.
QList<Json> invoiceObjectsOf(const Json& json, const char* key)
{
    QList<Json> list;
    const Json& value = record_json::member(json, key);
    if (value.is_null())
        return list;
    if (!value.is_array())
        throw std::invalid_argument(std::string("\"") + key + "\" is not a list");
    for (const Json& element : value) {
        if (!element.is_object())
            throw std::invalid_argument(std::string("an element of \"") + key + "\" is not an object");
        list.append(element);
    }
    return list;
}

Json invoiceObjectListJson(const QList<Json>& values)
{
    // Starting from an explicit array makes an empty list come out as [] and not as null.
    Json list = Json::array();
    for (const Json& value : values)
        list.push_back(value);
    return list;
}

std::optional<QDateTime> invoiceDateOf(const std::optional<QString>& text, const QTimeZone& zone)
{
    return text ? parseSaleDateTime(*text, zone) : std::nullopt;
}

// The first of the keys present with a value, as text.
std::optional<QString> firstInvoiceText(const Json& object, std::initializer_list<const char*> keys)
{
    // The order of the keys is their priority: a later key is looked at only when the earlier ones
    // are null.
    for (const char* key : keys) {
        const Json& value = record_json::member(object, key);
        if (!value.is_null())
            return record_json::valueText(value);
    }
    return std::nullopt;
}

PaymentMethod paymentMethodOf(const Json& payment)
{
    // "paymentType" wins when both spellings are present; "payment_type" is read only when the
    // first is null.
    Json type = record_json::member(payment, "paymentType");
    if (type.is_null())
        type = record_json::member(payment, "payment_type");
    // Only a JSON integer selects a method. The text "2" or the real 2.0 is taken as cash, and so
    // is a code without a case below, such as 7.
    if (!type.is_number_integer())
        return PaymentMethod::cash;
    switch (type.get<qint64>()) {
    case 2: return PaymentMethod::transfer;
    case 4: return PaymentMethod::voucher;
    default: return PaymentMethod::cash;
    }
}

// The back office sends its ids as numbers ("invoice_id": 12): a number is read as its
// text; a list, an object or a flag still fails the reading.
std::optional<QString> invoiceText(const Json& json, const char* key)
{
    const Json& value = record_json::member(json, key);
    if (value.is_null())
        return std::nullopt;
    if (value.is_string() || value.is_number())
        return record_json::valueText(value);
    throw std::invalid_argument(std::string("\"") + key + "\" must be a text or null");
}

}  // namespace

InvoiceDto InvoiceDto::fromJson(const Json& json)
{
    using record_json::member;
    // The local name stands for invoiceText, which also takes numbers. Using
    // record_json::optionalText here instead would fail the read on an id sent as 12.
    const auto optionalText = invoiceText;
    InvoiceDto dto;
    dto.id = optionalText(json, "invoice_id");
    dto.invoiceNumber = optionalText(json, "invoice_code");
    dto.invoiceName = optionalText(json, "invoice_name");
    dto.status = optionalText(json, "disp_status");
    dto.paymentStatus = optionalText(json, "payment_status");
    dto.details = invoiceObjectsOf(json, "details");
    dto.payments = invoiceObjectsOf(json, "payments");
    dto.customerId = optionalText(json, "customer_id");
    dto.customerName = optionalText(json, "customer_name");
    dto.totalPaid = lenientDoubleFromJson(member(json, "amount"));
    dto.payAmount = lenientDoubleFromJson(member(json, "pay_amount"));
    dto.remainingAmount = lenientDoubleFromJson(member(json, "change_amount"));
    dto.productAmount = lenientDoubleFromJson(member(json, "product_amount"));
    dto.totalAmount = lenientDoubleFromJson(member(json, "total_amount"));
    dto.reductionAmount = lenientDoubleFromJson(member(json, "reduction_amount"));
    dto.description = optionalText(json, "description");
    dto.invoiceDate = optionalText(json, "invoice_date");
    dto.createdAt = optionalText(json, "reg_dttm");
    dto.accountId = optionalText(json, "account_id");
    dto.locationId = lenientIntFromJson(member(json, "location_id"));
    return dto;
}

Json InvoiceDto::toJson() const
{
    using record_json::toJson;
    Json json = Json::object();
    json["invoice_id"] = toJson(id);
    json["invoice_code"] = toJson(invoiceNumber);
    json["invoice_name"] = toJson(invoiceName);
    json["disp_status"] = toJson(status);
    json["payment_status"] = toJson(paymentStatus);
    json["details"] = invoiceObjectListJson(details);
    json["payments"] = invoiceObjectListJson(payments);
    json["customer_id"] = toJson(customerId);
    json["customer_name"] = toJson(customerName);
    json["amount"] = totalPaid;
    json["pay_amount"] = payAmount;
    json["change_amount"] = remainingAmount;
    json["product_amount"] = productAmount;
    json["total_amount"] = totalAmount;
    json["reduction_amount"] = reductionAmount;
    json["description"] = toJson(description);
    json["invoice_date"] = toJson(invoiceDate);
    json["reg_dttm"] = toJson(createdAt);
    json["account_id"] = toJson(accountId);
    // An absent store id is written as null, so that it is not mistaken for a store with id 0.
    json["location_id"] = locationId ? Json(*locationId) : Json();
    return json;
}

Invoice InvoiceDto::toDomain(const QTimeZone& zone) const
{
    Invoice invoice;
    // "payment_status" is consulted only when "disp_status" is absent. With "disp_status" "1" and
    // "payment_status" "2" the invoice is therefore a draft, while "2" alone in "payment_status"
    // makes it paid.
    if (!status)
        invoice.status = paymentStatus == QStringLiteral("2") ? InvoiceStatus::paid : InvoiceStatus::draft;
    else if (*status == QStringLiteral("2"))
        invoice.status = InvoiceStatus::paid;
    else if (*status == QStringLiteral("3"))
        invoice.status = InvoiceStatus::cancelled;
    else
        invoice.status = InvoiceStatus::draft;

    // The fallback to the invoice date is chosen before parsing: it applies when "reg_dttm" is
    // absent, not when its text cannot be read as a date.
    invoice.createdAt = invoiceDateOf(createdAt ? createdAt : invoiceDate, zone);
    // Needs the status decided above. Draft and cancelled invoices keep their paid date untouched
    // even when "invoice_date" is present.
    if (invoice.status == InvoiceStatus::paid)
        invoice.paidAt = invoiceDateOf(invoiceDate, zone);

    Cart& cart = invoice.cart;
    cart.id = id.value_or(QString());
    cart.subtotal = productAmount;
    cart.totalDiscount = reductionAmount;
    // A total of zero or less is treated as not given and is rebuilt from the parts: product
    // amount 100000, reduction 10000 and total 0 give 90000. With a total of 95000 the parts are
    // ignored.
    cart.grandTotal = totalAmount > 0 ? totalAmount : productAmount - reductionAmount;

    for (const Json& row : payments) {
        Payment payment;
        payment.method = paymentMethodOf(row);
        payment.id = firstInvoiceText(row, {"invoice_payment_id", "id"}).value_or(QString());
        payment.amount = lenientDoubleFromJson(record_json::member(row, "amount"));
        // A payment that has only a "note" shows that text both as its reference and, on the next
        // line, as its note.
        payment.reference = firstInvoiceText(row, {"reference", "note"}).value_or(QString());
        payment.note = firstInvoiceText(row, {"note"});
        // No date is read from the payment row itself; every payment gets the invoice's paid date,
        // so this loop must come after that date is set.
        payment.paidAt = invoice.paidAt;
        invoice.payments.append(payment);
    }

    invoice.id = id.value_or(QString());
    invoice.invoiceNumber = invoiceNumber.value_or(QString());
    // "pay_amount" is preferred when positive: 50000 against an "amount" of 80000 gives 50000,
    // while 0 gives 80000.
    invoice.totalPaid = payAmount > 0 ? payAmount : totalPaid;
    invoice.remainingAmount = remainingAmount;
    invoice.note = description;
    // The id is text in the record but a number in the invoice. " 12 " becomes 12; text that is
    // not a whole number is passed over without an error and leaves the invoice's account id as it
    // was.
    if (accountId) {
        bool ok = false;
        const qint64 parsed = accountId->trimmed().toLongLong(&ok);
        if (ok)
            invoice.accountId = parsed;
    }
    invoice.locationId = locationId;
    return invoice;
}

}  // namespace brix
