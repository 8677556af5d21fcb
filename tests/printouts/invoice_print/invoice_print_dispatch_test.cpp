/*
 * Drives dispatchInvoicePrint from a saved printer choice to the output and checks the status it
 * reports. A test prepares the fakes, saves a printer with Fixture::choose and calls dispatch,
 * which waits for the result. The choice leads to a TCP printer, a Bluetooth device, a listed
 * system printer or the print dialog. LAN and Bluetooth jobs are compared byte for byte with the
 * text receipt, while system print jobs are read from the recorded calls. The remaining tests
 * cover printer id parsing, status names and messages, and sharing the receipt as a PDF.
 */
#include "printouts/invoice_print/invoice_escpos_text.h"
#include "printouts/invoice_print/invoice_print_dispatch.h"
#include "localization/app_localizations.h"
#include "printing/fake_ble_central.h"
#include "printing/recording_printing_service.h"
#include "printing/recording_tcp_printer.h"
#include "sample_receipt.h"
#include "task_wait.h"
#include "test_registry.h"

#include <QTest>

using namespace brix;
using brix::testing::FakeBleCentral;
using brix::testing::printerService;
using brix::testing::RecordingPrintingService;
using brix::testing::RecordingTcpPrinter;
using brix::testing::sampleConfig;
using brix::testing::sampleVietnameseInvoice;
using Kind = RecordingPrintingService::Kind;

// Lets the status be a column type in the data tables below. The macro specialises a Qt template,
// so it has to stand outside any namespace and use the full name.
Q_DECLARE_METATYPE(brix::InvoicePrintDispatchStatus)

namespace {

const std::optional<QString> kAccountKey = QStringLiteral("42");

// The members are shared pointers, so dispatch hands the code under test the same objects that a
// test prepares beforehand and inspects afterwards. A new Fixture has no printer chosen, which
// makes its first dispatch report noPrinterSelected unless choose ran before.
struct Fixture {
    std::shared_ptr<InvoicePrintSettingsStorage> settings =
        std::make_shared<InvoicePrintSettingsStorage>(std::make_shared<PreferencesStore>());
    std::shared_ptr<RecordingPrintingService> printing = std::make_shared<RecordingPrintingService>();
    std::shared_ptr<FakeBleCentral> bluetooth = std::make_shared<FakeBleCentral>();

    // Saves the choice under the account key that dispatch passes on; under another key it would
    // not be found. Paper "1" is the 80 mm roll.
    void choose(const QString& printerId, const QString& ipAddress = {}, const QString& paper = QStringLiteral("1"))
    {
        settings->saveSelectedPosInvoicePrinter(kAccountKey,
                                                PosInvoicePrinterSnapshot{printerId, QStringLiteral("Quầy"), ipAddress, paper});
    }

    InvoicePrintDispatchStatus dispatch(bool checkPrintingEnabled = true,
                                        std::optional<SystemParameters> parameters = std::nullopt)
    {
        InvoicePrintServices services{settings, printing, bluetooth, {}};
        // The text receipt, so that what the printer got can be compared byte for byte.
        services.escPos.logoLoader = [](QString, std::optional<QString>) -> QCoro::Task<std::optional<QImage>> {
            // The co_return after the throw makes this lambda a coroutine. Without it the
            // exception would leave the call itself, instead of being kept in the task and raised
            // when the task is awaited.
            throw std::runtime_error("no pictures in this test");
            co_return std::nullopt;
        };
        return testing::wait(dispatchInvoicePrint(services, kAccountKey, sampleConfig(), sampleVietnameseInvoice(),
                                                  std::move(parameters), checkPrintingEnabled));
    }
};

// The bytes a LAN or Bluetooth printer is expected to receive. It uses the same sample config and
// invoice as Fixture::dispatch, so only copies and paper can differ.
QByteArray textReceipt(int copies, const QString& paper = QStringLiteral("1"))
{
    return *buildInvoiceEscPosTextPayload(sampleConfig(), copies, sampleVietnameseInvoice(), paper);
}

}  // namespace

