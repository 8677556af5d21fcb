#include "features/reports/domain/unpaid_order_rows.h"

#include "core/model/record_json.h"

#include <algorithm>

namespace brix {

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

UnpaidReportTotals computeUnpaidReportTotals(const QList<Json>& orders, const Json& subTotals)
{
    double product = parseUnpaidAmount(record_json::member(subTotals, "product_amount"));
    const double reduction = parseUnpaidAmount(record_json::member(subTotals, "reduction_amount"));
    const double tax = parseUnpaidAmount(record_json::member(subTotals, "tax_amount"));
    double finalAmount = parseUnpaidAmount(unpaidFirstPresent(subTotals, {"final_amount", "amount", "total_amount"}));
    const bool present = finalAmount > 0 || product > 0;
    double count = parseUnpaidAmount(unpaidFirstPresent(subTotals, {"invoice_count", "count"}));
    if (!present && !orders.isEmpty()) {
        finalAmount = 0;
        for (const Json& order : orders)
            finalAmount += parseUnpaidAmount(record_json::member(order, "amount"));
        count = double(orders.size());
    }
    if (count <= 0)
        count = double(orders.size());
    if (product <= 0)
        product = std::max(0.0, finalAmount - tax);
    if (finalAmount <= 0)
        finalAmount = product - reduction + tax;
    const double average = count > 0 ? finalAmount / count : 0;
    return UnpaidReportTotals{product, reduction, tax, finalAmount, count, average};
}

QList<UnpaidOrderRow> filterUnpaidLookupRows(const QList<UnpaidOrderRow>& orders, const QString& query)
{
    const QString needle = query.trimmed().toLower();
    QList<UnpaidOrderRow> rows;
    for (const UnpaidOrderRow& order : orders) {
        bool keep = needle.isEmpty();
        for (const QString* text : {&order.orderCode, &order.orderName, &order.customerName, &order.tableName}) {
            if (keep)
                break;
            keep = text->toLower().contains(needle);
        }
        if (keep)
            rows.append(order);
    }
    std::stable_sort(rows.begin(), rows.end(), [](const UnpaidOrderRow& a, const UnpaidOrderRow& b) {
        if (a.orderDate && b.orderDate)
            return *a.orderDate > *b.orderDate;
        return a.orderDate.has_value() && !b.orderDate.has_value();
    });
    return rows;
}

QString unpaidOrderTimeText(const QDateTime& time)
{
    return time.toString(QStringLiteral("HH:mm"));
}

}  // namespace brix
