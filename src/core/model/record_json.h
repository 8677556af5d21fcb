#pragma once

// Small readers shared by the account and store records. Every reader throws
// std::invalid_argument naming the key when a value has the wrong type or is out of range.

#include "platform/json/json.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace brix::record_json {

// Text form of a JSON value: a string as it is, anything else as its JSON text
// ("null" for null, "1.0" for a fraction).
QString valueText(const Json& value);

// The member or null when absent (or when `object` is not an object).
const Json& member(const Json& object, const char* key);
// The member's text form (valueText); "" when absent or null.
QString memberText(const Json& object, const char* key);

QString requireText(const Json& object, const char* key);
qint64 requireInt(const Json& object, const char* key);
std::optional<QString> optionalText(const Json& object, const char* key);
std::optional<bool> optionalBool(const Json& object, const char* key);
std::optional<qint64> optionalInt(const Json& object, const char* key);

// A JSON number as a 64-bit integer, fractions truncated toward zero; nothing for a number
// outside the range (or any other value).
std::optional<qint64> truncatedInt(const Json& value);

Json toJson(const std::optional<QString>& text);

// Deep equality and hash: lists element by element in order, objects key by key
// whatever their key order, numbers by value (1 equals 1.0).
bool deepEquals(const Json& a, const Json& b);
size_t deepHash(const Json& value, size_t seed = 0);

// ISO-8601 local date-time without zone ("2025-03-14T09:05:07.123"); a parsed text with a
// zone is converted to local time. parseDateTime throws for text it cannot read.
QString formatDateTime(const QDateTime& value);
QDateTime parseDateTime(const QString& text);

}  // namespace brix::record_json
