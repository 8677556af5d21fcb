/*
 * Builds discount rows and details from the back office's JSON, taking texts through one helper
 * and the value through readCatalogueNumber, so that a missing field gets a default.
 */
#include "features/products/data/models/discount_records.h"

#include "core/model/record_json.h"
#include "features/products/data/models/catalogue_number.h"

namespace brix {

namespace {

// The fallback stands in only for an absent or null value. A "discount_type" sent as an empty
// string stays empty and does not turn into "PERCENT".
QString discountText(const Json& object, const char* key, const QString& fallback)
{
    const Json& value = record_json::member(object, key);
    return value.is_null() ? fallback : record_json::valueText(value);
}

}  // namespace

std::optional<DiscountListRow> DiscountListRow::fromJson(const Json& json)
{
    const QString id = discountText(json, "discount_id", QString());
    if (id.isEmpty())
        return std::nullopt;
    return DiscountListRow{id, discountText(json, "discount_name", QString()),
                           readCatalogueNumber(record_json::member(json, "discount_value")),
                           discountText(json, "discount_type", QStringLiteral("PERCENT"))};
}

DiscountDetail DiscountDetail::fromJson(const Json& json)
{
    return DiscountDetail{discountText(json, "discount_name", QString()),
                          readCatalogueNumber(record_json::member(json, "discount_value")),
                          discountText(json, "discount_type", QStringLiteral("PERCENT"))};
}

}  // namespace brix
