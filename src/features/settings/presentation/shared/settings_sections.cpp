#include "features/settings/presentation/shared/settings_sections.h"

#include "features/settings/presentation/settings_texts.h"

namespace brix {

namespace texts = settings_texts;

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
    case DesktopSettingsSection::storeData:
        break;
    }
    return QStringLiteral("storeData");
}

std::vector<SettingsMenuGroup> settingsMenuGroups(bool tableManagementEnabled, bool withAccountManagement)
{
    using S = DesktopSettingsSection;
    const QString base = QStringLiteral("/home/settings/");
    SettingsMenuGroup sales{texts::salesSection, {{S::taxManagement, texts::taxManagement, base + "tax-management"}}};
    if (tableManagementEnabled)
        sales.entries.push_back({S::tableManagement, texts::tableManagement, base + "table-management"});
    sales.entries.push_back({S::topping, texts::topping, base + "topping"});

    SettingsMenuGroup hardware{texts::hardwareSection,
                               {{S::printInvoice, texts::printInvoice, base + "print-invoice"},
                                {S::printLabel, texts::printLabel, base + "print-label"}}};

    SettingsMenuGroup account{texts::accountSection,
                              {{S::storeInfo, texts::storeInfo, base + "store-info"},
                               {S::storeSetup, texts::storeSetup, base + "store-setup"},
                               {S::loginAccount, texts::loginAccount, base + "login-account"},
                               {S::staff, texts::staff, base + "staff"}}};
    if (withAccountManagement)
        account.entries.push_back({S::accountManagement, texts::accountManagement, base + "account-management"});
    account.entries.push_back({S::storeData, texts::storeData, base + "store-data"});
    return {sales, hardware, account};
}

}  // namespace brix
