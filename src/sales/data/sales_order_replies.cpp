/*
 * Extracts an order's place and invoice discount percent from server JSON through the pos_json
 * readers.
 */
#include "sales/data/sales_order_replies.h"

#include "sales/data/pos_json_readers.h"

namespace brix {

PosServerOrderPlace readPosServerOrderPlace(const Json& order)
{
    // The values fill the struct by position, so they must follow its field order.
    return PosServerOrderPlace{pos_json::readText(order, {"order_id"}), pos_json::readText(order, {"table_id"}),
                               pos_json::readText(order, {"table_name"})};
}

double readPosServerOrderReductionPercent(const Json& order)
{
    return pos_json::readNumber(order, {"reduction_percent", "reductionPercent"});
}

}  // namespace brix
