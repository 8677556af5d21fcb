/*
 * Converts a cache entry to the text kept on disk and back. The value passes through the encoder
 * captured when it was wrapped, and comes back as plain Json.
 */
#include "core/cache/cache_entry.h"

#include "core/model/record_json.h"

namespace brix {

Json CacheValue::toJson() const
{
    // A default-constructed value has no encoder and is written as JSON null.
    if (!m_encode)
        return Json();
    return m_encode(m_value);
}

QString CacheEntry::toStoredText() const
{
    Json json = Json::object();
    json["value"] = value.toJson();
    json["createdAt"] = toStd(record_json::formatDateTime(createdAt));
    json["expiresAt"] = expiresAt ? Json(toStd(record_json::formatDateTime(*expiresAt))) : Json();
    return jsonToQString(json);
}

CacheEntry CacheEntry::fromStoredText(const QString& text)
{
    const auto json = tryParseJson(text);
    // Parsing alone is not enough: the text [1] is valid JSON but is refused here, before any
    // member is looked up.
    if (!json || !json->is_object())
        throw std::invalid_argument("Cache entry is not a JSON object");
    CacheEntry entry;
    entry.createdAt = record_json::parseDateTime(record_json::requireText(*json, "createdAt"));
    if (const auto expiresAt = record_json::optionalText(*json, "expiresAt"))
        entry.expiresAt = record_json::parseDateTime(*expiresAt);
    entry.value = CacheValue::fromJson(record_json::member(*json, "value"));
    return entry;
}

}  // namespace brix
