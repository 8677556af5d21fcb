#pragma once

#include "core/model/system_parameters.h"

#include <QString>

#include <optional>

namespace brix {

class PreferencesStore;

// Whether the selling screen works by tables: the store's SP_POS_TABLE_MANAGEMENT_OPTION,
// and a per-account device switch that only the table management page reads.
class TableManagementStorage {
public:
    TableManagementStorage() = delete;

    static constexpr const char* kParameterName = "SP_POS_TABLE_MANAGEMENT_OPTION";

    // The parameter decides when it is set and not empty; otherwise on.
    static bool enabledFromConfig(const std::optional<SystemParameters>& parameters);
    // The parameter when set and not empty, else the device value (on when never stored).
    static bool loadEnabled(const PreferencesStore& preferences, const std::optional<QString>& accountKey,
                            const std::optional<SystemParameters>& parameters);
    // Writes the device value only; nothing goes to the server.
    static void saveEnabled(PreferencesStore& preferences, const std::optional<QString>& accountKey, bool enabled);

    // "table_mgmt_enabled_" and the account part of the key.
    static QString preferenceKey(const std::optional<QString>& accountKey);
    // The parameter's text: a record's non-null "param_value" in text form, or a plain
    // text; anything else (a bare number, a record without value) is absent.
    static std::optional<QString> paramValueFromSystem(const std::optional<SystemParameters>& parameters);
    // True for "", else exactly for "1" (not trimmed: " 1" and "true" are off).
    static bool parseEnabled(const QString& text);
};

}  // namespace brix
