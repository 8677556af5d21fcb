/*
 * Runs the label printing settings page in a test host, with its switches, printer rows and
 * printer sheet found by object name. An action is usually a click or typed text, and its effect
 * is checked in the widgets, in the stored label settings and in the host's print doubles. Stored
 * settings and printers are mostly set before the page opens, so that its first load picks them
 * up; a test that needs broken or changed storage alters it afterwards. The two helpers that open
 * the page and the sheet return null on failure, which is why tests wrap them in QVERIFY.
 */
#include "common_widgets/toggle_switch.h"
#include "printouts/label_print/pos_label_print_pdf.h"
#include "features/settings/presentation/printers/label_print_settings_screen.h"
#include "features/settings/presentation/printers/label_printer_sheet.h"
#include "features/settings/presentation/printers/receipt_printer_widgets.h"
#include "printouts/settings/label_print_settings_provider.h"
#include "label_printer_fixture.h"
#include "test_registry.h"
#include "typing.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace brix;
using brix::testing::labelLanEntry;
using brix::testing::LabelPrinterHost;
using brix::testing::systemPrinter;

namespace {

// Shared by the normal opening helper and by the test that builds its own router, so both reach
// the same page.
const QString kLabelPage = QStringLiteral("/home/settings/print-label");

LabelPrintSettingsScreen* openLabelPage(LabelPrinterHost& host, QSize size = {1366, 800})
{
    host.open(kLabelPage, size);
    // Lets the page's first load run before a test touches it; the test that closes the page early
    // avoids this helper for that reason.
    for (int i = 0; i < 4; ++i)
        testing::settle();
    return host.find<LabelPrintSettingsScreen>(QStringLiteral("labelPrintSettingsScreen"));
}

// The same sheet serves adding a printer, editing a saved one and editing a system one; the button
// clicked decides which.
LabelPrinterSheet* openLabelSheet(LabelPrinterHost& host, const QString& button)
{
    host.click(button);
    testing::settle();
    return host.find<LabelPrinterSheet>(QStringLiteral("labelPrinterSheet"));
}

void typeIntoLabelField(LabelPrinterHost& host, const QString& name, const QString& text)
{
    auto* field = host.visible<QLineEdit>(name);
    QVERIFY2(field, qPrintable(name));
    QVERIFY2(brix::testing::clickAndType(field, text), qPrintable(name));
}

// False for a row that is not on screen as well as for one that is not chosen, so a test that
// relies on the row being there has to check that separately.
bool labelChosen(LabelPrinterHost& host, const QString& row)
{
    auto* widget = host.visible<PrinterChoiceRow>(row);
    return widget && widget->isChosen();
}

}  // namespace

class LabelPrintSettingsScreenTest : public QObject {
    Q_OBJECT

private slots:
    void aFreshAccountShowsEveryLabelSwitchOn()
    {
        LabelPrinterHost host;
        QVERIFY(openLabelPage(host));
        // Plain C strings, because QVERIFY2 takes one as its message and so names the switch that
        // failed.
        for (const char* name : {"labelPrintEnabledSwitch", "labelSeparateFromPaymentSwitch", "labelPrintTableNameSwitch",
                                 "labelPrintWithLogoSwitch"}) {
            auto* toggle = host.visible<ToggleSwitch>(QString::fromLatin1(name));
            QVERIFY2(toggle && toggle->isChecked() && toggle->isEnabled(), name);
        }
        QCOMPARE(host.visible<QLabel>(QStringLiteral("labelPrintEnabledTitle"))->text(), QStringLiteral("Bật chế độ in tem"));
        QCOMPARE(host.visible<QLabel>(QStringLiteral("labelPrinterHeader"))->text(), QStringLiteral("CHỌN MÁY IN TEM"));
    }

