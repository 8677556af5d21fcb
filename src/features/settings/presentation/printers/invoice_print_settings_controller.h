#pragma once

// The logic of the receipt printing page: its switches and copy count, and the choice of
// the receipt printer among the system's printers and the LAN printers saved on this
// device, with the paper size remembered per printer. No widgets here: the page binds.

#include "features/settings/presentation/printers/printer_choice_controller.h"

#include <QMap>

namespace brix {

// A choice of a LAN printer: an address, or a "saved_ip_" id.
bool isLanSelection(const PosInvoicePrinterSnapshot& choice);
// Whether the saved entry is the chosen printer: by address when the choice has one,
// else by its "saved_ip_" id (two entries with one address are both chosen).
bool isSavedPrinterSelected(const std::optional<PosInvoicePrinterSnapshot>& choice, const InvoicePrinterEntry& entry);
// Two entries are the same printer when name, address and paper code agree.
bool isSameSavedPrinter(const InvoicePrinterEntry& a, const InvoicePrinterEntry& b);
// Where `entry` is in the stored list: at `index` when that is the same printer, else the
// first same printer; none when it is gone.
std::optional<int> locateSavedPrinter(const std::vector<InvoicePrinterEntry>& stored, int index,
                                      const InvoicePrinterEntry& entry);

// The back-office paper code of a printer: the explicit code, else the remembered one,
// else the choice's when it is this printer ("1" when it has none), else the fallback,
// else "1". Blank codes count as none.
QString resolvePaperSizeBo(const QString& printerId, const QMap<QString, QString>& paperSizes,
                           const std::optional<PosInvoicePrinterSnapshot>& choice,
                           const std::optional<QString>& explicitCode = std::nullopt,
                           const std::optional<QString>& fallback = std::nullopt);

// The map with the choice's paper size added when the choice's printer has none yet;
// none when nothing needs writing.
std::optional<QMap<QString, QString>> paperSizeCarryOver(const std::optional<PosInvoicePrinterSnapshot>& choice,
                                                        const QMap<QString, QString>& paperSizes);

// The system printer a refresh chooses: the chosen one while it is listed; else none for
// a LAN choice, and the default printer (flagged, else the first) otherwise.
std::optional<SystemPrinter> systemPrinterRefreshTarget(const QList<SystemPrinter>& printers,
                                                        const std::optional<PosInvoicePrinterSnapshot>& choice);

using InvoicePrintSettingsView = PrinterChoiceView;

class InvoicePrintSettingsController : public SavedPrinterChoiceController<InvoicePrinterEntry> {
    Q_OBJECT
public:
    InvoicePrintSettingsController(ProviderContainer& container, InvoicePrintSettingsView& view,
                                   QObject* parent = nullptr);

    const InvoicePrintSettingsSnapshot& snapshot() const { return m_snap; }

    // The copies shown, the back office's own count (none when it has none) and the stepper.
    int shownCopyCount() const;
    std::optional<int> backOfficeCopyCount() const;
    bool hasDeviceCopyCount() const { return m_snap.localCopyCount.has_value(); }
    bool canDecreaseCopies() const { return shownCopyCount() > 1; }
    bool canIncreaseCopies() const { return shownCopyCount() < 99; }

    const QMap<QString, QString>& printerPaperSizes() const { return m_paperSizes; }
    // The UI paper code a system printer's sheet opens with.
    QString paperSizeCodeForSelection(const QString& printerId) const;

    // Reads the settings, carries the choice's paper size over, shows them, then reloads the
    // saved printers and lists the system printers.
    QCoro::Task<> load() override;

    void setPrintEnabled(bool enabled);
    void setAutoPrintOnPayment(bool enabled);
    void decreaseCopies();
    void increaseCopies();
    void useBackOfficeCopies();

    // A row tap: chooses with its remembered paper size and says so.
    void selectSystemPrinter(const SystemPrinter& printer) override;
    void selectSavedPrinter(const InvoicePrinterEntry& entry) override;

    // The save action of a system printer's sheet: chooses it with that paper size.
    void saveSystemPrinterPaper(const SystemPrinter& printer, const QString& uiPaperCode);

private:
    std::shared_ptr<InvoicePrintSettingsStorage> storage() const;
    void storeChoice(const std::optional<QString>& key, const std::optional<PosInvoicePrinterSnapshot>& choice) override;
    void printersListed(const QList<SystemPrinter>& printers) override;
    std::vector<InvoicePrinterEntry> loadSaved(const std::optional<QString>& key) const override;
    void storeSaved(const std::optional<QString>& key, const std::vector<InvoicePrinterEntry>& printers) override;
    std::optional<int> locate(const std::vector<InvoicePrinterEntry>& stored, int index,
                              const InvoicePrinterEntry& entry) const override;
    PosInvoicePrinterSnapshot savedChoice(const InvoicePrinterEntry& entry) const override;
    void savedEntryEdited(const InvoicePrinterEntry& edited) override;
    void persist(const InvoicePrintSettingsSnapshot& snapshot);
    void persistPrinterPaperSize(const QString& printerId, const QString& code);
    void saveSystemPrinterSelection(const SystemPrinter& printer, bool announce,
                                    const std::optional<QString>& paperSize);

    InvoicePrintSettingsSnapshot m_snap;
    QMap<QString, QString> m_paperSizes;
};

}  // namespace brix
