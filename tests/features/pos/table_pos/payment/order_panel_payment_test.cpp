#include "core/storage/storage_providers.h"
#include "payment_test_support.h"
#include "payment_test_metatypes.h"
#include "test_registry.h"

#include <QDeadlineTimer>
#include <QSignalSpy>
#include <QTest>

using namespace brix;
using brix::testing::Failure;
using brix::testing::FakeBackOffice;
using brix::testing::PaymentFixture;
using brix::testing::RecordedRequest;
using brix::testing::wait;


namespace {

enum class PaymentServerBehaviour { answersAtOnce, answers500, storesThenDrops, answersAfterTimeOut, storesThenTrickles,
                                    downThenBack };

QString paymentFieldsOf(const Json& body)
{
    QStringList parts;
    for (const char* key : {"paymentType", "cashAmount", "paymentByCash", "paymentByBank", "paymentByVoucher",
                            "changeAmount"})
        parts << QStringLiteral("%1=%2").arg(QString::fromLatin1(key), QString::fromStdString(body.value(key, Json()).dump()));
    return parts.join(QLatin1Char(' '));
}

}  // namespace

Q_DECLARE_METATYPE(PaymentServerBehaviour)

class OrderPanelPaymentTest : public QObject {
    Q_OBJECT

    PaymentFixture f;
    std::unique_ptr<OrderPanelPayment> payment;
    std::unique_ptr<QSignalSpy> messages;
    std::unique_ptr<QSignalSpy> completed;

    void makePayment(bool withHooks = true)
    {
        payment = std::make_unique<OrderPanelPayment>(*f.controller, [this] { return f.totals(); }, f.dependencies());
        if (withHooks)
            payment->setPrintHooks(&f.hooks);
        messages = std::make_unique<QSignalSpy>(payment.get(), &OrderPanelPayment::messageShown);
        completed = std::make_unique<QSignalSpy>(payment.get(), &OrderPanelPayment::paymentCompleted);
    }
    bool pay(OrderPaymentMethod method, double entered, std::optional<PaymentBreakdown> breakdown = std::nullopt)
    {
        return wait(payment->handlePayment(method, entered, breakdown));
    }
    QStringList shownTexts() const
    {
        QStringList texts;
        for (const QList<QVariant>& message : *messages)
            texts << message.at(1).toString();
        return texts;
    }
    QString lastMessage() const { return messages->isEmpty() ? QString() : messages->last().at(1).toString(); }
    TablePosMessageKind lastKind() const { return messages->last().at(0).value<TablePosMessageKind>(); }
    // Lets the queued sale reach the back office: the next pushes (and the deletion retries)
    // run once they are due.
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

    // The next try is armed only once the last failure has been read, which may come after
    // the request reached the back office: move the clock on by `delay` until `done` holds.
    template <class Done>
    bool advanceUntil(std::chrono::milliseconds delay, Done done)
    {
        QDeadlineTimer deadline(15000);
        while (!done() && !deadline.hasExpired()) {
            f.clock->advance(delay);
            QTest::qWait(10);
        }
        return done();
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
        completed.reset();
        f.stop();
        f.hooks = {};
        f.feedback = {};
    }

