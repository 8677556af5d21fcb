/*
 * Reads a store's sell VAT percent from the whole parameter map or from a single parameter record,
 * with percentOf turning a null, unreadable or non-finite value into 0.
 */
#include "sales/store/store_sell_vat.h"

#include "core/model/record_json.h"

#include <QString>

#include <cmath>

namespace brix::store_sell_vat {

namespace {

// An infinite or undefined percent would make every tax of the sale one too.
double percentOf(const Json& value)
{
    if (value.is_null())
        return 0;
    if (value.is_number())
        return std::isfinite(value.get<double>()) ? value.get<double>() : 0;
    bool ok = false;
    const double parsed = record_json::valueText(value).trimmed().toDouble(&ok);
    return ok && std::isfinite(parsed) ? parsed : 0;
}

}  // namespace

double fromSystemParameters(const std::optional<SystemParameters>& parameters)
{
    if (!parameters || !parameters->is_object())
        return 0;
    Json value;
    // The first key present ends the search, even if its value is null and so reads as 0.
    for (const char* key : {kParameterName, "sp_sell_vat_value"}) {
        const auto it = parameters->find(key);
        if (it != parameters->end()) {
            value = *it;
            break;
        }
    }
    if (value.is_object() && value.contains("param_value"))
        value = value["param_value"];
    return percentOf(value);
}

std::optional<double> fromParameterRecord(const std::optional<Json>& record)
{
    // No record stays distinct from a record without a value, which gives 0.
    if (!record)
        return std::nullopt;
    return percentOf(record_json::member(*record, "param_value"));
}

}  // namespace brix::store_sell_vat
