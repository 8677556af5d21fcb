/*
 * Converts quantities to and from decimal-comma text; the number conversions themselves work with
 * a point.
 */
#include "sales/state/models/pos_quantity_field.h"

#include <cmath>

namespace brix {

QString formatTablePosQuantityField(double quantity)
{
    QString text = QString::number(quantity, 'f', 2);
    if (text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
    }
    return text.replace(QLatin1Char('.'), QLatin1Char(','));
}

std::optional<double> parseTablePosQuantityField(const QString& text)
{
    bool ok = false;
    const double value = QString(text.trimmed()).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

}  // namespace brix