    // The body as the back office received it for each way of paying 167.500đ.
    void payloadAsReceived_data()
    {
        QTest::addColumn<OrderPaymentMethod>("method");
        QTest::addColumn<double>("entered");
        QTest::addColumn<std::optional<PaymentBreakdown>>("breakdown");
        QTest::addColumn<QString>("said");
        QTest::addColumn<QString>("fields");
        using M = OrderPaymentMethod;
        const std::optional<PaymentBreakdown> none;
        QTest::newRow("cash with change")
            << M::cash << 200000.0 << none << "Thanh toán tiền mặt thành công"
            << "paymentType=1 cashAmount=200000.0 paymentByCash=167500.0 paymentByBank=0.0 paymentByVoucher=0.0 "
               "changeAmount=32500.0";
        QTest::newRow("card") << M::card << 0.0 << none << "Thanh toán bằng thẻ thành công"
                              << "paymentType=2 cashAmount=0 paymentByCash=0.0 paymentByBank=167500.0 "
                                 "paymentByVoucher=0.0 changeAmount=0";
        QTest::newRow("voucher") << M::voucher << 167500.0 << none << "Thanh toán bằng voucher thành công"
                                 << "paymentType=4 cashAmount=0 paymentByCash=0.0 paymentByBank=0.0 "
                                    "paymentByVoucher=167500.0 changeAmount=0";
        QTest::newRow("cash first, then card")
            << M::cash << 167500.0 << std::optional<PaymentBreakdown>(PaymentBreakdown{100000, 67500, 0})
            << "Thanh toán tiền mặt thành công"
            << "paymentType=1 cashAmount=167500.0 paymentByCash=100000.0 paymentByBank=67500.0 paymentByVoucher=0.0 "
               "changeAmount=0.0";
        QTest::newRow("card first, then voucher")
            << M::card << 167500.0 << std::optional<PaymentBreakdown>(PaymentBreakdown{0, 117250, 50250})
            << "Thanh toán bằng thẻ thành công"
            << "paymentType=2 cashAmount=0 paymentByCash=0.0 paymentByBank=117250.0 paymentByVoucher=50250.0 "
               "changeAmount=0";
    }
    void payloadAsReceived()
    {
        QFETCH(OrderPaymentMethod, method);
        QFETCH(double, entered);
        QFETCH(std::optional<PaymentBreakdown>, breakdown);
        QFETCH(QString, said);
        QFETCH(QString, fields);
        f.takeOrder();
        const QString orderId = *f.controller->orderId();
        const QString orderCode = *f.controller->orderCode();
        makePayment();
        const int invalidations = f.scope->pendingTablesInvalidations;

        QVERIFY(pay(method, entered, breakdown));

        const QList<RecordedRequest> posts = f.invoicePosts();
        QCOMPARE(posts.size(), 1);
        const RecordedRequest& post = posts.first();
        QCOMPARE(post.rawPath, QByteArray("/api/invoice?locationId=1"));
        QCOMPARE(post.header(QStringLiteral("Idempotency-Key")), QStringLiteral("invoice|create|1|1|") + orderCode);
        const Json& body = post.jsonBody();
        QCOMPARE(paymentFieldsOf(body), fields);
        QCOMPARE(body["refTransactionCode"], Json(orderCode.toStdString()));
        QCOMPARE(body["accountId"], Json(1001));
        QCOMPARE(body["accountNo"], Json("1001"));
        QCOMPARE(body["locationId"], Json(1));
        QCOMPARE(body["locationName"], Json("Brix Coffee Lê Lợi"));
        QCOMPARE(body["tableId"], Json("1"));
        QCOMPARE(body["tableName"], Json("Bàn 1"));
        QCOMPARE(body["areaId"], Json("1"));
        QCOMPARE(body["customerId"], Json(nullptr));
        QCOMPARE(body["customerName"], Json("Khách lẻ"));
        QCOMPARE(body["amount"], Json(167500.0));
        QCOMPARE(body["payAmount"], Json(167500.0));
        QCOMPARE(body["quantity"], Json(3.5));
        QCOMPARE(body["totalAmount"], Json(177500.0));
        QCOMPARE(body["total_amount"], Json(177500.0));
        QCOMPARE(body["productReductionAmount"], Json(10000.0));
        QCOMPARE(body["reductionAmount"], Json(0.0));
        QCOMPARE(body["details"].size(), size_t(2));
        QCOMPARE(body["details"][0]["amount"], Json(100000.0));
        QCOMPARE(body["details"][0]["description"], Json("Ít đường"));
        QCOMPARE(body["details"][0]["toppings"][0]["topping_option_id"], Json("o1"));
        QCOMPARE(body["invoiceType"], Json(3));
        QCOMPARE(body["invoiceDate"], Json("2026-12-15 09:30:00"));
        QCOMPARE(f.storedWithReference(orderCode), 1);

        // The table is free and the order empty; the receipt preview waits for the sheet.
        QVERIFY(!f.serverHasOrder(orderId));
        QVERIFY(f.controller->orderItems().isEmpty());
        QVERIFY(!f.controller->orderId());
        QVERIFY(f.controller->selectedTable());
        QVERIFY(f.scope->pendingTablesInvalidations > invalidations);
        QCOMPARE(lastMessage(), said);
        QCOMPARE(lastKind(), TablePosMessageKind::Info);
        QCOMPARE(completed->count(), 1);
        QCOMPARE(f.hooks.calls, QStringList({"preview", "labels", "autoPrint"}));
        QCOMPARE(f.hooks.invoicesSeen.first().value_or(Json())["refTransactionCode"], Json(orderCode.toStdString()));
        QVERIFY(payment->hasPendingPreview());
        wait(payment->showPendingPaidInvoicePreviewIfNeeded());
        QCOMPARE(f.hooks.shown.size(), 1);
        QVERIFY(!payment->hasPendingPreview());
        wait(payment->showPendingPaidInvoicePreviewIfNeeded());
        QCOMPARE(f.hooks.shown.size(), 1);
    }

