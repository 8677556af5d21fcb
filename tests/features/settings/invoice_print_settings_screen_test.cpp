/*
 * Tests the receipt printing page: its switches and copy count, the choice between system and
 * saved LAN printers, and the sheet that edits a saved printer. A case usually fills storage or
 * the fake printer list first, opens the page with openReceiptPage, clicks or calls the
 * controller, and then compares the widgets with what storage holds under host.key(). The back
 * office count comes in through the host's constructor, and the count set on the device wins over
 * it. A chosen LAN printer is known by its address, so edits and deletions also have to look after
 * the stored choice.
 */
#include "common_widgets/toggle_switch.h"
#include "features/settings/presentation/printers/invoice_print_settings_screen.h"
#include "features/settings/presentation/printers/invoice_printer_sheet.h"
#include "features/settings/presentation/printers/receipt_printer_widgets.h"
#include "printing/esc_pos_dump.h"
#include "receipt_printer_fixture.h"
#include "test_registry.h"
#include "typing.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

using namespace brix;
using brix::testing::ReceiptPrinterHost;
using brix::testing::systemPrinter;

namespace {

const QString kReceiptPage = QStringLiteral("/home/settings/print-invoice");

// Wraps a value the way the back office delivers its parameters. The tests hand the count over as
// text, such as "3", so the page has to read the number out of a string.
SystemParameters printNumber(const Json& value)
{
    return Json{{"SP_SELL_PRINT_NUMBER", {{"param_value", value}}}};
}

// Returns null when the page did not come up, so callers wrap it in QVERIFY. The rounds of
// settle() let the asynchronous part of opening finish.
InvoicePrintSettingsScreen* openReceiptPage(ReceiptPrinterHost& host, QSize size = {1366, 800})
{
    host.open(kReceiptPage, size);
    for (int i = 0; i < 4; ++i)
        testing::settle();
    return host.find<InvoicePrintSettingsScreen>(QStringLiteral("invoicePrintSettingsScreen"));
}

// Looks with find() and not visible(), so the text of a hidden label can be read too. A missing
// label gives "<missing name>", which fails the comparison with a readable text where a null
// pointer would crash.
QString labelText(const ReceiptPrinterHost& host, const QString& name)
{
    auto* label = host.find<QLabel>(name);
    return label ? label->text() : QStringLiteral("<missing %1>").arg(name);
}

// Keeps the number and the code in step: "K58" gives 58, and another code gives 80. The default is
// therefore 80 with "K80".
InvoicePrinterEntry lanPrinter(const QString& name, const QString& ip, const QString& code = QStringLiteral("K80"))
{
    return {name, ip, code == QStringLiteral("K58") ? 58 : 80, code};
}

// Works for the add button and for a row's edit button, as both open the same sheet. The result is
// null when no sheet came up.
InvoicePrinterSheet* openSheet(ReceiptPrinterHost& host, const QString& button)
{
    host.click(button);
    testing::settle();
    return host.find<InvoicePrinterSheet>(QStringLiteral("invoicePrinterSheet"));
}

// Goes through real key input, so the field's own filter applies, which setText() would bypass. A
// failed check leaves only this helper, while the calling test goes on.
void typeInto(ReceiptPrinterHost& host, const QString& name, const QString& text)
{
    auto* field = host.visible<QLineEdit>(name);
    QVERIFY2(field, qPrintable(name));
    QVERIFY2(brix::testing::clickAndType(field, text), qPrintable(name));
}

}  // namespace

class InvoicePrintSettingsScreenTest : public QObject {
    Q_OBJECT

private slots:
    void aFreshAccountShowsTheDefaultsAndTheBackOfficeCount()
    {
        ReceiptPrinterHost host(printNumber("3"));
        QVERIFY(openReceiptPage(host));
        // Nothing was stored before, so both switches show their default, which is on.
        QVERIFY(host.visible<ToggleSwitch>(QStringLiteral("invoicePrintEnabledSwitch"))->isChecked());
        QVERIFY(host.visible<ToggleSwitch>(QStringLiteral("invoiceAutoPrintSwitch"))->isChecked());
        QCOMPARE(labelText(host, QStringLiteral("invoiceCopiesCount")), QStringLiteral("3"));
        QCOMPARE(labelText(host, QStringLiteral("invoiceCopiesSubtitle")),
                 QStringLiteral("Theo Cấu hình in hoá đơn trên trang quản lý"));
        // The way back to the back office count is offered only while a device count exists.
        QVERIFY(!host.visible(QStringLiteral("invoiceCopiesUseBackOffice")));
    }

