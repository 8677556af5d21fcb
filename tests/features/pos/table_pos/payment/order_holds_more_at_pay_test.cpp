// The sale is of the whole order it pays. When the save before the sale brings what the
// cashier did not see (the table's open order, unreadable until then, merged in; or the
// table's load finishing meanwhile), nothing is written or sent: the cashier is told the
// order holds more, the panel shows the whole order, the sheet its new total, and the next
// press pays that.

#include "common_widgets/snack_bar.h"
#include "core/utils/number_formatter.h"
#include "features/pos/presentation/table_pos/order_summary_panel.h"
#include "features/pos/presentation/table_pos/payment/unified_payment_sheet.h"
#include "features/pos/presentation/table_pos/table_pos_screen.h"
#include "platform/async/detach.h"
#include "payment_test_support.h"
#include "payment_test_metatypes.h"
#include "selling_screen_walk.h"
#include "test_registry.h"
#include "../table_pos_screen_support.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using namespace brix;
using brix::testing::Failure;
using brix::testing::FakeBackOffice;
using brix::testing::PaymentFixture;
using brix::testing::wait;

namespace {

const QString kHoldsMore =
    QStringLiteral("Đơn của bàn có thêm món so với lúc bấm thanh toán. Đơn đã được cập nhật, vui lòng kiểm tra và thu "
                   "theo tổng mới.");

}  // namespace

class OrderHoldsMoreAtPayTest : public QObject {
    Q_OBJECT

    PaymentFixture f;
    std::unique_ptr<OrderPanelPayment> payment;
    std::unique_ptr<QSignalSpy> messages;
    std::unique_ptr<QSignalSpy> amountDue;

    // Another till of the account: its own drafts, the same back office.
    brix::testing::ScriptedTablePosFeedback otherFeedback;
    brix::testing::ScriptedTablePosNavigation otherNavigation;
    brix::testing::ScriptedTablePosDialogs otherDialogs;

    void makePayment()
    {
        payment = std::make_unique<OrderPanelPayment>(*f.controller, [this] { return f.totals(); }, f.dependencies());
        payment->setPrintHooks(&f.hooks);
        messages = std::make_unique<QSignalSpy>(payment.get(), &OrderPanelPayment::messageShown);
        amountDue = std::make_unique<QSignalSpy>(payment.get(), &OrderPanelPayment::amountDueChanged);
    }
    QString lastMessage() const { return messages->isEmpty() ? QString() : messages->last().at(1).toString(); }
    std::unique_ptr<TablePosScreenController> otherTill()
    {
        TablePosScreenDependencies deps;
        deps.container = f.office.container.get();
        deps.outbox = f.service;
        deps.scope = std::make_shared<brix::testing::InMemoryTablePosScope>();
        deps.discounts = std::make_shared<brix::testing::FixedTablePosDiscounts>();
        deps.tableManagementEnabled = [] { return true; };
        deps.clock = f.clock.get();
        deps.openOfflineModule = false;
        return std::make_unique<TablePosScreenController>(
            deps, TablePosScreenPorts{&otherFeedback, &otherNavigation, &otherDialogs, nullptr});
    }
    static PosTable tableOne() { return PosTable{QStringLiteral("1"), QStringLiteral("Bàn 1"), 1}; }
    static PosOrderItem bacXiu() { return brix::testing::paymentLine(QStringLiteral("103"), QStringLiteral("Bạc xỉu"), 25000); }

    // Nothing was written or sent, the cashier read why, the panel shows the three lines and
    // the sheet was handed their total; paying that total sells them all.
    void expectTheWholeOrderToPay(const QString& orderId)
    {
        QCOMPARE(lastMessage(), kHoldsMore);
        QCOMPARE(messages->last().at(0).value<TablePosMessageKind>(), TablePosMessageKind::Warning);
        QVERIFY(f.invoicePosts().isEmpty());
        QVERIFY(f.offline->outboxStore()->unsent(PaymentFixture::kKey).empty());
        QCOMPARE(f.controller->orderId(), std::optional<QString>(orderId));
        QCOMPARE(f.controller->orderItems().size(), 3);
        QCOMPARE(f.totals().grandTotal, PaymentFixture::kGrandTotal + 25000);
        QCOMPARE(amountDue->size(), 1);
        QCOMPARE(amountDue->first().at(0).toDouble(), PaymentFixture::kGrandTotal + 25000);
        QCOMPARE(payment->amountDue(), PaymentFixture::kGrandTotal + 25000);

        QVERIFY(wait(payment->handlePayment(OrderPaymentMethod::cash, 200000, std::nullopt)));
        QCOMPARE(lastMessage(), QStringLiteral("Thanh toán tiền mặt thành công"));
        QCOMPARE(f.invoicePosts().size(), 1);
        const Json sold = f.invoicePosts().first().jsonBody();
        QCOMPARE(sold["amount"], Json(PaymentFixture::kGrandTotal + 25000));
        QCOMPARE(sold["details"].size(), std::size_t(3));
        QCOMPARE(sold["changeAmount"], Json(200000 - PaymentFixture::kGrandTotal - 25000));
    }