    // Whatever the back office does with the first send, the sale ends up there once.
    void saleRecordedOnce_data()
    {
        QTest::addColumn<PaymentServerBehaviour>("behaviour");
        QTest::addColumn<QString>("said");
        QTest::newRow("answers at once") << PaymentServerBehaviour::answersAtOnce << "Thanh toán tiền mặt thành công";
        QTest::newRow("answers 500") << PaymentServerBehaviour::answers500
                                     << "Thanh toán tiền mặt thành công (đang chờ đồng bộ)";
        QTest::newRow("stores, then drops the connection")
            << PaymentServerBehaviour::storesThenDrops << "Thanh toán tiền mặt thành công (đang chờ đồng bộ)";
        QTest::newRow("answers after the client's time-out")
            << PaymentServerBehaviour::answersAfterTimeOut << "Thanh toán tiền mặt thành công (đang chờ đồng bộ)";
        QTest::newRow("stores, then the answer trickles past its deadline")
            << PaymentServerBehaviour::storesThenTrickles << "Thanh toán tiền mặt thành công (đang chờ đồng bộ)";
        QTest::newRow("down, then back") << PaymentServerBehaviour::downThenBack
                                         << "Thanh toán tiền mặt thành công (đang chờ đồng bộ)";
    }
    void saleRecordedOnce()
    {
        QFETCH(PaymentServerBehaviour, behaviour);
        QFETCH(QString, said);
        f.takeOrder();
        const QString orderId = *f.controller->orderId();
        const QString reference = *f.controller->orderCode();
        makePayment();
        const quint16 port = f.office.server->port();
        switch (behaviour) {
        case PaymentServerBehaviour::answersAtOnce:
            break;
        case PaymentServerBehaviour::answers500:
            f.office.server->fail(QStringLiteral("POST"), QStringLiteral("/api/invoice"),
                                  Failure::status(500, QStringLiteral("Lỗi cơ sở dữ liệu")));
            break;
        case PaymentServerBehaviour::storesThenDrops:
            brix::testing::dropInvoiceCreateAfterStoring(*f.office.server);
            break;
        case PaymentServerBehaviour::answersAfterTimeOut:
            brix::testing::answerInvoiceCreateSlowly(*f.office.server, 1500);
            break;
        case PaymentServerBehaviour::storesThenTrickles:
            f.office.server->fail(QStringLiteral("POST"), QStringLiteral("/api/invoice"), Failure::trickle(100));
            break;
        case PaymentServerBehaviour::downThenBack:
            f.office.server->close();
            break;
        }

        QVERIFY(pay(OrderPaymentMethod::cash, 200000));
        QVERIFY2(lastMessage().startsWith(said), qPrintable(lastMessage()));
        QVERIFY(f.controller->orderItems().isEmpty());
        QCOMPARE(completed->count(), 1);

        if (behaviour == PaymentServerBehaviour::downThenBack) {
            QCOMPARE(f.storedWithReference(reference), 0);
            QCOMPARE(f.office.server->listen(port), port);
        }
        drain();
        QCOMPARE(f.storedWithReference(reference), 1);
        QVERIFY(f.unsentOnDisk().empty());
        // The paid order is gone from the back office, at once or by the background retry.
        f.clock->advance(std::chrono::minutes(5));
        QTRY_VERIFY(!f.serverHasOrder(orderId));
        QTRY_COMPARE(payment->pendingDeletionRetries(), 0);
        QCOMPARE(f.storedWithReference(reference), 1);
    }

