/*
 * Checks ESC/POS label printing from the small text helpers up to whole jobs on a loopback TCP
 * printer and a fake Bluetooth device. labelTextPayload and labelLanOptions use the same store
 * name and phone, so a golden text file can also judge a job that arrived over the network.
 * Whether a LAN job is expected as pictures or as text is steered by making the logo loader throw.
 * The print calls are asynchronous: testing::wait runs each to its end, and the tests verify the
 * success flag it returns.
 */
#include "printouts/label_print/pos_label_print_escpos.h"
#include "label_print_samples.h"
#include "platform/time/fake_clock.h"
#include "printing/esc_pos_dump.h"
#include "printing/esc_pos_reader.h"
#include "printing/fake_ble_central.h"
#include "printing/recording_tcp_printer.h"
#include "task_wait.h"
#include "test_registry.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTest>

using namespace brix;
using brix::testing::escPosDump;
using brix::testing::FakeBleCentral;
using brix::testing::RecordingTcpPrinter;
using brix::testing::threeLineOrderLabels;

// Lets the enum be a column type of the data-driven tests. The macro has to stand outside every
// namespace and before the first use of the type in a column.
Q_DECLARE_METATYPE(brix::EscPosPaper)

namespace {

// One generator serves all labels and the results are simply joined, which makes this the expected
// content of a whole job. Changing the store name or phone here changes the golden files, and
// labelLanOptions has to follow.
QByteArray labelTextPayload(const QList<PosLabelItem>& labels, EscPosPaper paper)
{
    EscPosGenerator generator(paper);
    QByteArray bytes;
    for (const PosLabelItem& label : labels)
        bytes += buildPosLabelEscPosTextBytes(generator, paper, label, QStringLiteral("Brix Coffee Lê Lợi"),
                                              QStringLiteral("0909 123 456"));
    return bytes;
}

// The printed lines of one text label, commands removed.
QStringList labelPrintedLines(const PosLabelItem& label, EscPosPaper paper)
{
    // Matches commands in their dumped form: position (ESC $), alignment (ESC a), bold (ESC E),
    // character size (GS !), form feed (GS FF) and line feed. The two position bytes may be dumped
    // as <..> or as a plain character, hence both alternatives. A command missing here would stay
    // in the lines and break the comparisons.
    static const QRegularExpression command(
        QStringLiteral("<1B>\\$(<..>|.)(<..>|.)|<1B>a[012]|<1B>E<0[01]>|<1D>!<..>|<1D><0C>|<0A>"));
    EscPosGenerator generator(paper);
    const QString dump = escPosDump(buildPosLabelEscPosTextBytes(generator, paper, label, std::nullopt, std::nullopt));
    QStringList lines = dump.split(u'\n');
    for (QString& line : lines)
        line.remove(command);
    return lines;
}

// Darker than middle grey counts as ink; one such pixel is enough.
bool labelImageHasInk(const QImage& image)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 128)
                return true;
    return false;
}

// With logoFails the logo is both requested and impossible to load, which forces the text path.
// Without it no logo is shown and the picture path stays open.
PosLabelLanOptions labelLanOptions(bool logoFails)
{
    PosLabelLanOptions options;
    options.print.storeName = QStringLiteral("Brix Coffee Lê Lợi");
    options.print.storePhone = QStringLiteral("0909 123 456");
    options.print.showLogo = logoFails;
    options.print.logoUrl = QStringLiteral("https://bo.brix.vn/logo.png");
    options.print.logoLoader = [logoFails](QString, std::optional<QString>) -> QCoro::Task<std::optional<QImage>> {
        if (logoFails)
            throw std::runtime_error("logo loader broke");
        // The co_return makes the lambda a coroutine, so the exception above is stored in the task
        // and surfaces where the task is awaited, not at the call.
        co_return std::nullopt;
    };
    return options;
}

}  // namespace

