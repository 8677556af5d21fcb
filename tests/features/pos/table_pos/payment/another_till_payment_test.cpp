// Two tills of one account show the same table's order; the back office keeps one invoice
// per key (account, store, order code), whichever till sends it. A till whose sale is
// answered with the other till's invoice took nothing: the cashier is told the order was
// paid already, the sale's record says so and is never sent again. A till's own sale sent
// again (its answer lost) is still its success.

#include "payment_test_support.h"
#include "payment_test_metatypes.h"
#include "test_registry.h"

#include "platform/async/detach.h"

#include <QSignalSpy>
#include <QTest>

using namespace brix;
using brix::testing::Failure;
using brix::testing::PaymentFixture;
using brix::testing::wait;

namespace {

const QString kPaidElsewhere = QStringLiteral(
    "Đơn hàng này đã được thanh toán ở máy khác. Lần thanh toán này không được ghi nhận, vui lòng hoàn lại tiền cho "
    "khách.");
const QString kPaidHere = QStringLiteral("Thanh toán tiền mặt thành công");

}  // namespace

class AnotherTillPaymentTest : public QObject {
    Q_OBJECT

    // Till 1 runs the back office; till 2 is signed in to it with the same account.
    PaymentFixture first;
    PaymentFixture second;

    struct Till {
        std::unique_ptr<OrderPanelPayment> payment;
        std::unique_ptr<QSignalSpy> messages;

        QString lastMessage() const { return messages->isEmpty() ? QString() : messages->last().at(1).toString(); }
    };
    Till one;
    Till two;

    static void makePayment(PaymentFixture& f, Till& till)
    {
        till.payment = std::make_unique<OrderPanelPayment>(*f.controller, [&f] { return f.totals(); }, f.dependencies());
        till.payment->setPrintHooks(&f.hooks);
        till.messages = std::make_unique<QSignalSpy>(till.payment.get(), &OrderPanelPayment::messageShown);
    }
    static bool pay(Till& till, OrderPaymentMethod method = OrderPaymentMethod::cash, double entered = 200000)
    {
        return wait(till.payment->handlePayment(method, entered, std::nullopt));
    }
    // Till 1 takes the table's order; till 2 picks the table and shows it from the back office.
    QString orderOnBothTills()
    {
        first.takeOrder();
        const QString orderId = first.controller->orderId().value_or(QString());
        wait(second.controller->handleTableSelected(QStringLiteral("1"), QStringLiteral("Tầng trệt"),
                                                    PosTable{QStringLiteral("1"), QStringLiteral("Bàn 1"), 1}));
        brix::testing::settle();
        return orderId;
    }
    static std::optional<OutboxEvent> saleOf(PaymentFixture& f, const QString& orderId)
    {
        return f.offline->outboxStore()->saleOfOrder(PaymentFixture::kKey, orderId);
    }
    // Every push the till's sync may run now has run.
    static void pushAll(PaymentFixture& f)
    {
        for (int round = 0; round < 3; ++round) {
            QTRY_VERIFY(!f.sync->lock()->isHeld(PaymentFixture::kKey));
            f.clock->advance(std::chrono::minutes(10));
            wait(f.sync->pushOnly(PaymentFixture::kKey));
        }
        QTRY_VERIFY(!f.sync->lock()->isHeld(PaymentFixture::kKey));
    }
    // The requests that carried this sale (its own invoice date: the tills' clocks differ).
    static int postsOf(const PaymentFixture& f, const OutboxEvent& sale)
    {
        const Json date = sale.payload.value_or(Json::object()).value("invoiceDate", Json());
        int posts = 0;
        for (const auto& request : f.invoicePosts())
            posts += request.jsonBody().value("invoiceDate", Json()) == date ? 1 : 0;
        return posts;
    }

private slots:
    void init()
    {
        qRegisterMetaType<brix::TablePosMessageKind>();
        // Only the back office's held answers (on till 1's clock) keep a till waiting.
        for (PaymentFixture* till : {&first, &second})
            till->timeouts = BrixApiTimeouts{std::chrono::seconds(30), std::chrono::seconds(30), std::chrono::seconds(30)};
        QVERIFY(first.start());
        QVERIFY(second.startBeside(first));
    }
    void cleanup()
    {
        one = {};
        two = {};
        second.stop();
        first.stop();
        first.hooks = {};
        second.hooks = {};
    }

