#include "features/settings/presentation/printers/label_print_settings_page_controller.h"

#include "core/account/session_providers.h"
#include "core/utils/clock_provider.h"
#include "printouts/invoice_print/invoice_print_dispatch.h"
#include "printouts/label_print/pos_label_print_pdf.h"
#include "features/settings/data/bluetooth_plugin_guards.h"
#include "features/settings/presentation/printers/invoice_print_settings_controller.h"
#include "features/settings/presentation/printers/label_printer_texts.h"
#include "features/settings/presentation/printers/receipt_printer_texts.h"
#include "printouts/settings/label_print_settings_provider.h"
#include "platform/async/detach.h"

#include <QDebug>
#include <QPointer>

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
    if (!choice)
        return false;
    const QString address = choice->ipAddress.trimmed();
    if (!address.isEmpty())
        return address == entry.ip.trimmed();
    return choice->printerId.trimmed() == savedPrinterId(entry.ip);
}

bool isSameSavedLabelPrinter(const LabelPrinterEntry& a, const LabelPrinterEntry& b)
{
    return a.name == b.name && a.ip == b.ip && a.labelSizeId == b.labelSizeId && a.productIds == b.productIds;
}

std::optional<int> locateSavedLabelPrinter(const std::vector<LabelPrinterEntry>& stored, int index,
                                           const LabelPrinterEntry& entry)
{
    if (index >= 0 && index < int(stored.size()) && isSameSavedLabelPrinter(stored[size_t(index)], entry))
        return index;
    for (size_t i = 0; i < stored.size(); ++i)
        if (isSameSavedLabelPrinter(stored[i], entry))
            return int(i);
    return std::nullopt;
}

QString labelSystemPrinterTitle(const SystemPrinter& printer, const QMap<QString, LabelPrinterOverlay>& overlays)
{
    const auto found = overlays.constFind(labelPrinterOverlayKeyForSystem(printer.url));
    if (found != overlays.constEnd() && found->displayName) {
        const QString name = found->displayName->trimmed();
        if (!name.isEmpty())
            return name;
    }
    return printer.name;
}

LabelPrintSettingsPageController::LabelPrintSettingsPageController(ProviderContainer& container,
                                                                   LabelPrintSettingsPageView& view, QObject* parent)
    : QObject(parent),
      m_container(container),
      m_view(view),
      m_bluetooth(container.read(invoicePrintServicesProvider).bluetooth)
{
}

std::optional<QString> LabelPrintSettingsPageController::accountKey() const
{
    const std::optional<AccountSession> session = m_container.read(sessionManagerProvider)->currentSession();
    return session ? std::optional(session->config.id) : std::nullopt;
}

std::shared_ptr<LabelPrintSettingsStorage> LabelPrintSettingsPageController::storage() const
{
    return m_container.read(labelPrintSettingsStorageProvider);
}

LabelPrintSettingsSnapshot LabelPrintSettingsPageController::settings() const
{
    return m_container.read(labelPrintSettingsProvider);
}

bool LabelPrintSettingsPageController::isSystemPrinterSelected(const SystemPrinter& printer) const
{
    return m_selected && m_selected->printerId == printer.url;
}

bool LabelPrintSettingsPageController::isSavedPrinterSelected(const LabelPrinterEntry& entry) const
{
    return isSavedLabelIpPrinterSelected(m_selected, entry);
}

QString LabelPrintSettingsPageController::systemPrinterTitle(const SystemPrinter& printer) const
{
    return labelSystemPrinterTitle(printer, m_overlays);
}

QCoro::Task<> LabelPrintSettingsPageController::load()
{
    const std::optional<QString> key = accountKey();
    const std::shared_ptr<LabelPrintSettingsStorage> settings = storage();
    m_selected = settings->loadSelectedPosLabelPrinter(key);
    m_overlays = settings->loadLabelPrinterOverlays(key);
    m_loading = false;
    emit changed();
    loadSavedLabelPrinters();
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
        qWarning() << "LabelPrintSettingsPageController: switches not stored:" << error.what();
        m_container.invalidate(labelPrintSettingsProvider);
    }
    emit changed();
}

