#pragma once

#include "features/settings/presentation/printers/printer_choice_controller.h"
#include "platform/routing/router.h"
#include "platform/state/state.h"

#include <QPointer>
#include <QWidget>

#include <vector>

class QLabel;
class QStackedWidget;
class QVBoxLayout;

namespace brix {

class PrinterCard;
class PrinterSectionLabel;
class ProgressRing;
class SettingsCatalogPageScaffold;
class SettingsLinkRow;

// The texts of a printing page's printer list.
struct PrinterSettingsPageTexts {
    TextPair title{};
    TextPair section{};
    TextPair add{};
    TextPair edit{};
};

// Where a printing page's printer list leaves room, beyond the column's spacing.
struct PrinterSettingsPageGaps {
    int spacing = 0;
    int headerAbove = 0;
    int headerBelow = 0;
    int errorBottom = 0;
    // Between the printer cards.
    int cards = 0;
};

// What tells the receipt and the label printing pages apart around their printer list.
struct PrinterSettingsPageLook {
    // Starts the page's object names: "<prefix>PrintSettingsScreen", "<prefix>PrintLoading",
    // "<prefix>PrinterHeader", "<prefix>RefreshPrinters", "<prefix>AddPrinter" and so on.
    QString prefix;
    // Starts the names of the printer lists and rows ("<list prefix>SystemPrintersList",
    // "<list prefix>SavedPrinterRow0"); none gives "systemPrintersList".
    QString listPrefix;
    // What is logged of the page's work ("receipt printing").
    QString logName;
    PrinterSettingsPageTexts texts;
    PrinterSettingsPageGaps gaps;
    bool savedBeforeRefresh = false;
    // A line saying there are no system printers ("<prefix>NoPrinters").
    bool saysNoPrinters = false;
    bool savedRowsWithIcon = false;

    // A list's or row's name: "SystemPrintersList" under the list prefix.
    QString listName(const QString& name) const;
};

// A printing settings page: a card of the page's own settings over the choice of the
// printer (system printers, saved LAN printers, refresh, add). Every change is stored at
// once. The subclass makes its controller and its card, then calls build().
class PrinterSettingsPage : public QWidget, protected PrinterChoiceView {
    Q_OBJECT
public:
    ~PrinterSettingsPage() override;

protected:
    PrinterSettingsPage(ProviderContainer& container, Router* router, PrinterSettingsPageLook look,
                        QWidget* parent);

    // Where the subclass's card goes.
    QWidget* listWidget() const { return m_list; }
    void build(PrinterChoiceController* controller, QWidget* settingsCard);

    // The page's own settings, at each render.
    virtual void renderSettings(const AppLocalizations& t) = 0;
    virtual QCoro::Task<> editSystemPrinter(SystemPrinter printer) = 0;
    virtual QCoro::Task<> editSavedPrinter(int index) = 0;
    virtual QCoro::Task<> addPrinter() = 0;

    void showSnackBar(const QString& text) override;
    void paintEvent(QPaintEvent* event) override;

    ProviderContainer& m_container;
    QPointer<Router> m_router;
    ProviderConsumer m_consumer;

private:
    void render();
    void renderPrinters(const AppLocalizations& t);
    QString systemRowName(int index) const;
    QString savedRowName(int index) const;
    void rebuildRows(const QList<SystemPrinter>& system, const std::vector<SavedPrinterRow>& saved);

    PrinterSettingsPageLook m_look;
    PrinterChoiceController* m_choice = nullptr;
    QStackedWidget* m_stack;
    QWidget* m_list;
    QVBoxLayout* m_column;
    SettingsCatalogPageScaffold* m_scaffold = nullptr;
    PrinterSectionLabel* m_printerHeader = nullptr;
    ProgressRing* m_printersLoading = nullptr;
    QLabel* m_printersError = nullptr;
    QLabel* m_noPrinters = nullptr;
    PrinterCard* m_systemCard = nullptr;
    PrinterCard* m_savedCard = nullptr;
    SettingsLinkRow* m_refresh = nullptr;
    SettingsLinkRow* m_add = nullptr;
    QList<SystemPrinter> m_shownSystem;
    std::vector<std::pair<QString, QString>> m_shownSaved;
    bool m_rowsBuilt = false;
};

}  // namespace brix
