#pragma once

// What the sales history's list and report read of one invoice. A range of a busy store holds
// a year of invoices at once, so no lines, products or payments are kept: the invoice's own
// screen loads those by its id.

#include "sales/history/domain/models/invoice.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace brix::sales_history {

struct InvoiceSummary {
    QString id;
    QString invoiceNumber;
    InvoiceStatus status = InvoiceStatus::draft;
    double grandTotal = 0;
    double totalTax = 0;
    std::optional<QDateTime> createdAt;
    std::optional<QDateTime> paidAt;
    // The named customer's name; none for a sale without one.
    std::optional<QString> customerName;
    // The method of the payment with the largest amount (the first on a tie); none without payments.
    std::optional<PaymentMethod> mainPaymentMethod;

    static InvoiceSummary of(const Invoice& invoice);
    bool operator==(const InvoiceSummary&) const = default;
};

}  // namespace brix::sales_history
