/*
 * Keeps the state behind a printer choice page and changes it in a fixed order: storage is written
 * first, then the member, and then changed() tells the page to render again. Row taps end in a
 * stored choice, which is kept under the id of the current account session. System printers are
 * listed by a coroutine that can outlast the controller, so it checks that the controller still
 * exists after waiting. Failures while choosing or listing are caught and logged here rather than
 * passed on to the page.
 */
#include "features/settings/presentation/printers/printer_choice_controller.h"

#include "core/account/session_providers.h"
#include "printouts/invoice_print/invoice_print_dispatch.h"
#include "features/settings/data/bluetooth_plugin_guards.h"
#include "platform/async/detach.h"

#include <QDebug>
#include <QPointer>

namespace brix {

QString savedPrinterId(const QString& ip)
{
    return QStringLiteral("saved_ip_") + ip;
}

// The address decides whenever the choice has one, even if the ids differ. The id is compared only
// for a choice whose address is empty or blank.
bool isSavedAddressChosen(const std::optional<PosInvoicePrinterSnapshot>& choice, const QString& ip)
{
    if (!choice)
        return false;
    const QString address = choice->ipAddress.trimmed();
    if (!address.isEmpty())
        return address == ip.trimmed();
    return choice->printerId.trimmed() == savedPrinterId(ip);
}

PrinterChoiceController::PrinterChoiceController(ProviderContainer& container, PrinterChoiceView& view,
                                                 QString pageName, QObject* parent)
    : QObject(parent),
      m_container(container),
      m_view(view),
      m_pageName(std::move(pageName)),
      m_bluetooth(container.read(invoicePrintServicesProvider).bluetooth)
{
}

// Read from the session at each call rather than kept, so a change of account takes effect with
// the next read or write. Without a session the key is none, and that is what storage receives.
std::optional<QString> PrinterChoiceController::accountKey() const
{
    const std::optional<AccountSession> session = m_container.read(sessionManagerProvider)->currentSession();
    return session ? std::optional(session->config.id) : std::nullopt;
}

bool PrinterChoiceController::isSystemPrinterSelected(const SystemPrinter& printer) const
{
    // A system printer's url serves as its id in a choice, so a renamed printer stays chosen while
    // its url is the same.
    return m_selected && m_selected->printerId == printer.url;
}

void PrinterChoiceController::say(const TextPair& text)
{
    m_view.showSnackBar(AppLocalizations::of()(text));
}

void PrinterChoiceController::warn(const char* what, const std::exception& error) const
{
    // The class name comes from the meta-object, so a subclass with its own Q_OBJECT is logged
    // under its own name.
    qWarning().noquote() << QStringLiteral("%1: %2:").arg(QLatin1String(metaObject()->className()),
                                                        QLatin1String(what))
                         << error.what();
}

void PrinterChoiceController::storeChosen(const PosInvoicePrinterSnapshot& choice)
{
    // The write comes first because it may throw: m_selected then still matches what is stored,
    // and no render is asked for.
    storeChoice(accountKey(), choice);
    m_selected = choice;
    emit changed();
}

void PrinterChoiceController::choose(const PosInvoicePrinterSnapshot& choice)
{
    try {
        storeChosen(choice);
    } catch (const std::exception& error) {
        warn("printer not chosen", error);
        return;
    }
    say(receipt_printer_texts::printerSaved);
}

QCoro::Task<> PrinterChoiceController::fetchSystemPrinters()
{
    QPointer<PrinterChoiceController> self(this);
    m_loadingSystemPrinters = true;
    // Only the error is cleared. The previous printers stay listed during a refresh, so their rows
    // do not vanish while waiting.
    m_systemPrintersError.reset();
    emit changed();
    // The shared pointer is held by the coroutine itself, which keeps the service alive until the
    // listing ends.
    const std::shared_ptr<PrintingService> printing = m_container.read(invoicePrintServicesProvider).printing;
    try {
        auto listing = printing->listPrinters();
        const QList<SystemPrinter> printers = co_await listing;
        // The controller may have been destroyed during the wait, so no member may be touched
        // before this check. The failure path needs the same check.
        if (!self)
            co_return;
        // The hook runs before the new list is taken over. If it throws, the old list stays and
        // the page shows the error.
        printersListed(printers);
        m_systemPrinters = printers;
        m_loadingSystemPrinters = false;
        emit changed();
    } catch (const std::exception& error) {
        if (!self)
            co_return;
        warn("printers not listed", error);
        m_loadingSystemPrinters = false;
        m_systemPrintersError = receipt_printer_texts::printersNotLoaded;
        emit changed();
    }
}

void PrinterChoiceController::close()
{
    // Taken when the page opened: the page may close while the container is torn down.
    async::detach(stopBluetoothScanSafe(m_bluetooth), m_pageName + QStringLiteral(": stop the Bluetooth scan"));
}

}  // namespace brix
