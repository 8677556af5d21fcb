#include "sales/state/models/pos_discount.h"

#include "sales/state/models/pos_json_readers.h"

namespace brix {

bool PosDiscount::isPercent() const
{
    return type.toUpper() == QLatin1String("PERCENT");
}

PosDiscount PosDiscount::fromJson(const Json& json)
{
    return PosDiscount{pos_json::readText(json, {"discount_id", "promotion_program_id"}),
                       pos_json::readText(json, {"discount_name", "promotion_name"}),
                       pos_json::readNumber(json, {"discount_value", "promotion_value"}),
                       pos_json::readText(json, {"discount_type", "promotion_type"})};
}

}  // namespace brix
