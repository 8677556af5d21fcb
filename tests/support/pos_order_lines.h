#pragma once

// Lines of a table order as the selling screen holds them, and the catalogue's discounts,
// for the tests of what is built from them (invoice bodies, totals, the payment, printouts).
// A case adds its toppings, note or discount to the line it gets.

#include "sales/state/models/pos_discount.h"
#include "sales/state/models/pos_order_item.h"

namespace brix::testing {

// `quantity` of the product `productId` at the size `unitId`, priced `price` a unit.
inline PosOrderItem posOrderLine(const QString& productId, const QString& name, const QString& code,
                                 const QString& unitName, const QString& unitId, double price, double quantity = 1)
{
    PosOrderItem line;
    line.productId = productId;
    line.productName = name;
    line.productCode = code;
    line.productType = QStringLiteral("1");
    line.unitName = unitName;
    line.productUnitId = unitId;
    line.price = price;
    line.quantity = quantity;
    return line;
}

// The same where the code and the size follow the product's id: "SP<id>" and "U<id>".
inline PosOrderItem numberedOrderLine(const QString& id, const QString& name, const QString& unitName, double price,
                                      double quantity = 1)
{
    return posOrderLine(id, name, QStringLiteral("SP") + id, unitName, QStringLiteral("U") + id, price, quantity);
}

// A catalogue discount as a line may carry it: "PERCENT" or "AMOUNT" of `value`.
inline PosDiscount posDiscount(const QString& id, const QString& name, double value, const QString& type)
{
    PosDiscount discount;
    discount.id = id;
    discount.name = name;
    discount.value = value;
    discount.type = type;
    return discount;
}

}  // namespace brix::testing
