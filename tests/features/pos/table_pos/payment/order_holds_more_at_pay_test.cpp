// The sale is of the whole order it pays. When the save before the sale brings what the
// cashier did not see (the table's open order, unreadable until then, merged in; or the
// table's load finishing meanwhile), nothing is written or sent: the cashier is told the
// order holds more, the panel shows the whole order, the sheet its new total, and the next
// press pays that.

#include "platform/async/detach.h"
#include "payment_test_support.h"
#include "payment_test_metatypes.h"
#include "test_registry.h"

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

private slots:
    void init()
    {
        qRegisterMetaType<brix::TablePosMessageKind>();
        QVERIFY(f.start());
    }
    void cleanup()
    {
        payment.reset();
        messages.reset();
        amountDue.reset();
        f.stop();
        f.hooks = {};
        f.feedback = {};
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
        f.office.server->fail(QStringLiteral("POST"), QStringLiteral("/api/order/search-pending"), Failure::delay(5000));
        auto choosing = f.controller->handleTableSelected(QStringLiteral("1"), QStringLiteral("Tầng trệt"), tableOne());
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
};

BRIX_TEST_CLASS(OrderHoldsMoreAtPayTest)
#include "order_holds_more_at_pay_test.moc"