    std::unique_ptr<TablePosScreen> screen;

    void openScreen()
    {
        screen = brix::testing::openSellingScreen(*f.office.container, f.clock.get(), f.clock.get());
        QVERIFY(screen);
        auto* panel = screen->findChild<OrderSummaryPanel*>(QStringLiteral("orderSummaryPanel"));
        QVERIFY(panel);
        panel->payment()->setDependencies(f.dependencies());
        panel->payment()->setPrintHooks(nullptr);
    }
    static QStringList sheetMessages(UnifiedPaymentSheet* sheet)
    {
        QStringList texts;
        for (SnackBar* bar : sheet->findChildren<SnackBar*>())
            if (bar->isVisible())
                texts << bar->text();
        return texts;
    }

private slots:
    void init()
    {
        brix::testing::applyTablePosTheme(QStringLiteral("light"));
        qRegisterMetaType<brix::TablePosMessageKind>();
        QVERIFY(f.start());
    }
    void cleanup()
    {
        if (auto* sheet = brix::testing::shownPaymentSheet())
            delete sheet;
        screen.reset();
        brix::testing::settle();
        payment.reset();
        messages.reset();
        amountDue.reset();
        f.stop();
        f.hooks = {};
        f.feedback = {};
        brix::testing::applyTablePosTheme(QString());
    }

    // Table 1 holds an open order of two lines (167.500 đ) this till could not read; the
    // cashier adds "Bạc xỉu" (25.000 đ); the back office answers again and pay is pressed at
    // once with the 25.000 đ shown.
    void anOpenOrderReadOnlyAtPayIsPaidWhole_data()
    {
        QTest::addColumn<Failure>("unreadable");
        QTest::newRow("503") << Failure::status(503, QStringLiteral("Bảo trì"));
        QTest::newRow("rows of the wrong shape")
            << Failure::body(Json{{"success", true}, {"data", Json::array({1, 2})}, {"count", 2}});
    }
    void anOpenOrderReadOnlyAtPayIsPaidWhole()
    {
        QFETCH(Failure, unreadable);
        // Another till took the order.
        std::unique_ptr<TablePosScreenController> other = otherTill();
        std::swap(other, f.controller);
        f.takeOrder();
        std::swap(other, f.controller);
        const QString openId = *other->orderId();
        other.reset();

        f.office.server->fail(QStringLiteral("POST"), QStringLiteral("/api/order/search-pending"), unreadable,
                              FakeBackOffice::Always);
        wait(f.controller->handleTableSelected(QStringLiteral("1"), QStringLiteral("Tầng trệt"), tableOne()));
        QVERIFY(f.controller->isOpenOrderUnknown(QStringLiteral("1")));
        wait(f.controller->handleProductAdded(bacXiu()));
        QCOMPARE(f.controller->orderItems().size(), 1);
        QVERIFY(!f.controller->orderId());
        f.office.server->clearFailures();

        makePayment();
        QCOMPARE(payment->amountDue(), 25000.0);
        QVERIFY(!wait(payment->handlePayment(OrderPaymentMethod::cash, 25000, std::nullopt)));
        expectTheWholeOrderToPay(openId);
    }

