#pragma once

#include "features/home/domain/models/overview_snapshot.h"
#include "sales/history/data/models/invoice_dto.h"
#include "platform/json/json.h"

#include <QDateTime>
#include <QList>

#include <optional>

namespace brix {

// Builds the dashboard's figures from a period's invoices, its open orders and the
// best-seller report. Pure functions; the steps are public so that they can be checked one
// by one.
class OverviewAggregator {
public:
    OverviewAggregator() = delete;

    // One walk over the invoices: revenue, revenue by local hour, payments by kind (the
    // payment lines, or without any the positive header amounts), the newest 5 invoices and
    // the best sellers (the report's when it gave any, else the invoice lines').
    static OverviewSnapshot fromDtos(const QList<sales_history::InvoiceDto>& invoices, int orderCount,
                                     const std::optional<QList<OverviewTopProduct>>& reportTopProducts,
                                     double unpaidTotal);

    // A report row as a best seller: "product_name" (else "productName"), trimmed; none
    // when empty. A quantity of 0 or less is 0.
    static std::optional<OverviewTopProduct> topProductFromReportRow(const Json& row);
    // Entries of equal name folded into the first (quantities and amounts summed), in the
    // order the names were first seen.
    static QList<OverviewTopProduct> mergeTopProductsByName(const QList<OverviewTopProduct>& products);

    // A server number read leniently: a number, or a text that reads as a decimal (blanks
    // around allowed, no digit grouping); anything else 0. A reading that is not finite
    // ("NaN", "Infinity") is 0 too.
    static double parseNum(const Json& value);

    // "disp_status" 3 cancelled; "disp_status" or "payment_status" 2 paid; paid also when
    // the amount is positive and fully paid; else pending.
    static OverviewInvoiceStatus invoiceStatus(const sales_history::InvoiceDto& invoice);
    // "invoice_date" (only when absent "reg_dttm") as a local date-time: ISO 8601 (a zone
    // makes it a UTC instant, converted), the same with its first blank as "T", or a leading
    // "yyyy-MM-dd HH:mm[:ss]". None for an empty or unreadable text.
    static std::optional<QDateTime> invoiceDate(const sales_history::InvoiceDto& invoice);
    // The first of "quantity", "baseQuantity", "base_quantity" that is there decides.
    static double qtyFromDetail(const Json& detail);
    // The first of "amount", "issueAmount", "issue_amount" that reads as a number.
    static double lineTotalFromDetail(const Json& detail);
};

}  // namespace brix
