/*
 * Refuses lists in which two items share a key. Each check hands its list and a way to read the
 * key to one template, which throws on the first repeated key and otherwise returns with the list
 * untouched. The checks on products also go through the topping options, and the page check
 * compares a new page with the products already held.
 */
#include "sales/state/providers/pos_list_keys.h"

#include "core/exceptions/app_exception.h"
#include "core/model/repeated_keys.h"
#include "core/network/remote_error_mapper.h"
#include "sales/state/models/pos_favourite_menu_slot.h"

#include <QHash>
#include <QString>

#include <optional>

namespace brix {

namespace {

[[noreturn]] void throwRepeated(const char* what, const QString& key)
{
    // The three-argument arg() fills the places in one pass, so a "%1" inside a key from the
    // server stays as it is. The key is cut to 80 characters to keep the message short.
    throw ServerException(QStringLiteral("%1: two %2 share the key \"%3\"")
                              .arg(QLatin1String(kUnreadableReplyMessage), QLatin1String(what), key.left(80)));
}

template <class Range, class KeyOf>
void requireKeyedOnce(const Range& items, KeyOf keyOf, const char* what)
{
    if (const std::optional<QString> key = firstRepeatedKey(items, keyOf))
        throwRepeated(what, *key);
}

}  // namespace

void requirePosTablesKeyedOnce(const QList<PosTable>& tables)
{
    requireKeyedOnce(tables, [](const PosTable& table) { return table.tableId; }, "tables");
}

void requirePosDiscountsKeyedOnce(const QList<PosDiscount>& discounts)
{
    requireKeyedOnce(discounts, [](const PosDiscount& discount) { return discount.id; }, "discounts");
}

void requirePosFavouritesKeyedOnce(const QList<PosFavourite>& favourites)
{
    requireKeyedOnce(favourites, [](const PosFavourite& favourite) { return favourite.favouriteId; },
                     "favourite menus");
}

void requirePosFavouriteItemsKeyedOnce(const QList<PosFavouriteItem>& items)
{
    QList<PosFavouriteItem> placed;
    // Categories are left out before the check: a product and a category both at position 3 pass,
    // while two products at position 3 are refused with the key "3".
    for (const PosFavouriteItem& item : items) {
        if (!isPosCategoryFavouriteItem(item))
            placed.append(item);
    }
    requireKeyedOnce(placed, [](const PosFavouriteItem& item) { return QString::number(item.position); },
                     "favourite entries (by place)");
}

void requirePosToppingOptionsKeyedOnce(const PosProduct& product)
{
    QList<QString> optionIds;
    // The ids of all the product's toppings go into one list, so an option id that appears under
    // two different toppings is refused too, not just one repeated within a topping.
    for (const PosTopping& topping : product.toppings) {
        for (const PosToppingOption& option : topping.options)
            optionIds.append(option.optionId);
    }
    requireKeyedOnce(optionIds, [](const QString& id) { return id; }, "topping options");
}

void requirePosProductsKeyedOnce(const QList<PosProduct>& products)
{
    requireKeyedOnce(products, [](const PosProduct& product) { return product.productId; }, "products");
    for (const PosProduct& product : products)
        requirePosToppingOptionsKeyedOnce(product);
}

void requirePosProductPageKeyedOnce(const QList<PosProduct>& held, const QList<PosProduct>& page)
{
    // The page must be sound by itself first; the comparison below only sets page items against
    // held ones and would miss two that are both new.
    requirePosProductsKeyedOnce(page);
    // Points into the held list, which stays unchanged for the whole call. An id that is not held
    // yields a null pointer, and such a product passes as new.
    QHash<QString, const PosProduct*> heldById;
    heldById.reserve(held.size());
    for (const PosProduct& product : held)
        heldById.insert(product.productId, &product);
    for (const PosProduct& product : page) {
        const PosProduct* before = heldById.value(product.productId);
        if (before && !(*before == product))
            throwRepeated("products", product.productId);
    }
}

}  // namespace brix
