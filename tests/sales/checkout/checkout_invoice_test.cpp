#include "backoffice/back_office_routes.h"
#include "core/account/session_providers.h"
#include "core/network/api_client_registry.h"
#include "core/offline/offline_module.h"
#include "core/offline/outbox_store.h"
#include "core/sync/sync_api.h"
#include "core/sync/sync_lock.h"
#include "core/sync/sync_module.h"
#include "sales/data/datasources/invoice_remote_data_source.h"
#include "sales/data/queue/invoice_outbox_service.h"
#include "sales/data/repositories/invoice_repository_impl.h"
#include "platform/storage/app_paths.h"
#include "platform/storage/preferences_store.h"
#include "platform/time/fake_clock.h"
#include "checkout_sale.h"
#include "../remote_outcome.h"
#include "signed_in_owner_back_office.h"
#include "test_registry.h"

#include <QTest>

using namespace brix;
using namespace brix::checkout;
using brix::testing::describeFailure;
using brix::testing::paidCart;
using brix::testing::checkoutPayment;
using brix::testing::FakeBackOffice;
using brix::testing::Failure;
using brix::testing::FakeReply;
using brix::testing::SignedInOwnerBackOffice;
using brix::testing::wait;



class CheckoutInvoiceCreationTest : public QObject {
    Q_OBJECT

    SignedInOwnerBackOffice office;
    const QString key = SignedInOwnerBackOffice::kAccountKey;
    QTemporaryDir root;
    std::unique_ptr<FakeClock> clock;
    std::shared_ptr<OfflineModule> offline;
    std::shared_ptr<BrixSyncApi> syncApi;
    std::shared_ptr<SyncModule> sync;
    std::shared_ptr<InvoiceRemoteDataSource> remote;
    std::shared_ptr<InvoiceOutboxService> outbox;
    std::shared_ptr<InvoiceRepositoryWrapper> wrapper;

    QList<Payment> cash() const { return {checkoutPayment(PaymentMethod::cash, 80000)}; }
    int invoicePosts() { return office.server->requests(QStringLiteral("POST"), QStringLiteral("/api/invoice")).size(); }
    size_t storedInvoices() { return office.server->store().collection("invoices").size(); }
    std::vector<OutboxEvent> unsent() { return offline->outboxStore()->unsent(key); }
    // "created" with the back office's invoice, "queued" while the outbox still holds the
    // sale, "recorded" when the back office took it without an invoice to show.
    QString outcome(QCoro::Task<Invoice> task)
    {
        try {
            const Invoice invoice = wait(std::move(task));
            if (!invoice.invoiceNumber.startsWith(QStringLiteral("DH.")))
                return QStringLiteral("created");
            return unsent().empty() ? QStringLiteral("recorded") : QStringLiteral("queued");
        } catch (...) {
            return describeFailure(std::current_exception());
        }
    }
    // A queued sale goes with the first push after its retry time, not at once.
    void pushWhenDue()
    {
        QTRY_VERIFY(!sync->lock()->isHeld(key));
        clock->advance(std::chrono::seconds(7));
        wait(sync->pushOnly(key));
    }
    QString referenceOf(const brix::testing::RecordedRequest& request)
    {
        return QString::fromStdString(request.jsonBody()["refTransactionCode"].get<std::string>());
    }

private slots:
    void init()
    {
        AppPaths::setOverrideRoot(root.path());
        QVERIFY(office.start());
        clock = std::make_unique<FakeClock>(QDateTime(QDate(2026, 4, 5), QTime(3, 15), QTimeZone::utc()), QTimeZone::utc());
        offline = std::make_shared<OfflineModule>(*clock);
        // Short limits, so that a held-back answer is a time-out here; long enough for a loaded
        // machine to answer the requests that are not held back.
        auto registry = std::make_shared<ApiClientRegistry>(office.container->read(sessionManagerProvider),
                                                            [](const QString&) {},
                                                            BrixApiTimeouts{std::chrono::milliseconds(1500), std::chrono::milliseconds(1500)});
        syncApi = std::make_shared<BrixSyncApi>(registry, *clock);
        syncApi->setAccountId(key);
        sync = std::make_shared<SyncModule>(syncApi, offline, *clock, *clock);
        outbox = std::make_shared<InvoiceOutboxService>(offline, sync, syncApi, *clock);
        remote = std::make_shared<InvoiceRemoteDataSource>(registry, *clock);
        wrapper = std::make_shared<InvoiceRepositoryWrapper>(std::make_shared<OfflineInvoiceRepositoryImpl>(outbox, remote),
                                                             syncApi, *clock);
        // Every test starts at the same instant, so its sale has the same reference.
        offline->deleteDatabase(key);
        offline->openForAccount(key);
        sync->ensureEngineInitialized();
    }
    void cleanup()
    {
        QTRY_VERIFY(!sync->lock()->isHeld(key));
        wrapper.reset();
        outbox.reset();
        remote.reset();
        sync->dispose();
        sync.reset();
        syncApi.reset();
        offline->dispose();
        offline.reset();
        clock.reset();
        office.stop();
        AppPaths::clearOverrideRoot();
    }

