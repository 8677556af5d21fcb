/*
 * Builds the product, cart and payments that the checkout tests share. paidCart takes both its
 * products from checkoutProduct, and checkoutPayment makes the payments separately, so a test can
 * pair any payments with the cart. The functions are inline because several test files include
 * this header.
 */
#pragma once

// A paid checkout sale for the invoice-creation tests: a loose product line (2 x 25000, tax
// 4000) and a sized one (1 x 30000 with a note), subtotal 80000, discount 8000, tax 4000.

#include "sales/domain/models/cart.h"
#include "sales/domain/models/invoice.h"

namespace brix::testing {


inline Product checkoutProduct(const QString& id, QList<ProductUnit> units = {})
{
    Product p;
    p.id = id;
    p.name = QStringLiteral("Cà phê sữa");
    p.sku = QStringLiteral("CFS");
    p.price = 25000;
    p.taxRate = 8;
    p.productCategoryId = QStringLiteral("CAT1");
    p.units = std::move(units);
    return p;
}

// The totals are fixed values, not sums over the items, so a changed line needs them changed too.
// grandTotal replaces only that field: 76000 matches 80000 - 8000 + 4000, while the default 99999
// does not.
inline Cart paidCart(bool withCustomer, double grandTotal = 99999)
{
    Cart cart;
    cart.id = QStringLiteral("cart-1");
    CartItem line;
    line.id = QStringLiteral("l1");
    line.product = checkoutProduct(QStringLiteral("101"));
    line.quantity = 2;
    line.unitPrice = 25000;
    line.taxAmount = 4000;
    line.unitId = QString();
    line.unitName = QString();
    // Starts as a copy, so a field set on the first line carries over unless it is replaced below.
    CartItem sized = line;
    sized.id = QStringLiteral("l2");
    sized.product = checkoutProduct(QStringLiteral("102"), {ProductUnit{QStringLiteral("U7"), QStringLiteral("Ly lớn"), {}, 1, 30000}});
    sized.quantity = 1;
    sized.unitPrice = 30000;
    sized.taxAmount = 0;
    sized.unitId = QStringLiteral("U9");
    sized.unitName = QStringLiteral("Ly nhỏ");
    sized.note = QStringLiteral("ít đường");
    cart.items = {line, sized};
    cart.subtotal = 80000;
    cart.totalDiscount = 8000;
    cart.totalTax = 4000;
    cart.grandTotal = grandTotal;
    if (withCustomer) {
        Customer customer;
        customer.id = QStringLiteral("KH1");
        customer.name = QStringLiteral("Trần Thị Mai");
        customer.phone = QStringLiteral("0912000001");
        cart.customer = customer;
    }
    return cart;
}

inline Payment checkoutPayment(PaymentMethod method, double amount)
{
    Payment p;
    p.method = method;
    p.amount = amount;
    return p;
}

}  // namespace brix::testing