    void theFirstPressCreatesADeviceCountFromTheBackOffice()
    {
        ReceiptPrinterHost host(printNumber("3"));
        QVERIFY(openReceiptPage(host));
        // The first press starts from the count shown, here 3 from the back office, and so stores
        // 2. From then on the device count is used and the subtitle names both.
        host.click(QStringLiteral("invoiceCopiesMinus"));
        QCOMPARE(host.storage()->load(host.key()).localCopyCount, std::optional<int>(2));
        QCOMPARE(labelText(host, QStringLiteral("invoiceCopiesCount")), QStringLiteral("2"));
        QCOMPARE(labelText(host, QStringLiteral("invoiceCopiesSubtitle")),
                 QStringLiteral("Đặt riêng trên máy này (trang quản lý: 3)"));
        // "Use back office setting" removes the device count again.
        host.click(QStringLiteral("invoiceCopiesUseBackOffice"));
        QCOMPARE(host.storage()->load(host.key()).localCopyCount, std::nullopt);
        // Going back removes the key altogether. A leftover entry would still stand for a count
        // set on this device.
        QVERIFY(!host.preferences()->containsKey(InvoicePrintSettingsStorage::copyCountOverrideKey(host.key())));
        QCOMPARE(labelText(host, QStringLiteral("invoiceCopiesCount")), QStringLiteral("3"));
        QVERIFY(!host.visible(QStringLiteral("invoiceCopiesUseBackOffice")));
    }

    // The count runs from 1 to 99. At either end the button leading out of the range is disabled,
    // and in between both work.
    void theStepperStopsAtItsBounds_data()
    {
        QTest::addColumn<int>("stored");
        QTest::addColumn<bool>("minus");
        QTest::addColumn<bool>("plus");
        QTest::newRow("one copy") << 1 << false << true;
        QTest::newRow("ninety-nine") << 99 << true << false;
        QTest::newRow("between") << 5 << true << true;
    }
    void theStepperStopsAtItsBounds()
    {
        QFETCH(int, stored);
        QFETCH(bool, minus);
        QFETCH(bool, plus);
        ReceiptPrinterHost host;
        host.storage()->save(host.key(), InvoicePrintSettingsSnapshot{}.copyWith({.localCopyCount = stored}));
        QVERIFY(openReceiptPage(host));
        QCOMPARE(host.visible(QStringLiteral("invoiceCopiesMinus"))->isEnabled(), minus);
        QCOMPARE(host.visible(QStringLiteral("invoiceCopiesPlus"))->isEnabled(), plus);
        // The controller is called directly, since a disabled button would not pass the click on
        // and the controller's own bounds would go untested.
        auto& controller = host.find<InvoicePrintSettingsScreen>(QStringLiteral("invoicePrintSettingsScreen"))->controller();
        controller.decreaseCopies();
        controller.increaseCopies();
        // With 99 stored, steps without a bound would go 98, 99, 100, so this last call is the one
        // the upper bound has to stop.
        controller.increaseCopies();
        const int after = *host.storage()->load(host.key()).localCopyCount;
        QVERIFY(after >= 1 && after <= 99);
    }

    void theDeviceOnlySubtitleShowsOneWithoutABackOfficeCount_data()
    {
        // Three ways to have no usable count: no parameter at all, "0", and text that is no
        // number. All of them count as 1.
        QTest::addColumn<SystemParameters>("parameters");
        QTest::newRow("absent") << SystemParameters(Json::object());
        QTest::newRow("zero") << printNumber("0");
        QTest::newRow("not a number") << printNumber("ba");
    }
    void theDeviceOnlySubtitleShowsOneWithoutABackOfficeCount()
    {
        QFETCH(SystemParameters, parameters);
        ReceiptPrinterHost host(parameters);
        // A stored device count is needed here, because only then does the subtitle name the back
        // office count in brackets.
        host.storage()->save(host.key(), InvoicePrintSettingsSnapshot{}.copyWith({.localCopyCount = 4}));
        QVERIFY(openReceiptPage(host));
        QCOMPARE(labelText(host, QStringLiteral("invoiceCopiesSubtitle")),
                 QStringLiteral("Đặt riêng trên máy này (trang quản lý: 1)"));
        // Once the device count is gone the fallback itself is shown, so the page reads 1 and not
        // 0 or an empty label.
        host.click(QStringLiteral("invoiceCopiesUseBackOffice"));
        QCOMPARE(labelText(host, QStringLiteral("invoiceCopiesCount")), QStringLiteral("1"));
    }

