#include "common_widgets/snack_bar.h"
#include "localization/app_localizations.h"
#include "printouts/invoice_print/invoice_print_dispatch.h"
#include "sales/state/providers/pos_hand_over.h"
#include "features/pos/presentation/table_pos/dialogs/screen_level_dialogs.h"
#include "features/pos/presentation/table_pos/order_summary_lines_view.h"
#include "features/pos/presentation/table_pos/order_panel_print_hooks.h"
#include "features/pos/presentation/table_pos/order_summary_panel.h"
#include "features/pos/presentation/table_pos/payment/unified_payment_sheet.h"
#include "features/pos/presentation/table_pos/printing/order_panel_printing.h"
#include "features/pos/presentation/table_pos/table_pos_area_tables_view.h"
#include "features/pos/presentation/table_pos/table_pos_screen.h"
#include "features/pos/presentation/table_pos/table_pos_tiles.h"
#include "sales/history/controllers/invoice_lookup_controller.h"
#include "sales/history/providers/invoice_providers.h"
#include "printouts/settings/invoice_print_settings_storage.h"
#include "printouts/settings/label_print_settings_storage.h"
#include "payment_test_support.h"
#include "selling_screen_walk.h"
#include "printing/esc_pos_reader.h"
#include "printing/fake_ble_central.h"
#include "printing/recording_printing_service.h"
#include "printing/recording_tcp_printer.h"
#include "test_registry.h"
#include "typing.h"
#include "../table_pos_screen_support.h"
#include "visible_dialog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QToolButton>

using namespace brix;
using brix::testing::visibleDialog;
using brix::testing::PaymentFixture;
using brix::testing::shownPaymentSheet;
using brix::testing::walkWaitFor;
using brix::testing::Failure;
using brix::testing::FakeBackOffice;
using brix::testing::RecordedRequest;
using brix::testing::RecordingTcpPrinter;

namespace {

// The receipt printing of a payment, held until the test lets it end (a printer that
// takes its time); the rest prints nothing.
class HeldReceiptHooks final : public OrderPanelPrintHooks {
public:
    std::shared_ptr<bool> held = std::make_shared<bool>(true);
    bool printing = false;

    QCoro::Task<std::optional<PendingPaidInvoicePreview>> buildPendingPaidInvoicePreviewIfNeeded(std::optional<Json>,
                                                                                                  QString,
                                                                                                  OrderPrintSnapshot) override
    {
        co_return std::nullopt;
    }
    OrderPrintSnapshot snapshotPaidOrder() const override { return {}; }
    QCoro::Task<> tryPrintLabelsOnPaymentIfNeeded(OrderPrintSnapshot) override { co_return; }
    QCoro::Task<> tryAutoPrintOnPaymentSuccess(std::optional<Json>, QString, OrderPrintSnapshot) override
    {
        printing = true;
        for (const std::shared_ptr<bool> hold = held; *hold;) {
            auto pause = QtTimerFactory::instance().sleep(std::chrono::milliseconds(10));
            co_await pause;
        }
    }
    QCoro::Task<> showPaidInvoicePreviewDialog(PendingPaidInvoicePreview) override { co_return; }
};

}  // namespace

// The selling screen from a table to a deleted invoice, against the fake back office and
// two loopback ESC/POS printers: a cashier takes an order, pays it in cash (the receipt and
// the labels print), then the owner opens the paid invoice from the sales history, saves a
// change to it and finally deletes it.
class OrderPanelWholeRoadTest : public QObject {
    Q_OBJECT

    PaymentFixture f;
    std::unique_ptr<RecordingTcpPrinter> receiptPrinter;
    std::unique_ptr<RecordingTcpPrinter> labelPrinter;
    std::unique_ptr<TablePosScreen> screen;

    QString key() const { return PaymentFixture::kKey; }
    OrderSummaryPanel* panel() const
    {
        return screen->findChild<OrderSummaryPanel*>(QStringLiteral("orderSummaryPanel"));
    }
    template <class T = QWidget>
    T* part(const char* name) const
    {
        return screen->findChild<T*>(QString::fromLatin1(name));
    }

    void choosePrinters()
    {
        auto receipts = f.office.container->read(invoicePrintSettingsStorageProvider);
        receipts->saveSelectedPosInvoicePrinter(
            key(), PosInvoicePrinterSnapshot{QStringLiteral("saved_ip_") + receiptPrinter->address(),
                                             QString::fromUtf8("Máy in quầy"), QString(), QStringLiteral("1")});
        InvoicePrintSettingsSnapshot::Changes receiptSwitches;
        receiptSwitches.invoicePrintEnabled = true;
        receiptSwitches.autoPrintOnPayment = true;
        receipts->save(key(), receipts->load(key()).copyWith(receiptSwitches));

        auto labels = f.office.container->read(labelPrintSettingsStorageProvider);
        LabelPrinterEntry entry;
        entry.name = QString::fromUtf8("Máy tem bếp");
        entry.ip = labelPrinter->address();
        labels->saveLabelPrinters(key(), {entry});
        labels->saveSelectedPosLabelPrinter(
            key(), PosInvoicePrinterSnapshot{QStringLiteral("saved_ip_") + labelPrinter->address(),
                                             QString::fromUtf8("Máy tem bếp"), QString(), QStringLiteral("1")});
        // Labels print with the payment.
        LabelPrintSettingsSnapshot::Changes labelSwitches;
        labelSwitches.labelPrintEnabled = true;
        labelSwitches.separateFromPayment = false;
        labelSwitches.printWithLogo = false;
        labels->save(key(), labels->load(key()).copyWith(labelSwitches));
    }

    // The screen as the route opens it; its payment records sales in the fixture's outbox.
    void openScreen()
    {
        screen = brix::testing::openSellingScreen(*f.office.container, f.clock.get(), f.clock.get());
        QVERIFY(screen);
        OrderSummaryPanel* orderPanel = panel();
        QVERIFY(orderPanel);
        orderPanel->payment()->setDependencies(f.dependencies());
        PosLabelLanOptions lan;
        lan.tcp.timeLimit = std::chrono::seconds(3);
        orderPanel->printing().setLabelLanOptions(lan);
        orderPanel->printing().setClock(f.clock.get());
    }

