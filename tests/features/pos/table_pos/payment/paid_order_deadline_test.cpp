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
using brix::testing::paymentLine;
using brix::testing::payInBackground;
using brix::testing::wait;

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
    QStringList shownTexts() const
    {
        QStringList texts;
        for (const QList<QVariant>& message : *messages)
            texts << message.at(1).toString();
        return texts;
    }

    // The test drives one clock at a time. The payment's deadline runs on the fake clock; the
    // back office answers in real time. So either the fake clock stands still while the
    // answer comes (waited for in real time, with a margin far beyond any loaded machine),
    // or nothing is to be answered and the fake clock alone ends the wait.
    static constexpr int kAnswerMarginMs = 60000;

    // Pays in cash with the fake clock standing still: the deadline cannot pass, so only the
    // back office's answer ends the wait. How the payment ended, or none without an answer.
    std::optional<bool> payWithTheClockStill()
    {
        auto paid = std::make_shared<std::optional<bool>>();
        async::detach(payInBackground(payment.get(), paid));
        return QTest::qWaitFor([&] { return paid->has_value(); }, kAnswerMarginMs) ? *paid : std::nullopt;
    }

    // Pays in cash against a back office that answers nothing in time (its answers trickle
    // over minutes), then moves the fake clock to the deadline, counted from pressing pay: the
    // payment waits on that clock alone, so the outcome follows at once. How the payment
    // ended, or none when it had not by then.
    std::optional<bool> payUntilTheDeadline()
    {
        auto paid = std::make_shared<std::optional<bool>>();
        async::detach(payInBackground(payment.get(), paid));
        brix::testing::settle();
        if (!paid->has_value())
            f.clock->advance(PaymentFixture::kAnswerDeadline);
        return QTest::qWaitFor([&] { return paid->has_value(); }, kAnswerMarginMs) ? *paid : std::nullopt;
    }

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
        const QString saleEvent = f.controller->paidOrders().ledger()->pendingSale(PaymentFixture::kKey, orderId);
        QVERIFY(!saleEvent.isEmpty());

        // The back office answers again: the sale is stored once, then the order goes.
        const quint16 port = f.office.server->port();
        f.office.server->clearFailures();
        f.office.server->close();
        QCOMPARE(f.office.server->listen(port), port);
        // Its first send ended with the link (sent again since, perhaps, and stored).
        QTRY_VERIFY(f.offline->outboxStore()->find(saleEvent)->status != OutboxStatus::inflight);
        drain();
        QCOMPARE(f.storedWithReference(reference), 1);
        f.clock->advance(SaleWorker::kCheckInterval);
        QTRY_VERIFY(!f.serverHasOrder(orderId));
        QTRY_VERIFY(!f.controller->paidOrders().isAwaitingDeletion(PaymentFixture::kKey, orderId));
        QCOMPARE(f.storedWithReference(reference), 1);
        QCOMPARE(payment->paidStateText(), std::nullopt);
    }

    // A test that ends while its sale is on its way (failed midway, say) leaves nothing
    // running into the next: the fixture's stop ends the send and waits for it.
    void aTestEndingWhileItsSaleIsSentLeavesNothingRunning()
    {
        f.takeOrder();
        const QString orderId = *f.controller->orderId();
        makePayment();
        f.office.server->fail(QStringLiteral("POST"), QStringLiteral("/api/invoice"), Failure::trickle(200),
                              FakeBackOffice::Always);
        auto paid = std::make_shared<std::optional<bool>>();
        async::detach(payInBackground(payment.get(), paid));
        QTRY_VERIFY(!f.invoicePosts().isEmpty());
        const QString saleEvent = f.controller->paidOrders().ledger()->pendingSale(PaymentFixture::kKey, orderId);
        QVERIFY(!saleEvent.isEmpty());
        QVERIFY(OutboxStore::SendHold::isHeld(saleEvent));

        payment.reset();
        messages.reset();
        f.stop();
        QVERIFY(!OutboxStore::SendHold::isHeld(saleEvent));
        // The next test's start.
        QVERIFY(f.start());
    }

    // A line added just before paying, its save held by a dying link, and a receipt printer
    // that never answers: the outcome comes within the one deadline, counted from pressing
    // pay over the wait for the save and the sale together. Nothing says the order's save
    // failed while the sale goes on; the receipt's failure is told after the outcome.
    void aLineAddedJustBeforePayingIsToldWithinOneDeadline()
    {
        f.takeOrder();
        const QString orderId = *f.controller->orderId();
        makePayment();
        f.hooks.holdReceipt = std::make_shared<bool>(true);
        f.hooks.failAutoPrint = true;
        const auto saves = [&] {
            return f.office.server->requests(QStringLiteral("PUT"), QStringLiteral("/api/order/") + orderId).size();
        };
        const qsizetype savedBefore = saves();
        f.office.server->fail(Failure::trickle(200), FakeBackOffice::Always);
        async::detach(f.controller->handleProductAdded(
            paymentLine(QStringLiteral("103"), QStringLiteral("Bạc xỉu"), 25000)));
        QTRY_VERIFY(saves() > savedBefore);
        QVERIFY(f.controller->isSavingOrder());

        const std::optional<bool> paid = payUntilTheDeadline();
        QVERIFY2(paid.has_value(), "no outcome at the deadline");
        QVERIFY2(*paid, qPrintable(shownTexts().join(QLatin1Char('|'))));
        QCOMPARE(lastMessage(), QStringLiteral("Thanh toán tiền mặt thành công (đang chờ đồng bộ)"));
        QVERIFY(f.controller->orderItems().isEmpty());
        // The sale carries the line the held save did not bring to the back office.
        const std::vector<OutboxEvent> unsent = f.offline->outboxStore()->unsent(PaymentFixture::kKey);
        QCOMPARE(unsent.size(), std::size_t(1));
        const QString saleEvent = unsent.front().id;
        QVERIFY(unsent.front().payload);
        QCOMPARE(unsent.front().payload->value("details", Json::array()).size(), std::size_t(3));
        // The receipt is still held; the outcome did not wait for it.
        QVERIFY(f.hooks.calls.contains(QStringLiteral("autoPrint")));
        QVERIFY(payment->isPrintingAfterSale());
        QCOMPARE(messages->count(), 1);

        // The link dies: the held save fails under the sale, and says nothing.
        const qsizetype toldBefore = f.feedback.shown.size();
        f.office.server->close();
        QTRY_VERIFY(!f.controller->isSavingOrder());
        brix::testing::settle();
        QCOMPARE(f.feedback.shown.size(), toldBefore);
        for (const QString& text : f.feedback.texts())
            QVERIFY2(!text.contains(QStringLiteral("Không lưu được")), qPrintable(text));

        // The printer gives up: its failure is told with the outcome, after it.
        QSignalSpy printed(payment.get(), &OrderPanelPayment::printingAfterSaleEnded);
        *f.hooks.holdReceipt = false;
        QTRY_COMPARE(printed.count(), 1);
        QVERIFY(!payment->isPrintingAfterSale());
        QCOMPARE(messages->count(), 2);
        QCOMPARE(lastMessage(), QStringLiteral("Thanh toán tiền mặt thành công (đang chờ đồng bộ)\n"
                                               "Không in được hoá đơn."));
        QVERIFY(messages->last().at(2).toBool());
        // The receipt printed the order as it was paid, with the line added last.
        QCOMPARE(f.hooks.ordersSeen.size(), 2);
        QCOMPARE(f.hooks.ordersSeen.last().items.size(), 3);
        QCOMPARE(f.hooks.ordersSeen.last().table->tableName, QStringLiteral("Bàn 1"));
        // The sale's send ended with the link before the test does.
        QTRY_VERIFY(f.offline->outboxStore()->find(saleEvent)->status != OutboxStatus::inflight);
    }

    // The receipt preview takes the store's details, which may come from a back office that
    // does not answer (its logo, its address): the cashier is told within the deadline all
    // the same, the preview is of the order as it was paid, and it opens once it is ready.
    void aPreviewThatWaitsDoesNotHoldTheOutcome()
    {
        f.takeOrder();
        makePayment();
        f.hooks.holdPreview = std::make_shared<bool>(true);
        // The sale is answered at once; only the preview waits, and the outcome does not
        // wait for it. The deadline plays no part: the fake clock stands still.
        const std::optional<bool> paid = payWithTheClockStill();
        QVERIFY2(paid.has_value(), "no outcome while the preview waits");
        QVERIFY(*paid);
        QCOMPARE(lastMessage(), QStringLiteral("Thanh toán tiền mặt thành công"));
        QVERIFY(f.controller->orderItems().isEmpty());
        QVERIFY(payment->hasPendingPreview());
        QCOMPARE(f.hooks.previewOrdersSeen.size(), 1);
        QCOMPARE(f.hooks.previewOrdersSeen.first().items.size(), 2);
        QCOMPARE(f.hooks.previewOrdersSeen.first().table->tableName, QStringLiteral("Bàn 1"));

        // The sheet closed: the preview opens once the store's details came.
        async::detach(payment->showPendingPaidInvoicePreviewIfNeeded());
        brix::testing::settle();
        QVERIFY(f.hooks.shown.isEmpty());
        *f.hooks.holdPreview = false;
        QTRY_COMPARE(f.hooks.shown.size(), 1);
        QVERIFY(!payment->hasPendingPreview());
        QCOMPARE(messages->count(), 1);
    }

    // A save that fails while the payment waits for it is not told: the payment says what
    // counts. With the order on the back office the sale goes on; without it, only the
    // payment's own request to try again is said.
    void aSaveFailingUnderThePaymentIsNotTold_data()
    {
        QTest::addColumn<bool>("onTheBackOffice");
        QTest::addColumn<bool>("paid");
        QTest::addColumn<QString>("said");
        QTest::newRow("update of a saved order") << true << true << "Thanh toán tiền mặt thành công";
        QTest::newRow("first save of the order")
            << false << false << "Không lưu được đơn hàng. Vui lòng thử lại trước khi thanh toán.";
    }
    void aSaveFailingUnderThePaymentIsNotTold()
    {
        QFETCH(bool, onTheBackOffice);
        QFETCH(bool, paid);
        QFETCH(QString, said);
        const PosOrderItem line = paymentLine(QStringLiteral("103"), QStringLiteral("Bạc xỉu"), 35000);
        if (onTheBackOffice) {
            f.takeOrder();
            f.office.server->fail(QStringLiteral("PUT"), QStringLiteral("/api/order/:id"),
                                  Failure::status(503, QStringLiteral("Bảo trì")).withDelay(300), FakeBackOffice::Always);
        } else {
            wait(f.controller->handleTableSelected(QStringLiteral("1"), QStringLiteral("Tầng trệt"),
                                                   PosTable{QStringLiteral("1"), QStringLiteral("Bàn 1"), 1}));
            f.office.server->fail(QStringLiteral("POST"), QStringLiteral("/api/order"),
                                  Failure::status(503, QStringLiteral("Bảo trì")).withDelay(300), FakeBackOffice::Always);
        }
        makePayment();
        const qsizetype toldBefore = f.feedback.shown.size();
        // Added just before paying: its save is on its way when the payment starts.
        async::detach(f.controller->handleProductAdded(line));
        QVERIFY(f.controller->isSavingOrder());
        QCOMPARE(wait(payment->handlePayment(OrderPaymentMethod::cash, 400000, std::nullopt)), paid);
        QTRY_VERIFY(!f.controller->isSavingOrder());
        brix::testing::settle();

        QCOMPARE(shownTexts(), QStringList{said});
        QCOMPARE(f.feedback.shown.size(), toldBefore);
        QCOMPARE(f.invoicePosts().size(), paid ? 1 : 0);
        QCOMPARE(f.controller->orderItems().isEmpty(), paid);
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
        f.clock->advance(SaleWorker::kCheckInterval);
        QTRY_VERIFY(!f.serverHasOrder(orderId));
        QCOMPARE(f.storedWithReference(reference), 1);
    }
};

BRIX_TEST_CLASS(PaidOrderDeadlineTest)
#include "paid_order_deadline_test.moc"