void LabelPrintSettingsPageController::setLabelPrintEnabled(bool on)
{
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

void LabelPrintSettingsPageController::say(const TextPair& text)
{
    m_view.showSnackBar(AppLocalizations::of()(text));
}

QCoro::Task<> LabelPrintSettingsPageController::fetchSystemPrinters()
{
    QPointer<LabelPrintSettingsPageController> self(this);
    m_loadingSystemPrinters = true;
    m_systemPrintersError.reset();
    emit changed();
    const std::shared_ptr<PrintingService> printing = m_container.read(invoicePrintServicesProvider).printing;
    try {
        auto listing = printing->listPrinters();
        const QList<SystemPrinter> printers = co_await listing;
        if (!self)
            co_return;
        m_systemPrinters = printers;
        m_loadingSystemPrinters = false;
        emit changed();
    } catch (const std::exception& error) {
        qWarning() << "LabelPrintSettingsPageController: printers not listed:" << error.what();
        if (!self)
            co_return;
        m_loadingSystemPrinters = false;
        m_systemPrintersError = receipt_printer_texts::printersNotLoaded;
        emit changed();
    }
}

void LabelPrintSettingsPageController::loadSavedLabelPrinters()
{
    m_savedPrinters = storage()->loadLabelPrinters(accountKey());
    emit changed();
}

void LabelPrintSettingsPageController::reloadLabelOverlays()
{
    m_overlays = storage()->loadLabelPrinterOverlays(accountKey());
    emit changed();
}

void LabelPrintSettingsPageController::choose(const PosInvoicePrinterSnapshot& choice)
{
    try {
        storage()->saveSelectedPosLabelPrinter(accountKey(), choice);
    } catch (const std::exception& error) {
        qWarning() << "LabelPrintSettingsPageController: printer not chosen:" << error.what();
        return;
    }
    m_selected = choice;
    emit changed();
    say(receipt_printer_texts::printerSaved);
}

void LabelPrintSettingsPageController::selectSystemPrinter(const SystemPrinter& printer)
{
    choose({printer.url, printer.name, QString(), kLabelChoicePaper});
}

void LabelPrintSettingsPageController::selectSavedIpPrinter(const LabelPrinterEntry& entry)
{
    choose({savedPrinterId(entry.ip), entry.name, entry.ip, kLabelChoicePaper});
}

LabelPrinterEntry LabelPrintSettingsPageController::systemPrinterSheetEntry(const SystemPrinter& printer) const
{
    const std::optional<LabelPrinterOverlay> overlay =
        storage()->loadLabelPrinterOverlay(accountKey(), labelPrinterOverlayKeyForSystem(printer.url));
    LabelPrinterEntry entry;
    entry.name = printer.name;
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
    const QString name = edited.name.trimmed();
    if (!name.isEmpty())
        overlay.displayName = name;
    overlay.labelSizeId = edited.labelSizeId;
    overlay.productIds = edited.productIds;
    storage()->saveLabelPrinterOverlay(accountKey(), labelPrinterOverlayKeyForSystem(printer.url), overlay);
}

QCoro::Task<bool> LabelPrintSettingsPageController::testSystemPrinter(SystemPrinter printer, QString labelSizeId)
{
    const std::shared_ptr<PrintingService> printing = m_container.read(invoicePrintServicesProvider).printing;
    const std::shared_ptr<const Clock> clock = m_container.read(clockProvider);
    const QDateTime now = clock->now().toTimeZone(clock->localTimeZone());
    try {
        auto listing = printing->listPrinters();
        const QList<SystemPrinter> listed = co_await listing;
        const auto found = std::find_if(listed.begin(), listed.end(),
                                        [&](const SystemPrinter& candidate) { return candidate.url == printer.url; });
        if (found == listed.end())
            co_return false;
        PosLabelPrintOptions options;
        options.showLogo = false;
        auto printingLabel = printPosLabelsWithPrinter(printing, *found, {labelPrinterTestLabel(now)},
                                                       normalizeStoredLabelSizeId(labelSizeId), options);
        co_await printingLabel;
        co_return true;
    } catch (const std::exception& error) {
        qWarning() << "LabelPrintSettingsPageController: test label not printed:" << error.what();
        co_return false;
    }
}

void LabelPrintSettingsPageController::saveSavedLabelPrinter(int index, const LabelPrinterEntry& original,
                                                             const LabelPrinterEntry& edited)
{
    const std::optional<QString> key = accountKey();
    const std::shared_ptr<LabelPrintSettingsStorage> settings = storage();
    std::vector<LabelPrinterEntry> stored = settings->loadLabelPrinters(key);
    const std::optional<int> position = locateSavedLabelPrinter(stored, index, original);
    if (!position)
        return;
    const bool wasChosen = isSavedPrinterSelected(original);
    stored[size_t(*position)] = edited;
    settings->saveLabelPrinters(key, stored);
    if (wasChosen) {
        const PosInvoicePrinterSnapshot choice{savedPrinterId(edited.ip), edited.name, edited.ip, kLabelChoicePaper};
        settings->saveSelectedPosLabelPrinter(key, choice);
        m_selected = choice;
    }
    m_savedPrinters = stored;
    emit changed();
}

void LabelPrintSettingsPageController::deleteSavedLabelPrinter(int index, const LabelPrinterEntry& original)
{
    const std::optional<QString> key = accountKey();
    const std::shared_ptr<LabelPrintSettingsStorage> settings = storage();
    std::vector<LabelPrinterEntry> stored = settings->loadLabelPrinters(key);
    const std::optional<int> position = locateSavedLabelPrinter(stored, index, original);
    if (!position)
        return;
    const bool wasChosen = isSavedPrinterSelected(original);
    stored.erase(stored.begin() + *position);
    settings->saveLabelPrinters(key, stored);
    if (wasChosen) {
        settings->saveSelectedPosLabelPrinter(key, std::nullopt);
        m_selected.reset();
    }
    m_savedPrinters = stored;
    emit changed();
    say(receipt_printer_texts::printerDeleted);
}

void LabelPrintSettingsPageController::addSavedLabelPrinter(const LabelPrinterEntry& entry)
{
    const std::optional<QString> key = accountKey();
    std::vector<LabelPrinterEntry> stored = storage()->loadLabelPrinters(key);
    stored.push_back(entry);
    storage()->saveLabelPrinters(key, stored);
}

void LabelPrintSettingsPageController::close()
{
    // Taken when the page opened: the page may close while the container is torn down.
    async::detach(stopBluetoothScanSafe(m_bluetooth), QStringLiteral("label printing: stop the Bluetooth scan"));
}

}  // namespace brix
