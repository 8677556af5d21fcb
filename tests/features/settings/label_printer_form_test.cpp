/*
 * Checks the label printer form at two levels. Most cases drive the controller directly through
 * LabelFormBench, which records saved entries and view calls and points LAN printing at a loopback
 * printer, so a case sets fields, calls an action and reads what was recorded. The last cases open
 * the real add page through LabelPrinterHost and read the result back from storage, the snack bar
 * and the visible page. Test printing is a coroutine and has to be waited for before its outcome
 * is checked.
 */
#include "features/settings/presentation/printers/add_label_printer_screen.h"
#include "features/settings/presentation/printers/label_printer_form_controller.h"
#include "features/settings/presentation/printers/label_printer_form_widgets.h"
#include "label_printer_fixture.h"
#include "printing/recording_tcp_printer.h"
#include "printing/refusing_port.h"
#include "test_registry.h"
#include "typing.h"

#include <QLabel>
#include <QLineEdit>

using namespace brix;
using brix::testing::LabelPrinterHost;
using brix::testing::RecordingTcpPrinter;

namespace {

// Stands in for the page: it counts or stores what the controller asks for and shows nothing.
class LabelFormRecordingView final : public LabelPrinterFormView {
public:
    QStringList snacks;
    int hides = 0;
    int finishes = 0;
    // Empty by default, which the form takes as "no new choice" and keeps its filter.
    std::optional<QStringList> pickAnswer;
    QStringList pickedWith;
    void showSnackBar(const QString& text) override { snacks.append(text); }
    void hideSnackBar() override { ++hides; }
    void finish() override { ++finishes; }
    QCoro::Task<std::optional<QStringList>> pickProducts(QStringList applied) override
    {
        pickedWith = applied;
        std::optional<QStringList> answer = pickAnswer;
        co_return answer;
    }
};

// The form is declared last and so destroyed first, while the view and the printer it was set up
// with still exist.
struct LabelFormBench {
    RecordingTcpPrinter printer;
    LabelFormRecordingView view;
    std::vector<LabelPrinterEntry> saved;
    int deletes = 0;
    std::unique_ptr<LabelPrinterFormController> form;

    // Without a port the form talks to the bench's own printer; a case about failure passes
    // another port. The two second limit keeps an unanswered connection from holding up the run.
    explicit LabelFormBench(LabelPrinterFormOptions options = {}, std::optional<quint16> port = std::nullopt)
    {
        PosLabelLanOptions lan;
        lan.tcp.defaultPort = port.value_or(printer.port());
        lan.tcp.timeLimit = std::chrono::seconds(2);
        // A caller's own save action is kept. The default one captures this bench by address, so
        // the bench must stay where it was built. It has to be set before the options are moved
        // into the controller.
        if (!options.onSave)
            options.onSave = [this](const LabelPrinterEntry& entry) { saved.push_back(entry); };
        form = std::make_unique<LabelPrinterFormController>(lan, std::make_shared<FakeClock>(), std::move(options), view);
    }
};

// A form for a printer whose address is a URL, not an IPv4 address, and whose test print is done
// by the caller's action. That action answers false without printing.
LabelPrinterFormOptions labelFixedAddressForm()
{
    LabelPrinterFormOptions options;
    options.entry = {QStringLiteral("Máy in tem"), QStringLiteral("ipp://tem"), QStringLiteral("50x30"), {}};
    options.addressFixed = true;
    options.onTestPrint = []() -> QCoro::Task<bool> { co_return false; };
    return options;
}

}  // namespace

