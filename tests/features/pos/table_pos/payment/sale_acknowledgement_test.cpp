#include "payment_test_support.h"
#include "payment_test_metatypes.h"
#include "test_registry.h"

#include <QSignalSpy>
#include <QTest>

using namespace brix;
using brix::testing::Failure;
using brix::testing::FakeReply;
using brix::testing::PaymentFixture;
using brix::testing::RecordedRequest;
using brix::testing::wait;

// A table's sale is stored only when the back office's envelope says "success": true. Any
// other 2xx answer to the invoice leaves the sale queued under its key, the cashier told it
// waits, and the order on the back office until the sale is stored.
class SaleAcknowledgementTest : public QObject {
    Q_OBJECT

    PaymentFixture f;
    std::unique_ptr<OrderPanelPayment> payment;
    std::unique_ptr<QSignalSpy> messages;
    std::unique_ptr<QSignalSpy> completed;

    QString lastMessage() const { return messages->isEmpty() ? QString() : messages->last().at(1).toString(); }

    // The queued sale goes out at the next pushes, once they are due.
    void drain()
    {
        for (int round = 0; round < 6; ++round) {
            QTRY_VERIFY(!f.sync->lock()->isHeld(PaymentFixture::kKey));
            if (f.offline->outboxStore()->unsent(PaymentFixture::kKey).empty())
                break;
            f.clock->advance(std::chrono::minutes(10));
            wait(f.sync->pushOnly(PaymentFixture::kKey));
        }
        QTRY_VERIFY(!f.sync->lock()->isHeld(PaymentFixture::kKey));
    }

private slots:
    void init()
    {
        qRegisterMetaType<brix::TablePosMessageKind>();
        QVERIFY(f.start());
    }
    void cleanup()
    {
        if (f.sync && f.sync->lock()->isHeld(PaymentFixture::kKey))
            f.sync->lock()->release(PaymentFixture::kKey);
        payment.reset();
        messages.reset();
        completed.reset();
        f.stop();
        f.hooks = {};
        f.feedback = {};
    }

    void onlyTheEnvelopeStoresTheSale_data()
    {
        QTest::addColumn<Failure>("answer");
        QTest::addColumn<bool>("storedFirst");  // the back office stored it before answering so
        QTest::newRow("empty object") << Failure::body(Json::object()) << false;
        QTest::newRow("a gateway's JSON") << Failure::body(Json{{"error", "login required"}}) << false;
        QTest::newRow("list") << Failure::body(Json::array()) << false;
        QTest::newRow("data null without success") << Failure::body(Json{{"data", nullptr}}) << false;
        QTest::newRow("success as text") << Failure::body(Json{{"success", "yes"}}) << false;
        QTest::newRow("bytes") << Failure{FakeReply::raw("\x1f\x8b\x08\x00", "application/octet-stream", 200)} << false;
        Failure storedThenEmpty = Failure::body(Json::object());
        storedThenEmpty.handleBeforeReply = true;
        QTest::newRow("stored, then an empty object") << storedThenEmpty << true;
    }
    void onlyTheEnvelopeStoresTheSale()
    {
        QFETCH(Failure, answer);
        QFETCH(bool, storedFirst);
        f.takeOrder();
        const QString orderId = *f.controller->orderId();
        const QString reference = *f.controller->orderCode();
        payment = std::make_unique<OrderPanelPayment>(*f.controller, [this] { return f.totals(); }, f.dependencies());
        payment->setPrintHooks(&f.hooks);
        messages = std::make_unique<QSignalSpy>(payment.get(), &OrderPanelPayment::messageShown);
        completed = std::make_unique<QSignalSpy>(payment.get(), &OrderPanelPayment::paymentCompleted);

        // The background push waits its turn: only the payment's own send meets the answer.
        QVERIFY(f.sync->lock()->tryAcquire(PaymentFixture::kKey));
        f.office.server->fail(QStringLiteral("POST"), QStringLiteral("/api/invoice"), answer);
        QVERIFY(wait(payment->handlePayment(OrderPaymentMethod::cash, 200000, std::nullopt)));
        QVERIFY2(lastMessage().startsWith(QStringLiteral("Thanh toán tiền mặt thành công (đang chờ đồng bộ)")),
                 qPrintable(lastMessage()));
        QCOMPARE(completed->count(), 1);

        // Queued, and the order is still on the back office: nothing says the sale is there.
        testing::settle();
        QCOMPARE(int(f.offline->outboxStore()->unsent(PaymentFixture::kKey).size()), 1);
        QCOMPARE(f.storedWithReference(reference), storedFirst ? 1 : 0);
        QVERIFY(f.serverHasOrder(orderId));

        // The back office answers normally again: the sale is stored once, under its key.
        f.sync->lock()->release(PaymentFixture::kKey);
        drain();
        QCOMPARE(f.storedWithReference(reference), 1);
        const QList<RecordedRequest> sends = f.invoicePosts();
        QVERIFY(sends.size() >= 2);
        for (const RecordedRequest& send : sends)
            QCOMPARE(send.header(QStringLiteral("Idempotency-Key")), sends.first().header(QStringLiteral("Idempotency-Key")));
        QVERIFY(f.unsentOnDisk().empty());

        // Only then is the paid order deleted.
        f.clock->advance(std::chrono::minutes(5));
        QTRY_VERIFY(!f.serverHasOrder(orderId));
        QTRY_VERIFY(!f.controller->paidOrders().isAwaitingDeletion(PaymentFixture::kKey, orderId));
        f.settleWorker();
        QCOMPARE(f.storedWithReference(reference), 1);
    }
};

BRIX_TEST_CLASS(SaleAcknowledgementTest)
#include "sale_acknowledgement_test.moc"
