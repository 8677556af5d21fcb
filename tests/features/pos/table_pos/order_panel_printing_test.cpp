/*
 * Tests how the order panel prints receipts and item labels, from the text rules up to what
 * reaches a printer. The first class calls the plain functions directly, with hand-made order
 * lines and no window. The second runs the real panel and controller: init replaces the print
 * services with recording fakes before the controller exists, a case then shows the panel, fills
 * an order and saves a printer choice, and the checks read back what was recorded, PDFs from the
 * system service and raster jobs from the LAN printer. Printing is asynchronous, so cases wait on
 * the event loop before they count jobs. Several cases change the order or the table while a print
 * is held, to pin which order a print belongs to.
 */
#include "sales/data/invoice_api_readers.h"
#include "core/account/session_providers.h"
#include "printouts/invoice_print/invoice_print_dispatch.h"
#include "printouts/invoice_print/invoice_print_store_profile.h"
#include "printouts/label_print/pos_label_print_order_utils.h"
#include "printouts/label_print/pos_printed_label_store.h"
#include "features/pos/presentation/table_pos/order_summary_panel.h"
#include "features/pos/presentation/table_pos/phone/table_pos_phone_order_sheet.h"
#include "features/pos/presentation/table_pos/printing/order_panel_printing.h"
#include "features/pos/presentation/table_pos/printing/paid_invoice_preview_dialog.h"
#include "features/pos/presentation/table_pos/table_pos_screen_controller.h"
#include "printouts/settings/label_print_settings_storage.h"
#include "printouts/settings/label_print_settings_provider.h"
#include "json_text.h"
#include "platform/time/fake_clock.h"
#include "platform/time/timer_factory.h"
#include "core/utils/number_formatter.h"
#include "platform/async/detach.h"
#include "printing/esc_pos_reader.h"
#include "printing/fake_ble_central.h"
#include "printing/pdf_read_back.h"
#include "printing/recording_printing_service.h"
#include "printing/recording_tcp_printer.h"
#include "signed_in_owner_back_office.h"
#include "table_pos_screen_support.h"
#include "table_pos_test_support.h"
#include "test_registry.h"
#include "order_panel_fixture.h"
#include "pos_order_lines.h"

#include <QAbstractButton>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDeadlineTimer>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTest>

using namespace brix;
using brix::testing::RecordingPrintingService;
using brix::testing::SignedInOwnerBackOffice;
using Kind = brix::testing::RecordingPrintingService::Kind;

namespace {

const QString kReceiptPrinterUrl = QStringLiteral("ipp://quay-thu-ngan");
const QString kLabelPrinterUrl = QStringLiteral("ipp://may-tem-bep");

// The size is "Lớn" on each line made here, which is why the label texts expected further down
// begin with it. An empty id makes a free-entry line, one that no product filter can match.
PosOrderItem printLine(const QString& id, const QString& name, double price, double quantity = 1)
{
    return brix::testing::numberedOrderLine(id, name, QStringLiteral("Lớn"), price, quantity);
}

// The id is built from the option's name alone, so two options of the same name in different
// groups share an id. The price is for one piece: 5000 with quantity 2 adds 10000 to a receipt
// line.
PosToppingOption option(const QString& topping, const QString& name, double price, int quantity = 1)
{
    return {QStringLiteral("o-") + name, topping, name, price, quantity};
}

// Runs the event loop until the condition holds and tells whether it did. A condition that is
// already true returns at once without handling a single event, so a check that something does not
// happen needs a settle besides this.
bool spinUntil(const std::function<bool()>& done)
{
    // Generous for a slow machine: a passing case leaves as soon as its condition is met, and just
    // a failing one waits the full 15 seconds.
    QDeadlineTimer deadline(15000);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        // Each pass handles events for at most 20 ms, so a steady stream of them cannot keep the
        // condition or the deadline from being looked at again.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// Labels in one ESC/POS job: one raster picture each.
int labelsIn(const QByteArray& job)
{
    return int(brix::testing::readEscPosRaster(job).images.size());
}

// A system printing service whose direct prints can be held until the test lets them go.
class HeldPrintingService final : public PrintingService {
public:
    // Records the calls and gives the answers. Cases reach through to it to list printers or to
    // make the listing or a print fail.
    std::shared_ptr<RecordingPrintingService> inner = std::make_shared<RecordingPrintingService>();
    // Read once as a print starts. Setting it back to false does not free a print already waiting
    // at the gate; that takes a complete() for its index.
    bool hold = false;
    // One entry for each held print, in order of arrival. Entries stay counted after they are let
    // go, so the second print is seen as count() == 2 and released with index 1. The value given
    // to complete() is dropped here; the result still comes from the inner service.
    brix::testing::TablePosGate<bool> gate;

    QCoro::Task<QList<SystemPrinter>> listPrinters() override
    {
        auto listing = inner->listPrinters();
        co_return co_await listing;
    }
    // The arguments are taken by value, so they live in the coroutine's frame and are still there
    // when a held print goes on, long after the caller's statement has ended.
    QCoro::Task<bool> directPrintPdf(SystemPrinter printer, PdfLayoutCallback onLayout, QString jobName,
                                     PdfPageFormat format, bool usePrinterSettings) override
    {
        // The wait stands before the inner call, so a held print is not yet among the recorded
        // ones. A case can therefore tell a print that has reached the printer (the gate's count)
        // from one that has finished (the recorded calls).
        if (hold)
            co_await gate.wait();
        auto printing = inner->directPrintPdf(printer, onLayout, jobName, format, usePrinterSettings);
        co_return co_await printing;
    }
    // Not held by the gate, and neither is sharing: the switch concerns direct prints alone.
    QCoro::Task<bool> layoutPdf(PdfLayoutCallback onLayout, PdfPageFormat format, QString jobName) override
    {
        auto printing = inner->layoutPdf(onLayout, format, jobName);
        co_return co_await printing;
    }
    QCoro::Task<bool> shareFile(QByteArray bytes, QString fileName) override
    {
        auto sharing = inner->shareFile(bytes, fileName);
        co_return co_await sharing;
    }
};

}  // namespace

// ---------------------------------------------------------------- rules without a screen

class OrderPanelPrintingRulesTest : public QObject {
    Q_OBJECT

private slots:
    // Paid outranks editing: with both set the title is that of a paid order. Editing makes a
    // difference just while the order is unpaid.
    void titleFollowsTheSituation_data()
    {
        QTest::addColumn<bool>("paid");
        QTest::addColumn<bool>("editing");
        QTest::addColumn<QString>("title");
        QTest::newRow("open order") << false << false << QString::fromUtf8("PHIẾU TẠM TÍNH");
        QTest::newRow("edited invoice") << false << true << QString::fromUtf8("HÓA ĐƠN BÁN HÀNG");
        QTest::newRow("paid") << true << false << QString::fromUtf8("HÓA ĐƠN THANH TOÁN");
        QTest::newRow("paid while editing") << true << true << QString::fromUtf8("HÓA ĐƠN THANH TOÁN");
    }
    void titleFollowsTheSituation()
    {
        QFETCH(bool, paid);
        QFETCH(bool, editing);
        QFETCH(QString, title);
        QCOMPARE(orderPanelReceiptTitle(paid, editing), title);
    }

    // The rules pinned by the rows: an option named as the default is dropped when its group has
    // another option; a group with nothing but the default prints its bare name; each remaining
    // option gets a line of its own with price times quantity as its amount.
    void receiptToppingLinesHideDefaultOptions_data()
    {
        QTest::addColumn<QList<PosToppingOption>>("options");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QList<double>>("amounts");
        // The default falls out because "L" is in the same group. What is left is 5000 × 2 =
        // 10000, and the quantity shows in the text as "x2".
        QTest::newRow("default and a size") << QList<PosToppingOption>{option(QStringLiteral("Size"), QString::fromUtf8("Mặc định"), 0),
                                                                     option(QStringLiteral("Size"), QStringLiteral("L"), 5000, 2)}
                                            << QStringList{QStringLiteral("Size: L x2")} << QList<double>{10000};
        // The default's name is hidden but its money is not: 2000 × 2 = 4000 stays on the line
        // that names the group. No "x2" is added to a bare group name.
        QTest::newRow("only default") << QList<PosToppingOption>{option(QString::fromUtf8("Đá"), QStringLiteral("default"), 2000, 2)}
                                      << QStringList{QString::fromUtf8("Đá")} << QList<double>{4000};
        // Group names are trimmed before they are compared, so the first and third options are one
        // group although "Size" stands between them. Its two lines come first because the group
        // was seen first, and "DEFAULT" shows that case does not matter.
        QTest::newRow("groups keep first-seen order")
            << QList<PosToppingOption>{option(QString::fromUtf8(" Trân châu "), QString::fromUtf8("Đen"), 5000),
                                       option(QStringLiteral("Size"), QStringLiteral("DEFAULT"), 0),
                                       option(QString::fromUtf8("Trân châu"), QString::fromUtf8("Trắng"), 6000)}
            << QStringList{QString::fromUtf8("Trân châu: Đen"), QString::fromUtf8("Trân châu: Trắng"), QStringLiteral("Size")}
            << QList<double>{5000, 6000, 0};
        // Without a group name the option stands alone, with no leading colon.
        QTest::newRow("no group name") << QList<PosToppingOption>{option(QString(), QStringLiteral("Kem"), 7000)}
                                       << QStringList{QStringLiteral("Kem")} << QList<double>{7000};
    }
    void receiptToppingLinesHideDefaultOptions()
    {
        QFETCH(QList<PosToppingOption>, options);
        QFETCH(QStringList, texts);
        QFETCH(QList<double>, amounts);
        PosOrderItem line = printLine(QStringLiteral("1"), QStringLiteral("Trà sữa"), 30000);
        line.toppings = options;
        const auto details = orderPanelPrintableDetails({line});
        QCOMPARE(details.size(), std::size_t(1));
        // Checked before the loop dereferences it: a failed QVERIFY leaves the test, so an empty
        // optional is reported instead of read.
        QVERIFY(details.front().toppingLines.has_value());
        QStringList gotTexts;
        QList<double> gotAmounts;
        for (const auto& topping : *details.front().toppingLines) {
            gotTexts << topping.text;
            gotAmounts << topping.amount;
        }
        QCOMPARE(gotTexts, texts);
        QCOMPARE(gotAmounts, amounts);
    }

