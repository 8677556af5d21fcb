/*
 * Keeps the name, address and paper size being edited for one printer and carries out save, delete
 * and test print on them. entry() builds the trimmed value that saving and testing pass on, and a
 * callback from the options takes precedence over the built-in storage or network path. Messages
 * and closing go through the view, while changed() reports a new paper size or a test starting or
 * ending. A failed save or delete leaves the sheet open, because finish() is reached after
 * success.
 */
#include "features/settings/presentation/printers/invoice_printer_sheet_controller.h"

#include "printouts/invoice_print/invoice_paper_size.h"
#include "features/settings/presentation/printers/receipt_printer_texts.h"

#include <QDebug>
#include <QPointer>

namespace brix {

namespace rp_texts = receipt_printer_texts;

bool isValidPrinterIpv4(const QString& address)
{
    const QString trimmed = address.trimmed();
    if (trimmed.isEmpty())
        return false;
    // Empty parts are kept by split(), so "1..2.3" gives four parts and fails on the empty one,
    // while "1.2.3.4." gives five.
    const QStringList parts = trimmed.split(QLatin1Char('.'));
    if (parts.size() != 4)
        return false;
    for (const QString& part : parts) {
        if (part.isEmpty() || part.size() > 3)
            return false;
        // toInt() would accept a sign, reading "+12" as 12, so the digits are checked first.
        for (QChar c : part)
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return false;
        if (part.toInt() > 255)
            return false;
    }
    return true;
}

InvoicePrinterSheetController::InvoicePrinterSheetController(std::shared_ptr<InvoicePrintSettingsStorage> storage,
                                                             PrinterTestPrintOptions testOptions,
                                                             InvoicePrinterSheetOptions options,
                                                             InvoicePrinterSheetView& view, QObject* parent)
    : QObject(parent),
      m_storage(std::move(storage)),
      m_testOptions(testOptions),
      m_options(std::move(options)),
      m_view(view)
{
    if (m_options.initialPrinter) {
        m_name = m_options.initialPrinter->name;
        m_ip = m_options.initialPrinter->ip;
        m_paperSizeCode = m_options.initialPrinter->paperSizeCode;
    }
}

void InvoicePrinterSheetController::setPaperSizeCode(const QString& code)
{
    m_paperSizeCode = code;
    emit changed();
}

InvoicePrinterEntry InvoicePrinterSheetController::entry() const
{
    return {m_name.trimmed(), m_ip.trimmed(), paperWidthMmFromUiCode(m_paperSizeCode), m_paperSizeCode};
}

void InvoicePrinterSheetController::say(const TextPair& text)
{
    m_view.showSnackBar(AppLocalizations::of()(text));
}

void InvoicePrinterSheetController::save()
{
    const InvoicePrinterEntry printer = entry();
    // The flag skips the name check along with the address check.
    const bool valid = m_options.allowNonIpAddress || (!printer.name.isEmpty() && isValidPrinterIpv4(printer.ip));
    if (!valid) {
        say(rp_texts::invalidInput);
        return;
    }
    try {
        if (m_options.onSavePrinter) {
            m_options.onSavePrinter(printer);
        } else {
            // The list is read afresh and written back whole with the entry at its end; an equal
            // entry already there is not looked for.
            std::vector<InvoicePrinterEntry> stored = m_storage->loadPrinters(m_options.accountKey);
            stored.push_back(printer);
            m_storage->savePrinters(m_options.accountKey, stored);
        }
    } catch (const std::exception& error) {
        // The sheet stays open with what was typed.
        qWarning() << "InvoicePrinterSheetController: printer not stored:" << error.what();
        say(rp_texts::printerNotSaved);
        return;
    }
    m_view.finish();
}

void InvoicePrinterSheetController::remove()
{
    if (!m_options.onDeletePrinter)
        return;
    try {
        m_options.onDeletePrinter();
    } catch (const std::exception& error) {
        qWarning() << "InvoicePrinterSheetController: printer not deleted:" << error.what();
        say(rp_texts::printerNotDeleted);
        return;
    }
    m_view.finish();
}

QCoro::Task<> InvoicePrinterSheetController::testPrint()
{
    if (m_sendingTest)
        co_return;
    const InvoicePrinterEntry printer = entry();
    // A caller's own test function gets the address unchecked; the built-in one needs an IPv4
    // address.
    if (!m_options.onTestPrint && !isValidPrinterIpv4(printer.ip)) {
        say(rp_texts::invalidTestAddress);
        co_return;
    }
    // The sheet can be closed while the test runs, which may destroy this object.
    QPointer<InvoicePrinterSheetController> self(this);
    m_sendingTest = true;
    emit changed();
    say(rp_texts::sendingTest);
    bool sent = false;
    if (m_options.onTestPrint) {
        auto testing = m_options.onTestPrint(printer);
        sent = co_await testing;
    } else {
        auto testing = sendInvoicePrinterTestEscPos(printer.ip, m_paperSizeCode, m_testOptions);
        sent = co_await testing;
    }
    // Past this point members and m_view are used, so a destroyed controller has to stop here.
    if (!self)
        co_return;
    // Cleared before changed() so that listeners read the finished state.
    m_sendingTest = false;
    emit changed();
    m_view.hideSnackBar();
    say(sent ? rp_texts::testSent : rp_texts::testFailed);
}

const Provider<PrinterTestPrintOptions> invoicePrinterTestPrintOptionsProvider{
    QStringLiteral("invoicePrinterTestPrintOptionsProvider"), [](Ref&) { return PrinterTestPrintOptions{}; }};

}  // namespace brix
