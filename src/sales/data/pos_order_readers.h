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

// A server sales order as the table screen takes it back.
struct PosServerOrder {
    QList<PosOrderItem> lines;  // its "details"
    QString orderCode;
    std::optional<PosCustomer> customer;
    QString note;  // "description", else "note", trimmed
    double surchargeAmount = 0;
    double surchargePercent = 0;
    // The order's reduction amount less the lines' own discounts, never below 0.
    double invoiceDiscount = 0;

    bool operator==(const PosServerOrder&) const = default;
};

// Throws as the detail rows' reader does.
PosServerOrder readPosServerOrder(const Json& order);

}  // namespace brix
