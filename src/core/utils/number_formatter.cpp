/*
 * Turns a double into text by working on decimal digits, not on binary arithmetic. Each public
 * formatter goes through formatFixed, which takes the shortest decimal text of the magnitude, cuts
 * or pads the fraction, carries a round-up through the digits and then adds sign, grouping and
 * comma. The compact form trims that result afterwards. The only shared state is the currency
 * format, a function-local static that is not changed once built.
 */
#include "core/utils/number_formatter.h"

#include <charconv>
#include <cmath>
#include <string>

namespace brix {

namespace {

// Adds one unit in the last place of a string of decimal digits.
void incrementDigits(std::string& digits)
{
    // Walks from the last digit, turning each 9 into 0 until a digit can absorb the carry: "1299"
    // becomes "1300".
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
        if (*it != '9') {
            ++*it;
            return;
        }
        *it = '0';
    }
    // Reached only when no digit absorbed the carry, so the text grows by one: "999" becomes
    // "1000".
    digits.insert(digits.begin(), '1');
}

QString groupThousands(const std::string& integerDigits)
{
    QString out;
    const auto n = static_cast<qsizetype>(integerDigits.size());
    out.reserve(n + n / 3);
    for (qsizetype i = 0; i < n; ++i) {
        // Counts the digits still to come, so groups align from the right: seven digits get a dot
        // before indexes 1 and 4.
        if (i > 0 && (n - i) % 3 == 0)
            out += QLatin1Char('.');
        out += QLatin1Char(integerDigits[static_cast<size_t>(i)]);
    }
    return out;
}

// Rounds on the shortest decimal text of the value (so 1.005 is treated as 1.005, not as
// its binary neighbour 1.00499...), halves away from zero.
QString formatFixed(double value, int fractionDigits)
{
    if (std::isnan(value))
        return QStringLiteral("NaN");
    if (std::isinf(value))
        return value < 0 ? QStringLiteral("-∞") : QStringLiteral("∞");
    if (fractionDigits < 0)
        fractionDigits = 0;

    // Fixed notation of a double needs at most 309 integer digits, or a little over 320 characters
    // for the tiniest fractions, so the result fits.
    char buffer[512];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value), std::chars_format::fixed);
    const std::string text(buffer, result.ptr);

    const auto dot = text.find('.');
    std::string integerPart = dot == std::string::npos ? text : text.substr(0, dot);
    std::string fractionPart = dot == std::string::npos ? std::string() : text.substr(dot + 1);

    const auto kept = static_cast<size_t>(fractionDigits);
    if (fractionPart.size() > kept) {
        const bool roundUp = fractionPart[kept] >= '5';
        fractionPart.resize(kept);
        if (roundUp) {
            // Both parts are joined so that a carry can cross the decimal mark: 9.995 at two
            // digits gives "999", then "1000", split into "10" and "00".
            std::string all = integerPart + fractionPart;
            incrementDigits(all);
            // Split from the right, because the carry may have lengthened the integer part.
            integerPart = all.substr(0, all.size() - kept);
            fractionPart = all.substr(all.size() - kept);
        }
    } else {
        fractionPart.append(kept - fractionPart.size(), '0');
    }

    // Tested after rounding, so -0.4 without fraction digits gives "0" and not "-0".
    const bool isZero = integerPart.find_first_not_of('0') == std::string::npos
                        && fractionPart.find_first_not_of('0') == std::string::npos;
    QString out;
    if (value < 0 && !isZero)
        out += QLatin1Char('-');
    out += groupThousands(integerPart);
    if (kept > 0) {
        out += QLatin1Char(',');
        out += QString::fromLatin1(fractionPart.data(), static_cast<qsizetype>(fractionPart.size()));
    }
    return out;
}

}  // namespace

QString NumberFormatter::formatNumber(double value)
{
    return formatFixed(value, 0);
}

const NumberFormatter::CurrencyFormat& NumberFormatter::currencyFormat()
{
    static const CurrencyFormat format{QStringLiteral("đ"), 0};
    return format;
}

QString NumberFormatter::formatCurrency(double value)
{
    const CurrencyFormat& format = currencyFormat();
    return formatFixed(value, format.decimalDigits) + QChar(0x00A0) + format.symbol;
}

QString NumberFormatter::formatDecimal(double value, int fractionDigits)
{
    return formatFixed(value, fractionDigits);
}

QString NumberFormatter::formatCompactDecimal(double value)
{
    QString text = formatFixed(value, 3);
    const qsizetype comma = text.indexOf(QLatin1Char(','));
    if (comma < 0)
        return text;
    // The comma ends this loop before it reaches integer zeros: "25.000,000" shrinks to "25.000,",
    // then the comma goes too. NaN and infinities have no comma and returned above.
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    if (text.endsWith(QLatin1Char(',')))
        text.chop(1);
    return text;
}

}  // namespace brix