    void anotherTillsInvoiceHandedBackIsNoSaleHere_data()
    {
        QTest::addColumn<int>("laterBySeconds");
        QTest::addColumn<OrderPaymentMethod>("method");
        QTest::addColumn<double>("entered");
        QTest::newRow("a minute later, in cash") << 60 << OrderPaymentMethod::cash << 200000.0;
        QTest::newRow("the same second, by card") << 0 << OrderPaymentMethod::card << 0.0;
        QTest::newRow("the same second, other cash handed over") << 0 << OrderPaymentMethod::cash << 170000.0;
    }
    // Till 1's sale is stored; till 2, still showing the order, pays it too.
    void anotherTillsInvoiceHandedBackIsNoSaleHere()
    {
        QFETCH(int, laterBySeconds);
        QFETCH(OrderPaymentMethod, method);
        QFETCH(double, entered);
        const QString orderId = orderOnBothTills();
        const QString code = first.controller->orderCode().value_or(QString());
        QVERIFY(!code.isEmpty());
        QCOMPARE(second.controller->orderId(), std::optional<QString>(orderId));
        QCOMPARE(second.controller->orderItems().size(), 2);
        makePayment(first, one);
        makePayment(second, two);

        QVERIFY(pay(one));
        QCOMPARE(one.lastMessage(), kPaidHere);
        second.clock->advance(std::chrono::seconds(laterBySeconds));
        QSignalSpy completed(two.payment.get(), &OrderPanelPayment::paymentCompleted);

        QVERIFY(!pay(two, method, entered));
        QCOMPARE(two.lastMessage(), kPaidElsewhere);
        QCOMPARE(two.messages->last().at(0).value<TablePosMessageKind>(), TablePosMessageKind::Warning);
        QCOMPARE(completed.count(), 0);
        QVERIFY(!second.hooks.calls.contains(QStringLiteral("autoPrint")));
        QCOMPARE(first.storedWithReference(code), 1);
        const std::optional<OutboxEvent> record = saleOf(second, orderId);
        QVERIFY(record);
        QCOMPARE(record->status, OutboxStatus::superseded);

        // The order is paid on till 2 now: pressing pay again sends nothing.
        const int posts = first.invoicePosts().size();
        QVERIFY(!pay(two, method, entered));
        QVERIFY2(two.lastMessage().startsWith(QStringLiteral("Đơn hàng này đã được thanh toán")),
                 qPrintable(two.lastMessage()));
        // Nor does any sync of till 2 send it again.
        pushAll(second);
        QCOMPARE(first.invoicePosts().size(), posts);
        QCOMPARE(saleOf(second, orderId)->status, OutboxStatus::superseded);
        QCOMPARE(first.storedWithReference(code), 1);
    }

    // Till 2's sale is stored first, its answer held on the way back; till 1 pays meanwhile
    // and gets till 2's invoice: till 2 has sold the order, till 1 nothing.
    void theSaleStoredFirstIsTheOneWhileItsAnswerIsHeld()
    {
        const QString orderId = orderOnBothTills();
        const QString code = first.controller->orderCode().value_or(QString());
        makePayment(first, one);
        makePayment(second, two);
        first.answerOnTheClock();
        first.office.server->fail(QStringLiteral("POST"), QStringLiteral("/api/invoice"), Failure::delay(20000), 1);
        auto paidOnTwo = std::make_shared<std::optional<bool>>();
        async::detach(brix::testing::payInBackground(two.payment.get(), paidOnTwo));
        QTRY_COMPARE(first.storedWithReference(code), 1);
        QVERIFY(!paidOnTwo->has_value());

        first.clock->advance(std::chrono::minutes(1));
        QVERIFY(!pay(one));
        QCOMPARE(one.lastMessage(), kPaidElsewhere);
        QCOMPARE(saleOf(first, orderId)->status, OutboxStatus::superseded);

        first.clock->advance(std::chrono::seconds(20));
        QTRY_VERIFY(paidOnTwo->has_value());
        QCOMPARE(**paidOnTwo, true);
        QCOMPARE(two.lastMessage(), kPaidHere);
        QCOMPARE(saleOf(second, orderId)->status, OutboxStatus::succeeded);
        QCOMPARE(first.storedWithReference(code), 1);
    }