class PosLabelPrintEscPosTest : public QObject {
    Q_OBJECT
private slots:
    // The width is 8 dots per millimetre, capped at what the paper can print and rounded down to a
    // multiple of 8. 75 mm would need 600 dots and is cut to 384 or 576; 40.6 mm gives 324.8 and
    // becomes 320.
    void rasterWidthFollowsTheLabelAndThePaper_data()
    {
        QTest::addColumn<QString>("size");
        QTest::addColumn<EscPosPaper>("paper");
        QTest::addColumn<int>("dots");
        QTest::newRow("35 mm on 58 mm") << "35x22" << EscPosPaper::mm58 << 280;
        QTest::newRow("75 mm on 58 mm") << "75x50" << EscPosPaper::mm58 << 384;
        QTest::newRow("75 mm on 80 mm") << "75x50" << EscPosPaper::mm80 << 576;
        QTest::newRow("50 mm on 80 mm") << "50x30" << EscPosPaper::mm80 << 400;
        QTest::newRow("40.6 mm rounds down to 8") << "40.6x30" << EscPosPaper::mm80 << 320;
    }
    void rasterWidthFollowsTheLabelAndThePaper()
    {
        QFETCH(QString, size);
        QFETCH(EscPosPaper, paper);
        QFETCH(int, dots);
        QCOMPARE(posLabelRasterDots(size, paper), dots);
    }

