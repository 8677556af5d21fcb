#pragma once

// The open (unpaid) order rows the back office's pending-order search returns, read for the
// unpaid-orders hub and the unpaid orders report: lenient texts, amounts and order times,
// and the order line record the lists show.

#include "features/reports/data/report_replies.h"
#include "platform/json/json.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace brix {

struct PendingOrdersSearchResult;

// One open order of the area / table list and of the lookup lists. The texts are the row's
// own, not trimmed; "" when missing or null.
struct UnpaidOrderRow {
    QString orderId;
    QString tableId;
    QString areaId;
    QString orderCode;
    QString orderName;
    QString customerName;
    double amount = 0;
    std::optional<QDateTime> orderDate;
    QString tableName;
    QString areaName;
    double reductionAmount = 0;
    bool hasOrderId = false;  // "order_id" present and not null; an order without one has no table key of its own

    bool operator==(const UnpaidOrderRow&) const = default;
};

// The text form of a member: texts as they are, numbers and booleans in their JSON form;
// none when the member is absent or null.
std::optional<QString> unpaidText(const Json& row, const char* key);
// The text of a member, "" when it has none.
QString unpaidTextOrEmpty(const Json& row, const char* key);

// A number, or a text that reads as a finite one (surrounding blanks allowed); 0 otherwise.
double parseUnpaidAmount(const Json& value);
// The unpaid orders' figures, an order's amount and discount and the sub totals: one that
// reads as no number throws the unreadable answer (requireFigure), never an order at 0
// beside a total that counts it.
void requireUnpaidFigures(const PendingOrdersSearchResult& result);
// The order time: "order_date", or "delivery_date" only when "order_date" is absent or
// null. ISO 8601 texts; a blank may stand for the "T"; without a zone it is local time.
// None for a text that does not read as a date-time or a value of another kind.
std::optional<QDateTime> parseUnpaidOrderDate(const Json& row);
// An ISO 8601 date-time text as above; none when it does not read.
std::optional<QDateTime> parseUnpaidDateTimeText(const QString& text);

UnpaidOrderRow toUnpaidOrderRow(const Json& row);
QList<UnpaidOrderRow> toUnpaidOrderRows(const QList<Json>& rows);

// The open orders as a report result: its rows are the orders, its charts empty; its sub
// totals ("invoice_count", "product_amount", "reduction_amount", "tax_amount",
// "final_amount", "amount", "total_amount") are what the report's figures read.
ReportApiResult buildUnpaidOrdersReportFromPending(const PendingOrdersSearchResult& result);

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
UnpaidReportTotals computeUnpaidReportTotals(const QList<UnpaidOrderRow>& orders, const Json& subTotals);

}  // namespace brix
