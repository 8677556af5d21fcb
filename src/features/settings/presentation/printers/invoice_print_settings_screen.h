#pragma once

#include "features/settings/presentation/printers/invoice_print_settings_controller.h"
#include "features/settings/presentation/printers/printer_settings_page.h"

class QLabel;
class QPushButton;
class QToolButton;

namespace brix {

class SettingsSwitchBlock;

// "/home/settings/print-invoice": receipt printing on this device, automatic printing on
// payment, the number of copies and the receipt printer with its paper size. Every change
// is stored at once.
class InvoicePrintSettingsScreen : public PrinterSettingsPage {
    Q_OBJECT
public:
    InvoicePrintSettingsScreen(ProviderContainer& container, Router* router, QWidget* parent = nullptr);

    InvoicePrintSettingsController& controller() { return *m_controller; }

private:
    void renderSettings(const AppLocalizations& t) override;
    QCoro::Task<> editSystemPrinter(SystemPrinter printer) override;
    QCoro::Task<> addPrinter() override;
    QCoro::Task<> editSavedPrinter(int index) override;

    InvoicePrintSettingsController* m_controller;
    SettingsSwitchBlock* m_enabled = nullptr;
    SettingsSwitchBlock* m_autoPrint = nullptr;
    QLabel* m_copiesTitle = nullptr;
    QLabel* m_copiesSubtitle = nullptr;
    QToolButton* m_minus = nullptr;
    QLabel* m_count = nullptr;
    QToolButton* m_plus = nullptr;
    QPushButton* m_useBackOffice = nullptr;
};

}  // namespace brix
