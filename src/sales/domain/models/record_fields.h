#pragma once

// Readers and helpers shared by the product and customer records. The readers throw
// std::invalid_argument naming the key when a value has the wrong type.

#include "platform/json/json.h"

#include <QList>
#include <QPair>
#include <QString>

#include <optional>

namespace brix::record_fields {

// Any JSON number as a real; null or absent gives std::nullopt.
std::optional<double> optionalReal(const Json& object, const char* key);
// A JSON object; null or absent gives std::nullopt.
std::optional<Json> optionalObject(const Json& object, const char* key);
// A list whose elements are all JSON objects; null or absent gives an empty list. The list
// itself, not a copy: a product's 100,000 sizes are read where they are.
const Json& objectList(const Json& object, const char* key);

// Equal reals, a NaN being equal to itself.
bool sameReal(double a, double b);
bool sameReal(const std::optional<double>& a, const std::optional<double>& b);

// Text form of a field value for a record's text form: null, texts as they are, reals
// with a fraction part ("20000.0"), lists "[a, b]", maps "{k: v}".
QString valueText(const Json& value);
QString valueText(const std::optional<QString>& value);
QString valueText(double value);
QString valueText(const std::optional<double>& value);
QString valueText(bool value);

// "Type(name: value, name: value)".
QString recordText(const char* type, const QList<QPair<const char*, QString>>& fields);

}  // namespace brix::record_fields