    // Once the invoice is recorded a failing later step is a warning: the payment still
    // succeeds, the order is reset, the other steps run and the sheet may close.
    void afterTheInvoiceEachStepFailsAlone_data()
    {
        QTest::addColumn<QString>("failing");
        QTest::addColumn<QString>("warning");
        QTest::newRow("receipt preview") << "preview" << "Không chuẩn bị được bản xem hoá đơn: receipt settings unreadable";
        QTest::newRow("labels") << "labels" << "Không in được tem: ";
        QTest::newRow("automatic receipt") << "autoPrint" << "Không in được hoá đơn: paper out";
        QTest::newRow("order deletion") << "deletion" << "Chưa xoá được đơn đã thanh toán trên máy chủ, đang thử lại.";
    }
    void afterTheInvoiceEachStepFailsAlone()
    {
        QFETCH(QString, failing);
        QFETCH(QString, warning);
        f.takeOrder();
        const QString reference = *f.controller->orderCode();
        f.hooks.failPreview = failing == QLatin1String("preview");
        f.hooks.failLabels = failing == QLatin1String("labels");
        f.hooks.failAutoPrint = failing == QLatin1String("autoPrint");
        if (failing == QLatin1String("deletion"))
            f.office.server->fail(QStringLiteral("DELETE"), QStringLiteral("/api/order/:id"),
                                  Failure::status(500, QStringLiteral("Lỗi cơ sở dữ liệu")));
        makePayment();

        QVERIFY(pay(OrderPaymentMethod::card, 0));

        QCOMPARE(f.storedWithReference(reference), 1);
        QVERIFY(f.controller->orderItems().isEmpty());
        QCOMPARE(completed->count(), 1);
        QCOMPARE(f.hooks.calls, QStringList({"preview", "labels", "autoPrint"}));
        QCOMPARE(lastKind(), TablePosMessageKind::Warning);
        const QStringList lines = lastMessage().split(QLatin1Char('\n'));
        QCOMPARE(lines.size(), 2);
        QCOMPARE(lines[0], QStringLiteral("Thanh toán bằng thẻ thành công"));
        QVERIFY2(lines[1].startsWith(warning), qPrintable(lines[1]));
        QCOMPARE(messages->count(), 1);
    }

    // A paid order the back office would not delete is deleted again in the background,
    // a few times at most; the table frees itself once the back office answers.
    void failedDeletionIsRetried()
    {
        f.takeOrder();
        const QString orderId = *f.controller->orderId();
        f.office.server->fail(QStringLiteral("DELETE"), QStringLiteral("/api/order/:id"),
                              Failure::status(503, QStringLiteral("Bảo trì")), 2);
        makePayment();
        QSignalSpy finished(payment.get(), &OrderPanelPayment::deletionRetryFinished);
        QVERIFY(pay(OrderPaymentMethod::cash, 167500));
        QVERIFY(f.serverHasOrder(orderId));
        QCOMPARE(payment->pendingDeletionRetries(), 1);
        const int invalidations = f.scope->pendingTablesInvalidations;

        const auto deletes = [&] {
            return f.office.server->requests(QStringLiteral("DELETE"), QStringLiteral("/api/order/") + orderId).size();
        };
        QVERIFY(advanceUntil(OrderPanelPayment::kDeletionRetryDelays[0], [&] { return deletes() == 2; }));
        QVERIFY(f.serverHasOrder(orderId));
        QVERIFY(advanceUntil(OrderPanelPayment::kDeletionRetryDelays[1], [&] { return finished.count() == 1; }));
        QCOMPARE(finished.first().at(0).toBool(), true);
        QVERIFY(!f.serverHasOrder(orderId));
        QCOMPARE(f.scope->pendingTablesInvalidations, invalidations + 1);
        QCOMPARE(payment->pendingDeletionRetries(), 0);
    }

    void deletionRetriesAreBounded()
    {
        f.takeOrder();
        const QString orderId = *f.controller->orderId();
        f.office.server->fail(QStringLiteral("DELETE"), QStringLiteral("/api/order/:id"),
                              Failure::status(503, QStringLiteral("Bảo trì")), FakeBackOffice::Always);
        makePayment();
        QSignalSpy finished(payment.get(), &OrderPanelPayment::deletionRetryFinished);
        QVERIFY(pay(OrderPaymentMethod::cash, 167500));
        const auto deletes = [&] {
            return f.office.server->requests(QStringLiteral("DELETE"), QStringLiteral("/api/order/") + orderId).size();
        };
        int attempts = 1;
        for (const auto delay : OrderPanelPayment::kDeletionRetryDelays) {
            ++attempts;
            QVERIFY(advanceUntil(delay, [&] { return deletes() >= attempts; }));
            QCOMPARE(deletes(), attempts);
        }
        QTRY_COMPARE(finished.count(), 1);
        QCOMPARE(finished.first().at(0).toBool(), false);
        f.clock->advance(std::chrono::hours(1));
        brix::testing::settle();
        QCOMPARE(deletes(), 1 + int(OrderPanelPayment::kDeletionRetryDelays.size()));
    }