    // Vietnamese letters lose their marks, characters of other scripts vanish, runs of blanks
    // shrink to one and the ends are trimmed. A line break is removed without leaving a blank, so
    // the words around it run together. The result may be empty, and callers need a fallback for
    // that.
    void makesTextSafeForThePrinterFont_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("safe");
        QTest::newRow("vietnamese") << "Trà đào Cam sả ĐẶC BIỆT" << "Tra dao Cam sa DAC BIET";
        QTest::newRow("line break joins without a blank") << "Ít đá\nmang đi" << "It damang di";
        QTest::newRow("other scripts dropped") << "  茶 ☕ Latte  " << "Latte";
        QTest::newRow("blanks collapse") << "a \t  b" << "a b";
        QTest::newRow("only other scripts") << "抹茶" << "";
    }
    void makesTextSafeForThePrinterFont()
    {
        QFETCH(QString, text);
        QFETCH(QString, safe);
        QCOMPARE(posLabelEscPosSafeText(text), safe);
    }

    // The limit includes the three dots. For 16, the first 13 characters "Ban san vuon " are kept,
    // the blank at the end goes, and the dots bring the result to 15. A limit of 3 leaves no room
    // for text beside dots, so the text is cut plainly; 0 switches the limit off.
    void truncates_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("max");
        QTest::addColumn<QString>("cut");
        QTest::newRow("fits") << "Ban 5 #1/4" << 16 << "Ban 5 #1/4";
        QTest::newRow("trailing blanks removed before the dots") << "Ban san vuon  #12/40" << 16 << "Ban san vuon...";
        QTest::newRow("no room for dots") << "abcdef" << 3 << "abc";
        QTest::newRow("no limit") << "abcdef" << 0 << "abcdef";
    }
    void truncates()
    {
        QFETCH(QString, text);
        QFETCH(int, max);
        QFETCH(QString, cut);
        QCOMPARE(truncatePosLabelEscPosText(text, max), cut);
    }

    void textLabelsAsInTheGoldenFiles_data()
    {
        QTest::addColumn<EscPosPaper>("paper");
        QTest::addColumn<QString>("golden");
        QTest::newRow("58 mm") << EscPosPaper::mm58 << "labels_text_58mm.txt";
        QTest::newRow("80 mm") << EscPosPaper::mm80 << "labels_text_80mm.txt";
    }
    void textLabelsAsInTheGoldenFiles()
    {
        QFETCH(EscPosPaper, paper);
        QFETCH(QString, golden);
        const QString dump = escPosDump(labelTextPayload(threeLineOrderLabels(), paper));
        // With the variable set, the current output is also written to that directory as a new
        // golden file. The comparison below still runs against the golden in the Qt resources, so
        // new output keeps failing until the resources contain the written file.
        const QString updateDir = qEnvironmentVariable("BRIX_UPDATE_GOLDEN");
        if (!updateDir.isEmpty()) {
            QDir().mkpath(updateDir);
            QFile out(updateDir + u'/' + golden);
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(dump.toLatin1());
        }
        QFile file(QStringLiteral(":/label_escpos/") + golden);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(dump, QString::fromLatin1(file.readAll()));
    }

    // Without store name and phone there are no store lines, so the product name begins at
    // lines[0].
    void textLabelsWrapAndCut()
    {
        PosLabelItem label = threeLineOrderLabels().first();
        // Ten x, a blank and 59 x: the long word does not fit after the short one and moves to the
        // second line, where it is cut to 29 characters plus dots, the 32 of a 58 mm line.
        label.productName = QString(70, u'x').replace(10, 1, u' ');
        label.tableName = QStringLiteral("Bàn sân vườn 12");
        label.index = 12;
        label.total = 40;
        // A blank note and a blank topping must not produce lines of their own; otherwise the
        // topping and the table would not be found at lines[2] and lines[3].
        label.note = QStringLiteral("  ");
        label.toppingTexts = {QStringLiteral(" "), QStringLiteral("Đá riêng")};
        const QStringList lines = labelPrintedLines(label, EscPosPaper::mm58);
        QCOMPARE(lines[0], QStringLiteral("xxxxxxxxxx"));
        QCOMPARE(lines[1], QString(29, u'x') + QStringLiteral("..."));
        QCOMPARE(lines[2], QStringLiteral("+ Da rieng"));
        // The table and "#12/40" share the 16 characters tried in truncates(), so the number is
        // lost here, while the price at the right end stays whole.
        QVERIFY(lines[3].startsWith(QStringLiteral("Ban san vuon...")));
        QVERIFY(lines[3].endsWith(QStringLiteral("39.000")));

        // Nothing of this name survives the conversion for the printer font, so the default
        // product name is printed.
        label.productName = QStringLiteral("抹茶");
        QCOMPARE(labelPrintedLines(label, EscPosPaper::mm80)[0], QStringLiteral("San pham"));
    }

    // The labels of a three-line order reach a LAN printer as pictures, one per label, each
    // followed by GS FF.
    void printsTheOrderAsPicturesOnALoopbackPrinter()
    {
        RecordingTcpPrinter printer;
        const QList<PosLabelItem> labels = threeLineOrderLabels();
        // The blank in front of the address has to be trimmed before connecting.
        QVERIFY(testing::wait(printPosLabelsLan(QStringLiteral(" ") + printer.address(), labels,
                                                QStringLiteral("35x22"), QStringLiteral("3"), labelLanOptions(false))));
        // The job reaches the recording printer through the event loop and may be complete only
        // after the print call has returned, so the check is retried for a while.
        QTRY_COMPARE(printer.jobs.size(), 1);
        const auto read = testing::readEscPosRaster(printer.jobs.first());
        QCOMPARE(read.images.size(), 4);
        // 280 dots: 35 mm at 8 dots per millimetre; the height follows the 22 mm page.
        QCOMPARE(read.steps.size(), 12);
        for (int i = 0; i < 4; ++i) {
            // 22 mm at 8 dots would be 176 rows. Comparing just the beginning "17" lets the height
            // differ by a few rows.
            QVERIFY(read.steps[3 * i].startsWith(QStringLiteral("image 280x17")));
            QCOMPARE(read.steps.mid(3 * i + 1, 2), (QStringList{"byte 1d", "byte 0c"}));
        }
        // Each picture carries ink, and the two labels of the first line look the same.
        for (const QImage& image : read.images)
            QVERIFY(labelImageHasInk(image));
        QCOMPARE(read.images[0].height(), read.images[2].height());
        QVERIFY(read.images[0] != read.images[2]);
    }

    // The logo loader throws, yet the call reports success: the whole order goes out once, as
    // text. The expected bytes are the 80 mm golden, made with the same store name and phone.
    void printsTheOrderAsTextWhenNoPictureCanBeMade()
    {
        RecordingTcpPrinter printer;
        QVERIFY(testing::wait(printPosLabelsLan(printer.address(), threeLineOrderLabels(), QStringLiteral("35x22"),
                                                QStringLiteral("1"), labelLanOptions(true))));
        QTRY_COMPARE(printer.jobs.size(), 1);
        QFile file(QStringLiteral(":/label_escpos/labels_text_80mm.txt"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(escPosDump(printer.jobs.first()), QString::fromLatin1(file.readAll()));
    }

    // An empty label list is a success with nothing to do, while a blank address or one without a
    // host is a failure. None of the three may open a connection, which the counter confirms
    // before the printer is closed.
    void lanPrintingEdgeCases()
    {
        RecordingTcpPrinter printer;
        QVERIFY(testing::wait(printPosLabelsLan(printer.address(), {}, QStringLiteral("35x22"), QStringLiteral("1"))));
        QVERIFY(!testing::wait(printPosLabelsLan(QStringLiteral("  "), threeLineOrderLabels(), QStringLiteral("35x22"),
                                                 QStringLiteral("1"), labelLanOptions(true))));
        QVERIFY(!testing::wait(printPosLabelsLan(QStringLiteral(":%1").arg(printer.port()), threeLineOrderLabels(),
                                                 QStringLiteral("35x22"), QStringLiteral("1"), labelLanOptions(true))));
        QCOMPARE(printer.connections, 0);
        // Taken while the printer still listens, so the last call aims at a real address where
        // nobody answers any more.
        const QString address = printer.address();
        printer.close();
        QVERIFY(!testing::wait(printPosLabelsLan(address, threeLineOrderLabels(), QStringLiteral("35x22"),
                                                 QStringLiteral("1"), labelLanOptions(true))));
    }

    void printsTextOverBluetooth()
    {
        auto central = std::make_shared<FakeBleCentral>();
        auto device = central->fake(QStringLiteral("AA:BB"));
        device->services = {testing::printerService(true, true)};
        QVERIFY(testing::wait(printPosLabelsBluetooth(central, threeLineOrderLabels(), QStringLiteral("3"),
                                                      QStringLiteral(" AA:BB "), QStringLiteral("Brix Coffee Lê Lợi"),
                                                      QStringLiteral("0909 123 456"))));
        // Over Bluetooth the labels go out as text, here in the 58 mm layout. The pieces are
        // joined again before comparing, so any loss or change of order in the splitting would
        // show.
        QCOMPARE(device->written(), labelTextPayload(threeLineOrderLabels(), EscPosPaper::mm58));
        for (const auto& write : device->writes) {
            // Each write holds at most 20 bytes, what the default Bluetooth LE packet size leaves
            // for data.
            QVERIFY(write.value.size() <= 20);
            QVERIFY(write.mode == BleWriteMode::withoutResponse);
        }
        QCOMPARE(device->disconnectCalls, 1);

        // No labels succeeds and a blank device id fails, both before the central is asked for a
        // device. That is why "CC" must not appear in the requested list, whose one entry also
        // shows the id trimmed.
        QVERIFY(testing::wait(printPosLabelsBluetooth(central, {}, QStringLiteral("3"), QStringLiteral("CC"),
                                                      std::nullopt, std::nullopt)));
        QVERIFY(!testing::wait(printPosLabelsBluetooth(central, threeLineOrderLabels(), QStringLiteral("3"),
                                                       QStringLiteral(" "), std::nullopt, std::nullopt)));
        QCOMPARE(central->requested, QStringList{"AA:BB"});
    }

    // The date on the page comes from the clock passed in, so the expected text is fixed. 32
    // dashes fill a 58 mm line, and the page must end with the cut command (GS V 0), since
    // anything sent later would land after the cut.
    void sendsTheBluetoothTestPage()
    {
        FakeClock clock(QDateTime(QDate(2025, 3, 5), QTime(9, 7), QTimeZone::utc()));
        auto central = std::make_shared<FakeBleCentral>();
        auto device = central->fake(QStringLiteral("AA:BB"));
        device->services = {testing::printerService(true, false)};
        QVERIFY(testing::wait(sendLabelPrinterTestBluetooth(central, QStringLiteral("K58"), QStringLiteral("AA:BB"), &clock)));
        const QString dump = escPosDump(device->written());
        QVERIFY(dump.contains(QStringLiteral("TEST IN TEM")));
        QVERIFY(dump.contains(QStringLiteral("05/03/2025 09:07")));
        QVERIFY(dump.contains(QString(32, u'-')));
        QVERIFY(dump.endsWith(QStringLiteral("<1D>V0")));
        QVERIFY(!testing::wait(sendLabelPrinterTestBluetooth(central, QStringLiteral("K80"), QStringLiteral(" "), &clock)));
    }
};

BRIX_TEST_CLASS(PosLabelPrintEscPosTest)
#include "pos_label_print_escpos_test.moc"
