/*
 * Sends receipts to ESC/POS printers over TCP or Bluetooth LE and reports the outcome as a bool.
 * The LAN path tries the picture payload first, falls back to text, and hands the bytes to
 * sendToPrinter(). The Bluetooth path builds text only: writeToEscPosBlePrinter() puts connection,
 * discovery and disconnection around a write callback, and that callback picks the write mode from
 * what the characteristic allows. A transport exception that ends an attempt is logged and becomes
 * false.
 */
#include "printouts/invoice_print/invoice_escpos_printer.h"

#include "printouts/invoice_print/invoice_escpos_raster.h"
#include "printouts/invoice_print/invoice_escpos_text.h"

#include <QDebug>

#include <algorithm>
#include <exception>

namespace brix {

namespace {

using std::chrono::seconds;

constexpr seconds kBleConnectLimit{10};
// What one write carries at the default MTU of 23 after the 3-byte ATT header, so these chunks
// need no larger negotiated MTU.
constexpr int kBleSmallChunk = 20;
constexpr seconds kBleChunkLimit{30};
// Covers the whole payload in one write, hence much longer than the limits per chunk.
constexpr seconds kBleLongWriteLimit{300};
constexpr seconds kBleFallbackChunkLimit{60};
constexpr int kBleDefaultMtu = 23;

// Swallows the failure, because the print result is already settled by then and a disconnect error
// must not change it.
QCoro::Task<> disconnectQuietly(std::shared_ptr<BleDevice> device)
{
    try {
        auto disconnecting = device->disconnect();
        co_await disconnecting;
    } catch (const std::exception& error) {
        qDebug().noquote() << "EscPosBluetooth: disconnect failed -" << error.what();
    }
}

}  // namespace

QCoro::Task<bool> sendToPrinter(QString address, QByteArray bytes, TcpPrinterOptions options)
{
    try {
        // The address is parsed inside the try as well, so an exception from the parser also ends
        // in false.
        auto sending = sendToTcpPrinter(parseTcpPrinterAddress(address, options.defaultPort), bytes, options);
        co_await sending;
        co_return true;
    } catch (const std::exception& error) {
        qDebug().noquote() << "printInvoiceEscPos: socket error -" << error.what();
        co_return false;
    }
}

QCoro::Task<bool> printInvoiceEscPos(InvoicePrintConfig config, int copies, QString address,
                                     PrintableInvoice invoice, QString paperCode, EscPosPrintOptions options)
{
    const QString trimmed = address.trimmed();
    if (trimmed.isEmpty())
        co_return false;

    // Stays unset when the build throws, so an exception and an empty result take the same way to
    // the text fallback.
    std::optional<QByteArray> payload;
    try {
        auto building = buildInvoiceEscPosPayload(config, copies, invoice, paperCode, options.logoLoader);
        payload = co_await building;
    } catch (const std::exception& error) {
        qDebug().noquote() << "printInvoiceEscPos: raster build error -" << error.what();
    }
    if (!payload || payload->isEmpty()) {
        qDebug() << "printInvoiceEscPos: raster unavailable, falling back to text ESC/POS";
        payload = buildInvoiceEscPosTextPayload(config, copies, invoice, paperCode);
    }
    if (!payload || payload->isEmpty())
        co_return false;

    // The fallback concerns the payload alone: once sending has begun, a failure gives false and
    // the text form is not tried.
    auto sending = sendToPrinter(trimmed, *payload, options.tcp);
    co_return co_await sending;
}

std::optional<BleCharacteristic> findFirstEscPosBleCharacteristic(const QList<BleService>& services)
{
    for (const BleService& service : services) {
        for (const BleCharacteristic& characteristic : service.characteristics) {
            // Either flag is enough, so the caller still has to check which write mode the result
            // allows.
            if (characteristic.canWriteWithoutResponse || characteristic.canWrite)
                return characteristic;
        }
    }
    return std::nullopt;
}

QCoro::Task<bool> writeToEscPosBlePrinter(std::shared_ptr<BleCentral> central, QString remoteId,
                                          BleEscPosWrite write)
{
    const QString id = remoteId.trimmed();
    if (id.isEmpty())
        co_return false;
    // Declared outside the try so that the disconnect below can reach it after a failure; null if
    // central->device() throws.
    std::shared_ptr<BleDevice> device;
    bool written = false;
    try {
        device = central->device(id);
        if (!device->isConnected()) {
            auto connecting = device->connect(kBleConnectLimit);
            co_await connecting;
        }
        auto discovering = device->discoverServices();
        const QList<BleService> services = co_await discovering;
        if (const auto characteristic = findFirstEscPosBleCharacteristic(services)) {
            // A coroutine lambda reads its captures from the closure, which must therefore outlive
            // the task. It does, because `write` is a by-value parameter kept in this coroutine's
            // frame.
            auto writing = write(device, *characteristic);
            co_await writing;
            // Reached only after the whole write has finished, so an exception on the way leaves
            // the result false.
            written = true;
        } else {
            qDebug().noquote() << "EscPosBluetooth: no writable characteristic on" << id;
        }
    } catch (const std::exception& error) {
        qDebug().noquote() << "EscPosBluetooth: print failed -" << error.what();
    }
    // Placed after the try because co_await is not allowed in a catch handler. It also disconnects
    // a device that was already connected before this call.
    if (device) {
        auto disconnecting = disconnectQuietly(device);
        co_await disconnecting;
    }
    co_return written;
}

QCoro::Task<> writeBleChunks(std::shared_ptr<BleDevice> device, BleCharacteristic characteristic, QByteArray bytes,
                             int chunkSize, BleWriteMode mode, std::chrono::milliseconds timeLimit)
{
    // Each chunk is awaited before the next one starts, which keeps the order. With a chunk size
    // of 20, 50 bytes go out as 20, 20 and 10. The chunk size must be positive, or the loop would
    // not move on.
    for (qsizetype at = 0; at < bytes.size(); at += chunkSize) {
        auto writing = device->write(characteristic, bytes.mid(at, chunkSize), mode, timeLimit);
        co_await writing;
    }
}

QCoro::Task<bool> sendEscPosPayloadToBlePrinter(std::shared_ptr<BleCentral> central, QString remoteId,
                                                QByteArray bytes)
{
    auto printing = writeToEscPosBlePrinter(
        std::move(central), remoteId,
        [bytes](std::shared_ptr<BleDevice> device, BleCharacteristic characteristic) -> QCoro::Task<> {
            // Takes precedence when the characteristic allows both modes. A failure here goes
            // straight to writeToEscPosBlePrinter(); no other mode is tried.
            if (characteristic.canWriteWithoutResponse) {
                auto chunks = writeBleChunks(device, characteristic, bytes, kBleSmallChunk,
                                             BleWriteMode::withoutResponse, kBleChunkLimit);
                co_await chunks;
                co_return;
            }
            // Carries the outcome out of the try, since the chunked fallback awaits and cannot sit
            // in the catch handler.
            bool longWriteDone = false;
            try {
                auto longWrite = device->write(characteristic, bytes, BleWriteMode::longWrite, kBleLongWriteLimit);
                co_await longWrite;
                longWriteDone = true;
            } catch (const std::exception& error) {
                qDebug().noquote() << "EscPosBluetooth: long write refused, writing in chunks -" << error.what();
            }
            if (longWriteDone)
                co_return;
            const int mtu = device->mtu() > 0 ? device->mtu() : kBleDefaultMtu;
            // An MTU of 23 gives chunks of 20 bytes, 185 gives 182, and 517 gives 514, cut to 512.
            // The fallback starts again at the first byte of the payload.
            auto chunks = writeBleChunks(device, characteristic, bytes, std::clamp(mtu - 3, 20, 512),
                                         BleWriteMode::withResponse, kBleFallbackChunkLimit);
            co_await chunks;
        });
    co_return co_await printing;
}

QCoro::Task<bool> printInvoiceEscPosBluetooth(std::shared_ptr<BleCentral> central, InvoicePrintConfig config,
                                              int copies, PrintableInvoice invoice, QString paperCode,
                                              QString remoteId)
{
    if (remoteId.trimmed().isEmpty())
        co_return false;
    const std::optional<QByteArray> payload = buildInvoiceEscPosTextPayload(config, copies, invoice, paperCode);
    if (!payload)
        co_return false;
    auto printing = sendEscPosPayloadToBlePrinter(std::move(central), remoteId, *payload);
    co_return co_await printing;
}

}  // namespace brix
