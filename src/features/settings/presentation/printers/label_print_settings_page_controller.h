#pragma once

// The logic of the label printing page: the four label switches of the account, and the
// choice of the label printer among the system's printers and the LAN label printers saved
// on this device, each with its label size and product filter. No widgets here.

#include "printouts/label_print/pos_label_item.h"
#include "features/settings/presentation/printers/printer_choice_controller.h"
#include "printouts/settings/label_print_settings_storage.h"

#include <QDateTime>
#include <QMap>

namespace brix {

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

using LabelPrintSettingsPageView = PrinterChoiceView;

class LabelPrintSettingsPageController : public SavedPrinterChoiceController<LabelPrinterEntry> {
    Q_OBJECT
public:
    LabelPrintSettingsPageController(ProviderContainer& container, LabelPrintSettingsPageView& view,
                                     QObject* parent = nullptr);

    // The switches as the settings provider has them.
    LabelPrintSettingsSnapshot settings() const;

    const QMap<QString, LabelPrinterOverlay>& overlays() const { return m_overlays; }
    QString systemPrinterTitle(const SystemPrinter& printer) const override;

    // Reads the choice and the overlays, shows the page, then reads the saved printers and
    // lists the system printers.
    QCoro::Task<> load() override;

    // Each stores all four switches, only the named one changed.
    void setLabelPrintEnabled(bool on);
    void setSeparateFromPayment(bool on);
    void setPrintTableName(bool on);
    void setPrintWithLogo(bool on);

    void reloadLabelOverlays();

    // Row taps: store the choice and say so (also for the printer already chosen).
    void selectSystemPrinter(const SystemPrinter& printer) override;
    void selectSavedPrinter(const LabelPrinterEntry& entry) override;

    // What a system printer's sheet opens with, from its stored overlay.
    LabelPrinterEntry systemPrinterSheetEntry(const SystemPrinter& printer) const;
    // The save action of a system printer's sheet: its overlay, the choice untouched.
    void saveSystemPrinterOverlay(const SystemPrinter& printer, const LabelPrinterEntry& edited);
    // A test label on the system printer as listed now, at the given label size; false
    // when it is no longer listed or printing fails.
    QCoro::Task<bool> testSystemPrinter(SystemPrinter printer, QString labelSizeId);

    // The save action of the add sheet: appends to the stored list.
    void addSavedLabelPrinter(const LabelPrinterEntry& entry);

private:
    std::shared_ptr<LabelPrintSettingsStorage> storage() const;
    void storeChoice(const std::optional<QString>& key, const std::optional<PosInvoicePrinterSnapshot>& choice) override;
    std::vector<LabelPrinterEntry> loadSaved(const std::optional<QString>& key) const override;
    void storeSaved(const std::optional<QString>& key, const std::vector<LabelPrinterEntry>& printers) override;
    std::optional<int> locate(const std::vector<LabelPrinterEntry>& stored, int index,
                              const LabelPrinterEntry& entry) const override;
    PosInvoicePrinterSnapshot savedChoice(const LabelPrinterEntry& entry) const override;
    void persist(const LabelPrintSettingsSnapshot& snapshot);

    QMap<QString, LabelPrinterOverlay> m_overlays;
};

}  // namespace brix