class InvoicePrintDispatchTest : public QObject {
    Q_OBJECT
private slots:
    void tellsThePrinterKind_data()
    {
        QTest::addColumn<QString>("printerId");
        QTest::addColumn<QString>("ipAddress");
        QTest::addColumn<QString>("lan");
        QTest::addColumn<QString>("bluetooth");  // "-" for none
        QTest::newRow("saved LAN printer") << "saved_ip_192.168.1.20" << "" << "192.168.1.20" << "-";
        // An address in the separate field goes before the one inside the id. Without that field
        // the rest of the id after its prefix is used, with blanks trimmed.
        QTest::newRow("address field wins") << "saved_ip_192.168.1.20" << "192.168.1.30" << "192.168.1.30" << "-";
        QTest::newRow("savedIp_ prefix") << "savedIp_ 10.0.0.1 " << "" << "10.0.0.1" << "-";
        QTest::newRow("ip_ prefix, any text") << "ip_printer.local" << "" << "printer.local" << "-";
        QTest::newRow("bare address with port") << "192.168.1.50:9101" << "" << "192.168.1.50:9101" << "-";
        QTest::newRow("address completes another id") << "printer-1" << "10.0.0.7" << "10.0.0.7" << "-";
        // A Bluetooth prefix settles the kind: even with a LAN address in the other field, no LAN
        // address comes out.
        QTest::newRow("bluetooth prefix keeps the address out")
            << "bluetooth_AA:BB:CC:DD:EE:FF" << "10.0.0.5" << "" << "AA:BB:CC:DD:EE:FF";
        QTest::newRow("bluetooth: prefix") << "bluetooth: XX " << "" << "" << "XX";
        QTest::newRow("bt_ prefix") << "bt_YY" << "" << "" << "YY";
        QTest::newRow("MAC address id") << "AA-BB-CC-DD-EE-FF" << "" << "" << "AA-BB-CC-DD-EE-FF";
        // When nothing follows the ble_ prefix, the address field supplies the device id, but only
        // if it does not look like a LAN address. Otherwise the printer is of neither kind.
        QTest::newRow("empty ble_ with a remote id") << "ble_" << "XYZ" << "" << "XYZ";
        QTest::newRow("empty ble_ with an address: neither") << "ble_" << "10.0.0.5" << "" << "-";
        // For an id without a known prefix the address field decides: a LAN address makes it a LAN
        // printer, as in the earlier printer-1 row, and other text becomes a Bluetooth id.
        QTest::newRow("other id with a non-LAN address") << "printer-1" << "AB12" << "" << "AB12";
        QTest::newRow("system printer URL") << "ipp://localhost/printers/Bar" << "" << "" << "-";
        QTest::newRow("nothing") << "" << "" << "" << "-";
    }
    void tellsThePrinterKind()
    {
        QFETCH(QString, printerId);
        QFETCH(QString, ipAddress);
        QFETCH(QString, lan);
        QFETCH(QString, bluetooth);
        const PosInvoicePrinterSnapshot printer{printerId, QString(), ipAddress, QStringLiteral("1")};
        QCOMPARE(resolveSelectedInvoiceLanIp(printer), lan);
        QCOMPARE(resolveInvoiceBluetoothRemoteId(printer).value_or(QStringLiteral("-")), bluetooth);
    }

    void printsOnALanPrinterWithTheEffectiveCopies()
    {
        RecordingTcpPrinter printer;
        Fixture f;
        f.choose(QStringLiteral("saved_ip_") + printer.address(), QString(), QStringLiteral("3"));
        // The system parameter sets the number of copies: its value "2" gives two receipts, where
        // a dispatch without parameters prints one.
        QCOMPARE(f.dispatch(true, Json{{"SP_SELL_PRINT_NUMBER", {{"param_value", "2"}}}}),
                 InvoicePrintDispatchStatus::printed);
        // The fake printer receives its data through the event loop and may complete the job only
        // after dispatch has returned, so the count is polled.
        QTRY_COMPARE(printer.jobs.size(), 1);
        QCOMPARE(printer.jobs.first(), textReceipt(2, QStringLiteral("3")));
    }

