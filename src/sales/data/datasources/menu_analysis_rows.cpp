/*
 * Reads one product row of a menu photo analysis into plain text fields, taking its prices from a
 * list or from a single value, so that a row has at least one price entry.
 */
#include "sales/data/datasources/menu_analysis_rows.h"

#include "core/model/record_json.h"

namespace brix::menu_analysis_rows {

namespace {

QList<MenuImagePriceRow> pricesOf(const Json& product)
{
    QList<MenuImagePriceRow> prices;
    const Json& list = record_json::member(product, "prices");
    if (list.is_array() && !list.empty()) {
        for (const Json& element : list) {
            if (!element.is_object()) {
                // An empty entry keeps the place of the odd element, so the result has as many
                // prices as the list.
                prices.append(MenuImagePriceRow{});
                continue;
            }
            prices.append({record_json::memberText(element, "unit_name"), record_json::memberText(element, "price")});
        }
        return prices;
    }
    const QString price = record_json::memberText(product, "price");
    // Trimming serves only the blank test: " 45000 " is kept with its spaces, and "  " gives an
    // empty entry.
    prices.append(price.trimmed().isEmpty() ? MenuImagePriceRow{} : MenuImagePriceRow{QString(), price});
    return prices;
}

}  // namespace

MenuAnalysisRow rowOf(const Json& product)
{
    return {record_json::memberText(product, "product_name"), pricesOf(product), record_json::memberText(product, "category_name"),
            record_json::memberText(product, "note")};
}

}  // namespace brix::menu_analysis_rows