    // The flag is the position of the switch's value in the array the test builds below. Position
    // 0, label printing itself, is left out because switching it off locks the others; it has its
    // own test.
    void eachSwitchRewritesAllFourValues_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("flag");
        QTest::newRow("apart from payment") << "labelSeparateFromPaymentSwitch" << 1;
        QTest::newRow("table name") << "labelPrintTableNameSwitch" << 2;
        QTest::newRow("logo") << "labelPrintWithLogoSwitch" << 3;
    }
    void eachSwitchRewritesAllFourValues()
    {
        QFETCH(QString, name);
        QFETCH(int, flag);
        LabelPrinterHost host;
        QVERIFY(openLabelPage(host));
        host.click(name);
        const auto key = host.key();
        // One click must write all four keys, including the three whose values did not change, so
        // the stored set is complete from the first change on.
        for (const QString& stored : {LabelPrintSettingsStorage::enabledKey(key),
                                      LabelPrintSettingsStorage::separateFromPaymentKey(key),
                                      LabelPrintSettingsStorage::printTableNameKey(key),
                                      LabelPrintSettingsStorage::printWithLogoKey(key)})
            QVERIFY2(host.preferences()->containsKey(stored), qPrintable(stored));
        const LabelPrintSettingsSnapshot snap = host.labels()->load(key);
        // This order has to match the flag numbers in the data rows. For the table name, flag 2,
        // the expected values are true, true, false, true.
        const bool values[] = {snap.labelPrintEnabled, snap.separateFromPayment, snap.printTableName, snap.printWithLogo};
        for (int i = 0; i < 4; ++i)
            QCOMPARE(values[i], i != flag);
        QVERIFY(!host.visible<ToggleSwitch>(name)->isChecked());
    }

    void dependentSwitchesLockWhileLabelPrintingIsOff()
    {
        LabelPrinterHost host;
        LabelPrintSettingsSnapshot stored;
        // One dependent flag starts off and the others on, so the test can tell a switch that is
        // locked from one that was reset by the lock.
        stored.printTableName = false;
        host.labels()->save(host.key(), stored);
        QVERIFY(openLabelPage(host));
        host.click(QStringLiteral("labelPrintEnabledSwitch"));
        QVERIFY(!host.labels()->load(host.key()).labelPrintEnabled);
        auto* tableName = host.visible<ToggleSwitch>(QStringLiteral("labelPrintTableNameSwitch"));
        QVERIFY(!tableName->isEnabled());
        QVERIFY(!tableName->isChecked());
        // Locked but still checked: the lock leaves the shown value alone.
        QVERIFY(host.visible<ToggleSwitch>(QStringLiteral("labelPrintWithLogoSwitch"))->isChecked());
        QVERIFY(!host.visible<ToggleSwitch>(QStringLiteral("labelSeparateFromPaymentSwitch"))->isEnabled());
        // Turning it off changed no other flag; on again, the old values are changeable.
        const LabelPrintSettingsSnapshot off = host.labels()->load(host.key());
        QVERIFY(off.separateFromPayment && !off.printTableName && off.printWithLogo);
        // The same widget pointer is read after this click, so the switch is expected to be
        // unlocked in place, not rebuilt.
        host.click(QStringLiteral("labelPrintEnabledSwitch"));
        QVERIFY(tableName->isEnabled());
        QVERIFY(!tableName->isChecked());
    }

    void aRefusedWriteShowsTheStoredSwitches()
    {
        LabelPrinterHost host;
        QVERIFY(openLabelPage(host));
        // A folder where the preferences file goes makes every write fail.
        const QString file = host.office.dir.filePath(QStringLiteral("prefs.json"));
        // mkpath cannot make a folder where a file exists, so the file goes first. This happens
        // after the page has loaded, which leaves only the coming write to fail.
        QVERIFY(QFile::remove(file));
        QVERIFY(QDir().mkpath(file));
        host.click(QStringLiteral("labelPrintWithLogoSwitch"));
        QVERIFY(host.visible<ToggleSwitch>(QStringLiteral("labelPrintWithLogoSwitch"))->isChecked());
        // The provider is checked beside the widget, since other readers take the value from there
        // and must not see a change that was not stored.
        QVERIFY(host.office.container->read(labelPrintSettingsProvider).printWithLogo);
    }

    void choosingPrintersStoresTheirSnapshots()
    {
        LabelPrinterHost host;
        host.printing->printers = {systemPrinter(QStringLiteral("ipp://tem"), QStringLiteral("Máy in tem quầy"))};
        // The first two share an address on purpose and differ in name and size; the third has its
        // own.
        host.labels()->saveLabelPrinters(host.key(),
                                         {labelLanEntry(QStringLiteral("Tem pha chế"), QStringLiteral("192.168.1.60")),
                                          labelLanEntry(QStringLiteral("Tem bếp"), QStringLiteral("192.168.1.60"), "50x30"),
                                          labelLanEntry(QStringLiteral("Tem kho"), QStringLiteral("192.168.1.61"))});
        QVERIFY(openLabelPage(host));
        // Nothing is chosen on its own.
        QVERIFY(!host.labels()->loadSelectedPosLabelPrinter(host.key()));
        QVERIFY(!labelChosen(host, QStringLiteral("labelSystemPrinterRow0")));

        host.click(QStringLiteral("labelSystemPrinterRow0"));
        // A system printer is stored under its URL with an empty address, while a saved one below
        // gets an id made from its address.
        QCOMPARE(*host.labels()->loadSelectedPosLabelPrinter(host.key()),
                 (PosInvoicePrinterSnapshot{QStringLiteral("ipp://tem"), QStringLiteral("Máy in tem quầy"), QString(),
                                            QStringLiteral("1")}));
        QCOMPARE(host.snackText(), QStringLiteral("Đã lưu máy in."));
        QVERIFY(labelChosen(host, QStringLiteral("labelSystemPrinterRow0")));
        QVERIFY(!labelChosen(host, QStringLiteral("labelSavedPrinterRow0")));

        host.click(QStringLiteral("labelSavedPrinterRow1"));
        // The name comes from the row that was clicked, even though the id fits both printers at
        // this address.
        QCOMPARE(*host.labels()->loadSelectedPosLabelPrinter(host.key()),
                 (PosInvoicePrinterSnapshot{QStringLiteral("saved_ip_192.168.1.60"), QStringLiteral("Tem bếp"),
                                            QStringLiteral("192.168.1.60"), QStringLiteral("1")}));
        QVERIFY(labelChosen(host, QStringLiteral("labelSavedPrinterRow0")));
        QVERIFY(labelChosen(host, QStringLiteral("labelSavedPrinterRow1")));
        QVERIFY(!labelChosen(host, QStringLiteral("labelSavedPrinterRow2")));
        QVERIFY(!labelChosen(host, QStringLiteral("labelSystemPrinterRow0")));
    }

    void aVanishedChosenPrinterStaysChosenInStorage()
    {
        LabelPrinterHost host;
        // The stored choice names a printer that the system list below does not contain.
        host.labels()->saveSelectedPosLabelPrinter(
            host.key(), PosInvoicePrinterSnapshot{QStringLiteral("ipp://cu"), QStringLiteral("Cũ"), QString(), "1"});
        host.printing->printers = {systemPrinter(QStringLiteral("ipp://tem"), QStringLiteral("Máy in tem"), true)};
        QVERIFY(openLabelPage(host));
        host.click(QStringLiteral("labelRefreshPrinters"));
        // The printer that is present does not take over the choice, and the refresh does not
        // clear it, so the old one can be matched again if it returns.
        QVERIFY(!labelChosen(host, QStringLiteral("labelSystemPrinterRow0")));
        QCOMPARE(host.labels()->loadSelectedPosLabelPrinter(host.key())->printerId, QStringLiteral("ipp://cu"));
    }

    void aFailedRefreshKeepsTheRowsAndSaysSo()
    {
        LabelPrinterHost host;
        host.printing->printers = {systemPrinter(QStringLiteral("ipp://tem"), QStringLiteral("Máy in tem"))};
        QVERIFY(openLabelPage(host));
        // Switched on after the page has loaded, so there are rows for the failed refresh to keep.
        host.printing->failListing = true;
        host.click(QStringLiteral("labelRefreshPrinters"));
        QCOMPARE(host.visible<QLabel>(QStringLiteral("labelPrintersError"))->text(),
                 QStringLiteral("Không tải được danh sách máy in."));
        QVERIFY(host.visible(QStringLiteral("labelSystemPrinterRow0")));
        QVERIFY(host.visible(QStringLiteral("labelRefreshPrinters"))->isEnabled());
        // The kept rows are still usable: choosing one stores it as usual.
        host.click(QStringLiteral("labelSystemPrinterRow0"));
        QCOMPARE(host.labels()->loadSelectedPosLabelPrinter(host.key())->printerId, QStringLiteral("ipp://tem"));
    }

    void aSystemPrintersSheetKeepsItsOverlay()
    {
        LabelPrinterHost host;
        host.printing->printers = {systemPrinter(QStringLiteral("ipp://tem"), QStringLiteral("Máy in tem quầy"))};
        QVERIFY(openLabelPage(host));
        // Chosen before the edit so that the last check has a stored choice to compare with the
        // new display name.
        host.click(QStringLiteral("labelSystemPrinterRow0"));
        QVERIFY(openLabelSheet(host, QStringLiteral("labelSystemPrinterRow0Edit")));
        auto* ip = host.visible<QLineEdit>(QStringLiteral("labelPrinterSheetIp"));
        QCOMPARE(ip->text(), QStringLiteral("ipp://tem"));
        // The address field shows the system printer's URL and cannot be edited, and the sheet
        // offers no delete button for such a printer.
        QVERIFY(ip->isReadOnly());
        QVERIFY(host.visible(QStringLiteral("labelPrinterSheetTest"))->isEnabled());
        QVERIFY(!host.visible(QStringLiteral("labelPrinterSheetDelete")));
        // The spaces around the name are there to be trimmed: the overlay is expected to hold the
        // name without them.
        typeIntoLabelField(host, QStringLiteral("labelPrinterSheetName"), QStringLiteral(" Tem pha chế "));
        host.click(QStringLiteral("labelPrinterSheetSize_60x40"));
        host.click(QStringLiteral("labelPrinterSheetSave"));
        testing::settle();
        // The overlay key is the printer's URL behind "sys:", and its name and size are stored
        // apart from both the saved printers and the chosen one.
        const auto overlay = host.labels()->loadLabelPrinterOverlay(host.key(), QStringLiteral("sys:ipp://tem"));
        QVERIFY(overlay);
        QCOMPARE(overlay->displayName, std::optional<QString>(QStringLiteral("Tem pha chế")));
        QCOMPARE(overlay->labelSizeId, QStringLiteral("60x40"));
        QCOMPARE(host.snackText(), QStringLiteral("Đã lưu máy in tem."));
        QCOMPARE(host.visible<PrinterChoiceRow>(QStringLiteral("labelSystemPrinterRow0"))->text(),
                 QStringLiteral("Tem pha chế"));
        // The choice keeps the printer's own name.
        QCOMPARE(host.labels()->loadSelectedPosLabelPrinter(host.key())->printerName, QStringLiteral("Máy in tem quầy"));
    }

    // The test label of a system printer uses the stored size, not one picked and unsaved.
    void aSystemPrintersTestUsesTheStoredSize()
    {
        LabelPrinterHost host;
        host.printing->printers = {systemPrinter(QStringLiteral("ipp://tem"), QStringLiteral("Máy in tem"))};
        LabelPrinterOverlay overlay;
        overlay.labelSizeId = QStringLiteral("50x30");
        host.labels()->saveLabelPrinterOverlay(host.key(), QStringLiteral("sys:ipp://tem"), overlay);
        QVERIFY(openLabelPage(host));
        QVERIFY(openLabelSheet(host, QStringLiteral("labelSystemPrinterRow0Edit")));
        // Picked but not saved, so the print below must still come out in the stored 50x30 format.
        host.click(QStringLiteral("labelPrinterSheetSize_75x50"));
        host.click(QStringLiteral("labelPrinterSheetTest"));
        // The result of a print arrives later through the event loop, so the message is polled for
        // and not read once.
        QTRY_COMPARE(host.snackText(), QStringLiteral("Đã gửi lệnh in thử."));
        const auto printed = host.printing->callsOf(testing::RecordingPrintingService::Kind::DirectPrint);
        QCOMPARE(printed.size(), 1);
        QCOMPARE(printed[0].jobName, QStringLiteral("Tem sản phẩm"));
        QCOMPARE(printed[0].printer->url, QStringLiteral("ipp://tem"));
        QCOMPARE(printed[0].format, posLabelPageFormat(QStringLiteral("50x30")));
        // A printer gone from the list reports a failure.
        host.printing->printers.clear();
        host.click(QStringLiteral("labelPrinterSheetTest"));
        QTRY_COMPARE(host.snackText(), QStringLiteral("Không in được. Kiểm tra IP máy in và mạng LAN."));
        // The page was not refreshed, yet the print is refused and the count stays at one: the
        // printer is looked up again at the moment of printing.
        QCOMPARE(host.printing->callsOf(testing::RecordingPrintingService::Kind::DirectPrint).size(), 1);
    }

    void theSheetAddsEditsAndDeletesSavedPrinters()
    {
        LabelPrinterHost host;
        QVERIFY(openLabelPage(host));
        QVERIFY(openLabelSheet(host, QStringLiteral("labelAddPrinter")));
        QCOMPARE(host.visible<QLabel>(QStringLiteral("labelPrinterSheetTitle"))->text(), QStringLiteral("Thêm máy in tem"));
        // With no address there is nowhere to send a test label; typing one enables the button
        // before anything is saved.
        QVERIFY(!host.visible(QStringLiteral("labelPrinterSheetTest"))->isEnabled());
        typeIntoLabelField(host, QStringLiteral("labelPrinterSheetName"), QStringLiteral("Tem pha chế"));
        typeIntoLabelField(host, QStringLiteral("labelPrinterSheetIp"), QStringLiteral("192.168.1.60"));
        QVERIFY(host.visible(QStringLiteral("labelPrinterSheetTest"))->isEnabled());
        host.click(QStringLiteral("labelPrinterSheetSave"));
        testing::settle();
        QCOMPARE(host.snackText(), QStringLiteral("Đã lưu máy in tem."));
        QCOMPARE(host.labels()->loadLabelPrinters(host.key()),
                 (std::vector<LabelPrinterEntry>{labelLanEntry(QStringLiteral("Tem pha chế"), QStringLiteral("192.168.1.60"))}));
        // Adding a printer does not choose it.
        QVERIFY(!host.labels()->loadSelectedPosLabelPrinter(host.key()));

        // Chosen, then edited: the choice follows the new address.
        host.click(QStringLiteral("labelSavedPrinterRow0"));
        QVERIFY(openLabelSheet(host, QStringLiteral("labelSavedPrinterRow0Edit")));
        typeIntoLabelField(host, QStringLiteral("labelPrinterSheetIp"), QStringLiteral("192.168.1.70"));
        host.click(QStringLiteral("labelPrinterSheetSize_50x30"));
        host.click(QStringLiteral("labelPrinterSheetSave"));
        testing::settle();
        QCOMPARE(host.labels()->loadLabelPrinters(host.key()).front().labelSizeId, QStringLiteral("50x30"));
        QCOMPARE(*host.labels()->loadSelectedPosLabelPrinter(host.key()),
                 (PosInvoicePrinterSnapshot{QStringLiteral("saved_ip_192.168.1.70"), QStringLiteral("Tem pha chế"),
                                            QStringLiteral("192.168.1.70"), QStringLiteral("1")}));
        QVERIFY(labelChosen(host, QStringLiteral("labelSavedPrinterRow0")));

        QVERIFY(openLabelSheet(host, QStringLiteral("labelSavedPrinterRow0Edit")));
        host.click(QStringLiteral("labelPrinterSheetDelete"));
        testing::settle();
        QVERIFY(host.labels()->loadLabelPrinters(host.key()).empty());
        // Deleting the chosen printer clears the choice as well, so storage is not left pointing
        // at a printer that is gone.
        QVERIFY(!host.labels()->loadSelectedPosLabelPrinter(host.key()));
        QCOMPARE(host.snackText(), QStringLiteral("Đã xóa máy in."));
        QVERIFY(!host.visible(QStringLiteral("labelSavedPrinterRow0")));
    }

    // A printer list that cannot be written is said on the sheet, which stays open with
    // what was typed; nothing is announced as saved or deleted.
    void aFailedWriteIsSaidOnTheSheet_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("shown");
        const QString notSaved = QStringLiteral("Không lưu được máy in trên máy này. Vui lòng thử lại.");
        QTest::newRow("add") << "add" << notSaved;
        QTest::newRow("edit") << "edit" << notSaved;
        QTest::newRow("delete") << "delete" << QStringLiteral("Không xóa được máy in trên máy này. Vui lòng thử lại.");
    }
    void aFailedWriteIsSaidOnTheSheet()
    {
        QFETCH(QString, action);
        QFETCH(QString, shown);
        LabelPrinterHost host;
        // Editing and deleting need a printer to open the sheet on; adding starts from an empty
        // list.
        if (action != QLatin1String("add"))
            host.labels()->saveLabelPrinters(host.key(), {labelLanEntry(QStringLiteral("Tem"), QStringLiteral("192.168.1.60"))});
        QVERIFY(openLabelPage(host));
        QVERIFY(openLabelSheet(host, action == QLatin1String("add") ? QStringLiteral("labelAddPrinter")
                                                                     : QStringLiteral("labelSavedPrinterRow0Edit")));
        // A folder where the preferences file goes makes every write fail.
        const QString file = host.office.dir.filePath(QStringLiteral("prefs.json"));
        // Done once the page and sheet are open, because the setup above still has to be written
        // and read normally.
        QVERIFY(QFile::remove(file));
        QVERIFY(QDir().mkpath(file));
        // Typed for the delete case as well, where the name has no part in the action, to show
        // that a failed delete also leaves the typed text in place.
        typeIntoLabelField(host, QStringLiteral("labelPrinterSheetName"), QStringLiteral("Tem pha chế"));
        // An edited printer already has its address; a new one has none until it is typed.
        if (action == QLatin1String("add"))
            typeIntoLabelField(host, QStringLiteral("labelPrinterSheetIp"), QStringLiteral("192.168.1.61"));
        host.click(action == QLatin1String("delete") ? QStringLiteral("labelPrinterSheetDelete")
                                                     : QStringLiteral("labelPrinterSheetSave"));
        testing::settle();
        // The failure text must be the latest message, which also rules out a later announcement
        // that the printer was saved or deleted.
        QCOMPARE(host.snackText(), shown);
        QVERIFY(host.visible(QStringLiteral("labelPrinterSheet")));
        QCOMPARE(host.visible<QLineEdit>(QStringLiteral("labelPrinterSheetName"))->text(), QStringLiteral("Tem pha chế"));
    }

    // Addresses are not unique among saved printers: an entry equal to a stored one is appended,
    // neither merged nor refused. The controller is called directly, without the sheet.
    void addingTheSameAddressTwiceGivesTwoEntries()
    {
        LabelPrinterHost host;
        const auto first = labelLanEntry(QStringLiteral("Tem"), QStringLiteral("192.168.1.60"));
        host.labels()->saveLabelPrinters(host.key(), {first});
        QVERIFY(openLabelPage(host));
        host.find<LabelPrintSettingsScreen>(QStringLiteral("labelPrintSettingsScreen"))->controller().addSavedLabelPrinter(first);
        QCOMPARE(host.labels()->loadLabelPrinters(host.key()), (std::vector<LabelPrinterEntry>{first, first}));
    }

    void editAndDeleteLocateTheEntryAfresh()
    {
        LabelPrinterHost host;
        const auto quay = labelLanEntry(QStringLiteral("Quầy"), QStringLiteral("192.168.1.60"));
        const auto bep = labelLanEntry(QStringLiteral("Bếp"), QStringLiteral("192.168.1.61"));
        host.labels()->saveLabelPrinters(host.key(), {quay, bep});
        QVERIFY(openLabelPage(host));
        host.click(QStringLiteral("labelSavedPrinterRow1"));
        auto& controller = host.find<LabelPrintSettingsScreen>(QStringLiteral("labelPrintSettingsScreen"))->controller();
        // Storage is changed behind the page's back, so the page's index for the second printer is
        // out of date: it was 1 and is now 0.
        host.labels()->saveLabelPrinters(host.key(), {bep});
        // Passes the old index 1 with the entry itself. The list now has a single element, so the
        // delete has to find the entry by its contents.
        controller.deleteSavedPrinter(1, bep);
        QVERIFY(host.labels()->loadLabelPrinters(host.key()).empty());
        QVERIFY(!host.labels()->loadSelectedPosLabelPrinter(host.key()));
        // A printer that is gone changes nothing.
        controller.saveSavedPrinter(0, quay, bep);
        // Index 0 and the replacement do not matter once the original entry cannot be found: the
        // save must not add it as a new printer.
        QVERIFY(host.labels()->loadLabelPrinters(host.key()).empty());
    }

    // Just the address is filled in, which shows that a test label needs neither a name nor a
    // saved printer. It goes through the host's LAN printer, not the system print service.
    void aLanTestLabelReachesTheLoopbackPrinter()
    {
        LabelPrinterHost host;
        QVERIFY(openLabelPage(host));
        QVERIFY(openLabelSheet(host, QStringLiteral("labelAddPrinter")));
        typeIntoLabelField(host, QStringLiteral("labelPrinterSheetIp"), QStringLiteral("127.0.0.1"));
        host.click(QStringLiteral("labelPrinterSheetTest"));
        // The job comes in while the event loop runs, so its arrival is polled for before the
        // bytes are read.
        QTRY_COMPARE(host.lanPrinter->jobs.size(), 1);
        // Checks how the job ends, so one that was cut short does not pass.
        QVERIFY(host.lanPrinter->jobs.first().endsWith(QByteArray("\x1D\x0C")));
        QTRY_COMPARE(host.snackText(), QStringLiteral("Đã gửi lệnh in thử."));
        // A test stores nothing and keeps the sheet open.
        QVERIFY(host.visible(QStringLiteral("labelPrinterSheet")));
        QVERIFY(host.labels()->loadLabelPrinters(host.key()).empty());
    }

    void theSheetAnswersTheKeyboard()
    {
        LabelPrinterHost host;
        QVERIFY(openLabelPage(host));
        QVERIFY(openLabelSheet(host, QStringLiteral("labelAddPrinter")));
        typeIntoLabelField(host, QStringLiteral("labelPrinterSheetName"), QStringLiteral("Tem"));
        typeIntoLabelField(host, QStringLiteral("labelPrinterSheetIp"), QStringLiteral("10.0.0.9"));
        // Esc dismisses without storing or saying anything.
        QTest::keyClick(host.visible(QStringLiteral("labelPrinterSheetIp")), Qt::Key_Escape);
        testing::settle();
        QVERIFY(!host.visible(QStringLiteral("labelPrinterSheet")));
        QVERIFY(host.labels()->loadLabelPrinters(host.key()).empty());
        // The host is new and nothing was announced before, so an empty text means that Esc itself
        // said nothing.
        QVERIFY(host.snackText().isEmpty());
        // Enter in the address field saves.
        QVERIFY(openLabelSheet(host, QStringLiteral("labelAddPrinter")));
        typeIntoLabelField(host, QStringLiteral("labelPrinterSheetName"), QStringLiteral("Tem"));
        typeIntoLabelField(host, QStringLiteral("labelPrinterSheetIp"), QStringLiteral("10.0.0.9"));
        // Sent to the address field itself, so the save button is not involved.
        QTest::keyClick(host.visible(QStringLiteral("labelPrinterSheetIp")), Qt::Key_Return);
        testing::settle();
        testing::settle();
        QCOMPARE(host.labels()->loadLabelPrinters(host.key()).size(), size_t(1));
        QCOMPARE(host.snackText(), QStringLiteral("Đã lưu máy in tem."));
    }

    void closingBeforeTheLoadChangesNothing()
    {
        LabelPrinterHost host;
        host.printing->printers = {systemPrinter(QStringLiteral("ipp://tem"), QStringLiteral("Máy in tem"), true)};
        // A preferences file that cannot be opened reads as empty, so having no file both before
        // and after counts as unchanged.
        const QByteArray before = [&] {
            QFile file(host.office.dir.filePath(QStringLiteral("prefs.json")));
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        }();
        auto routes = settingsRouteNodes(*host.office.container);
        // Built by hand because the usual helper would let the page finish loading. Here the
        // router is destroyed on the next line, before the event loop has had a turn.
        host.router = std::make_unique<Router>(std::move(routes), RouterOptions{kLabelPage});
        host.router.reset();
        // Gives work that was queued by the closed page a chance to run, so a late write would
        // show up in the comparison below.
        testing::settle();
        testing::settle();
        QFile file(host.office.dir.filePath(QStringLiteral("prefs.json")));
        QCOMPARE(file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray(), before);
        QVERIFY(!host.labels()->loadSelectedPosLabelPrinter(host.key()));
    }

    // The test starts no scan of its own; leaving the page is expected to ask for the stop exactly
    // once.
    void leavingThePageStopsABluetoothScan()
    {
        LabelPrinterHost host;
        QVERIFY(openLabelPage(host));
        host.router.reset();
        testing::settle();
        QCOMPARE(host.bluetooth->stopScanCalls, 1);
    }

    // Saves the page, its sheet and the product picker in light and dark at the desktop,
    // tablet and phone sizes when BRIX_SETTINGS_GRAB_DIR names a folder.
    void grabs()
    {
        const QString dir = qEnvironmentVariable("BRIX_SETTINGS_GRAB_DIR");
        // Skipped unless the folder is named, so ordinary runs write no pictures.
        if (dir.isEmpty())
            QSKIP("BRIX_SETTINGS_GRAB_DIR is not set");
        QDir().mkpath(dir);
        for (const QString theme : {"light", "dark"}) {
            // Lives for one pass of the outer loop, and is declared before the hosts so that each
            // of them is built and destroyed under its theme.
            testing::SettingsThemeScope scope(theme);
            for (const QSize size : {QSize(1366, 800), QSize(1024, 768), QSize(400, 860)}) {
                // A new host for each size, so choices and stored settings do not carry over from
                // the picture before.
                LabelPrinterHost host;
                host.printing->printers = {
                    systemPrinter(QStringLiteral("ipp://localhost/printers/tem-quay"), QStringLiteral("Máy in tem quầy pha chế"), true),
                    systemPrinter(QStringLiteral("ipp://localhost/printers/van-phong"), QStringLiteral("Máy in văn phòng"))};
                host.labels()->saveLabelPrinters(
                    host.key(), {labelLanEntry(QStringLiteral("Máy in tem quầy bar tầng hai"), QStringLiteral("192.168.1.60"), "50x30",
                                               {QStringLiteral("101"), QStringLiteral("103")}),
                                 labelLanEntry(QStringLiteral("Tem bếp"), QStringLiteral("192.168.1.61"))});
                LabelPrintSettingsSnapshot snap;
                // Label printing is stored as off, so the page pictures show the dependent
                // switches locked.
                snap.labelPrintEnabled = false;
                host.labels()->save(host.key(), snap);
                QVERIFY(openLabelPage(host, size));
                host.click(QStringLiteral("labelSavedPrinterRow0"));
                QTest::qWait(50);
                testing::settle();
                // The name holds the theme and the width but not the height, for example
                // label_dark_400.png, so two sizes of equal width would overwrite each other. Two
                // themes, three sizes and three pictures each give 18 files.
                const QString stem = QStringLiteral("%1/label_%2_%3").arg(dir, theme).arg(size.width());
                QVERIFY(host.top()->grab().save(stem + QStringLiteral(".png")));
                QVERIFY(openLabelSheet(host, QStringLiteral("labelSavedPrinterRow0Edit")));
                QTest::qWait(50);
                QVERIFY(host.top()->grab().save(stem + QStringLiteral("_sheet.png")));
                host.click(QStringLiteral("labelPrinterSheetProducts"));
                // The picker is opened from the sheet and loads its products after that, so it
                // gets more rounds and a longer wait than the other two pictures.
                for (int i = 0; i < 6; ++i)
                    testing::settle();
                QTest::qWait(100);
                testing::settle();
                QVERIFY(host.top()->grab().save(stem + QStringLiteral("_picker.png")));
            }
        }
    }
};

// As this class is declared in a source file with Q_OBJECT, its moc output is included below it,
// where the full class is visible.
BRIX_TEST_CLASS(LabelPrintSettingsScreenTest)
#include "label_print_settings_screen_test.moc"
