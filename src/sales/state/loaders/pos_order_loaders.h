#pragma once

// Readers that turn a server sales order or invoice back into order lines and a customer.

#include "sales/state/models/pos_order_item.h"
#include "platform/json/json.h"

#include <QList>

#include <optional>

namespace brix {

// The customer of an order or invoice; std::nullopt without a "customer_id".
std::optional<PosCustomer> parsePosCustomerFromOrderData(const Json& order);

// The order lines of detail rows (an array, or null for none), in row order; rows that are
// not objects are skipped. Throws std::invalid_argument when a row's "toppings" is not a list.
QList<PosOrderItem> parsePosOrderItemsFromOrderDetails(const Json& details);

}  // namespace brix
