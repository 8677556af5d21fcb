#pragma once

#include "features/settings/presentation/printers/label_print_settings_page_controller.h"
#include "features/settings/presentation/printers/printer_settings_page.h"

namespace brix {

class SettingsSwitchBlock;

// "/home/settings/print-label": label printing on this device (on, apart from payment, the
// table name, the logo) and the label printer with its label size and product filter.
// Every change is stored at once.
class LabelPrintSettingsScreen : public PrinterSettingsPage {
    Q_OBJECT
public:
    LabelPrintSettingsScreen(ProviderContainer& container, Router* router, QWidget* parent = nullptr);

    LabelPrintSettingsPageController& controller() { return *m_controller; }

private:
    void renderSettings(const AppLocalizations& t) override;
    QCoro::Task<> editSystemPrinter(SystemPrinter printer) override;
    QCoro::Task<> editSavedPrinter(int index) override;
    QCoro::Task<> addPrinter() override;

    LabelPrintSettingsPageController* m_controller;
    SettingsSwitchBlock* m_enabled = nullptr;
    SettingsSwitchBlock* m_separate = nullptr;
    SettingsSwitchBlock* m_tableName = nullptr;
    SettingsSwitchBlock* m_logo = nullptr;
};

}  // namespace brix