    void receiptLinesCarryTheOrderLines()
    {
        PosOrderItem line = printLine(QStringLiteral("1"), QString::fromUtf8("Cà phê sữa"), 40000, 2);
        line.toppings = {option(QString::fromUtf8("Thêm"), QString::fromUtf8("Trân châu"), 5000)};
        line.discount = 18000;
        line.description = QString::fromUtf8("Ít đá");
        PosOrderItem plain = printLine(QStringLiteral("2"), QString::fromUtf8("Bánh mì"), 20000);
        const auto details = orderPanelPrintableDetails({line, plain});
        QCOMPARE(details.size(), std::size_t(2));
        const PrintableInvoiceDetail& first = details.front();
        // The unit price is that of the drink alone. The 5000 topping is left out here and enters
        // through the line total.
        QCOMPARE(first.unitPrice, 40000.0);
        QCOMPARE(first.lineTotal, 72000.0);  // (40.000 + 5.000) × 2 − 18.000
        QCOMPARE(first.note, std::optional<QString>(QString::fromUtf8("Ít đá")));
        QCOMPARE(first.discountAmount, 18000.0);
        // Derived from the amount: the line is worth (40000 + 5000) × 2 = 90000 before the
        // discount, and 18000 of 90000 is 20 percent. Measured against the drink alone, 80000, it
        // would come out as 22.5.
        QCOMPARE(first.discountPercent, std::optional<double>(20.0));
        // A line without toppings or discount leaves these fields unset, which is different from
        // an empty list or a zero percent.
        QVERIFY(!details.back().toppingLines);
        QVERIFY(!details.back().discountPercent);
    }

    // Labels share the hiding of default options with receipts but differ in form: the size comes
    // first as its own text, the options of a group are joined into one text, and neither
    // quantities nor amounts appear.
    void labelToppingTexts_data()
    {
        QTest::addColumn<QList<PosToppingOption>>("options");
        QTest::addColumn<QStringList>("texts");
        QTest::newRow("no toppings") << QList<PosToppingOption>{} << QStringList{QString::fromUtf8("Lớn")};
        QTest::newRow("only a default option, any case")
            << QList<PosToppingOption>{option(QString::fromUtf8("Đá"), QString::fromUtf8("MẶC ĐỊNH"), 0)}
            << QStringList{QString::fromUtf8("Lớn"), QString::fromUtf8("Đá")};
        // The default is recognised without its Vietnamese accents too, so a product set up in
        // plain ASCII behaves alike.
        QTest::newRow("ascii default") << QList<PosToppingOption>{option(QStringLiteral("Size"), QStringLiteral("Mac Dinh"), 0)}
                                       << QStringList{QString::fromUtf8("Lớn"), QStringLiteral("Size")};
        // Of three options in one group the default and the blank one fall out, leaving "50%". The
        // blank one must not leave an empty entry or a stray comma behind.
        QTest::newRow("default and another option")
            << QList<PosToppingOption>{option(QString::fromUtf8("Đường"), QStringLiteral("default"), 0),
                                       option(QString::fromUtf8("Đường"), QStringLiteral("50%"), 0),
                                       option(QString::fromUtf8("Đường"), QStringLiteral(" "), 0)}
            << QStringList{QString::fromUtf8("Lớn"), QString::fromUtf8("Đường: 50%")};
        QTest::newRow("quantities are not shown")
            << QList<PosToppingOption>{option(QString::fromUtf8("Thêm"), QString::fromUtf8("Trân châu"), 5000, 3),
                                       option(QString::fromUtf8("Thêm"), QStringLiteral("Pudding"), 6000)}
            << QStringList{QString::fromUtf8("Lớn"), QString::fromUtf8("Thêm: Trân châu, Pudding")};
        // A group name of spaces counts as no name, so the option prints without a colon in front.
        QTest::newRow("blank group name") << QList<PosToppingOption>{option(QStringLiteral(" "), QStringLiteral("Kem"), 0)}
                                          << QStringList{QString::fromUtf8("Lớn"), QStringLiteral("Kem")};
    }
    void labelToppingTexts()
    {
        QFETCH(QList<PosToppingOption>, options);
        QFETCH(QStringList, texts);
        PosOrderItem line = printLine(QStringLiteral("1"), QStringLiteral("Trà sữa"), 30000);
        line.toppings = options;
        QCOMPARE(orderPanelLabelToppingTexts(line), texts);
    }

    void labelsNumberAmongThePlannedLines()
    {
        const QDateTime at(QDate(2026, 12, 15), QTime(9, 30));
        // 2.5 of 10.000: two labels of 10.000 each.
        const QList<PosOrderItem> items{printLine(QStringLiteral("1"), QStringLiteral("Latte"), 10000, 2.5)};
        // The second argument holds how many labels of each line are already printed, by label
        // key; an empty one means none. The fourth asks for all labels again whatever those counts
        // say.
        OrderPanelLabelRun run = buildOrderPanelLabelItems(items, {}, QString::fromUtf8("Bàn 7"), false, at);
        QCOMPARE(run.labels.size(), 2);
        QCOMPARE(run.labels.at(0).unitPrice, 10000.0);
        QCOMPARE(run.labels.at(1).index, 2);
        QCOMPARE(run.labels.at(1).total, 2);
        QCOMPARE(run.labels.at(1).tableName, QString::fromUtf8("Bàn 7"));
        QCOMPARE(run.labels.at(1).printedAt, at);

        // Raised from 2 to 3 after printing two: one label, 3 of 3.
        const QList<PosOrderItem> raised{printLine(QStringLiteral("1"), QStringLiteral("Latte"), 10000, 3)};
        // The key is built from the line with its new quantity and still matches the count of the
        // two labels printed earlier. If the quantity were part of the key, raising it would print
        // all three again.
        const PosLabelCounts printed{{buildPosOrderItemLabelKey(raised.first()), 2}};
        run = buildOrderPanelLabelItems(raised, printed, QString(), false, at);
        QCOMPARE(run.labels.size(), 1);
        QCOMPARE(run.labels.first().index, 3);
        QCOMPARE(run.labels.first().total, 3);
        // Reprinting all numbers from 1 again.
        run = buildOrderPanelLabelItems(raised, printed, QString(), true, at);
        // With the counts ignored all three labels are planned, where the run before gave one. The
        // counts passed in are the same in both runs.
        QCOMPARE(run.labels.size(), 3);
        QCOMPARE(run.labels.first().index, 1);
    }

    // An empty filter means every product and keeps all three lines. Once the filter names a
    // product, a line without a product id can no longer match and is left out with the other
    // products.
    void productFilterLeavesOutOtherAndFreeEntryLines()
    {
        PosOrderItem free = printLine(QString(), QString::fromUtf8("Món ngoài"), 15000);
        const QList<PosOrderItem> items{printLine(QStringLiteral("101"), QStringLiteral("A"), 1),
                                        printLine(QStringLiteral("102"), QStringLiteral("B"), 1), free};
        QCOMPARE(filterOrderItemsForLabelPrinting(items, {}).size(), 3);
        const auto kept = filterOrderItemsForLabelPrinting(items, {QStringLiteral("102")});
        QCOMPARE(kept.size(), 1);
        QCOMPARE(kept.first().productId, QStringLiteral("102"));
    }
};

// ---------------------------------------------------------------- the panel printing

class OrderPanelPrintingTest : public QObject, private brix::testing::OrderPanelFixture {
    Q_OBJECT

