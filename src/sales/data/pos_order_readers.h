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
    double invoiceDiscount = 0;  // readPosInvoiceLevelDiscount

    bool operator==(const PosServerOrder&) const = default;
};

// Throws as the detail rows' reader does.
PosServerOrder readPosServerOrder(const Json& order);

// The invoice-level discount of a server sales order or invoice whose lines are `lines`.
// The bodies this till sends carry it alone under "reduction_amount" (the lines' own under
// "product_reduction_amount"); some back offices answer every reduction together there. The
// order's own amounts tell which: "amount" less surcharge and tax, else "reduction_percent",
// against the goods. With nothing to tell by, the reduction less the lines' discounts.
double readPosInvoiceLevelDiscount(const Json& order, const QList<PosOrderItem>& lines);

}  // namespace brix
