/*
 * Drives the invoice printer sheet controller without a user interface and checks what it stores,
 * sends and shows. A bench joins the controller to a settings storage, a local TCP printer that
 * records its jobs, and a view that records its calls. Saving takes the typed name and address to
 * the storage, or to a caller's action, and then finishes the view. Test printing sends a page
 * over TCP, or runs a caller's action, and reports through snack bars while leaving the sheet
 * open.
 */
#include "features/settings/presentation/printers/invoice_printer_sheet_controller.h"
#include "printing/esc_pos_dump.h"
#include "printing/recording_tcp_printer.h"
#include "printing/refusing_port.h"
#include "task_wait.h"
#include "test_registry.h"

#include <QTest>

using namespace brix;
using brix::testing::RecordingTcpPrinter;

namespace {

// Snack texts are kept in order and the other calls are counted, so a test can tell one call from
// two and a notice from the result that follows it.
class RecordingSheetView final : public InvoicePrinterSheetView {
public:
    QStringList snacks;
    int hides = 0;
    int finishes = 0;
    void showSnackBar(const QString& text) override { snacks.append(text); }
    void hideSnackBar() override { ++hides; }
    void finish() override { ++finishes; }
};

// Member order matters: the storage is built from the preferences, and the sheet comes last so
// that it is destroyed first, while the view it reports to still exists.
struct SheetBench {
    std::shared_ptr<PreferencesStore> preferences = std::make_shared<PreferencesStore>();
    std::shared_ptr<InvoicePrintSettingsStorage> storage = std::make_shared<InvoicePrintSettingsStorage>(preferences);
    RecordingTcpPrinter printer;
    RecordingSheetView view;
    std::unique_ptr<InvoicePrinterSheetController> sheet;

    // Without a port, test prints go to the bench's own recording printer; a given port diverts
    // them. The account key is overwritten with "1" whatever the options hold, which is why the
    // tests read the storage back under "1".
    explicit SheetBench(InvoicePrinterSheetOptions options = {}, std::optional<quint16> port = std::nullopt)
    {
        PrinterTestPrintOptions test;
        test.tcp.defaultPort = port.value_or(printer.port());
        test.tcp.timeLimit = std::chrono::seconds(2);
        options.accountKey = QStringLiteral("1");
        sheet = std::make_unique<InvoicePrinterSheetController>(storage, test, std::move(options), view);
    }

    void type(const QString& name, const QString& ip)
    {
        sheet->setName(name);
        sheet->setIp(ip);
    }
};

}  // namespace

