#include "features/settings/presentation/printers/invoice_print_settings_controller.h"

#include "core/account/session_providers.h"
#include "printouts/invoice_print/invoice_paper_size.h"
#include "printouts/invoice_print/invoice_print_dispatch.h"
#include "features/settings/data/bluetooth_plugin_guards.h"
#include "features/settings/presentation/printers/receipt_printer_texts.h"
#include "platform/async/detach.h"

#include <QDebug>
#include <QPointer>

namespace brix {

namespace rp_texts = receipt_printer_texts;

namespace {

std::optional<QString> nonBlankPaperCode(const std::optional<QString>& code)
{
    if (!code)
        return std::nullopt;
    const QString trimmed = code->trimmed();
    return trimmed.isEmpty() ? std::nullopt : std::optional(trimmed);
}

}  // namespace

QString savedPrinterId(const QString& ip)
{
    return QStringLiteral("saved_ip_") + ip;
}

bool isLanSelection(const PosInvoicePrinterSnapshot& choice)
{
    return !choice.ipAddress.trimmed().isEmpty() || choice.printerId.startsWith(QStringLiteral("saved_ip_"));
}

bool isSavedPrinterSelected(const std::optional<PosInvoicePrinterSnapshot>& choice, const InvoicePrinterEntry& entry)
{
    if (!choice)
        return false;
    const QString address = choice->ipAddress.trimmed();
    if (!address.isEmpty())
        return address == entry.ip.trimmed();
    return choice->printerId.trimmed() == savedPrinterId(entry.ip);
}

bool isSameSavedPrinter(const InvoicePrinterEntry& a, const InvoicePrinterEntry& b)
{
    return a.name == b.name && a.ip == b.ip && a.paperSizeCode == b.paperSizeCode;
}

std::optional<int> locateSavedPrinter(const std::vector<InvoicePrinterEntry>& stored, int index,
                                      const InvoicePrinterEntry& entry)
{
    if (index >= 0 && index < int(stored.size()) && isSameSavedPrinter(stored[size_t(index)], entry))
        return index;
    for (size_t i = 0; i < stored.size(); ++i)
        if (isSameSavedPrinter(stored[i], entry))
            return int(i);
    return std::nullopt;
}

QString resolvePaperSizeBo(const QString& printerId, const QMap<QString, QString>& paperSizes,
                           const std::optional<PosInvoicePrinterSnapshot>& choice,
                           const std::optional<QString>& explicitCode, const std::optional<QString>& fallback)
{
    if (const auto code = nonBlankPaperCode(explicitCode))
        return *code;
    if (const auto remembered = nonBlankPaperCode(paperSizes.value(printerId)))
        return *remembered;
    if (choice && choice->printerId == printerId)
        return choice->paperSize.isEmpty() ? QStringLiteral("1") : choice->paperSize;
    if (const auto code = nonBlankPaperCode(fallback))
        return *code;
    return QStringLiteral("1");
}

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
    const QString chosenId = choice ? choice->printerId.trimmed() : QString();
    if (!chosenId.isEmpty())
        for (const SystemPrinter& printer : printers)
            if (printer.url == chosenId)
                return printer;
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
    : QObject(parent),
      m_container(container),
      m_view(view),
      m_bluetooth(container.read(invoicePrintServicesProvider).bluetooth)
{
}

std::optional<QString> InvoicePrintSettingsController::accountKey() const
{
    const std::optional<AccountSession> session = m_container.read(sessionManagerProvider)->currentSession();
    return session ? std::optional(session->config.id) : std::nullopt;
}

std::shared_ptr<InvoicePrintSettingsStorage> InvoicePrintSettingsController::storage() const
{
    return m_container.read(invoicePrintServicesProvider).settings;
}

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

bool InvoicePrintSettingsController::isSystemPrinterSelected(const SystemPrinter& printer) const
{
    return m_selected && m_selected->printerId == printer.url;
}

bool InvoicePrintSettingsController::isSavedPrinterSelected(const InvoicePrinterEntry& entry) const
{
    return brix::isSavedPrinterSelected(m_selected, entry);
}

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
    QPointer<InvoicePrintSettingsController> self(this);
    const std::optional<QString> key = accountKey();
    const std::shared_ptr<InvoicePrintSettingsStorage> settings = storage();
    const InvoicePrintSettingsSnapshot snap = settings->load(key);
    const std::optional<PosInvoicePrinterSnapshot> selected = settings->loadSelectedPosInvoicePrinter(key);
    QMap<QString, QString> paperSizes = settings->loadPrinterPaperSizes(key);
    if (const auto carried = paperSizeCarryOver(selected, paperSizes)) {
        settings->savePrinterPaperSizes(key, *carried);
        paperSizes = *carried;
    }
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
        qWarning() << "InvoicePrintSettingsController: settings not stored:" << error.what();
        emit changed();
        return;
    }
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

void InvoicePrintSettingsController::decreaseCopies()
{
    if (canDecreaseCopies())
        persist(m_snap.copyWith({.localCopyCount = shownCopyCount() - 1}));
}

void InvoicePrintSettingsController::increaseCopies()
{
    if (canIncreaseCopies())
        persist(m_snap.copyWith({.localCopyCount = shownCopyCount() + 1}));
}

void InvoicePrintSettingsController::useBackOfficeCopies()
{
    persist(m_snap.copyWith({.clearLocalCopyCount = true}));
}

void InvoicePrintSettingsController::say(const TextPair& text)
{
    m_view.showSnackBar(AppLocalizations::of()(text));
}

void InvoicePrintSettingsController::persistPrinterPaperSize(const QString& printerId, const QString& code)
{
    if (printerId.trimmed().isEmpty() || code.trimmed().isEmpty())
        return;
    m_paperSizes.insert(printerId, code);
    storage()->savePrinterPaperSize(accountKey(), printerId, code);
}