    std::shared_ptr<HeldPrintingService> printing;
    // Recreated by init for each case, like the two other fakes, so what one case printed cannot
    // be counted in the next.
    std::shared_ptr<brix::testing::FakeBleCentral> bluetooth;
    std::unique_ptr<brix::testing::RecordingTcpPrinter> lanPrinter;
    // Goes through the panel at each call, so it may be used only after showPanel. A second
    // showPanel in the same case makes a new panel with its own printing; do not keep this
    // reference across it.
    OrderPanelPrinting& printer() const { return panel->printing(); }
    const QString key() const { return SignedInOwnerBackOffice::kAccountKey; }
    std::shared_ptr<InvoicePrintSettingsStorage> receiptSettings() const
    {
        return office.container->read(invoicePrintSettingsStorageProvider);
    }
    std::shared_ptr<LabelPrintSettingsStorage> labelSettings() const
    {
        return office.container->read(labelPrintSettingsStorageProvider);
    }
    // The counts of labels already printed, kept by session key (an order or a table). Cases read
    // them to learn what a run recorded as printed.
    std::shared_ptr<PosPrintedLabelStore> printedLabels() const
    {
        return office.container->notifier(posPrintedLabelStoreProvider);
    }
    // Returns a fresh list at each call, in the order the prints were let through. A print waiting
    // at the gate is not in it yet.
    QList<RecordingPrintingService::Call> directPrints() const { return printing->inner->callsOf(Kind::DirectPrint); }
    // The index must be below the number of finished direct prints, so cases check that number
    // first.
    QString printedText(int call) const
    {
        return brix::testing::readPdf(directPrints().at(call).document).flatText(0);
    }
    // Counts new orders sent to the back office so far. Cases compare it before and after a print,
    // because filling the order has already created one.
    int orderCreates() const { return office.server->requests(QStringLiteral("POST"), QStringLiteral("/api/order")).size(); }

    // The printer is both listed by the system service and saved as the account's choice. Call it
    // after the case has decided which system printers exist, as it replaces the whole list.
    void chooseReceiptPrinter()
    {
        printing->inner->printers = {SystemPrinter{kReceiptPrinterUrl, QString::fromUtf8("Quầy thu ngân")}};
        receiptSettings()->saveSelectedPosInvoicePrinter(
            key(), PosInvoicePrinterSnapshot{kReceiptPrinterUrl, QString::fromUtf8("Quầy thu ngân"), QString(), QStringLiteral("1")});
    }
    // Loads the stored settings, changes these two switches and saves, so the remaining settings
    // keep the values they had.
    void setReceiptSwitches(bool enabled, bool autoPrint)
    {
        InvoicePrintSettingsSnapshot::Changes changes;
        changes.invoicePrintEnabled = enabled;
        changes.autoPrintOnPayment = autoPrint;
        auto storage = receiptSettings();
        storage->save(key(), storage->load(key()).copyWith(changes));
    }
    // Saves the choice only; nothing checks here that such a printer exists. The routing cases
    // depend on that to store ids of any shape.
    void chooseLabelPrinter(const QString& id, const QString& ip = QString())
    {
        labelSettings()->saveSelectedPosLabelPrinter(
            key(), PosInvoicePrinterSnapshot{id, QString::fromUtf8("Máy tem"), ip, QStringLiteral("1")});
    }
    // Written straight to storage, past the provider that the panel's button follows. That is
    // enough for a run started afterwards, but a case about the button showing or hiding must use
    // saveLabelSwitchesFromSettings.
    void setLabelSwitches(bool separateFromPayment)
    {
        LabelPrintSettingsSnapshot::Changes changes;
        changes.separateFromPayment = separateFromPayment;
        changes.printWithLogo = false;
        auto storage = labelSettings();
        storage->save(key(), storage->load(key()).copyWith(changes));
    }
    // As the settings screen saves them: through the provider the panel follows.
    void saveLabelSwitchesFromSettings(bool enabled, bool separate)
    {
        auto settings = office.container->notifier(labelPrintSettingsProvider);
        LabelPrintSettingsSnapshot::Changes changes;
        changes.labelPrintEnabled = enabled;
        changes.separateFromPayment = separate;
        settings->save(office.container->read(labelPrintSettingsProvider).copyWith(changes));
    }
    // A saved LAN label printer at the loopback printer, for some products or all.
    void chooseLoopbackLabelPrinter(QStringList productIds = {})
    {
        // Two things are stored: the entry with its address and product list, and the choice that
        // points to it by the "saved_ip_" id. The product filter sits on the entry, so calling
        // this again with no products lifts the filter.
        LabelPrinterEntry entry;
        entry.name = QString::fromUtf8("Máy tem quầy");
        entry.ip = lanPrinter->address();
        entry.productIds = productIds;
        labelSettings()->saveLabelPrinters(key(), {entry});
        chooseLabelPrinter(QStringLiteral("saved_ip_") + lanPrinter->address());
    }

    // Has to come before any use of printer(). A width under 600 puts the panel into the phone's
    // order sheet, any other beside a stretch in a plain window.
    void showPanel(QSize size = {1366, 800})
    {
        placePanel(size);
        window->show();
        // The panel has to exist for this, and no print may have started yet. With the fake clock,
        // times in a print follow the fixture's date instead of the day the test runs.
        printer().setClock(clock.get());
        PosLabelLanOptions lan;
        // Kept well under the 15 seconds of spinUntil, so a LAN printer that does not answer ends
        // as a failed print and not as a test that timed out.
        lan.tcp.timeLimit = std::chrono::seconds(3);
        printer().setLabelLanOptions(lan);
        brix::testing::settle();
    }

    // Opens a table and adds two lines, 2 pieces and 1 piece, so a full label run gives 3 labels
    // under 2 keys. Adding a line saves the order as well: afterwards the controller has an order
    // id and code, which the cases rely on.
    void addLines()
    {
        run(controller->handleTableSelected(QStringLiteral("1"), QString::fromUtf8("Tầng trệt"),
                                            PosTable{QStringLiteral("1"), QString::fromUtf8("Bàn 101"), 1}));
        PosOrderItem first = printLine(QStringLiteral("101"), QString::fromUtf8("Cà phê sữa đá"), 50000, 2);
        // The default option is there to be hidden: the receipt case checks that its name is
        // missing while the paid topping beside it is printed.
        first.toppings = {option(QStringLiteral("Size"), QString::fromUtf8("Mặc định"), 0),
                          option(QString::fromUtf8("Thêm"), QString::fromUtf8("Trân châu"), 5000)};
        run(controller->handleProductAdded(first));
        run(controller->handleProductAdded(printLine(QStringLiteral("102"), QString::fromUtf8("Trà đào cam sả"), 45000, 1)));
        brix::testing::settle();
    }

    // A LAN job is recorded once the printer saw the connection close.
    bool labelJobs(int count) const
    {
        // The result of the wait is ignored on purpose, since too few jobs fail the comparison
        // below. With a count of 0 the wait ends at once, and the settle gives an unwanted job the
        // chance to turn up. The count covers all jobs of the case, not those since the last call.
        spinUntil([&] { return lanPrinter->jobs.size() >= count; });
        brix::testing::settle();
        return lanPrinter->jobs.size() == count;
    }

    // The button on a message that offers an action, or null while no such message is shown. It is
    // looked up in the window because it need not be inside the panel.
    QPushButton* messageAction() const
    {
        return window->findChild<QPushButton*>(QStringLiteral("tablePosMessageAction"));
    }

private slots:
    void init()
    {
        // The fakes are made before office.start, because the override given to it takes hold of
        // them.
        printing = std::make_shared<HeldPrintingService>();
        bluetooth = std::make_shared<brix::testing::FakeBleCentral>();
        lanPrinter = std::make_unique<brix::testing::RecordingTcpPrinter>();
        // Local copies, so the lambda captures the shared pointers themselves. It then keeps the
        // fakes alive on its own and does not depend on this object's members, which the next init
        // replaces.
        auto service = printing;
        auto central = bluetooth;
        QVERIFY(office.start({invoicePrintServicesProvider.overrideWith([service, central](Ref& ref) {
            return InvoicePrintServices{ref.watch(invoicePrintSettingsStorageProvider), service, central, {}};
        })}));
        // The container exists from office.start on, and both calls below read from it. The store
        // is chosen first, so the controller is built for an account that already has its store
        // and parameters.
        AccountConfigUpdate values;
        values.locationName = QString::fromUtf8("Brix Coffee Lê Lợi");
        values.systemParameters = brix::testing::parseJson("{\"SP_SELL_VAT_OPTION\": \"0\"}");
        chooseStore(values);
        makeController();
    }
    void cleanup()
    {
        // Held answers go back to real time before the test's clock is replaced.
        office.server->setTimerFactory(QtTimerFactory::instance());
        // The window goes first and takes its child dialogs along. What the loop below finds are
        // dialogs with no parent in it, which a failed case may have left open. closePanel resets
        // the window once more, which then does nothing.
        window.reset();
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<QDialog*>(w))
                delete w;
        closePanel();
        // Last, so the LAN printer is still listening while the panel and the controller that may
        // be sending to it are taken down.
        lanPrinter.reset();
    }

    // ---- receipts