    void switchesAreStoredAtOnce()
    {
        ReceiptPrinterHost host;
        QVERIFY(openReceiptPage(host));
        host.click(QStringLiteral("invoicePrintEnabledSwitch"));
        // Read from storage straight after the click, as the page has no save button for its
        // switches.
        QVERIFY(!host.storage()->load(host.key()).invoicePrintEnabled);
        // Turning printing off leaves the stored choice for automatic printing alone. It comes
        // back unchanged when printing is turned on again.
        QVERIFY(host.storage()->load(host.key()).autoPrintOnPayment);
        host.click(QStringLiteral("invoiceAutoPrintSwitch"));
        QVERIFY(!host.storage()->load(host.key()).autoPrintOnPayment);
        QVERIFY(!host.visible<ToggleSwitch>(QStringLiteral("invoiceAutoPrintSwitch"))->isChecked());
    }

    void aFailedWriteKeepsTheShownValue()
    {
        ReceiptPrinterHost host(printNumber("3"));
        QVERIFY(openReceiptPage(host));
        // A folder where the preferences file goes makes every write fail.
        const QString file = host.office.dir.filePath(QStringLiteral("prefs.json"));
        // The file has to go first, since mkpath() cannot create a folder where a file of that
        // name stands. The check also confirms that there was a file at this path.
        QVERIFY(QFile::remove(file));
        QVERIFY(QDir().mkpath(file));
        host.click(QStringLiteral("invoiceCopiesPlus"));
        host.click(QStringLiteral("invoicePrintEnabledSwitch"));
        // Still 3 and not 4: the page shows what is stored, and a press whose write failed must
        // not look as if it had worked.
        QCOMPARE(labelText(host, QStringLiteral("invoiceCopiesCount")), QStringLiteral("3"));
        QVERIFY(host.visible<ToggleSwitch>(QStringLiteral("invoicePrintEnabledSwitch"))->isChecked());
        // No device count came into being either, so there is nothing to go back from.
        QVERIFY(!host.visible(QStringLiteral("invoiceCopiesUseBackOffice")));
    }

    void withoutAChoiceTheDefaultSystemPrinterIsTakenSilently()
    {
        ReceiptPrinterHost host;
        // The default printer stands second, so taking simply the first of the list would fail the
        // test.
        host.printing->printers = {systemPrinter(QStringLiteral("ipp://quay"), QStringLiteral("Máy in quầy")),
                                   systemPrinter(QStringLiteral("ipp://bep"), QStringLiteral("Máy in bếp"), true)};
        QVERIFY(openReceiptPage(host));
        const auto chosen = host.storage()->loadSelectedPosInvoicePrinter(host.key());
        QVERIFY(chosen);
        QCOMPARE(chosen->printerId, QStringLiteral("ipp://bep"));
        // The choice stores paper size as a short code of its own: "1" goes with K80 and "3" with
        // K58, as the tests on saved printers show. A system printer without a remembered size
        // gets "1".
        QCOMPARE(chosen->paperSize, QStringLiteral("1"));
        // The user did nothing, so nothing is announced. A choice made by clicking does say "Đã
        // lưu máy in.".
        QVERIFY(host.snackText().isEmpty());
        QVERIFY(host.visible<PrinterChoiceRow>(QStringLiteral("systemPrinterRow1"))->isChosen());
        QVERIFY(!host.visible<PrinterChoiceRow>(QStringLiteral("systemPrinterRow0"))->isChosen());
    }

