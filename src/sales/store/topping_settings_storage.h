#pragma once

#include <QString>

#include <optional>

namespace brix {

class PreferencesStore;

// The per-account device switch "topping management"; the store has no parameter for it
// and nothing is sent to the server.
class ToppingSettingsStorage {
public:
    ToppingSettingsStorage() = delete;

    // "topping_management_enabled_" and the account part of the key.
    static QString preferenceKey(const std::optional<QString>& accountKey);
    // On when never stored.
    static bool loadManagementEnabled(const PreferencesStore& preferences, const std::optional<QString>& accountKey);
    // False when the store could not write.
    static bool saveManagementEnabled(PreferencesStore& preferences, const std::optional<QString>& accountKey,
                                      bool enabled);
};

}  // namespace brix
