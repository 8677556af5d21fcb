/*
 * Turns loosely typed JSON fields into numbers, texts and positions, giving a fallback or nothing
 * where a scalar does not fit. The text and number readers are built on firstNonNull, so one
 * non-null value settles the field even if it turns out unusable. The picture reader instead goes
 * on past blank texts. Number texts go through parseDecimal, while positions take whole numbers
 * only.
 */
#include "sales/data/pos_json_readers.h"

#include "core/model/record_json.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>

namespace brix::pos_json {

namespace {

// Static because firstNonNull returns a reference to it, which must outlive the call.
const Json& nullJson()
{
    static const Json value;
    return value;
}

}  // namespace

std::optional<double> parseDecimal(const QString& text)
{
    const std::string trimmed = text.trimmed().toStdString();
    const char* first = trimmed.data();
    const char* last = first + trimmed.size();
    // from_chars reads a leading minus but no plus, so the plus is stepped over: "+5" gives 5.
    if (first != last && *first == '+')
        ++first;
    // from_chars would also read "inf" and "nan", which are no decimal numbers.
    const char* digits = (first != last && *first == '-') ? first + 1 : first;
    if (digits == last || !(std::isdigit(static_cast<unsigned char>(*digits)) || *digits == '.'))
        return std::nullopt;
    double value = 0;
    const auto [end, error] = std::from_chars(first, last, value, std::chars_format::general);
    // The whole text must be consumed, so "12abc" and "1,5" are refused instead of reading as 12
    // and 1.
    if (error != std::errc() || end != last || !std::isfinite(value))
        return std::nullopt;
    return value;
}

const Json& firstNonNull(const Json& object, Keys keys)
{
    for (const char* key : keys) {
        const Json& value = record_json::member(object, key);
        if (!value.is_null())
            return value;
    }
    return nullJson();
}

std::optional<double> numberValue(const Json& value)
{
    if (value.is_number())
        return value.get<double>();
    if (value.is_null())
        return std::nullopt;
    // A boolean arrives here as "true" or "false", which does not parse and so gives no number.
    return parseDecimal(record_json::valueText(value));
}

QString readText(const Json& object, Keys keys, const QString& fallback)
{
    return readOptionalText(object, keys).value_or(fallback);
}

std::optional<QString> readOptionalText(const Json& object, Keys keys)
{
    const Json& value = firstNonNull(object, keys);
    if (value.is_null())
        return std::nullopt;
    return record_json::valueText(value);
}

std::optional<QString> readFirstNonBlankText(const Json& object, Keys keys)
{
    for (const char* key : keys) {
        const Json& value = record_json::member(object, key);
        if (value.is_null())
            continue;
        const QString text = record_json::valueText(value).trimmed();
        if (!text.isEmpty())
            return text;
    }
    return std::nullopt;
}

double readNumber(const Json& object, Keys keys, double fallback)
{
    return numberValue(firstNonNull(object, keys)).value_or(fallback);
}

int readPosition(const Json& object, const char* key)
{
    const Json& value = record_json::member(object, key);
    // Unsigned values are tested first because is_number_integer() holds for them too, and one
    // beyond the qint64 range would come out negative if read as signed.
    if (value.is_number_unsigned()) {
        const auto wide = value.get<quint64>();
        return wide <= quint64(std::numeric_limits<int>::max()) ? static_cast<int>(wide) : 0;
    }
    if (value.is_number_integer()) {
        const auto wide = value.get<qint64>();
        const bool fits = wide >= std::numeric_limits<int>::min() && wide <= std::numeric_limits<int>::max();
        return fits ? static_cast<int>(wide) : 0;
    }
    if (value.is_null())
        return 0;
    bool ok = false;
    const int parsed = record_json::valueText(value).trimmed().toInt(&ok, 10);
    return ok ? parsed : 0;
}

}  // namespace brix::pos_json
