#pragma once

#include "features/settings/presentation/printers/invoice_print_settings_controller.h"
#include "platform/routing/router.h"
#include "platform/state/state.h"

#include <QPointer>
#include <QWidget>

#include <vector>

class QLabel;
class QPushButton;
class QStackedWidget;
class QToolButton;

namespace brix {

class PrinterCard;
class PrinterSectionLabel;
class ProgressRing;
class SettingsCatalogPageScaffold;
class SettingsLinkRow;
class SettingsSwitchBlock;

// "/home/settings/print-invoice": receipt printing on this device, automatic printing on
// payment, the number of copies and the receipt printer with its paper size. Every change
// is stored at once.
class InvoicePrintSettingsScreen : public QWidget, private InvoicePrintSettingsView {
    Q_OBJECT
public:
    InvoicePrintSettingsScreen(ProviderContainer& container, Router* router, QWidget* parent = nullptr);
    ~InvoicePrintSettingsScreen() override;

    InvoicePrintSettingsController& controller() { return *m_controller; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void showSnackBar(const QString& text) override;
    void render();
    void renderPrinters(const AppLocalizations& t);
    QCoro::Task<> editSystemPrinter(SystemPrinter printer);
    QCoro::Task<> addPrinter();
    QCoro::Task<> editSavedPrinter(int index, InvoicePrinterEntry entry);

    ProviderContainer& m_container;
    QPointer<Router> m_router;
    InvoicePrintSettingsController* m_controller;
    QStackedWidget* m_stack;
    SettingsCatalogPageScaffold* m_scaffold = nullptr;
    SettingsSwitchBlock* m_enabled = nullptr;
    SettingsSwitchBlock* m_autoPrint = nullptr;
    QLabel* m_copiesTitle = nullptr;
    QLabel* m_copiesSubtitle = nullptr;
    QToolButton* m_minus = nullptr;
    QLabel* m_count = nullptr;
    QToolButton* m_plus = nullptr;
    QPushButton* m_useBackOffice = nullptr;
    PrinterSectionLabel* m_printerHeader = nullptr;
    ProgressRing* m_printersLoading = nullptr;
    QLabel* m_printersError = nullptr;
    QLabel* m_noPrinters = nullptr;
    PrinterCard* m_systemCard = nullptr;
    SettingsLinkRow* m_refresh = nullptr;
    PrinterCard* m_savedCard = nullptr;
    SettingsLinkRow* m_add = nullptr;
    QList<SystemPrinter> m_shownSystem;
    std::vector<InvoicePrinterEntry> m_shownSaved;
    bool m_rowsBuilt = false;
    ProviderConsumer m_consumer;
};

}  // namespace brix
