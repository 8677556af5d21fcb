#pragma once

#include "features/settings/presentation/printers/label_print_settings_page_controller.h"
#include "platform/routing/router.h"
#include "platform/state/state.h"

#include <QPointer>
#include <QWidget>

#include <vector>

class QLabel;
class QStackedWidget;

namespace brix {

class PrinterCard;
class PrinterSectionLabel;
class ProgressRing;
class SettingsCatalogPageScaffold;
class SettingsLinkRow;
class SettingsSwitchBlock;

// "/home/settings/print-label": label printing on this device (on, apart from payment, the
// table name, the logo) and the label printer with its label size and product filter.
// Every change is stored at once.
class LabelPrintSettingsScreen : public QWidget, private LabelPrintSettingsPageView {
    Q_OBJECT
public:
    LabelPrintSettingsScreen(ProviderContainer& container, Router* router, QWidget* parent = nullptr);
    ~LabelPrintSettingsScreen() override;

    LabelPrintSettingsPageController& controller() { return *m_controller; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void showSnackBar(const QString& text) override;
    void render();
    void renderSwitches(const AppLocalizations& t);
    void renderPrinters(const AppLocalizations& t);
    QCoro::Task<> editSystemPrinter(SystemPrinter printer);
    QCoro::Task<> editSavedPrinter(int index, LabelPrinterEntry entry);
    QCoro::Task<> addPrinter();

    ProviderContainer& m_container;
    QPointer<Router> m_router;
    LabelPrintSettingsPageController* m_controller;
    QStackedWidget* m_stack;
    SettingsCatalogPageScaffold* m_scaffold = nullptr;
    SettingsSwitchBlock* m_enabled = nullptr;
    SettingsSwitchBlock* m_separate = nullptr;
    SettingsSwitchBlock* m_tableName = nullptr;
    SettingsSwitchBlock* m_logo = nullptr;
    PrinterSectionLabel* m_printerHeader = nullptr;
    ProgressRing* m_printersLoading = nullptr;
    QLabel* m_printersError = nullptr;
    PrinterCard* m_systemCard = nullptr;
    PrinterCard* m_savedCard = nullptr;
    SettingsLinkRow* m_refresh = nullptr;
    SettingsLinkRow* m_add = nullptr;
    QList<SystemPrinter> m_shownSystem;
    std::vector<LabelPrinterEntry> m_shownSaved;
    bool m_rowsBuilt = false;
    ProviderConsumer m_consumer;
};

}  // namespace brix
