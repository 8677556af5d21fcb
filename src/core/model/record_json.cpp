/*
 * Provides the field readers, comparison, hashing and date handling that record types build on.
 * The readers fetch a field through member, which turns a missing key into null, and then either
 * accept the type or throw std::invalid_argument naming the key. The require readers refuse null,
 * while the optional ones return none for it. deepEquals and deepHash belong together: values that
 * compare equal must hash alike, so a change to one has to be matched in the other.
 */
#include "core/model/record_json.h"

#include <QHashFunctions>
#include <QRegularExpression>

#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>

namespace brix::record_json {

namespace {

const Json& nullJson()
{
    // A static value, so that member can return a reference to it that stays valid.
    static const Json value;
    return value;
}

[[noreturn]] void wrongType(const char* key, const char* expected, const Json& value)
{
    throw std::invalid_argument(std::string("\"") + key + "\" must be " + expected + ", got "
                                + value.type_name());
}

}  // namespace

// A text comes back without quotes; other values come back in their JSON form.
QString valueText(const Json& value)
{
    if (value.is_string())
        return QString::fromStdString(value.get<std::string>());
    return jsonToQString(value);
}

// The result refers into the object itself, so the object must outlive it; do not keep the
// reference from a temporary. The lookup uses find because indexing a const object with a missing
// key is undefined.
const Json& member(const Json& object, const char* key)
{
    if (!object.is_object())
        return nullJson();
    const auto it = object.find(key);
    return it == object.end() ? nullJson() : *it;
}

QString memberText(const Json& object, const char* key)
{
    const Json& value = member(object, key);
    return value.is_null() ? QString() : valueText(value);
}

QString requireText(const Json& object, const char* key)
{
    const Json& value = member(object, key);
    if (!value.is_string())
        wrongType(key, "a text", value);
    return QString::fromStdString(value.get<std::string>());
}

qint64 requireInt(const Json& object, const char* key)
{
    const Json& value = member(object, key);
    if (!value.is_number_integer())
        wrongType(key, "an integer", value);
    return value.get<qint64>();
}

std::optional<QString> optionalText(const Json& object, const char* key)
{
    const Json& value = member(object, key);
    if (value.is_null())
        return std::nullopt;
    if (!value.is_string())
        wrongType(key, "a text or null", value);
    return QString::fromStdString(value.get<std::string>());
}

std::optional<bool> optionalBool(const Json& object, const char* key)
{
    const Json& value = member(object, key);
    if (value.is_null())
        return std::nullopt;
    if (!value.is_boolean())
        wrongType(key, "a boolean or null", value);
    return value.get<bool>();
}

std::optional<qint64> optionalInt(const Json& object, const char* key)
{
    const Json& value = member(object, key);
    if (value.is_null())
        return std::nullopt;
    // A real is refused even when it is whole, so 5.0 throws while 5 is read.
    if (!value.is_number_integer())
        wrongType(key, "an integer or null", value);
    const std::optional<qint64> number = truncatedInt(value);
    // Only an unsigned value above 2^63 - 1 gets here, since the check above has already ruled out
    // reals.
    if (!number)
        throw std::invalid_argument(std::string("\"") + key + "\" is out of range: " + value.dump());
    return number;
}

std::optional<qint64> truncatedInt(const Json& value)
{
    // Unsigned values are tested first because is_number_integer is true for them as well, and a
    // large one would turn negative in the signed conversion.
    if (value.is_number_unsigned()) {
        const auto u = value.get<std::uint64_t>();
        if (u > std::uint64_t(std::numeric_limits<qint64>::max()))
            return std::nullopt;
        return qint64(u);
    }
    if (value.is_number_integer())
        return value.get<qint64>();
    if (!value.is_number_float())
        return std::nullopt;
    // 2^63 is exact as a double; anything truncating into [-2^63, 2^63) converts.
    const double truncated = std::trunc(value.get<double>());
    constexpr double limit = 9223372036854775808.0;
    // Written as a negated range so that NaN, which fails both comparisons, is refused too. The
    // upper bound is exclusive because 2^63 itself does not fit; -3.7 truncates to -3 and passes.
    if (!(truncated >= -limit && truncated < limit))
        return std::nullopt;
    return static_cast<qint64>(truncated);
}

Json toJson(const std::optional<QString>& text)
{
    return text ? Json(text->toStdString()) : Json();
}

bool deepEquals(const Json& a, const Json& b)
{
    if (a.is_object() && b.is_object()) {
        // With equal sizes, finding each key of a in b is enough; no key of b can be left over.
        if (a.size() != b.size())
            return false;
        for (auto it = a.begin(); it != a.end(); ++it) {
            const auto other = b.find(it.key());
            if (other == b.end() || !deepEquals(it.value(), *other))
                return false;
        }
        return true;
    }
    if (a.is_array() && b.is_array()) {
        if (a.size() != b.size())
            return false;
        for (size_t i = 0; i < a.size(); ++i) {
            if (!deepEquals(a[i], b[i]))
                return false;
        }
        return true;
    }
    return a == b;
}

// Each kind mixes in its own number, so an empty object and an empty list start from different
// input.
size_t deepHash(const Json& value, size_t seed)
{
    switch (value.type()) {
    case Json::value_t::object: {
        // Order-independent: the sum of the member hashes.
        size_t sum = 0;
        for (auto it = value.begin(); it != value.end(); ++it)
            sum += qHashMulti(0, QString::fromStdString(it.key()), deepHash(it.value()));
        return qHashMulti(seed, 1, sum);
    }
    case Json::value_t::array: {
        size_t h = qHashMulti(seed, 2);
        // Each element's hash seeds the next, so the order of a list counts, as it does in
        // deepEquals.
        for (const Json& element : value)
            h = deepHash(element, h);
        return h;
    }
    case Json::value_t::string:
        return qHashMulti(seed, 3, QString::fromStdString(value.get<std::string>()));
    case Json::value_t::boolean:
        return qHashMulti(seed, 4, value.get<bool>());
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    case Json::value_t::number_float:
        // 1 and 1.0 are equal, so they must hash alike.
        return qHashMulti(seed, 5, value.get<double>());
    default:
        return qHashMulti(seed, 0);
    }
}

// The text carries no zone or offset, so it stands for the same moment only where the local time
// zone is the same.
QString formatDateTime(const QDateTime& value)
{
    return value.toLocalTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
}

QDateTime parseDateTime(const QString& text)
{
    QString normalized = text.trimmed();
    // "2025-03-14 09:05:07" is read like the form with a "T".
    if (normalized.size() > 10 && normalized.at(10) == QLatin1Char(' '))
        normalized[10] = QLatin1Char('T');
    QDateTime parsed = QDateTime::fromString(normalized, Qt::ISODateWithMs);
    if (!parsed.isValid())
        throw std::invalid_argument("Invalid date format: " + text.toStdString());
    // A text with "Z" or an offset is moved to local time: at UTC+7, "2025-03-14T02:05:07Z"
    // becomes 09:05:07. A text without one is already taken as local.
    if (parsed.timeSpec() != Qt::LocalTime)
        parsed = parsed.toLocalTime();
    return parsed;
}

}  // namespace brix::record_json