    void printButtonSavesThenPrintsTheProvisionalBillOnce()
    {
        showPanel();
        addLines();
        chooseReceiptPrinter();
        // Read after addLines, which has created the order. What the test asks is whether printing
        // creates a second one.
        const int createsBefore = orderCreates();
        QVERIFY(controller->orderId());
        auto* button = panel->findChild<QPushButton*>(QStringLiteral("orderSummaryPrintButton"));
        // A quick second press while the first print runs is refused with a message.
        QTest::mouseClick(button, Qt::LeftButton);
        // Already true when the click returns, before the event loop runs again. That is what lets
        // the second press be refused instead of starting a second save and print.
        QVERIFY(printer().isPrintingReceipt());
        QTest::mouseClick(button, Qt::LeftButton);
        QVERIFY(spinUntil([&] { return !printer().isPrintingReceipt(); }));
        QCOMPARE(directPrints().size(), 1);
        QVERIFY(feedback.texts().contains(QString::fromUtf8("Đang in hoá đơn, vui lòng đợi...")));
        const QString text = printedText(0);
        QVERIFY2(text.contains(QString::fromUtf8("PHIẾU TẠM TÍNH")), qPrintable(text));
        QVERIFY2(text.contains(*controller->orderCode()), qPrintable(text));
        QVERIFY(text.contains(QString::fromUtf8("Cà phê sữa đá")));
        QVERIFY(text.contains(QString::fromUtf8("Thêm: Trân châu")));
        QVERIFY(!text.contains(QString::fromUtf8("Mặc định")));
        // The order was saved once more (an update) before printing; nothing was created again.
        QCOMPARE(orderCreates(), createsBefore);
        QVERIFY(office.server->requests(QStringLiteral("PUT"), QStringLiteral("/api/order/") + *controller->orderId()).size() >= 1);
    }

    // The bill is of the order the button was pressed for, though another table is opened
    // while that order's save is on its way.
    void printButtonPrintsTheOrderItWasPressedFor()
    {
        showPanel();
        addLines();
        chooseReceiptPrinter();
        // Remembered before the other table is opened, since orderCode() follows the order on
        // screen.
        const QString code = *controller->orderCode();
        // The answer to the save comes 1.5 seconds late but still succeeds. The print saves the
        // order first, so it is stuck in that save while the table changes.
        office.server->fail(QStringLiteral("PUT"), QStringLiteral("/api/order/:id"), brix::testing::Failure::delay(1500));
        QTest::mouseClick(panel->findChild<QPushButton*>(QStringLiteral("orderSummaryPrintButton")), Qt::LeftButton);
        QVERIFY(printer().isPrintingReceipt());
        // "Bàn 102" holds the back office's open order of "Cà phê đen" and "Cà phê sữa".
        run(controller->handleTableSelected(QStringLiteral("1"), QString::fromUtf8("Tầng trệt"),
                                            PosTable{QStringLiteral("2"), QString::fromUtf8("Bàn 102"), 2}));
        QCOMPARE(controller->orderItems().size(), 2);
        // Proves that the table was changed during the print. Had the print ended earlier, the
        // text checks below would pass without testing anything.
        QVERIFY(printer().isPrintingReceipt());
        QVERIFY(spinUntil([&] { return !printer().isPrintingReceipt(); }));
        QCOMPARE(directPrints().size(), 1);
        const QString text = printedText(0);
        QVERIFY2(text.contains(code), qPrintable(text));
        QVERIFY2(text.contains(QString::fromUtf8("Cà phê sữa đá")), qPrintable(text));
        QVERIFY2(text.contains(QString::fromUtf8("Trà đào cam sả")), qPrintable(text));
        QVERIFY2(!text.contains(QString::fromUtf8("Cà phê đen")), qPrintable(text));
        QVERIFY2(!text.contains(QStringLiteral("DH000001")), qPrintable(text));
    }

    // Two ways of not printing: an empty order is passed over in silence, while printing switched
    // off is answered with a message. Both come before the order is saved, hence the unchanged
    // number of requests.
    void nothingPrintsWithoutLinesOrWithPrintingOff()
    {
        showPanel();
        chooseReceiptPrinter();
        run(printer().handlePrint());
        QVERIFY(printing->inner->calls.isEmpty());
        QVERIFY(feedback.shown.isEmpty());

        addLines();
        setReceiptSwitches(false, true);
        const int requestsBefore = office.server->requests().size();
        run(printer().handlePrint());
        QCOMPARE(feedback.texts().last(), QString::fromUtf8("Đã tắt in hóa đơn trong phần Cài đặt in."));
        QCOMPARE(office.server->requests().size(), requestsBefore);
        QVERIFY(directPrints().isEmpty());
    }

    // The two fallbacks differ: no customer at all gives the accented text, a chosen customer with
    // an empty name gives the plain one. Both spellings are pinned, so unifying them changes a
    // printed bill.
    void receiptCustomerName_data()
    {
        QTest::addColumn<bool>("chosen");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("printed");
        QTest::newRow("no customer") << false << QString() << QString::fromUtf8("Khách lẻ");
        QTest::newRow("customer without a name") << true << QString() << QStringLiteral("Khach le");
        QTest::newRow("named customer") << true << QString::fromUtf8("Trần Thị Mai") << QString::fromUtf8("Trần Thị Mai");
    }
    void receiptCustomerName()
    {
        QFETCH(bool, chosen);
        QFETCH(QString, name);
        QFETCH(QString, printed);
        showPanel();
        addLines();
        if (chosen)
            controller->setSelectedCustomer(PosCustomer{QStringLiteral("c9"), name, QStringLiteral("0909000111")});
        // With neither a paid invoice nor a payment reference the receipt describes the open
        // order, which is why the provisional title is expected.
        const OrderPanelPrintableReceipt receipt = run(printer().buildPrintableInvoice(std::nullopt, std::nullopt));
        QCOMPARE(receipt.invoice.customerName, printed);
        QCOMPARE(receipt.config.title, QString::fromUtf8("PHIẾU TẠM TÍNH"));
        // The bill must ask for the same sum as the panel shows; a total computed separately for
        // printing could drift from it.
        QCOMPARE(receipt.invoice.total, panel->totals().grandTotal);
        QCOMPARE(receipt.invoice.details.size(), std::size_t(2));
    }

    void dispatchOutcomesAreShown()
    {
        showPanel();
        addLines();
        // No receipt printer chosen.
        run(printer().handlePrint());
        QCOMPARE(feedback.texts().last(), QString::fromUtf8("Chọn máy in hóa đơn trong Cài đặt > In hóa đơn."));
    }

    // The payment's own message follows its automatic print at once and would cover what the
    // print says: the print hands it over instead (the payment adds it to its message), so
    // "no printer chosen" is said once, not shown and covered at once.
    void automaticPrintHandsItsOutcomeToThePayment()
    {
        showPanel();
        addLines();
        setReceiptSwitches(true, true);
        const qsizetype shownBefore = feedback.texts().size();
        // Stays empty if the print does not throw, so the comparison below fails then too. The
        // outcome is handed over as an exception that carries the message, and run() rethrows it
        // here.
        QString handedOver;
        try {
            run(printer().tryAutoPrintOnPaymentSuccess(std::nullopt, QStringLiteral("REF-2026-003"),
                                                       printer().snapshotPaidOrder()));
        } catch (const std::exception& error) {
            handedOver = QString::fromUtf8(error.what());
        }
        QCOMPARE(handedOver, QString::fromUtf8("Chọn máy in hóa đơn trong Cài đặt > In hóa đơn."));
        QCOMPARE(feedback.texts().size(), shownBefore);
        QVERIFY(directPrints().isEmpty());
        // A print from the button still says it itself.
        run(printer().handlePrint());
        QCOMPARE(feedback.texts().size(), shownBefore + 1);
        QCOMPARE(feedback.texts().last(), QString::fromUtf8("Chọn máy in hóa đơn trong Cài đặt > In hóa đơn."));
    }

    void queuedPaymentPrintsThePaidReceiptAutomatically()
    {
        showPanel();
        addLines();
        chooseReceiptPrinter();
        setReceiptSwitches(true, true);
        const int createsBefore = orderCreates();
        const int putsBefore = office.server->requests(QStringLiteral("PUT"), QStringLiteral("/api/order/") + *controller->orderId()).size();
        // No invoice from the back office here, just a reference code, as for a payment still
        // queued. With automatic printing on no preview is built, so the customer's receipt is not
        // offered twice.
        QVERIFY(!run(printer().buildPendingPaidInvoicePreviewIfNeeded(
            std::nullopt, QStringLiteral("REF-2026-001"), printer().snapshotPaidOrder())));
        // The snapshot holds the order as it was paid. The print works from it, because the
        // controller's order may be cleared before the receipt is done.
        run(printer().tryAutoPrintOnPaymentSuccess(std::nullopt, QStringLiteral("REF-2026-001"),
                                                   printer().snapshotPaidOrder()));
        QCOMPARE(directPrints().size(), 1);
        QVERIFY(printedText(0).contains(QString::fromUtf8("HÓA ĐƠN THANH TOÁN")));
        // A paid receipt saves no order.
        QCOMPARE(orderCreates(), createsBefore);
        QCOMPARE(office.server->requests(QStringLiteral("PUT"), QStringLiteral("/api/order/") + *controller->orderId()).size(), putsBefore);
    }

