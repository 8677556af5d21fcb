#include "features/home/data/datasources/overview_open_orders.h"

#include "core/model/record_json.h"
#include "features/home/domain/services/overview_aggregator.h"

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
        order.amount = OverviewAggregator::parseNum(row.value("amount", Json()));
        orders.append(order);
    }
    return orders;
}

}  // namespace brix
