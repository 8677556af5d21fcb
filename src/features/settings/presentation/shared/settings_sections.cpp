/*
 * Supplies the settings menu as three groups of entries, and a fixed text name for each section.
 * Nothing is stored between calls: the menu is built anew from the two flags, so a caller has to
 * ask again after a flag changes.
 */
#include "features/settings/presentation/shared/settings_sections.h"

#include "features/settings/presentation/settings_texts.h"

namespace brix {


QString desktopSettingsSectionName(DesktopSettingsSection section)
{
    switch (section) {
    case DesktopSettingsSection::taxManagement:
        return QStringLiteral("taxManagement");
    case DesktopSettingsSection::tableManagement:
        return QStringLiteral("tableManagement");
    case DesktopSettingsSection::topping:
        return QStringLiteral("topping");
    case DesktopSettingsSection::printInvoice:
        return QStringLiteral("printInvoice");
    case DesktopSettingsSection::printLabel:
        return QStringLiteral("printLabel");
    case DesktopSettingsSection::storeInfo:
        return QStringLiteral("storeInfo");
    case DesktopSettingsSection::storeSetup:
        return QStringLiteral("storeSetup");
    case DesktopSettingsSection::loginAccount:
        return QStringLiteral("loginAccount");
    case DesktopSettingsSection::staff:
        return QStringLiteral("staff");
    case DesktopSettingsSection::accountManagement:
        return QStringLiteral("accountManagement");
    // Leaves the switch so that the function ends in a return, which also answers for a value
    // outside the enumerators. Without a default label, compilers can warn when a new enumerator
    // is not handled.
    case DesktopSettingsSection::storeData:
        break;
    }
    return QStringLiteral("storeData");
}

std::vector<SettingsMenuGroup> settingsMenuGroups(bool tableManagementEnabled, bool withAccountManagement)
{
    using S = DesktopSettingsSection;
    // The routes built on this base have to equal the full paths in settingsRouteRows, so a
    // renamed page needs changing in both places.
    const QString base = QStringLiteral("/home/settings/");
    SettingsMenuGroup sales{settings_texts::salesSection, {{S::taxManagement, settings_texts::taxManagement, base + "tax-management"}}};
    // Appended before topping to keep its place in the middle: the group has three entries with
    // table management on and two, tax and topping, with it off.
    if (tableManagementEnabled)
        sales.entries.push_back({S::tableManagement, settings_texts::tableManagement, base + "table-management"});
    sales.entries.push_back({S::topping, settings_texts::topping, base + "topping"});

    SettingsMenuGroup hardware{settings_texts::hardwareSection,
                               {{S::printInvoice, settings_texts::printInvoice, base + "print-invoice"},
                                {S::printLabel, settings_texts::printLabel, base + "print-label"}}};

    SettingsMenuGroup account{settings_texts::accountSection,
                              {{S::storeInfo, settings_texts::storeInfo, base + "store-info"},
                               {S::storeSetup, settings_texts::storeSetup, base + "store-setup"},
                               {S::loginAccount, settings_texts::loginAccount, base + "login-account"},
                               {S::staff, settings_texts::staff, base + "staff"}}};
    // Goes in ahead of store data, which stays last: six entries with the flag, five without.
    if (withAccountManagement)
        account.entries.push_back({S::accountManagement, settings_texts::accountManagement, base + "account-management"});
    account.entries.push_back({S::storeData, settings_texts::storeData, base + "store-data"});
    return {sales, hardware, account};
}

}  // namespace brix