    void autoPrintWaitsForTheRunningPrint()
    {
        showPanel();
        addLines();
        chooseReceiptPrinter();
        // The receipt switches are left at their defaults, and with those the automatic print does
        // run: two prints are expected at the end.
        printing->hold = true;
        printer().printFromButton();
        QVERIFY(spinUntil([&] { return printing->gate.count() == 1; }));
        bool autoDone = false;
        // Captures nothing and takes pointers instead. A lambda's captures live in the lambda
        // object, not in the coroutine's frame, so a detached coroutine must not lean on them;
        // parameters are copied into the frame.
        auto autoPrint = [](OrderPanelPrinting* p, bool* done) -> QCoro::Task<> {
            auto printing =
                p->tryAutoPrintOnPaymentSuccess(std::nullopt, QStringLiteral("REF-9"), p->snapshotPaidOrder());
            co_await printing;
            *done = true;
        };
        async::detach(autoPrint(&printer(), &autoDone));
        brix::testing::settle();
        // The button's print is still held, so the automatic one has to be waiting. Finished by
        // now, it would have skipped its receipt or printed alongside.
        QVERIFY(!autoDone);
        printing->gate.complete(0, true);
        QVERIFY(spinUntil([&] { return printing->gate.count() == 2; }));
        printing->gate.complete(1, true);
        QVERIFY(spinUntil([&] { return autoDone; }));
        QCOMPARE(directPrints().size(), 2);
        QVERIFY(printedText(0).contains(QString::fromUtf8("PHIẾU TẠM TÍNH")));
        QVERIFY(printedText(1).contains(QString::fromUtf8("HÓA ĐƠN THANH TOÁN")));
        // Unlike a second press of the button, the payment's print queues behind the running one
        // and does not tell the cashier to wait.
        QVERIFY(!feedback.texts().contains(QString::fromUtf8("Đang in hoá đơn, vui lòng đợi...")));
    }