    void closeScreen()
    {
        screen.reset();
        brix::testing::settle();
    }

    void chooseTable(const QString& name)
    {
        QVERIFY(brix::testing::chooseTableOn(*screen, name));
    }

    void addProductByCode(const QString& code)
    {
        QVERIFY2(brix::testing::addProductByCodeOn(*screen, code), qPrintable(code));
    }

    // "Bàn 101" with one coffee, saved on the back office with its code.
    void openOrderOfOneCoffee()
    {
        openScreen();
        chooseTable(QStringLiteral("Bàn 101"));
        addProductByCode(QStringLiteral("CF03"));
        if (QTest::currentTestFailed())
            return;
        QVERIFY(walkWaitFor([&] { return screen->controller().orderCode().has_value(); }));
    }

    // Every message the screen's window holds, joined by "|".
    QString saidOnScreen() const
    {
        QStringList texts;
        for (SnackBar* bar : screen->window()->findChildren<SnackBar*>())
            texts << bar->text();
        return texts.join(QLatin1Char('|'));
    }

    // Out of the search box (Enter there adds a product), Enter on the screen opens the
    // payment and Enter in the sheet pays the proposed amount; gives the sheet.
    UnifiedPaymentSheet* enterToPay()
    {
        if (QWidget* focused = QApplication::focusWidget())
            focused->clearFocus();
        QTest::keyClick(screen.get(), Qt::Key_Return);
        UnifiedPaymentSheet* sheet = nullptr;
        if (!walkWaitFor([&] { return (sheet = shownPaymentSheet()) != nullptr; })) {
            QTest::qFail("no payment sheet", __FILE__, __LINE__);
            return nullptr;
        }
        if (!walkWaitFor([&] { return sheet->isAncestorOf(QApplication::focusWidget()); })) {
            QTest::qFail("no focus in the payment sheet", __FILE__, __LINE__);
            return nullptr;
        }
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        return sheet;
    }

    // The order paid in cash from the panel's pay button, as a cashier does.
    void payInCash()
    {
        QTest::mouseClick(part("orderSummaryPayButton"), Qt::LeftButton);
        QVERIFY(walkWaitFor([] { return shownPaymentSheet() != nullptr; }));
        QTest::mouseClick(shownPaymentSheet()->findChild<QPushButton*>(QStringLiteral("paymentCashPay")), Qt::LeftButton);
        QVERIFY(walkWaitFor([] { return shownPaymentSheet() == nullptr; }));
    }

    // What the sales history opens: the invoice handed to a selling screen opened for it.
    void editFromSalesHistory(const QString& invoiceId)
    {
        auto opening = openEditInvoiceInPos(*f.office.container, nullptr, nullptr, key(), invoiceId,
                                            brix::testing::SignedInOwnerBackOffice::kLocationId);
        brix::testing::wait(std::move(opening));
        openScreen();
        QVERIFY(walkWaitFor([&] { return screen->controller().isEditingInvoice(); }));
        QVERIFY(walkWaitFor([&] { return part("orderSummaryEditActions")->isVisible(); }));
    }

    sales_history::InvoiceLookupParams lookupParams() const
    {
        return {key(), brix::testing::SignedInOwnerBackOffice::kLocationId};
    }
    bool lookupLists(const QString& invoiceId)
    {
        auto searching = f.office.container->notifier(sales_history::invoiceLookupControllerProvider(lookupParams()))
                             ->searchInvoices();
        brix::testing::wait(std::move(searching));
        for (const auto& invoice :
             f.office.container->read(sales_history::invoiceLookupControllerProvider(lookupParams())).invoices) {
            if (invoice.id == invoiceId)
                return true;
        }
        return false;
    }

    QString storedInvoiceId(const QString& reference) const
    {
        for (const Json& invoice : f.office.server->store().collection("invoices")) {
            for (const char* field : {"refTransactionCode", "ref_transaction_code"}) {
                if (QString::fromStdString(invoice.value(field, std::string())) == reference)
                    return QString::fromStdString(brix::testing::FakeDataStore::keyText(invoice.value("invoice_id", Json())));
            }
        }
        return QString();
    }
    const Json* storedInvoice(const QString& id) const
    {
        return f.office.server->store().find("invoices", "invoice_id", Json(id.toLongLong()));
    }

private slots:
    void init()
    {
        brix::testing::applyTablePosTheme(QStringLiteral("light"));
        receiptPrinter = std::make_unique<RecordingTcpPrinter>();
        labelPrinter = std::make_unique<RecordingTcpPrinter>();
        auto systemPrinting = std::make_shared<brix::testing::RecordingPrintingService>();
        auto bluetooth = std::make_shared<brix::testing::FakeBleCentral>();
        // A sale being sent stays so for as long as the test wants: only the payment's own
        // deadline, on the fake clock, ends the cashier's wait. On the dying road the receipt
        // printer takes the job and never reads it; its time limit runs on the fake clock.
        const QByteArray test(QTest::currentTestFunction());
        const bool dyingRoad = test == "aHungPrinterAndADyingLinkAreToldWithinOneDeadline";
        if (test == "aSaleBeingSentIsShownAsBeingPaid" || test == "aPaymentLeftForAnotherTableKeepsToItsOrder"
            || test == "aPaymentLeftWhileItsOrderIsCreatedPaysThatOrder" || dyingRoad)
            f.timeouts = BrixApiTimeouts{std::chrono::minutes(10), std::chrono::minutes(10), std::chrono::minutes(20)};
        receiptPrinter->reading = !dyingRoad;
        if (dyingRoad)
            receiptPrinter->narrowWindow();
        QVERIFY(f.start(true, {invoicePrintServicesProvider.overrideWith([this, dyingRoad, systemPrinting,
                                                                          bluetooth](Ref& ref) {
            InvoicePrintServices services{ref.watch(invoicePrintSettingsStorageProvider), systemPrinting, bluetooth, {}};
            if (dyingRoad)
                services.escPos.tcp.timers = f.clock.get();
            // The text receipt: no logo is fetched.
            services.escPos.logoLoader = [](QString, std::optional<QString>) -> QCoro::Task<std::optional<QImage>> {
                co_return std::nullopt;
            };
            return services;
        })}));
        choosePrinters();
        if (dyingRoad) {
            // A few copies: more than the narrowed window of the printer takes in.
            auto receipts = f.office.container->read(invoicePrintSettingsStorageProvider);
            InvoicePrintSettingsSnapshot::Changes copies;
            copies.localCopyCount = 3;
            receipts->save(key(), receipts->load(key()).copyWith(copies));
        }
    }
    void cleanup()
    {
        f.timeouts = PaymentFixture().timeouts;
        if (auto* sheet = shownPaymentSheet())
            delete sheet;
        closeScreen();
        f.stop();
        receiptPrinter.reset();
        labelPrinter.reset();
        brix::testing::applyTablePosTheme(QString());
    }

