/*
 * Prepares order rows for display: a text filter followed by a newest-first sort, and the clock
 * text of an order time. The input list is left as it is.
 */
#include "features/reports/domain/unpaid_order_rows.h"

#include <algorithm>

namespace brix {

QList<UnpaidOrderRow> filterUnpaidLookupRows(const QList<UnpaidOrderRow>& orders, const QString& query)
{
    const QString needle = query.trimmed().toLower();
    QList<UnpaidOrderRow> rows;
    for (const UnpaidOrderRow& order : orders) {
        // With an empty query the row is kept before any text is looked at.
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
        // Two rows without a time compare false both ways, so they count as equal and the stable
        // sort leaves them in place.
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
