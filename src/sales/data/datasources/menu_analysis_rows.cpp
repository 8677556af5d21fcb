#include "sales/data/datasources/menu_analysis_rows.h"

#include "core/model/record_json.h"

namespace brix::menu_analysis_rows {

namespace {

// The text form of a member, "" when absent or null.
QString memberText(const Json& object, const char* key)
{
    const Json& value = record_json::member(object, key);
    return value.is_null() ? QString() : record_json::valueText(value);
}

QList<MenuImagePriceRow> pricesOf(const Json& product)
{
    QList<MenuImagePriceRow> prices;
    const Json& list = record_json::member(product, "prices");
    if (list.is_array() && !list.empty()) {
        for (const Json& element : list) {
            if (!element.is_object()) {
                prices.append(MenuImagePriceRow{});
                continue;
            }
            prices.append({memberText(element, "unit_name"), memberText(element, "price")});
        }
        return prices;
    }
    const QString price = memberText(product, "price");
    prices.append(price.trimmed().isEmpty() ? MenuImagePriceRow{} : MenuImagePriceRow{QString(), price});
    return prices;
}

}  // namespace

MenuAnalysisRow rowOf(const Json& product)
{
    return {memberText(product, "product_name"), pricesOf(product), memberText(product, "category_name"),
            memberText(product, "note")};
}

}  // namespace brix::menu_analysis_rows