void InvoicePrintSettingsController::saveSystemPrinterSelection(const SystemPrinter& printer, bool announce,
                                                                const std::optional<QString>& paperSize)
{
    const QString code = resolvePaperSizeBo(printer.url, m_paperSizes, m_selected, paperSize);
    const PosInvoicePrinterSnapshot choice{printer.url, printer.name, QString(), code};
    persistPrinterPaperSize(printer.url, code);
    storage()->saveSelectedPosInvoicePrinter(accountKey(), choice);
    m_selected = choice;
    emit changed();
    if (announce)
        say(rp_texts::printerSaved);
}

void InvoicePrintSettingsController::selectSystemPrinter(const SystemPrinter& printer)
{
    try {
        saveSystemPrinterSelection(printer, true, std::nullopt);
    } catch (const std::exception& error) {
        qWarning() << "InvoicePrintSettingsController: printer not chosen:" << error.what();
    }
}

void InvoicePrintSettingsController::selectSavedPrinter(const InvoicePrinterEntry& entry)
{
    try {
        const QString id = savedPrinterId(entry.ip);
        const QString code = resolvePaperSizeBo(id, m_paperSizes, m_selected, std::nullopt,
                                                boPaperSizeFromUiCode(entry.paperSizeCode));
        const PosInvoicePrinterSnapshot choice{id, entry.name, entry.ip, code};
        persistPrinterPaperSize(id, code);
        storage()->saveSelectedPosInvoicePrinter(accountKey(), choice);
        m_selected = choice;
        emit changed();
        say(rp_texts::printerSaved);
    } catch (const std::exception& error) {
        qWarning() << "InvoicePrintSettingsController: printer not chosen:" << error.what();
    }
}

void InvoicePrintSettingsController::reloadSavedPrinters()
{
    m_savedPrinters = storage()->loadPrinters(accountKey());
    emit changed();
}

QCoro::Task<> InvoicePrintSettingsController::fetchSystemPrinters()
{
    QPointer<InvoicePrintSettingsController> self(this);
    m_loadingSystemPrinters = true;
    m_systemPrintersError.reset();
    emit changed();
    const std::shared_ptr<PrintingService> printing = m_container.read(invoicePrintServicesProvider).printing;
    try {
        auto listing = printing->listPrinters();
        const QList<SystemPrinter> printers = co_await listing;
        if (!self)
            co_return;
        if (const std::optional<SystemPrinter> target = systemPrinterRefreshTarget(printers, m_selected)) {
            const std::optional<QString> paper = m_selected && m_selected->printerId == target->url
                                                     ? std::optional(m_selected->paperSize)
                                                     : std::nullopt;
            saveSystemPrinterSelection(*target, false, paper);
        }
        m_systemPrinters = printers;
        m_loadingSystemPrinters = false;
        emit changed();
    } catch (const std::exception& error) {
        qWarning() << "InvoicePrintSettingsController: printers not listed:" << error.what();
        if (!self)
            co_return;
        m_loadingSystemPrinters = false;
        m_systemPrintersError = rp_texts::printersNotLoaded;
        emit changed();
    }
}

void InvoicePrintSettingsController::saveSystemPrinterPaper(const SystemPrinter& printer, const QString& uiPaperCode)
{
    saveSystemPrinterSelection(printer, false, boPaperSizeFromUiCode(uiPaperCode));
}

void InvoicePrintSettingsController::saveSavedPrinter(int index, const InvoicePrinterEntry& original,
                                                      const InvoicePrinterEntry& edited)
{
    const std::optional<QString> key = accountKey();
    const std::shared_ptr<InvoicePrintSettingsStorage> settings = storage();
    std::vector<InvoicePrinterEntry> stored = settings->loadPrinters(key);
    const std::optional<int> position = locateSavedPrinter(stored, index, original);
    if (!position)
        return;
    const bool wasChosen = isSavedPrinterSelected(original);
    stored[size_t(*position)] = edited;
    settings->savePrinters(key, stored);
    // The edited size is remembered for the edited address whether or not it is chosen:
    // a size remembered earlier would otherwise win when the printer is chosen again.
    const QString id = savedPrinterId(edited.ip);
    const QString code = boPaperSizeFromUiCode(edited.paperSizeCode);
    persistPrinterPaperSize(id, code);
    if (wasChosen) {
        const PosInvoicePrinterSnapshot choice{id, edited.name, edited.ip, code};
        settings->saveSelectedPosInvoicePrinter(key, choice);
        m_selected = choice;
    }
    m_savedPrinters = stored;
    emit changed();
}

void InvoicePrintSettingsController::deleteSavedPrinter(int index, const InvoicePrinterEntry& original)
{
    const std::optional<QString> key = accountKey();
    const std::shared_ptr<InvoicePrintSettingsStorage> settings = storage();
    std::vector<InvoicePrinterEntry> stored = settings->loadPrinters(key);
    const std::optional<int> position = locateSavedPrinter(stored, index, original);
    if (!position)
        return;
    const bool wasChosen = isSavedPrinterSelected(original);
    stored.erase(stored.begin() + *position);
    settings->savePrinters(key, stored);
    if (wasChosen) {
        settings->saveSelectedPosInvoicePrinter(key, std::nullopt);
        m_selected.reset();
    }
    m_savedPrinters = stored;
    emit changed();
    say(rp_texts::printerDeleted);
}

void InvoicePrintSettingsController::close()
{
    // Taken when the page opened: the page may close while the container is torn down.
    async::detach(stopBluetoothScanSafe(m_bluetooth), QStringLiteral("receipt printing: stop the Bluetooth scan"));
}

}  // namespace brix
