/*
 * Reads typed members from JSON records and builds the text form of records. The readers share one
 * rule: null means absent, and any other type than the expected one throws with the key and the
 * type found. The text side is a set of valueText overloads that call each other, picked by the
 * argument's type, and recordText joins their results.
 */
#include "sales/domain/models/record_fields.h"

#include "core/model/record_json.h"

#include <QStringList>

#include <cmath>
#include <stdexcept>

namespace brix::record_fields {

namespace {

// Being noreturn, it lets the callers go straight on to use the value after their type check.
[[noreturn]] void wrongType(const char* key, const char* expected, const Json& value)
{
    throw std::invalid_argument(std::string("\"") + key + "\" must be " + expected + ", got "
                                + value.type_name());
}

}  // namespace

std::optional<double> optionalReal(const Json& object, const char* key)
{
    const Json& value = record_json::member(object, key);
    if (value.is_null())
        return std::nullopt;
    if (!value.is_number())
        wrongType(key, "a number or null", value);
    return value.get<double>();
}

std::optional<Json> optionalObject(const Json& object, const char* key)
{
    const Json& value = record_json::member(object, key);
    if (value.is_null())
        return std::nullopt;
    if (!value.is_object())
        wrongType(key, "an object or null", value);
    return value;
}

// Returns a reference, either into the given object or to a shared empty array, so nothing is
// copied. The object must outlive the result; passing a temporary would leave it dangling.
const Json& objectList(const Json& object, const char* key)
{
    static const Json kNoObjects = Json::array();
    const Json& value = record_json::member(object, key);
    if (value.is_null())
        return kNoObjects;
    if (!value.is_array())
        wrongType(key, "a list or null", value);
    // Checks the whole list before returning, so callers never build half of it. The error names
    // the offending element's type: [{}, 3] reports "got number".
    for (const Json& element : value) {
        if (!element.is_object())
            wrongType(key, "a list of objects", element);
    }
    return value;
}

bool sameReal(double a, double b)
{
    return a == b || (std::isnan(a) && std::isnan(b));
}

bool sameReal(const std::optional<double>& a, const std::optional<double>& b)
{
    // Reached when at least one is empty: equal only if both are. Past this point both can be
    // dereferenced.
    if (!a || !b)
        return a.has_value() == b.has_value();
    return sameReal(*a, *b);
}

QString valueText(const std::optional<double>& value)
{
    return value ? valueText(*value) : QStringLiteral("null");
}

QString valueText(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

// Fields appear in the order given: type "A" with id "1" and name "x" gives "A(id: 1, name: x)".
QString recordText(const char* type, const QList<QPair<const char*, QString>>& fields)
{
    QStringList parts;
    for (const auto& [name, value] : fields)
        parts << QString::fromLatin1(name) + QStringLiteral(": ") + value;
    return QString::fromLatin1(type) + QLatin1Char('(') + parts.join(QStringLiteral(", "))
           + QLatin1Char(')');
}

QString valueText(double value)
{
    // NaN and the infinities are spelled here because JSON has no notation for them.
    if (std::isnan(value))
        return QStringLiteral("NaN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
    return record_json::valueText(Json(value));
}

// Lists and objects recurse, and texts are printed without quotes at any depth: {"a": ["x", "y"]}
// becomes {a: [x, y]}.
QString valueText(const Json& value)
{
    switch (value.type()) {
    case Json::value_t::string:
        return QString::fromStdString(value.get<std::string>());
    // Floats go to the double overload to get its NaN and infinity spellings; integers, booleans
    // and null take the default branch.
    case Json::value_t::number_float:
        return valueText(value.get<double>());
    case Json::value_t::array: {
        QStringList parts;
        for (const Json& element : value)
            parts << valueText(element);
        return QLatin1Char('[') + parts.join(QStringLiteral(", ")) + QLatin1Char(']');
    }
    case Json::value_t::object: {
        QStringList parts;
        for (auto it = value.begin(); it != value.end(); ++it)
            parts << QString::fromStdString(it.key()) + QStringLiteral(": ") + valueText(it.value());
        return QLatin1Char('{') + parts.join(QStringLiteral(", ")) + QLatin1Char('}');
    }
    default:
        return record_json::valueText(value);
    }
}

QString valueText(const std::optional<QString>& value)
{
    return value ? *value : QStringLiteral("null");
}

}  // namespace brix::record_fields
