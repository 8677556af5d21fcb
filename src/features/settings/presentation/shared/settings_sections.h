#pragma once

#include "localization/app_localizations.h"

#include <QString>

#include <vector>

namespace brix {

// The entries of the settings menu column, in their order.
enum class DesktopSettingsSection {
    taxManagement,
    tableManagement,
    topping,
    printInvoice,
    printLabel,
    storeInfo,
    storeSetup,
    loginAccount,
    staff,
    accountManagement,
    storeData,
};

// "taxManagement", "tableManagement", …: also the suffix of the tiles' object names.
QString desktopSettingsSectionName(DesktopSettingsSection section);

struct SettingsMenuEntry {
    DesktopSettingsSection section;
    TextPair label;
    QString route;
};

struct SettingsMenuGroup {
    TextPair header;
    std::vector<SettingsMenuEntry> entries;
};

// The three groups of the hub and the menu column, filtered: the table management entry
// only while table management is on, the account management entry only in the menu column.
std::vector<SettingsMenuGroup> settingsMenuGroups(bool tableManagementEnabled, bool withAccountManagement);

}  // namespace brix
