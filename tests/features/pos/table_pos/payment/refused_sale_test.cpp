#include "core/storage/storage_providers.h"
#include "sales/state/providers/paid_order_ledger.h"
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

    // Two lines saved on the back office; a 10 % invoice discount and "Bạc xỉu" added while
    // the back office refused every change of the order. Pay is pressed, the cashier leaves
    // for table 2, and the back office refuses the sale. Table 1 gets its order back as it
    // was paid, the back office's copy too; paying it again charges every line.
    void aSaleRefusedAfterLeavingGivesTheTableItsWholeOrderBack()
    {
        const PosTable tableOne{QStringLiteral("1"), QStringLiteral("Bàn 1"), 1};
        f.takeOrder();
        const QString orderId = *f.controller->orderId();
        const QString updatePath = QStringLiteral("/api/order/") + orderId;
        f.office.server->fail(QStringLiteral("PUT"), QStringLiteral("/api/order/:id"),
                              Failure::status(503, QStringLiteral("Bảo trì")), FakeBackOffice::Always);
        f.controller->setInvoiceDiscount(0, 10);
        wait(f.controller->handleProductAdded(
            brix::testing::paymentLine(QStringLiteral("103"), QStringLiteral("Bạc xỉu"), 25000)));
        QTRY_VERIFY(f.quiet());
        f.office.server->clearFailures();
        QCOMPARE(f.controller->orderItems().size(), 3);
        const double total = f.totals().grandTotal;
        QVERIFY(total > PaymentFixture::kGrandTotal);

        f.answerOnTheClock();
        f.office.server->fail(QStringLiteral("POST"), QStringLiteral("/api/invoice"),
                              Failure::status(422, QStringLiteral("Hóa đơn không hợp lệ")).withDelay(3000));
        makePayment();
        auto paid = std::make_shared<std::optional<bool>>();
        async::detach(brix::testing::payInBackground(payment.get(), paid), QStringLiteral("test: pay"));
        QTRY_COMPARE(f.invoicePosts().size(), 1);
        wait(f.controller->handleTableSelected(QStringLiteral("1"), QStringLiteral("Tầng trệt"),
                                               PosTable{QStringLiteral("2"), QStringLiteral("Bàn 2"), 2}));
        QVERIFY(!f.scope->draft(QStringLiteral("1")));
        const qsizetype updates = f.office.server->requests(QStringLiteral("PUT"), updatePath).size();
        f.clock->advance(std::chrono::seconds(3));
        QTRY_VERIFY(paid->has_value());
        QCOMPARE(**paid, false);
        QVERIFY(lastMessage().contains(QStringLiteral("Hóa đơn không hợp lệ")));

        // Kept on this device as it was paid, and saved so on the back office.
        const std::optional<TablePosOrderState> kept = f.scope->draft(QStringLiteral("1"));
        QVERIFY(kept);
        QCOMPARE(kept->orderId, std::optional<QString>(orderId));
        QCOMPARE(kept->orderItems.size(), 3);
        QCOMPARE(kept->invoiceDiscountPercent, 10.0);
        QTRY_COMPARE(f.office.server->requests(QStringLiteral("PUT"), updatePath).size(), updates + 1);
        QTRY_VERIFY(f.quiet());

        wait(f.controller->handleTableSelected(QStringLiteral("1"), QStringLiteral("Tầng trệt"), tableOne));
        QTRY_VERIFY(f.quiet());
        QCOMPARE(f.controller->orderId(), std::optional<QString>(orderId));
        QCOMPARE(f.controller->orderItems().size(), 3);
        QCOMPARE(f.controller->invoiceDiscountPercent(), 10.0);
        QCOMPARE(f.totals().grandTotal, total);
        QVERIFY(wait(payment->handlePayment(OrderPaymentMethod::cash, 200000, std::nullopt)));
        QCOMPARE(f.invoicePosts().size(), 2);
        const Json sold = f.invoicePosts().last().jsonBody();
        QCOMPARE(sold["details"].size(), std::size_t(3));
        QCOMPARE(sold["amount"], Json(total));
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
