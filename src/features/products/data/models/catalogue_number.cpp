/*
 * Reads null, a number or text as a double, dropping the commas first, so "1,250.50" gives 1250.5
 * and "abc" gives 0.
 */
#include "features/products/data/models/catalogue_number.h"

#include "core/model/record_json.h"

namespace brix {

double readCatalogueNumber(const Json& value)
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

}  // namespace brix
