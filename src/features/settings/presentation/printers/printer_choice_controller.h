#pragma once

// What the receipt and the label printing pages share: the choice of one printer among the
// system's printers and the LAN printers saved on this device, the listing of the system
// printers, and the editing of the saved list. Each page adds its own switches and what a
// saved entry carries (paper size, or label size and products).

#include "features/settings/presentation/printers/receipt_printer_texts.h"
#include "printouts/settings/invoice_print_settings_storage.h"
#include "localization/app_localizations.h"
#include "platform/printing/printing_service.h"
#include "platform/state/state.h"

#include <QCoroTask>
#include <QList>
#include <QObject>

#include <memory>
#include <optional>
#include <vector>

namespace brix {

class BleCentral;

// The id a saved LAN printer is chosen under: "saved_ip_" and its address.
QString savedPrinterId(const QString& ip);

// Whether a saved entry at `ip` is the chosen printer: by address when the choice has one,
// else by its "saved_ip_" id (two entries with one address are both chosen).
bool isSavedAddressChosen(const std::optional<PosInvoicePrinterSnapshot>& choice, const QString& ip);

// Where `entry` is in the stored list: at `index` when that is the same printer, else the
// first same printer; none when it is gone.
template <class Entry, class Same>
std::optional<int> locateSavedEntry(const std::vector<Entry>& stored, int index, const Entry& entry, Same same)
{
    if (index >= 0 && index < int(stored.size()) && same(stored[size_t(index)], entry))
        return index;
    for (size_t i = 0; i < stored.size(); ++i)
        if (same(stored[i], entry))
            return int(i);
    return std::nullopt;
}

// A saved printer as its row shows it.
struct SavedPrinterRow {
    QString name;
    QString address;
    bool chosen = false;
};

class PrinterChoiceView {
public:
    virtual ~PrinterChoiceView() = default;
    virtual void showSnackBar(const QString& text) = 0;
};

class PrinterChoiceController : public QObject {
    Q_OBJECT
public:
    bool isLoading() const { return m_loading; }
    const std::optional<PosInvoicePrinterSnapshot>& selectedPrinter() const { return m_selected; }
    const QList<SystemPrinter>& systemPrinters() const { return m_systemPrinters; }
    bool isLoadingSystemPrinters() const { return m_loadingSystemPrinters; }
    std::optional<TextPair> systemPrintersError() const { return m_systemPrintersError; }
    bool isSystemPrinterSelected(const SystemPrinter& printer) const;

    // The name a system printer's row shows.
    virtual QString systemPrinterTitle(const SystemPrinter& printer) const { return printer.name; }
    virtual std::vector<SavedPrinterRow> savedPrinterRows() const = 0;

    std::optional<QString> accountKey() const;

    // Reads what the page shows, then lists the system printers.
    virtual QCoro::Task<> load() = 0;
    QCoro::Task<> fetchSystemPrinters();
    // Row taps: store the choice and say so (also for the printer already chosen).
    virtual void selectSystemPrinter(const SystemPrinter& printer) = 0;
    virtual void selectSavedPrinterAt(int index) = 0;

    // The page closes: a Bluetooth scan still running is stopped, its errors ignored.
    void close();

signals:
    void changed();

protected:
    // `pageName` names the page in what is logged ("receipt printing").
    PrinterChoiceController(ProviderContainer& container, PrinterChoiceView& view, QString pageName,
                            QObject* parent);

    // Stores the choice of this page's printer; none removes it.
    virtual void storeChoice(const std::optional<QString>& key,
                             const std::optional<PosInvoicePrinterSnapshot>& choice) = 0;
    // A listing came in; it is shown after this.
    virtual void printersListed(const QList<SystemPrinter>& /*printers*/) {}

    // Stores the choice and shows it; a refused write throws.
    void storeChosen(const PosInvoicePrinterSnapshot& choice);
    // A row tap: stores the choice and says so; a refused write is logged and changes nothing.
    void choose(const PosInvoicePrinterSnapshot& choice);
    void say(const TextPair& text);
    void warn(const char* what, const std::exception& error) const;

