#include "platform/printing/printing_error.h"
#include "platform/printing/tcp_printer_transport.h"
#include "platform/time/fake_clock.h"
#include "printing/recording_tcp_printer.h"
#include "task_wait.h"
#include "test_registry.h"

#include <QTest>

using namespace brix;
using namespace std::chrono_literals;
using brix::testing::RecordingTcpPrinter;

namespace {

// Options whose limits run on the fake clock.
TcpPrinterOptions tcpOptionsOn(FakeClock& clock, std::chrono::milliseconds limit)
{
    TcpPrinterOptions options;
    options.timers = &clock;
    options.timeLimit = limit;
    return options;
}

// Sends and notes how it ended: an empty text on success, else the failure.
QCoro::Task<> sendNotingTheEnd(TcpPrinterAddress address, QByteArray bytes, TcpPrinterOptions options,
                               std::optional<QString>& end)
{
    try {
        auto sending = sendToTcpPrinter(std::move(address), std::move(bytes), options);
        co_await sending;
        end = QString();
    } catch (const PrintingError& error) {
        end = error.message();
    }
}

}  // namespace

class TcpPrinterTransportTest : public QObject {
    Q_OBJECT
private slots:
    void readsHostAndPort_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("port");
        QTest::newRow("address alone") << "192.168.1.50" << "192.168.1.50" << 9100;
        QTest::newRow("with a port") << "192.168.1.50:9101" << "192.168.1.50" << 9101;
        QTest::newRow("host trimmed") << " printer.local :9102" << "printer.local" << 9102;
        QTest::newRow("port out of range") << "192.168.1.50:70000" << "192.168.1.50:70000" << 9100;
        QTest::newRow("port zero") << "192.168.1.50:0" << "192.168.1.50:0" << 9100;
        QTest::newRow("port not digits") << "192.168.1.50:abc" << "192.168.1.50:abc" << 9100;
        QTest::newRow("highest port") << "10.0.0.2:65535" << "10.0.0.2" << 65535;
    }
    void readsHostAndPort()
    {
        QFETCH(QString, text);
        QFETCH(QString, host);
        QFETCH(int, port);
        QCOMPARE(parseTcpPrinterAddress(text), (TcpPrinterAddress{host, quint16(port)}));
    }

    void sendsEveryByteAndCloses()
    {
        RecordingTcpPrinter printer;
        QByteArray bytes;
        for (int i = 0; i < 300000; ++i)
            bytes += char(i % 251);
        testing::wait(sendToTcpPrinter({QStringLiteral("127.0.0.1"), printer.port()}, bytes));
        QTRY_COMPARE(printer.jobs.size(), 1);
        QCOMPARE(printer.jobs.first().size(), bytes.size());
        QVERIFY(printer.jobs.first() == bytes);
    }

    void aRefusedConnectionFails()
    {
        RecordingTcpPrinter printer;
        const quint16 port = printer.port();
        printer.close();
        QVERIFY_THROWS_EXCEPTION(PrintingError,
                                 testing::wait(sendToTcpPrinter({QStringLiteral("127.0.0.1"), port}, "x")));
    }

    // The limit passes before the event loop ever hears of the connection.
    void aConnectionNotMadeInTimeFails()
    {
        RecordingTcpPrinter printer;
        FakeClock clock;
        TcpPrinterOptions options;
        options.timers = &clock;
        auto sending = sendToTcpPrinter({QStringLiteral("127.0.0.1"), printer.port()}, "x", options);
        clock.advance(10s);
        try {
            testing::wait(std::move(sending));
            QFAIL("no failure");
        } catch (const PrintingError& error) {
            QVERIFY2(error.message().contains(QStringLiteral("connect: time limit")), qPrintable(error.message()));
        }
    }

    // A long job to a printer that reads slowly but steadily takes far longer than the
    // limit in all, yet never goes the limit without accepting bytes: it is not cut off.
    void aSlowButSteadyPrinterGetsTheWholeJob()
    {
        RecordingTcpPrinter printer;
        printer.paced = true;
        FakeClock clock;
        const TcpPrinterOptions options = tcpOptionsOn(clock, 5s);
        QByteArray bytes(32 << 20, Qt::Uninitialized);
        for (qsizetype i = 0; i < bytes.size(); ++i)
            bytes[i] = char(i % 251);
        std::optional<QString> end;
        auto sending = sendNotingTheEnd({QStringLiteral("127.0.0.1"), printer.port()}, bytes, options, end);
        QTRY_COMPARE(printer.connections, 1);
        // The printer reads a megabyte per fake second, in quarter-second steps: on a loaded
        // machine the sender may hear of the room freed a few real moments late, and that
        // must not look like a printer that stopped reading.
        int quarters = 0;
        while (!end && quarters < 1200) {
            printer.readPaced(1 << 18, true);
            clock.advance(250ms);
            QCoreApplication::processEvents();
            ++quarters;
        }
        QVERIFY(end);
        QCOMPARE(*end, QString());
        QVERIFY2(quarters > 40, qPrintable(QString::number(quarters)));
        for (int i = 0; i < 300 && printer.jobs.isEmpty(); ++i)
            printer.readPaced(8 << 20);
        QCOMPARE(printer.jobs.size(), 1);
        QCOMPARE(printer.jobs.first().size(), bytes.size());
        QVERIFY(printer.jobs.first() == bytes);
    }

    void aPrinterThatStopsReadingFailsAtTheLimit()
    {
        RecordingTcpPrinter printer;
        printer.reading = false;
        FakeClock clock;
        const TcpPrinterOptions options = tcpOptionsOn(clock, 5s);
        // Far more than the loopback buffers hold.
        auto sending = sendToTcpPrinter({QStringLiteral("127.0.0.1"), printer.port()}, QByteArray(64 << 20, 'x'),
                                        options);
        QTRY_COMPARE(printer.connections, 1);
        // The handshake is done before the server accepts: the sender hears of it now.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        clock.advance(5s);
        try {
            testing::wait(std::move(sending));
            QFAIL("no failure");
        } catch (const PrintingError& error) {
            QVERIFY2(error.message().contains(QStringLiteral("write: time limit")), qPrintable(error.message()));
        }
    }
};

BRIX_TEST_CLASS(TcpPrinterTransportTest)
#include "tcp_printer_transport_test.moc"
