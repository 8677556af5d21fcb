#pragma once

#include "printouts/invoice_print/invoice_logo_loader.h"
#include "printouts/invoice_print/printable_invoice.h"
#include "platform/printing/ble_central.h"
#include "platform/printing/tcp_printer_transport.h"

#include <QByteArray>
#include <QCoroTask>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace brix {

// How receipts reach ESC/POS printers on the LAN.
struct EscPosPrintOptions {
    TcpPrinterOptions tcp;          // port 9100, 10 s
    InvoiceLogoLoader logoLoader;   // the receipt download when empty
};

// Sends raw bytes to a LAN printer ("host" or "host:port"). False on any failure.
QCoro::Task<bool> sendToPrinter(QString address, QByteArray bytes, TcpPrinterOptions options = {});

// Prints the receipt as pictures on a LAN printer, or as text when no picture can be made.
// False for a blank address, no payload or a failed send; never throws.
QCoro::Task<bool> printInvoiceEscPos(InvoicePrintConfig config, int copies, QString address,
                                     PrintableInvoice invoice, QString paperCode, EscPosPrintOptions options = {});

// The first characteristic, services in discovery order, that allows write without
// response or write.
std::optional<BleCharacteristic> findFirstEscPosBleCharacteristic(const QList<BleService>& services);

// Writes the payload to the chosen characteristic of a connected printer.
using BleEscPosWrite = std::function<QCoro::Task<>(std::shared_ptr<BleDevice>, BleCharacteristic)>;

// Connects to the printer when needed (10 s), finds its characteristic, lets `write` send
// and disconnects, also after a failure (a failing disconnect is ignored). False for a
// blank id, no writable characteristic or any failure; never throws.
QCoro::Task<bool> writeToEscPosBlePrinter(std::shared_ptr<BleCentral> central, QString remoteId,
                                          BleEscPosWrite write);

// `bytes` in chunks of `chunkSize`, in order, each with `mode` and `timeLimit`.
QCoro::Task<> writeBleChunks(std::shared_ptr<BleDevice> device, BleCharacteristic characteristic, QByteArray bytes,
                             int chunkSize, BleWriteMode mode, std::chrono::milliseconds timeLimit);

// Sends ESC/POS bytes over Bluetooth LE: 20-byte writes without response where the
// characteristic allows them; else one long write, and when the printer refuses it,
// chunks of MTU - 3 bytes (20..512) with response. False on any failure; never throws.
QCoro::Task<bool> sendEscPosPayloadToBlePrinter(std::shared_ptr<BleCentral> central, QString remoteId,
                                                QByteArray bytes);

// Prints the text receipt over Bluetooth LE: 20-byte writes without response where the
// characteristic allows them; else one long write, and when the printer refuses it,
// chunks of MTU - 3 bytes (20..512) with response. False on any failure; never throws.
QCoro::Task<bool> printInvoiceEscPosBluetooth(std::shared_ptr<BleCentral> central, InvoicePrintConfig config,
                                              int copies, PrintableInvoice invoice, QString paperCode,
                                              QString remoteId);

}  // namespace brix
