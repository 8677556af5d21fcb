#pragma once

#include <QByteArray>
#include <QFloat16>  // nlohmann probes conversions to every type Qt declares, qfloat16 among them
#include <QString>
#include <QStringList>
#include <nlohmann/json.hpp>

#include <optional>
#include <string>

namespace brix {

// Ordered JSON everywhere: keeps key order and tells 2 from 2.0.
using Json = nlohmann::ordered_json;

inline std::string toStd(const QString& s) { return s.toStdString(); }
inline QString toQString(const std::string& s) { return QString::fromStdString(s); }

// Compact JSON text of a value.
QString jsonToQString(const Json& value);
QByteArray jsonToBytes(const Json& value);

// Deepest nesting of lists and objects that tryParseJson accepts. Copying, comparing and
// writing a value recurse once per level, so deeper text from outside could overflow the
// stack.
inline constexpr int maxJsonDepth = 256;

// Parses JSON text; std::nullopt when the text is not valid JSON or nests deeper than
// maxJsonDepth.
std::optional<Json> tryParseJson(const QByteArray& bytes);
std::optional<Json> tryParseJson(const QString& text);

// Reads a member as text: strings as they are, numbers and booleans in their JSON form,
// null or missing as the fallback.
QString jsonString(const Json& object, const char* key, const QString& fallback = {});

}  // namespace brix
