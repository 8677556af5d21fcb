/*
 * Turns one order line, or a list of them, into changed copies and works out the discounts on
 * lines and on the whole invoice. New quantities pass through posOrderClampQuantity before they
 * are stored in a copy. Merging and the comparison with saved lines share one test,
 * posOrderItemsAreMergeable, and receive a `copy` function, so the caller decides what happens to
 * the discount when a quantity changes. Invoice discounts go from a catalogue entry or a typed
 * amount or percent to an amount, which capPosInvoiceLevelDiscount then fits to the order.
 */
#include "sales/state/models/pos_order_item_rules.h"


#include <algorithm>
#include <cmath>
#include <limits>

namespace brix {

namespace {

// Nearest hundredth of |value|, an exact half going up. a × 100 is split exactly into
// hi + lo (lo from fma), so the decision is taken on the exact binary value, as a correctly
// rounded two-decimal text would.
double roundToCents(double value)
{
    // NaN and infinities go back unchanged; posOrderClampQuantity deals with them.
    if (!std::isfinite(value))
        return value;
    const double a = std::fabs(value);
    const double hi = a * 100.0;
    const double lo = std::fma(a, 100.0, -hi);
    const double whole = std::floor(hi);
    // Sign of (exact a × 100) − (whole + 0.5); floating-point addition keeps the sign exact.
    const double overHalf = (hi - whole - 0.5) + lo;
    // For 0.125, hi is 12.5, whole 12 and overHalf 0, so 13 cents. For 1.005 the stored value lies
    // just below, overHalf is negative and the result is 1.00.
    const double cents = overHalf >= 0 ? whole + 1 : whole;
    return std::copysign(cents / 100.0, value);
}

}  // namespace

double posOrderClampQuantity(double quantity)
{
    // std::clamp would hand NaN back, because each comparison with NaN is false. Infinity needs no
    // such test: it ends at 999, and zero or a negative quantity at 0.01.
    if (std::isnan(quantity))
        return 0.01;
    return std::clamp(roundToCents(quantity), 0.01, 999.0);
}

PosOrderItem copyPosOrderItemQuantity(const PosOrderItem& line, double quantity)
{
    PosOrderItem copy = line;
    copy.quantity = posOrderClampQuantity(quantity);
    return copy;
}

PosOrderItem normalizePosOrderItem(const PosOrderItem& line)
{
    return copyPosOrderItemQuantity(line, line.quantity);
}

double posOrderItemBaseTotalBeforeDiscount(const PosOrderItem& line, double quantity)
{
    return (line.price + line.toppingsPerUnit()) * quantity;
}

double computePosLineDiscountAmount(const QList<PosDiscount>& catalogue, const QStringList& discountIds,
                                    double base)
{
    // Written as !(base > 0) so that a NaN base also gives 0.
    if (discountIds.isEmpty() || !(base > 0))
        return 0;
    double sum = 0;
    for (const QString& id : discountIds) {
        // The first entry with the id counts; an id the catalogue lacks adds nothing.
        const auto match = std::find_if(catalogue.begin(), catalogue.end(),
                                        [&](const PosDiscount& discount) { return discount.id == id; });
        if (match == catalogue.end())
            continue;
        // On a base of 200000, 10 percent gives 20000. A fixed value of 50000 is taken once for
        // the line, not per unit, which makes 70000 together.
        const double part = match->isPercent() ? match->value * base / 100 : match->value;
        sum += std::clamp(part, 0.0, base);
    }
    // Parts within the base can still exceed it together: twice 60 percent of 100 is 120, cut to
    // 100.
    return std::clamp(sum, 0.0, base);
}

PosOrderItem copyPosOrderItemQuantityWithDiscount(const PosOrderItem& line, const QList<PosDiscount>& catalogue,
                                                  double quantity)
{
    const double q = posOrderClampQuantity(quantity);
    PosOrderItem copy = line;
    copy.quantity = q;
    // An empty catalogue must not read as "no discount", so the old discount is scaled instead.
    // With a filled catalogue, ids it does not hold lead to 0.
    if (!line.discountIds.isEmpty() && !catalogue.isEmpty()) {
        copy.discount = computePosLineDiscountAmount(catalogue, line.discountIds,
                                                     posOrderItemBaseTotalBeforeDiscount(line, q));
    } else {
        // A discount of 10000 on quantity 2 is 5000 per unit, so 15000 at quantity 3. A line
        // without a positive quantity has no rate and gets 0.
        const double perUnit = line.quantity > 0 ? line.discount / line.quantity : 0;
        copy.discount = std::max(0.0, perUnit * q);
    }
    return copy;
}

bool isPosOptionalOrderItem(const PosOrderItem& line)
{
    return line.productId.trimmed().isEmpty();
}

bool posOrderToppingListsEqual(const QList<PosToppingOption>& a, const QList<PosToppingOption>& b)
{
    if (a.size() != b.size())
        return false;
    // The name breaks ties between equal ids, so that the sorted copies can be compared place by
    // place. The callers' lists keep their order.
    const auto byIdThenName = [](const PosToppingOption& x, const PosToppingOption& y) {
        if (x.optionId != y.optionId)
            return x.optionId < y.optionId;
        return x.optionName < y.optionName;
    };
    QList<PosToppingOption> left = a;
    QList<PosToppingOption> right = b;
    std::sort(left.begin(), left.end(), byIdThenName);
    std::sort(right.begin(), right.end(), byIdThenName);
    return left == right;
}

bool posOrderItemsAreMergeable(const PosOrderItem& existing, const PosOrderItem& added)
{
    if (existing.productId != added.productId || existing.productUnitId != added.productUnitId
        || existing.price != added.price || existing.trimmedNote() != added.trimmedNote()
        || !posOrderToppingListsEqual(existing.toppings, added.toppings))
        return false;
    // Free-entry lines all have a blank product id, so only the name tells two of them apart.
    return !isPosOptionalOrderItem(existing) || existing.productName.trimmed() == added.productName.trimmed();
}

std::optional<qsizetype> findMergeableOrderItemIndex(const QList<PosOrderItem>& lines, const PosOrderItem& added)
{
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (posOrderItemsAreMergeable(lines.at(i), added))
            return i;
    }
    return std::nullopt;
}