    // Without the back office's account id the sale is refused: the store id is never sent
    // in its place.
    void withoutAccountIdThePaymentIsRefused()
    {
        f.stop();
        QVERIFY(f.start(false));
        f.takeOrder();
        makePayment();
        QVERIFY(!pay(OrderPaymentMethod::cash, 200000));
        QCOMPARE(lastMessage(), QStringLiteral("Tài khoản đăng nhập chưa có mã tài khoản trên hệ thống. "
                                               "Vui lòng đăng nhập lại trước khi thanh toán."));
        QCOMPARE(f.invoicePosts().size(), 0);
        QCOMPARE(f.controller->orderItems().size(), 2);
        QCOMPARE(completed->count(), 0);
        QVERIFY(f.hooks.calls.isEmpty());
    }

    void checksBeforeTheInvoice_data()
    {
        QTest::addColumn<OrderPaymentMethod>("method");
        QTest::addColumn<double>("entered");
        QTest::addColumn<std::optional<PaymentBreakdown>>("breakdown");
        QTest::addColumn<QString>("said");  // empty: paid
        using M = OrderPaymentMethod;
        const std::optional<PaymentBreakdown> none;
        const QString below = QStringLiteral("Số tiền thanh toán phải lớn hơn hoặc bằng thành tiền.");
        const QString mismatch = QStringLiteral("Tổng tiền các phương thức chưa khớp thành tiền.");
        QTest::newRow("cash below the total") << M::cash << 167499.0 << none << below;
        QTest::newRow("voucher below the total") << M::voucher << 100000.0 << none << below;
        QTest::newRow("card ignores the amount") << M::card << 5.0 << none << QString();
        QTest::newRow("parts 2 đồng short") << M::cash << 167500.0
                                            << std::optional<PaymentBreakdown>(PaymentBreakdown{100000, 67498, 0})
                                            << mismatch;
        QTest::newRow("parts 1 đồng short") << M::cash << 167500.0
                                            << std::optional<PaymentBreakdown>(PaymentBreakdown{100000, 67499, 0})
                                            << QString();
    }
    void checksBeforeTheInvoice()
    {
        QFETCH(OrderPaymentMethod, method);
        QFETCH(double, entered);
        QFETCH(std::optional<PaymentBreakdown>, breakdown);
        QFETCH(QString, said);
        f.takeOrder();
        makePayment();
        const bool paid = pay(method, entered, breakdown);
        QCOMPARE(paid, said.isEmpty());
        QCOMPARE(f.invoicePosts().size(), paid ? 1 : 0);
        if (!paid) {
            QCOMPARE(lastMessage(), said);
            QCOMPARE(f.controller->orderItems().size(), 2);
        }
    }

    // A refusal records nothing: the order stays, nothing is queued, the cashier is told.
    void refusedInvoiceKeepsTheOrder()
    {
        f.takeOrder();
        const QString orderId = *f.controller->orderId();
        f.office.server->fail(QStringLiteral("POST"), QStringLiteral("/api/invoice"),
                              Failure::status(422, QStringLiteral("Thiếu mã cửa hàng")));
        makePayment();
        QVERIFY(!pay(OrderPaymentMethod::cash, 200000));
        QVERIFY2(lastMessage().startsWith(QStringLiteral("Không lưu được hoá đơn: ")), qPrintable(lastMessage()));
        QVERIFY(lastMessage().contains(QStringLiteral("Thiếu mã cửa hàng")));
        QCOMPARE(lastKind(), TablePosMessageKind::Error);
        QCOMPARE(f.controller->orderItems().size(), 2);
        QVERIFY(f.serverHasOrder(orderId));
        QVERIFY(f.offline->outboxStore()->unsent(PaymentFixture::kKey).empty());
        QVERIFY(f.hooks.calls.isEmpty());
        QCOMPARE(completed->count(), 0);
        // Paid again once the back office takes it: one invoice.
        QVERIFY(pay(OrderPaymentMethod::cash, 200000));
        QCOMPARE(f.storedWithReference(QString::fromStdString(
                     f.invoicePosts().last().jsonBody()["refTransactionCode"].get<std::string>())),
                 1);
    }

