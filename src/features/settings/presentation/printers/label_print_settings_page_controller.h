#pragma once

// The logic of the label printing page: the four label switches of the account, and the
// choice of the label printer among the system's printers and the LAN label printers saved
// on this device, each with its label size and product filter. No widgets here.

#include "printouts/label_print/pos_label_item.h"
#include "printouts/settings/label_print_settings_storage.h"
#include "localization/app_localizations.h"
#include "platform/printing/printing_service.h"
#include "platform/state/state.h"

#include <QCoroTask>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QObject>

#include <memory>
#include <optional>
#include <vector>

namespace brix {

class BleCentral;

// The one label a test print sends: "Test in tem", no toppings, no note, price 0, no table,
// 1 of 1, printed at `now`.
PosLabelItem labelPrinterTestLabel(const QDateTime& now);

// Whether the saved entry is the chosen label printer: by address when the choice has one,
// else by its "saved_ip_" id (two entries with one address are both chosen).
bool isSavedLabelIpPrinterSelected(const std::optional<PosInvoicePrinterSnapshot>& choice,
                                   const LabelPrinterEntry& entry);
// Same name, address, label size and product ids in the same order.
bool isSameSavedLabelPrinter(const LabelPrinterEntry& a, const LabelPrinterEntry& b);
// Where `entry` is in the stored list: at `index` when that is the same printer, else the
// first same printer; none when it is gone.
std::optional<int> locateSavedLabelPrinter(const std::vector<LabelPrinterEntry>& stored, int index,
                                           const LabelPrinterEntry& entry);
// The name shown for a system printer: its overlay's display name, else its own name.
QString labelSystemPrinterTitle(const SystemPrinter& printer, const QMap<QString, LabelPrinterOverlay>& overlays);

class LabelPrintSettingsPageView {
public:
    virtual ~LabelPrintSettingsPageView() = default;
    virtual void showSnackBar(const QString& text) = 0;
};

class LabelPrintSettingsPageController : public QObject {
    Q_OBJECT
public:
    LabelPrintSettingsPageController(ProviderContainer& container, LabelPrintSettingsPageView& view,
                                     QObject* parent = nullptr);

    bool isLoading() const { return m_loading; }
    // The switches as the settings provider has them.
    LabelPrintSettingsSnapshot settings() const;

    const std::optional<PosInvoicePrinterSnapshot>& selectedPrinter() const { return m_selected; }
    const QMap<QString, LabelPrinterOverlay>& overlays() const { return m_overlays; }
    const std::vector<LabelPrinterEntry>& savedPrinters() const { return m_savedPrinters; }
    const QList<SystemPrinter>& systemPrinters() const { return m_systemPrinters; }
    bool isLoadingSystemPrinters() const { return m_loadingSystemPrinters; }
    std::optional<TextPair> systemPrintersError() const { return m_systemPrintersError; }

    bool isSystemPrinterSelected(const SystemPrinter& printer) const;
    bool isSavedPrinterSelected(const LabelPrinterEntry& entry) const;
    QString systemPrinterTitle(const SystemPrinter& printer) const;

    std::optional<QString> accountKey() const;

    // Reads the choice and the overlays, shows the page, then reads the saved printers and
    // lists the system printers.
    QCoro::Task<> load();

    // Each stores all four switches, only the named one changed.
    void setLabelPrintEnabled(bool on);
    void setSeparateFromPayment(bool on);
    void setPrintTableName(bool on);
    void setPrintWithLogo(bool on);

    QCoro::Task<> fetchSystemPrinters();
    void loadSavedLabelPrinters();
    void reloadLabelOverlays();

    // Row taps: store the choice and say so (also for the printer already chosen).
    void selectSystemPrinter(const SystemPrinter& printer);
    void selectSavedIpPrinter(const LabelPrinterEntry& entry);

    // What a system printer's sheet opens with, from its stored overlay.
    LabelPrinterEntry systemPrinterSheetEntry(const SystemPrinter& printer) const;
    // The save action of a system printer's sheet: its overlay, the choice untouched.
    void saveSystemPrinterOverlay(const SystemPrinter& printer, const LabelPrinterEntry& edited);
    // A test label on the system printer as listed now, at the given label size; false
    // when it is no longer listed or printing fails.
    QCoro::Task<bool> testSystemPrinter(SystemPrinter printer, QString labelSizeId);

    // The actions of a saved printer's sheet, locating the entry afresh in storage.
    void saveSavedLabelPrinter(int index, const LabelPrinterEntry& original, const LabelPrinterEntry& edited);
    void deleteSavedLabelPrinter(int index, const LabelPrinterEntry& original);
    // The save action of the add sheet: appends to the stored list.
    void addSavedLabelPrinter(const LabelPrinterEntry& entry);

    // The page closes: a Bluetooth scan still running is stopped, its errors ignored.
    void close();

signals:
    void changed();

private:
    std::shared_ptr<LabelPrintSettingsStorage> storage() const;
    void persist(const LabelPrintSettingsSnapshot& snapshot);
    void choose(const PosInvoicePrinterSnapshot& choice);
    void say(const TextPair& text);

    ProviderContainer& m_container;
    LabelPrintSettingsPageView& m_view;
    std::shared_ptr<BleCentral> m_bluetooth;
    bool m_loading = true;
    std::optional<PosInvoicePrinterSnapshot> m_selected;
    QMap<QString, LabelPrinterOverlay> m_overlays;
    std::vector<LabelPrinterEntry> m_savedPrinters;
    QList<SystemPrinter> m_systemPrinters;
    bool m_loadingSystemPrinters = false;
    std::optional<TextPair> m_systemPrintersError;
};

}  // namespace brix