    void payPrintEditAndDelete()
    {
        // ---- a table, three products, cash
        openScreen();
        chooseTable(QStringLiteral("Bàn 101"));
        addProductByCode(QStringLiteral("CF03"));
        addProductByCode(QStringLiteral("CF03"));
        addProductByCode(QStringLiteral("NS01"));
        if (QTest::currentTestFailed())
            return;
        QVERIFY(walkWaitFor([&] { return screen->controller().orderId().has_value(); }));
        const QList<PosOrderItem> sold = screen->controller().orderItems();
        QCOMPARE(sold.size(), 2);
        const double soldUnits = brix::testing::orderUnits(*screen);
        QCOMPARE(soldUnits, 3.0);
        const QString orderId = *screen->controller().orderId();
        QVERIFY(walkWaitFor([&] { return screen->controller().orderCode().has_value(); }));
        const QString reference = *screen->controller().orderCode();

        payInCash();
        if (QTest::currentTestFailed())
            return;
        QVERIFY(walkWaitFor([&] { return screen->controller().orderItems().isEmpty(); }));

        // The sale reached the back office once, and the server order went.
        QVERIFY(walkWaitFor([&] { return f.storedWithReference(reference) == 1; }));
        QVERIFY(walkWaitFor([&] { return !f.serverHasOrder(orderId); }));
        // The paid receipt on the receipt printer, one label per unit on the label printer.
        QVERIFY(walkWaitFor([&] { return receiptPrinter->jobs.size() == 1; }));
        // The receipt goes as one raster picture.
        QCOMPARE(int(brix::testing::readEscPosRaster(receiptPrinter->jobs.first()).images.size()), 1);
        QVERIFY(walkWaitFor([&] { return labelPrinter->jobs.size() == 1; }));
        QCOMPARE(int(brix::testing::readEscPosRaster(labelPrinter->jobs.first()).images.size()), int(soldUnits));
        brix::testing::settle();
        QCOMPARE(receiptPrinter->jobs.size(), 1);
        QCOMPARE(labelPrinter->jobs.size(), 1);

        const QString invoiceId = storedInvoiceId(reference);
        QVERIFY(!invoiceId.isEmpty());
        QVERIFY(lookupLists(invoiceId));
        closeScreen();

        // ---- the owner edits the paid invoice: one more product, saved
        editFromSalesHistory(invoiceId);
        QCOMPARE(screen->controller().orderItems().size(), sold.size());
        addProductByCode(QStringLiteral("CF01"));
        QTest::mouseClick(part("orderSummaryEditSaveButton"), Qt::LeftButton);
        QVERIFY(walkWaitFor([&] { return !screen->controller().isEditingInvoice(); }));
        const auto puts = f.office.server->requests(QStringLiteral("PUT"), QStringLiteral("/api/invoice/") + invoiceId);
        QCOMPARE(puts.size(), 1);
        QCOMPARE(puts.first().query.value("locationId", Json()), Json(QString::number(brix::testing::SignedInOwnerBackOffice::kLocationId).toStdString()));
        QVERIFY(storedInvoice(invoiceId));
        QCOMPARE(storedInvoice(invoiceId)->value("details", Json::array()).size(), std::size_t(sold.size() + 1));
        closeScreen();

        // ---- and deletes it from the action menu
        editFromSalesHistory(invoiceId);
        QTest::mouseClick(part<QToolButton>("orderSummaryActionsButton"), Qt::LeftButton);
        QMenu* menu = nullptr;
        QVERIFY(walkWaitFor([&] {
            menu = part<QMenu>("orderSummaryActionMenu");
            return menu && menu->isVisible();
        }));
        QAction* voidInvoice = menu->findChild<QAction*>(QStringLiteral("orderAction_voidInvoice"));
        QVERIFY(voidInvoice);
        menu->setActiveAction(voidInvoice);
        QTest::keyClick(menu, Qt::Key_Return);
        QDialog* confirm = nullptr;
        QVERIFY(walkWaitFor([&] { return (confirm = visibleDialog(screen.get(), "tablePosDeleteInvoiceConfirm")); }));
        QTest::mouseClick(confirm->findChild<QAbstractButton*>(QStringLiteral("deleteInvoiceYes")), Qt::LeftButton);
        QVERIFY(walkWaitFor([&] { return !screen->controller().isEditingInvoice(); }));
        QCOMPARE(f.office.server->requests(QStringLiteral("DELETE"), QStringLiteral("/api/invoice/") + invoiceId).size(), 1);
        QVERIFY(!storedInvoice(invoiceId));
        QVERIFY(!lookupLists(invoiceId));
        // Nothing more was printed on the way.
        QCOMPARE(receiptPrinter->jobs.size(), 1);
        QCOMPARE(labelPrinter->jobs.size(), 1);
    }

    // The keyboard road: Enter on the screen opens the payment, Enter in the sheet pays the
    // proposed amount.
    void enterOpensThePaymentAndPays()
    {
        openOrderOfOneCoffee();
        if (QTest::currentTestFailed())
            return;
        const QString reference = *screen->controller().orderCode();
        enterToPay();
        if (QTest::currentTestFailed())
            return;
        QVERIFY(walkWaitFor([] { return shownPaymentSheet() == nullptr; }));
        QVERIFY(walkWaitFor([&] { return f.storedWithReference(reference) == 1; }));
        QCOMPARE(f.invoicePosts().size(), 1);
        QCOMPARE(f.invoicePosts().first().jsonBody()["amount"], Json(29000.0));
    }