    void unsavedOrderIsNotPaid()
    {
        f.office.server->fail(QStringLiteral("POST"), QStringLiteral("/api/order"),
                              Failure::status(500, QStringLiteral("Lỗi")), FakeBackOffice::Always);
        f.takeOrder();
        QVERIFY(!f.controller->orderId());
        makePayment();
        QVERIFY(!pay(OrderPaymentMethod::cash, 200000));
        QCOMPARE(lastMessage(), QStringLiteral("Không lưu được đơn hàng. Vui lòng thử lại trước khi thanh toán."));
        QCOMPARE(lastKind(), TablePosMessageKind::Warning);
        QCOMPARE(f.invoicePosts().size(), 0);
    }

    // A second pay while one runs does nothing: the sale goes out once.
    void aDoublePressPaysOnce()
    {
        f.takeOrder();
        makePayment();
        auto first = payment->handlePayment(OrderPaymentMethod::cash, 200000, std::nullopt);
        auto second = payment->handlePayment(OrderPaymentMethod::card, 0, std::nullopt);
        QCOMPARE(wait(std::move(second)), false);
        QCOMPARE(wait(std::move(first)), true);
        QCOMPARE(f.invoicePosts().size(), 1);
        QCOMPARE(completed->count(), 1);
    }

    // The invoice discount follows the lines: capped when they shrink, sent as shown.
    void invoiceDiscountIsSentAsShown()
    {
        f.takeOrder();
        // 80.000 off 167.500; the 100.000 line goes, then comes back.
        f.controller->setInvoiceDiscount(80000, 0);
        QCOMPARE(f.totals().invoiceDiscount, 80000.0);
        const PosOrderItem first = f.controller->orderItems().first();
        wait(f.controller->removeOrderItemAt(0, false));
        QCOMPARE(f.totals().invoiceDiscount, 67500.0);
        QCOMPARE(f.totals().grandTotal, 0.0);
        wait(f.controller->handleProductAdded(first));
        brix::testing::settle();
        QCOMPARE(f.controller->invoiceDiscountAmount(), 67500.0);
        QCOMPARE(f.totals().grandTotal, 100000.0);
        makePayment();
        QVERIFY(pay(OrderPaymentMethod::cash, 100000));
        const Json body = f.invoicePosts().last().jsonBody();
        QCOMPARE(body["reductionAmount"], Json(67500.0));
        QCOMPARE(body["reductionPercent"], Json(67500.0 / 177500 * 100));
        QCOMPARE(body["amount"], Json(100000.0));
        QCOMPARE(body["totalAmount"].get<double>() - body["productReductionAmount"].get<double>()
                     - body["reductionAmount"].get<double>() + body["surchargeAmount"].get<double>()
                     + body["taxAmount"].get<double>(),
                 body["amount"].get<double>());
    }

