/*
 * Sends a receipt to the printer an account has chosen and turns the outcome into a status and a
 * text for the screen. dispatchInvoicePrint loads the settings, derives a LAN address and a
 * Bluetooth id from the stored printer, and picks a route in a fixed order: LAN, then Bluetooth,
 * then a system printer with the print dialog behind it. A failed LAN or Bluetooth send ends the
 * print with a status and does not move on to another route. Sharing the receipt as a PDF is a
 * separate path that reads no stored printer.
 */
#include "printouts/invoice_print/invoice_print_dispatch.h"

#include "printouts/invoice_print/invoice_pdf_builder.h"
#include "localization/app_localizations.h"
#include "platform/printing/qt_ble_central.h"
#include "platform/printing/qt_printing_service.h"
#include "platform/state/ref.h"

#include <QDebug>
#include <QRegularExpression>

#include <algorithm>
#include <exception>

namespace brix {

namespace {

// Checks the form only: four groups of one to three digits and an optional port. The groups are
// not held to 255.
bool isLanAddress(const QString& text)
{
    static const QRegularExpression pattern(QStringLiteral("^\\d{1,3}(\\.\\d{1,3}){3}(:\\d+)?$"));
    return pattern.match(text).hasMatch();
}

// Six pairs of hex digits with ":" or "-" between them.
bool isMacAddress(const QString& text)
{
    static const QRegularExpression pattern(QStringLiteral("^[0-9a-fA-F]{2}([:-][0-9a-fA-F]{2}){5}$"));
    return pattern.match(text).hasMatch();
}

const QLatin1String kBluetoothPrefixes[] = {QLatin1String("bluetooth_"), QLatin1String("bluetooth:"),
                                            QLatin1String("bt_"), QLatin1String("ble_")};
const QLatin1String kLanPrefixes[] = {QLatin1String("saved_ip_"), QLatin1String("savedIp_"), QLatin1String("ip_")};

// The trimmed rest after the first of `prefixes` that `id` starts with.
template <std::size_t N>
std::optional<QString> afterPrefix(const QString& id, const QLatin1String (&prefixes)[N])
{
    // The match is case-sensitive and the first listed prefix wins. An id that is nothing but a
    // prefix gives an empty text, not nullopt, so a caller can still tell which kind of id it is.
    for (const QLatin1String& prefix : prefixes) {
        if (id.startsWith(prefix))
            return id.mid(prefix.size()).trimmed();
    }
    return std::nullopt;
}

// The system printer whose URL is `id`, printed on directly; false when that fails in any way.
QCoro::Task<bool> printOnListedPrinter(std::shared_ptr<PrintingService> printing, QString id, InvoicePrintConfig config,
                                       int copies, PrintableInvoice invoice, InvoicePaperSize paper, bool thermal)
{
    try {
        auto listing = printing->listPrinters();
        const QList<SystemPrinter> printers = co_await listing;
        // The whole URL must match, case included. A chosen printer that is no longer listed gives
        // false, which sends dispatchInvoicePrint on to the print dialog.
        const auto found = std::find_if(printers.cbegin(), printers.cend(),
                                        [&id](const SystemPrinter& printer) { return printer.url == id; });
        if (found == printers.cend()) {
            qDebug().noquote() << "dispatchInvoicePrint: printer not listed -" << id;
            co_return false;
        }
        auto job = printInvoiceWithPrinter(printing, config, copies, invoice, paper, *found, thermal);
        co_await job;
        co_return true;
    } catch (const std::exception& error) {
        qDebug().noquote() << "dispatchInvoicePrint: direct print failed -" << error.what();
        co_return false;
    }
}

}  // namespace

QString invoicePrintDispatchStatusName(InvoicePrintDispatchStatus status)
{
    // There is no default branch, so a compiler can warn when a new status lacks a name; the
    // return after the switch covers values outside the enum.
    switch (status) {
    case InvoicePrintDispatchStatus::printed: return QStringLiteral("InvoicePrintDispatchStatus.printed");
    case InvoicePrintDispatchStatus::printingDisabled:
        return QStringLiteral("InvoicePrintDispatchStatus.printingDisabled");
    case InvoicePrintDispatchStatus::noPrinterSelected:
        return QStringLiteral("InvoicePrintDispatchStatus.noPrinterSelected");
    case InvoicePrintDispatchStatus::networkSendFailed:
        return QStringLiteral("InvoicePrintDispatchStatus.networkSendFailed");
    case InvoicePrintDispatchStatus::printFailed: return QStringLiteral("InvoicePrintDispatchStatus.printFailed");
    }
    return {};
}

QString resolveSelectedInvoiceLanIp(const PosInvoicePrinterSnapshot& printer)
{
    const QString id = printer.printerId.trimmed();
    const bool bluetoothId = afterPrefix(id, kBluetoothPrefixes).has_value();
    const QString ip = printer.ipAddress.trimmed();
    if (!bluetoothId && !ip.isEmpty() && isLanAddress(ip))
        return ip;
    // The rest after a LAN prefix is returned without a check of its form, so "ip_printer1" gives
    // "printer1". A prefix with nothing after it gives an empty text, which callers read as no LAN
    // printer.
    if (const auto rest = afterPrefix(id, kLanPrefixes))
        return *rest;
    return isLanAddress(id) ? id : QString();
}

std::optional<QString> resolveInvoiceBluetoothRemoteId(const PosInvoicePrinterSnapshot& printer)
{
    const QString id = printer.printerId.trimmed();
    // A Bluetooth prefix with nothing after it leaves the candidate empty, so `ipAddress` still
    // gets its turn below.
    QString candidate = afterPrefix(id, kBluetoothPrefixes).value_or(QString());
    // An id without a prefix counts only in MAC address form; a system printer's URL or a LAN
    // address does not become a remote id.
    if (candidate.isEmpty() && !id.contains(QLatin1String("://")) && !isLanAddress(id) && isMacAddress(id))
        candidate = id;
    const QString ip = printer.ipAddress.trimmed();
    if (candidate.isEmpty() && !ip.isEmpty()) {
        // A LAN address belongs to the network route, so it must not be handed to Bluetooth as a
        // remote id.
        if (isLanAddress(ip))
            return std::nullopt;
        candidate = ip;
    }
    return candidate.isEmpty() ? std::nullopt : std::optional<QString>(candidate);
}

QCoro::Task<InvoicePrintDispatchStatus> dispatchInvoicePrint(InvoicePrintServices services,
                                                             std::optional<QString> accountKey,
                                                             InvoicePrintConfig config, PrintableInvoice invoice,
                                                             std::optional<SystemParameters> systemParameters,
                                                             bool checkPrintingEnabled)
{
    const InvoicePrintSettingsSnapshot settings = services.settings->load(accountKey);
    // With `checkPrintingEnabled` false the receipt prints even when receipt printing is switched
    // off in the settings.
    if (checkPrintingEnabled && !settings.invoicePrintEnabled)
        co_return InvoicePrintDispatchStatus::printingDisabled;
    const int copies = settings.effectiveCopyCount(systemParameters);
    const std::optional<PosInvoicePrinterSnapshot> printer = services.settings->loadSelectedPosInvoicePrinter(accountKey);
    if (!printer)
        co_return InvoicePrintDispatchStatus::noPrinterSelected;

    const QString paperCode = printer->paperSize;
    const bool thermal = isThermalBoPaperSize(paperCode);
    const QString lanAddress = resolveSelectedInvoiceLanIp(*printer);
    const std::optional<QString> remoteId = resolveInvoiceBluetoothRemoteId(*printer);

    // Both results can be set at once, for example by a MAC address id with a LAN `ipAddress`. LAN
    // is checked first, so the Bluetooth id is then left unused.
    if (!lanAddress.isEmpty()) {
        auto printing = printInvoiceEscPos(config, copies, lanAddress, invoice, paperCode, services.escPos);
        const bool sent = co_await printing;
        co_return sent ? InvoicePrintDispatchStatus::printed : InvoicePrintDispatchStatus::networkSendFailed;
    }
    // Both direct send routes report networkSendFailed, so the status alone does not tell them
    // apart.
    if (remoteId) {
        auto printing = printInvoiceEscPosBluetooth(services.bluetooth, config, copies, invoice, paperCode, *remoteId);
        const bool sent = co_await printing;
        co_return sent ? InvoicePrintDispatchStatus::printed : InvoicePrintDispatchStatus::networkSendFailed;
    }

    // The ESC/POS routes above take the stored paper code as it is; the PDF routes below need it
    // as an InvoicePaperSize.
    const InvoicePaperSize paper = invoicePaperSizeFromBoCode(paperCode);
    const QString id = printer->printerId.trimmed();
    // Without a printer id, thermal paper stops here, while sheet paper can still go through the
    // dialog. No try surrounds that dialog, so its exceptions reach the caller.
    if (id.isEmpty()) {
        if (thermal)
            co_return InvoicePrintDispatchStatus::noPrinterSelected;
        auto dialog = printInvoiceAsPdf(services.printing, config, copies, invoice, paper);
        co_await dialog;
        co_return InvoicePrintDispatchStatus::printed;
    }

    // Neither resolver claimed this id, so it is looked up as a system printer's URL. Errors on
    // the way come back as false and lead to the dialog.
    auto direct = printOnListedPrinter(services.printing, id, config, copies, invoice, paper, thermal);
    if (co_await direct)
        co_return InvoicePrintDispatchStatus::printed;
    bool dialogFailed = false;
    try {
        // Passes the same thermal flag as the direct attempt, so the layout does not change with
        // the route.
        auto dialog = printInvoiceAsPdf(services.printing, config, copies, invoice, paper, thermal);
        co_await dialog;
    } catch (const std::exception& error) {
        qDebug().noquote() << "dispatchInvoicePrint: print dialog failed -" << error.what();
        dialogFailed = true;
    }
    // A dialog failing once is no reason to forget the cashier's printer: only the cashier
    // clears the choice.
    co_return dialogFailed ? InvoicePrintDispatchStatus::printFailed : InvoicePrintDispatchStatus::printed;
}

std::optional<QString> invoicePrintDispatchMessage(const AppLocalizations& localizations,
                                                   InvoicePrintDispatchStatus status)
{
    switch (status) {
    case InvoicePrintDispatchStatus::printed: return std::nullopt;
    case InvoicePrintDispatchStatus::printingDisabled:
        return localizations(TextPair::same("Đã tắt in hóa đơn trong phần Cài đặt in."));
    case InvoicePrintDispatchStatus::noPrinterSelected:
        return localizations({"Chọn máy in hóa đơn trong Cài đặt > In hóa đơn.",
                              "Choose an invoice printer in Settings > Print receipt."});
    case InvoicePrintDispatchStatus::networkSendFailed:
        return localizations(
            {"Không in được. Kiểm tra IP máy in và mạng LAN.", "Could not print. Check the printer IP and LAN."});
    case InvoicePrintDispatchStatus::printFailed:
        return localizations(TextPair::same("Không thể in. Vui lòng kiểm tra máy in."));
    }
    return std::nullopt;
}

QString invoiceShareFileName(const QString& printNumber)
{
    QString safe = printNumber;
    // Works on single UTF-16 units, each replaced by one "_", so the length stays the same: "HD/01
    // #2" becomes "HD_01__2" and the file "hoa-don-HD_01__2.pdf".
    for (QChar& c : safe) {
        const char16_t u = c.unicode();
        const bool kept = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '_'
                          || u == '.' || u == '-';
        if (!kept)
            c = u'_';
    }
    return QStringLiteral("hoa-don-") + safe + QStringLiteral(".pdf");
}

QCoro::Task<bool> shareInvoicePdf(std::shared_ptr<PrintingService> printing, InvoicePrintConfig config,
                                  PrintableInvoice invoice, InvoicePaperSize paper)
{
    // `invoice` is passed on as a copy, not moved, because its print number is still needed for
    // the file name after the build.
    auto building = buildInvoicePdfBytes(config, invoice, paper);
    const QByteArray pdf = co_await building;
    auto sharing = printing->shareFile(pdf, invoiceShareFileName(invoice.printNumber));
    co_return co_await sharing;
}

const Provider<InvoicePrintServices> invoicePrintServicesProvider{
    QStringLiteral("invoicePrintServicesProvider"), [](Ref& ref) {
        // The empty braces at the end leave the ESC/POS options at their defaults.
        return InvoicePrintServices{ref.watch(invoicePrintSettingsStorageProvider),
                                    std::make_shared<QtPrintingService>(), std::make_shared<QtBleCentral>(), {}};
    }};

}  // namespace brix
