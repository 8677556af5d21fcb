/*
 * Decides whether selling works by tables from two sources: the store's parameter text, which wins
 * whenever it is non-empty, and a boolean kept in the device preferences per account. Both readers
 * fetch the text through paramValueFromSystem and judge it with parseEnabled, but only loadEnabled
 * falls back to the preferences. A value written by saveEnabled therefore has no effect on
 * loadEnabled while the parameter is set.
 */
#include "sales/store/table_management_storage.h"

#include "sales/store/store_sales_interface_storage.h"
#include "platform/storage/preferences_store.h"

namespace brix {

std::optional<QString> TableManagementStorage::paramValueFromSystem(const std::optional<SystemParameters>& parameters)
{
    return storeParameterText(parameters, kParameterName);
}

bool TableManagementStorage::parseEnabled(const QString& text)
{
    return text.isEmpty() || text == QStringLiteral("1");
}

bool TableManagementStorage::enabledFromConfig(const std::optional<SystemParameters>& parameters)
{
    const std::optional<QString> text = paramValueFromSystem(parameters);
    return !text || text->isEmpty() || parseEnabled(*text);
}

QString TableManagementStorage::preferenceKey(const std::optional<QString>& accountKey)
{
    return QStringLiteral("table_mgmt_enabled_") + StoreSalesInterfaceStorage::accountPart(accountKey);
}

bool TableManagementStorage::loadEnabled(const PreferencesStore& preferences, const std::optional<QString>& accountKey,
                                         const std::optional<SystemParameters>& parameters)
{
    const std::optional<QString> text = paramValueFromSystem(parameters);
    // An empty text must not reach parseEnabled, which would answer true and hide a stored false.
    if (text && !text->isEmpty())
        return parseEnabled(*text);
    return preferences.getBool(preferenceKey(accountKey)).value_or(true);
}

void TableManagementStorage::saveEnabled(PreferencesStore& preferences, const std::optional<QString>& accountKey,
                                         bool enabled)
{
    preferences.setBool(preferenceKey(accountKey), enabled);
}

}  // namespace brix