    void aSystemPrinterGetsItsOwnPaperBackAfterALanChoice()
    {
        ReceiptPrinterHost host;
        host.printing->printers = {systemPrinter(QStringLiteral("ipp://quay"), QStringLiteral("Máy in quầy"), true)};
        host.storage()->savePrinters(host.key(), {lanPrinter(QStringLiteral("Quầy LAN"), QStringLiteral("192.168.1.50"))});
        QVERIFY(openReceiptPage(host));
        auto& controller = host.find<InvoicePrintSettingsScreen>(QStringLiteral("invoicePrintSettingsScreen"))->controller();
        // Remembers K58 for this system printer. The LAN printer below uses K80, so the "3" at the
        // end cannot be left over from it.
        controller.saveSystemPrinterPaper(host.printing->printers[0], QStringLiteral("K58"));
        host.click(QStringLiteral("savedPrinterRow0"));
        QCOMPARE(host.snackText(), QStringLiteral("Đã lưu máy in."));
        // The id of a saved printer is made from its address: "saved_ip_" followed by the IP.
        QCOMPARE(host.storage()->loadSelectedPosInvoicePrinter(host.key())->printerId,
                 QStringLiteral("saved_ip_192.168.1.50"));
        // A refresh leaves the LAN choice alone.
        host.click(QStringLiteral("invoiceRefreshPrinters"));
        QCOMPARE(host.storage()->loadSelectedPosInvoicePrinter(host.key())->printerId,
                 QStringLiteral("saved_ip_192.168.1.50"));
        host.click(QStringLiteral("systemPrinterRow0"));
        const auto chosen = host.storage()->loadSelectedPosInvoicePrinter(host.key());
        QCOMPARE(chosen->printerId, QStringLiteral("ipp://quay"));
        // The size remembered for this printer comes back with it, "3" for K58, although another
        // printer was chosen in between.
        QCOMPARE(chosen->paperSize, QStringLiteral("3"));
    }

    void aFailedRefreshKeepsTheRowsAndSaysSo()
    {
        ReceiptPrinterHost host;
        host.printing->printers = {systemPrinter(QStringLiteral("ipp://quay"), QStringLiteral("Máy in quầy"), true)};
        QVERIFY(openReceiptPage(host));
        // Set after the page has loaded its list, so there is a row that the failed refresh could
        // wrongly remove.
        host.printing->failListing = true;
        host.click(QStringLiteral("invoiceRefreshPrinters"));
        QCOMPARE(labelText(host, QStringLiteral("invoicePrintersError")), QStringLiteral("Không tải được danh sách máy in."));
        QVERIFY(host.visible(QStringLiteral("invoicePrintersError")));
        QVERIFY(host.visible(QStringLiteral("systemPrinterRow0")));
        // The button has to be usable again after the failure, or the list could not be reloaded
        // without leaving the page.
        QVERIFY(host.visible(QStringLiteral("invoiceRefreshPrinters"))->isEnabled());
    }

    // The empty text stands only on an empty page; a saved printer listed is a printer.
    void theEmptyTextShowsOnlyWithoutAnyPrinter_data()
    {
        QTest::addColumn<bool>("savedOne");
        QTest::newRow("nothing at all") << false;
        QTest::newRow("a saved LAN printer") << true;
    }
    void theEmptyTextShowsOnlyWithoutAnyPrinter()
    {
        QFETCH(bool, savedOne);
        ReceiptPrinterHost host;
        if (savedOne)
            host.storage()->savePrinters(host.key(), {lanPrinter(QStringLiteral("Quầy LAN"), QStringLiteral("192.168.1.50"))});
        QVERIFY(openReceiptPage(host));
        // The label exists in both cases and its text is read even while it is hidden. The next
        // line checks whether it is shown.
        QCOMPARE(labelText(host, QStringLiteral("invoiceNoPrinters")), QStringLiteral("Chưa có máy in nào cho chi nhánh này."));
        QCOMPARE(host.visible(QStringLiteral("invoiceNoPrinters")) != nullptr, !savedOne);
        // A saved printer is not chosen by itself, even when it is the only one. Only the default
        // system printer is taken without a click.
        QVERIFY(!host.storage()->loadSelectedPosInvoicePrinter(host.key()));
        if (!savedOne)
            return;
        host.click(QStringLiteral("savedPrinterRow0"));
        QVERIFY(host.visible<PrinterChoiceRow>(QStringLiteral("savedPrinterRow0"))->isChosen());
        QVERIFY(!host.visible(QStringLiteral("invoiceNoPrinters")));
    }

    void twoSavedPrintersWithOneAddressAreBothMarked()
    {
        ReceiptPrinterHost host;
        // The first two share an address but differ in name and paper size, while the third has an
        // address of its own.
        host.storage()->savePrinters(host.key(), {lanPrinter(QStringLiteral("Quầy"), QStringLiteral("192.168.1.50")),
                                                  lanPrinter(QStringLiteral("Bếp"), QStringLiteral("192.168.1.50"), "K58"),
                                                  lanPrinter(QStringLiteral("Kho"), QStringLiteral("192.168.1.51"))});
        QVERIFY(openReceiptPage(host));
        host.click(QStringLiteral("savedPrinterRow1"));
        QVERIFY(host.visible<PrinterChoiceRow>(QStringLiteral("savedPrinterRow0"))->isChosen());
        QVERIFY(host.visible<PrinterChoiceRow>(QStringLiteral("savedPrinterRow1"))->isChosen());
        QVERIFY(!host.visible<PrinterChoiceRow>(QStringLiteral("savedPrinterRow2"))->isChosen());
    }