    // Esc while the sale is being sent: nothing on the screen contradicts it. The table shows
    // its order as being paid, a second payment is refused in words, and within one deadline
    // the cashier reads that the sale is queued; no failure of the order's save is said.
    void aSaleBeingSentIsShownAsBeingPaid()
    {
        openOrderOfOneCoffee();
        if (QTest::currentTestFailed())
            return;
        f.office.server->fail(QStringLiteral("POST"), QStringLiteral("/api/invoice"), Failure::trickle(1000),
                              FakeBackOffice::Always);

        QTest::mouseClick(part("orderSummaryPayButton"), Qt::LeftButton);
        QVERIFY(walkWaitFor([] { return shownPaymentSheet() != nullptr; }));
        UnifiedPaymentSheet* sheet = shownPaymentSheet();
        QTest::mouseClick(sheet->findChild<QPushButton*>(QStringLiteral("paymentCashPay")), Qt::LeftButton);
        QVERIFY(walkWaitFor([&] { return !f.invoicePosts().isEmpty(); }));
        QTest::keyClick(sheet, Qt::Key_Escape);
        QVERIFY(walkWaitFor([] { return shownPaymentSheet() == nullptr; }));

        auto* state = part<QLabel>("orderSummaryPaidState");
        QVERIFY(walkWaitFor([&] { return state->isVisible(); }));
        QCOMPARE(state->text(), QStringLiteral("Đang thanh toán…"));
        QTest::mouseClick(part("orderSummaryPayButton"), Qt::LeftButton);
        QVERIFY(walkWaitFor([&] { return saidOnScreen().contains(QStringLiteral("Đơn hàng này đang được thanh toán. Vui lòng chờ kết quả.")); }));
        brix::testing::settle();
        QVERIFY(!shownPaymentSheet());

        f.clock->advance(PaymentFixture::kAnswerDeadline);
        QVERIFY(walkWaitFor([&] { return saidOnScreen().contains(QStringLiteral("thành công (đang chờ đồng bộ)")); }));
        QVERIFY(walkWaitFor([&] { return screen->controller().orderItems().isEmpty(); }));
        QVERIFY2(!saidOnScreen().contains(QStringLiteral("Không lưu được")), qPrintable(saidOnScreen()));
        QVERIFY(walkWaitFor([&] {
            return state->isVisible() && state->text() == QStringLiteral("Đơn của bàn đã thanh toán, chờ gửi đi.");
        }));
        QCOMPARE(f.invoicePosts().size(), 1);

        // The back office answers again: the sale's first send ends before the test does.
        const quint16 port = f.office.server->port();
        f.office.server->clearFailures();
        f.office.server->close();
        QCOMPARE(f.office.server->listen(port), port);
        QVERIFY(walkWaitFor([&] {
            const auto unsent = f.offline->outboxStore()->unsent(key());
            return std::none_of(unsent.begin(), unsent.end(),
                                [](const OutboxEvent& event) { return event.status == OutboxStatus::inflight; });
        }));
    }

    // The road of a dying link and a hung printer: a line added just before paying whose save
    // the back office holds, a sale that trickles, a receipt printer that takes the job and
    // never reads it. Within one deadline of pressing pay the screen says the sale is queued,
    // and nothing says that the order's save failed, also once it does; while the sheet is
    // busy Enter says that the order is being paid; the receipt's failure comes after the
    // outcome, with it.
    void aHungPrinterAndADyingLinkAreToldWithinOneDeadline()
    {
        openOrderOfOneCoffee();
        if (QTest::currentTestFailed())
            return;
        const QString orderId = *screen->controller().orderId();
        const auto saves = [&] {
            return f.office.server->requests(QStringLiteral("PUT"), QStringLiteral("/api/order/") + orderId).size();
        };
        const qsizetype savesBefore = saves();
        // From here the order's saves and the sale trickle in a byte at a time.
        f.office.server->fail(QStringLiteral("PUT"), QStringLiteral("/api/order/:id"), Failure::trickle(1000),
                              FakeBackOffice::Always);
        f.office.server->fail(QStringLiteral("POST"), QStringLiteral("/api/invoice"), Failure::trickle(1000),
                              FakeBackOffice::Always);
        addProductByCode(QStringLiteral("NS01"));
        if (QTest::currentTestFailed())
            return;
        QVERIFY(walkWaitFor([&] { return saves() > savesBefore; }));
        QVERIFY(screen->controller().isSavingOrder());

        UnifiedPaymentSheet* sheet = enterToPay();
        if (QTest::currentTestFailed())
            return;
        QVERIFY(walkWaitFor([&] { return sheet->isPaying(); }));
        // Enter again on the busy sheet: it says why nothing happens.
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : sheet, Qt::Key_Return);
        const QString beingPaid = QStringLiteral("Đơn hàng này đang được thanh toán. Vui lòng chờ kết quả.");
        QVERIFY(walkWaitFor([&] {
            for (SnackBar* bar : sheet->findChildren<SnackBar*>(QStringLiteral("paymentSheetMessage")))
                if (bar->isVisible() && bar->text() == beingPaid)
                    return true;
            return false;
        }));

        // The fake clock a second at a time: the outcome is due by the deadline.
        const QString queued = QStringLiteral("Thanh toán tiền mặt thành công (đang chờ đồng bộ)");
        int seconds = 0;
        for (brix::testing::settle(); seconds < 60 && !saidOnScreen().contains(queued); brix::testing::settle()) {
            f.clock->advance(std::chrono::seconds(1));
            ++seconds;
        }
        QVERIFY2(saidOnScreen().contains(queued), qPrintable(QStringLiteral("after %1 s: %2").arg(seconds).arg(saidOnScreen())));
        QVERIFY(walkWaitFor([] { return shownPaymentSheet() == nullptr; }));
        QVERIFY(screen->controller().orderItems().isEmpty());
        QVERIFY2(!saidOnScreen().contains(QStringLiteral("Không lưu được")), qPrintable(saidOnScreen()));
        // The sale, sent on in the background, carries the line whose save never arrived.
        QVERIFY(walkWaitFor([&] { return f.invoicePosts().size() == 1; }));
        QCOMPARE(f.invoicePosts().first().jsonBody()["details"].size(), size_t(2));
        // The receipt went to a printer that takes it and reads nothing.
        QVERIFY(walkWaitFor([&] { return receiptPrinter->connections == 1; }));
        QVERIFY(!saidOnScreen().contains(QStringLiteral("Không in được")));

