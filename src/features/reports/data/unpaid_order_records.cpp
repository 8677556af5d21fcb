/*
 * Reads pending-order JSON into order lines, and turns a search result into a report whose sub
 * totals computeUnpaidReportTotals can read back into figures. Amounts are read leniently, an
 * unreadable one counting as 0, and none of the conversions calls requireUnpaidFigures. That check
 * therefore has to run on the search result before them if bad figures are to be refused rather
 * than counted as zero.
 */
#include "features/reports/data/unpaid_order_records.h"

#include "sales/domain/models/sales_order_results.h"
#include "core/exceptions/app_exception.h"
#include "core/model/lenient_number.h"
#include "core/model/record_json.h"
#include "core/network/remote_error_mapper.h"

#include <QRegularExpression>

#include <algorithm>

namespace brix {

std::optional<QString> unpaidText(const Json& row, const char* key)
{
    const Json& value = record_json::member(row, key);
    if (value.is_null())
        return std::nullopt;
    if (value.is_string())
        return QString::fromStdString(value.get<std::string>());
    return QString::fromStdString(value.dump());
}

QString unpaidTextOrEmpty(const Json& row, const char* key)
{
    return unpaidText(row, key).value_or(QString());
}

double parseUnpaidAmount(const Json& value)
{
    if (value.is_number())
        return value.get<double>();
    if (value.is_string())
        return parseRealText(QString::fromStdString(value.get<std::string>()).trimmed()).value_or(0);
    return 0;
}

void requireUnpaidFigures(const PendingOrdersSearchResult& result)
{
    for (const Json& order : result.orders) {
        requireFigure(record_json::member(order, "amount"), "amount");
        requireFigure(record_json::member(order, "reduction_amount"), "reduction_amount");
    }
    // The sub totals arrive already read as numbers, so only this flag can tell an unreadable one
    // from a real 0.
    if (result.subTotalsUnreadable)
        throw ServerException(QString::fromLatin1(kUnreadableReplyMessage) + QStringLiteral(": a sub total is not a number"));
}

std::optional<QDateTime> parseUnpaidDateTimeText(const QString& text)
{
    // Date, then optionally a time after "T" or a blank, then optionally a zone.
    static const QRegularExpression pattern(QStringLiteral(
        R"(^([+-]?\d{4,6})-?(\d\d)-?(\d\d)(?:[ T](\d\d)(?::?(\d\d)(?::?(\d\d)(?:[.,](\d+))?)?)?( ?[zZ]| ?([-+])(\d\d)(?::?(\d\d))?)?)?$)"));
    // Groups 1 to 3 hold the date, 4 to 7 the time, 8 the whole zone, and 9 to 11 the sign, hours
    // and minutes of an offset. Dashes and colons are optional, so "20240305T1430" reads as 14:30
    // on 2024-03-05.
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const QDate date(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt());
    const int hour = match.captured(4).isEmpty() ? 0 : match.captured(4).toInt();
    const int minute = match.captured(5).isEmpty() ? 0 : match.captured(5).toInt();
    const int second = match.captured(6).isEmpty() ? 0 : match.captured(6).toInt();
    // The fraction is cut or padded to three digits: ".5" gives 500 and ".123456" gives 123.
    const int millis = match.captured(7).isEmpty() ? 0 : match.captured(7).left(3).leftJustified(3, QLatin1Char('0')).toInt();
    const QTime time(hour, minute, second, millis);
    // The pattern checks digits, not ranges; a month 13 or an hour 25 is turned away here.
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    if (match.captured(8).isEmpty())
        return QDateTime(date, time);
    // Only a numeric offset has a sign group; "Z" has none and falls through to the UTC return at
    // the end.
    if (!match.captured(9).isEmpty()) {
        const int sign = match.captured(9) == QLatin1String("-") ? -1 : 1;
        // "+07:00" gives 25200 seconds, so 14:30 becomes 07:30 UTC. Missing offset minutes count
        // as 0.
        const int offset = sign * (match.captured(10).toInt() * 3600 + match.captured(11).toInt() * 60);
        return QDateTime(date, time, Qt::OffsetFromUTC, offset).toUTC();
    }
    return QDateTime(date, time, Qt::UTC);
}

std::optional<QDateTime> parseUnpaidOrderDate(const Json& row)
{
    const Json& ordered = record_json::member(row, "order_date");
    const Json& value = ordered.is_null() ? record_json::member(row, "delivery_date") : ordered;
    if (!value.is_string())
        return std::nullopt;
    return parseUnpaidDateTimeText(QString::fromStdString(value.get<std::string>()));
}

UnpaidOrderRow toUnpaidOrderRow(const Json& row)
{
    UnpaidOrderRow line;
    line.orderId = unpaidTextOrEmpty(row, "order_id");
    line.tableId = unpaidTextOrEmpty(row, "table_id");
    line.areaId = unpaidTextOrEmpty(row, "area_id");
    line.orderCode = unpaidTextOrEmpty(row, "order_code");
    line.orderName = unpaidTextOrEmpty(row, "order_name");
    line.customerName = unpaidTextOrEmpty(row, "customer_name");
    line.amount = parseUnpaidAmount(record_json::member(row, "amount"));
    line.orderDate = parseUnpaidOrderDate(row);
    line.tableName = unpaidTextOrEmpty(row, "table_name");
    line.areaName = unpaidTextOrEmpty(row, "area_name");
    line.reductionAmount = parseUnpaidAmount(record_json::member(row, "reduction_amount"));
    // orderId is "" both for a missing id and for an empty text, so this flag keeps the two apart.
    line.hasOrderId = unpaidText(row, "order_id").has_value();
    return line;
}

QList<UnpaidOrderRow> toUnpaidOrderRows(const QList<Json>& rows)
{
    QList<UnpaidOrderRow> lines;
    lines.reserve(rows.size());
    for (const Json& row : rows)
        lines.append(toUnpaidOrderRow(row));
    return lines;
}

namespace {

// The first of the keys whose value is present and not null.
const Json& unpaidFirstPresent(const Json& object, std::initializer_list<const char*> keys)
{
    for (const char* key : keys) {
        const Json& value = record_json::member(object, key);
        if (!value.is_null())
            return value;
    }
    return record_json::member(object, "");
}

}  // namespace

ReportApiResult buildUnpaidOrdersReportFromPending(const PendingOrdersSearchResult& result)
{
    const double amount = result.subTotalAmount;
    const double tax = result.subTotalTaxAmount;
    double reduction = 0;
    // The discount is added up from the orders, whereas amount and tax come from the result's own
    // sub totals.
    for (const Json& order : result.orders)
        reduction += toUnpaidOrderRow(order).reductionAmount;
    // A count below 1 is replaced by the number of orders at hand.
    const int count = result.count >= 1 ? result.count : int(result.orders.size());
    ReportApiResult report;
    report.rows = result.orders;
    report.subTotals = Json::object();
    report.subTotals["invoice_count"] = count;
    // An amount of 108000 with tax 8000 gives 100000; a tax above the amount gives 0 rather than a
    // negative figure.
    report.subTotals["product_amount"] = std::max(0.0, amount - tax);
    report.subTotals["reduction_amount"] = reduction;
    report.subTotals["tax_amount"] = tax;
    report.subTotals["final_amount"] = amount;
    report.subTotals["amount"] = amount;
    report.subTotals["total_amount"] = amount;
    return report;
}

UnpaidReportTotals computeUnpaidReportTotals(const QList<UnpaidOrderRow>& orders, const Json& subTotals)
{
    double product = parseUnpaidAmount(record_json::member(subTotals, "product_amount"));
    const double reduction = parseUnpaidAmount(record_json::member(subTotals, "reduction_amount"));
    const double tax = parseUnpaidAmount(record_json::member(subTotals, "tax_amount"));
    double finalAmount = parseUnpaidAmount(unpaidFirstPresent(subTotals, {"final_amount", "amount", "total_amount"}));
    // Decided before the fallbacks below, since they overwrite these same two figures.
    const bool present = finalAmount > 0 || product > 0;
    double count = parseUnpaidAmount(unpaidFirstPresent(subTotals, {"invoice_count", "count"}));
    // With neither figure above zero, the orders supply both sum and count, replacing any count in
    // the sub totals. Orders of 50000 and 30000 with empty sub totals give a final amount of
    // 80000, a count of 2, a product amount of 80000 and an average of 40000.
    if (!present && !orders.isEmpty()) {
        finalAmount = 0;
        for (const UnpaidOrderRow& order : orders)
            finalAmount += order.amount;
        count = double(orders.size());
    }
    if (count <= 0)
        count = double(orders.size());
    // This step must precede the next one, which derives the final amount from the product amount.
    if (product <= 0)
        product = std::max(0.0, finalAmount - tax);
    // Reached with a usable product amount when only that was given: 100000 less a reduction of
    // 10000 plus tax of 8000 makes 98000.
    if (finalAmount <= 0)
        finalAmount = product - reduction + tax;
    // With no orders and no count the average is 0, which avoids dividing by zero.
    const double average = count > 0 ? finalAmount / count : 0;
    return UnpaidReportTotals{product, reduction, tax, finalAmount, count, average};
}

}  // namespace brix