    void editingTheChosenLanPrinterMovesTheChoice()
    {
        ReceiptPrinterHost host;
        const auto entry = lanPrinter(QStringLiteral("Quầy"), QStringLiteral("192.168.1.50"));
        host.storage()->savePrinters(host.key(), {entry});
        QVERIFY(openReceiptPage(host));
        host.click(QStringLiteral("savedPrinterRow0"));
        auto& controller = host.find<InvoicePrintSettingsScreen>(QStringLiteral("invoicePrintSettingsScreen"))->controller();
        // Takes the row, the entry as it was and the entry as it should become. The old entry lets
        // the controller find the right place even when the list has changed.
        controller.saveSavedPrinter(0, entry, lanPrinter(QStringLiteral("Quầy mới"), QStringLiteral("192.168.1.60"), "K58"));
        const auto chosen = host.storage()->loadSelectedPosInvoicePrinter(host.key());
        QCOMPARE(*chosen, (PosInvoicePrinterSnapshot{QStringLiteral("saved_ip_192.168.1.60"), QStringLiteral("Quầy mới"),
                                                     QStringLiteral("192.168.1.60"), QStringLiteral("3")}));
        QCOMPARE(host.storage()->loadPrinters(host.key()).front().ip, QStringLiteral("192.168.1.60"));
    }

    // The edited paper size of a saved printer wins over a size remembered when it was chosen
    // before, also while another printer is chosen.
    void anEditedPaperSizeIsUsedWhenThePrinterIsChosenAgain()
    {
        ReceiptPrinterHost host;
        const auto quay = lanPrinter(QStringLiteral("Quầy"), QStringLiteral("192.168.1.50"), "K80");
        const auto bep = lanPrinter(QStringLiteral("Bếp"), QStringLiteral("192.168.1.51"), "K80");
        host.storage()->savePrinters(host.key(), {quay, bep});
        QVERIFY(openReceiptPage(host));
        host.click(QStringLiteral("savedPrinterRow0"));
        // Choosing the printer with K80 stores "1". This is the older size that must not come back
        // after the edit.
        QCOMPARE(host.storage()->loadSelectedPosInvoicePrinter(host.key())->paperSize, QStringLiteral("1"));
        host.click(QStringLiteral("savedPrinterRow1"));
        auto& controller = host.find<InvoicePrintSettingsScreen>(QStringLiteral("invoicePrintSettingsScreen"))->controller();
        controller.saveSavedPrinter(0, quay, lanPrinter(QStringLiteral("Quầy"), QStringLiteral("192.168.1.50"), "K58"));
        // Editing a printer that is not chosen leaves the choice where it is, here with "Bếp".
        QCOMPARE(host.storage()->loadSelectedPosInvoicePrinter(host.key())->printerId, QStringLiteral("saved_ip_192.168.1.51"));
        host.click(QStringLiteral("savedPrinterRow0"));
        const auto chosen = host.storage()->loadSelectedPosInvoicePrinter(host.key());
        QCOMPARE(chosen->printerId, QStringLiteral("saved_ip_192.168.1.50"));
        // "3" stands for the edited K58. A "1" here would mean that the size from the first choice
        // had won.
        QCOMPARE(chosen->paperSize, QStringLiteral("3"));
    }