        // The link dies: the held save fails under the sale, and says nothing.
        f.office.server->close();
        QVERIFY(walkWaitFor([&] { return !screen->controller().isSavingOrder(); }));
        brix::testing::settle();
        QVERIFY2(!saidOnScreen().contains(QStringLiteral("Không lưu được")), qPrintable(saidOnScreen()));

        // The printer's limit passes: its failure is said after the outcome, with it.
        f.clock->advance(std::chrono::seconds(10));
        QVERIFY(walkWaitFor([&] { return saidOnScreen().contains(queued + QStringLiteral("\nKhông in được hoá đơn")); }));
        QVERIFY2(!saidOnScreen().contains(QStringLiteral("Không lưu được")), qPrintable(saidOnScreen()));
        QVERIFY(receiptPrinter->jobs.isEmpty());
        // The sale's send ended with the link before the test does.
        QVERIFY(walkWaitFor([&] {
            const auto unsent = f.offline->outboxStore()->unsent(key());
            return std::none_of(unsent.begin(), unsent.end(),
                                [](const OutboxEvent& event) { return event.status == OutboxStatus::inflight; });
        }));
    }

    // The back office refuses to delete the paid order, which stays open there. The table
    // opened again starts a new order; paid with one more product, that product reaches the
    // back office as an invoice of its own.
    void paidOrderLeftOpenOnTheServerIsNotSoldAgain()
    {
        f.refuseOrderDeletions();
        openOrderOfOneCoffee();
        if (QTest::currentTestFailed())
            return;
        const QString paidId = *screen->controller().orderId();
        payInCash();
        if (QTest::currentTestFailed())
            return;
        QVERIFY(walkWaitFor([&] { return screen->controller().orderItems().isEmpty(); }));
        QVERIFY(f.serverHasOrder(paidId));
        QCOMPARE(f.invoicePosts().size(), 1);

        const auto tableLoads = [&] {
            return f.office.server->requests(QStringLiteral("POST"), QStringLiteral("/api/order/search-pending")).size();
        };
        const auto loadsBefore = tableLoads();
        chooseTable(QStringLiteral("Bàn 101"));
        QVERIFY(walkWaitFor([&] { return tableLoads() > loadsBefore; }));
        brix::testing::settle();
        QVERIFY(screen->controller().orderItems().isEmpty());
        addProductByCode(QStringLiteral("CF01"));
        if (QTest::currentTestFailed())
            return;
        QVERIFY(walkWaitFor([&] {
            return screen->controller().orderId().has_value() && *screen->controller().orderId() != paidId;
        }));
        payInCash();
        if (QTest::currentTestFailed())
            return;
        QVERIFY(walkWaitFor([&] { return f.invoicePosts().size() == 2; }));
        const Json second = f.invoicePosts().last().jsonBody();
        QCOMPARE(second["details"].size(), size_t(1));
        QCOMPARE(second["details"][0]["productCode"], Json("CF01"));
        const QString secondReference = QString::fromStdString(second["refTransactionCode"].get<std::string>());
        QVERIFY(walkWaitFor([&] { return f.storedWithReference(secondReference) == 1; }));
        QVERIFY(!storedInvoiceId(secondReference).isEmpty());
    }

    // The unpaid-orders hub loaded before the payment still lists the paid order the back
    // office would not delete; opened from there, the selling screen says it is paid and
    // opens nothing to pay.
    void paidOrderHandedOverFromAListIsNotOpened()
    {
        f.refuseOrderDeletions();
        openOrderOfOneCoffee();
        if (QTest::currentTestFailed())
            return;
        const QString paidId = *screen->controller().orderId();
        const QString paidCode = *screen->controller().orderCode();
        const QString tableId = screen->controller().selectedTable()->tableId;
        payInCash();
        if (QTest::currentTestFailed())
            return;
        QVERIFY(walkWaitFor([&] { return screen->controller().orderItems().isEmpty(); }));
        QVERIFY(f.serverHasOrder(paidId));
        closeScreen();

        auto opening = openUnpaidOrderInPos(*f.office.container, nullptr, nullptr, QStringLiteral("1"), paidCode, paidId,
                                            tableId);
        brix::testing::wait(std::move(opening));
        openScreen();
        const QString paidText = QStringLiteral("Đơn hàng này đã được thanh toán trên máy này và đang chờ xoá khỏi hệ thống.");
        QVERIFY(walkWaitFor([&] {
            auto* bar = screen->findChild<SnackBar*>(QStringLiteral("tablePosMessage"));
            return bar && bar->isVisible() && bar->text() == paidText;
        }));
        QVERIFY(screen->controller().orderItems().isEmpty());
        QVERIFY(screen->controller().orderId() != std::optional<QString>(paidId));
        QTest::keyClick(screen.get(), Qt::Key_Return);
        brix::testing::settle();
        QVERIFY(shownPaymentSheet() == nullptr);
        QCOMPARE(f.invoicePosts().size(), 1);
    }

    // In English the payment's messages are English sentences: the success of a sale that
    // waits to be sent, and a refusal.
    void paymentMessagesAreInTheActiveLanguage_data()
    {
        QTest::addColumn<bool>("refused");
        QTest::addColumn<QString>("said");
        QTest::newRow("queued") << false << QStringLiteral("Cash payment successful (waiting to sync)");
        QTest::newRow("refused") << true
                                 << QStringLiteral("Could not save the invoice: The server refused the request. "
                                                   "Please try again later.");
    }
    void paymentMessagesAreInTheActiveLanguage()
    {
        QFETCH(bool, refused);
        QFETCH(QString, said);
        AppLocalizations::activate({QStringLiteral("en"), {}});
        struct Vietnamese {
            ~Vietnamese() { AppLocalizations::activate({QStringLiteral("vi"), {}}); }
        } restore;
        openOrderOfOneCoffee();
        if (QTest::currentTestFailed())
            return;
        if (refused)
            f.office.server->fail(QStringLiteral("POST"), QStringLiteral("/api/invoice"), Failure::status(422, QString()),
                                  FakeBackOffice::Always);
        else
            f.office.server->close();
        QTest::mouseClick(part("orderSummaryPayButton"), Qt::LeftButton);
        QVERIFY(walkWaitFor([] { return shownPaymentSheet() != nullptr; }));
        QTest::mouseClick(shownPaymentSheet()->findChild<QPushButton*>(QStringLiteral("paymentCashPay")), Qt::LeftButton);
        // The payment's own message: over the sheet while it stays open, else over the screen.
        QString shown;
        walkWaitFor([&] {
            for (QWidget* widget : QApplication::allWidgets()) {
                auto* bar = qobject_cast<SnackBar*>(widget);
                if (bar && bar->objectName() == QLatin1String("paymentMessage") && bar->isVisible())
                    shown = bar->text();
            }
            return !shown.isEmpty();
        });
        QCOMPARE(shown.section(QLatin1Char('\n'), 0, 0), said);
        // Paid and reset, or refused with the sheet still open over the order.
        QCOMPARE(screen->controller().orderItems().isEmpty(), !refused);
        QCOMPARE(shownPaymentSheet() != nullptr, refused);
    }

    // The cashier leaves the selling screen while the receipt of a paid order prints. Opened
    // again, the floor plan shows the table free, not "Đang dùng": the order it kept is paid.
    void tableLeftDuringTheReceiptIsNotShownInUse_data()
    {
        QTest::addColumn<bool>("deletionRefused");
        QTest::newRow("order deleted once the screen is back") << false;
        QTest::newRow("order not deleted by the back office") << true;
    }
    void tableLeftDuringTheReceiptIsNotShownInUse()
    {
        QFETCH(bool, deletionRefused);
        if (deletionRefused)
            f.refuseOrderDeletions();
        openOrderOfOneCoffee();
        if (QTest::currentTestFailed())
            return;
        const QString paidId = *screen->controller().orderId();
        HeldReceiptHooks hooks;
        panel()->payment()->setPrintHooks(&hooks);
        QTest::mouseClick(part("orderSummaryPayButton"), Qt::LeftButton);
        QVERIFY(walkWaitFor([] { return shownPaymentSheet() != nullptr; }));
        QTest::mouseClick(shownPaymentSheet()->findChild<QPushButton*>(QStringLiteral("paymentCashPay")), Qt::LeftButton);
        QVERIFY(walkWaitFor([&] { return hooks.printing; }));
        QCOMPARE(f.invoicePosts().size(), 1);

        closeScreen();
        if (auto* sheet = shownPaymentSheet())
            delete sheet;
        *hooks.held = false;
        brix::testing::settle();

        openScreen();
        // The paid order leaves the back office once the screen is back, or stays there paid.
        if (!deletionRefused)
            QVERIFY(walkWaitFor([&] { return !f.serverHasOrder(paidId); }));
        auto* view = part<TablePosAreaTablesView>("areaTablesView_1");
        QVERIFY(walkWaitFor([&] { return view && view->tablesModel()->rowCount() > 0; }));
        brix::testing::settle();
        const QAbstractItemModel* tiles = view->tablesModel();
        int row = -1;
        for (int i = 0; i < tiles->rowCount(); ++i) {
            if (tiles->index(i, 0).data().toString() == QStringLiteral("Bàn 101"))
                row = i;
        }
        QVERIFY(row >= 0);
        QVERIFY(!tiles->index(row, 0).data(TablePosTablesModel::OccupiedRole).toBool());
        QCOMPARE(tiles->index(row, 0).data(Qt::AccessibleTextRole).toString(), QStringLiteral("Bàn 101"));
        // Opened, it has no order to pay.
        chooseTable(QStringLiteral("Bàn 101"));
        brix::testing::settle();
        QVERIFY(screen->controller().orderItems().isEmpty());
        QVERIFY(screen->controller().orderId() != std::optional<QString>(paidId));
        QCOMPARE(f.serverHasOrder(paidId), deletionRefused);
        QCOMPARE(f.invoicePosts().size(), 1);
    }

    // The cashier leaves a payment still waiting for the back office (Esc), picks another
    // table with an open order and adds a line to it. The sale's outcome, answered or past its
    // deadline, is the paid table's: its receipt and its labels, its draft gone; the other
    // table keeps its order on the panel and on the back office.
    void aPaymentLeftForAnotherTableKeepsToItsOrder_data()
    {
        QTest::addColumn<bool>("queued");
        QTest::addColumn<bool>("previewed");
        QTest::newRow("answered, printed at once") << false << false;
        QTest::newRow("answered, shown before printing") << false << true;
        QTest::newRow("past the deadline, printed at once") << true << false;
        QTest::newRow("past the deadline, shown before printing") << true << true;
    }
    void aPaymentLeftForAnotherTableKeepsToItsOrder()
    {
        QFETCH(bool, queued);
        QFETCH(bool, previewed);
        if (previewed) {
            // The receipt is shown before it prints: what it says is read on the screen.
            auto receipts = f.office.container->read(invoicePrintSettingsStorageProvider);
            InvoicePrintSettingsSnapshot::Changes preview;
            preview.autoPrintOnPayment = false;
            receipts->save(key(), receipts->load(key()).copyWith(preview));
        }
        // "Bàn 101": two "Bạc xỉu" on one line, 58.000đ.
        openScreen();
        chooseTable(QStringLiteral("Bàn 101"));
        addProductByCode(QStringLiteral("CF03"));
        addProductByCode(QStringLiteral("CF03"));
        if (QTest::currentTestFailed())
            return;
        QVERIFY(walkWaitFor([&] { return screen->controller().orderCode().has_value(); }));
        const QString paidId = *screen->controller().orderId();
        const QString reference = *screen->controller().orderCode();
        QCOMPARE(screen->controller().orderItems().size(), 1);

        // The sale's answer held back: trickling past the deadline, or a few seconds late.
        f.office.server->fail(QStringLiteral("POST"), QStringLiteral("/api/invoice"),
                              queued ? Failure::trickle(1000) : Failure::delay(6000), FakeBackOffice::Always);
        QTest::mouseClick(part("orderSummaryPayButton"), Qt::LeftButton);
        QVERIFY(walkWaitFor([] { return shownPaymentSheet() != nullptr; }));
        UnifiedPaymentSheet* sheet = shownPaymentSheet();
        QTest::mouseClick(sheet->findChild<QPushButton*>(QStringLiteral("paymentCashPay")), Qt::LeftButton);
        QVERIFY(walkWaitFor([&] { return !f.invoicePosts().isEmpty(); }));
        QTest::keyClick(sheet, Qt::Key_Escape);
        QVERIFY(walkWaitFor([] { return shownPaymentSheet() == nullptr; }));

        // "Bàn 102" holds the back office's open order of two lines; one more is added.
        chooseTable(QStringLiteral("Bàn 102"));
        QVERIFY(walkWaitFor([&] { return screen->controller().orderItems().size() == 2; }));
        const QString otherId = *screen->controller().orderId();
        addProductByCode(QStringLiteral("TS01"));
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(screen->controller().orderItems().size(), 3);
        QVERIFY2(!saidOnScreen().contains(QStringLiteral("thành công")),
                 "the back office answered before the cashier moved on");

        const QString said = queued ? QStringLiteral("Thanh toán tiền mặt thành công (đang chờ đồng bộ)")
                                    : QStringLiteral("Thanh toán tiền mặt thành công");
        if (queued)
            f.clock->advance(PaymentFixture::kAnswerDeadline);
        QVERIFY(walkWaitFor([&] { return saidOnScreen().contains(said); }));
        if (previewed) {
            // The cashier is at another table: the preview is offered on the panel, and opened
            // from there it is of the paid order: its code, its line, its total.
            auto* offered = part<QPushButton>("orderSummaryReceiptOfferOpen");
            QVERIFY(walkWaitFor([&] { return offered->isVisible(); }));
            QVERIFY(!visibleDialog(screen.get(), "paidInvoicePreviewDialog"));
            QTest::mouseClick(offered, Qt::LeftButton);
            QDialog* preview = nullptr;
            QVERIFY(walkWaitFor([&] { return (preview = visibleDialog(screen.get(), "paidInvoicePreviewDialog")); }));
            QStringList shown;
            for (QLabel* label : preview->findChildren<QLabel*>())
                shown << label->text();
            const QString text = shown.join(QLatin1Char('|'));
            if (queued)
                QVERIFY2(text.contains(reference), qPrintable(text));
            QVERIFY2(text.contains(QStringLiteral("Bạc xỉu")), qPrintable(text));
            QVERIFY2(text.contains(QStringLiteral("58.000")), qPrintable(text));
            for (const QString& other : {QStringLiteral("Cà phê đen"), QStringLiteral("Trà sữa trân châu"),
                                         QStringLiteral("Ít đá"), QStringLiteral("100.000")})
                QVERIFY2(!text.contains(other), qPrintable(text));
            QTest::keyClick(preview, Qt::Key_Escape);
            QVERIFY(walkWaitFor([&] { return !visibleDialog(screen.get(), "paidInvoicePreviewDialog"); }));
        } else {
            QVERIFY(walkWaitFor([&] { return receiptPrinter->jobs.size() == 1; }));
        }
        // One label for each "Bạc xỉu" paid, none of the other table's.
        QVERIFY(walkWaitFor([&] { return labelPrinter->jobs.size() == 1; }));
        QCOMPARE(int(brix::testing::readEscPosRaster(labelPrinter->jobs.first()).images.size()), 2);

        // The other table's order stays on the panel, in its draft and on the back office.
        brix::testing::settle();
        QCOMPARE(screen->controller().selectedTable()->tableName, QStringLiteral("Bàn 102"));
        QCOMPARE(screen->controller().orderItems().size(), 3);
        QCOMPARE(screen->controller().orderId(), std::optional<QString>(otherId));
        QVERIFY(f.serverHasOrder(otherId));
        chooseTable(QStringLiteral("Bàn 101"));
        brix::testing::settle();
        QVERIFY(screen->controller().orderItems().isEmpty());
        QVERIFY(screen->controller().orderId() != std::optional<QString>(paidId));
        // Its lines come from the draft kept on this device, the back office out of reach.
        const quint16 port = f.office.server->port();
        f.office.server->close();
        chooseTable(QStringLiteral("Bàn 102"));
        QCOMPARE(screen->controller().orderItems().size(), 3);
        QCOMPARE(screen->controller().orderId(), std::optional<QString>(otherId));

        // The back office answers again: the sale is stored once and the paid order goes.
        f.office.server->clearFailures();
        QCOMPARE(f.office.server->listen(port), port);
        QVERIFY(walkWaitFor([&] {
            const auto unsent = f.offline->outboxStore()->unsent(key());
            return std::none_of(unsent.begin(), unsent.end(),
                                [](const OutboxEvent& event) { return event.status == OutboxStatus::inflight; });
        }));
        if (queued) {
            // The queued sale goes at its next try.
            QVERIFY(walkWaitFor([&] { return !f.sync->lock()->isHeld(key()); }));
            f.clock->advance(std::chrono::minutes(10));
            brix::testing::wait(f.sync->pushOnly(key()));
        }
        QVERIFY(walkWaitFor([&] { return f.storedWithReference(reference) == 1; }));
        QVERIFY(walkWaitFor([&] {
            f.clock->advance(std::chrono::seconds(5));
            return !f.serverHasOrder(paidId);
        }));
        QVERIFY(f.serverHasOrder(otherId));
        for (const RecordedRequest& sent : f.invoicePosts())
            QCOMPARE(sent.jsonBody()["amount"], Json(58000.0));
        QCOMPARE(f.storedWithReference(reference), 1);
    }

    // Pay pressed while the table's new order is still being created on the back office; the
    // cashier leaves the sheet and opens a table with an open order of its own. The sale pays
    // the order created for the paid lines, and that order alone is deleted.
    void aPaymentLeftWhileItsOrderIsCreatedPaysThatOrder()
    {
        openScreen();
        chooseTable(QStringLiteral("Bàn 101"));
        f.office.server->fail(QStringLiteral("POST"), QStringLiteral("/api/order"), Failure::delay(3000));
        addProductByCode(QStringLiteral("CF03"));
        if (QTest::currentTestFailed())
            return;
        QVERIFY(!screen->controller().orderId());
        QTest::mouseClick(part("orderSummaryPayButton"), Qt::LeftButton);
        QVERIFY(walkWaitFor([] { return shownPaymentSheet() != nullptr; }));
        UnifiedPaymentSheet* sheet = shownPaymentSheet();
        QTest::mouseClick(sheet->findChild<QPushButton*>(QStringLiteral("paymentCashPay")), Qt::LeftButton);
        QTest::keyClick(sheet, Qt::Key_Escape);
        QVERIFY(walkWaitFor([] { return shownPaymentSheet() == nullptr; }));
        // "Bàn 102" holds the back office's open order "DH000001" of two lines.
        chooseTable(QStringLiteral("Bàn 102"));
        QVERIFY(walkWaitFor([&] { return screen->controller().orderItems().size() == 2; }));
        const QString otherId = *screen->controller().orderId();
        QVERIFY2(f.invoicePosts().isEmpty(), "the order was created before the cashier moved on");

        QVERIFY(walkWaitFor([&] { return saidOnScreen().contains(QStringLiteral("Thanh toán tiền mặt thành công")); }));
        QCOMPARE(f.invoicePosts().size(), 1);
        const Json sold = f.invoicePosts().first().jsonBody();
        QCOMPARE(sold["amount"], Json(29000.0));
        const QString reference = QString::fromStdString(sold["refTransactionCode"].get<std::string>());
        QVERIFY2(reference != QStringLiteral("DH000001"), qPrintable(reference));
        QVERIFY(walkWaitFor([&] { return f.storedWithReference(reference) == 1; }));
        // The created order goes once the sale is stored; the other table's stays.
        QList<RecordedRequest> deleted;
        QVERIFY(walkWaitFor([&] {
            deleted.clear();
            for (const RecordedRequest& request : f.office.server->requests())
                if (request.method == QLatin1String("DELETE") && request.path.startsWith(QLatin1String("/api/order/")))
                    deleted << request;
            return !deleted.isEmpty();
        }));
        for (const RecordedRequest& request : deleted)
            QVERIFY2(request.path != QStringLiteral("/api/order/") + otherId, qPrintable(request.path));
        QVERIFY(f.serverHasOrder(otherId));
        QCOMPARE(screen->controller().selectedTable()->tableName, QStringLiteral("Bàn 102"));
        QCOMPARE(screen->controller().orderItems().size(), 2);
        QCOMPARE(screen->controller().orderId(), std::optional<QString>(otherId));
    }

    // An invoice discount larger than what is left after a line goes is capped, and the
    // back office receives the capped discount and an amount that adds up.
    void invoiceDiscountIsCappedWhenLinesGo()
    {
        openScreen();
        chooseTable(QStringLiteral("Bàn 101"));
        addProductByCode(QStringLiteral("CF03"));
        addProductByCode(QStringLiteral("CF01"));
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(screen->controller().orderItems().size(), 2);
        // 50.000 off 49.000 is capped when taken; the 29.000 line goes, leaving 20.000.
        QTest::mouseClick(part("invoiceDiscountButton"), Qt::LeftButton);
        QDialog* discount = nullptr;
        QVERIFY(walkWaitFor([&] { return (discount = visibleDialog(screen.get(), "tablePosInvoiceDiscountDialog")); }));
        QTest::mouseClick(discount->findChild<QPushButton*>(QStringLiteral("invoiceDiscountAmount_2")), Qt::LeftButton);
        QVERIFY(walkWaitFor([&] { return screen->controller().invoiceDiscountAmount() > 0; }));
        auto* lines = part<OrderSummaryLinesView>("orderSummaryLines");
        QVERIFY(lines);
        QTest::mouseClick(lines->viewport(), Qt::LeftButton, {},
                          lines->removeButtonRect(lines->visualRect(lines->model()->index(0, 0))).center());
        QVERIFY(walkWaitFor([&] { return screen->controller().orderItems().size() == 1; }));
        QCOMPARE(part<QLabel>("orderSummaryDiscountValue")->text(), QStringLiteral("-20.000đ"));
        QCOMPARE(part<QLabel>("orderSummaryGrandTotalValue")->text(), QStringLiteral("0đ"));
        // The line back: 20.000 stays taken off.
        addProductByCode(QStringLiteral("CF03"));
        if (QTest::currentTestFailed())
            return;
        QVERIFY(walkWaitFor([&] { return part<QLabel>("orderSummaryGrandTotalValue")->text() == QStringLiteral("29.000đ"); }));
        QCOMPARE(part<QLabel>("orderSummaryDiscountValue")->text(), QStringLiteral("-20.000đ"));
        QCOMPARE(part<QLabel>("orderSummaryNetValue")->text(), QStringLiteral("29.000đ"));

        payInCash();
        if (QTest::currentTestFailed())
            return;
        QVERIFY(walkWaitFor([&] { return f.invoicePosts().size() == 1; }));
        const Json body = f.invoicePosts().first().jsonBody();
        QCOMPARE(body["reductionAmount"], Json(20000.0));
        QCOMPARE(body["amount"], Json(29000.0));
        QCOMPARE(body["totalAmount"].get<double>() - body["productReductionAmount"].get<double>()
                     - body["reductionAmount"].get<double>() + body["surchargeAmount"].get<double>()
                     + body["taxAmount"].get<double>(),
                 29000.0);
        const QString reference = QString::fromStdString(body["refTransactionCode"].get<std::string>());
        QVERIFY(walkWaitFor([&] { return f.storedWithReference(reference) == 1; }));
    }
};

BRIX_TEST_CLASS(OrderPanelWholeRoadTest)
#include "order_panel_whole_road_test.moc"