    // Table 1's order was kept here with two lines; another till added "Bạc xỉu". The cashier
    // comes back to table 1 and presses pay while its open order is still loading.
    void anOrderLoadingAtPayIsPaidWhole()
    {
        f.takeOrder();
        const QString openId = *f.controller->orderId();
        std::unique_ptr<TablePosScreenController> other = otherTill();
        wait(other->handleTableSelected(QStringLiteral("1"), QStringLiteral("Tầng trệt"), tableOne()));
        QCOMPARE(other->orderId(), std::optional<QString>(openId));
        wait(other->handleProductAdded(bacXiu()));
        QVERIFY(!other->isSavingOrder());
        other.reset();

        wait(f.controller->handleTableSelected(QStringLiteral("2"), QStringLiteral("Tầng trệt"),
                                               PosTable{QStringLiteral("2"), QStringLiteral("Bàn 2"), 2}));
        f.answerOnTheClock();
        const auto searches = [&] {
            return f.office.server->requests(QStringLiteral("POST"), QStringLiteral("/api/order/search-pending")).size();
        };
        const qsizetype searched = searches();
        f.office.server->fail(QStringLiteral("POST"), QStringLiteral("/api/order/search-pending"), Failure::delay(5000));
        auto choosing = f.controller->handleTableSelected(QStringLiteral("1"), QStringLiteral("Tầng trệt"), tableOne());
        // Held on the back office's clock from the moment it arrives.
        QTRY_COMPARE(searches(), searched + 1);
        brix::testing::settle();
        // The kept draft shows at once, the table's open order is on its way.
        QVERIFY(f.controller->isLoadingOpenOrder());
        QCOMPARE(f.controller->orderItems().size(), 2);
        QCOMPARE(f.controller->orderId(), std::optional<QString>(openId));

        makePayment();
        QCOMPARE(payment->amountDue(), PaymentFixture::kGrandTotal);
        auto paid = std::make_shared<std::optional<bool>>();
        async::detach(brix::testing::payInBackground(payment.get(), paid), QStringLiteral("test: pay"));
        brix::testing::settle();
        QVERIFY(!paid->has_value());
        QVERIFY(f.invoicePosts().isEmpty());
        f.clock->advance(std::chrono::seconds(5));
        QTRY_VERIFY(paid->has_value());
        wait(std::move(choosing));
        QCOMPARE(**paid, false);
        expectTheWholeOrderToPay(openId);
    }

    // Through the window: "Bàn 102" holds the back office's open order of two lines, which
    // this till could not read ("Chưa rõ"); the cashier adds "Bạc xỉu", the back office
    // answers again, and pay is pressed with the one line shown. The sheet stays, says the
    // order holds more and shows the whole order's total; paying that sells every line.
    void theSheetTakesTheWholeOrdersTotal()
    {
        f.office.server->fail(QStringLiteral("POST"), QStringLiteral("/api/order/search-pending"),
                              Failure::status(503, QStringLiteral("Bảo trì")), FakeBackOffice::Always);
        openScreen();
        QVERIFY(brix::testing::chooseTableOn(*screen, QStringLiteral("Bàn 102")));
        QVERIFY(brix::testing::walkWaitFor([&] { return screen->controller().isOpenOrderUnknown(
                                                         screen->controller().selectedTable()->tableId); }));
        QVERIFY(brix::testing::addProductByCodeOn(*screen, QStringLiteral("CF03")));
        brix::testing::settle();
        QCOMPARE(screen->controller().orderItems().size(), 1);
        QVERIFY(!screen->controller().orderId());
        const double shown = screen->findChild<OrderSummaryPanel*>(QStringLiteral("orderSummaryPanel"))->totals().grandTotal;
        f.office.server->clearFailures();

        QTest::mouseClick(screen->findChild<QWidget*>(QStringLiteral("orderSummaryPayButton")), Qt::LeftButton);
        QVERIFY(brix::testing::walkWaitFor([] { return brix::testing::shownPaymentSheet() != nullptr; }));
        UnifiedPaymentSheet* sheet = brix::testing::shownPaymentSheet();
        QCOMPARE(sheet->total(), shown);
        QTest::mouseClick(sheet->findChild<QPushButton*>(QStringLiteral("paymentCashPay")), Qt::LeftButton);
        QVERIFY(brix::testing::walkWaitFor([&] { return sheetMessages(sheet).contains(kHoldsMore); }));
        QVERIFY(brix::testing::walkWaitFor([&] { return !sheet->isPaying(); }));
        QVERIFY(sheet->isVisible());
        QVERIFY(f.invoicePosts().isEmpty());
        QCOMPARE(screen->controller().orderItems().size(), 3);
        const double whole = screen->findChild<OrderSummaryPanel*>(QStringLiteral("orderSummaryPanel"))->totals().grandTotal;
        QVERIFY(whole > shown);
        QCOMPARE(sheet->total(), whole);
        QCOMPARE(sheet->findChild<QLabel*>(QStringLiteral("paymentSheetFooterTotal"))->text(),
                 NumberFormatter::formatNumber(whole) + QStringLiteral("đ"));

        QTest::mouseClick(sheet->findChild<QPushButton*>(QStringLiteral("paymentCashPay")), Qt::LeftButton);
        QVERIFY(brix::testing::walkWaitFor([] { return brix::testing::shownPaymentSheet() == nullptr; }));
        QCOMPARE(f.invoicePosts().size(), 1);
        const Json sold = f.invoicePosts().first().jsonBody();
        QCOMPARE(sold["amount"], Json(whole));
        QCOMPARE(sold["details"].size(), std::size_t(3));
    }
};

BRIX_TEST_CLASS(OrderHoldsMoreAtPayTest)
#include "order_holds_more_at_pay_test.moc"