class InvoicePrinterSheetTest : public QObject {
    Q_OBJECT

private slots:
    void saveNeedsANameAndAnIpv4Address_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("ip");
        QTest::addColumn<bool>("allowNonIp");
        QTest::addColumn<bool>("saved");
        QTest::newRow("valid") << " Quầy " << " 192.168.1.50 " << false << true;
        QTest::newRow("empty name, valid address") << "  " << "192.168.1.50" << false << false;
        QTest::newRow("part above 255") << "Quầy" << "192.168.1.256" << false << false;
        QTest::newRow("three parts") << "Quầy" << "192.168.1" << false << false;
        QTest::newRow("any address when allowed") << "Quầy" << "ipp://quay" << true << true;
        // The flag lifts the name rule as well as the address rule, so an entirely empty entry is
        // still stored.
        QTest::newRow("nothing at all when allowed") << "" << "" << true << true;
    }
    void saveNeedsANameAndAnIpv4Address()
    {
        QFETCH(QString, name);
        QFETCH(QString, ip);
        QFETCH(bool, allowNonIp);
        QFETCH(bool, saved);
        InvoicePrinterSheetOptions options;
        options.allowNonIpAddress = allowNonIp;
        SheetBench bench(options);
        bench.type(name, ip);
        bench.sheet->save();
        QCOMPARE(bench.view.finishes, saved ? 1 : 0);
        // QCOMPARE returns from the test on a mismatch, so front() below is not reached with an
        // empty list.
        QCOMPARE(bench.storage->loadPrinters(QStringLiteral("1")).size(), size_t(saved ? 1 : 0));
        if (!saved) {
            QCOMPARE(bench.view.snacks, QStringList{QStringLiteral("Nhập tên máy in và địa chỉ IP hợp lệ.")});
            // What was typed stays.
            QCOMPARE(bench.sheet->name(), name);
            return;
        }
        const InvoicePrinterEntry stored = bench.storage->loadPrinters(QStringLiteral("1")).front();
        QCOMPARE(stored.name, name.trimmed());
        QCOMPARE(stored.ip, ip.trimmed());
    }

    // Two controllers share one storage and save the same name and address. Both entries must
    // remain, in save order, without the second replacing the first. The second never sets a paper
    // code, so its K80 is the controller's default.
    void addAppendsEvenAnAddressSavedBefore()
    {
        SheetBench first;
        first.type(QStringLiteral("Quầy"), QStringLiteral("192.168.1.50"));
        first.sheet->setPaperSizeCode(QStringLiteral("K58"));
        first.sheet->save();
        InvoicePrinterSheetOptions options;
        options.accountKey = QStringLiteral("1");
        PrinterTestPrintOptions test;
        InvoicePrinterSheetController again(first.storage, test, options, first.view);
        again.setName(QStringLiteral("Quầy"));
        again.setIp(QStringLiteral("192.168.1.50"));
        again.save();
        const auto stored = first.storage->loadPrinters(QStringLiteral("1"));
        QCOMPARE(stored.size(), size_t(2));
        QCOMPARE(stored[0], (InvoicePrinterEntry{QStringLiteral("Quầy"), QStringLiteral("192.168.1.50"), 58,
                                                 QStringLiteral("K58")}));
        QCOMPARE(stored[1].paperSizeCode, QStringLiteral("K80"));
    }

    // With both actions supplied, the storage stays empty, yet save and remove each finish the
    // view, giving two finishes.
    void theCallersSaveAndDeleteActionsReplaceTheStorage()
    {
        std::optional<InvoicePrinterEntry> given;
        int deletes = 0;
        InvoicePrinterSheetOptions options;
        options.initialPrinter = InvoicePrinterEntry{QStringLiteral("Bếp"), QStringLiteral("10.0.0.9"), 58,
                                                     QStringLiteral("K58")};
        options.onSavePrinter = [&given](const InvoicePrinterEntry& entry) { given = entry; };
        options.onDeletePrinter = [&deletes] { ++deletes; };
        SheetBench bench(options);
        QCOMPARE(bench.sheet->paperSizeCode(), QStringLiteral("K58"));
        bench.sheet->setPaperSizeCode(QStringLiteral("A5_PORTRAIT"));
        bench.sheet->save();
        // Name and address come from the initial printer, since nothing is typed. The width
        // follows the new paper code: 58 under K58 becomes 80 under A5_PORTRAIT.
        QCOMPARE(*given, (InvoicePrinterEntry{QStringLiteral("Bếp"), QStringLiteral("10.0.0.9"), 80,
                                              QStringLiteral("A5_PORTRAIT")}));
        QVERIFY(bench.storage->loadPrinters(QStringLiteral("1")).empty());
        bench.sheet->remove();
        QCOMPARE(deletes, 1);
        QCOMPARE(bench.view.finishes, 2);
    }

    void theTestPageFollowsThePaperCode_data()
    {
        QTest::addColumn<QString>("paper");
        QTest::addColumn<int>("ruleWidth");
        QTest::newRow("K58") << "K58" << 32;
        QTest::newRow("K80") << "K80" << 48;
        QTest::newRow("A4 on 80 mm") << "A4" << 48;
    }
    void theTestPageFollowsThePaperCode()
    {
        QFETCH(QString, paper);
        QFETCH(int, ruleWidth);
        SheetBench bench;
        // The empty name shows that a test print, unlike a strict save, needs no name; the spaces
        // around the address must not stop it either.
        bench.type(QString(), QStringLiteral(" 127.0.0.1 "));
        bench.sheet->setPaperSizeCode(paper);
        testing::wait(bench.sheet->testPrint());
        QTRY_COMPARE(bench.printer.jobs.size(), 1);
        // The match includes the alignment command before the dashes and the line feed after them,
        // which pins the exact length. A bare search for 32 dashes would also succeed on a rule of
        // 48.
        QVERIFY(testing::escPosDump(bench.printer.jobs.first())
                    .contains(QStringLiteral("<1B>a0") + QString(ruleWidth, u'-') + QStringLiteral("<0A>")));
        QCOMPARE(bench.view.snacks,
                 (QStringList{QStringLiteral("Đang gửi lệnh in thử..."), QStringLiteral("Đã gửi lệnh in thử.")}));
        QCOMPARE(bench.view.hides, 1);
        QVERIFY(!bench.sheet->isSendingTest());
        // A test print neither saves nor closes.
        QCOMPARE(bench.view.finishes, 0);
        QVERIFY(bench.storage->loadPrinters(QStringLiteral("1")).empty());
    }

    void twoQuickPressesSendOneTestPage()
    {
        SheetBench bench;
        bench.type(QStringLiteral("Quầy"), QStringLiteral("127.0.0.1"));
        auto first = bench.sheet->testPrint();
        // The flag is already set when testPrint() returns its task, before anything waits on it.
        // That is what lets the second press be dropped.
        QVERIFY(bench.sheet->isSendingTest());
        testing::wait(bench.sheet->testPrint());
        testing::wait(std::move(first));
        // The printer files a job when the sender hangs up; a second one would follow soon.
        QTRY_COMPARE(bench.printer.jobs.size(), 1);
        QTest::qWait(100);
        // Connections are counted besides jobs, to catch a second press that connected but
        // delivered no job.
        QCOMPARE(bench.printer.connections, 1);
        QCOMPARE(bench.printer.jobs.size(), 1);
    }

    // The refusing port makes the connection fail. The sending flag must clear after a failure
    // too, or later presses would be dropped.
    void aFailedTestPrintPointsAtTheLan()
    {
        testing::RefusingPort refusing;
        SheetBench bench({}, refusing.port());
        bench.type(QStringLiteral("Quầy"), QStringLiteral("127.0.0.1"));
        testing::wait(bench.sheet->testPrint());
        QCOMPARE(bench.view.snacks.last(), QStringLiteral("Không in được. Kiểm tra IP máy in và mạng LAN."));
        QVERIFY(!bench.sheet->isSendingTest());
    }

    // allowNonIpAddress relaxes saving but not the built-in test print. The address is rejected
    // before the sending notice, so the snack list holds the one message and no connection is
    // made.
    void theTestAlwaysNeedsAnIpv4Address()
    {
        InvoicePrinterSheetOptions options;
        options.allowNonIpAddress = true;
        SheetBench bench(options);
        bench.type(QStringLiteral("Máy in quầy"), QStringLiteral("ipp://localhost/printers/quay"));
        testing::wait(bench.sheet->testPrint());
        QCOMPARE(bench.view.snacks, QStringList{QStringLiteral("Nhập địa chỉ IP hợp lệ để in thử.")});
        QCOMPARE(bench.printer.connections, 0);
        // The save is relaxed all the same.
        bench.sheet->save();
        QCOMPARE(bench.view.finishes, 1);
    }

    void aCallersTestActionTakesAnyAddress()
    {
        std::optional<InvoicePrinterEntry> tested;
        InvoicePrinterSheetOptions options;
        // The entry is taken by value so the coroutine owns its copy. Returning false must produce
        // the same message as a refused connection.
        options.onTestPrint = [&tested](InvoicePrinterEntry entry) -> QCoro::Task<bool> {
            tested = entry;
            co_return false;
        };
        SheetBench bench(options);
        // This is not an IPv4 address and allowNonIpAddress is not set, yet the caller's action
        // still receives it.
        bench.type(QStringLiteral("Quầy"), QStringLiteral("quay.local"));
        testing::wait(bench.sheet->testPrint());
        QCOMPARE(tested->ip, QStringLiteral("quay.local"));
        QCOMPARE(bench.view.snacks.last(), QStringLiteral("Không in được. Kiểm tra IP máy in và mạng LAN."));
        QCOMPARE(bench.printer.connections, 0);
    }
};

// Because the Q_OBJECT class lives in a .cpp file, the generated .moc must be included after it;
// it supplies the meta-object through which QTest finds the private slots.
BRIX_TEST_CLASS(InvoicePrinterSheetTest)
#include "invoice_printer_sheet_test.moc"
