#pragma once

#include "core/model/system_parameters.h"
#include "sales/domain/models/customer.h"
#include "sales/domain/models/product.h"
#include "platform/json/json.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace brix {

// One row of a cart's tax breakdown: the lines of one tax category.
struct TaxBreakdown {
    QString taxCategoryId;
    QString taxCategoryName;
    double taxRate = 0;  // percent, of the line that opened the row
    double taxAmount = 0;
    double taxableAmount = 0;

    static TaxBreakdown fromJson(const Json& json);
    Json toJson() const;
    bool operator==(const TaxBreakdown&) const = default;
};

// A promotion the cart controller found applicable, with the discount it grants.
struct AppliedPromotion {
    QString id;
    QString name;
    QString type;  // "invoice" or "product"
    double discountAmount = 0;
    std::optional<QString> description;
    QString reason;

    static AppliedPromotion fromJson(const Json& json);
    Json toJson() const;
    bool operator==(const AppliedPromotion&) const = default;
};

// One line of the checkout cart.
struct CartItem {
    QString id;
    Product product;
    double quantity = 0;
    double unitPrice = 0;
    double discountAmount = 0;
    double taxAmount = 0;
    double lineTotal = 0;
    std::optional<QString> note;
    std::optional<QString> unitId;
    std::optional<QString> unitName;
    std::optional<double> overridePrice;

    double amount() const { return unitPrice * quantity; }

    static CartItem fromJson(const Json& json);
    Json toJson() const;
    bool operator==(const CartItem&) const = default;
};

// The checkout's sale. Money in đồng. Its JSON form is how the checkout keeps it across a
// stop of the application (the checkout's kept cart); fromJson reads what toJson wrote and
// throws for anything else.
struct Cart {
    QString id;
    QList<CartItem> items;
    std::optional<Customer> customer;
    double subtotal = 0;
    double totalDiscount = 0;
    double totalTax = 0;
    double grandTotal = 0;  // a multiple of 1000
    double rounding = 0;    // signed adjustment that made grandTotal a multiple of 1000
    std::optional<QString> couponCode;
    QList<AppliedPromotion> appliedPromotions;
    QList<TaxBreakdown> taxBreakdown;
    qint64 loyaltyPointsToRedeem = 0;
    double loyaltyDiscount = 0;
    std::optional<QDateTime> createdAt;
    std::optional<QDateTime> updatedAt;

    static Cart fromJson(const Json& json);
    Json toJson() const;
    bool operator==(const Cart&) const = default;

    // A new cart with the line taxes, subtotal, discount, tax, rounding, grand total and tax
    // breakdown worked out from the lines and the applied promotions, with the store's
    // parameters (VAT switch and default rate). The discount is capped at the subtotal, so
    // stacked promotions never make the amount to pay negative.
    Cart recalculateTotals(const std::optional<SystemParameters>& parameters) const;
};

namespace cart_totals {

// "SP_SELL_VAT_OPTION" is the text "1" or the number 1 (also as a record's "param_value").
bool isVatEnabled(const std::optional<SystemParameters>& parameters);
// "SP_SELL_VAT_VALUE" in percent; 0 when missing or not a number.
double defaultVatRate(const std::optional<SystemParameters>& parameters);
// An amount in whole đồng (the smallest unit), halves away from zero.
double wholeDong(double amount);
// The nearest multiple of 1000 to the amount in whole đồng, halves away from zero.
double roundToThousand(double amount);
// The signed adjustment that makes the amount roundToThousand(amount).
double calculateRounding(double amount);

}  // namespace cart_totals

}  // namespace brix
