#pragma once

// The chosen store's server-side settings: a JSON object from parameter name ("SP_...")
// to either the server's parameter record (with "param_value") or a plain value.

#include "platform/json/json.h"

#include <QString>

#include <optional>
#include <string_view>

namespace brix {

using SystemParameters = Json;

// The map from the data of a store configuration reply: a list of parameter records is
// keyed by "param_name" (elements that are not objects or lack the name are skipped, a
// later record replaces an earlier one); an object is the map as it stands. Any other
// value gives none. Throws std::invalid_argument when a "param_name" is not a text.
std::optional<SystemParameters> systemParametersFromData(const Json& data);

// Readers' rule: the entry's "param_value" when the entry is a record, else the entry
// itself; none when the entry is missing, has no "param_value" or the value is null.
std::optional<Json> systemParameterValue(const SystemParameters& parameters, std::string_view name);
std::optional<Json> systemParameterValue(const std::optional<SystemParameters>& parameters,
                                         std::string_view name);

// The value in text form ("1", "8", "8.0", "abc"), or none when not set.
std::optional<QString> systemParameterText(const std::optional<SystemParameters>& parameters,
                                           std::string_view name);

// Whether a flag parameter is on (its text form is "1").
bool systemParameterIsOn(const std::optional<SystemParameters>& parameters, std::string_view name);

// The record sent back to the server for one parameter: the stored record with
// "param_name" and "param_value" replaced, or a new record of just those two keys.
Json systemParameterRecordForUpdate(const std::optional<SystemParameters>& parameters,
                                    std::string_view name, const Json& value);

}  // namespace brix