    // A paid order the back office did not delete is never this table's open order again:
    // the next order on the table is a sale of its own, invoiced with its own lines.
    void undeletedPaidOrderDoesNotComeBack()
    {
        f.office.server->fail(QStringLiteral("DELETE"), QStringLiteral("/api/order/:id"),
                              Failure::status(503, QStringLiteral("Bảo trì")), FakeBackOffice::Always);
        f.takeOrder();
        const QString paidId = *f.controller->orderId();
        makePayment();
        QVERIFY(pay(OrderPaymentMethod::cash, 167500));
        QVERIFY(lastMessage().contains(QStringLiteral("Chưa xoá được đơn đã thanh toán")));
        QVERIFY(f.serverHasOrder(paidId));
        QVERIFY(f.controller->paidOrders().isAwaitingDeletion(PaymentFixture::kKey, paidId));

        // The table opened again, from another one.
        wait(f.controller->handleTableSelected(QStringLiteral("1"), QStringLiteral("Tầng trệt"),
                                               PosTable{QStringLiteral("2"), QStringLiteral("Bàn 2"), 2}));
        wait(f.controller->handleTableSelected(QStringLiteral("1"), QStringLiteral("Tầng trệt"),
                                               PosTable{QStringLiteral("1"), QStringLiteral("Bàn 1"), 1}));
        brix::testing::settle();
        QVERIFY(f.controller->orderItems().isEmpty());
        QVERIFY(f.controller->orderId() != std::optional<QString>(paidId));

        wait(f.controller->handleProductAdded(brix::testing::paymentLine(QStringLiteral("103"), QStringLiteral("Bánh mì"), 25000)));
        brix::testing::settle();
        QVERIFY(pay(OrderPaymentMethod::cash, 25000));
        const QList<RecordedRequest> posts = f.invoicePosts();
        QCOMPARE(posts.size(), 2);
        const Json second = posts.last().jsonBody();
        QCOMPARE(second["details"].size(), size_t(1));
        QCOMPARE(second["details"][0]["productName"], Json("Bánh mì"));
        QCOMPARE(second["amount"], Json(25000.0));
        QVERIFY(second["refTransactionCode"] != posts.first().jsonBody()["refTransactionCode"]);
        QCOMPARE(f.storedWithReference(QString::fromStdString(second["refTransactionCode"].get<std::string>())), 1);

        // Kept on disk: another controller of the account passes over it too.
        PaidOrderDeletions reopened(f.office.container->read(sharedPreferencesProvider));
        QVERIFY(reopened.isAwaitingDeletion(PaymentFixture::kKey, paidId));
    }

    // The payment's panel may go away while the invoice is created (the phone order sheet
    // closing): the paid order is deleted all the same.
    void paidOrderIsDeletedAfterThePanelWentAway()
    {
        f.takeOrder();
        const QString orderId = *f.controller->orderId();
        f.office.server->fail(QStringLiteral("POST"), QStringLiteral("/api/invoice"), Failure::delay(300));
        makePayment();
        auto paying = payment->handlePayment(OrderPaymentMethod::cash, 167500, std::nullopt);
        QTRY_COMPARE(f.invoicePosts().size(), 1);
        payment.reset();
        QVERIFY(wait(std::move(paying)));
        QTRY_VERIFY(!f.serverHasOrder(orderId));
        QVERIFY(f.controller->orderItems().isEmpty());
        QVERIFY(!f.controller->paidOrders().isAwaitingDeletion(PaymentFixture::kKey, orderId));
    }

    // An order without a server code gets one reference for all its payment attempts.
    void generatedReferenceIsKeptWithTheOrder()
    {
        f.takeOrder();
        const QDateTime first = f.clock->now();
        const QString made = f.controller->paymentReferenceFor(std::nullopt, 1001, first);
        QVERIFY(made.startsWith(QStringLiteral("DH.261215.1001.")));
        QCOMPARE(f.controller->paymentReferenceFor(std::nullopt, 1001, first.addSecs(90)), made);
        // Parked with the table and back.
        wait(f.controller->handleTableSelected(QStringLiteral("1"), QStringLiteral("Tầng trệt"),
                                               PosTable{QStringLiteral("2"), QStringLiteral("Bàn 2"), 2}));
        wait(f.controller->handleTableSelected(QStringLiteral("1"), QStringLiteral("Tầng trệt"),
                                               PosTable{QStringLiteral("1"), QStringLiteral("Bàn 1"), 1}));
        QCOMPARE(f.controller->paymentReferenceFor(std::nullopt, 1001, first.addSecs(300)), made);
        // A server code wins; a new order gets a new reference.
        QCOMPARE(f.controller->paymentReferenceFor(QStringLiteral(" DH0042 "), 1001, first), QStringLiteral("DH0042"));
        f.controller->resetCurrentOrder();
        QVERIFY(f.controller->paymentReferenceFor(std::nullopt, 1001, first.addSecs(400)) != made);
    }

    // Without printing hooks the payment skips the printing steps.
    void withoutPrintingHooks()
    {
        f.takeOrder();
        makePayment(false);
        QVERIFY(pay(OrderPaymentMethod::cash, 200000));
        QVERIFY(!payment->hasPendingPreview());
        QCOMPARE(lastMessage(), QStringLiteral("Thanh toán tiền mặt thành công"));
    }
};

BRIX_TEST_CLASS(OrderPanelPaymentTest)
#include "order_panel_payment_test.moc"
