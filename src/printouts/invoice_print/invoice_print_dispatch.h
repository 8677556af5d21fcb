#pragma once

#include "core/model/system_parameters.h"
#include "printouts/invoice_print/invoice_escpos_printer.h"
#include "printouts/invoice_print/invoice_paper_size.h"
#include "printouts/invoice_print/printable_invoice.h"
#include "printouts/settings/invoice_print_settings_storage.h"
#include "platform/printing/ble_central.h"
#include "platform/printing/printing_service.h"
#include "platform/state/state.h"

#include <QCoroTask>
#include <QString>

#include <memory>
#include <optional>

namespace brix {

class AppLocalizations;

// The outcome of one receipt print.
enum class InvoicePrintDispatchStatus { printed, printingDisabled, noPrinterSelected, networkSendFailed, printFailed };

// "InvoicePrintDispatchStatus.printed", ...
QString invoicePrintDispatchStatusName(InvoicePrintDispatchStatus status);

// Everything a receipt print reaches: the stored settings and the three kinds of printer.
struct InvoicePrintServices {
    std::shared_ptr<InvoicePrintSettingsStorage> settings;
    std::shared_ptr<PrintingService> printing;
    std::shared_ptr<BleCentral> bluetooth;
    EscPosPrintOptions escPos;
};

// The LAN address of a chosen printer, or "" when it is no LAN printer. A Bluetooth id
// prefix keeps `ipAddress` out; otherwise an `ipAddress` of the LAN form wins over the
// address in the id ("saved_ip_", "savedIp_", "ip_" prefixes, or the id itself).
QString resolveSelectedInvoiceLanIp(const PosInvoicePrinterSnapshot& printer);

// The Bluetooth LE remote id of a chosen printer: the rest after "bluetooth_",
// "bluetooth:", "bt_" or "ble_", a MAC address id, or an `ipAddress` that is not a LAN
// address; none otherwise.
std::optional<QString> resolveInvoiceBluetoothRemoteId(const PosInvoicePrinterSnapshot& printer);

// Prints a receipt on the account's chosen receipt printer: LAN, Bluetooth LE or system
// printer (falling back to the print dialog; the chosen printer is kept when the dialog
// fails too). Failures to read the settings, and of the dialog without a chosen system
// printer, propagate.
QCoro::Task<InvoicePrintDispatchStatus> dispatchInvoicePrint(InvoicePrintServices services,
                                                             std::optional<QString> accountKey,
                                                             InvoicePrintConfig config, PrintableInvoice invoice,
                                                             std::optional<SystemParameters> systemParameters,
                                                             bool checkPrintingEnabled = true);

// The text a screen shows for an outcome; none for `printed`.
std::optional<QString> invoicePrintDispatchMessage(const AppLocalizations& localizations,
                                                   InvoicePrintDispatchStatus status);

// "hoa-don-" and the print number with every character other than an ASCII letter, digit,
// "_", "." or "-" replaced by "_", then ".pdf".
QString invoiceShareFileName(const QString& printNumber);

// Hands the receipt PDF (default layout, one copy) to the system's share function. True
// when the share reported success; failures propagate.
QCoro::Task<bool> shareInvoicePdf(std::shared_ptr<PrintingService> printing, InvoicePrintConfig config,
                                  PrintableInvoice invoice, InvoicePaperSize paper);

// The application's services: the stored settings, Qt Print Support and Qt Bluetooth.
extern const Provider<InvoicePrintServices> invoicePrintServicesProvider;

}  // namespace brix
