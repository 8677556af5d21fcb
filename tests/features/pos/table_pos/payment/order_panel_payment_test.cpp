#include "core/storage/storage_providers.h"
#include "sales/state/providers/pos_table_providers.h"
#include "features/pos/presentation/table_pos/merge_tables_dialog_state.h"
#include "payment_test_support.h"
#include "payment_test_metatypes.h"
#include "test_registry.h"

#include <QDeadlineTimer>
#include <QSignalSpy>
#include <QTest>

using namespace brix;
using brix::testing::Failure;
using brix::testing::FakeBackOffice;
using brix::testing::FakeReply;
using brix::testing::FakeDataStore;
using brix::testing::PaymentFixture;
using brix::testing::RecordedRequest;
using brix::testing::wait;


namespace {

enum class PaymentServerBehaviour {
    answersAtOnce,
    answers500,
    storesThenDrops,
    answersAfterTimeOut,
    storesThenTrickles,
    downThenBack,
    // A 200 that is not the back office's answer: a café's log-in page (the sale never got
    // through), an empty or malformed body, a proxy's page after the back office stored it.
    portalPage,
    empty200,
    malformed200,
    pageAfterStoring,
};

const QByteArray kPaymentPortalPage = "<!DOCTYPE html><html><head><title>Wi-Fi miễn phí</title></head>"
                               "<body><form action=\"/login\"><button>Kết nối</button></form></body></html>";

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
        // The account's worker, asked at once, deletes the paid order.
        QTRY_VERIFY(!f.serverHasOrder(orderId));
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
        QTest::newRow("log-in page with 200") << PaymentServerBehaviour::portalPage
                                              << "Thanh toán tiền mặt thành công (đang chờ đồng bộ)";
        QTest::newRow("empty 200") << PaymentServerBehaviour::empty200
                                   << "Thanh toán tiền mặt thành công (đang chờ đồng bộ)";
        QTest::newRow("malformed 200") << PaymentServerBehaviour::malformed200
                                       << "Thanh toán tiền mặt thành công (đang chờ đồng bộ)";
        QTest::newRow("stored, then a proxy page with 200") << PaymentServerBehaviour::pageAfterStoring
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
            brix::testing::answerInvoiceCreateSlowly(*f.office.server, 4000);
            break;
        case PaymentServerBehaviour::storesThenTrickles:
            f.office.server->fail(QStringLiteral("POST"), QStringLiteral("/api/invoice"), Failure::trickle(100));
            break;
        case PaymentServerBehaviour::downThenBack:
            f.office.server->close();
            break;
        case PaymentServerBehaviour::portalPage:
            f.office.server->fail(QStringLiteral("POST"), QStringLiteral("/api/invoice"),
                                  Failure{FakeReply::raw(kPaymentPortalPage, "text/html; charset=utf-8", 200)});
            break;
        case PaymentServerBehaviour::empty200:
            f.office.server->fail(QStringLiteral("POST"), QStringLiteral("/api/invoice"),
                                  Failure{FakeReply::raw(QByteArray(), "application/json", 200)});
            break;
        case PaymentServerBehaviour::malformed200:
            f.office.server->fail(QStringLiteral("POST"), QStringLiteral("/api/invoice"), Failure::malformedJson());
            break;
        case PaymentServerBehaviour::pageAfterStoring: {
            Failure page{FakeReply::raw(kPaymentPortalPage, "text/html; charset=utf-8", 200)};
            page.handleBeforeReply = true;
            f.office.server->fail(QStringLiteral("POST"), QStringLiteral("/api/invoice"), page);
            break;
        }
        }
        const bool unreadable = behaviour == PaymentServerBehaviour::portalPage ||
                                behaviour == PaymentServerBehaviour::empty200 ||
                                behaviour == PaymentServerBehaviour::malformed200;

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
        if (unreadable || behaviour == PaymentServerBehaviour::pageAfterStoring) {
            // Sent again under the one key it was first sent with.
            const auto sends = f.office.server->requests(QStringLiteral("POST"), QStringLiteral("/api/invoice"));
            QVERIFY(sends.size() >= 2);
            for (const RecordedRequest& send : sends)
                QCOMPARE(send.header(QStringLiteral("Idempotency-Key")), sends.first().header(QStringLiteral("Idempotency-Key")));
        }
        QVERIFY(f.unsentOnDisk().empty());
        // The paid order is gone from the back office, by the worker's look after the sale
        // or a later one.
        f.clock->advance(std::chrono::minutes(5));
        QTRY_VERIFY(!f.serverHasOrder(orderId));
        QTRY_VERIFY(!f.controller->paidOrders().isAwaitingDeletion(PaymentFixture::kKey, orderId));
        f.settleWorker();
        QCOMPARE(f.storedWithReference(reference), 1);
    }

    // Once the invoice is recorded a failing later step is a warning: the payment still
    // succeeds, the order is reset, the other steps run and the sheet may close. The
    // cashier reads the step and the printer's own words, never an exception's text. A
    // preview that fails at once is told with the outcome; the labels and the receipt print
    // after it, and their failure is told with the outcome once more.
    void afterTheInvoiceEachStepFailsAlone_data()
    {
        QTest::addColumn<QString>("failing");
        QTest::addColumn<QString>("warning");
        QTest::addColumn<bool>("afterTheOutcome");
        QTest::newRow("receipt preview") << "preview" << "Không chuẩn bị được bản xem hoá đơn." << false;
        QTest::newRow("labels") << "labels" << "Không in được tem." << true;
        QTest::newRow("automatic receipt") << "autoPrint" << "Không in được hoá đơn." << true;
        QTest::newRow("automatic receipt, the printer's words")
            << "autoPrintMessage" << "Không in được hoá đơn: Không in được. Kiểm tra IP máy in và mạng LAN." << true;
    }
    void afterTheInvoiceEachStepFailsAlone()
    {
        QFETCH(QString, failing);
        QFETCH(QString, warning);
        QFETCH(bool, afterTheOutcome);
        f.takeOrder();
        const QString reference = *f.controller->orderCode();
        f.hooks.failPreview = failing == QLatin1String("preview");
        f.hooks.failLabels = failing == QLatin1String("labels");
        f.hooks.failAutoPrint = failing == QLatin1String("autoPrint");
        if (failing == QLatin1String("autoPrintMessage"))
            f.hooks.autoPrintMessage.emplace(QStringLiteral("Không in được. Kiểm tra IP máy in và mạng LAN."), false);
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
        QCOMPARE(lines[1], warning);
        QCOMPARE(messages->count(), afterTheOutcome ? 2 : 1);
        if (afterTheOutcome) {
            QCOMPARE(messages->first().at(1).toString(), QStringLiteral("Thanh toán bằng thẻ thành công"));
            QCOMPARE(messages->first().at(0).value<TablePosMessageKind>(), TablePosMessageKind::Info);
        }
        for (const QList<QVariant>& message : *messages)
            QVERIFY(message.at(2).toBool());
    }

    // A fresh install has no receipt printer: the sale is a plain success with that note,
    // so that the warning colour is left to what needs the cashier's eye.
    void noPrinterChosenIsANoteOfASuccess_data()
    {
        QTest::addColumn<bool>("queued");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("first");
        QTest::newRow("invoice stored") << false << int(TablePosMessageKind::Info) << "Thanh toán bằng thẻ thành công";
        QTest::newRow("invoice queued") << true << int(TablePosMessageKind::Warning)
                                        << "Thanh toán bằng thẻ thành công (đang chờ đồng bộ)";
    }
    void noPrinterChosenIsANoteOfASuccess()
    {
        QFETCH(bool, queued);
        QFETCH(int, kind);
        QFETCH(QString, first);
        f.takeOrder();
        f.hooks.autoPrintMessage.emplace(QStringLiteral("Chọn máy in hóa đơn trong Cài đặt > In hóa đơn."), true);
        if (queued)
            f.office.server->fail(QStringLiteral("POST"), QStringLiteral("/api/invoice"),
                                  Failure::status(500, QStringLiteral("Lỗi cơ sở dữ liệu")));
        makePayment();
        QVERIFY(pay(OrderPaymentMethod::card, 0));
        QCOMPARE(int(lastKind()), kind);
        QCOMPARE(lastMessage(), first + QStringLiteral("\nChọn máy in hóa đơn trong Cài đặt > In hóa đơn."));
        // The outcome first, the note with it once the print said it.
        QCOMPARE(shownTexts().first(), first);
        QCOMPARE(messages->count(), 2);
        drain();
    }

    // A paid order the back office would not delete is the account's worker's: the payment
    // says nothing of it (the table is free here at once), and the worker deletes it again
    // after its waits; the table's list loads again once the back office said it is gone.
    void failedDeletionIsSilentAndTheWorkerRetries()
    {
        f.takeOrder();
        const QString orderId = *f.controller->orderId();
        f.office.server->fail(QStringLiteral("DELETE"), QStringLiteral("/api/order/:id"),
                              Failure::status(503, QStringLiteral("Bảo trì")), 2);
        makePayment();
        QVERIFY(pay(OrderPaymentMethod::cash, 167500));
        QCOMPARE(lastMessage(), QStringLiteral("Thanh toán tiền mặt thành công"));
        QCOMPARE(lastKind(), TablePosMessageKind::Info);
        QVERIFY(f.controller->paidOrders().isAwaitingDeletion(PaymentFixture::kKey, orderId));
        const auto deletes = [&] {
            return f.office.server->requests(QStringLiteral("DELETE"), QStringLiteral("/api/order/") + orderId).size();
        };
        // Asked at once, without waiting for the worker's next interval.
        QTRY_COMPARE(deletes(), 1);
        f.settleWorker();
        QVERIFY(f.serverHasOrder(orderId));
        QVERIFY(f.controller->paidOrders().isAwaitingDeletion(PaymentFixture::kKey, orderId));
        const int invalidations = f.scope->pendingTablesInvalidations;

        QVERIFY(advanceUntil(SaleWorker::kRetryDelays[0], [&] { return deletes() == 2; }));
        QVERIFY(f.serverHasOrder(orderId));
        QVERIFY(advanceUntil(SaleWorker::kRetryDelays[1], [&] { return deletes() == 3; }));
        QTRY_VERIFY(!f.controller->paidOrders().isAwaitingDeletion(PaymentFixture::kKey, orderId));
        QVERIFY(!f.serverHasOrder(orderId));
        QTRY_COMPARE(f.scope->pendingTablesInvalidations, invalidations + 1);
        // The screen never asked for a deletion of its own.
        f.settleWorker();
        QCOMPARE(deletes(), 3);
    }

    // The screen deletes no paid order of its own: with the account's worker stopped (its
    // account signed out meanwhile) the order of a stored sale stays on the back office, paid
    // and passed over here, until the worker runs again.
    void onlyTheWorkerDeletesThePaidOrder()
    {
        f.takeOrder();
        const QString orderId = *f.controller->orderId();
        const auto pendingTables = [&] {
            f.office.container->invalidate(posPendingTablesProvider);
            return wait(f.office.container->readFuture(posPendingTablesProvider));
        };
        QVERIFY(pendingTables().contains(QStringLiteral("1")));
        f.worker->stop();
        makePayment();
        QVERIFY(pay(OrderPaymentMethod::cash, 167500));
        QCOMPARE(lastMessage(), QStringLiteral("Thanh toán tiền mặt thành công"));
        QVERIFY(f.controller->orderItems().isEmpty());
        // Its table is free at once.
        QVERIFY(!pendingTables().contains(QStringLiteral("1")));
        for (int i = 0; i < 3; ++i) {
            f.clock->advance(std::chrono::minutes(1));
            brix::testing::settle();
        }
        QVERIFY(f.serverHasOrder(orderId));
        QVERIFY(f.office.server->requests(QStringLiteral("DELETE"), QStringLiteral("/api/order/") + orderId).isEmpty());
        QVERIFY(f.controller->paidOrders().isAwaitingDeletion(PaymentFixture::kKey, orderId));

        const int invalidations = f.scope->pendingTablesInvalidations;
        f.worker->start(PaymentFixture::kKey);
        QTRY_VERIFY(!f.serverHasOrder(orderId));
        QTRY_VERIFY(!f.controller->paidOrders().isAwaitingDeletion(PaymentFixture::kKey, orderId));
        QTRY_COMPARE(f.scope->pendingTablesInvalidations, invalidations + 1);
        QCOMPARE(f.office.server->requests(QStringLiteral("DELETE"), QStringLiteral("/api/order/") + orderId).size(), 1);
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

    // A refusal records nothing: the order stays, nothing is queued, the cashier is told in
    // the back office's own words (or the shop's words for a refusal without any).
    void refusedInvoiceKeepsTheOrder_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("serverMessage");
        QTest::addColumn<QString>("said");
        QTest::newRow("422 with the back office's words")
            << 422 << "Thiếu mã cửa hàng" << "Không lưu được hoá đơn: Thiếu mã cửa hàng";
        QTest::newRow("400 without words") << 400 << "Server error"
                                           << "Không lưu được hoá đơn: Máy chủ từ chối yêu cầu. Vui lòng thử lại sau.";
    }
    void refusedInvoiceKeepsTheOrder()
    {
        QFETCH(int, status);
        QFETCH(QString, serverMessage);
        QFETCH(QString, said);
        f.takeOrder();
        const QString orderId = *f.controller->orderId();
        f.office.server->fail(QStringLiteral("POST"), QStringLiteral("/api/invoice"), Failure::status(status, serverMessage));
        makePayment();
        QVERIFY(!pay(OrderPaymentMethod::cash, 200000));
        QCOMPARE(lastMessage(), said);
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
        f.refuseOrderDeletions();
        f.takeOrder();
        const QString paidId = *f.controller->orderId();
        makePayment();
        QVERIFY(pay(OrderPaymentMethod::cash, 167500));
        QCOMPARE(lastMessage(), QStringLiteral("Thanh toán tiền mặt thành công"));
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
        PaidOrdersView reopened(f.office.container->read(sharedPreferencesProvider), f.offline);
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
        // The back office records the deletion before the worker has read its answer.
        QTRY_VERIFY(!f.controller->paidOrders().isAwaitingDeletion(PaymentFixture::kKey, orderId));
    }

    // While its invoice waits in the outbox the paid order stays on the back office, so that
    // it holds the order or the invoice, never neither; this device shows its table free
    // meanwhile. Once the invoice is stored the order goes.
    void paidOrderStaysUntilItsInvoiceIsStored()
    {
        f.takeOrder();
        const QString orderId = *f.controller->orderId();
        const QString reference = *f.controller->orderCode();
        const quint16 port = f.office.server->port();
        makePayment();
        const auto pendingTables = [&] {
            f.office.container->invalidate(posPendingTablesProvider);
            return wait(f.office.container->readFuture(posPendingTablesProvider));
        };
        QVERIFY(pendingTables().contains(QStringLiteral("1")));
        f.office.server->close();

        QVERIFY(pay(OrderPaymentMethod::cash, 200000));
        QCOMPARE(lastMessage(), QStringLiteral("Thanh toán tiền mặt thành công (đang chờ đồng bộ)"));
        // A queued sale is a success that still waits: said in the warning colour.
        QCOMPARE(lastKind(), TablePosMessageKind::Warning);
        QVERIFY(f.controller->paidOrders().isAwaitingDeletion(PaymentFixture::kKey, orderId));
        for (int i = 0; i < 3; ++i) {
            f.clock->advance(std::chrono::minutes(1));
            brix::testing::settle();
        }
        QCOMPARE(f.office.server->listen(port), port);
        QVERIFY(f.serverHasOrder(orderId));
        QCOMPARE(f.office.server->requests(QStringLiteral("DELETE"), QStringLiteral("/api/order/") + orderId).size(), 0);
        QVERIFY(!pendingTables().contains(QStringLiteral("1")));

        drain();
        QCOMPARE(f.storedWithReference(reference), 1);
        f.clock->advance(std::chrono::minutes(1));
        QTRY_VERIFY(!f.serverHasOrder(orderId));
        // The back office records the deletion before the worker has read its answer and
        // marked the sale's record.
        QTRY_VERIFY(!f.controller->paidOrders().isAwaitingDeletion(PaymentFixture::kKey, orderId));
        f.settleWorker();
        // The deletion came after the invoice was stored.
        const QList<RecordedRequest> all = f.office.server->requests();
        qsizetype stored = -1;
        qsizetype deleted = -1;
        for (qsizetype i = 0; i < all.size(); ++i) {
            if (all[i].method == QLatin1String("POST") && all[i].path == QLatin1String("/api/invoice") && stored < 0)
                stored = i;
            if (all[i].method == QLatin1String("DELETE") && all[i].path == QLatin1String("/api/order/") + orderId)
                deleted = i;
        }
        QVERIFY(stored >= 0);
        QVERIFY(deleted > stored);
    }

    // Deletions still owed when the application stopped are tried again by the account's
    // worker as soon as it starts, with no selling screen open, until the order is gone:
    // deleted then, or found gone.
    void owedDeletionsAreRetriedAtStartUp_data()
    {
        QTest::addColumn<bool>("goneMeanwhile");
        QTest::newRow("deleted by the retry") << false;
        QTest::newRow("already gone from the back office") << true;
    }
    void owedDeletionsAreRetriedAtStartUp()
    {
        QFETCH(bool, goneMeanwhile);
        f.refuseOrderDeletions();
        f.takeOrder();
        const QString paidId = *f.controller->orderId();
        makePayment();
        QVERIFY(pay(OrderPaymentMethod::cash, 167500));
        QVERIFY(f.serverHasOrder(paidId));
        f.settleWorker();
        payment.reset();
        f.controller.reset();
        f.worker->stop();

        f.office.server->clearFailures();
        if (goneMeanwhile)
            QCOMPARE(f.office.server->store().remove("orders", "order_id", Json(paidId.toStdString())), 1);
        const auto deletes = [&] {
            return f.office.server->requests(QStringLiteral("DELETE"), QStringLiteral("/api/order/") + paidId).size();
        };
        const qsizetype before = deletes();
        f.scope->drafts.clear();
        f.worker->start(PaymentFixture::kKey);
        f.settleWorker();
        QCOMPARE(deletes(), before + 1);
        QVERIFY(!f.serverHasOrder(paidId));
        f.makeController();
        QVERIFY(!f.controller->paidOrders().isAwaitingDeletion(PaymentFixture::kKey, paidId));
        // Nothing more is owed: the next start asks nothing.
        f.restartWorker();
        f.settleWorker();
        f.controller->startUp();
        brix::testing::settle();
        QCOMPARE(deletes(), before + 1);
    }

    // A paid order the back office still holds is paid on every road of the selling screen,
    // not only its table: a hand-over from a list loaded before the payment does not open
    // it, merging never offers it, and its table takes an order moved to it.
    void undeletedPaidOrderIsPaidOnEveryRoad()
    {
        f.refuseOrderDeletions();
        f.takeOrder();
        const QString paidId = *f.controller->orderId();
        const QString paidCode = *f.controller->orderCode();
        makePayment();
        QVERIFY(pay(OrderPaymentMethod::cash, 167500));
        QVERIFY(f.serverHasOrder(paidId));
        payment.reset();

        // An order on table 4, which has none.
        wait(f.controller->handleTableSelected(QStringLiteral("1"), QStringLiteral("Tầng trệt"),
                                               PosTable{QStringLiteral("4"), QStringLiteral("Bàn 4"), 4}));
        wait(f.controller->handleProductAdded(brix::testing::paymentLine(QStringLiteral("103"), QStringLiteral("Bánh mì"), 25000)));
        brix::testing::settle();
        QVERIFY(f.controller->orderId());
        const QString otherId = *f.controller->orderId();

        wait(f.controller->showMergeTablesDialog());
        QCOMPARE(f.dialogs.mergeCandidatesSeen.size(), 1);
        QStringList offered;
        for (const OpenOrderRowTexts& row : f.dialogs.mergeCandidatesSeen.first())
            offered << row.orderId;
        QVERIFY(!offered.isEmpty());
        QVERIFY2(!offered.contains(paidId), qPrintable(offered.join(QLatin1Char(','))));

        // Its table is free: the order moves there.
        wait(f.controller->transferOrderToTable(QStringLiteral("1"), QStringLiteral("Tầng trệt"),
                                                PosTable{QStringLiteral("1"), QStringLiteral("Bàn 1"), 1}));
        brix::testing::settle();
        QVERIFY(f.controller->selectedTable());
        QCOMPARE(f.controller->selectedTable()->tableId, QStringLiteral("1"));
        QCOMPARE(f.controller->orderId(), std::optional<QString>(otherId));
        QVERIFY(!f.feedback.texts().join(QLatin1Char('\n')).contains(QStringLiteral("đang có đơn")));

        // Handed over by a list loaded before the payment: it says so and opens nothing.
        f.scope->openOrder = PendingOpenOrder{paidId, QStringLiteral("1"), QStringLiteral("1"), paidCode, std::nullopt};
        wait(f.controller->consumePendingOpenOrder());
        QVERIFY(!f.feedback.shown.isEmpty());
        QCOMPARE(f.feedback.shown.last().text,
                 QStringLiteral("Đơn hàng này đã được thanh toán trên máy này và đang chờ xoá khỏi hệ thống."));
        QCOMPARE(f.feedback.shown.last().kind, TablePosMessageKind::Info);
        QCOMPARE(f.controller->orderId(), std::optional<QString>(otherId));
        QCOMPARE(f.controller->orderItems().size(), 1);
        QCOMPARE(f.controller->orderItems().first().productName, QStringLiteral("Bánh mì"));
        QCOMPARE(f.invoicePosts().size(), 1);
    }

    // The paid order the back office would not delete sits beside the table's next order:
    // after a restart the table loads that next order, and its next line joins it.
    void tableTakesItsNextOrderBesideAnUndeletedPaidOne()
    {
        f.refuseOrderDeletions();
        f.takeOrder();
        const QString paidId = *f.controller->orderId();
        makePayment();
        QVERIFY(pay(OrderPaymentMethod::cash, 167500));
        QVERIFY(f.serverHasOrder(paidId));
        wait(f.controller->handleProductAdded(brix::testing::paymentLine(QStringLiteral("103"), QStringLiteral("Bánh mì"), 25000)));
        brix::testing::settle();
        QVERIFY(f.controller->orderId());
        const QString nextId = *f.controller->orderId();
        QVERIFY(nextId != paidId);
        const auto ordersOfTable = [&] {
            int count = 0;
            for (const Json& order : f.office.server->store().collection("orders"))
                count += FakeDataStore::keyText(order.value("table_id", Json())) == "1" ? 1 : 0;
            return count;
        };
        const int before = ordersOfTable();

        // A restart: nothing kept in memory.
        payment.reset();
        f.scope->drafts.clear();
        f.makeController();
        wait(f.controller->handleTableSelected(QStringLiteral("1"), QStringLiteral("Tầng trệt"),
                                               PosTable{QStringLiteral("1"), QStringLiteral("Bàn 1"), 1}));
        brix::testing::settle();
        QCOMPARE(f.controller->orderId(), std::optional<QString>(nextId));
        QCOMPARE(f.controller->orderItems().size(), 1);
        QCOMPARE(f.controller->orderItems().first().productName, QStringLiteral("Bánh mì"));

        wait(f.controller->handleProductAdded(brix::testing::paymentLine(QStringLiteral("104"), QStringLiteral("Trà đá"), 5000)));
        brix::testing::settle();
        QCOMPARE(f.controller->orderId(), std::optional<QString>(nextId));
        QCOMPARE(ordersOfTable(), before);
        const auto saved = f.office.server->store().find("orders", "order_id", Json(nextId.toStdString()));
        QVERIFY(saved);
        QCOMPARE((*saved)["details"].size(), size_t(2));
    }

    // Stopped (killed, or the screen closed) while a printer holds the payment, after the
    // sale was recorded: after the restart the paid order is not the table's open order,
    // cannot be paid again, and leaves the back office.
    void stopBetweenTheSaleAndThePrinting()
    {
        f.takeOrder();
        const QString orderId = *f.controller->orderId();
        const QString reference = *f.controller->orderCode();
        f.hooks.holdLabels = std::make_shared<bool>(true);
        makePayment();
        auto paying = payment->handlePayment(OrderPaymentMethod::cash, 200000, std::nullopt);
        QTRY_VERIFY(f.hooks.calls.contains(QStringLiteral("labels")));
        QCOMPARE(f.storedWithReference(reference), 1);

        // Nothing of the panel or the controller runs again: the payment never ends.
        payment.reset();
        messages.reset();
        completed.reset();
        f.makeController();
        // The floor plan shows the table free.
        f.office.container->invalidate(posPendingTablesProvider);
        QVERIFY(!wait(f.office.container->readFuture(posPendingTablesProvider)).contains(QStringLiteral("1")));

        wait(f.controller->handleTableSelected(QStringLiteral("1"), QStringLiteral("Tầng trệt"),
                                               PosTable{QStringLiteral("1"), QStringLiteral("Bàn 1"), 1}));
        brix::testing::settle();
        QVERIFY(f.controller->orderItems().isEmpty());
        QVERIFY(f.controller->orderId() != std::optional<QString>(orderId));
        makePayment();
        QVERIFY(!pay(OrderPaymentMethod::cash, 200000));
        QCOMPARE(f.invoicePosts().size(), 1);
        // The table frees itself on the back office.
        QTRY_VERIFY(!f.serverHasOrder(orderId));
        QCOMPARE(f.storedWithReference(reference), 1);

        *f.hooks.holdLabels = false;
        QVERIFY(wait(std::move(paying)));
    }

    // When another sale already went under the order's code, this one goes under the code
    // with a suffix, and its receipt and preview say so, also while it is queued.
    void receiptShowsTheReferenceTheSaleWentUnder_data()
    {
        QTest::addColumn<bool>("queued");
        QTest::newRow("created at once") << false;
        QTest::newRow("queued") << true;
    }
    void receiptShowsTheReferenceTheSaleWentUnder()
    {
        QFETCH(bool, queued);
        f.takeOrder();
        const QString reference = *f.controller->orderCode();
        // Another sale of this order's code (paid on this device with other lines).
        Json other{{"locationId", 1},
                   {"refTransactionCode", reference.toStdString()},
                   {"amount", 25000.0},
                   {"details", Json::array({Json{{"productName", "Bánh mì"}, {"amount", 25000.0}}})}};
        QVERIFY(f.sync->lock()->tryAcquire(PaymentFixture::kKey));
        wait(f.service->enqueueInvoiceCreate(PaymentFixture::kKey, other, reference));
        if (queued)
            f.office.server->close();
        makePayment();

        QVERIFY(pay(OrderPaymentMethod::cash, 200000));
        const QString sent = reference + QStringLiteral("-2");
        QCOMPARE(f.hooks.referencesSeen, QStringList({sent, sent}));
        QVERIFY(payment->hasPendingPreview());
        wait(payment->showPendingPaidInvoicePreviewIfNeeded());
        QCOMPARE(f.hooks.shown.size(), 1);
        const Json shown = f.hooks.shown.first().paidInvoiceData.value_or(Json());
        const char* field = queued ? "ref_transaction_code" : "refTransactionCode";
        QCOMPARE(shown.value(field, Json()), Json(sent.toStdString()));
        f.sync->lock()->release(PaymentFixture::kKey);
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
