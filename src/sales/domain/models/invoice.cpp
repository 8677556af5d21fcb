/*
 * Turns a checkout invoice, with its cart and payments, into JSON. It only writes; nothing here
 * reads an invoice back. Enum values go out as fixed names, so reordering the enumerators doesn't
 * change the output.
 */
#include "sales/domain/models/invoice.h"

#include "core/model/record_json.h"
#include "sales/domain/models/sale_date_time.h"

namespace brix {

QString invoiceStatusName(InvoiceStatus status)
{
    // There is no default case, which lets compilers warn when a new enumerator lacks a name. The
    // return after the switch serves only values outside the enum.
    switch (status) {
    case InvoiceStatus::draft: return QStringLiteral("draft");
    case InvoiceStatus::paid: return QStringLiteral("paid");
    case InvoiceStatus::cancelled: return QStringLiteral("cancelled");
    case InvoiceStatus::refunded: return QStringLiteral("refunded");
    }
    return QStringLiteral("draft");
}

QString paymentMethodName(PaymentMethod method)
{
    switch (method) {
    case PaymentMethod::cash: return QStringLiteral("cash");
    case PaymentMethod::card: return QStringLiteral("card");
    case PaymentMethod::qr: return QStringLiteral("qr");
    case PaymentMethod::voucher: return QStringLiteral("voucher");
    case PaymentMethod::transfer: return QStringLiteral("transfer");
    }
    return QStringLiteral("cash");
}

Json Payment::toJson() const
{
    Json json = Json::object();
    json["id"] = id.toStdString();
    json["method"] = paymentMethodName(method).toStdString();
    json["amount"] = amount;
    json["reference"] = record_json::toJson(reference);
    json["note"] = record_json::toJson(note);
    json["paidAt"] = saleDateTimeJson(paidAt);
    return json;
}

// The flags fromOutbox and queuedForSync are not written, so a reader of this JSON can't tell a
// queued sale from another.
Json Invoice::toJson() const
{
    Json json = Json::object();
    json["id"] = id.toStdString();
    json["invoiceNumber"] = invoiceNumber.toStdString();
    json["status"] = invoiceStatusName(status).toStdString();
    json["cart"] = cart.toJson();
    // Built as an array up front so that an invoice without payments carries [] and not null.
    Json list = Json::array();
    for (const Payment& payment : payments)
        list.push_back(payment.toJson());
    json["payments"] = std::move(list);
    // The invoice's own customer, separate from the one written inside the cart; the two are not
    // compared here.
    json["customer"] = customer ? customer->toJson() : Json();
    json["totalPaid"] = totalPaid;
    json["remainingAmount"] = remainingAmount;
    json["note"] = record_json::toJson(note);
    json["createdAt"] = saleDateTimeJson(createdAt);
    json["paidAt"] = saleDateTimeJson(paidAt);
    json["createdBy"] = record_json::toJson(createdBy);
    // An absent id becomes null, so the key is present either way and 0 remains a distinct value.
    json["accountId"] = accountId ? Json(*accountId) : Json();
    json["locationId"] = locationId ? Json(*locationId) : Json();
    return json;
}

}  // namespace brix