qsizetype addPosOrderItemMerging(QList<PosOrderItem>& lines, const PosOrderItem& added,
                                 const PosOrderItemQuantityCopy& copy)
{
    const std::optional<qsizetype> index = findMergeableOrderItemIndex(lines, added);
    if (!index) {
        // Appended as it came: `copy` is not called, so the quantity is not clamped here.
        lines.append(added);
        return lines.size() - 1;
    }
    const PosOrderItem& existing = lines.at(*index);
    // The right side is evaluated first, so `existing` is read before the non-const operator[] may
    // detach the list.
    lines[*index] = copy(existing, existing.quantity + added.quantity);
    return *index;
}

QList<PosOrderItem> posOrderItemsBeyond(const QList<PosOrderItem>& lines, QList<PosOrderItem> saved,
                                        const PosOrderItemQuantityCopy& copy)
{
    // Equal lines first, so that a mergeable saved line is not taken by a line it equals.
    QList<PosOrderItem> rest;
    for (const PosOrderItem& line : lines) {
        // Each saved line is used up by one match, so two identical lines need two identical saved
        // ones.
        const qsizetype equal = saved.indexOf(line);
        if (equal >= 0)
            saved.removeAt(equal);
        else
            rest.append(line);
    }
    QList<PosOrderItem> beyond;
    for (const PosOrderItem& line : rest) {
        const auto kept = std::find_if(saved.cbegin(), saved.cend(), [&](const PosOrderItem& other) {
            return posOrderItemsAreMergeable(other, line);
        });
        if (kept == saved.cend()) {
            beyond.append(line);
            continue;
        }
        // Saved 2 and now 5 gives 3. Rounding removes binary noise, as in 0.3 - 0.1, which would
        // otherwise fall just under 0.2.
        const double more = roundToCents(line.quantity - kept->quantity);
        // Erased even when nothing is left over, so that a later line is not measured against it
        // again; `kept` is invalid from here on.
        saved.erase(kept);
        if (more > 0)
            beyond.append(copy(line, more));
    }
    return beyond;
}

double resolvePosInvoiceLevelDiscount(double amount, double percent, double base)
{
    // Zero, negative and NaN percents leave the amount in charge, and it is returned without any
    // limit.
    if (!(percent > 0))
        return amount;
    const double b = std::max(0.0, base);
    const double p = std::clamp(percent, 0.0, 100.0);
    return std::clamp(b * p / 100, 0.0, b);
}

double capPosInvoiceLevelDiscount(double discount, double netSubtotal)
{
    if (!std::isfinite(discount))
        return 0;
    // Rounding comes before the clamp, so it cannot lift the discount above the net subtotal.
    return std::clamp(std::round(discount), 0.0, std::max(0.0, netSubtotal));
}

PosInvoiceDiscount posInvoiceDiscountFromCatalog(const PosDiscount& discount, double base)
{
    const double b = std::max(0.0, base);
    if (discount.isPercent()) {
        const double p = std::clamp(discount.value, 0.0, 100.0);
        return {std::clamp(b * p / 100, 0.0, b), p};
    }
    // Percent 0 lets the amount decide when the pair later goes through
    // resolvePosInvoiceLevelDiscount.
    return {std::clamp(discount.value, 0.0, b), 0};
}

}  // namespace brix
