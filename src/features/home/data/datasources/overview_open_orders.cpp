/*
 * Turns order rows into orders, one for each row and in the same order. A row without an id still
 * counts, while one unreadable amount makes the whole call throw.
 */
#include "features/home/data/datasources/overview_open_orders.h"

#include "core/model/lenient_number.h"
#include "core/model/record_json.h"

namespace brix {

QList<OverviewOpenOrder> overviewOpenOrdersOf(const QList<Json>& rows)
{
    QList<OverviewOpenOrder> orders;
    orders.reserve(rows.size());
    for (const Json& row : rows) {
        OverviewOpenOrder order;
        const Json& id = record_json::member(row, "order_id");
        if (!id.is_null())
            order.id = record_json::valueText(id);
        order.amount = figureFromJson(record_json::member(row, "amount"), "amount");
        orders.append(order);
    }
    return orders;
}

}  // namespace brix
