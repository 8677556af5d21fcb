/*
 * Sends a sample receipt through the LAN and Bluetooth print paths and inspects what the fake
 * printers received. On the LAN side the receipt goes out as pictures, or as text when no picture
 * can be made. On the Bluetooth side the text payload is written in the way the characteristic
 * allows, in pieces whose size follows from the MTU. Failures must come back as false, not as
 * exceptions, and a Bluetooth device must be disconnected on every path that got as far as asking
 * for it.
 */
#include "printouts/invoice_print/invoice_escpos_printer.h"
#include "printouts/invoice_print/invoice_escpos_text.h"
#include "printing/esc_pos_reader.h"
#include "printing/fake_ble_central.h"
#include "printing/recording_tcp_printer.h"
#include "sample_receipt.h"
#include "task_wait.h"
#include "test_registry.h"

#include <QTest>

using namespace brix;
using namespace std::chrono_literals;
using brix::testing::FakeBleCentral;
using brix::testing::printerService;
using brix::testing::RecordingTcpPrinter;
using brix::testing::sampleConfig;
using brix::testing::sampleVietnameseInvoice;

Q_DECLARE_METATYPE(brix::BleWriteMode)

namespace {

EscPosPrintOptions escPosOptions(bool logoFails = false)
{
    EscPosPrintOptions result;
    // The co_return below makes this lambda a coroutine, so the exception is kept in the task and
    // surfaces when the task is awaited, not when the loader is called.
    result.logoLoader = [logoFails](QString, std::optional<QString>) -> QCoro::Task<std::optional<QImage>> {
        if (logoFails)
            throw std::runtime_error("logo loader broke");
        co_return std::nullopt;
    };
    return result;
}

// The expected bytes come from the text builder itself, so tests using them check the choice of
// payload and its delivery, not the receipt's layout.
QByteArray escPosTextReceipt(int copies = 1)
{
    return *buildInvoiceEscPosTextPayload(sampleConfig(), copies, sampleVietnameseInvoice(), QStringLiteral("1"));
}

bool printBluetooth(const std::shared_ptr<FakeBleCentral>& central, const QString& remoteId)
{
    return testing::wait(printInvoiceEscPosBluetooth(central, sampleConfig(), 1, sampleVietnameseInvoice(),
                                                     QStringLiteral("1"), remoteId));
}

}  // namespace

class InvoiceEscPosPrinterTest : public QObject {
    Q_OBJECT
private slots:
    void printsTheReceiptAsPicturesOnALanPrinter()
    {
        RecordingTcpPrinter printer;
        // The blank before the address must be trimmed, or the connection would fail.
        QVERIFY(testing::wait(printInvoiceEscPos(sampleConfig(), 1, QStringLiteral(" ") + printer.address(),
                                                 sampleVietnameseInvoice(), QStringLiteral("3"), escPosOptions())));
        // The print call can return before the recording printer has read the job, so the check is
        // retried while the event loop runs.
        QTRY_COMPARE(printer.jobs.size(), 1);
        const auto read = testing::readEscPosRaster(printer.jobs.first());
        QCOMPARE(read.steps.size(), 3);
        QCOMPARE(read.steps.mid(1), (QStringList{"feed 2", "cut"}));
        // The paper argument "3" gives a picture 384 dots wide; its height depends on the content
        // and is left open.
        QVERIFY(read.steps[0].startsWith(QStringLiteral("image 384x")));
    }

    void fallsBackToTextWhenNoPictureCanBeMade()
    {
        RecordingTcpPrinter printer;
        // The failing logo loader is what stops the picture from being made. Two copies are asked
        // for, to show that the count reaches the text payload too.
        QVERIFY(testing::wait(printInvoiceEscPos(sampleConfig(), 2, printer.address(), sampleVietnameseInvoice(),
                                                 QStringLiteral("1"), escPosOptions(true))));
        QTRY_COMPARE(printer.jobs.size(), 1);
        QCOMPARE(printer.jobs.first(), escPosTextReceipt(2));
    }

    void lanFailuresGiveFalse()
    {
        RecordingTcpPrinter printer;
        // An address of blanks must be refused before any connection is tried, which the printer's
        // connection counter confirms.
        QVERIFY(!testing::wait(printInvoiceEscPos(sampleConfig(), 1, QStringLiteral("  "), sampleVietnameseInvoice(),
                                                  QStringLiteral("1"), escPosOptions())));
        QCOMPARE(printer.connections, 0);
        // Read while the printer still listens; after close() the same address has nobody
        // answering.
        const QString address = printer.address();
        printer.close();
        QVERIFY(!testing::wait(sendToPrinter(address, "x")));
        // Port 70000 is above 65535, the highest TCP port.
        QVERIFY(!testing::wait(sendToPrinter(QStringLiteral("127.0.0.1:70000"), "x")));
    }

    void usesTheFirstWritableCharacteristic()
    {
        BleService first = printerService(false, false);
        BleService second = printerService(true, false);
        // The result is recognised by the service UUID stored in the characteristic, so that copy
        // has to change along with the service's own.
        second.uuid = second.characteristics[1].serviceUuid = QStringLiteral("second");
        BleService third = printerService(false, true);
        // List order decides, not the kind of write: the second service wins with plain writes,
        // although the third offers writing without response.
        QCOMPARE(findFirstEscPosBleCharacteristic({first, second, third})->serviceUuid, QStringLiteral("second"));
        QVERIFY(!findFirstEscPosBleCharacteristic({first}));
    }