    void printingSwitchedOff()
    {
        RecordingTcpPrinter printer;
        Fixture f;
        f.choose(printer.address());
        InvoicePrintSettingsSnapshot off;
        // The first dispatch must stop before it opens a connection. The second passes false to
        // skip this switch and prints, which also shows that saving these settings left the chosen
        // printer in place.
        off.invoicePrintEnabled = false;
        f.settings->save(kAccountKey, off);
        QCOMPARE(f.dispatch(), InvoicePrintDispatchStatus::printingDisabled);
        QCOMPARE(printer.connections, 0);
        QCOMPARE(f.dispatch(false), InvoicePrintDispatchStatus::printed);
        QTRY_COMPARE(printer.jobs.size(), 1);
    }

    void reportsFailedSends()
    {
        Fixture f;
        QCOMPARE(f.dispatch(), InvoicePrintDispatchStatus::noPrinterSelected);
        RecordingTcpPrinter printer;
        // Read while the printer still listens; after close it is an address where nothing
        // answers.
        const QString address = printer.address();
        printer.close();
        f.choose(QStringLiteral("saved_ip_") + address);
        QCOMPARE(f.dispatch(), InvoicePrintDispatchStatus::networkSendFailed);
        // A failed Bluetooth send shares its status with a failed LAN send, despite the word
        // network in the name.
        f.choose(QStringLiteral("bluetooth_AA:BB:CC:DD:EE:FF"));
        QCOMPARE(f.dispatch(), InvoicePrintDispatchStatus::networkSendFailed);  // no writable characteristic
    }

    void printsOverBluetooth()
    {
        Fixture f;
        auto device = f.bluetooth->fake(QStringLiteral("AA:BB:CC:DD:EE:FF"));
        // Gives the device a service the receipt can be written to; without one the send fails as
        // in reportsFailedSends. The LAN address saved below must be ignored, as the Bluetooth
        // prefix goes first.
        device->services = {printerService(true, true)};
        f.choose(QStringLiteral("bluetooth_AA:BB:CC:DD:EE:FF"), QStringLiteral("10.0.0.5"));
        QCOMPARE(f.dispatch(), InvoicePrintDispatchStatus::printed);
        QCOMPARE(device->written(), textReceipt(1));
    }

    void printsOnAListedSystemPrinter_data()
    {
        QTest::addColumn<QString>("paper");
        QTest::addColumn<bool>("roll");
        QTest::newRow("80 mm") << "1" << true;
        QTest::newRow("A4") << "4" << false;
    }
    void printsOnAListedSystemPrinter()
    {
        QFETCH(QString, paper);
        QFETCH(bool, roll);
        Fixture f;
        const SystemPrinter bar{QStringLiteral("ipp://localhost/printers/Bar"), QStringLiteral("Bar")};
        f.printing->printers = {SystemPrinter{QStringLiteral("ipp://localhost/printers/Kitchen"), QStringLiteral("Kitchen")}, bar};
        // The saved id has blanks around it and the wanted printer is second in the list, so the
        // lookup has to trim the id and cannot just take the first entry.
        f.choose(QStringLiteral(" ipp://localhost/printers/Bar "), QString(), paper);
        QCOMPARE(f.dispatch(), InvoicePrintDispatchStatus::printed);
        const auto direct = f.printing->callsOf(Kind::DirectPrint);
        QCOMPARE(direct.size(), 1);
        QCOMPARE(direct.first().printer, std::optional<SystemPrinter>(bar));
        // The compact thermal layout leaves 8 mm at the right of a roll.
        QCOMPARE(direct.first().format.hasUnboundedHeight(), roll);
        QCOMPARE(direct.first().usePrinterSettings, roll);
        QVERIFY(direct.first().document.startsWith("%PDF"));
        QVERIFY(f.printing->callsOf(Kind::Dialog).isEmpty());
    }

