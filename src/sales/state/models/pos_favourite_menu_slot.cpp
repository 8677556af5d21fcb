/*
 * Lays a favourite menu out as a grid in two passes. The first places products and discounts at
 * their own positions and collects the named categories; the second fills the empty slots with
 * products of those categories. kindOf decides which path an item takes, and the set of shown
 * product ids keeps the second pass from repeating a product.
 */
#include "sales/state/models/pos_favourite_menu_slot.h"

#include <QSet>

#include <algorithm>
#include <map>

namespace brix {

namespace {

// Positions come from the server: one far out must not size the grid (or overflow it).
constexpr int kMaxFavouriteSlots = 1000;

enum class FavouriteItemKind { Category, Discount, Product, Other };

// Accepts the numeric code as well as the word, after trimming and lower-casing, so " Product "
// and "2" are the same kind.
FavouriteItemKind kindOf(const PosFavouriteItem& item)
{
    const QString type = item.itemType.trimmed().toLower();
    if (type == QLatin1String("1") || type == QLatin1String("category") || type == QLatin1String("product_category"))
        return FavouriteItemKind::Category;
    if (type == QLatin1String("3") || type == QLatin1String("discount") || type == QLatin1String("promotion"))
        return FavouriteItemKind::Discount;
    if (type == QLatin1String("2") || type == QLatin1String("product") || type == QLatin1String("products")
        || type == QLatin1String("item"))
        return FavouriteItemKind::Product;
    return FavouriteItemKind::Other;
}

}  // namespace

// A discount that isn't active, or has a blank name, falls back to the label taken from the
// favourite item.
QString PosFavouriteMenuSlot::displayName() const
{
    if (product)
        return product->productName;
    if (discount && !discount->name.trimmed().isEmpty())
        return discount->name;
    return label;
}

bool isPosProductFavouriteItem(const PosFavouriteItem& item)
{
    return kindOf(item) == FavouriteItemKind::Product;
}

bool isPosCategoryFavouriteItem(const PosFavouriteItem& item)
{
    return kindOf(item) == FavouriteItemKind::Category;
}

PosFavouriteMenuGrid buildPosFavouriteMenuSlots(const QMap<QString, PosDiscount>& activeDiscountsById,
                                                const QList<PosFavouriteItem>& items,
                                                const QMap<QString, PosProduct>& productsById)
{
    std::map<int, PosFavouriteMenuSlot> placed;  // a later item at a taken position replaces it
    QSet<QString> categoryIds;
    for (const PosFavouriteItem& item : items) {
        const FavouriteItemKind kind = kindOf(item);
        // Categories skip the range check because their position is never used.
        if (kind != FavouriteItemKind::Category && (item.position < 0 || item.position >= kMaxFavouriteSlots))
            continue;
        if (kind == FavouriteItemKind::Category) {
            if (!item.itemId.isEmpty())
                categoryIds.insert(item.itemId);
        } else if (kind == FavouriteItemKind::Discount) {
            if (item.itemId.isEmpty())
                continue;
            const auto discount = activeDiscountsById.constFind(item.itemId);
            // An unknown discount still takes its slot, with only its label, whereas an unknown
            // product below is skipped.
            placed[item.position] = PosFavouriteMenuSlot{
                std::nullopt,
                discount == activeDiscountsById.constEnd() ? std::nullopt : std::optional(*discount),
                item.itemName};
        } else {
            // Items of kind Other are looked up as products too. A product that isn't found leaves
            // whatever an earlier item put at that position.
            const auto product = productsById.constFind(item.itemId);
            if (product == productsById.constEnd())
                continue;
            placed[item.position] = PosFavouriteMenuSlot{*product, std::nullopt, QString()};
        }
    }

    // The map is ordered by position, so its last key is the highest. With nothing placed, -1 + 1
    // gives 0 and the minimum of 25 applies; a highest position of 30 gives 31 slots.
    const int highest = placed.empty() ? -1 : placed.rbegin()->first;
    PosFavouriteMenuGrid grid(std::max(25, highest + 1));
    // Collected from the final placement, so a product that was replaced at its position can still
    // appear through its category.
    QSet<QString> shownProductIds;
    for (const auto& [position, slot] : placed) {
        grid[position] = slot;
        if (slot.product)
            shownProductIds.insert(slot.product->productId);
    }
    if (categoryIds.isEmpty())
        return grid;

    QList<PosProduct> categoryProducts;
    for (const PosProduct& product : productsById) {
        if (categoryIds.contains(product.categoryId))
            categoryProducts.append(product);
    }
    // Names compare by character code, not by language rules, so accented letters sort after plain
    // ones.
    std::stable_sort(categoryProducts.begin(), categoryProducts.end(),
                     [](const PosProduct& a, const PosProduct& b) { return a.productName < b.productName; });
    // The cursor only moves forward, as slots are filled and never emptied.
    qsizetype cursor = 0;
    for (const PosProduct& product : categoryProducts) {
        if (shownProductIds.contains(product.productId))
            continue;
        while (cursor < grid.size() && grid.at(cursor))
            ++cursor;
        // The grid doesn't grow for categories: with nothing placed, 30 category products show the
        // first 25 by name.
        if (cursor == grid.size())
            break;
        grid[cursor] = PosFavouriteMenuSlot{product, std::nullopt, QString()};
        shownProductIds.insert(product.productId);
    }
    return grid;
}

}  // namespace brix