    void writesOverBluetoothAsThePrinterAllows_data()
    {
        QTest::addColumn<bool>("withoutResponse");
        QTest::addColumn<bool>("longWriteFails");
        QTest::addColumn<int>("mtu");
        QTest::addColumn<int>("chunk");  // 0: one long write
        QTest::addColumn<BleWriteMode>("mode");
        QTest::addColumn<int>("limitSeconds");
        // Writing without response is chosen although plain writes are offered too, and it uses
        // 20-byte pieces with a 30 s limit for each.
        QTest::newRow("write without response") << true << false << 0 << 20 << BleWriteMode::withoutResponse << 30;
        QTest::newRow("write only: one long write") << false << false << 0 << 0 << BleWriteMode::longWrite << 300;
        // Once the long write is refused, the payload goes out in pieces written with response.
        // With no MTU reported, 20 bytes is the piece size.
        QTest::newRow("long write refused, no MTU") << false << true << 0 << 20 << BleWriteMode::withResponse << 60;
        QTest::newRow("long write refused, MTU 23") << false << true << 23 << 20 << BleWriteMode::withResponse << 60;
        // A write spends 3 bytes of the MTU on its header, so 512 leaves 509 and 23 leaves 20. For
        // 1000 the sum would be 997, but a piece is capped at 512 bytes.
        QTest::newRow("long write refused, MTU 512") << false << true << 512 << 509 << BleWriteMode::withResponse << 60;
        QTest::newRow("long write refused, MTU 1000") << false << true << 1000 << 512 << BleWriteMode::withResponse << 60;
    }
    void writesOverBluetoothAsThePrinterAllows()
    {
        QFETCH(bool, withoutResponse);
        QFETCH(bool, longWriteFails);
        QFETCH(int, mtu);
        QFETCH(int, chunk);
        QFETCH(BleWriteMode, mode);
        QFETCH(int, limitSeconds);
        auto central = std::make_shared<FakeBleCentral>();
        auto device = central->fake(QStringLiteral("AA:BB:CC:DD:EE:FF"));
        device->services = {printerService(true, withoutResponse)};
        device->reportedMtu = mtu;
        device->failLongWrite = longWriteFails;

        // The id is padded with blanks, and the central must be asked for the trimmed one.
        QVERIFY(printBluetooth(central, QStringLiteral(" AA:BB:CC:DD:EE:FF ")));
        QCOMPARE(central->requested, QStringList{QStringLiteral("AA:BB:CC:DD:EE:FF")});
        QCOMPARE(device->connectCalls, 1);
        QCOMPARE(device->connectLimit, 10s);
        const QByteArray payload = escPosTextReceipt();
        // The pieces joined together must equal the payload, so nothing is lost, repeated or
        // reordered, nor left over from a refused long write.
        QCOMPARE(device->written(), payload);
        // Rounds up, so that a shorter last piece is counted: 45 bytes in pieces of 20 give (45 +
        // 19) / 20 = 3 writes.
        const qsizetype expectedWrites = chunk == 0 ? 1 : (payload.size() + chunk - 1) / chunk;
        QCOMPARE(device->writes.size(), expectedWrites);
        for (const auto& write : device->writes) {
            QCOMPARE(write.mode, mode);
            QCOMPARE(write.timeLimit, std::chrono::milliseconds(std::chrono::seconds(limitSeconds)));
            QCOMPARE(write.characteristicUuid, QStringLiteral("00002af1-0000-1000-8000-00805f9b34fb"));
            if (chunk)
                QVERIFY(write.value.size() <= chunk);
        }
        QCOMPARE(device->disconnectCalls, 1);
    }

    void bluetoothFailuresGiveFalseAndDisconnect()
    {
        auto central = std::make_shared<FakeBleCentral>();
        // A blank id fails before the central is asked for a device, so there is nothing to
        // disconnect.
        QVERIFY(!printBluetooth(central, QStringLiteral("  ")));
        QVERIFY(central->requested.isEmpty());

        auto noWritable = central->fake(QStringLiteral("A"));
        noWritable->services = {printerService(false, false)};
        QVERIFY(!printBluetooth(central, QStringLiteral("A")));
        QCOMPARE(noWritable->disconnectCalls, 1);

        auto unreachable = central->fake(QStringLiteral("B"));
        unreachable->failConnect = true;
        QVERIFY(!printBluetooth(central, QStringLiteral("B")));
        // Disconnecting is expected even though connecting failed.
        QCOMPARE(unreachable->disconnectCalls, 1);

        auto refusing = central->fake(QStringLiteral("C"));
        refusing->services = {printerService(true, true)};
        refusing->failWrites = true;
        QVERIFY(!printBluetooth(central, QStringLiteral("C")));
        QCOMPARE(refusing->disconnectCalls, 1);
    }

    void aConnectedPrinterIsNotConnectedAgainAndAFailingDisconnectIsIgnored()
    {
        auto central = std::make_shared<FakeBleCentral>();
        auto device = central->fake(QStringLiteral("D"));
        device->services = {printerService(false, true)};
        // An existing connection is used as it is, yet it is still closed after printing. The
        // error from that disconnect must not turn a finished print into a failure.
        device->connected = true;
        device->failDisconnect = true;
        QVERIFY(printBluetooth(central, QStringLiteral("D")));
        QCOMPARE(device->connectCalls, 0);
        QCOMPARE(device->disconnectCalls, 1);
    }
};

BRIX_TEST_CLASS(InvoiceEscPosPrinterTest)
#include "invoice_escpos_printer_test.moc"
