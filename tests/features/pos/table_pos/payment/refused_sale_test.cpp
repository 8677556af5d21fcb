#include "core/storage/storage_providers.h"
#include "sales/state/providers/paid_order_ledger.h"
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

// A sale is stored only on the back office's word. A queued sale the back office refuses
// later stays listed as refused and keeps its paid order on the back office, through a full
// resynchronisation, until a person sends it again; a stored sale whose order is still to
// be deleted survives the resynchronisation too, so that its order goes in the end.
class RefusedSaleTest : public QObject {
    Q_OBJECT

    PaymentFixture f;
    std::unique_ptr<OrderPanelPayment> payment;
    std::unique_ptr<QSignalSpy> messages;

    void makePayment()
    {
        payment = std::make_unique<OrderPanelPayment>(*f.controller, [this] { return f.totals(); }, f.dependencies());
        payment->setPrintHooks(&f.hooks);
        messages = std::make_unique<QSignalSpy>(payment.get(), &OrderPanelPayment::messageShown);
    }
    QString lastMessage() const { return messages->isEmpty() ? QString() : messages->last().at(1).toString(); }
    void push()
    {
        QTRY_VERIFY(!f.sync->lock()->isHeld(PaymentFixture::kKey));
        f.clock->advance(std::chrono::minutes(10));
        wait(f.sync->pushOnly(PaymentFixture::kKey));
    }
    // Time passes for the worker's looks at the sales.
    void letDeletionsLook()
    {
        for (int i = 0; i < 4; ++i) {
            f.clock->advance(SaleWorker::kCheckInterval);
            brix::testing::settle();
            f.settleWorker();
        }
    }
    // The full resynchronisation as the account page runs it.
    void fullResync()
    {
        QTRY_VERIFY(!f.sync->lock()->isHeld(PaymentFixture::kKey));
        const auto ledger = std::make_shared<PaidOrderLedger>(f.office.container->read(sharedPreferencesProvider));
        const auto result = wait(f.sync->fullResync(PaymentFixture::kKey, [ledger](const OutboxEvent& event) {
            return ledger->awaitsSale(PaymentFixture::kKey, event.id);
        }));
        QCOMPARE(result.context.success, true);
    }
    std::vector<OutboxEvent> refused() const
    {
        return f.offline->outboxStore()->refused(PaymentFixture::kKey, QStringLiteral("invoice"));
    }
    // A sale paid in cash while the back office cannot be reached.
    QString payWhileUnreachable()
    {
        f.takeOrder();
        const QString orderId = *f.controller->orderId();
        const quint16 port = f.office.server->port();
        makePayment();
        f.office.server->close();
        [&] { QVERIFY(wait(payment->handlePayment(OrderPaymentMethod::cash, 200000, std::nullopt))); }();
        [&] {
            QCOMPARE(lastMessage(), QStringLiteral("Thanh toán tiền mặt thành công (đang chờ đồng bộ)"));
            QTRY_VERIFY(!f.sync->lock()->isHeld(PaymentFixture::kKey));
            QCOMPARE(f.office.server->listen(port), port);
        }();
        return orderId;
    }

private slots:
    void init() { QVERIFY(f.start()); }
    void cleanup()
    {
        payment.reset();
        messages.reset();
        f.stop();
        f.hooks = {};
        f.feedback = {};
    }

    void refusedSaleKeepsItsOrderThroughAFullResync()
    {
        const QString orderId = payWhileUnreachable();
        const QString reference = QString::fromStdString(
            f.offline->outboxStore()->unsent(PaymentFixture::kKey).front().payload->value("refTransactionCode", ""));
        f.office.server->fail(QStringLiteral("POST"), QStringLiteral("/api/invoice"),
                              Failure::status(422, QStringLiteral("Sản phẩm đã ngừng kinh doanh")), FakeBackOffice::Always);
        push();
        QTRY_COMPARE(refused().size(), size_t(1));
        const QString saleEvent = refused().front().id;
        letDeletionsLook();
        QVERIFY(f.serverHasOrder(orderId));

        fullResync();
        // Still listed, with the back office's words, and still not stored: the order stays.
        QCOMPARE(refused().size(), size_t(1));
        QCOMPARE(refused().front().id, saleEvent);
        QCOMPARE(refused().front().lastErrorMessage, QStringLiteral("Sản phẩm đã ngừng kinh doanh"));
        QVERIFY(!f.service->saleStored(PaymentFixture::kKey, saleEvent));
        letDeletionsLook();
        QVERIFY(f.serverHasOrder(orderId));
        QCOMPARE(f.office.server->requests(QStringLiteral("DELETE"), QStringLiteral("/api/order/") + orderId).size(), 0);
        // Paid on this device all the same: never payable again.
        QVERIFY(f.controller->paidOrders().isAwaitingDeletion(PaymentFixture::kKey, orderId));
        QCOMPARE(f.storedWithReference(reference), 0);

        // Put right on the back office, a person sends it again: stored, then the order goes.
        f.office.server->clearFailures();
        QVERIFY(f.offline->outboxStore()->sendAgain(saleEvent));
        push();
        QTRY_COMPARE(f.storedWithReference(reference), 1);
        QTRY_VERIFY(refused().empty());
        letDeletionsLook();
        QTRY_VERIFY(!f.serverHasOrder(orderId));
        QTRY_VERIFY(!f.controller->paidOrders().isAwaitingDeletion(PaymentFixture::kKey, orderId));
    }

    // The screen closed before the queued sale went; it is stored, then the database is
    // rebuilt before the worker deleted its order (stopped meanwhile, as by a sign-out).
    // The sale is kept, and the worker's next start deletes the order.
    void storedSaleAwaitedByItsOrderSurvivesAFullResync()
    {
        const QString orderId = payWhileUnreachable();
        const QString saleEvent = f.offline->outboxStore()->unsent(PaymentFixture::kKey).front().id;
        payment.reset();
        f.controller.reset();
        f.settleWorker();
        f.worker->stop();
        push();
        QTRY_VERIFY(f.service->saleStored(PaymentFixture::kKey, saleEvent));
        QVERIFY(f.serverHasOrder(orderId));

        fullResync();
        QVERIFY(f.service->saleStored(PaymentFixture::kKey, saleEvent));
        f.makeController();
        QVERIFY(f.controller->paidOrders().isAwaitingDeletion(PaymentFixture::kKey, orderId));
        f.worker->start(PaymentFixture::kKey);
        letDeletionsLook();
        QTRY_VERIFY(!f.serverHasOrder(orderId));
        QTRY_VERIFY(!f.controller->paidOrders().isAwaitingDeletion(PaymentFixture::kKey, orderId));
        // Nothing waits on the sale any more: the next rebuild lets it go.
        fullResync();
        QVERIFY(!f.offline->outboxStore()->find(saleEvent));
    }
};

BRIX_TEST_CLASS(RefusedSaleTest)

#include "refused_sale_test.moc"
