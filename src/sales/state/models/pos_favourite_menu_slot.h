#pragma once

#include "sales/state/models/pos_discount.h"
#include "sales/state/models/pos_favourite.h"
#include "sales/state/models/pos_product.h"

#include <QList>
#include <QMap>
#include <QString>

#include <optional>

namespace brix {

// One occupied slot of the favourites grid: a product or a discount entry, never both.
struct PosFavouriteMenuSlot {
    std::optional<PosProduct> product;
    std::optional<PosDiscount> discount;  // none when the discount is not among the active ones
    QString label;                        // the item's name for a discount slot, else ""

    bool operator==(const PosFavouriteMenuSlot&) const = default;

    QString displayName() const;
};

using PosFavouriteMenuGrid = QList<std::optional<PosFavouriteMenuSlot>>;

// Whether the item names a product ("2", "product", "products", "item", any case and blanks).
bool isPosProductFavouriteItem(const PosFavouriteItem& item);
// Whether the item names a whole category ("1", "category", "product_category"): it takes no slot.
bool isPosCategoryFavouriteItem(const PosFavouriteItem& item);

// Lays one favourite menu out as a grid of at least 25 and at most 1000 slots: items at their
// positions (those outside 0..999 are skipped), then the products of the named categories
// (by name) in the empty slots from the first on.
// Products with equal names keep the order of `productsById`.
PosFavouriteMenuGrid buildPosFavouriteMenuSlots(const QMap<QString, PosDiscount>& activeDiscountsById,
                                                const QList<PosFavouriteItem>& items,
                                                const QMap<QString, PosProduct>& productsById);

}  // namespace brix