    void fallsBackToThePrintDialog_data()
    {
        QTest::addColumn<bool>("failListing");
        QTest::addColumn<bool>("failDirectPrint");
        QTest::addColumn<bool>("listed");
        QTest::newRow("no longer listed") << false << false << false;
        // This row and the next do list the printer, so it is the failing call and not a missing
        // entry that leads to the dialog.
        QTest::newRow("listing fails") << true << false << true;
        QTest::newRow("direct print fails") << false << true << true;
    }
    void fallsBackToThePrintDialog()
    {
        QFETCH(bool, failListing);
        QFETCH(bool, failDirectPrint);
        QFETCH(bool, listed);
        Fixture f;
        if (listed)
            f.printing->printers = {SystemPrinter{QStringLiteral("Bar"), QStringLiteral("Bar")}};
        f.printing->failListing = failListing;
        f.printing->failDirectPrint = failDirectPrint;
        f.choose(QStringLiteral("Bar"));
        // A receipt that went out through the dialog counts as printed. The saved choice is kept,
        // so a later receipt can go straight to that printer again.
        QCOMPARE(f.dispatch(), InvoicePrintDispatchStatus::printed);
        QCOMPARE(f.printing->callsOf(Kind::Dialog).size(), 1);
        QVERIFY(f.settings->loadSelectedPosInvoicePrinter(kAccountKey));
    }

    void aFailingDialogKeepsTheChosenPrinter()
    {
        Fixture f;
        // With nothing listed, dispatch turns to the dialog, which fails. Because a printer is
        // chosen, the failure comes back as printFailed and not as an exception.
        f.printing->failDialog = true;
        f.choose(QStringLiteral("Bar"));
        QCOMPARE(f.dispatch(), InvoicePrintDispatchStatus::printFailed);
        QVERIFY(f.settings->loadSelectedPosInvoicePrinter(kAccountKey));
        // Once the printer is listed again the same choice prints.
        f.printing->printers = {SystemPrinter{QStringLiteral("Bar"), QStringLiteral("Bar")}};
        // failDialog is still set, so this success can only come from the direct path. The single
        // recorded call also shows that the first attempt made no direct print.
        QCOMPARE(f.dispatch(), InvoicePrintDispatchStatus::printed);
        QCOMPARE(f.printing->callsOf(Kind::DirectPrint).size(), 1);
    }

    void withoutAnIdOnlySheetsGoToTheDialog_data()
    {
        QTest::addColumn<QString>("paper");
        QTest::addColumn<InvoicePrintDispatchStatus>("status");
        QTest::addColumn<int>("dialogs");
        // With an empty id a roll paper ends in noPrinterSelected without a dialog, while A4 goes
        // to the dialog and counts as printed.
        QTest::newRow("80 mm") << "1" << InvoicePrintDispatchStatus::noPrinterSelected << 0;
        QTest::newRow("58 mm") << "3" << InvoicePrintDispatchStatus::noPrinterSelected << 0;
        QTest::newRow("A4") << "4" << InvoicePrintDispatchStatus::printed << 1;
    }
    void withoutAnIdOnlySheetsGoToTheDialog()
    {
        QFETCH(QString, paper);
        QFETCH(InvoicePrintDispatchStatus, status);
        QFETCH(int, dialogs);
        Fixture f;
        f.choose(QString(), QString(), paper);
        QCOMPARE(f.dispatch(), status);
        QCOMPARE(f.printing->callsOf(Kind::Dialog).size(), dialogs);
        // Without a chosen printer a failing dialog is the caller's to report.
        f.printing->failDialog = true;
        // The rolls open no dialog, so only the A4 row can throw here. With a chosen printer the
        // same failure gives printFailed instead.
        if (dialogs)
            QVERIFY_THROWS_EXCEPTION(PrintingError, f.dispatch());
    }

