/*
 * Computes an order line's money and the texts shown for its note and customer. All results derive
 * from the current fields and nothing is cached.
 */
#include "sales/state/models/pos_order_item.h"

#include <algorithm>

namespace brix {

double PosOrderItem::toppingsPerUnit() const
{
    double sum = 0;
    for (const PosToppingOption& option : toppings)
        sum += option.price * option.quantity;
    return sum;
}

// The discount comes off once, after multiplying: (20000 + 3000) × 2 - 6000 gives 40000.
double PosOrderItem::lineTotal() const
{
    return std::max(0.0, (price + toppingsPerUnit()) * quantity - discount);
}

std::optional<QString> PosOrderItem::trimmedNote() const
{
    if (!description)
        return std::nullopt;
    const QString trimmed = description->trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    return trimmed;
}

QString PosCustomer::displayName() const
{
    return customerName.isEmpty() ? QStringLiteral("Khach le") : customerName;
}

}  // namespace brix