    void editAndDeleteLocateTheEntryAfresh()
    {
        ReceiptPrinterHost host;
        const auto quay = lanPrinter(QStringLiteral("Quầy"), QStringLiteral("192.168.1.50"));
        const auto bep = lanPrinter(QStringLiteral("Bếp"), QStringLiteral("192.168.1.51"));
        host.storage()->savePrinters(host.key(), {quay, bep});
        QVERIFY(openReceiptPage(host));
        host.click(QStringLiteral("savedPrinterRow1"));
        auto& controller = host.find<InvoicePrintSettingsScreen>(QStringLiteral("invoicePrintSettingsScreen"))->controller();
        // Another page removed the first entry meanwhile: the row index no longer fits.
        host.storage()->savePrinters(host.key(), {bep});
        // Index 1 is past the end of the shortened list, where "Bếp" now stands at 0. The deletion
        // has to go by the entry that is passed along and use the index at most as a hint.
        controller.deleteSavedPrinter(1, bep);
        QVERIFY(host.storage()->loadPrinters(host.key()).empty());
        QVERIFY(!host.storage()->loadSelectedPosInvoicePrinter(host.key()));
        // Deleting the chosen printer also clears the choice, in storage and in the controller.
        // Otherwise invoices would stay assigned to a printer that is no longer listed.
        QVERIFY(!controller.selectedPrinter());
        QCOMPARE(host.snackText(), QStringLiteral("Đã xóa máy in."));
        // A printer that is gone changes nothing.
        controller.saveSavedPrinter(0, quay, bep);
        QVERIFY(host.storage()->loadPrinters(host.key()).empty());
    }

    void theSheetAddsEditsAndDeletesThroughThePage()
    {
        ReceiptPrinterHost host;
        QVERIFY(openReceiptPage(host));
        QVERIFY(openSheet(host, QStringLiteral("invoiceAddPrinter")));
        typeInto(host, QStringLiteral("invoicePrinterSheetName"), QStringLiteral("Máy in quầy"));
        typeInto(host, QStringLiteral("invoicePrinterSheetIp"), QStringLiteral("192.168.1.50"));
        host.click(QStringLiteral("invoicePrinterSheetSave"));
        testing::settle();
        QCOMPARE(host.snackText(), QStringLiteral("Đã lưu máy in."));
        QCOMPARE(host.storage()->loadPrinters(host.key()).size(), size_t(1));
        // Adding a printer does not choose it. That takes a click on its row.
        QVERIFY(!host.storage()->loadSelectedPosInvoicePrinter(host.key()));
        QVERIFY(host.visible(QStringLiteral("savedPrinterRow0")));

        QVERIFY(openSheet(host, QStringLiteral("savedPrinterRow0Edit")));
        // The sheet opens with the stored values filled in, so an edit can change the paper size
        // alone and keep the rest.
        QCOMPARE(host.visible<QLineEdit>(QStringLiteral("invoicePrinterSheetIp"))->text(), QStringLiteral("192.168.1.50"));
        host.click(QStringLiteral("invoicePrinterSheetPaper_K58"));
        host.click(QStringLiteral("invoicePrinterSheetSave"));
        testing::settle();
        // One entry with a new code: the edit replaces the printer in its place.
        QCOMPARE(host.storage()->loadPrinters(host.key()).front().paperSizeCode, QStringLiteral("K58"));

        QVERIFY(openSheet(host, QStringLiteral("savedPrinterRow0Edit")));
        host.click(QStringLiteral("invoicePrinterSheetDelete"));
        // Deletion from the sheet goes through without a further question, so the list is already
        // empty after this round.
        testing::settle();
        QVERIFY(host.storage()->loadPrinters(host.key()).empty());
        QCOMPARE(host.snackText(), QStringLiteral("Đã xóa máy in."));
        QVERIFY(!host.visible(QStringLiteral("savedPrinterRow0")));
    }