    void namesEveryOutcome_data()
    {
        QTest::addColumn<InvoicePrintDispatchStatus>("status");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("vi");
        QTest::addColumn<QString>("en");
        // A dash stands for no message, as a successful print has nothing to report. Two of the
        // outcomes below expect the Vietnamese text in English as well, so translating them means
        // changing this table too.
        QTest::newRow("printed") << InvoicePrintDispatchStatus::printed << "InvoicePrintDispatchStatus.printed" << "-" << "-";
        QTest::newRow("disabled") << InvoicePrintDispatchStatus::printingDisabled
                                  << "InvoicePrintDispatchStatus.printingDisabled"
                                  << "Đã tắt in hóa đơn trong phần Cài đặt in." << "Đã tắt in hóa đơn trong phần Cài đặt in.";
        QTest::newRow("no printer") << InvoicePrintDispatchStatus::noPrinterSelected
                                    << "InvoicePrintDispatchStatus.noPrinterSelected"
                                    << "Chọn máy in hóa đơn trong Cài đặt > In hóa đơn."
                                    << "Choose an invoice printer in Settings > Print receipt.";
        QTest::newRow("send failed") << InvoicePrintDispatchStatus::networkSendFailed
                                     << "InvoicePrintDispatchStatus.networkSendFailed"
                                     << "Không in được. Kiểm tra IP máy in và mạng LAN."
                                     << "Could not print. Check the printer IP and LAN.";
        QTest::newRow("print failed") << InvoicePrintDispatchStatus::printFailed
                                      << "InvoicePrintDispatchStatus.printFailed"
                                      << "Không thể in. Vui lòng kiểm tra máy in." << "Không thể in. Vui lòng kiểm tra máy in.";
    }
    void namesEveryOutcome()
    {
        QFETCH(InvoicePrintDispatchStatus, status);
        QFETCH(QString, name);
        QFETCH(QString, vi);
        QFETCH(QString, en);
        QCOMPARE(invoicePrintDispatchStatusName(status), name);
        QCOMPARE(invoicePrintDispatchMessage(AppLocalizationsVi(), status).value_or(QStringLiteral("-")), vi);
        QCOMPARE(invoicePrintDispatchMessage(AppLocalizationsEn(), status).value_or(QStringLiteral("-")), en);
    }

    void sharesTheReceiptAsAPdf_data()
    {
        QTest::addColumn<QString>("printNumber");
        QTest::addColumn<QString>("fileName");
        QTest::newRow("slashes and blanks") << "HD 01/2024" << "hoa-don-HD_01_2024.pdf";
        QTest::newRow("dots kept") << "No.123" << "hoa-don-No.123.pdf";
        // Each replaced character gives one underscore: both marked letters here, and the blank
        // and the slash in the first row. Letters are not folded to ASCII first, unlike in the
        // text receipt, where Đ would become D.
        QTest::newRow("letters with marks") << "Đơn-1" << "hoa-don-__n-1.pdf";
        QTest::newRow("empty") << "" << "hoa-don-.pdf";
    }
    void sharesTheReceiptAsAPdf()
    {
        QFETCH(QString, printNumber);
        QFETCH(QString, fileName);
        QCOMPARE(invoiceShareFileName(printNumber), fileName);
    }

    void sharingHandsThePdfOver()
    {
        auto printing = std::make_shared<RecordingPrintingService>();
        PrintableInvoice invoice = sampleVietnameseInvoice();
        QVERIFY(testing::wait(shareInvoicePdf(printing, sampleConfig(), invoice, InvoicePaperSize::k58)));
        const auto shares = printing->callsOf(Kind::Share);
        QCOMPARE(shares.size(), 1);
        // The name is built from the sample's print number, No.000123, whose dot is kept.
        QCOMPARE(shares.first().fileName, QStringLiteral("hoa-don-No.000123.pdf"));
        QVERIFY(shares.first().document.startsWith("%PDF"));
    }
};

BRIX_TEST_CLASS(InvoicePrintDispatchTest)
#include "invoice_print_dispatch_test.moc"
