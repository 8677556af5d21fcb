#pragma once

// What the unpaid-orders hub and the unpaid orders report make of the open order rows: the
// report's totals and the lookup lists' filter.

#include "features/reports/data/unpaid_order_records.h"
#include "platform/json/json.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace brix {

// The figures of the unpaid orders report.
struct UnpaidReportTotals {
    double productAmount = 0;    // before tax
    double reductionAmount = 0;  // discounts
    double taxAmount = 0;
    double finalAmount = 0;      // of the open orders
    double orderCount = 0;
    double averageAmount = 0;    // final amount per order

    bool operator==(const UnpaidReportTotals&) const = default;
};

// The report's figures from the order rows and the sub totals of the report result.
UnpaidReportTotals computeUnpaidReportTotals(const QList<Json>& orders, const Json& subTotals);

// The rows of a lookup list for a query: the query trimmed and lower-cased; when not empty
// only rows whose order code, order name, customer name or table name contains it
// (lower-cased, accents kept). Rows with an order time first, later first; the rest after,
// in their order.
QList<UnpaidOrderRow> filterUnpaidLookupRows(const QList<UnpaidOrderRow>& orders, const QString& query);

// "HH:mm" of an order time.
QString unpaidOrderTimeText(const QDateTime& time);

}  // namespace brix
