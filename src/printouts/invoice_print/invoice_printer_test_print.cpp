/*
 * Prints a short ESC/POS test page over the network or over Bluetooth LE. Both senders go the same
 * way: trim the target, give up when it is blank, build the whole page in memory, then hand the
 * bytes to the transport. No connection is tried before the page exists, so a page that cannot be
 * built sends nothing.
 */
#include "printouts/invoice_print/invoice_printer_test_print.h"

#include "printouts/invoice_print/invoice_escpos_printer.h"
#include "platform/printing/printing_error.h"

#include <QDebug>

namespace brix {

namespace {

constexpr int kTestChunk = 20;
// Applies to one write, not to the page, so a page of many chunks may take longer in total.
constexpr std::chrono::seconds kTestChunkLimit{10};

// None when the generator reports a PrintingError, which is logged here; other exceptions pass
// through. A null clock means the system clock.
std::optional<QByteArray> testPage(const QString& paperCode, const QString& address, const Clock* clock)
{
    try {
        EscPosGenerator generator(resolvePaperSize(paperCode));
        return buildTestBytes(generator, address, (clock ? *clock : SystemClock::instance()).now());
    } catch (const PrintingError& error) {
        qDebug().noquote() << "PrinterTestPrint: page not built -" << error.message();
        return std::nullopt;
    }
}

}  // namespace

// Trimmed but case-sensitive: " K58 " gives 58 mm, while "k58" and an empty code give 80 mm.
EscPosPaper resolvePaperSize(const QString& paperCode)
{
    return paperCode.trimmed() == QLatin1String("K58") ? EscPosPaper::mm58 : EscPosPaper::mm80;
}

// The bytes are appended in printing order, and the cut has to be last, after the feed that moves
// the final rule onwards.
QByteArray buildTestBytes(EscPosGenerator& generator, const QString& address, const QDateTime& now)
{
    QByteArray bytes;
    bytes += generator.text(QStringLiteral("Test LAN PRINTER"), {EscPosAlign::center, true, 2, 2});
    bytes += generator.text(QStringLiteral("from Vorantil"), {EscPosAlign::center, true});
    bytes += generator.feed(1);
    bytes += generator.rule();
    bytes += generator.text(QStringLiteral("IP: ") + address, {EscPosAlign::center});
    bytes += generator.text(now.toString(QStringLiteral("dd/MM/yyyy HH:mm")), {EscPosAlign::center});
    bytes += generator.rule();
    bytes += generator.feed(2);
    bytes += generator.cut();
    return bytes;
}

// The arguments are taken by value because the coroutine can be suspended after the caller's own
// strings are gone.
QCoro::Task<bool> sendInvoicePrinterTestEscPos(QString address, QString paperCode, PrinterTestPrintOptions options)
{
    const QString trimmed = address.trimmed();
    if (trimmed.isEmpty())
        co_return false;
    const std::optional<QByteArray> page = testPage(paperCode, trimmed, options.clock);
    if (!page)
        co_return false;
    // The same "host:port" rule as receipts, so a printer that prints receipts also tests.
    auto sending = sendToPrinter(trimmed, *page, options.tcp);
    co_return co_await sending;
}

QCoro::Task<bool> sendInvoicePrinterTestBluetooth(std::shared_ptr<BleCentral> central, QString paperCode,
                                                  QString remoteId, const Clock* clock)
{
    const QString id = remoteId.trimmed();
    if (id.isEmpty())
        co_return false;
    const std::optional<QByteArray> page = testPage(paperCode, id, clock);
    if (!page)
        co_return false;
    const QByteArray bytes = *page;
    // The callback holds its own copy of the page, which is cheap as QByteArray shares its data,
    // and so depends on no local of this coroutine.
    auto printing = writeToEscPosBlePrinter(
        std::move(central), id, [bytes](std::shared_ptr<BleDevice> device, BleCharacteristic characteristic) {
            // Unconfirmed writes are preferred for speed; a characteristic without them gets
            // writes that the printer acknowledges one by one.
            const BleWriteMode mode = characteristic.canWriteWithoutResponse ? BleWriteMode::withoutResponse
                                                                             : BleWriteMode::withResponse;
            return writeBleChunks(std::move(device), std::move(characteristic), bytes, kTestChunk, mode,
                                  kTestChunkLimit);
        });
    co_return co_await printing;
}

}  // namespace brix
