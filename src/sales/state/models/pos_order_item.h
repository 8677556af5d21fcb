#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace brix {

// One chosen option of a topping group on an order line.
struct PosToppingOption {
    QString optionId;
    QString toppingName;  // name of the topping group
    QString optionName;
    double price = 0;     // per option unit
    int quantity = 1;     // option units per unit of the line

    bool operator==(const PosToppingOption&) const = default;
};

// One line of an order. Money in đồng; a changed line is a new value (see the order-line
// rules), never edited in place.
struct PosOrderItem {
    QString productId;       // "" for a free-entry line
    QString productName;
    QString productCode;
    QString productType;     // "1" for lines built here; the server's value for loaded lines
    QString unitName;
    double price = 0;        // unit price, toppings excluded
    QString productUnitId;   // "" for free-entry lines
    double quantity = 1;     // rounded to 2 decimals, within 0.01..999
    QList<PosToppingOption> toppings;
    std::optional<QString> description;  // the line note
    double discount = 0;     // for the whole line, all units together
    QStringList discountIds; // catalogue discounts the discount is recomputed from

    bool operator==(const PosOrderItem&) const = default;

    // Sum of option price × option quantity: what one unit of the line adds for toppings.
    double toppingsPerUnit() const;
    // (price + toppings per unit) × quantity − discount, never below 0.
    double lineTotal() const;
    // The note trimmed; std::nullopt when there is none or it is blank.
    std::optional<QString> trimmedNote() const;
};

// The customer chosen for an order.
struct PosCustomer {
    QString customerId;
    QString customerName;
    QString customerPhone;

    bool operator==(const PosCustomer&) const = default;

    // The name as it is (not trimmed), or "Khach le" when it is empty.
    QString displayName() const;
};

}  // namespace brix