    void createdOnline()
    {
        const Invoice invoice = wait(wrapper->createInvoice(key, 1, paidCart(true, 80000), cash()));
        QVERIFY(invoice.invoiceNumber.startsWith(QStringLiteral("HD")));
        QVERIFY(!invoice.id.isEmpty());
        const auto request = office.server->lastRequest();
        QCOMPARE(request.rawPath, QByteArray("/api/invoice?locationId=1"));
        const QString reference = QString::fromStdString(request.jsonBody()["refTransactionCode"].get<std::string>());
        QVERIFY2(reference.startsWith(QStringLiteral("DH.260405.1.")), qPrintable(reference));
        QCOMPARE(request.header(QStringLiteral("Idempotency-Key")), QStringLiteral("invoice|create|1|1|") + reference);
        QVERIFY(unsent().empty());
        // Written ahead, acknowledged after the answer.
        const auto recorded = offline->outboxStore()->findByKey(key, QStringLiteral("invoice|create|1|1|") + reference);
        QVERIFY(recorded);
        QCOMPARE(recorded->status, OutboxStatus::succeeded);
    }

    // The sale is in the outbox, under the key of its request, before the request leaves.
    void saleIsWrittenBeforeItsFirstSend()
    {
        std::vector<OutboxEvent> atSend;
        QString keyAtSend;
        connect(office.server.get(), &FakeBackOffice::requestReceived, this,
                [&](const brix::testing::RecordedRequest& request) {
                    if (request.method == QLatin1String("POST") && request.path == QLatin1String("/api/invoice")) {
                        atSend = unsent();
                        keyAtSend = request.header(QStringLiteral("Idempotency-Key"));
                    }
                });
        QCOMPARE(outcome(wrapper->createInvoice(key, 1, paidCart(false, 80000), cash())), QStringLiteral("created"));
        disconnect(office.server.get(), nullptr, this, nullptr);
        QCOMPARE(atSend.size(), size_t(1));
        QCOMPARE(atSend[0].status, OutboxStatus::inflight);
        QCOMPARE(atSend[0].idempotencyKey, keyAtSend);
    }

    // Every attempt to pay one cart carries the reference made at its first attempt; a new
    // sale on the cart, once the first is recorded, gets its own.
    void referenceBelongsToTheSale()
    {
        const size_t before = storedInvoices();
        office.server->fail(QStringLiteral("POST"), QStringLiteral("/api/invoice"),
                            Failure::status(422, QStringLiteral("Sản phẩm đã ngừng kinh doanh")));
        QCOMPARE(outcome(wrapper->createInvoice(key, 1, paidCart(false, 80000), cash())),
                 QStringLiteral("ServerException: Sản phẩm đã ngừng kinh doanh [422]"));
        clock->advance(std::chrono::seconds(30));
        QCOMPARE(outcome(wrapper->createInvoice(key, 1, paidCart(false, 75000), cash())), QStringLiteral("created"));
        clock->advance(std::chrono::seconds(30));
        QCOMPARE(outcome(wrapper->createInvoice(key, 1, paidCart(false, 80000), cash())), QStringLiteral("created"));

        const auto posts = office.server->requests(QStringLiteral("POST"), QStringLiteral("/api/invoice"));
        QCOMPARE(posts.size(), 3);
        QCOMPARE(referenceOf(posts[1]), referenceOf(posts[0]));
        QVERIFY(referenceOf(posts[2]) != referenceOf(posts[0]));
        QCOMPARE(storedInvoices(), before + 2);
    }

