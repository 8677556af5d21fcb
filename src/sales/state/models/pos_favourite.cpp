/*
 * Turns server rows into favourite menus and their entries through the shared lenient JSON
 * readers.
 */
#include "sales/state/models/pos_favourite.h"

#include "sales/state/models/pos_json_readers.h"

namespace brix {

PosFavourite PosFavourite::fromJson(const Json& json)
{
    return PosFavourite{pos_json::readText(json, {"favourite_id"}),
                        pos_json::readText(json, {"favourite_name"}),
                        pos_json::readPosition(json, "position")};
}

PosFavouriteItem PosFavouriteItem::fromJson(const Json& json)
{
    // Id and name may come under generic, product or discount keys, so rows of each shape end in
    // one type. A row without a type gets "2", which the menu grid treats as a product.
    return PosFavouriteItem{pos_json::readText(json, {"item_id", "product_id", "discount_id"}),
                            pos_json::readText(json, {"item_name", "product_name", "discount_name"}),
                            pos_json::readText(json, {"item_type", "favourite_item_type", "type"},
                                               QStringLiteral("2")),
                            pos_json::readPosition(json, "position")};
}

}  // namespace brix