    // Till 2 pays first while the back office cannot be reached from it (queued); till 1's
    // sale is stored meanwhile, and till 2's sync then sends its own.
    void aQueuedSaleAnsweredWithAnotherTillsInvoiceIsNeverSentAgain()
    {
        const QString orderId = orderOnBothTills();
        const QString code = first.controller->orderCode().value_or(QString());
        makePayment(first, one);
        makePayment(second, two);
        // The connection closes before the back office reads the sale (the client tries twice).
        first.office.server->fail(QStringLiteral("POST"), QStringLiteral("/api/invoice"), Failure::drop());
        QVERIFY(pay(two));
        QCOMPARE(two.lastMessage(), QStringLiteral("Thanh toán tiền mặt thành công (đang chờ đồng bộ)"));
        QCOMPARE(first.storedWithReference(code), 0);
        QTRY_VERIFY(!second.sync->lock()->isHeld(PaymentFixture::kKey));

        first.clock->advance(std::chrono::minutes(1));
        QVERIFY(pay(one));
        QCOMPARE(one.lastMessage(), kPaidHere);

        const OutboxEvent queued = *saleOf(second, orderId);
        const int postsBefore = postsOf(first, queued);
        pushAll(second);
        QCOMPARE(postsOf(first, queued), postsBefore + 1);
        QCOMPARE(saleOf(second, orderId)->status, OutboxStatus::superseded);
        QCOMPARE(first.storedWithReference(code), 1);
        QVERIFY(second.offline->outboxStore()->unsent(PaymentFixture::kKey).empty());
        pushAll(second);
        QCOMPARE(postsOf(first, queued), postsBefore + 1);
        // Nor is it listed as a sale the back office refused.
        QVERIFY(second.offline->outboxStore()->refused(PaymentFixture::kKey, QStringLiteral("invoice")).empty());
    }