class LabelPrinterFormTest : public QObject {
    Q_OBJECT

private slots:
    void saveNeedsANameAndAnIpv4Address_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("ip");
        QTest::addColumn<bool>("saved");
        // Outer blanks are removed, but the leading zeros in "001" and "010" are accepted and
        // stored as typed.
        QTest::newRow("valid, trimmed") << " Tem quầy " << " 192.168.001.010 " << true;
        QTest::newRow("blank name") << "   " << "192.168.1.60" << false;
        // Four parts are not enough, since a part may not exceed 255.
        QTest::newRow("part of 300") << "Tem" << "192.168.1.300" << false;
        QTest::newRow("three parts") << "Tem" << "192.168.1" << false;
        // Splitting at the dots gives four parts here too, but the second is empty, so the count
        // alone would let it pass.
        QTest::newRow("two dots in a row") << "Tem" << "192..1.60" << false;
    }
    void saveNeedsANameAndAnIpv4Address()
    {
        QFETCH(QString, name);
        QFETCH(QString, ip);
        QFETCH(bool, saved);
        LabelFormBench bench;
        bench.form->setName(name);
        bench.form->setIp(ip);
        bench.form->save();
        QCOMPARE(bench.saved.size(), size_t(saved ? 1 : 0));
        // The form closes after a successful save only; on a refusal it stays open with a message.
        QCOMPARE(bench.view.finishes, saved ? 1 : 0);
        if (saved) {
            QCOMPARE(bench.saved.front(), (LabelPrinterEntry{QStringLiteral("Tem quầy"), QStringLiteral("192.168.001.010"),
                                                             QStringLiteral("35x22"), {}}));
        } else {
            QCOMPARE(bench.view.snacks, QStringList{QStringLiteral("Nhập tên máy in và địa chỉ IP hợp lệ.")});
        }
    }

    void aFixedAddressNeedsOnlyAName()
    {
        LabelFormBench bench(labelFixedAddressForm());
        // The test is offered although the address is no IPv4 address, because the caller supplies
        // the action; the form's own LAN test is not.
        QVERIFY(bench.form->canTestPrint());
        QVERIFY(!bench.form->canLanTestPrint());
        bench.form->setIp(QStringLiteral("1.2.3.4"));
        bench.form->save();
        QCOMPARE(bench.saved.front().ip, QStringLiteral("ipp://tem"));
        QCOMPARE(bench.saved.front().labelSizeId, QStringLiteral("50x30"));
    }

    void anUnknownLabelSizeOpensAsTheDefault_data()
    {
        QTest::addColumn<QString>("given");
        QTest::addColumn<QString>("shown");
        QTest::newRow("known") << "60x40" << "60x40";
        QTest::newRow("unknown") << "100x100" << "35x22";
        QTest::newRow("empty") << "" << "35x22";
    }
    void anUnknownLabelSizeOpensAsTheDefault()
    {
        QFETCH(QString, given);
        QFETCH(QString, shown);
        LabelPrinterFormOptions options;
        options.entry = {QStringLiteral("Tem"), QStringLiteral("192.168.1.60"), given, {}};
        LabelFormBench bench(std::move(options));
        QCOMPARE(bench.form->labelSizeId(), shown);
        // Saving without touching the size writes the replacement, so "100x100" is stored as
        // "35x22" and the unknown value is gone.
        bench.form->save();
        QCOMPARE(bench.saved.front().labelSizeId, shown);
    }

    void theTestNeedsAValidAddressUnlessTheCallerTests()
    {
        LabelFormBench bench;
        QVERIFY(!bench.form->canTestPrint());
        // The action can still be called while the address is empty. It explains itself in a
        // message and opens no print job.
        testing::wait(bench.form->testPrint());
        QCOMPARE(bench.view.snacks, QStringList{QStringLiteral("Nhập địa chỉ IP hợp lệ để in thử.")});
        QVERIFY(bench.printer.jobs.isEmpty());
        bench.form->setIp(QStringLiteral("127.0.0.1"));
        QVERIFY(bench.form->canTestPrint());
    }

    // The size chosen in the form, saved or not, is the test label's; nothing is stored.
    void aLanTestUsesTheChosenSizeAndSaysSo()
    {
        LabelFormBench bench;
        bench.form->setIp(QStringLiteral("127.0.0.1"));
        bench.form->setLabelSizeId(QStringLiteral("75x50"));
        testing::wait(bench.form->testPrint());
        // The job is polled because the loopback printer may record it after the sending side has
        // finished.
        QTRY_COMPARE(bench.printer.jobs.size(), 1);
        // Looking at the end of the job shows that it arrived whole, not just that something was
        // received.
        QVERIFY(bench.printer.jobs.first().endsWith(QByteArray("\x1D\x0C")));
        QCOMPARE(bench.view.snacks,
                 (QStringList{QStringLiteral("Đang gửi lệnh in thử..."), QStringLiteral("Đã gửi lệnh in thử.")}));
        // The progress message is taken down once, before the result is shown in its place.
        QCOMPARE(bench.view.hides, 1);
        QVERIFY(!bench.form->isTesting());
        QVERIFY(bench.saved.empty());
        QCOMPARE(bench.view.finishes, 0);
    }

    void aTestNobodyAnswersEndsWithTheFailure()
    {
        testing::RefusingPort refusing;
        LabelFormBench bench({}, refusing.port());
        bench.form->setIp(QStringLiteral("127.0.0.1"));
        testing::wait(bench.form->testPrint());
        // Just the last message is compared, since the progress message comes before it.
        QCOMPARE(bench.view.snacks.last(), QStringLiteral("Không in được. Kiểm tra IP máy in và mạng LAN."));
        QVERIFY(!bench.form->isTesting());
    }

    void aSecondPressWhileTestingSendsNothing()
    {
        LabelFormBench bench;
        bench.form->setIp(QStringLiteral("127.0.0.1"));
        // The task is kept without waiting, so the first test is still under way for the second
        // press. The testing flag is already set when the call returns, which is what turns the
        // second press away.
        auto first = bench.form->testPrint();
        QVERIFY(bench.form->isTesting());
        testing::wait(bench.form->testPrint());
        // The first task must be finished before the bench goes, as it works on the form; a task
        // can be moved but not copied, hence the move.
        testing::wait(std::move(first));
        QTRY_COMPARE(bench.printer.jobs.size(), 1);
    }

    void deleteRunsTheActionAndCloses()
    {
        LabelPrinterFormOptions options;
        int deletes = 0;
        // The counter is captured by reference and declared before the bench, so it outlives the
        // form that holds the action.
        options.onDelete = [&deletes] { ++deletes; };
        LabelFormBench bench(std::move(options));
        QVERIFY(bench.form->canDelete());
        bench.form->remove();
        QCOMPARE(deletes, 1);
        QCOMPARE(bench.view.finishes, 1);
        // Without a delete action the form offers no delete.
        LabelFormBench without;
        QVERIFY(!without.form->canDelete());
    }

    void thePickersAnswerReplacesTheFilter()
    {
        LabelPrinterFormOptions options;
        options.entry.productIds = {QStringLiteral("101")};
        LabelFormBench bench(std::move(options));
        // The picker is handed the ids in force, 101, and its empty answer leaves them unchanged.
        testing::wait(bench.form->pickProducts());
        QCOMPARE(bench.view.pickedWith, QStringList{QStringLiteral("101")});
        QCOMPARE(bench.form->appliedProductIds(), QStringList{QStringLiteral("101")});
        // An answer replaces the list and is not merged into it, and its order is kept: 103, 101
        // goes through to the saved entry.
        bench.view.pickAnswer = QStringList{QStringLiteral("103"), QStringLiteral("101")};
        testing::wait(bench.form->pickProducts());
        QCOMPARE(bench.form->appliedProductIds(), (QStringList{QStringLiteral("103"), QStringLiteral("101")}));
        // The options held no name or address, so both are needed for the save to go through.
        bench.form->setName(QStringLiteral("Tem"));
        bench.form->setIp(QStringLiteral("192.168.1.60"));
        bench.form->save();
        QCOMPARE(bench.saved.front().productIds, (QStringList{QStringLiteral("103"), QStringLiteral("101")}));
    }

    void theAddPageStoresThePrinterAndGoesBack()
    {
        LabelPrinterHost host;
        const auto first = LabelPrinterEntry{QStringLiteral("Tem cũ"), QStringLiteral("192.168.1.60"),
                                             QStringLiteral("35x22"), {}};
        // One printer is stored beforehand, so the check after saving also shows that the new one
        // is appended and the old one kept.
        host.labels()->saveLabelPrinters(host.key(), {first});
        host.open(QStringLiteral("/home/settings/print-label"));
        // Pushed on top of the list page, which gives the save a page to return to.
        host.router->push(QStringLiteral("/home/settings/print-label/add-printer"));
        testing::settle();
        testing::settle();
        QVERIFY(host.visible(QStringLiteral("addLabelPrinterScreen")));
        QCOMPARE(host.visible<QLabel>(QStringLiteral("addLabelPrinterTitle"))->text(), QStringLiteral("Thêm máy in tem"));
        QCOMPARE(host.visible<QLabel>(QStringLiteral("addLabelPrinterSizeHeader"))->text(), QStringLiteral("CHỌN KHỔ IN TEM"));
        QCOMPARE(host.visible<LabelAppliedProductsRow>(QStringLiteral("addLabelPrinterProducts"))->countText(),
                 QStringLiteral("0 sản phẩm"));
        // The test button answers with the reason while the address is not valid.
        QVERIFY(host.visible(QStringLiteral("addLabelPrinterTest"))->isEnabled());
        host.click(QStringLiteral("addLabelPrinterTest"));
        QCOMPARE(host.snackText(), QStringLiteral("Nhập địa chỉ IP hợp lệ để in thử."));
        auto* ip = host.visible<QLineEdit>(QStringLiteral("addLabelPrinterIp"));
        QVERIFY(brix::testing::clickInto(ip));
        // The paste holds a valid address after a word, yet the field refuses it as a whole and
        // stays empty instead of keeping the digits.
        brix::testing::pasteText(QStringLiteral("máy 10.0.0.5"));
        QCOMPARE(ip->text(), QString());
        QVERIFY(brix::testing::clickAndType(ip, QStringLiteral("10.0.0.5")));
        QVERIFY(brix::testing::clickAndType(host.visible<QLineEdit>(QStringLiteral("addLabelPrinterName")), QStringLiteral("Tem mới")));
        host.click(QStringLiteral("addLabelPrinterSize_60x40"));
        host.click(QStringLiteral("addLabelPrinterSave"));
        testing::settle();
        QCOMPARE(host.labels()->loadLabelPrinters(host.key()),
                 (std::vector<LabelPrinterEntry>{first, {QStringLiteral("Tem mới"), QStringLiteral("10.0.0.5"),
                                                          QStringLiteral("60x40"), {}}}));
        // Adding a printer does not select it for printing.
        QVERIFY(!host.labels()->loadSelectedPosLabelPrinter(host.key()));
        QCOMPARE(host.snackText(), QStringLiteral("Đã lưu máy in tem."));
        QTRY_VERIFY(!host.visible(QStringLiteral("addLabelPrinterScreen")));
        QVERIFY(host.visible(QStringLiteral("labelPrintSettingsScreen")));
    }

    void theAddPagesBackButtonStoresNothing()
    {
        LabelPrinterHost host;
        // Opened directly, with no list page pushed before it; the back button must still lead to
        // the list page.
        host.open(QStringLiteral("/home/settings/print-label/add-printer"));
        QVERIFY(brix::testing::clickAndType(host.visible<QLineEdit>(QStringLiteral("addLabelPrinterName")), QStringLiteral("Tem")));
        QVERIFY(brix::testing::clickAndType(host.visible<QLineEdit>(QStringLiteral("addLabelPrinterIp")), QStringLiteral("10.0.0.5")));
        host.click(QStringLiteral("addLabelPrinterLeading"));
        QVERIFY(host.labels()->loadLabelPrinters(host.key()).empty());
        QTRY_VERIFY(host.visible(QStringLiteral("labelPrintSettingsScreen")));
    }

    // Saves the add page in light and dark at the desktop and phone sizes when
    // BRIX_SETTINGS_GRAB_DIR names a folder.
    void grabs()
    {
        const QString dir = qEnvironmentVariable("BRIX_SETTINGS_GRAB_DIR");
        if (dir.isEmpty())
            QSKIP("BRIX_SETTINGS_GRAB_DIR is not set");
        QDir().mkpath(dir);
        for (const QString theme : {"light", "dark"}) {
            // The theme is set before the host is built, so the page is created in it, and it
            // covers both sizes.
            testing::SettingsThemeScope scope(theme);
            for (const QSize size : {QSize(1366, 800), QSize(400, 860)}) {
                LabelPrinterHost host;
                host.open(QStringLiteral("/home/settings/print-label/add-printer"), size);
                QVERIFY(brix::testing::clickAndType(host.visible<QLineEdit>(QStringLiteral("addLabelPrinterName")),
                                                    QStringLiteral("Máy in tem quầy pha chế")));
                testing::settle();
                // The width tells the pictures of one theme apart, as in "add_label_dark_400.png".
                QVERIFY(host.top()->grab().save(QStringLiteral("%1/add_label_%2_%3.png").arg(dir, theme).arg(size.width())));
            }
        }
    }
};

BRIX_TEST_CLASS(LabelPrinterFormTest)
#include "label_printer_form_test.moc"
