// A table sale against a back office that answers a byte at a time: the cashier is told
// within one deadline of pressing pay, the order is paid from the moment its sale is written
// (never payable again, through a restart too), and the sale reaches the back office once.

#include "core/offline/outbox_store.h"
#include "core/storage/storage_providers.h"
#include "platform/storage/preferences_store.h"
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

// Runs a payment without waiting for it; `done` and `paid` tell how it ended.
QCoro::Task<> payInBackground(OrderPanelPayment* payment, std::shared_ptr<std::optional<bool>> paid)
{
    auto paying = payment->handlePayment(OrderPaymentMethod::cash, 200000, std::nullopt);
    *paid = co_await paying;
}

}  // namespace

class PaidOrderDeadlineTest : public QObject {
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
        // The client waits far longer than any test runs: only the payment's own deadline,
        // on the fake clock, can end the wait.
        f.timeouts = BrixApiTimeouts{std::chrono::minutes(10), std::chrono::minutes(10), std::chrono::minutes(20)};
        QVERIFY(f.start());
    }
    void cleanup()
    {
        payment.reset();
        messages.reset();
        f.stop();
        f.hooks = {};
        f.feedback = {};
    }

    void tricklingBackOfficeIsToldWithinOneDeadline()
    {
        f.takeOrder();
        const QString orderId = *f.controller->orderId();
        const QString reference = *f.controller->orderCode();
        makePayment();
        const auto saves = [&] {
            return f.office.server->requests(QStringLiteral("PUT"), QStringLiteral("/api/order/") + orderId).size();
        };
        const qsizetype savedBefore = saves();
        // From here every answer trickles in a byte at a time.
        f.office.server->fail(Failure::trickle(200), FakeBackOffice::Always);

        auto paid = std::make_shared<std::optional<bool>>();
        async::detach(payInBackground(payment.get(), paid));
        QTRY_VERIFY(!f.invoicePosts().isEmpty());
        QVERIFY(!paid->has_value());
        // Sent, not answered: the order is being paid, and a second payment is refused in words.
        QCOMPARE(payment->paidStateText(), std::optional<QString>(QStringLiteral("Đang thanh toán…")));
        QVERIFY(!payment->canOpen());
        QVERIFY(!wait(payment->handlePayment(OrderPaymentMethod::card, 0, std::nullopt)));
        QCOMPARE(lastMessage(), QStringLiteral("Đơn hàng này đang được thanh toán. Vui lòng chờ kết quả."));
        // No order save came before the sale: the order was on the back office already.
        QCOMPARE(saves(), savedBefore);

        f.clock->advance(PaymentFixture::kAnswerDeadline);
        QTRY_VERIFY(paid->has_value());
        QVERIFY(**paid);
        QCOMPARE(lastMessage(), QStringLiteral("Thanh toán tiền mặt thành công (đang chờ đồng bộ)"));
        QVERIFY(f.controller->orderItems().isEmpty());
        // The table's paid order waits to be sent; it is not open on this device.
        QVERIFY(f.controller->paidOrders().isAwaitingDeletion(PaymentFixture::kKey, orderId));
        QCOMPARE(payment->paidStateText(),
                 std::optional<QString>(QStringLiteral("Đơn của bàn đã thanh toán, chờ gửi đi.")));
        QVERIFY(f.serverHasOrder(orderId));

        // The back office answers again: the sale is stored once, then the order goes.
        const quint16 port = f.office.server->port();
        f.office.server->clearFailures();
        f.office.server->close();
        QCOMPARE(f.office.server->listen(port), port);
        QTRY_VERIFY(f.offline->outboxStore()->find(f.controller->paidOrders().ledger()->pendingSale(
                        PaymentFixture::kKey, orderId))->status != OutboxStatus::inflight);
        drain();
        QCOMPARE(f.storedWithReference(reference), 1);
        f.clock->advance(PaidOrderDeletions::kSaleCheckInterval);
        QTRY_VERIFY(!f.serverHasOrder(orderId));
        QTRY_VERIFY(!f.controller->paidOrders().isAwaitingDeletion(PaymentFixture::kKey, orderId));
        QCOMPARE(f.storedWithReference(reference), 1);
        QCOMPARE(payment->paidStateText(), std::nullopt);
    }

    // An order is paid from the write of its sale, which is its only mark: a stop right after
    // it (nothing else kept, not even the older version's note in the preferences) still finds
    // it paid at the next start, never payable, and its sale goes once.
    void aSaleInTheOutboxPaysItsOrderAfterARestart()
    {
        f.takeOrder();
        const QString orderId = *f.controller->orderId();
        const QString reference = *f.controller->orderCode();
        makePayment();
        const quint16 port = f.office.server->port();
        f.office.server->close();
        QVERIFY(wait(payment->handlePayment(OrderPaymentMethod::cash, 200000, std::nullopt)));
        QCOMPARE(lastMessage(), QStringLiteral("Thanh toán tiền mặt thành công (đang chờ đồng bộ)"));
        payment.reset();
        messages.reset();
        // Nothing beside the sale's record is left (the stop came before any other write).
        f.office.container->read(sharedPreferencesProvider)->remove(QStringLiteral("pos.paidOrdersAwaitingDeletion"));
        f.scope->drafts.clear();
        f.makeController();
        QVERIFY(f.controller->paidOrders().isAwaitingDeletion(PaymentFixture::kKey, orderId));
        f.controller->startUp();
        QVERIFY(f.controller->paidOrders().isAwaitingDeletion(PaymentFixture::kKey, orderId));

        QCOMPARE(f.office.server->listen(port), port);
        wait(f.controller->handleTableSelected(QStringLiteral("1"), QStringLiteral("Tầng trệt"),
                                               PosTable{QStringLiteral("1"), QStringLiteral("Bàn 1"), 1}));
        makePayment();
        QVERIFY(f.controller->orderItems().isEmpty());
        QCOMPARE(payment->paidStateText(),
                 std::optional<QString>(QStringLiteral("Đơn của bàn đã thanh toán, chờ gửi đi.")));
        drain();
        QCOMPARE(f.storedWithReference(reference), 1);
        f.clock->advance(PaidOrderDeletions::kSaleCheckInterval);
        QTRY_VERIFY(!f.serverHasOrder(orderId));
        QCOMPARE(f.storedWithReference(reference), 1);
    }
};

BRIX_TEST_CLASS(PaidOrderDeadlineTest)
#include "paid_order_deadline_test.moc"
