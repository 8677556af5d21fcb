// A sale's answer that comes after its account signed out and another signed in on the
// same till: it is written to the account it was sold under, and the account now signed in
// keeps its own store open, its worker and its periodic sync.

#include "core/offline/outbox_store.h"
#include "core/sync/sync_scheduler.h"
#include "platform/async/detach.h"
#include "payment_test_support.h"
#include "payment_test_metatypes.h"
#include "test_registry.h"

#include <QSemaphore>
#include <QSignalSpy>
#include <QTest>

using namespace brix;
using brix::testing::Failure;
using brix::testing::PaymentFixture;
using brix::testing::payInBackground;
using brix::testing::wait;

namespace {

const QString kOtherKey = QStringLiteral("2");

}  // namespace

class SaleAnswerAfterSignOutTest : public QObject {
    Q_OBJECT

    PaymentFixture f;
    std::unique_ptr<OrderPanelPayment> payment;
    std::unique_ptr<QSignalSpy> messages;
    // Held by the back office until released: the invoice POST's answer.
    std::shared_ptr<QSemaphore> gate;

    QString lastMessage() const { return messages->isEmpty() ? QString() : messages->last().at(1).toString(); }
    void holdInvoiceAnswers()
    {
        gate = std::make_shared<QSemaphore>();
        Failure held;
        held.reshape = [gate = gate](Json&) { gate->acquire(); };
        f.office.server->fail(QStringLiteral("POST"), QStringLiteral("/api/invoice"), held);
    }
    void releaseInvoiceAnswers()
    {
        if (gate)
            gate->release(100);
        gate.reset();
    }

private slots:
    void init()
    {
        qRegisterMetaType<brix::TablePosMessageKind>();
        // Only the held answer ends the send: the client waits longer than the test runs, and
        // the payment's deadline is on the fake clock, which stays still.
        f.timeouts = BrixApiTimeouts{std::chrono::minutes(10), std::chrono::minutes(10), std::chrono::minutes(20)};
        QVERIFY(f.start());
        payment = std::make_unique<OrderPanelPayment>(*f.controller, [this] { return f.totals(); }, f.dependencies());
        payment->setPrintHooks(&f.hooks);
        messages = std::make_unique<QSignalSpy>(payment.get(), &OrderPanelPayment::messageShown);
    }
    void cleanup()
    {
        releaseInvoiceAnswers();
        payment.reset();
        messages.reset();
        if (f.sync) {
            QTRY_VERIFY(!f.sync->lock()->isHeld(kOtherKey));
            f.sync->stopForAccount(kOtherKey);
        }
        if (f.offline) {
            f.offline->deleteDatabase(kOtherKey);
            f.offline->openForAccount(PaymentFixture::kKey);
            f.sync->ensureEngineInitialized(true);
        }
        f.stop();
        f.hooks = {};
        f.feedback = {};
    }

    // A pays, the POST held; A signs out and B signs in; then A's answer comes. A's sale is
    // acknowledged in A's own store, B's store stays the open one and unchanged, and B's
    // worker and periodic sync go on.
    void answerAfterAnAccountSwitchGoesToItsOwnStore()
    {
        f.sync->startForAccount(PaymentFixture::kKey);
        QTRY_VERIFY(!f.sync->lock()->isHeld(PaymentFixture::kKey));
        f.takeOrder();
        const QString reference = *f.controller->orderCode();
        holdInvoiceAnswers();
        auto paid = std::make_shared<std::optional<bool>>();
        async::detach(payInBackground(payment.get(), paid));
        QTRY_COMPARE(f.invoicePosts().size(), 1);
        QVERIFY(!paid->has_value());

        // A signs out (its sync and worker stop), B signs in: B's store opens, its sync and
        // worker start, as the store start-up does.
        f.sync->stopForAccount(PaymentFixture::kKey);
        QCOMPARE(f.worker->accountId(), std::nullopt);
        f.offline->openForAccount(kOtherKey);
        f.syncApi->setAccountId(kOtherKey);
        f.sync->startForAccount(kOtherKey);
        QTRY_VERIFY(!f.sync->lock()->isHeld(kOtherKey));
        const std::shared_ptr<OutboxStore> otherOutbox = f.offline->outboxStore();
        QVERIFY(otherOutbox->unsent(kOtherKey).empty());

        releaseInvoiceAnswers();
        QTRY_VERIFY(paid->has_value());
        QVERIFY(**paid);
        QCOMPARE(lastMessage(), QStringLiteral("Thanh toán tiền mặt thành công"));
        brix::testing::settle();

        // B's till as it was.
        QCOMPARE(f.offline->currentAccountId(), std::optional<QString>(kOtherKey));
        QCOMPARE(f.offline->outboxStore(), otherOutbox);
        QVERIFY(otherOutbox->unsent(kOtherKey).empty());
        QVERIFY(otherOutbox->unsent(PaymentFixture::kKey).empty());
        QCOMPARE(f.worker->accountId(), std::optional<QString>(kOtherKey));
        QVERIFY(f.sync->scheduler()->isRunning());
        QCOMPARE(f.sync->scheduler()->accountId(), std::optional<QString>(kOtherKey));
        QCOMPARE(f.syncApi->accountId(), std::optional<QString>(kOtherKey));

        // A's store holds A's sale, acknowledged; the back office has it once.
        QTRY_VERIFY(!f.sync->lock()->isHeld(kOtherKey));
        f.sync->stopForAccount(kOtherKey);
        f.offline->openForAccount(PaymentFixture::kKey);
        const auto sale = f.offline->outboxStore()->findByKey(
            PaymentFixture::kKey, InvoiceOutboxService::idempotencyKeyFor(PaymentFixture::kKey, 1, reference));
        QVERIFY(sale);
        QVERIFY(sale->status == OutboxStatus::succeeded);
        QCOMPARE(f.storedWithReference(reference), 1);
    }
};

BRIX_TEST_CLASS(SaleAnswerAfterSignOutTest)

#include "sale_answer_after_sign_out_test.moc"
