#pragma once

// The rows and totals of a report lookup read into typed records, and the filter entry a
// lookup tab adds to its request. Rows come in several shapes (names, amounts and counts
// under more than one key); everything that knows those keys is here, so the lookup tab
// groups and paints records only.

#include "features/reports/data/report_replies.h"

#include <QList>
#include <QString>

#include <optional>

namespace brix {

enum class ReportLookupKind { product, employee, customer, payment, tax };

// One row of a lookup reply. Texts are trimmed, "" when absent; numbers 0 when absent.
struct ReportLookupRow {
    QString productName;   // "product_name", else "invoice_product_name"
    QString employeeName;  // "user_full_name", else "invoice_full_name"
    QString customerName;  // "customer_name"
    QString customerCode;  // "customer_code"
    QString buyerName;     // "customer_name", else "invoice_full_name", else "invoice_user"
    QString invoiceCode;   // "invoice_code", else "invoice_number"
    QString invoiceId;     // "invoice_id", else "id"
    // "invoice_date" as sent (untrimmed), and whether it was there and not blank.
    QString invoiceDate;
    bool hasInvoiceDate = false;
    QString paymentType;  // "payment_type", else "payment_type_id"
    double quantity = 0;  // "quantity"
    double productAmount = 0;  // "include_tax_amount", else "amount", else "product_amount"
    double amount = 0;         // "amount", else "total_amount"
    double invoiceCount = 0;   // "count", else "invoice_count"
    double payAmount = 0;      // "pay_amount", else "amount"
    double taxAmount = 0;      // "tax_amount"
    double taxedAmount = 0;    // "amount", else "total_amount", else "pay_amount"

    bool operator==(const ReportLookupRow&) const = default;

    static ReportLookupRow fromJson(const Json& row);
};

QList<ReportLookupRow> readReportLookupRows(const QList<Json>& rows);

// The totals of a lookup reply, with the count of customers or staff where it was given.
struct ReportLookupTotals {
    double productAmount = 0;  // "include_tax_amount", else "amount", else "product_amount"
    double quantity = 0;
    double reduction = 0;  // "reduction_amount"
    double amount = 0;     // "amount", else "total_amount"
    // The reply's count of customers or staff, else the totals' "count", else their
    // "employee_count" (staff) or "customer_count" (customers).
    double count = 0;

    static ReportLookupTotals fromResult(ReportLookupKind kind, const ReportLookupResult& result);
};

// A number: as it is, or a text read as a real; else 0.
double reportLookupAsNum(const Json& value);
// Text form, trimmed; "" for null.
QString reportLookupAsString(const Json& value);
// The row's invoice id ("invoice_id", else "id"), trimmed.
QString reportLookupInvoiceId(const Json& row);

// "payment:<x>" gives "payment_type", "tax:<x>" gives "tax_percent" (texts); else nothing.
Json parseTaxLookupFilter(const QString& filterId);
// The filter entry a lookup of `kind` sends for the chosen filter: the tax lookup's as
// above, the payment lookup's "payment_type" (the id itself), none for the others.
Json reportLookupFilter(ReportLookupKind kind, const QString& filterId);

}  // namespace brix
