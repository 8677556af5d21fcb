/*
 * Converts between catalogue amounts and their text, and prepares topping product names and ids
 * for use. Reading follows the notation with dots for thousands and a comma for decimals. The
 * functions keep no state between calls.
 */
#include "features/toppings_discounts/presentation/shared/catalogue_amounts.h"

#include "core/utils/number_formatter.h"

#include <QRegularExpression>

#include <cmath>

namespace brix {

// Dots are dropped before the comma becomes the decimal point, so "1.234,5" gives 1234.5 and "1.5"
// gives 15. Reversing the two steps would delete the decimal point as well. Blank or malformed
// text gives no value, not zero.
std::optional<double> parseCatalogueAmount(const QString& text)
{
    QString plain = text.trimmed();
    plain.remove(QLatin1Char('.'));
    plain.replace(QLatin1Char(','), QLatin1Char('.'));
    if (plain.isEmpty())
        return std::nullopt;
    // A sign, digits, an optional fraction and exponent; nothing else (no "inf", no "0x").
    static const QRegularExpression decimal(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?$"));
    if (!decimal.match(plain).hasMatch())
        return std::nullopt;
    bool ok = false;
    const double value = plain.toDouble(&ok);
    // The pattern admits exponents, so text such as "1e999" gets this far and is turned away here
    // for being out of range.
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

QString formatCatalogueAmount(double value)
{
    return NumberFormatter::formatCompactDecimal(value);
}

QString formatDiscountFieldValue(bool isPercent, double value)
{
    // The 1e15 limit keeps the cast to qint64 well within range; larger, fractional and non-finite
    // values take the decimal path.
    if (value == std::floor(value) && std::abs(value) < 1e15) {
        if (isPercent)
            return QString::number(qint64(value));
        return NumberFormatter::formatNumber(value);
    }
    return NumberFormatter::formatCompactDecimal(value);
}

// A percentage of 10.0 gives "10%" without decimals; any type but "AMOUNT" is treated as a
// percentage.
QString discountTrailingValue(const QString& type, double value)
{
    if (type == QLatin1String("AMOUNT"))
        return NumberFormatter::formatCompactDecimal(value) + QStringLiteral("đ");
    if (value == std::floor(value) && std::abs(value) < 1e15)
        return QString::number(qint64(value)) + QStringLiteral("%");
    return NumberFormatter::formatCompactDecimal(value) + QStringLiteral("%");
}

// One word gives its first two characters, "Latte" to "LA"; more words give the initials of the
// first two, "Iced milk tea" to "IM". A blank name gives "?".
QString toppingProductInitials(const QString& name)
{
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        return QStringLiteral("?");
    const QStringList words = trimmed.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    if (words.size() == 1)
        return words.first().left(2).toUpper();
    return (words.at(0).left(1) + words.at(1).left(1)).toUpper();
}

// Keeps the first occurrence and the order: " a ", "b", "a", "" becomes "a", "b". Trimming comes
// before the comparison, so ids that differ only in outer spaces count as duplicates.
QStringList normalizeToppingProductIds(const QStringList& ids)
{
    QStringList kept;
    for (const QString& id : ids) {
        const QString trimmed = id.trimmed();
        if (!trimmed.isEmpty() && !kept.contains(trimmed))
            kept.append(trimmed);
    }
    return kept;
}

}  // namespace brix
