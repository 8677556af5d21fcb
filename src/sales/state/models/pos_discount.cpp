/*
 * Recognises percentage discounts whatever the type's letter case; surrounding blanks aren't
 * trimmed.
 */
#include "sales/state/models/pos_discount.h"

namespace brix {

bool PosDiscount::isPercent() const
{
    return type.toUpper() == QLatin1String("PERCENT");
}

}  // namespace brix