    // A printer list that cannot be written is said on the sheet, which stays open with
    // what was typed; nothing is announced as saved or deleted.
    void aFailedWriteIsSaidOnTheSheet_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("shown");
        // Adding and editing share one text, since both fail at saving. Deleting has its own.
        const QString notSaved = QStringLiteral("Không lưu được máy in trên máy này. Vui lòng thử lại.");
        QTest::newRow("add") << "add" << notSaved;
        QTest::newRow("edit") << "edit" << notSaved;
        QTest::newRow("delete") << "delete" << QStringLiteral("Không xóa được máy in trên máy này. Vui lòng thử lại.");
    }
    void aFailedWriteIsSaidOnTheSheet()
    {
        QFETCH(QString, action);
        QFETCH(QString, shown);
        ReceiptPrinterHost host;
        // Editing and deleting need a row to open the sheet from, while adding starts with an
        // empty list.
        if (action != QLatin1String("add"))
            host.storage()->savePrinters(host.key(), {lanPrinter(QStringLiteral("Quầy"), QStringLiteral("192.168.1.50"))});
        QVERIFY(openReceiptPage(host));
        // The sheet is opened while the preferences can still be read. Only the write that follows
        // is made to fail.
        QVERIFY(openSheet(host, action == QLatin1String("add") ? QStringLiteral("invoiceAddPrinter")
                                                                : QStringLiteral("savedPrinterRow0Edit")));
        // A folder where the preferences file goes makes every write fail.
        const QString file = host.office.dir.filePath(QStringLiteral("prefs.json"));
        QVERIFY(QFile::remove(file));
        QVERIFY(QDir().mkpath(file));
        // Typed for all three actions, also before deleting, so the last check can see whether the
        // sheet kept its input. In an existing entry the typing replaces the old name.
        typeInto(host, QStringLiteral("invoicePrinterSheetName"), QStringLiteral("Máy in bếp"));
        // Only a new printer has an empty address. When editing, the stored one is already in the
        // field.
        if (action == QLatin1String("add"))
            typeInto(host, QStringLiteral("invoicePrinterSheetIp"), QStringLiteral("192.168.1.51"));
        host.click(action == QLatin1String("delete") ? QStringLiteral("invoicePrinterSheetDelete")
                                                     : QStringLiteral("invoicePrinterSheetSave"));
        testing::settle();
        QCOMPARE(host.snackText(), shown);
        // The sheet must stay open: closing it would lose the input, although nothing was written.
        QVERIFY(host.visible(QStringLiteral("invoicePrinterSheet")));
        QCOMPARE(host.visible<QLineEdit>(QStringLiteral("invoicePrinterSheetName"))->text(), QStringLiteral("Máy in bếp"));
    }

    void theAddressFieldTakesDigitsAndDotsOnly_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::newRow("an address") << "192.168.1.50" << "192.168.1.50";
        // Letters and the blank are refused one by one, which leaves the field empty.
        QTest::newRow("letters") << "máy in" << "";
        // Typed key by key, the colon is refused and the digits after it are taken.
        QTest::newRow("a port") << "10.0.0.1:9100" << "10.0.0.19100";
    }
    void theAddressFieldTakesDigitsAndDotsOnly()
    {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        ReceiptPrinterHost host;
        QVERIFY(openReceiptPage(host));
        QVERIFY(openSheet(host, QStringLiteral("invoiceAddPrinter")));
        typeInto(host, QStringLiteral("invoicePrinterSheetIp"), typed);
        // The field filters characters and does not judge the whole address: 10.0.0.19100 is shown
        // even though it is no valid one.
        QCOMPARE(host.visible<QLineEdit>(QStringLiteral("invoicePrinterSheetIp"))->text(), shown);
        // Esc dismisses the sheet without a result.
        QTest::keyClick(host.visible(QStringLiteral("invoicePrinterSheetIp")), Qt::Key_Escape);
        testing::settle();
        QVERIFY(!host.visible(QStringLiteral("invoicePrinterSheet")));
        QVERIFY(host.snackText().isEmpty());
        // Leaving with Esc stores nothing, not even an address that was typed in full.
        QVERIFY(host.storage()->loadPrinters(host.key()).empty());
    }

    // Add 127.0.0.1, test-print it, choose it with K58; reopened and refreshed, the choice
    // and its size stay.
    void aLoopbackPrinterIsAddedTestedChosenAndKept()
    {
        ReceiptPrinterHost host;
        // A default system printer is present, so it is taken on opening. The LAN choice made
        // later has to replace it and then hold against it.
        host.printing->printers = {systemPrinter(QStringLiteral("ipp://quay"), QStringLiteral("Máy in quầy"), true)};
        QVERIFY(openReceiptPage(host));
        QVERIFY(openSheet(host, QStringLiteral("invoiceAddPrinter")));
        typeInto(host, QStringLiteral("invoicePrinterSheetName"), QStringLiteral("Máy in quầy LAN"));
        typeInto(host, QStringLiteral("invoicePrinterSheetIp"), QStringLiteral("127.0.0.1"));
        host.click(QStringLiteral("invoicePrinterSheetPaper_K58"));
        // Pressed before saving, so the test print has to use the address and the paper size as
        // they stand in the sheet.
        host.click(QStringLiteral("invoicePrinterSheetTest"));
        // The job comes in over the event loop after the click, hence the waiting form of the
        // comparison.
        QTRY_COMPARE(host.lanPrinter->jobs.size(), 1);
        // Looks for a ruled line of exactly 32 dashes, the line width that goes with K58. It shows
        // that the size picked in the sheet reached the printed data.
        QVERIFY(testing::escPosDump(host.lanPrinter->jobs.first()).contains(QStringLiteral("<1B>a0") + QString(32, u'-') + QStringLiteral("<0A>")));
        QTRY_COMPARE(host.snackText(), QStringLiteral("Đã gửi lệnh in thử."));
        host.click(QStringLiteral("invoicePrinterSheetSave"));
        testing::settle();
        host.click(QStringLiteral("savedPrinterRow0"));
        auto chosen = host.storage()->loadSelectedPosInvoicePrinter(host.key());
        QCOMPARE(chosen->printerId, QStringLiteral("saved_ip_127.0.0.1"));
        QCOMPARE(chosen->paperSize, QStringLiteral("3"));

        host.router.reset();
        testing::settle();
        // While the page is closed the system gets another default printer. If the stored choice
        // were lost, opening the page would silently take this one.
        host.printing->printers = {systemPrinter(QStringLiteral("ipp://bep"), QStringLiteral("Máy in bếp"), true)};
        QVERIFY(openReceiptPage(host));
        // The refresh is a second occasion on which the new default could push the choice aside,
        // so the checks come after it.
        host.click(QStringLiteral("invoiceRefreshPrinters"));
        chosen = host.storage()->loadSelectedPosInvoicePrinter(host.key());
        QCOMPARE(chosen->printerId, QStringLiteral("saved_ip_127.0.0.1"));
        QCOMPARE(chosen->paperSize, QStringLiteral("3"));
        QVERIFY(host.visible<PrinterChoiceRow>(QStringLiteral("savedPrinterRow0"))->isChosen());
        // Only one of the two rows may be marked, although the system printer is the default.
        QVERIFY(!host.visible<PrinterChoiceRow>(QStringLiteral("systemPrinterRow0"))->isChosen());
    }

    void leavingThePageStopsABluetoothScan()
    {
        ReceiptPrinterHost host;
        QVERIFY(openReceiptPage(host));
        host.router.reset();
        testing::settle();
        // No scan was started in this test, yet leaving asks for a stop once. The page does not
        // depend on knowing whether a scan is running.
        QCOMPARE(host.bluetooth->stopScanCalls, 1);
    }

    // Saves the page and its sheet in light and dark at the desktop, tablet and phone sizes
    // when BRIX_SETTINGS_GRAB_DIR names a folder, for people to look at.
    void grabs()
    {
        const QString dir = qEnvironmentVariable("BRIX_SETTINGS_GRAB_DIR");
        if (dir.isEmpty())
            QSKIP("BRIX_SETTINGS_GRAB_DIR is not set");
        QDir().mkpath(dir);
        // Two themes, three sizes and two views give 12 files, such as receipt_dark_400.png and
        // receipt_dark_400_sheet.png.
        for (const QString theme : {"light", "dark"}) {
            testing::SettingsThemeScope scope(theme);
            for (const QSize size : {QSize(1366, 800), QSize(1024, 768), QSize(400, 860)}) {
                ReceiptPrinterHost host(printNumber("2"));
                host.printing->printers = {
                    systemPrinter(QStringLiteral("ipp://localhost/printers/quay"), QStringLiteral("Máy in quầy thu ngân"), true),
                    systemPrinter(QStringLiteral("ipp://localhost/printers/van-phong"), QStringLiteral("Máy in văn phòng"))};
                host.storage()->savePrinters(host.key(),
                                             {lanPrinter(QStringLiteral("Máy in hóa đơn quầy bar"), QStringLiteral("192.168.1.50")),
                                              lanPrinter(QStringLiteral("Bếp"), QStringLiteral("192.168.1.51"), "K58")});
                // A device count is stored although it equals the back office's 2, so the pictures
                // show the subtitle and the button that belong to it.
                host.storage()->save(host.key(), InvoicePrintSettingsSnapshot{}.copyWith({.localCopyCount = 2}));
                QVERIFY(openReceiptPage(host, size));
                QTest::qWait(50);
                testing::settle();
                const QString stem = QStringLiteral("%1/receipt_%2_%3").arg(dir, theme).arg(size.width());
                QVERIFY(host.top()->grab().save(stem + QStringLiteral(".png")));
                // Opened after the first picture is saved, so one host serves for both views.
                QVERIFY(openSheet(host, QStringLiteral("savedPrinterRow0Edit")));
                QTest::qWait(50);
                QVERIFY(host.top()->grab().save(stem + QStringLiteral("_sheet.png")));
            }
        }
    }
};

BRIX_TEST_CLASS(InvoicePrintSettingsScreenTest)
#include "invoice_print_settings_screen_test.moc"
