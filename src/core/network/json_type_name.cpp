/*
 * Gives a JSON value's type name and its text, for any kind of value.
 */
#include "core/network/json_type_name.h"

namespace brix {

QString jsonTypeName(const Json& value)
{
    switch (value.type()) {
    case Json::value_t::null:
    case Json::value_t::discarded:
        return QStringLiteral("Null");
    case Json::value_t::boolean:
        return QStringLiteral("bool");
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
        return QStringLiteral("int");
    case Json::value_t::number_float:
        return QStringLiteral("double");
    case Json::value_t::string:
        return QStringLiteral("String");
    case Json::value_t::array:
    case Json::value_t::binary:
        return QStringLiteral("List");
    case Json::value_t::object:
        return QStringLiteral("Map");
    }
    // Reached only by a value outside the enumeration, as the switch names every kind.
    return QStringLiteral("Object");
}

QString jsonTextForm(const Json& value)
{
    // Returned without the quotes and escapes that dump would add.
    if (value.is_string())
        return QString::fromStdString(value.get<std::string>());
    // Compact, on one line; invalid UTF-8 inside nested strings becomes a replacement character,
    // where the default handler would throw.
    return QString::fromStdString(value.dump(-1, ' ', false, Json::error_handler_t::replace));
}

}  // namespace brix
