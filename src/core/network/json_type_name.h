#pragma once

#include "platform/json/json.h"

#include <QString>

namespace brix {

// The kind of a JSON value as the format failures name it: "Null", "bool", "int",
// "double", "String", "List", "Map".
QString jsonTypeName(const Json& value);

// The value in its text form for a failure message: a string as it is, anything else as
// compact JSON.
QString jsonTextForm(const Json& value);

}  // namespace brix