    // Stopped after the sale was written and sent, before it was marked recorded: after the
    // restart the stopped cart counts as recorded, the same cart paid again is the same
    // sale, and the next customer's cart selling the same thing is a sale of its own.
    void referenceBelongsToItsCartAcrossAStop_data()
    {
        QTest::addColumn<QString>("nextCart");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<int>("invoices");
        QTest::newRow("the next customer buys the same") << "cart-B" << "created" << 2;
        // Answered as recorded, without a second send.
        QTest::newRow("the stopped cart paid again") << "cart-A" << "recorded" << 1;
    }
    void referenceBelongsToItsCartAcrossAStop()
    {
        QFETCH(QString, nextCart);
        QFETCH(QString, answer);
        QFETCH(int, invoices);
        const size_t before = storedInvoices();
        const auto preferences = std::make_shared<PreferencesStore>();
        const auto till = [&] {
            return std::make_shared<InvoiceRepositoryWrapper>(std::make_shared<OfflineInvoiceRepositoryImpl>(outbox, remote),
                                                              syncApi, *clock, preferences);
        };
        const QString keptKey = QStringLiteral("pos.checkoutSaleInProgress.") + key;
        std::optional<QString> keptAtSend;
        connect(office.server.get(), &FakeBackOffice::requestReceived, this,
                [&](const brix::testing::RecordedRequest& request) {
                    if (request.method == QLatin1String("POST") && request.path == QLatin1String("/api/invoice") && !keptAtSend)
                        keptAtSend = preferences->getString(keptKey);
                });
        Cart first = paidCart(false, 80000);
        first.id = QStringLiteral("cart-A");
        QVERIFY(!till()->saleRecorded(key, first.id));
        QCOMPARE(outcome(till()->createInvoice(key, 1, first, cash())), QStringLiteral("created"));
        disconnect(office.server.get(), nullptr, this, nullptr);
        QVERIFY(keptAtSend);
        QVERIFY(preferences->setString(keptKey, *keptAtSend));

        const auto restarted = till();
        QVERIFY(restarted->saleRecorded(key, QStringLiteral("cart-A")));
        QVERIFY(!restarted->saleRecorded(key, QStringLiteral("cart-B")));
        Cart next = paidCart(false, 80000);
        next.id = nextCart;
        clock->advance(std::chrono::seconds(40));
        QCOMPARE(outcome(restarted->createInvoice(key, 1, next, cash())), answer);

        const auto posts = office.server->requests(QStringLiteral("POST"), QStringLiteral("/api/invoice"));
        QCOMPARE(posts.size(), invoices);
        if (invoices == 2)
            QVERIFY(referenceOf(posts[1]) != referenceOf(posts[0]));
        QCOMPARE(storedInvoices(), before + size_t(invoices));
        // Recorded now: the cart's next sale is new.
        QVERIFY(restarted->saleRecorded(key, nextCart));
    }

    void unreachableIsQueuedWithoutTrying()
    {
        office.server->fail(QStringLiteral("GET"), QStringLiteral("/api/auth/me"), Failure::status(503), FakeBackOffice::Always);
        QVERIFY(sync->lock()->tryAcquire(key));  // keeps the push-only kick from sending it
        const Invoice invoice = wait(wrapper->createInvoice(key, 1, paidCart(true, 80000), cash()));
        QCOMPARE(invoicePosts(), 0);
        QCOMPARE(invoice.status, InvoiceStatus::paid);
        QVERIFY2(invoice.invoiceNumber.startsWith(QStringLiteral("DH.260405.1.")), qPrintable(invoice.invoiceNumber));
        QCOMPARE(invoice.totalPaid, 80000.0);
        QCOMPARE(invoice.remainingAmount, 0.0);
        QCOMPARE(invoice.customer, paidCart(true).customer);
        QCOMPARE(invoice.locationId, 1);
        QCOMPARE(invoice.createdAt, clock->now());
        const auto events = unsent();
        QCOMPARE(events.size(), size_t(1));
        QCOMPARE(invoice.id, events[0].id);
        QCOMPARE(events[0].idempotencyKey, QStringLiteral("invoice|create|1|1|") + invoice.invoiceNumber);
        QCOMPARE((*events[0].payload)["refTransactionCode"], Json(invoice.invoiceNumber.toStdString()));
        QCOMPARE((*events[0].payload)["locationId"], Json(1));
        sync->lock()->release(key);
    }

    // The online create is stored but its answer never arrives: the queued copy carries the
    // same reference, and the back office keeps one invoice.
    void lostAnswerQueuesTheSameSale_data()
    {
        QTest::addColumn<bool>("slow");
        QTest::newRow("time-out") << true;
        QTest::newRow("connection lost") << false;
    }
    void lostAnswerQueuesTheSameSale()
    {
        QFETCH(bool, slow);
        const size_t before = storedInvoices();
        if (slow)
            brix::testing::answerInvoiceCreateSlowly(*office.server, 4000);
        else
            brix::testing::dropInvoiceCreateAfterStoring(*office.server);

        QCOMPARE(outcome(wrapper->createInvoice(key, 1, paidCart(false, 80000), cash())), QStringLiteral("queued"));
        const QString onlineReference =
            QString::fromStdString(office.server->requests(QStringLiteral("POST"), QStringLiteral("/api/invoice"))
                                       .first().jsonBody()["refTransactionCode"].get<std::string>());
        // The push after its retry time delivers the queued copy; the back office recognises it.
        pushWhenDue();
        QVERIFY(unsent().empty());
        QTRY_VERIFY(!sync->lock()->isHeld(key));
        const auto posts = office.server->requests(QStringLiteral("POST"), QStringLiteral("/api/invoice"));
        QCOMPARE(QString::fromStdString(posts.last().jsonBody()["refTransactionCode"].get<std::string>()), onlineReference);
        QCOMPARE(storedInvoices(), before + 1);
    }

