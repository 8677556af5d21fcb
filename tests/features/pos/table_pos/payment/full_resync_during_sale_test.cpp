// The account page's full resynchronisation beside a sale: a sale whose send is under way
// is carried into the new database still in flight and sent by nobody else until its
// answer comes; paid orders of an older version, moved into the sales' records while the
// resynchronisation reads them, are carried too.

#include "core/storage/storage_providers.h"
#include "platform/async/detach.h"
#include "platform/storage/preferences_store.h"
#include "sales/state/providers/paid_order_ledger.h"
#include "payment_test_support.h"
#include "payment_test_metatypes.h"
#include "test_registry.h"

#include <QSignalSpy>
#include <QTest>

using namespace brix;
using brix::testing::Failure;
using brix::testing::PaymentFixture;
using brix::testing::payInBackground;
using brix::testing::wait;

class FullResyncDuringSaleTest : public QObject {
    Q_OBJECT

    PaymentFixture f;
    std::unique_ptr<OrderPanelPayment> payment;
    std::unique_ptr<QSignalSpy> messages;
    // How the payment run in the background ended; none while it runs.
    std::shared_ptr<std::optional<bool>> paid = std::make_shared<std::optional<bool>>();

    void makePayment()
    {
        payment = std::make_unique<OrderPanelPayment>(*f.controller, [this] { return f.totals(); }, f.dependencies());
        payment->setPrintHooks(&f.hooks);
        messages = std::make_unique<QSignalSpy>(payment.get(), &OrderPanelPayment::messageShown);
    }
    QString lastMessage() const { return messages->isEmpty() ? QString() : messages->last().at(1).toString(); }
    // The full resynchronisation as the account page runs it.
    SyncResult fullResync()
    {
        const auto ledger = std::make_shared<PaidOrderLedger>(f.office.container->read(sharedPreferencesProvider),
                                                              f.offline);
        return wait(f.sync->fullResync(PaymentFixture::kKey, [ledger](const OutboxEvent& event) {
            return ledger->awaitsSale(PaymentFixture::kKey, event.id);
        }));
    }

private slots:
    void init()
    {
        qRegisterMetaType<brix::TablePosMessageKind>();
        f.timeouts = BrixApiTimeouts{std::chrono::minutes(10), std::chrono::minutes(10), std::chrono::minutes(20)};
        QVERIFY(f.start());
        // The back office's held answers are released by the test's clock.
        f.answerOnTheClock();
    }
    void cleanup()
    {
        // A payment still waiting (a failed check) gets its held answer before the till goes.
        if (payment && !paid->has_value()) {
            f.clock->advance(std::chrono::minutes(2));
            QTRY_VERIFY(paid->has_value());
        }
        paid = std::make_shared<std::optional<bool>>();
        payment.reset();
        messages.reset();
        f.stop();
        f.hooks = {};
        f.feedback = {};
    }

    void aSaleBeingSentIsSentOnceThroughAFullResync()
    {
        f.takeOrder();
        const QString reference = *f.controller->orderCode();
        makePayment();
        f.office.server->fail(QStringLiteral("POST"), QStringLiteral("/api/invoice"), Failure::delay(8000));
        async::detach(payInBackground(payment.get(), paid));
        QTRY_COMPARE(f.invoicePosts().size(), 1);
        const std::vector<OutboxEvent> sending = f.offline->outboxStore()->unsent(PaymentFixture::kKey);
        QCOMPARE(sending.size(), size_t(1));
        const QString saleEvent = sending.front().id;

        const SyncResult resynced = fullResync();
        QCOMPARE(resynced.context.success, true);
        brix::testing::settle();
        // Carried in flight: neither the resynchronisation's run nor a later one sends it
        // while its first send waits.
        QCOMPARE(f.invoicePosts().size(), 1);
        QCOMPARE(f.offline->outboxStore()->find(saleEvent)->status, OutboxStatus::inflight);
        wait(f.sync->pushOnly(PaymentFixture::kKey));
        brix::testing::settle();
        QCOMPARE(f.invoicePosts().size(), 1);
        QVERIFY(!paid->has_value());

        // The answer comes: the sale is stored, once, and the cashier told so.
        f.clock->advance(std::chrono::seconds(8));
        QTRY_VERIFY(paid->has_value());
        QVERIFY(**paid);
        QCOMPARE(lastMessage(), QStringLiteral("Thanh toán tiền mặt thành công"));
        QCOMPARE(f.offline->outboxStore()->find(saleEvent)->status, OutboxStatus::succeeded);
        f.clock->advance(std::chrono::minutes(10));
        wait(f.sync->pushOnly(PaymentFixture::kKey));
        QTRY_VERIFY(!f.sync->lock()->isHeld(PaymentFixture::kKey));
        QCOMPARE(f.invoicePosts().size(), 1);
        QCOMPARE(f.storedWithReference(reference), 1);
    }

    // A paid order of an older version, kept in the preferences, is moved into the sales'
    // records by the resynchronisation's first look at its paid orders: it is carried into
    // the new database, still paid.
    void paidOrdersMovedInDuringTheResyncAreKept()
    {
        f.takeOrder();
        const QString orderId = *f.controller->orderId();
        makePayment();
        QVERIFY(wait(payment->handlePayment(OrderPaymentMethod::cash, 200000, std::nullopt)));
        f.letDeletionsLook();
        QTRY_VERIFY(!f.serverHasOrder(orderId));
        QTRY_VERIFY(!f.controller->paidOrders().isAwaitingDeletion(PaymentFixture::kKey, orderId));
        payment.reset();
        f.controller.reset();
        f.settleWorker();
        f.worker->stop();

        const QString oldOrder = QStringLiteral("ORDER-FROM-AN-OLDER-VERSION");
        const auto preferences = f.office.container->read(sharedPreferencesProvider);
        QVERIFY(preferences->setStringList(
            QStringLiteral("pos.paidOrdersAwaitingDeletion"),
            {PaymentFixture::kKey + QStringLiteral("|") + QString::number(brix::testing::SignedInOwnerBackOffice::kLocationId)
             + QStringLiteral("|") + oldOrder}));

        QCOMPARE(fullResync().context.success, true);
        QVERIFY(f.offline->outboxStore()->paidOrderAwaitingDeletion(PaymentFixture::kKey, oldOrder));
        const auto ledger = std::make_shared<PaidOrderLedger>(preferences, f.offline);
        QVERIFY(ledger->contains(PaymentFixture::kKey, oldOrder));
    }
};

BRIX_TEST_CLASS(FullResyncDuringSaleTest)

#include "full_resync_during_sale_test.moc"
