#pragma once

#include "sales/state/models/pos_order_item.h"

#include <QList>
#include <QString>

#include <optional>

namespace brix {

// A unit (size) of a product.
struct PosProductUnit {
    QString productUnitId;
    QString unitName;
    double price = 0;
    std::optional<QString> barcode;  // as sent, not trimmed
    bool isDefault = false;

    bool operator==(const PosProductUnit&) const = default;
};

// A topping group offered with a product; every option has quantity 1 and the group's name.
struct PosTopping {
    QString toppingName;
    QList<PosToppingOption> options;

    bool operator==(const PosTopping&) const = default;
};

// A menu product with its units and topping groups in server order: what the selling grid
// offers and a line is made of (the checkout's Product carries one price and no toppings).
struct PosProduct {
    QString productId;
    QString productCode;
    QString productName;
    QString categoryId;            // "" when none
    QString defaultProductUnitId;  // as the server names it, "" when none
    std::optional<QString> imageUrl;
    QList<PosProductUnit> units;
    QList<PosTopping> toppings;

    bool operator==(const PosProduct&) const = default;

    // The first unit marked default, else the first unit, else an empty unit.
    PosProductUnit defaultUnit() const;
    // The unit a scanned code names: by barcode, else the default unit when the code is the
    // product code (both trimmed, any case); std::nullopt otherwise.
    std::optional<PosProductUnit> unitForScanCode(const QString& scanCode) const;
    // The line a submitted product search adds: the scanned unit or the default unit,
    // quantity 1.
    PosOrderItem toDefaultOrderItem(const QString& scanCode) const;
    QString resolvedDefaultProductUnitId() const;
    // Two-letter badge of a product tile, from the code or else the name.
    QString displayInitials() const;
};

}  // namespace brix
