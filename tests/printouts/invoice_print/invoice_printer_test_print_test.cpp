/*
 * Checks the printer test page, sent over LAN and over Bluetooth to recording fakes. The printing
 * cases freeze the clock, dump the received bytes as readable text and compare them with one
 * expected page, so both transports must produce the same bytes. The failure cases expect the
 * awaited send to give false, and once a Bluetooth device was reached, its link must be closed
 * again.
 */
#include "printouts/invoice_print/invoice_printer_test_print.h"
#include "platform/time/fake_clock.h"
#include "printing/esc_pos_dump.h"
#include "printing/fake_ble_central.h"
#include "printing/recording_tcp_printer.h"
#include "task_wait.h"
#include "test_registry.h"

#include <QTest>

using namespace brix;
using namespace std::chrono_literals;
using brix::testing::escPosDump;
using brix::testing::FakeBleCentral;
using brix::testing::printerService;
using brix::testing::RecordingTcpPrinter;

namespace {

const QDateTime kNow(QDate(2025, 3, 5), QTime(14, 30), QTimeZone::utc());

// Angle brackets hold control bytes in hex, the rest is text as sent. The title goes out centred,
// bold and double size, the rules left-aligned. ruleWidth is the number of dashes in a full line:
// 32 on 58 mm paper, 48 on 80 mm.
QString expectedPage(int ruleWidth, const QString& address)
{
    return QStringLiteral("<1B>$<00><00><1B>a1<1B>E<01><1D>!<11>Test LAN PRINTER<0A>\n"
                          "<1B>$<00><00><1D>!<00>from Vorantil<0A>\n"
                          "<1B>d<01>")
           + QStringLiteral("<1B>$<00><00><1B>a0<1B>E<00>") + QString(ruleWidth, u'-') + QStringLiteral("<0A>\n")
           + QStringLiteral("<1B>$<00><00><1B>a1IP: ") + address + QStringLiteral("<0A>\n")
           + QStringLiteral("<1B>$<00><00>05/03/2025 14:30<0A>\n")
           + QStringLiteral("<1B>$<00><00><1B>a0") + QString(ruleWidth, u'-') + QStringLiteral("<0A>\n")
           + QStringLiteral("<1B>d<02><0A>\n<0A>\n<0A>\n<0A>\n<0A>\n<1D>V0");
}

}  // namespace

class InvoicePrinterTestPrintTest : public QObject {
    Q_OBJECT
private slots:
    void printsTheTestPageOnALanPrinter_data()
    {
        QTest::addColumn<QString>("paper");
        QTest::addColumn<int>("ruleWidth");
        // The blanks around the code must be trimmed: an unknown code would give the 48 dashes of
        // K80 instead of 32.
        QTest::newRow("K58") << " K58 " << 32;
        QTest::newRow("K80") << "K80" << 48;
        QTest::newRow("A5 portrait prints on 80 mm") << "A5_PORTRAIT" << 48;
        QTest::newRow("A4 prints on 80 mm") << "A4" << 48;
    }
    void printsTheTestPageOnALanPrinter()
    {
        QFETCH(QString, paper);
        QFETCH(int, ruleWidth);
        RecordingTcpPrinter printer;
        FakeClock clock(kNow);
        PrinterTestPrintOptions options;
        options.clock = &clock;
        // The leading blank has to be trimmed before connecting, and the page must show the
        // address without it.
        QVERIFY(testing::wait(sendInvoicePrinterTestEscPos(QStringLiteral(" ") + printer.address(), paper, options)));
        // Polls the event loop, because the fake may record the job a little after the send has
        // finished.
        QTRY_COMPARE(printer.jobs.size(), 1);
        QCOMPARE(escPosDump(printer.jobs.first()), expectedPage(ruleWidth, printer.address()));
    }

    void aBlankAddressGivesFalseWithoutConnecting()
    {
        RecordingTcpPrinter printer;
        QVERIFY(!testing::wait(sendInvoicePrinterTestEscPos(QStringLiteral("  "), QStringLiteral("K80"))));
        auto central = std::make_shared<FakeBleCentral>();
        QVERIFY(!testing::wait(sendInvoicePrinterTestBluetooth(central, QStringLiteral("K80"), QString())));
        QVERIFY(central->requested.isEmpty());
        QCOMPARE(printer.connections, 0);
    }

    void anUnreachableLanPrinterGivesFalse()
    {
        RecordingTcpPrinter printer;
        // Read before close(), so the send goes to an endpoint that has just lost its listener.
        const QString address = printer.address();
        printer.close();
        QVERIFY(!testing::wait(sendInvoicePrinterTestEscPos(address, QStringLiteral("K80"))));
    }

    void printsTheTestPageOverBluetooth_data()
    {
        QTest::addColumn<bool>("withoutResponse");
        // This printer offers both write modes, and the faster one without response must be
        // chosen.
        QTest::newRow("write without response") << true;
        QTest::newRow("write only") << false;
    }
    void printsTheTestPageOverBluetooth()
    {
        QFETCH(bool, withoutResponse);
        auto central = std::make_shared<FakeBleCentral>();
        auto device = central->fake(QStringLiteral("AA:BB:CC:DD:EE:FF"));
        device->services = {printerService(true, withoutResponse)};
        device->reportedMtu = 512;  // the test page goes in 20-byte writes all the same
        FakeClock clock(kNow);
        QVERIFY(testing::wait(
            sendInvoicePrinterTestBluetooth(central, QStringLiteral("K58"), QStringLiteral(" AA:BB:CC:DD:EE:FF"), &clock)));
        QCOMPARE(escPosDump(device->written()), expectedPage(32, QStringLiteral("AA:BB:CC:DD:EE:FF")));
        for (const auto& write : device->writes) {
            // 20 bytes is what the smallest Bluetooth LE MTU of 23 leaves after its 3-byte header,
            // so the chunks fit whatever MTU was negotiated.
            QVERIFY(write.value.size() <= 20);
            QCOMPARE(write.mode, withoutResponse ? BleWriteMode::withoutResponse : BleWriteMode::withResponse);
            QCOMPARE(write.timeLimit, std::chrono::milliseconds(10s));
        }
        QCOMPARE(device->disconnectCalls, 1);
    }

    void aBluetoothPrinterWithoutWritableCharacteristicGivesFalse()
    {
        auto central = std::make_shared<FakeBleCentral>();
        auto device = central->fake(QStringLiteral("X"));
        device->services = {printerService(false, false)};
        QVERIFY(!testing::wait(sendInvoicePrinterTestBluetooth(central, QStringLiteral("K80"), QStringLiteral("X"))));
        // The failure comes after connecting, so the link still has to be released, exactly once.
        QCOMPARE(device->disconnectCalls, 1);
        QVERIFY(device->writes.isEmpty());
    }
};

BRIX_TEST_CLASS(InvoicePrinterTestPrintTest)
#include "invoice_printer_test_print_test.moc"
