#include "platform/json/json.h"

namespace brix {

QString jsonToQString(const Json& value)
{
    return QString::fromStdString(value.dump(-1, ' ', false, Json::error_handler_t::replace));
}

QByteArray jsonToBytes(const Json& value)
{
    return QByteArray::fromStdString(value.dump(-1, ' ', false, Json::error_handler_t::replace));
}

std::optional<Json> tryParseJson(const QByteArray& bytes)
{
    Json parsed = Json::parse(bytes.constBegin(), bytes.constEnd(), nullptr, false);
    if (parsed.is_discarded())
        return std::nullopt;
    return parsed;
}

std::optional<Json> tryParseJson(const QString& text)
{
    return tryParseJson(text.toUtf8());
}

QString jsonString(const Json& object, const char* key, const QString& fallback)
{
    if (!object.is_object())
        return fallback;
    const auto it = object.find(key);
    if (it == object.end() || it->is_null())
        return fallback;
    if (it->is_string())
        return QString::fromStdString(it->get<std::string>());
    return QString::fromStdString(it->dump());
}

}  // namespace brix