    ProviderContainer& m_container;
    PrinterChoiceView& m_view;
    QString m_pageName;
    std::shared_ptr<BleCentral> m_bluetooth;
    bool m_loading = true;
    std::optional<PosInvoicePrinterSnapshot> m_selected;
    QList<SystemPrinter> m_systemPrinters;
    bool m_loadingSystemPrinters = false;
    std::optional<TextPair> m_systemPrintersError;
};

// The list of LAN printers of type `Entry` saved on this device.
template <class Entry>
class SavedPrinterChoiceController : public PrinterChoiceController {
public:
    const std::vector<Entry>& savedPrinters() const { return m_savedPrinters; }
    bool isSavedPrinterSelected(const Entry& entry) const { return isSavedAddressChosen(m_selected, entry.ip); }
    std::optional<Entry> savedPrinterAt(int index) const
    {
        if (index < 0 || index >= int(m_savedPrinters.size()))
            return std::nullopt;
        return m_savedPrinters[size_t(index)];
    }

    std::vector<SavedPrinterRow> savedPrinterRows() const override
    {
        std::vector<SavedPrinterRow> rows;
        for (const Entry& entry : m_savedPrinters)
            rows.push_back({entry.name, entry.ip, isSavedPrinterSelected(entry)});
        return rows;
    }

    void selectSavedPrinterAt(int index) override
    {
        if (const std::optional<Entry> entry = savedPrinterAt(index))
            selectSavedPrinter(*entry);
    }
    virtual void selectSavedPrinter(const Entry& entry) = 0;

    void reloadSavedPrinters()
    {
        m_savedPrinters = loadSaved(accountKey());
        emit changed();
    }

    // The save action of a saved printer's sheet, locating the entry afresh in storage;
    // the choice follows the entry when it was the chosen one.
    void saveSavedPrinter(int index, const Entry& original, const Entry& edited)
    {
        std::optional<StoredEntry> found = findStored(index, original);
        if (!found)
            return;
        found->list[size_t(found->position)] = edited;
        storeSaved(found->key, found->list);
        savedEntryEdited(edited);
        if (found->wasChosen) {
            const PosInvoicePrinterSnapshot choice = savedChoice(edited);
            storeChoice(found->key, choice);
            m_selected = choice;
        }
        m_savedPrinters = found->list;
        emit changed();
    }

    // The delete action of a saved printer's sheet; the choice goes with the entry.
    void deleteSavedPrinter(int index, const Entry& original)
    {
        std::optional<StoredEntry> found = findStored(index, original);
        if (!found)
            return;
        found->list.erase(found->list.begin() + found->position);
        storeSaved(found->key, found->list);
        if (found->wasChosen) {
            storeChoice(found->key, std::nullopt);
            m_selected.reset();
        }
        m_savedPrinters = found->list;
        emit changed();
        say(receipt_printer_texts::printerDeleted);
    }

protected:
    using PrinterChoiceController::PrinterChoiceController;

    // A saved entry as storage has it now.
    struct StoredEntry {
        std::optional<QString> key;
        std::vector<Entry> list;
        int position = 0;
        bool wasChosen = false;
    };

    // Locates the entry afresh in storage; none when it is gone.
    std::optional<StoredEntry> findStored(int index, const Entry& original) const
    {
        StoredEntry found{accountKey(), {}, 0, isSavedPrinterSelected(original)};
        found.list = loadSaved(found.key);
        const std::optional<int> position = locate(found.list, index, original);
        if (!position)
            return std::nullopt;
        found.position = *position;
        return found;
    }

    virtual std::vector<Entry> loadSaved(const std::optional<QString>& key) const = 0;
    virtual void storeSaved(const std::optional<QString>& key, const std::vector<Entry>& printers) = 0;
    virtual std::optional<int> locate(const std::vector<Entry>& stored, int index, const Entry& entry) const = 0;
    // The choice that stands for a saved entry.
    virtual PosInvoicePrinterSnapshot savedChoice(const Entry& entry) const = 0;
    // An edited entry is stored, before the choice follows it.
    virtual void savedEntryEdited(const Entry& /*edited*/) {}

    std::vector<Entry> m_savedPrinters;
};

}  // namespace brix