    void aKeptOrderPaidOnAnotherTillIsNotShownToPay_data()
    {
        QTest::addColumn<bool>("lineNeverSaved");
        QTest::newRow("every line saved") << false;
        QTest::newRow("a line whose save failed") << true;
    }
    // Till 2 leaves the table; till 1 pays the order and its worker deletes it; till 2 picks
    // the table again: its kept copy of the order is no order to pay.
    void aKeptOrderPaidOnAnotherTillIsNotShownToPay()
    {
        QFETCH(bool, lineNeverSaved);
        const QString orderId = orderOnBothTills();
        QCOMPARE(second.controller->orderId(), std::optional<QString>(orderId));
        const PosOrderItem added = brix::testing::paymentLine(QStringLiteral("103"), QStringLiteral("Bạc xỉu"), 25000);
        if (lineNeverSaved) {
            first.office.server->fail(QStringLiteral("PUT"), QStringLiteral("/api/order/:id"),
                                      Failure::status(503, QStringLiteral("Bảo trì")), 1);
            wait(second.controller->handleProductAdded(added));
            brix::testing::settle();
            QCOMPARE(second.controller->orderItems().size(), 3);
        }
        const PosTable table1{QStringLiteral("1"), QStringLiteral("Bàn 1"), 1};
        wait(second.controller->handleTableSelected(QStringLiteral("1"), QStringLiteral("Tầng trệt"),
                                                    PosTable{QStringLiteral("2"), QStringLiteral("Bàn 2"), 2}));
        makePayment(first, one);
        QVERIFY(pay(one));
        first.letDeletionsLook();
        QTRY_VERIFY(!first.serverHasOrder(orderId));

        second.feedback.shown.clear();
        wait(second.controller->handleTableSelected(QStringLiteral("1"), QStringLiteral("Tầng trệt"), table1));
        brix::testing::settle();
        QCOMPARE(second.controller->orderId(), std::optional<QString>());
        QCOMPARE(second.controller->orderCode(), std::optional<QString>());
        const QString gone = QStringLiteral(
            "Đơn của bàn này không còn trên hệ thống (đã được thanh toán hoặc đóng ở máy khác).");
        makePayment(second, two);
        if (!lineNeverSaved) {
            QVERIFY(second.controller->orderItems().isEmpty());
            QCOMPARE(second.feedback.texts(), QStringList{gone});
            QVERIFY(!two.payment->canOpen());
            // Picked once more, the table stays free and nothing is said again.
            wait(second.controller->handleTableSelected(QStringLiteral("1"), QStringLiteral("Tầng trệt"), table1));
            QVERIFY(second.controller->orderItems().isEmpty());
            QCOMPARE(second.feedback.texts(), QStringList{gone});
            return;
        }
        QCOMPARE(second.controller->orderItems(), QList<PosOrderItem>{added});
        QCOMPARE(second.feedback.texts(),
                 QStringList{gone + QStringLiteral(" Các món chưa được lưu lên đơn đó được giữ lại thành đơn mới.")});
        // Paid, it is a new order of its own, and the sale holds that line alone.
        const int creates = first.office.server->requests(QStringLiteral("POST"), QStringLiteral("/api/order")).size();
        QVERIFY(pay(two, OrderPaymentMethod::cash, 50000));
        QCOMPARE(two.lastMessage(), kPaidHere);
        QCOMPARE(first.office.server->requests(QStringLiteral("POST"), QStringLiteral("/api/order")).size(), creates + 1);
        const Json body = first.invoicePosts().last().jsonBody();
        QCOMPARE(body.value("details", Json()).size(), size_t(1));
        QCOMPARE(body["details"][0].value("productName", std::string()), std::string("Bạc xỉu"));
        QCOMPARE(body.value("amount", Json()), Json(25000.0));
    }

    void aResendOfThisTillsOwnSaleStillSucceeds_data()
    {
        QTest::addColumn<bool>("answerLost");
        QTest::newRow("stored, its answer lost") << true;
        QTest::newRow("stored, then answered 502") << false;
    }
    // Till 1's sale is stored but its answer does not come back: its sync sends it again
    // and the back office hands back this very sale.
    void aResendOfThisTillsOwnSaleStillSucceeds()
    {
        QFETCH(bool, answerLost);
        const QString orderId = orderOnBothTills();
        const QString code = first.controller->orderCode().value_or(QString());
        makePayment(first, one);
        if (answerLost)
            brix::testing::dropInvoiceCreateAfterStoring(*first.office.server);
        else
            first.office.server->fail(QStringLiteral("POST"), QStringLiteral("/api/invoice"),
                                      Failure::statusAfterHandling(502), 1);
        QVERIFY(pay(one));
        QCOMPARE(one.lastMessage(), QStringLiteral("Thanh toán tiền mặt thành công (đang chờ đồng bộ)"));
        QCOMPARE(first.storedWithReference(code), 1);
        pushAll(first);
        QVERIFY(first.invoicePosts().size() >= 2);
        QCOMPARE(saleOf(first, orderId)->status, OutboxStatus::succeeded);
        QCOMPARE(first.storedWithReference(code), 1);
        // Stored, so the worker deletes the paid order.
        first.letDeletionsLook();
        QTRY_VERIFY(!first.serverHasOrder(orderId));
    }
};

BRIX_TEST_CLASS(AnotherTillPaymentTest)

#include "another_till_payment_test.moc"