    // Only a refusal is a failed payment; an answer that may follow a stored invoice leaves
    // the sale queued under its key, and one the client cannot read leaves it recorded.
    void answersOfTheOnlineAttempt_data()
    {
        QTest::addColumn<Failure>("failure");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<int>("storedAfterPush");
        QTest::newRow("refused") << Failure::status(422, QStringLiteral("Thiếu mã cửa hàng"))
                                 << "ServerException: Thiếu mã cửa hàng [422]" << 0;
        QTest::newRow("not found") << Failure::status(404, QStringLiteral("Không tìm thấy cửa hàng"))
                                   << "ServerException: Không tìm thấy cửa hàng [404]" << 0;
        QTest::newRow("refused in a 2xx") << Failure::successFalse(QStringLiteral("Ca làm việc đã đóng"))
                                          << "ServerException: Ca làm việc đã đóng [200]" << 0;
        QTest::newRow("stored, then 502") << Failure::statusAfterHandling(502) << "queued" << 1;
        QTest::newRow("stored, then 500") << Failure::statusAfterHandling(500) << "queued" << 1;
        QTest::newRow("429 before storing") << Failure::status(429, QStringLiteral("Too Many Requests")) << "queued" << 1;
        QTest::newRow("data not an object") << Failure::body(Json{{"success", true}, {"data", Json::array()}})
                                            << "recorded" << 0;
        // Not the back office's answer (a proxy's text, a log-in page): no invoice was made
        // that anyone knows of, so the sale is queued and sent again under its key.
        QTest::newRow("not an object") << Failure::text(QStringLiteral("OK")) << "queued" << 1;
        QTest::newRow("log-in page with 200")
            << Failure{FakeReply::raw("<html><body>Đăng nhập Wi-Fi</body></html>", "text/html", 200)} << "queued" << 1;
        QTest::newRow("unreadable invoice")
            << Failure::body(Json{{"success", true}, {"data", {{"invoice_id", Json::array()}}}}) << "recorded" << 0;
        // A 2xx that is not the back office's envelope saying "success": true stored nothing
        // anyone knows of: queued, and sent again under its key.
        QTest::newRow("empty object") << Failure::body(Json::object()) << "queued" << 1;
        QTest::newRow("a gateway's JSON") << Failure::body(Json{{"error", "login required"}}) << "queued" << 1;
        QTest::newRow("list") << Failure::body(Json::array()) << "queued" << 1;
        QTest::newRow("data null without success") << Failure::body(Json{{"data", nullptr}}) << "queued" << 1;
        QTest::newRow("invoice without success")
            << Failure::body(Json{{"data", {{"invoice_id", 9}}}}) << "queued" << 1;
        QTest::newRow("success as text") << Failure::body(Json{{"success", "yes"}}) << "queued" << 1;
        QTest::newRow("bytes") << Failure{FakeReply::raw("\x1f\x8b\x08\x00", "application/octet-stream", 200)}
                               << "queued" << 1;
    }
    void answersOfTheOnlineAttempt()
    {
        QFETCH(Failure, failure);
        QFETCH(QString, expected);
        QFETCH(int, storedAfterPush);
        const size_t before = storedInvoices();
        office.server->fail(QStringLiteral("POST"), QStringLiteral("/api/invoice"), failure);
        QCOMPARE(outcome(wrapper->createInvoice(key, 1, paidCart(false, 80000), cash())), expected);
        pushWhenDue();
        QVERIFY(unsent().empty());
        QTRY_VERIFY(!sync->lock()->isHeld(key));
        QCOMPARE(storedInvoices(), before + storedAfterPush);
    }

    void numericTextsOfTheAnswerAreRead()
    {
        office.server->fail(QStringLiteral("POST"), QStringLiteral("/api/invoice"),
                            Failure::body(Json{{"success", true},
                                               {"data", {{"invoice_id", "9"}, {"disp_status", "2"}, {"amount", "80000"},
                                                         {"location_id", "1"}}}}));
        const Invoice invoice = wait(InvoiceRepositoryImpl(remote).createInvoice(key, 1, paidCart(false, 80000), cash()));
        QCOMPARE(invoice.id, QStringLiteral("9"));
        QCOMPARE(invoice.totalPaid, 80000.0);
        QCOMPARE(invoice.locationId, 1);
    }
};

BRIX_TEST_CLASS(CheckoutInvoiceCreationTest)
#include "checkout_invoice_test.moc"
