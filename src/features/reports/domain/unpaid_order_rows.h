#pragma once

// Readings of the open (unpaid) order rows the back office's pending-order search returns,
// shared by the unpaid-orders hub and the unpaid orders report: lenient amounts and order
// times, the order line record, the report's totals and the lookup lists' filter.

#include "platform/json/json.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace brix {

// One order line of the area / table list. The texts are the row's own, not trimmed.
struct UnpaidOrderRow {
    QString orderId;
    QString tableId;
    QString areaId;
    QString orderCode;
    QString orderName;
    QString customerName;
    double amount = 0;
    std::optional<QDateTime> orderDate;

    bool operator==(const UnpaidOrderRow&) const = default;
};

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

// The text form of a member: texts as they are, numbers and booleans in their JSON form;
// none when the member is absent or null.
std::optional<QString> unpaidText(const Json& row, const char* key);
// The text of a member, "" when it has none.
QString unpaidTextOrEmpty(const Json& row, const char* key);

// A number, or a text that reads as a finite one (surrounding blanks allowed); 0 otherwise.
double parseUnpaidAmount(const Json& value);
// The order time: "order_date", or "delivery_date" only when "order_date" is absent or
// null. ISO 8601 texts; a blank may stand for the "T"; without a zone it is local time.
// None for a text that does not read as a date-time or a value of another kind.
std::optional<QDateTime> parseUnpaidOrderDate(const Json& row);
// An ISO 8601 date-time text as above; none when it does not read.
std::optional<QDateTime> parseUnpaidDateTimeText(const QString& text);

UnpaidOrderRow toUnpaidOrderRow(const Json& row);

// The report's figures from the order rows and the sub totals of the report result.
UnpaidReportTotals computeUnpaidReportTotals(const QList<Json>& orders, const Json& subTotals);

// The rows of a lookup list for a query: the query trimmed and lower-cased; when not empty
// only rows whose "order_code", "order_name", "customer_name" or "table_name" text contains
// it (lower-cased, accents kept). Rows with an order time first, later first; the rest after,
// in their order.
QList<Json> filterUnpaidLookupRows(const QList<Json>& orders, const QString& query);

// "HH:mm" of an order time.
QString unpaidOrderTimeText(const QDateTime& time);

}  // namespace brix
