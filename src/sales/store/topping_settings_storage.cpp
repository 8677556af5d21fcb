/*
 * Keeps one on/off switch per account in the device preferences, loading and saving it under the
 * same key, with a missing value read as on.
 */
#include "sales/store/topping_settings_storage.h"

#include "sales/store/store_sales_interface_storage.h"
#include "platform/storage/preferences_store.h"

namespace brix {

QString ToppingSettingsStorage::preferenceKey(const std::optional<QString>& accountKey)
{
    // The prefix keeps this switch apart from the table management one, whose key ends in the same
    // account part.
    return QStringLiteral("topping_management_enabled_") + StoreSalesInterfaceStorage::accountPart(accountKey);
}

bool ToppingSettingsStorage::loadManagementEnabled(const PreferencesStore& preferences,
                                                   const std::optional<QString>& accountKey)
{
    return preferences.getBool(preferenceKey(accountKey)).value_or(true);
}

bool ToppingSettingsStorage::saveManagementEnabled(PreferencesStore& preferences,
                                                   const std::optional<QString>& accountKey, bool enabled)
{
    return preferences.setBool(preferenceKey(accountKey), enabled);
}

}  // namespace brix
