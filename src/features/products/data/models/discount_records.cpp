#include "features/products/data/models/discount_records.h"

#include "core/model/record_json.h"

namespace brix {

namespace {

QString discountText(const Json& object, const char* key, const QString& fallback)
{
    const Json& value = record_json::member(object, key);
    return value.is_null() ? fallback : record_json::valueText(value);
}

}  // namespace

double readDiscountNumber(const Json& value)
{
    if (value.is_null())
        return 0;
    if (value.is_number())
        return value.get<double>();
    QString text = record_json::valueText(value);
    text.remove(QLatin1Char(','));
    bool ok = false;
    const double parsed = text.trimmed().toDouble(&ok);
    return ok ? parsed : 0;
}

std::optional<DiscountListRow> DiscountListRow::fromJson(const Json& json)
{
    const QString id = discountText(json, "discount_id", QString());
    if (id.isEmpty())
        return std::nullopt;
    return DiscountListRow{id, discountText(json, "discount_name", QString()),
                           readDiscountNumber(record_json::member(json, "discount_value")),
                           discountText(json, "discount_type", QStringLiteral("PERCENT"))};
}

DiscountDetail DiscountDetail::fromJson(const Json& json)
{
    return DiscountDetail{discountText(json, "discount_name", QString()),
                          readDiscountNumber(record_json::member(json, "discount_value")),
                          discountText(json, "discount_type", QStringLiteral("PERCENT"))};
}

}  // namespace brix
