/*
 * Adds up the order's lines and derives the amounts of the sales order from them. The caller
 * passes the invoice discount already resolved; the order's own discount fields are not read here.
 */
#include "sales/state/models/table_pos_order_state.h"

#include <algorithm>

namespace brix {

double TablePosOrderState::subtotalBeforeLineDiscount() const
{
    double sum = 0;
    for (const PosOrderItem& line : orderItems)
        sum += line.lineTotal() + line.discount;
    return sum;
}

double TablePosOrderState::netSubtotal() const
{
    double sum = 0;
    for (const PosOrderItem& line : orderItems)
        sum += line.lineTotal();
    return sum;
}

TablePosOrderAmounts computeTablePosOrderAmounts(const TablePosOrderState& order, double invoiceDiscount)
{
    TablePosOrderAmounts amounts;
    amounts.subtotal = order.subtotalBeforeLineDiscount();
    for (const PosOrderItem& line : order.orderItems) {
        amounts.lineDiscounts += line.discount;
        amounts.quantity += line.quantity;
    }
    amounts.invoiceDiscount = invoiceDiscount;
    if (order.surchargeAmount > 0)
        amounts.surchargeAmount = order.surchargeAmount;
    else if (order.surchargePercent > 0)
        amounts.surchargeAmount = amounts.subtotal * order.surchargePercent / 100;
    amounts.surchargePercent = order.surchargeAmount > 0 ? 0 : order.surchargePercent;
    // Discounts above the subtotal stop at 0, so the surcharge remains payable.
    amounts.net = std::max(0.0, amounts.subtotal - (amounts.lineDiscounts + amounts.invoiceDiscount));
    amounts.orderAmount = amounts.net + amounts.surchargeAmount;
    return amounts;
}

}  // namespace brix
