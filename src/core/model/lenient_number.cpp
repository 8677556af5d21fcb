/*
 * Reads numbers from JSON values that may be real numbers or texts. Two text parsers do the work,
 * and the JSON readers combine them in different orders depending on whether an integer or a real
 * is wanted. The figure functions put a check in front, so that an unreadable value throws instead
 * of becoming 0.
 */
#include "core/model/lenient_number.h"

#include "core/exceptions/app_exception.h"
#include "core/model/record_json.h"
#include "core/network/remote_error_mapper.h"

#include <cmath>

namespace brix {

// The sign is taken off first so that it can stand before the hexadecimal prefix: "-0x1F" gives
// base 16, digits "1F", and -31.
std::optional<qint64> parseIntegerText(const QString& text)
{
    QStringView digits = QStringView(text).trimmed();
    bool negative = false;
    if (digits.startsWith(QLatin1Char('-')) || digits.startsWith(QLatin1Char('+'))) {
        negative = digits.startsWith(QLatin1Char('-'));
        digits = digits.mid(1);
    }
    int base = 10;
    if (digits.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
        base = 16;
        digits = digits.mid(2);
    }
    // Only digits may follow: no second sign, no blank after the sign.
    if (digits.isEmpty() || !digits.front().isLetterOrNumber())
        return std::nullopt;
    bool ok = false;
    const qint64 value = digits.toLongLong(&ok, base);
    if (!ok)
        return std::nullopt;
    return negative ? -value : value;
}

std::optional<double> parseRealText(const QString& text)
{
    bool ok = false;
    const double value = QStringView(text).trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<qint64> lenientIntFromJson(const Json& value)
{
    if (value.is_number())
        return record_json::truncatedInt(value);
    if (!value.is_string())
        return std::nullopt;
    const QString text = QString::fromStdString(value.get<std::string>());
    // The integer reading goes first because a double would lose digits above 2^53:
    // "9007199254740993" stays exact here. "12.9" fails as an integer, reads as a real and gives
    // 12, while "1e30" is out of range and gives none.
    if (const auto whole = parseIntegerText(text))
        return whole;
    if (const auto real = parseRealText(text))
        return record_json::truncatedInt(Json(*real));
    return std::nullopt;
}

double lenientDoubleFromJson(const Json& value)
{
    if (value.is_number())
        return value.get<double>();
    if (!value.is_string())
        return 0;
    const QString text = QString::fromStdString(value.get<std::string>());
    if (const auto real = parseRealText(text))
        return *real;
    // Catches the hexadecimal form, which the real parser refuses: "0x1F" gives 31.
    if (const auto whole = parseIntegerText(text))
        return double(*whole);
    return 0;
}

bool readsAsFigure(const Json& value)
{
    if (value.is_null() || value.is_number())
        return true;
    if (!value.is_string())
        return false;
    const QString text = QString::fromStdString(value.get<std::string>());
    return parseRealText(text).has_value() || parseIntegerText(text).has_value();
}

void requireFigure(const Json& value, const char* key)
{
    if (readsAsFigure(value))
        return;
    // The replace handler keeps dump from throwing on invalid UTF-8, and the quoted value is cut
    // to 80 characters to keep the message short.
    throw ServerException(QStringLiteral("%1: \"%2\" is not a number: %3")
                              .arg(QLatin1String(kUnreadableReplyMessage), QLatin1String(key),
                                   QString::fromStdString(value.dump(-1, ' ', false, Json::error_handler_t::replace)).left(80)));
}

double figureFromJson(const Json& value, const char* key)
{
    // Must come before the reading, since lenientDoubleFromJson returns 0 for an unreadable value
    // and the two cases could no longer be told apart.
    requireFigure(value, key);
    return lenientDoubleFromJson(value);
}

}  // namespace brix
