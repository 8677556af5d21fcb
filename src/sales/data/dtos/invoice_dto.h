#pragma once

#include "core/model/lenient_number.h"
#include "sales/domain/models/invoice.h"
#include "platform/json/json.h"

#include <QList>
#include <QString>
#include <QTimeZone>

#include <optional>

namespace brix {

// The back office's invoice as the checkout reads it.
struct InvoiceDto {
    std::optional<QString> id;             // "invoice_id"
    std::optional<QString> invoiceNumber;  // "invoice_code"
    std::optional<QString> invoiceName;    // "invoice_name"
    std::optional<QString> status;         // "disp_status"
    std::optional<QString> paymentStatus;  // "payment_status"
    QList<Json> details;
    QList<Json> payments;
    std::optional<QString> customerId;     // "customer_id"
    std::optional<QString> customerName;   // "customer_name"
    double totalPaid = 0;                  // "amount"
    double payAmount = 0;                  // "pay_amount"
    double remainingAmount = 0;            // "change_amount"
    double productAmount = 0;              // "product_amount"
    double totalAmount = 0;                // "total_amount"
    double reductionAmount = 0;            // "reduction_amount"
    std::optional<QString> description;
    std::optional<QString> invoiceDate;    // "invoice_date"
    std::optional<QString> createdAt;      // "reg_dttm"
    std::optional<QString> accountId;      // "account_id"
    std::optional<qint64> locationId;      // "location_id"

    // Text keys hold text, a number (read as its text: the back office sends numeric ids)
    // or null, and list elements objects; anything else fails. Numbers are lenient
    // (core/model/lenient_number.h).
    static InvoiceDto fromJson(const Json& json);
    Json toJson() const;

    // The checkout's invoice: status from "disp_status" (else "payment_status"), a cart of
    // the header amounts without lines, and the payments. Date texts are read in `zone`.
    Invoice toDomain(const QTimeZone& zone = QTimeZone::systemTimeZone()) const;

    bool operator==(const InvoiceDto&) const = default;
};

}  // namespace brix
