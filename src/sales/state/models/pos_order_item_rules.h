#pragma once

// Pure rules for changing order lines: quantity clamp, copies with a new quantity, line
// discounts from catalogue discounts, merging an added line, invoice-level discounts and the
// wire form of a topping option.

#include "sales/state/models/pos_discount.h"
#include "sales/state/models/pos_order_item.h"

#include <QList>
#include <QStringList>

#include <functional>
#include <optional>

namespace brix {

// Rounds to 2 decimals as if written with two fixed decimals and read back (the exact binary
// value decides, so 1.005 gives 1.00; an exact half such as 0.125 goes away from zero, 0.13),
// then clamps to 0.01..999.
double posOrderClampQuantity(double quantity);

// The line with the clamped quantity; the discount stays as it is.
PosOrderItem copyPosOrderItemQuantity(const PosOrderItem& line, double quantity);
PosOrderItem normalizePosOrderItem(const PosOrderItem& line);

// (price + toppings per unit) × quantity.
double posOrderItemBaseTotalBeforeDiscount(const PosOrderItem& line, double quantity);

// Sum of the discounts named by `discountIds` (in order, repeats counted) on `base`, each
// part and the sum clamped to 0..base; 0 without ids or without a positive base.
double computePosLineDiscountAmount(const QList<PosDiscount>& catalogue, const QStringList& discountIds,
                                    double base);

// The line with the clamped quantity and its discount recomputed: from its discount ids when
// it has some and the catalogue is known, else scaled per unit.
PosOrderItem copyPosOrderItemQuantityWithDiscount(const PosOrderItem& line, const QList<PosDiscount>& catalogue,
                                                  double quantity);

// A free-entry line (typed in, not from the menu).
bool isPosOptionalOrderItem(const PosOrderItem& line);

// Same options in any order.
bool posOrderToppingListsEqual(const QList<PosToppingOption>& a, const QList<PosToppingOption>& b);

// Whether `added` may be merged into `existing`: same product, unit, price, trimmed note and
// toppings; free-entry lines also need the same trimmed name.
bool posOrderItemsAreMergeable(const PosOrderItem& existing, const PosOrderItem& added);

std::optional<qsizetype> findMergeableOrderItemIndex(const QList<PosOrderItem>& lines, const PosOrderItem& added);

using PosOrderItemQuantityCopy = std::function<PosOrderItem(const PosOrderItem& line, double quantity)>;

// Merges `added` into the first mergeable line (via `copy` with the summed quantity) or
// appends it; returns the index of the line holding the added quantity.
qsizetype addPosOrderItemMerging(QList<PosOrderItem>& lines, const PosOrderItem& added,
                                 const PosOrderItemQuantityCopy& copy);

// What `lines` hold beyond `saved`: a line equal to a saved one is not counted, a line
// mergeable with a saved one of a smaller quantity counts for the difference (via `copy`),
// any other line whole. Saved lines no longer in `lines` are not counted.
QList<PosOrderItem> posOrderItemsBeyond(const QList<PosOrderItem>& lines, QList<PosOrderItem> saved,
                                        const PosOrderItemQuantityCopy& copy);

// The invoice-level discount in đồng: a percent above 0 applies to max(0, base) and is
// clamped; otherwise the amount as it is.
double resolvePosInvoiceLevelDiscount(double amount, double percent, double base);
// The invoice-level discount as the order can carry it: whole đồng, within 0 and what the
// lines still cost after their own discounts.
double capPosInvoiceLevelDiscount(double discount, double netSubtotal);

struct PosInvoiceDiscount {
    double amount = 0;
    double percent = 0;

    bool operator==(const PosInvoiceDiscount&) const = default;
};

// A catalogue discount applied to the whole order on `base`.
PosInvoiceDiscount posInvoiceDiscountFromCatalog(const PosDiscount& discount, double base);

}  // namespace brix
