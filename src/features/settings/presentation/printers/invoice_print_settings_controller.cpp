/*
 * Decides which receipt printer this device uses, with which paper size and how many copies, and
 * stores each change as it is made. Free functions hold the rules for matching printers, resolving
 * a paper code and picking a printer after a refresh; the controller feeds them from m_selected,
 * m_paperSizes and m_snap, and writes the results through the storage it reads from the container.
 * load() has to fill those three before the system printers are listed, because printersListed()
 * decides from them. Paper sizes are remembered and stored as back-office codes, while saved
 * entries and the sheets use UI codes, so values are converted at that border.
 */
#include "features/settings/presentation/printers/invoice_print_settings_controller.h"

#include "core/account/session_providers.h"
#include "printouts/invoice_print/invoice_paper_size.h"
#include "printouts/invoice_print/invoice_print_dispatch.h"
#include "features/settings/presentation/printers/receipt_printer_texts.h"

namespace brix {

namespace rp_texts = receipt_printer_texts;

namespace {

// Gives the code with its outer spaces removed, so " 2 " comes back as "2", and turns a missing,
// empty or all-space code into none. The callers can then test a single condition before going on
// to their next source.
std::optional<QString> nonBlankPaperCode(const std::optional<QString>& code)
{
    if (!code)
        return std::nullopt;
    const QString trimmed = code->trimmed();
    return trimmed.isEmpty() ? std::nullopt : std::optional(trimmed);
}

}  // namespace

// System printers are chosen with an empty address (see saveSystemPrinterSelection), so the
// address test separates the two kinds. The id prefix also catches a LAN choice that carries no
// address.
bool isLanSelection(const PosInvoicePrinterSnapshot& choice)
{
    return !choice.ipAddress.trimmed().isEmpty() || choice.printerId.startsWith(QStringLiteral("saved_ip_"));
}

bool isSavedPrinterSelected(const std::optional<PosInvoicePrinterSnapshot>& choice, const InvoicePrinterEntry& entry)
{
    return isSavedAddressChosen(choice, entry.ip);
}

bool isSameSavedPrinter(const InvoicePrinterEntry& a, const InvoicePrinterEntry& b)
{
    return a.name == b.name && a.ip == b.ip && a.paperSizeCode == b.paperSizeCode;
}

std::optional<int> locateSavedPrinter(const std::vector<InvoicePrinterEntry>& stored, int index,
                                      const InvoicePrinterEntry& entry)
{
    return locateSavedEntry(stored, index, entry, isSameSavedPrinter);
}

// The sources are tried from strongest to weakest and the first usable one returns. With a
// remembered "2" and a fallback "3" the result is "2"; with nothing remembered and another printer
// chosen it is "3"; with no source at all it is "1".
QString resolvePaperSizeBo(const QString& printerId, const QMap<QString, QString>& paperSizes,
                           const std::optional<PosInvoicePrinterSnapshot>& choice,
                           const std::optional<QString>& explicitCode, const std::optional<QString>& fallback)
{
    if (const auto code = nonBlankPaperCode(explicitCode))
        return *code;
    // value() gives an empty string for a printer that is not in the map, and the blank test turns
    // that into none, so no separate contains() check is needed.
    if (const auto remembered = nonBlankPaperCode(paperSizes.value(printerId)))
        return *remembered;
    if (choice && choice->printerId == printerId)
        return choice->paperSize.isEmpty() ? QStringLiteral("1") : choice->paperSize;
    if (const auto code = nonBlankPaperCode(fallback))
        return *code;
    return QStringLiteral("1");
}

// An entry already in the map is left alone, even an empty one, so a size remembered for the
// printer is not replaced by the one in the choice. The input map is copied, not changed; the
// caller stores the result and takes it over.
std::optional<QMap<QString, QString>> paperSizeCarryOver(const std::optional<PosInvoicePrinterSnapshot>& choice,
                                                        const QMap<QString, QString>& paperSizes)
{
    if (!choice || choice->printerId.trimmed().isEmpty() || paperSizes.contains(choice->printerId))
        return std::nullopt;
    QMap<QString, QString> carried = paperSizes;
    carried.insert(choice->printerId, choice->paperSize);
    return carried;
}

std::optional<SystemPrinter> systemPrinterRefreshTarget(const QList<SystemPrinter>& printers,
                                                        const std::optional<PosInvoicePrinterSnapshot>& choice)
{
    // No choice and a blank id both end up as an empty string, which skips the search by URL.
    const QString chosenId = choice ? choice->printerId.trimmed() : QString();
    if (!chosenId.isEmpty())
        for (const SystemPrinter& printer : printers)
            if (printer.url == chosenId)
                return printer;
    // This test has to come before the default is looked for: a LAN printer is not expected in the
    // system's list, and falling through would replace it with a system printer. For example, with
    // A (default) and B listed, a choice of B gives B, a system printer that is gone gives A, and
    // a LAN choice gives none.
    if (choice && isLanSelection(*choice))
        return std::nullopt;
    for (const SystemPrinter& printer : printers)
        if (printer.isDefault)
            return printer;
    if (!printers.isEmpty())
        return printers.first();
    return std::nullopt;
}

InvoicePrintSettingsController::InvoicePrintSettingsController(ProviderContainer& container,
                                                               InvoicePrintSettingsView& view, QObject* parent)
    : SavedPrinterChoiceController(container, view, QStringLiteral("receipt printing"), parent)
{
}

std::shared_ptr<InvoicePrintSettingsStorage> InvoicePrintSettingsController::storage() const
{
    return m_container.read(invoicePrintServicesProvider).settings;
}

void InvoicePrintSettingsController::storeChoice(const std::optional<QString>& key,
                                                 const std::optional<PosInvoicePrinterSnapshot>& choice)
{
    storage()->saveSelectedPosInvoicePrinter(key, choice);
}

std::vector<InvoicePrinterEntry> InvoicePrintSettingsController::loadSaved(const std::optional<QString>& key) const
{
    return storage()->loadPrinters(key);
}

void InvoicePrintSettingsController::storeSaved(const std::optional<QString>& key,
                                                const std::vector<InvoicePrinterEntry>& printers)
{
    storage()->savePrinters(key, printers);
}

std::optional<int> InvoicePrintSettingsController::locate(const std::vector<InvoicePrinterEntry>& stored, int index,
                                                          const InvoicePrinterEntry& entry) const
{
    return locateSavedPrinter(stored, index, entry);
}

// The id is derived from the address alone, so entries that share an address also share one
// remembered paper size. The entry's UI paper code is converted here because a choice holds the
// back-office code.
PosInvoicePrinterSnapshot InvoicePrintSettingsController::savedChoice(const InvoicePrinterEntry& entry) const
{
    return {savedPrinterId(entry.ip), entry.name, entry.ip, boPaperSizeFromUiCode(entry.paperSizeCode)};
}

// Writes under the id of the new address; a size remembered under a previous address is not
// touched here.
void InvoicePrintSettingsController::savedEntryEdited(const InvoicePrinterEntry& edited)
{
    // The edited size is remembered for the edited address whether or not it is chosen:
    // a size remembered earlier would otherwise win when the printer is chosen again.
    persistPrinterPaperSize(savedPrinterId(edited.ip), boPaperSizeFromUiCode(edited.paperSizeCode));
}

// Without a session there are no system parameters, and none is passed on instead. The device's
// own count plays no part here, so the page can name the back office's number beside it.
std::optional<int> InvoicePrintSettingsController::backOfficeCopyCount() const
{
    const std::optional<AccountSession> session = m_container.read(sessionManagerProvider)->currentSession();
    return invoicePrintCopyCountFromSystemParams(session ? session->config.systemParameters : std::nullopt);
}

int InvoicePrintSettingsController::shownCopyCount() const
{
    const std::optional<AccountSession> session = m_container.read(sessionManagerProvider)->currentSession();
    return m_snap.effectiveCopyCount(session ? session->config.systemParameters : std::nullopt);
}

// The same order as resolvePaperSizeBo, without its explicit and fallback codes, and answered as a
// UI code for the sheet. A printer with neither a remembered size nor the current choice opens
// with K80.
QString InvoicePrintSettingsController::paperSizeCodeForSelection(const QString& printerId) const
{
    if (const auto remembered = nonBlankPaperCode(m_paperSizes.value(printerId)))
        return uiPaperSizeCodeFromBo(*remembered);
    if (m_selected && m_selected->printerId == printerId)
        return uiPaperSizeCodeFromBo(m_selected->paperSize);
    return QStringLiteral("K80");
}

QCoro::Task<> InvoicePrintSettingsController::load()
{
    const std::optional<QString> key = accountKey();
    const std::shared_ptr<InvoicePrintSettingsStorage> settings = storage();
    const InvoicePrintSettingsSnapshot snap = settings->load(key);
    const std::optional<PosInvoicePrinterSnapshot> selected = settings->loadSelectedPosInvoicePrinter(key);
    QMap<QString, QString> paperSizes = settings->loadPrinterPaperSizes(key);
    // The carried map is stored as well as used, so the next load finds an entry for this printer
    // and has nothing to carry.
    if (const auto carried = paperSizeCarryOver(selected, paperSizes)) {
        settings->savePrinterPaperSizes(key, *carried);
        paperSizes = *carried;
    }
    // The fields are set together, before changed() and before the listing. With m_selected still
    // empty, printersListed would take the default printer and store it over the user's choice.
    m_snap = snap;
    m_selected = selected;
    m_paperSizes = paperSizes;
    m_loading = false;
    emit changed();
    reloadSavedPrinters();
    auto listing = fetchSystemPrinters();
    co_await listing;
}

void InvoicePrintSettingsController::persist(const InvoicePrintSettingsSnapshot& snapshot)
{
    try {
        storage()->save(accountKey(), snapshot);
    } catch (const std::exception& error) {
        // The control keeps showing the value that is stored.
        warn("settings not stored", error);
        emit changed();
        return;
    }
    // Reached only when the store did not throw, so m_snap does not run ahead of the stored
    // settings.
    m_snap = snapshot;
    emit changed();
}

void InvoicePrintSettingsController::setPrintEnabled(bool enabled)
{
    persist(m_snap.copyWith({.invoicePrintEnabled = enabled}));
}

void InvoicePrintSettingsController::setAutoPrintOnPayment(bool enabled)
{
    persist(m_snap.copyWith({.autoPrintOnPayment = enabled}));
}

// Steps from the count shown, not from the device's own, so the first press while following the
// back office turns its number into a device count: 3 shown becomes a device count of 2. At 1
// nothing is stored.
void InvoicePrintSettingsController::decreaseCopies()
{
    if (canDecreaseCopies())
        persist(m_snap.copyWith({.localCopyCount = shownCopyCount() - 1}));
}

void InvoicePrintSettingsController::increaseCopies()
{
    // The upper limit is checked here as well as on the button: 98 becomes 99, and at 99 the call
    // does nothing.
    if (canIncreaseCopies())
        persist(m_snap.copyWith({.localCopyCount = shownCopyCount() + 1}));
}

void InvoicePrintSettingsController::useBackOfficeCopies()
{
    // Clearing needs its own flag, because the other callers leave localCopyCount out of the
    // change to keep it as it is.
    persist(m_snap.copyWith({.clearLocalCopyCount = true}));
}

void InvoicePrintSettingsController::persistPrinterPaperSize(const QString& printerId, const QString& code)
{
    // A blank id or code is dropped silently, so this path puts no blank entry in the map or the
    // store.
    if (printerId.trimmed().isEmpty() || code.trimmed().isEmpty())
        return;
    m_paperSizes.insert(printerId, code);
    storage()->savePrinterPaperSize(accountKey(), printerId, code);
}

void InvoicePrintSettingsController::saveSystemPrinterSelection(const SystemPrinter& printer, bool announce,
                                                                const std::optional<QString>& paperSize)
{
    // Resolved before anything is written, since both the map and the current choice are inputs.
    // An explicit size, when given, wins over the remembered one.
    const QString code = resolvePaperSizeBo(printer.url, m_paperSizes, m_selected, paperSize);
    persistPrinterPaperSize(printer.url, code);
    // The empty address is what marks this as a system printer for isLanSelection.
    storeChosen({printer.url, printer.name, QString(), code});
    if (announce)
        say(rp_texts::printerSaved);
}

void InvoicePrintSettingsController::selectSystemPrinter(const SystemPrinter& printer)
{
    try {
        saveSystemPrinterSelection(printer, true, std::nullopt);
    } catch (const std::exception& error) {
        warn("printer not chosen", error);
    }
}

void InvoicePrintSettingsController::selectSavedPrinter(const InvoicePrinterEntry& entry)
{
    const QString id = savedPrinterId(entry.ip);
    QString code;
    try {
        // The entry's own size goes in as the fallback, not as the explicit code, so a size
        // remembered for this address wins over it. That is why savedEntryEdited has to overwrite
        // the remembered size after an edit.
        code = resolvePaperSizeBo(id, m_paperSizes, m_selected, std::nullopt,
                                  boPaperSizeFromUiCode(entry.paperSizeCode));
        persistPrinterPaperSize(id, code);
    } catch (const std::exception& error) {
        warn("printer not chosen", error);
        // When the size cannot be stored the printer is not chosen either, and the earlier choice
        // stays.
        return;
    }
    choose({id, entry.name, entry.ip, code});
}

// Stores the target again even when it is already chosen, which takes over the name the system now
// reports. The choice's own size is passed as explicit in that case; a newly picked default gets
// its remembered size, or "1". Nothing is announced, because the user did not tap a row.
void InvoicePrintSettingsController::printersListed(const QList<SystemPrinter>& printers)
{
    if (const std::optional<SystemPrinter> target = systemPrinterRefreshTarget(printers, m_selected)) {
        const std::optional<QString> paper = m_selected && m_selected->printerId == target->url
                                                 ? std::optional(m_selected->paperSize)
                                                 : std::nullopt;
        saveSystemPrinterSelection(*target, false, paper);
    }
}

void InvoicePrintSettingsController::saveSystemPrinterPaper(const SystemPrinter& printer, const QString& uiPaperCode)
{
    // Not announced here: the screen shows the saved message itself once the sheet has closed.
    saveSystemPrinterSelection(printer, false, boPaperSizeFromUiCode(uiPaperCode));
}

}  // namespace brix