    void previewPrintsTheReceiptItShows()
    {
        showPanel();
        addLines();
        chooseReceiptPrinter();
        setReceiptSwitches(true, false);
        const auto preview = run(printer().buildPendingPaidInvoicePreviewIfNeeded(
            std::nullopt, QStringLiteral("REF-7"), printer().snapshotPaidOrder()));
        QVERIFY(preview);
        QCOMPARE(preview->config.title, QString::fromUtf8("HÓA ĐƠN THANH TOÁN"));
        // For a payment without an invoice the paid data is made up from the reference code and a
        // payment status, and nothing more. The lines come from the snapshot.
        QCOMPARE(preview->paidInvoiceData, std::optional<Json>(brix::testing::parseJson(
                                               "{\"ref_transaction_code\": \"REF-7\", \"payment_status\": \"1\"}")));
        QCOMPARE(preview->invoice.details.size(), std::size_t(2));
        // Payment resets the order before the preview shows.
        run(controller->clearOrderAfterPayment());
        QVERIFY(controller->orderItems().isEmpty());

        printing->hold = true;
        bool closed = false;
        // The preview is passed by value so the coroutine owns its copy while the dialog is open.
        // The flag is set when the dialog's task ends, which is how the test learns that closing
        // ends the wait.
        auto showing = [](OrderPanelPrinting* p, PendingPaidInvoicePreview preview, bool* closed) -> QCoro::Task<> {
            auto dialog = p->showPaidInvoicePreviewDialog(std::move(preview));
            co_await dialog;
            *closed = true;
        };
        async::detach(showing(&printer(), *preview, &closed));
        PaidInvoicePreviewDialog* dialog = nullptr;
        QVERIFY(spinUntil([&] {
            dialog = window->findChild<PaidInvoicePreviewDialog*>();
            return dialog && dialog->isVisible();
        }));
        QCOMPARE(dialog->findChild<QLabel*>(QStringLiteral("paidPreviewTitle"))->text(),
                 NumberFormatter::formatNumber(preview->invoice.total) + QStringLiteral(" VND"));
        // Enter prints; Enter again while printing only says so.
        QTest::keyClick(dialog, Qt::Key_Return);
        QVERIFY(spinUntil([&] { return printing->gate.count() == 1; }));
        // While the print is held the button is disabled and its caption is gone; both come back
        // when the print ends, so a further copy can be printed.
        auto* button = dialog->findChild<QPushButton*>(QStringLiteral("paidPreviewPrint"));
        QVERIFY(!button->isEnabled());
        QVERIFY(button->text().isEmpty());
        // The keypad's Enter is a different key code from Return, and both have to work. This one
        // arrives during the print and must end in the message, not in a second job.
        QTest::keyClick(dialog, Qt::Key_Enter);
        QCOMPARE(feedback.texts().last(), QString::fromUtf8("Đang in hoá đơn, vui lòng đợi..."));
        printing->gate.complete(0, true);
        QVERIFY(spinUntil([&] { return button->isEnabled(); }));
        QCOMPARE(button->text(), QString::fromUtf8("In hóa đơn"));
        QCOMPARE(directPrints().size(), 1);
        // The paid lines print although the panel's order is empty by now.
        const QString text = printedText(0);
        QVERIFY2(text.contains(QString::fromUtf8("HÓA ĐƠN THANH TOÁN")), qPrintable(text));
        QVERIFY(text.contains(QString::fromUtf8("Cà phê sữa đá")));
        QVERIFY(text.contains(QString::fromUtf8("Trà đào cam sả")));
        // The dialog stays open for another print; the cross closes it.
        QVERIFY(dialog->isVisible());
        // Closing is what finishes the awaited dialog task. A finished print does not, as the
        // dialog was still visible after it.
        QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("paidPreviewClose")), Qt::LeftButton);
        QVERIFY(spinUntil([&] { return closed; }));
    }

    // A hostile back office's paid invoice of thousands of lines is composed off the loop into
    // the very receipt the loop would make.
    void previewOfAPaidInvoiceOfThousandsOfLines()
    {
        showPanel();
        addLines();
        setReceiptSwitches(true, false);
        // The amount agrees with the lines added below: 2500 lines of 50 make 125000.
        Json invoice = brix::testing::parseJson(
            "{\"invoice_code\": \"HD.000321\", \"payment_status\": \"1\", \"amount\": 125000, \"details\": []}");
        const int lines = 2500;
        for (int i = 0; i < lines; ++i)
            invoice["details"].push_back(Json{{"product_name", QStringLiteral("Món %1").arg(i).toStdString()},
                                              {"unit_name", "Ly"}, {"quantity", 1}, {"price", 50}, {"amount", 50}});
        // Makes sure 2500 lines really count as large. If the limit were raised above that, both
        // halves of this test would take the same path and compare nothing.
        QVERIFY(isLargeApiInvoice(invoice));
        const auto preview = run(printer().buildPendingPaidInvoicePreviewIfNeeded(
            invoice, QStringLiteral("REF"), printer().snapshotPaidOrder()));
        QVERIFY(preview);
        QCOMPARE(preview->paidInvoiceData, std::optional<Json>(invoice));
        QCOMPARE(preview->invoice.details.size(), std::size_t(lines));
        QCOMPARE(preview->invoice.details.front().productName, QStringLiteral("Món 0"));
        QCOMPARE(preview->invoice.details.back().productName, QStringLiteral("Món 2499"));
        // The same invoice cut under the mark is composed on the loop alike.
        Json few = invoice;
        // Leaves the first three lines and the old amount of 125000. The sum no longer matches the
        // lines, so the comparison is limited to the lines and the print number.
        few["details"].erase(few["details"].begin() + 3, few["details"].end());
        const auto small = run(printer().buildPendingPaidInvoicePreviewIfNeeded(
            few, QStringLiteral("REF"), printer().snapshotPaidOrder()));
        QVERIFY(small);
        QCOMPARE(small->invoice.details.size(), std::size_t(3));
        QCOMPARE(small->invoice.details.front().productName, preview->invoice.details.front().productName);
        QCOMPARE(small->invoice.printNumber, preview->invoice.printNumber);
    }

    // The preview stands in for the automatic print: it is wanted exactly when printing is on and
    // automatic printing is off.
    void previewIsWantedOnlyWithPrintingOnAndAutomaticPrintingOff_data()
    {
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<bool>("autoPrint");
        QTest::addColumn<bool>("wanted");
        QTest::newRow("on, manual") << true << false << true;
        QTest::newRow("on, automatic") << true << true << false;
        QTest::newRow("off") << false << false << false;
    }
    void previewIsWantedOnlyWithPrintingOnAndAutomaticPrintingOff()
    {
        QFETCH(bool, enabled);
        QFETCH(bool, autoPrint);
        QFETCH(bool, wanted);
        showPanel();
        addLines();
        setReceiptSwitches(enabled, autoPrint);
        const Json invoice = brix::testing::parseJson("{\"invoice_code\": \"HD.000321\", \"payment_status\": \"1\"}");
        // The payment asks first, and hands a copy of the invoice only when it is wanted.
        QCOMPARE(printer().wantsPaidInvoicePreview(), wanted);
        const auto preview = run(printer().buildPendingPaidInvoicePreviewIfNeeded(
            invoice, QStringLiteral("REF"), printer().snapshotPaidOrder()));
        QCOMPARE(preview.has_value(), wanted);
        if (preview)
            QCOMPARE(preview->paidInvoiceData, std::optional<Json>(invoice));
        // No printer chosen: nothing reaches a printer, and an automatic print hands the payment
        // the message to say instead of printing nothing in silence.
        QString told;
        try {
            run(printer().tryAutoPrintOnPaymentSuccess(invoice, QStringLiteral("REF"), printer().snapshotPaidOrder()));
        } catch (const std::exception& error) {
            told = QString::fromStdString(error.what());
        }
        // A message is handed over exactly when the automatic print was due. With printing off, or
        // left to the preview, the missing printer is no one's concern and nothing is thrown.
        QCOMPARE(told.isEmpty(), !(enabled && autoPrint));
        if (!told.isEmpty())
            QVERIFY(told.contains(QString::fromUtf8("Chọn máy in hóa đơn")));
        QVERIFY(directPrints().isEmpty());
    }

    // ---- labels

    void labelsPrintOnceOnADoublePressThenOfferAReprint()
    {
        showPanel();
        addLines();
        setLabelSwitches(true);
        chooseLoopbackLabelPrinter();
        // Both runs are started back to back without waiting. The second one waits for the first,
        // finds all labels printed and shows the message with the reprint action.
        async::detach(printer().handlePrintLabels());
        async::detach(printer().handlePrintLabels());
        // Waiting for the end of printing alone could stop between the two runs. The message comes
        // from the second, so its action shows that both are over.
        QVERIFY(spinUntil([&] { return !printer().isPrintingLabels() && messageAction(); }));
        QVERIFY(spinUntil([&] { return lanPrinter->jobs.size() == 1; }));
        brix::testing::settle();
        QVERIFY(labelJobs(1));
        QCOMPARE(labelsIn(lanPrinter->jobs.first()), 3);
        const PosLabelCounts counts = printedLabels()->countsFor(printer().labelPrintSessionKey());
        // Two entries for three labels: the counts are kept by line, with the pieces as the value.
        QCOMPARE(counts.size(), 2);
        QCOMPARE(printer().labelPrintSessionKey(), QStringLiteral("order:") + *controller->orderId());

        // "In lại tất cả" prints every label again and leaves the counts alone.
        QCOMPARE(messageAction()->text(), QString::fromUtf8("In lại tất cả"));
        QTest::mouseClick(messageAction(), Qt::LeftButton);
        QVERIFY(spinUntil([&] { return lanPrinter->jobs.size() == 2; }));
        QCOMPARE(labelsIn(lanPrinter->jobs.at(1)), 3);
        QVERIFY(spinUntil([&] { return !printer().isPrintingLabels(); }));
        // A reprint must not add to the counts. Had it doubled them, the extra piece added below
        // would look printed already and get no label.
        QCOMPARE(printedLabels()->countsFor(printer().labelPrintSessionKey()), counts);

        // One more unit of the second line prints only that label.
        run(controller->changeOrderItemQuantity(1, 1));
        run(printer().handlePrintLabels());
        QVERIFY(labelJobs(3));
        QCOMPARE(labelsIn(lanPrinter->jobs.at(2)), 1);
    }

    // The counts belong to the order and not to a printer. The first run prints the single label
    // of product 102; with the filter lifted, 3 − 1 = 2 labels are left.
    void printerProductFilterPrintsOnlyItsLines()
    {
        showPanel();
        addLines();
        setLabelSwitches(true);
        chooseLoopbackLabelPrinter({QStringLiteral("102")});
        run(printer().handlePrintLabels());
        QVERIFY(labelJobs(1));
        QCOMPARE(labelsIn(lanPrinter->jobs.first()), 1);
        // The other printer later prints the rest, not the first printer's label again.
        chooseLoopbackLabelPrinter();
        run(printer().handlePrintLabels());
        QVERIFY(labelJobs(2));
        QCOMPARE(labelsIn(lanPrinter->jobs.at(1)), 2);
    }

    // The kind is read from the stored choice: a Bluetooth prefix or the shape of a MAC address
    // means Bluetooth, even with an IP beside it; then an IP in the id or in its own field means
    // LAN; what remains goes to the system service.
    void labelsRouteByPrinterKind_data()
    {
        QTest::addColumn<QString>("printerId");
        QTest::addColumn<QString>("ip");
        QTest::addColumn<QString>("route");
        QTest::newRow("bluetooth prefix") << "bluetooth_AA:BB:CC:DD:EE:FF" << "10.0.0.5" << "bluetooth";
        QTest::newRow("mac address") << "AA-BB-CC-DD-EE-01" << "" << "bluetooth";
        // The word "loopback" is swapped for the LAN printer's address in the test body. Rows are
        // built before init runs, so that printer does not exist yet at this point.
        QTest::newRow("lan in the id") << "loopback" << "loopback" << "lan";
        QTest::newRow("back-office printer with an ip") << "printer-7" << "loopback" << "lan";
        QTest::newRow("system printer") << kLabelPrinterUrl << "" << "system";
    }
    void labelsRouteByPrinterKind()
    {
        QFETCH(QString, printerId);
        QFETCH(QString, ip);
        QFETCH(QString, route);
        showPanel();
        addLines();
        setLabelSwitches(true);
        if (printerId == QLatin1String("loopback"))
            printerId = lanPrinter->address();
        if (ip == QLatin1String("loopback"))
            ip = lanPrinter->address();
        // Both Bluetooth printers and the system printer are set up for every row, not just for
        // their own. A label sent the wrong way then arrives somewhere and is noticed, instead of
        // failing quietly.
        bluetooth->fake(QStringLiteral("AA:BB:CC:DD:EE:FF"))->services = {brix::testing::printerService(true, true)};
        bluetooth->fake(QStringLiteral("AA-BB-CC-DD-EE-01"))->services = {brix::testing::printerService(true, true)};
        printing->inner->printers = {SystemPrinter{kLabelPrinterUrl, QString::fromUtf8("Máy tem bếp")}};
        chooseLabelPrinter(printerId, ip);
        run(printer().handlePrintLabels());
        QCOMPARE(!bluetooth->requested.isEmpty(), route == QLatin1String("bluetooth"));
        QVERIFY(labelJobs(route == QLatin1String("lan") ? 1 : 0));
        const auto prints = directPrints();
        QCOMPARE(prints.size(), route == QLatin1String("system") ? 1 : 0);
        if (!prints.isEmpty()) {
            QCOMPARE(prints.first().jobName, QString::fromUtf8("Tem sản phẩm"));
            // The system route sends one job with a page for each label, so the pages are counted
            // here and not the jobs.
            QCOMPARE(brix::testing::readPdf(prints.first().document).pageCount, 3);
        }
        QCOMPARE(printedLabels()->countsFor(printer().labelPrintSessionKey()).size(), 2);
        QVERIFY(feedback.shown.isEmpty());
    }

    // Whatever goes wrong, the stored choice and the empty counts stay as they were, so a later
    // press sends all labels again to the same printer.
    void labelFailuresKeepTheChosenPrinter_data()
    {
        QTest::addColumn<QString>("printerId");
        QTest::addColumn<bool>("listed");
        QTest::addColumn<bool>("failListing");
        QTest::addColumn<QString>("message");
        QTest::newRow("not listed right now") << kLabelPrinterUrl << false << false
                                              << QString::fromUtf8("Không thể in tem. Vui lòng kiểm tra máy in.");
        QTest::newRow("listing fails") << kLabelPrinterUrl << true << true
                                       << QString::fromUtf8("Không thể in tem. Vui lòng kiểm tra máy in.");
        QTest::newRow("printing fails") << kLabelPrinterUrl << true << false
                                        << QString::fromUtf8("Không thể in tem. Vui lòng kiểm tra máy in.");
        // A stored choice with an empty id is treated as no choice, so the message asks for a
        // printer instead of reporting a failed print.
        QTest::newRow("blank id") << "" << false << false << QString::fromUtf8("Chọn máy in tem trong Cài đặt > In tem.");
        // Goes the LAN way and fails at the connection itself, with a message about the network
        // instead of the general one.
        QTest::newRow("lan send fails") << "127.0.0.1:1" << false << false
                                        << QString::fromUtf8("Không in được. Kiểm tra IP máy in và mạng LAN.");
    }
    void labelFailuresKeepTheChosenPrinter()
    {
        QFETCH(QString, printerId);
        QFETCH(bool, listed);
        QFETCH(bool, failListing);
        QFETCH(QString, message);
        showPanel();
        addLines();
        setLabelSwitches(true);
        if (listed)
            printing->inner->printers = {SystemPrinter{kLabelPrinterUrl, QString::fromUtf8("Máy tem bếp")}};
        printing->inner->failListing = failListing;
        // Printing is made to fail just in the row where the printer is listed and the listing
        // works; in the other rows the run stops before it gets that far.
        printing->inner->failDirectPrint = listed && !failListing;
        chooseLabelPrinter(printerId);
        run(printer().handlePrintLabels());
        QCOMPARE(feedback.texts(), QStringList{message});
        if (!printerId.isEmpty())
            QCOMPARE(labelSettings()->loadSelectedPosLabelPrinter(key())->printerId, printerId);
        QVERIFY(printedLabels()->countsFor(printer().labelPrintSessionKey()).isEmpty());
    }

    void noLabelPrinterOrLabelsOffSaySoOrNothing()
    {
        showPanel();
        addLines();
        setLabelSwitches(true);
        run(printer().handlePrintLabels());
        QCOMPARE(feedback.texts(), QStringList{QString::fromUtf8("Chọn máy in tem trong Cài đặt > In tem.")});
        LabelPrintSettingsSnapshot::Changes off;
        off.labelPrintEnabled = false;
        labelSettings()->save(key(), labelSettings()->load(key()).copyWith(off));
        chooseLoopbackLabelPrinter();
        run(printer().handlePrintLabels());
        // Still the one message from the first call: with labels switched off the run ends
        // silently, even though a working printer is chosen by now.
        QCOMPARE(feedback.shown.size(), 1);
        QVERIFY(lanPrinter->jobs.isEmpty());
    }

    void paymentPrintsOnlyMissingLabelsAndSaysNothing()
    {
        showPanel();
        addLines();
        chooseLoopbackLabelPrinter();
        // Tied to payment (the default): the payment run prints every label.
        setLabelSwitches(false);
        // Prints from the snapshot of the paid order and, unlike the button, offers no reprint
        // when nothing is missing.
        run(printer().tryPrintLabelsOnPaymentIfNeeded(printer().snapshotPaidOrder()));
        QVERIFY(labelJobs(1));
        QCOMPARE(labelsIn(lanPrinter->jobs.first()), 3);
        // All printed already: nothing more, and no message.
        run(printer().tryPrintLabelsOnPaymentIfNeeded(printer().snapshotPaidOrder()));
        QVERIFY(labelJobs(1));
        QVERIFY(feedback.shown.isEmpty());
        QVERIFY(!messageAction());
        // Separate from payment: the payment prints no labels.
        setLabelSwitches(true);
        // One more piece leaves a label missing. Without it the run below would print nothing
        // anyway and would not show that the switch holds it back.
        run(controller->changeOrderItemQuantity(1, 1));
        run(printer().tryPrintLabelsOnPaymentIfNeeded(printer().snapshotPaidOrder()));
        QVERIFY(labelJobs(1));
    }

    void tableCountsMoveToTheOrderOnItsFirstSave()
    {
        showPanel();
        run(controller->handleTableSelected(QStringLiteral("1"), QString::fromUtf8("Tầng trệt"),
                                            PosTable{QStringLiteral("7"), QString::fromUtf8("Bàn 7"), 1}));
        // Before the first save there is no order id, so the counts are kept under the table. The
        // first save gives the order an id and changes the key to "order:" and that id.
        QCOMPARE(printer().labelPrintSessionKey(), QStringLiteral("table:7"));
        const PosOrderItem line = printLine(QStringLiteral("101"), QString::fromUtf8("Cà phê sữa đá"), 50000, 2);
        // Labels printed before the order reached the back office.
        printedLabels()->setCounts(QStringLiteral("table:7"), PosLabelCounts{{buildPosOrderItemLabelKey(line), 2}});
        run(controller->handleProductAdded(line));
        QVERIFY(controller->orderId());
        QCOMPARE(printer().labelPrintSessionKey(), QStringLiteral("order:") + *controller->orderId());
        // Both pieces still count as printed under the new key. Left behind under the table, they
        // would be printed a second time.
        QCOMPARE(printer().printedLabelCounts().value(buildPosOrderItemLabelKey(line)), 2);
        // The table's entry has to be emptied as well, or the next order at this table would start
        // with labels counted as printed.
        QVERIFY(printedLabels()->countsFor(QStringLiteral("table:7")).isEmpty());
    }

    // ---- the "In tem" button

    // Shown only while labels print apart from payment; it follows the settings as they are
    // saved.
    void labelButtonFollowsTheSettings_data()
    {
        // Shown is simply enabled and separate together; the four rows are the full table.
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<bool>("separate");
        QTest::addColumn<bool>("shown");
        QTest::newRow("on, apart from payment") << true << true << true;
        QTest::newRow("on, with payment") << true << false << false;
        QTest::newRow("off") << false << true << false;
        QTest::newRow("off, with payment") << false << false << false;
    }
    void labelButtonFollowsTheSettings()
    {
        QFETCH(bool, enabled);
        QFETCH(bool, separate);
        QFETCH(bool, shown);
        // The second pass replaces the window and the panel with the phone's sheet, so the button
        // is looked up again inside the loop.
        for (const QSize size : {QSize(1366, 800), QSize(400, 860)}) {
            showPanel(size);
            auto* button = panel->findChild<QPushButton*>(QStringLiteral("orderSummaryPrintLabelsButton"));
            QVERIFY(button->isVisible());  // the defaults print labels apart from payment
            QCOMPARE(button->toolTip(), QString::fromUtf8("Giữ để đổi máy in tem"));
            saveLabelSwitchesFromSettings(enabled, separate);
            brix::testing::settle();
            QCOMPARE(button->isVisible(), shown);
            QCOMPARE(panel->showSeparateLabelPrintButton(), shown);
            // Back to the starting state, to see the button return and because the next pass
            // expects it visible as soon as the panel is shown.
            saveLabelSwitchesFromSettings(true, true);
            brix::testing::settle();
            QVERIFY(button->isVisible());
        }
    }

    // Three buttons share the row on desktop and tablet; on phones payment is twice as wide.
    void labelButtonRow_data()
    {
        // The factor is the width of the payment button in units of the print button; the height
        // is the least the buttons may have.
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("payFactor");
        QTest::addColumn<int>("height");
        QTest::newRow("desktop") << QSize(1366, 800) << 1 << 40;
        QTest::newRow("tablet") << QSize(1024, 768) << 1 << 40;
        QTest::newRow("phone") << QSize(400, 860) << 2 << 48;
    }
    void labelButtonRow()
    {
        QFETCH(QSize, size);
        QFETCH(int, payFactor);
        QFETCH(int, height);
        showPanel(size);
        addLines();
        auto* labels = panel->findChild<QPushButton*>(QStringLiteral("orderSummaryPrintLabelsButton"));
        auto* print = panel->findChild<QPushButton*>(QStringLiteral("orderSummaryPrintButton"));
        auto* pay = panel->findChild<QPushButton*>(QStringLiteral("orderSummaryPayButton"));
        brix::testing::saveTablePosGrab(window->grab(), QStringLiteral("panel-label-row-%1").arg(size.width()));
        QVERIFY(labels->geometry().right() < print->geometry().left());
        QVERIFY(print->geometry().right() < pay->geometry().left());
        QVERIFY(qAbs(labels->width() - print->width()) <= 1);
        // A wider margin than for the two equal buttons: the layout shares out the space left
        // after the gaps, so the double width need not come out to the pixel.
        QVERIFY2(qAbs(pay->width() - payFactor * print->width()) <= 8,
                 qPrintable(QStringLiteral("%1 %2").arg(pay->width()).arg(print->width())));
        QVERIFY(labels->height() >= height);
        // QRect::right() is the last pixel inside, hence the extra 1: a button over pixels 0 to 99
        // and the next starting at 108 give 108 − 99 − 1 = 8.
        QCOMPARE(print->geometry().left() - labels->geometry().right() - 1, 8);
        // A button narrower than its size hint would cut its caption, and the phone's row is the
        // tightest.
        for (QPushButton* button : {labels, print, pay})
            QVERIFY2(button->sizeHint().width() <= button->width(), qPrintable(button->text()));
    }

    // Another table opened while a label run waits for the store's details: the labels are
    // of the order they were asked for, and count as printed for it, never for the one shown.
    void labelsCountForTheOrderTheyWerePrintedFor()
    {
        showPanel();
        addLines();
        chooseLoopbackLabelPrinter();
        setLabelSwitches(true);
        // Taken while the first order is on screen; the session key changes with the table.
        const QString printedKey = printer().labelPrintSessionKey();
        // The store's details are asked again (the process keeps them a minute, whichever
        // test's clock stamped them) and come when the test's clock lets them.
        invalidateInvoicePrintStoreProfileCache();
        // From here the server's delays run on the fake clock, so the label run stays put for as
        // long as the test needs. The 2000 ms set below pass in one step when the clock is
        // advanced by two seconds.
        office.server->setTimerFactory(*clock);
        office.server->fail(QStringLiteral("GET"), QStringLiteral("/api/location/1"), brix::testing::Failure::delay(2000));
        printer().printLabelsFromButton();
        QVERIFY(printer().isPrintingLabels());
        // "Bàn 102" holds the back office's open order of "Cà phê đen" and "Cà phê sữa".
        run(controller->handleTableSelected(QStringLiteral("1"), QString::fromUtf8("Tầng trệt"),
                                            PosTable{QStringLiteral("2"), QString::fromUtf8("Bàn 102"), 2}));
        QCOMPARE(controller->orderItems().size(), 2);
        const QString shownKey = printer().labelPrintSessionKey();
        QVERIFY(shownKey != printedKey);
        // The run is still waiting although the other order is loaded, which is the moment this
        // case is about.
        QVERIFY(printer().isPrintingLabels());
        clock->advance(std::chrono::seconds(2));
        QVERIFY(spinUntil([&] { return !printer().isPrintingLabels(); }));
        QVERIFY(labelJobs(1));
        QCOMPARE(labelsIn(lanPrinter->jobs.first()), 3);
        // The three labels are counted for the first order alone. Counted for the order on screen,
        // they would keep its own labels from printing.
        QVERIFY(printedLabels()->countsFor(shownKey).isEmpty());
        QCOMPARE(printedLabels()->countsFor(printedKey).size(), 2);
    }

    // A press prints the missing labels to the loopback printer; a quick second press waits
    // for the first run and then finds every label printed.
    void labelButtonPrintsOneRunAtATime()
    {
        showPanel();
        auto* button = panel->findChild<QPushButton*>(QStringLiteral("orderSummaryPrintLabelsButton"));
        // Disabled while the order is empty; adding lines enables it without the panel being
        // rebuilt.
        QVERIFY(!button->isEnabled());
        addLines();
        chooseLoopbackLabelPrinter();
        QVERIFY(button->isEnabled());
        QTest::mouseClick(button, Qt::LeftButton);
        QVERIFY(printer().isPrintingLabels());
        // Label presses queue, while a second press for a receipt is refused with a message.
        QTest::mouseClick(button, Qt::LeftButton);
        QVERIFY(spinUntil([&] { return !printer().isPrintingLabels() && messageAction(); }));
        QVERIFY(labelJobs(1));
        QCOMPARE(labelsIn(lanPrinter->jobs.first()), 3);
        QCOMPARE(printedLabels()->countsFor(printer().labelPrintSessionKey()).size(), 2);
        QCOMPARE(messageAction()->text(), QString::fromUtf8("In lại tất cả"));
    }

    // Holding "In tem", even on an empty order, asks and then forgets the label printer;
    // "Hủy" keeps it, a right click asks too.
    void holdingLabelButtonForgetsTheLabelPrinter()
    {
        showPanel();
        // The long press is timed by the fake clock, so 600 ms pass in one step and the case does
        // not hang on the machine's speed.
        panel->setLongPressTimers(clock.get());
        chooseReceiptPrinter();
        chooseLoopbackLabelPrinter();
        const auto chosen = labelSettings()->loadSelectedPosLabelPrinter(key());
        QVERIFY(chosen);
        auto* button = panel->findChild<QPushButton*>(QStringLiteral("orderSummaryPrintLabelsButton"));
        // With no lines the button is disabled, and holding it has to work all the same.
        QVERIFY(!button->isEnabled());

        // Looks for a visible dialog, because an earlier one that was answered may still exist
        // under the panel when the second is awaited.
        const auto confirmShown = [&]() -> QDialog* {
            for (QDialog* dialog : panel->findChildren<QDialog*>(QStringLiteral("clearPrinterConfirm")))
                if (dialog->isVisible())
                    return dialog;
            return nullptr;
        };
        QTest::mousePress(button, Qt::LeftButton);
        clock->advance(std::chrono::milliseconds(600));
        QDialog* confirm = nullptr;
        QVERIFY(spinUntil([&] { return (confirm = confirmShown()); }));
        // Released once the question is open. Letting go after a hold must not count as a press,
        // which the check for no label jobs further down covers.
        QTest::mouseRelease(button, Qt::LeftButton);
        QCOMPARE(confirm->findChild<QLabel*>()->text(), QString::fromUtf8("Bỏ chọn máy in tem?"));
        QTest::mouseClick(confirm->findChild<QAbstractButton*>(QStringLiteral("clearPrinterNo")), Qt::LeftButton);
        brix::testing::settle();
        QCOMPARE(labelSettings()->loadSelectedPosLabelPrinter(key()), chosen);
        QVERIFY(lanPrinter->jobs.isEmpty());

        // Sent to the button directly as an event, since QTest's mouse press does not promise the
        // context menu event a platform would add.
        QContextMenuEvent rightClick(QContextMenuEvent::Mouse, QPoint(4, 4));
        QApplication::sendEvent(button, &rightClick);
        QVERIFY(spinUntil([&] { return (confirm = confirmShown()); }));
        QTest::mouseClick(confirm->findChild<QAbstractButton*>(QStringLiteral("clearPrinterYes")), Qt::LeftButton);
        QVERIFY(spinUntil([&] { return !labelSettings()->loadSelectedPosLabelPrinter(key()); }));
        QCOMPARE(feedback.texts().last(), QString::fromUtf8("Đã bỏ chọn máy in tem. Chọn lại trong Cài đặt > In tem."));
        // The receipt printer is not the label printer.
        QVERIFY(receiptSettings()->loadSelectedPosInvoicePrinter(key()));
    }

    // ---- looks

    void previewLooks_data()
    {
        QTest::addColumn<QString>("theme");
        QTest::addColumn<QSize>("size");
        // Six rows, two themes at three window sizes. The row name is a temporary string, which is
        // fine because newRow copies it.
        for (const char* theme : {"light", "dark"}) {
            QTest::newRow(qPrintable(QStringLiteral("%1 desktop").arg(QLatin1String(theme)))) << theme << QSize(1366, 800);
            QTest::newRow(qPrintable(QStringLiteral("%1 tablet").arg(QLatin1String(theme)))) << theme << QSize(1024, 768);
            QTest::newRow(qPrintable(QStringLiteral("%1 phone").arg(QLatin1String(theme)))) << theme << QSize(400, 860);
        }
    }
    void previewLooks()
    {
        QFETCH(QString, theme);
        QFETCH(QSize, size);
        brix::testing::applyTablePosTheme(theme);
        showPanel(size);
        addLines();
        setReceiptSwitches(true, false);
        const auto preview = run(printer().buildPendingPaidInvoicePreviewIfNeeded(
            std::nullopt, QStringLiteral("REF-1"), printer().snapshotPaidOrder()));
        QVERIFY(preview);
        // The selling screen's window at this size.
        QWidget screen;
        // The parent of the dialog and a local of this test: if a check fails early, its
        // destructor removes the dialog as its child.
        screen.resize(size);
        screen.show();
        // Neither callback does anything, since nothing is printed here; the print task finishes
        // at once.
        auto* dialog = new PaidInvoicePreviewDialog(*preview, []() -> QCoro::Task<> { co_return; }, [] {}, &screen);
        dialog->show();
        brix::testing::settle();
        const PaidInvoicePreviewSizing sizing = paidInvoicePreviewSizing(size);
        const QRect card = dialog->cardRect();
        // The card takes the window's width up to 960 pixels: at most 960 on the desktop and the
        // tablet and 400 on the phone.
        QVERIFY2(card.width() <= std::min(960, size.width()), qPrintable(QString::number(card.width())));
        QVERIFY(card.height() <= sizing.maxHeight);
        // With the check above, the height has to fill the allowed maximum to within 2 pixels, so
        // a short receipt does not shrink the card.
        QVERIFY(card.height() >= sizing.maxHeight - 2);
        QCOMPARE(sizing.compact, size.width() < 700);
        auto* scroll = dialog->findChild<QScrollArea*>(QStringLiteral("paidPreviewScroll"));
        QCOMPARE(scroll->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        QVERIFY(dialog->findChild<QWidget*>(QStringLiteral("paidPreviewCard"))->width() <= 760);
        auto* print = dialog->findChild<QPushButton*>(QStringLiteral("paidPreviewPrint"));
        // Compares the caption's own width with the button's, so a font or padding that cuts the
        // text fails at the size where it happens.
        QVERIFY(print->fontMetrics().horizontalAdvance(print->text()) < print->width());
        QCOMPARE(brix::testing::clippedTablePosLabels(dialog->findChild<QWidget*>(QStringLiteral("paidPreviewHeader"))),
                 QStringList());
        brix::testing::saveTablePosGrab(dialog->grab(), QStringLiteral("paid_preview_%1_%2x%3")
                                                            .arg(theme)
                                                            .arg(size.width())
                                                            .arg(size.height()));
        // A press beside the receipt closes it.
        QTest::mouseClick(dialog, Qt::LeftButton, {}, QPoint(2, 2));
        QVERIFY(!dialog->isVisible());
        delete dialog;
    }
};

// The classes with Q_OBJECT are defined in this source file, so the generated moc code has to be
// included after them; without the include below their meta-objects would be missing at link time.
BRIX_TEST_CLASS(OrderPanelPrintingRulesTest)
BRIX_TEST_CLASS(OrderPanelPrintingTest)
#include "order_panel_printing_test.moc"
