/*
 * Converts the back office's catalogue, menu, table and discount rows into the selling screen's
 * records. Each record type has its own readPosRecord specialisation, and a product builds its
 * units and toppings by passing the matching specialisations to readObjectList. Mistyped scalars
 * fall back to defaults, but a nested list of another kind throws and so fails the whole row. The
 * topping readers at the end serve order detail rows, which name and price toppings differently
 * from the catalogue.
 */
#include "sales/data/pos_record_readers.h"

#include "core/model/lenient_number.h"
#include "core/model/record_json.h"
#include "sales/data/pos_json_readers.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace brix {

template <>
PosProductUnit readPosRecord<PosProductUnit>(const Json& row)
{
    // The flag is compared as text, so both 1 and "1" mark the default unit, while true reads
    // "true" and does not.
    return PosProductUnit{pos_json::readText(row, {"product_unit_id"}),
                          pos_json::readText(row, {"unit_name"}),
                          pos_json::readNumber(row, {"price", "retail_price"}),
                          pos_json::readOptionalText(row, {"barcode"}),
                          pos_json::readText(row, {"default_unit"}) == QLatin1String("1")};
}

template <>
PosTopping readPosRecord<PosTopping>(const Json& row)
{
    PosTopping topping;
    // The name must be read before the options, because the lambda copies it into each of them.
    // Catalogue options start with a quantity of 1.
    topping.toppingName = pos_json::readText(row, {"topping_name"});
    topping.options = pos_json::readObjectList<PosToppingOption>(row, "options", [&](const Json& option) {
        return PosToppingOption{pos_json::readText(option, {"topping_option_id"}), topping.toppingName,
                                pos_json::readText(option, {"topping_option_name"}),
                                pos_json::readNumber(option, {"price"}), 1};
    });
    return topping;
}

template <>
PosProduct readPosRecord<PosProduct>(const Json& row)
{
    PosProduct product;
    product.productId = pos_json::readText(row, {"product_id"});
    product.productCode = pos_json::readText(row, {"product_code"});
    product.productName = pos_json::readText(row, {"product_name"});
    // The first non-null key decides even when its text is empty, so an empty default category is
    // not replaced by a later key. The picture below differs: blank texts are passed over until
    // one has content.
    product.categoryId =
        pos_json::readText(row, {"default_product_category_id", "product_category_id", "category_id"});
    product.defaultProductUnitId = pos_json::readText(row, {"default_product_unit_id"});
    product.imageUrl = pos_json::readFirstNonBlankText(row, {"image_url", "avatar", "image", "product_image"});
    product.units = pos_json::readObjectList<PosProductUnit>(row, "product_unit_products", readPosRecord<PosProductUnit>);
    product.toppings = pos_json::readObjectList<PosTopping>(row, "toppings", readPosRecord<PosTopping>);
    return product;
}

template <>
PosFavourite readPosRecord<PosFavourite>(const Json& row)
{
    // An unreadable position reads 0 here and the menu is kept, unlike the items' reader below,
    // which insists on a figure.
    return PosFavourite{pos_json::readText(row, {"favourite_id"}), pos_json::readText(row, {"favourite_name"}),
                        pos_json::readPosition(row, "position")};
}

template <>
PosFavouriteItem readPosRecord<PosFavouriteItem>(const Json& row)
{
    // The grid lays a menu out by its items' places: a place that reads as no number makes
    // the menu unreadable, not a pile at the first place.
    requireFigure(record_json::member(row, "position"), "position");
    // Each field searches its keys on its own, generic names first, then the product's and the
    // discount's, so one row may mix them. The type is "2" when no key holds a value.
    return PosFavouriteItem{pos_json::readText(row, {"item_id", "product_id", "discount_id"}),
                            pos_json::readText(row, {"item_name", "product_name", "discount_name"}),
                            pos_json::readText(row, {"item_type", "favourite_item_type", "type"}, QStringLiteral("2")),
                            pos_json::readPosition(row, "position")};
}

template <>
PosArea readPosRecord<PosArea>(const Json& row)
{
    return PosArea{pos_json::readText(row, {"area_id"}), pos_json::readText(row, {"area_name"}),
                   pos_json::readPosition(row, "position")};
}

template <>
PosTable readPosRecord<PosTable>(const Json& row)
{
    return PosTable{pos_json::readText(row, {"table_id"}), pos_json::readText(row, {"table_name"}),
                    pos_json::readPosition(row, "position")};
}

template <>
PosDiscount readPosRecord<PosDiscount>(const Json& row)
{
    // Rows with discount names and rows with promotion names give the same record; where both are
    // non-null, the discount key wins.
    return PosDiscount{pos_json::readText(row, {"discount_id", "promotion_program_id"}),
                       pos_json::readText(row, {"discount_name", "promotion_name"}),
                       pos_json::readNumber(row, {"discount_value", "promotion_value"}),
                       pos_json::readText(row, {"discount_type", "promotion_type"})};
}

PosToppingOption posToppingOptionFromApiJson(const Json& json)
{
    PosToppingOption option;
    option.optionId = pos_json::readText(json, {"topping_option_id", "topping_id"});
    option.toppingName = pos_json::readText(json, {"topping_name"});
    option.optionName = pos_json::readText(json, {"topping_option_name"});
    option.price = posToppingPriceFromApiJson(json);
    // Whole option units: 2.5 reads 3, anything below 1 (or unreadable) reads 1.
    const double raw = pos_json::readNumber(json, {"quantity", "topping_quantity", "qty"}, 1);
    // The test precedes rounding, so 0.6 is not raised to 1 by std::round but leaves the quantity
    // as it was. The upper limit is applied while the value is still a double, because converting
    // one beyond the int range is undefined.
    if (std::isfinite(raw) && raw >= 1)
        option.quantity = static_cast<int>(std::min(std::round(raw), double(std::numeric_limits<int>::max())));
    return option;
}

double posToppingPriceFromApiJson(const Json& json)
{
    // Unlike readNumber, a value that does not parse does not end the search: "topping_amount" ""
    // with "price" 5 gives 5. A "topping_amount" of 0 does parse, so it is returned and "price" is
    // not consulted. Booleans, lists and objects are passed over.
    for (const char* key : {"topping_amount", "price"}) {
        const Json& value = record_json::member(json, key);
        if (value.is_number() || value.is_string()) {
            if (const std::optional<double> price = pos_json::numberValue(value))
                return *price;
        }
    }
    return 0;
}

}  // namespace brix
