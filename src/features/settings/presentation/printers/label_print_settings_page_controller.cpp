/*
 * Holds the state behind the label printing page and moves it between the view, the account's
 * storage and the settings provider. The switches go through the provider, while the chosen
 * printer, the saved printers and the overlays go straight to storage under the account key. The
 * private overrides give the base class its storage and matching steps for LabelPrinterEntry.
 * m_overlays is a copy used for row titles, so a stored overlay shows in the list only after
 * reloadLabelOverlays.
 */
#include "features/settings/presentation/printers/label_print_settings_page_controller.h"

#include "core/account/session_providers.h"
#include "core/utils/clock_provider.h"
#include "printouts/invoice_print/invoice_print_dispatch.h"
#include "printouts/label_print/pos_label_print_pdf.h"
#include "printouts/settings/label_print_settings_provider.h"

#include <QDebug>

#include <algorithm>

namespace brix {

namespace {

// A chosen label printer always carries the default paper code: the label size goes with
// the printer's entry or overlay.
const QString kLabelChoicePaper = QStringLiteral("1");

}  // namespace

PosLabelItem labelPrinterTestLabel(const QDateTime& now)
{
    PosLabelItem label;
    label.productName = QStringLiteral("Test in tem");
    label.unitPrice = 0;
    label.index = 1;
    label.total = 1;
    label.printedAt = now;
    return label;
}

bool isSavedLabelIpPrinterSelected(const std::optional<PosInvoicePrinterSnapshot>& choice,
                                   const LabelPrinterEntry& entry)
{
    return isSavedAddressChosen(choice, entry.ip);
}

bool isSameSavedLabelPrinter(const LabelPrinterEntry& a, const LabelPrinterEntry& b)
{
    // The product ids are compared as a sequence: the same ids in another order make a different
    // printer.
    return a.name == b.name && a.ip == b.ip && a.labelSizeId == b.labelSizeId && a.productIds == b.productIds;
}

std::optional<int> locateSavedLabelPrinter(const std::vector<LabelPrinterEntry>& stored, int index,
                                           const LabelPrinterEntry& entry)
{
    // The stored list may have changed since the row was shown, so the index is a hint and the
    // content decides. For stored A, B, B and entry B, index 2 gives 2, but index 0 gives 1, the
    // first match.
    return locateSavedEntry(stored, index, entry, isSameSavedLabelPrinter);
}

QString labelSystemPrinterTitle(const SystemPrinter& printer, const QMap<QString, LabelPrinterOverlay>& overlays)
{
    const auto found = overlays.constFind(labelPrinterOverlayKeyForSystem(printer.url));
    // A blank display name counts as none: " Bar " is shown as "Bar", while "  " falls back to the
    // system's name.
    if (found != overlays.constEnd() && found->displayName) {
        const QString name = found->displayName->trimmed();
        if (!name.isEmpty())
            return name;
    }
    return printer.name;
}

LabelPrintSettingsPageController::LabelPrintSettingsPageController(ProviderContainer& container,
                                                                   LabelPrintSettingsPageView& view, QObject* parent)
    : SavedPrinterChoiceController(container, view, QStringLiteral("label printing"), parent)
{
}

std::shared_ptr<LabelPrintSettingsStorage> LabelPrintSettingsPageController::storage() const
{
    return m_container.read(labelPrintSettingsStorageProvider);
}

void LabelPrintSettingsPageController::storeChoice(const std::optional<QString>& key,
                                                   const std::optional<PosInvoicePrinterSnapshot>& choice)
{
    storage()->saveSelectedPosLabelPrinter(key, choice);
}

std::vector<LabelPrinterEntry> LabelPrintSettingsPageController::loadSaved(const std::optional<QString>& key) const
{
    return storage()->loadLabelPrinters(key);
}

void LabelPrintSettingsPageController::storeSaved(const std::optional<QString>& key,
                                                  const std::vector<LabelPrinterEntry>& printers)
{
    storage()->saveLabelPrinters(key, printers);
}

std::optional<int> LabelPrintSettingsPageController::locate(const std::vector<LabelPrinterEntry>& stored, int index,
                                                            const LabelPrinterEntry& entry) const
{
    return locateSavedLabelPrinter(stored, index, entry);
}

PosInvoicePrinterSnapshot LabelPrintSettingsPageController::savedChoice(const LabelPrinterEntry& entry) const
{
    // The id comes from the address alone, so two entries with one address produce the same id
    // whatever their names. The label size is not part of the choice.
    return {savedPrinterId(entry.ip), entry.name, entry.ip, kLabelChoicePaper};
}

LabelPrintSettingsSnapshot LabelPrintSettingsPageController::settings() const
{
    return m_container.read(labelPrintSettingsProvider);
}

QString LabelPrintSettingsPageController::systemPrinterTitle(const SystemPrinter& printer) const
{
    return labelSystemPrinterTitle(printer, m_overlays);
}

QCoro::Task<> LabelPrintSettingsPageController::load()
{
    // The key is read once, so the choice and the overlays come from the same account.
    const std::optional<QString> key = accountKey();
    const std::shared_ptr<LabelPrintSettingsStorage> settings = storage();
    m_selected = settings->loadSelectedPosLabelPrinter(key);
    m_overlays = settings->loadLabelPrinterOverlays(key);
    m_loading = false;
    // Announced before the system printers are listed: that step suspends, and the page can
    // already show the choice and the titles while it waits.
    emit changed();
    reloadSavedPrinters();
    auto listing = fetchSystemPrinters();
    co_await listing;
}

void LabelPrintSettingsPageController::persist(const LabelPrintSettingsSnapshot& snapshot)
{
    try {
        m_container.notifier(labelPrintSettingsProvider)->save(snapshot);
    } catch (const std::exception& error) {
        // The provider showed the new value before the write: read back what is stored so
        // the switch does not claim a change that was not kept.
        warn("switches not stored", error);
        m_container.invalidate(labelPrintSettingsProvider);
    }
    // Emitted on success and on failure alike; after a failure this is what makes the switches
    // return to the stored values.
    emit changed();
}

void LabelPrintSettingsPageController::setLabelPrintEnabled(bool on)
{
    // Built on the provider's current snapshot, not on what the widgets show, so the other three
    // switches keep their latest values.
    persist(settings().copyWith({.labelPrintEnabled = on}));
}

void LabelPrintSettingsPageController::setSeparateFromPayment(bool on)
{
    persist(settings().copyWith({.separateFromPayment = on}));
}

void LabelPrintSettingsPageController::setPrintTableName(bool on)
{
    persist(settings().copyWith({.printTableName = on}));
}

void LabelPrintSettingsPageController::setPrintWithLogo(bool on)
{
    persist(settings().copyWith({.printWithLogo = on}));
}

void LabelPrintSettingsPageController::reloadLabelOverlays()
{
    // Must follow saveSystemPrinterOverlay when the list should show the new name, because that
    // method writes to storage only.
    m_overlays = storage()->loadLabelPrinterOverlays(accountKey());
    emit changed();
}

void LabelPrintSettingsPageController::selectSystemPrinter(const SystemPrinter& printer)
{
    // A system printer is identified by its url and has an empty address, unlike a saved printer,
    // whose choice carries one. The name kept is the system's own, not the overlay's.
    choose({printer.url, printer.name, QString(), kLabelChoicePaper});
}

void LabelPrintSettingsPageController::selectSavedPrinter(const LabelPrinterEntry& entry)
{
    choose(savedChoice(entry));
}

LabelPrinterEntry LabelPrintSettingsPageController::systemPrinterSheetEntry(const SystemPrinter& printer) const
{
    // Read from storage instead of m_overlays, so the sheet opens with what is stored even if the
    // copy is behind.
    const std::optional<LabelPrinterOverlay> overlay =
        storage()->loadLabelPrinterOverlay(accountKey(), labelPrinterOverlayKeyForSystem(printer.url));
    LabelPrinterEntry entry;
    entry.name = printer.name;
    // The url takes the place of the address in the form. It is not written back:
    // saveSystemPrinterOverlay ignores the edited address and uses the url only to build the key.
    entry.ip = printer.url;
    if (overlay) {
        if (overlay->displayName && !overlay->displayName->trimmed().isEmpty())
            entry.name = overlay->displayName->trimmed();
        entry.labelSizeId = overlay->labelSizeId;
        entry.productIds = overlay->productIds;
    }
    return entry;
}

void LabelPrintSettingsPageController::saveSystemPrinterOverlay(const SystemPrinter& printer,
                                                                const LabelPrinterEntry& edited)
{
    LabelPrinterOverlay overlay;
    // A blank name leaves displayName unset, which brings the system's own name back as the title.
    const QString name = edited.name.trimmed();
    if (!name.isEmpty())
        overlay.displayName = name;
    overlay.labelSizeId = edited.labelSizeId;
    overlay.productIds = edited.productIds;
    storage()->saveLabelPrinterOverlay(accountKey(), labelPrinterOverlayKeyForSystem(printer.url), overlay);
}

QCoro::Task<bool> LabelPrintSettingsPageController::testSystemPrinter(SystemPrinter printer, QString labelSizeId)
{
    // Both services are taken from the container before the first co_await. After it only locals
    // and the by-value parameters are used, so the test can finish when the controller is already
    // gone.
    const std::shared_ptr<PrintingService> printing = m_container.read(invoicePrintServicesProvider).printing;
    const std::shared_ptr<const Clock> clock = m_container.read(clockProvider);
    // The label carries the time in the clock's local zone, converted here because the label takes
    // the time as given.
    const QDateTime now = clock->now().toTimeZone(clock->localTimeZone());
    try {
        auto listing = printing->listPrinters();
        const QList<SystemPrinter> listed = co_await listing;
        // The url is the identity, and the freshly listed printer is the one printed on, not the
        // copy passed in. The iterator stays valid during printing because the list lives in the
        // coroutine's frame.
        const auto found = std::find_if(listed.begin(), listed.end(),
                                        [&](const SystemPrinter& candidate) { return candidate.url == printer.url; });
        if (found == listed.end())
            co_return false;
        PosLabelPrintOptions options;
        // The test prints without a logo whatever the logo switch says.
        options.showLogo = false;
        auto printingLabel = printPosLabelsWithPrinter(printing, *found, {labelPrinterTestLabel(now)},
                                                       normalizeStoredLabelSizeId(labelSizeId), options);
        co_await printingLabel;
        co_return true;
    } catch (const std::exception& error) {
        // Not through this: the page may have closed while the label was printing.
        qWarning() << "LabelPrintSettingsPageController: test label not printed:" << error.what();
        co_return false;
    }
}

void LabelPrintSettingsPageController::addSavedLabelPrinter(const LabelPrinterEntry& entry)
{
    // Appends to the list as stored now, not to the one on screen, and does not look for an equal
    // entry. The caller has to reload the saved printers to show the new row.
    const std::optional<QString> key = accountKey();
    std::vector<LabelPrinterEntry> stored = storage()->loadLabelPrinters(key);
    stored.push_back(entry);
    storage()->saveLabelPrinters(key, stored);
}

}  // namespace brix
