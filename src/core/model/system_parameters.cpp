/*
 * Turns a store's configuration data into one lookup object and reads single settings out of it.
 * The map may mix whole records with plain values; the first systemParameterValue hides that
 * difference, and the text and flag readers build on its result. No state is kept, and the
 * arguments are left unchanged.
 */
#include "core/model/system_parameters.h"

#include "core/model/record_json.h"

#include <stdexcept>

namespace brix {

std::optional<SystemParameters> systemParametersFromData(const Json& data)
{
    if (data.is_object())
        return data;
    if (!data.is_array())
        return std::nullopt;
    SystemParameters map = Json::object();
    for (const Json& element : data) {
        if (!element.is_object() || !element.contains("param_name"))
            continue;
        // The contains test above has to come first: operator[] on a const object cannot insert,
        // and an absent key is undefined behaviour.
        const Json& name = element["param_name"];
        if (!name.is_string())
            throw std::invalid_argument(std::string("\"param_name\" must be a text, got ") + name.type_name());
        map[name.get<std::string>()] = element;
    }
    return map;
}

std::optional<Json> systemParameterValue(const SystemParameters& parameters, std::string_view name)
{
    if (!parameters.is_object())
        return std::nullopt;
    const auto it = parameters.find(std::string(name));
    if (it == parameters.end())
        return std::nullopt;
    // A record {"param_value": 8} and a plain 8 both give 8 here.
    const Json& value = it->is_object() ? record_json::member(*it, "param_value") : *it;
    if (value.is_null())
        return std::nullopt;
    return value;
}

std::optional<Json> systemParameterValue(const std::optional<SystemParameters>& parameters,
                                         std::string_view name)
{
    return parameters ? systemParameterValue(*parameters, name) : std::nullopt;
}

std::optional<QString> systemParameterText(const std::optional<SystemParameters>& parameters,
                                           std::string_view name)
{
    const auto value = systemParameterValue(parameters, name);
    return value ? std::optional<QString>(record_json::valueText(*value)) : std::nullopt;
}

bool systemParameterIsOn(const std::optional<SystemParameters>& parameters, std::string_view name)
{
    // The match is on exact text: 1 and "1" are on, while true ("true"), 1.0 ("1.0") and an unset
    // parameter are off.
    return systemParameterText(parameters, name) == QStringLiteral("1");
}

Json systemParameterRecordForUpdate(const std::optional<SystemParameters>& parameters,
                                    std::string_view name, const Json& value)
{
    Json record = Json::object();
    if (parameters && parameters->is_object()) {
        const auto it = parameters->find(std::string(name));
        if (it != parameters->end() && it->is_object())
            record = *it;
    }
    // Set after the copy, so these two win while the stored record's other fields go back as they
    // were.
    record["param_name"] = std::string(name);
    record["param_value"] = value;
    return record;
}

}  // namespace brix
