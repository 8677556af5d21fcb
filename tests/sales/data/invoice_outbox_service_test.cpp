/*
 * Drives the service that sends a paid invoice or keeps it for later, against a fake back office,
 * a fake clock and an outbox database on disk. A sale is written to the outbox first and then
 * posted; the answer settles it, drops it as refused, or leaves it queued for a later push under
 * the same idempotency key. Tests that must keep the background push away hold the account's sync
 * lock, and tests that want a retry move the clock past the retry time and call pushOnly. The
 * fixture is built anew for each test.
 */
#include "core/offline/offline_module.h"
#include "core/offline/outbox_store.h"
#include "core/sync/sync_api.h"
#include "core/sync/sync_lock.h"
#include "core/sync/sync_module.h"
#include "sales/data/queue/invoice_outbox_service.h"
#include "platform/time/fake_clock.h"
#include "../remote_outcome.h"
#include "backoffice/back_office_routes.h"
#include "signed_in_owner_back_office.h"
#include "test_registry.h"

#include <QMap>
#include <QSemaphore>
#include <QTest>


using namespace brix;
using brix::testing::describeFailure;
using brix::testing::Failure;
using brix::testing::FakeBackOffice;
using brix::testing::FakeReply;
using brix::testing::RecordedRequest;
using brix::testing::SignedInOwnerBackOffice;
using brix::testing::wait;

namespace {

const QString kReference = QStringLiteral("DH.261215.1001.4821");
// The parts in order are entity, operation, account, store and reference. The back office
// recognises a repeated sale by this key, so a retry has to carry exactly the text of the first
// send.
const QString kSaleKey = QStringLiteral("invoice|create|1|1|DH.261215.1001.4821");

// Two lines of 20000 and 25000 make the amount of 45000. Each call returns the same content, and
// tests that ask for a sale again depend on that, because changed content under one reference is
// treated as a new sale.
Json invoicePayload()
{
    return Json{{"locationId", 1},
                {"ref_transaction_code", "DH.261215.1001.4821"},
                {"customer_name", "Khách lẻ"},
                {"payment_type", 1},
                {"amount", 45000},
                {"pay_amount", 50000},
                {"details", Json::array({Json{{"product_id", "101"}, {"product_name", "Cà phê đen"}, {"quantity", 1},
                                              {"price", 20000}, {"amount", 20000}},
                                         Json{{"product_id", "102"}, {"product_name", "Cà phê sữa"}, {"quantity", 1},
                                              {"price", 25000}, {"amount", 25000}}})}};
}

// Puts the result and the presence of an invoice into one text. The mixed forms "queued with
// invoice" and "created without invoice" are expected by no test, so a wrong combination shows up
// by name in the failure message.
QString describeDispatch(const InvoiceCreateOutcome& outcome)
{
    if (outcome.result == InvoiceCreateDispatchResult::queuedForSync)
        return outcome.invoice ? QStringLiteral("queued with invoice") : QStringLiteral("queued");
    return outcome.invoice ? QStringLiteral("created") : QStringLiteral("created without invoice");
}

}  // namespace

class InvoiceOutboxServiceTest : public QObject {
    Q_OBJECT

    SignedInOwnerBackOffice office;
    const QString key = SignedInOwnerBackOffice::kAccountKey;
    // The modules below are given *clock and must see its advances, so it is made before them and
    // destroyed after them.
    std::unique_ptr<FakeClock> clock;
    std::shared_ptr<OfflineModule> offline;
    std::shared_ptr<BrixSyncApi> syncApi;
    std::shared_ptr<SyncModule> sync;
    std::shared_ptr<InvoiceOutboxService> service;

    // Turns a raised exception into text as well, so that a refusal and a queued sale can be
    // compared in the same column of failures_data.
    QString outcomeOfCreate()
    {
        try {
            return describeDispatch(wait(service->createInvoiceNowOrEnqueue(key, invoicePayload(), kReference)));
        } catch (...) {
            return describeFailure(std::current_exception());
        }
    }
    std::vector<OutboxEvent> unsent() { return offline->outboxStore()->unsent(key); }
    // Opened beforehand, so that no scheduled sync runs beside the test.
    void openDatabase()
    {
        offline->openForAccount(key);
        sync->ensureEngineInitialized();
    }
    void waitForSyncs()
    {
        // A sync holds the account's lock while it runs, so a free lock means it is over.
        // QTRY_VERIFY keeps the event loop going while it polls and, on a time-out, returns from
        // this helper only, not from the test that called it.
        QTRY_VERIFY(!sync->lock()->isHeld(key));
    }
    int invoiceCreations() { return office.server->requests(QStringLiteral("POST"), QStringLiteral("/api/invoice")).size(); }

private slots:
    void init()
    {
        QVERIFY(office.start());
        clock = std::make_unique<FakeClock>(QDateTime(QDate(2026, 12, 15), QTime(9, 30), QTimeZone::utc()));
        offline = std::make_shared<OfflineModule>(*clock);
        // An interrupted run may leave the databases of the two accounts behind, and old events in
        // them would upset the counts of unsent sales.
        offline->deleteDatabase(key);
        offline->deleteDatabase(QStringLiteral("2"));
        syncApi = std::make_shared<BrixSyncApi>(office.registry(), *clock);
        sync = std::make_shared<SyncModule>(syncApi, offline, *clock, *clock);
        service = std::make_shared<InvoiceOutboxService>(offline, sync, syncApi, *clock);
    }
    void cleanup()
    {
        // No sync may be running when its modules go. The rest follows the dependencies: service,
        // sync and API first, then the database, which is closed before its file is deleted, then
        // the clock. A test that takes the lock of key has to release it, or this wait runs into
        // its time-out.
        waitForSyncs();
        service.reset();
        sync->dispose();
        sync.reset();
        syncApi.reset();
        offline->closeCurrent();
        offline->deleteDatabase(key);
        offline->deleteDatabase(QStringLiteral("2"));
        offline.reset();
        clock.reset();
        office.stop();
    }

    void createdAtOnce()
    {
        openDatabase();
        const auto outcome = wait(service->createInvoiceNowOrEnqueue(key, invoicePayload(), kReference));
        QCOMPARE(outcome.result, InvoiceCreateDispatchResult::createdImmediately);
        QVERIFY(outcome.invoice);
        QVERIFY((*outcome.invoice)["invoice_code"].get<std::string>().starts_with("HD"));
        QCOMPARE((*outcome.invoice)["ref_transaction_code"], Json("DH.261215.1001.4821"));

        const RecordedRequest request = office.server->lastRequest();
        // The store number is repeated in the query from the payload's locationId; the body itself
        // goes out unchanged.
        QCOMPARE(request.rawPath, QByteArray("/api/invoice?locationId=1"));
        QCOMPARE(request.jsonBody(), invoicePayload());
        QCOMPARE(request.header(QStringLiteral("Idempotency-Key")), kSaleKey);
        QVERIFY(office.server->store().find("invoices", "invoice_id", (*outcome.invoice)["invoice_id"]));
        // An answered sale no longer counts as unsent, but its event stays in the outbox, where a
        // repeated request for the same sale finds it.
        QVERIFY(unsent().empty());
    }

    // An answer that may follow a stored invoice (no answer, 408, 429, 5xx) leaves the sale
    // queued under its key; only a refusal is shown, and then nothing is kept.
    void failures_data()
    {
        QTest::addColumn<Failure>("failure");
        QTest::addColumn<int>("times");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<int>("queued");
        QTest::newRow("refused with 2xx") << Failure::successFalse(QStringLiteral("Hoá đơn trùng mã tham chiếu")) << 1
                                          << "ServerException: Hoá đơn trùng mã tham chiếu [200]" << 0;
        // The word "Network" in a message must not turn a refusal into a queued sale. If such
        // words decided, an invoice the back office has turned down would be sent again and the
        // cashier would not be told.
        QTest::newRow("refused with 2xx, network words") << Failure::successFalse(QStringLiteral("Network printer not set up"))
                                                         << 1 << "ServerException: Network printer not set up [200]" << 0;
        // No message at all gives "Unknown error", while an empty one, in the rows further down,
        // gives "Failed to create invoice".
        QTest::newRow("refused without message") << Failure::body(Json{{"success", false}}, 201) << 1
                                                 << "ServerException: Unknown error [201]" << 0;
        QTest::newRow("refused") << Failure::status(422, QStringLiteral("Thiếu mã cửa hàng")) << 1
                                 << "ServerException: Thiếu mã cửa hàng [422]" << 0;
        QTest::newRow("session expired") << Failure::status(401, QStringLiteral("Phiên đăng nhập hết hạn")) << 1
                                         << "ServerException: Phiên đăng nhập hết hạn [401]" << 0;
        QTest::newRow("server error") << Failure::status(500, QStringLiteral("Lỗi cơ sở dữ liệu")) << 1 << "queued" << 1;
        // The back office stores the invoice and only then answers 502, so the sale has to go
        // again under its key and may not be reported as refused.
        QTest::newRow("stored, then bad gateway") << Failure::statusAfterHandling(502) << 1 << "queued" << 1;
        QTest::newRow("request time-out") << Failure::status(408, QStringLiteral("Request Timeout")) << 1 << "queued" << 1;
        QTest::newRow("too many requests") << Failure::status(429, QStringLiteral("Chậm lại")) << 1 << "queued" << 1;
        QTest::newRow("unavailable") << Failure::status(503, QStringLiteral("Bảo trì")) << 1 << "queued" << 1;
        QTest::newRow("refused with an empty message") << Failure::successFalse(QString()) << 1
                                                       << "ServerException: Failed to create invoice [200]" << 0;
        QTest::newRow("refused status with an empty message") << Failure::status(422, QString()) << 1
                                                              << "ServerException: Failed to create invoice [422]" << 0;
        QTest::newRow("gateway time-out") << Failure::status(504, QStringLiteral("Gateway TIMEOUT")) << 1 << "queued" << 1;
        QTest::newRow("connection word") << Failure::status(502, QStringLiteral("Upstream connection reset")) << 1 << "queued" << 1;
        QTest::newRow("no answer") << Failure::drop() << 1 << "queued" << 1;
    }
    void failures()
    {
        QFETCH(Failure, failure);
        QFETCH(int, times);
        QFETCH(QString, expected);
        QFETCH(int, queued);
        openDatabase();
        // A sync of the account under way: the push-only kick finds it busy and leaves the event.
        QVERIFY(sync->lock()->tryAcquire(key));
        office.server->fail(QStringLiteral("POST"), QStringLiteral("/api/invoice"), failure, times);

        QCOMPARE(outcomeOfCreate(), expected);
        // The count is taken after settle(), so that a push wrongly started by the kick has a
        // chance to show in it.
        brix::testing::settle();
        QCOMPARE(int(unsent().size()), queued);
        sync->lock()->release(key);
    }

    void theQueuedEvent()
    {
        openDatabase();
        QVERIFY(sync->lock()->tryAcquire(key));
        office.server->close();
        QCOMPARE(outcomeOfCreate(), QStringLiteral("queued"));

        // Read back from the database file itself.
        offline->closeCurrent();
        offline->openForAccount(key);
        const std::vector<OutboxEvent> events = unsent();
        QCOMPARE(events.size(), size_t(1));
        const OutboxEvent& event = events.front();
        QCOMPARE(event.id.size(), 20);
        QCOMPARE(event.accountId, key);
        QCOMPARE(event.entity, QStringLiteral("invoice"));
        // An invoice waiting to be created has no id from the back office yet, so the event's own
        // id fills this field.
        QCOMPARE(event.entityId, event.id);
        QCOMPARE(event.op, OutboxOp::create);
        QCOMPARE(event.payload, std::optional<Json>(invoicePayload()));
        // Written ahead of the send, then counted as one failed attempt, due again after the
        // sync's first back-off: not at once, whatever the answer was.
        QCOMPARE(event.status, OutboxStatus::failed);
        QCOMPARE(event.retryCount, 1);
        QCOMPARE(event.createdAt, clock->epochSeconds());
        QCOMPARE(event.updatedAt, event.createdAt);
        // The first back-off is 5 seconds with up to 1 second on top. Other tests advance the
        // clock by 7 seconds to get past it; with a longer back-off their pushes would find
        // nothing due.
        QVERIFY2(event.nextRetryAt - event.createdAt >= 5 && event.nextRetryAt - event.createdAt <= 6,
                 qPrintable(QString::number(event.nextRetryAt - event.createdAt)));
        QCOMPARE(event.idempotencyKey, kSaleKey);
        QCOMPARE(event.baseServerUpdatedAt, std::nullopt);
        QVERIFY(event.lastErrorCode);
        sync->lock()->release(key);
    }

    // The queued invoice reaches the back office with the first push after its retry time,
    // not at once with the push-only kick, under the same idempotency key, and is stored once.
    void queuedThenPushed()
    {
        openDatabase();
        const size_t invoicesBefore = office.server->store().collection("invoices").size();
        office.server->fail(QStringLiteral("POST"), QStringLiteral("/api/invoice"),
                            Failure::status(504, QStringLiteral("Gateway Timeout")));
        QCOMPARE(outcomeOfCreate(), QStringLiteral("queued"));
        const QString eventId = unsent().front().id;
        waitForSyncs();
        // Still one request: the kick does not send an event whose retry time lies ahead.
        QCOMPARE(invoiceCreations(), 1);
        clock->advance(std::chrono::seconds(7));
        wait(sync->pushOnly(key));
        QCOMPARE(offline->outboxStore()->find(eventId)->status, OutboxStatus::succeeded);
        const auto sends = office.server->requests(QStringLiteral("POST"), QStringLiteral("/api/invoice"));
        QCOMPARE(sends.size(), 2);
        QCOMPARE(sends[1].header(QStringLiteral("Idempotency-Key")), sends[0].header(QStringLiteral("Idempotency-Key")));
        QCOMPARE(office.server->store().collection("invoices").size(), invoicesBefore + 1);
    }

    // The answer was lost after the back office stored the invoice: the later push is
    // recognised and makes no second invoice.
    void answerLostAfterStoring()
    {
        openDatabase();
        const size_t invoicesBefore = office.server->store().collection("invoices").size();
        // The first request is stored and its answer lost. The second arrives with the same key,
        // so the number of invoices must grow by one and not by two.
        brix::testing::dropInvoiceCreateAfterStoring(*office.server);
        QCOMPARE(outcomeOfCreate(), QStringLiteral("queued"));
        const QString eventId = unsent().front().id;
        waitForSyncs();
        clock->advance(std::chrono::seconds(7));
        wait(sync->pushOnly(key));
        QCOMPARE(offline->outboxStore()->find(eventId)->status, OutboxStatus::succeeded);
        QCOMPARE(office.server->store().collection("invoices").size(), invoicesBefore + 1);
    }

    // A 2xx that is not the back office's answer (a proxy's or captive portal's page, an
    // empty or malformed body) is no created invoice: the sale stays queued through the
    // direct send and a push answered the same way, and reaches the back office once when
    // it answers again, always under its one key.
    void unreadableAnswersKeepTheSaleQueued_data()
    {
        QTest::addColumn<Failure>("failure");
        const QByteArray page = "<!DOCTYPE html><html><body><h1>Đăng nhập để dùng Wi-Fi</h1></body></html>";
        QTest::newRow("log-in page with 200") << Failure{FakeReply::raw(page, "text/html; charset=utf-8", 200)};
        QTest::newRow("empty 200") << Failure{FakeReply::raw(QByteArray(), "application/json", 200)};
        QTest::newRow("malformed 200") << Failure::malformedJson();
        QTest::newRow("bare text 201") << Failure::text(QStringLiteral("Created"), 201);
        // With handleBeforeReply the back office stores the invoice before the page goes out in
        // place of its answer. The sender cannot tell this from the plain log-in page, so only the
        // key on the later sends prevents a second invoice.
        Failure stored{FakeReply::raw(page, "text/html; charset=utf-8", 200)};
        stored.handleBeforeReply = true;
        QTest::newRow("stored, then a proxy page") << stored;
        // JSON or bytes that are not the back office's envelope saying "success": true.
        QTest::newRow("empty object 200") << Failure::body(Json::object());
        QTest::newRow("a gateway's JSON 200") << Failure::body(Json{{"error", "login required"}});
        QTest::newRow("list 200") << Failure::body(Json::array());
        QTest::newRow("data null without success 200") << Failure::body(Json{{"data", nullptr}});
        // The envelope needs the JSON value true here; the text "yes" does not make the answer
        // readable.
        QTest::newRow("success as text 200") << Failure::body(Json{{"success", "yes"}});
        QTest::newRow("bytes 200") << Failure{FakeReply::raw("\x1f\x8b\x08\x00", "application/octet-stream", 200)};
        Failure storedThenEmpty = Failure::body(Json::object());
        storedThenEmpty.handleBeforeReply = true;
        QTest::newRow("stored, then an empty object") << storedThenEmpty;
    }
    void unreadableAnswersKeepTheSaleQueued()
    {
        QFETCH(Failure, failure);
        openDatabase();
        const int before = brix::testing::invoicesWithReference(office.server->store(), kReference);
        QVERIFY(sync->lock()->tryAcquire(key));
        // Two failures: one for the direct send and one for the first push. The third send gets
        // through.
        office.server->fail(QStringLiteral("POST"), QStringLiteral("/api/invoice"), failure, 2);

        QCOMPARE(outcomeOfCreate(), QStringLiteral("queued"));
        brix::testing::settle();
        QCOMPARE(int(unsent().size()), 1);
        const QString eventId = unsent().front().id;
        // With the lock still held, pushOnly() would find the account busy and leave the event, so
        // it is released first.
        sync->lock()->release(key);

        // The push after its retry time meets the same page: the sale is kept for a later try.
        clock->advance(std::chrono::seconds(7));
        wait(sync->pushOnly(key));
        // The second request proves that the push did try, and that the sale is still queued
        // because of the answer and not because it was not due.
        QCOMPARE(invoiceCreations(), 2);
        QVERIFY(offline->outboxStore()->find(eventId)->status != OutboxStatus::succeeded);
        QCOMPARE(offline->outboxStore()->find(eventId)->lastErrorCode, std::optional<QString>(QStringLiteral("UNREADABLE_RESPONSE")));

        // The back office answers again.
        clock->advance(std::chrono::hours(1));
        wait(sync->pushOnly(key));
        QCOMPARE(offline->outboxStore()->find(eventId)->status, OutboxStatus::succeeded);
        // One invoice in total, also in the rows where the first request was already stored: the
        // shared key makes the later sends count as that same sale.
        QCOMPARE(brix::testing::invoicesWithReference(office.server->store(), kReference), before + 1);
        const auto sends = office.server->requests(QStringLiteral("POST"), QStringLiteral("/api/invoice"));
        QCOMPARE(sends.size(), 3);
        for (const RecordedRequest& send : sends)
            QCOMPARE(send.header(QStringLiteral("Idempotency-Key")), kSaleKey);
    }

    void unreachableServerKeepsTheInvoice()
    {
        // Unlike in theQueuedEvent, the lock stays free, so the kick may run against the closed
        // server; the sale has to survive that as well.
        openDatabase();
        office.server->close();
        QCOMPARE(outcomeOfCreate(), QStringLiteral("queued"));
        waitForSyncs();
        const std::vector<OutboxEvent> events = unsent();
        QCOMPARE(events.size(), size_t(1));
        QVERIFY(events.front().status != OutboxStatus::succeeded);
    }

    // An account without a session gets no HTTP status: queued, not raised.
    void accountWithoutSession()
    {
        const QString stranger = QStringLiteral("2");
        offline->openForAccount(stranger);
        sync->ensureEngineInitialized();
        // The lock is taken per account. Holding the one of key would not keep the kick for this
        // account away.
        QVERIFY(sync->lock()->tryAcquire(stranger));
        const auto outcome = wait(service->createInvoiceNowOrEnqueue(stranger, invoicePayload(), kReference));
        QCOMPARE(outcome.result, InvoiceCreateDispatchResult::queuedForSync);
        QCOMPARE(offline->outboxStore()->unsent(stranger).size(), size_t(1));
        // No request leaves for an account without a session, so the missing status arises on the
        // sending side and not at the server.
        QCOMPARE(invoiceCreations(), 0);
        sync->lock()->release(stranger);
    }

    // The database open for another account is switched, and the periodic sync of the
    // caller's account runs again afterwards.
    void switchesTheDatabaseAndRestartsTheSchedule()
    {
        // Account "2" is open when the sale for key comes in. Written without a switch, the sale
        // would land in the outbox of the wrong account.
        offline->openForAccount(QStringLiteral("2"));
        sync->ensureEngineInitialized();
        QCOMPARE(outcomeOfCreate(), QStringLiteral("created"));
        QCOMPARE(offline->currentAccountId(), std::optional<QString>(key));
        // Database, scheduler and API must end up on the same account; otherwise the periodic sync
        // would work on one account's outbox in the name of another.
        QVERIFY(sync->scheduler()->isRunning());
        QCOMPARE(sync->scheduler()->accountId(), std::optional<QString>(key));
        QCOMPARE(syncApi->accountId(), std::optional<QString>(key));
        waitForSyncs();
    }

    // The services go (the application closing, a test's fixture ending) while a sale's
    // answer is on its way: the answer touches none of them and opens nothing. The sale stays
    // written ahead, and its account's next opening sends it again under its key.
    void answerAfterTheServicesAreGone()
    {
        openDatabase();
        // Starts with no permits, so the server's reply blocks in acquire() until release() below.
        // The lambda holds its own shared pointer, which keeps the semaphore alive on the server's
        // side.
        const auto gate = std::make_shared<QSemaphore>();
        Failure held;
        held.reshape = [gate](Json&) { gate->acquire(); };
        office.server->fail(QStringLiteral("POST"), QStringLiteral("/api/invoice"), held);
        RecordedInvoiceSale sale = service->recordInvoiceCreate(key, invoicePayload(), kReference);
        // recordInvoiceCreate() writes the event and sendRecordedInvoice() posts it, so the id is
        // known before there is an answer. It is copied here because sale is moved from in the
        // next step.
        const QString eventId = sale.event.id;
        auto sending = service->sendRecordedInvoice(key, std::move(sale));
        // The request must have reached the server before the services go, or the test would not
        // cover an answer that is on its way.
        QTRY_COMPARE(invoiceCreations(), 1);

        service.reset();
        sync->dispose();
        sync.reset();
        syncApi.reset();
        offline->dispose();
        offline.reset();
        clock.reset();
        gate->release();
        const InvoiceCreateOutcome outcome = wait(std::move(sending));
        // The answer finds no outbox in which to record itself, so the outcome is queuedForSync
        // and not createdImmediately.
        QCOMPARE(outcome.result, InvoiceCreateDispatchResult::queuedForSync);
        QCOMPARE(outcome.eventId, eventId);

        clock = std::make_unique<FakeClock>(QDateTime(QDate(2026, 12, 15), QTime(9, 31), QTimeZone::utc()));
        // New services open the same database file, which stands for the next start of the
        // application. cleanup() needs them too, since it uses sync and offline.
        offline = std::make_shared<OfflineModule>(*clock);
        syncApi = std::make_shared<BrixSyncApi>(office.registry(), *clock);
        sync = std::make_shared<SyncModule>(syncApi, offline, *clock, *clock);
        service = std::make_shared<InvoiceOutboxService>(offline, sync, syncApi, *clock);
        openDatabase();
        const std::vector<OutboxEvent> events = unsent();
        QCOMPARE(events.size(), size_t(1));
        QCOMPARE(events.front().id, eventId);
        // Pending and not failed: no attempt was counted, because nothing was left that could
        // write to the outbox when the answer came.
        QVERIFY(events.front().status == OutboxStatus::pending);
        QCOMPARE(events.front().idempotencyKey, kSaleKey);
    }

    void enqueueReturnsBeforeThePush()
    {
        openDatabase();
        const QString id = wait(service->enqueueInvoiceCreate(key, invoicePayload(), kReference));
        QCOMPARE(id.size(), 20);
        const auto event = offline->outboxStore()->find(id);
        QVERIFY(event);
        // The call returns once the event is written, and the push follows in the background,
        // which QTRY_COMPARE below waits for. A new event is due at once, so the clock is not
        // advanced, unlike after a failed send.
        QVERIFY(event->status != OutboxStatus::succeeded);
        QCOMPARE(event->idempotencyKey, kSaleKey);
        QTRY_COMPARE(offline->outboxStore()->find(id)->status, OutboxStatus::succeeded);
        QCOMPARE(invoiceCreations(), 1);
    }

    // The server stored the sale (answering 502, or at once); the order stays open and the
    // cashier adds a line and pays again under the same reference. That is a second sale:
    // it goes out under the reference with a suffix and its own key, never answered with
    // the first invoice; the first goes out once, unchanged.
    void changedSaleUnderARecordedReferenceIsANewSale_data()
    {
        QTest::addColumn<bool>("firstAnswerLost");
        QTest::newRow("first answered 502 after storing") << true;
        QTest::newRow("first created at once") << false;
    }
    void changedSaleUnderARecordedReferenceIsANewSale()
    {
        QFETCH(bool, firstAnswerLost);
        openDatabase();
        const size_t invoicesBefore = office.server->store().collection("invoices").size();
        if (firstAnswerLost)
            office.server->fail(QStringLiteral("POST"), QStringLiteral("/api/invoice"), Failure::statusAfterHandling(502));
        QCOMPARE(outcomeOfCreate(), firstAnswerLost ? QStringLiteral("queued") : QStringLiteral("created"));

        Json changed = invoicePayload();
        // The extra line of 25000 raises the amount from 45000 to 70000. The content now differs
        // from what is recorded under kReference, which makes this a new sale.
        changed["amount"] = 70000;
        changed["details"].push_back(Json{{"product_id", "103"}, {"product_name", "Bánh mì"}, {"quantity", 1},
                                          {"price", 25000}, {"amount", 25000}});
        const auto again = wait(service->createInvoiceNowOrEnqueue(key, changed, kReference));
        QCOMPARE(again.result, InvoiceCreateDispatchResult::createdImmediately);
        // The receipt shows the reference the sale went under.
        QCOMPARE(again.referenceCode, kReference + QStringLiteral("-2"));
        // Content decides which recorded sale is meant: the unchanged payload leads back to the
        // first one, not to the one with the suffix.
        QCOMPARE(wait(service->createInvoiceNowOrEnqueue(key, invoicePayload(), kReference)).referenceCode, kReference);
        // A queued first sale goes again once its retry time has come.
        waitForSyncs();
        clock->advance(std::chrono::seconds(7));
        wait(sync->pushOnly(key));
        QVERIFY(unsent().empty());
        QMap<QString, QList<Json>> sentByKey;
        for (const auto& request : office.server->requests(QStringLiteral("POST"), QStringLiteral("/api/invoice")))
            sentByKey[request.header(QStringLiteral("Idempotency-Key"))] << request.jsonBody();
        // QMap returns its keys sorted, so the plain key comes before the longer one that starts
        // with it.
        QCOMPARE(sentByKey.keys(), QStringList({kSaleKey, kSaleKey + QStringLiteral("-2")}));
        // After a 502 the first key has more than one request, and each of them has to carry the
        // original body.
        for (const Json& body : sentByKey.value(kSaleKey))
            QCOMPARE(body, invoicePayload());
        Json second = changed;
        // The suffix goes into the reference inside the body as well as into the key, so the
        // stored invoice and the receipt show the same reference.
        second["ref_transaction_code"] = (kReference + QStringLiteral("-2")).toStdString();
        QCOMPARE(sentByKey.value(kSaleKey + QStringLiteral("-2")).size(), 1);
        QCOMPARE(sentByKey.value(kSaleKey + QStringLiteral("-2")).first(), second);
        QCOMPARE(office.server->store().collection("invoices").size(), invoicesBefore + 2);

        // Each asked for again is each recorded once.
        QCOMPARE(wait(service->createInvoiceNowOrEnqueue(key, changed, kReference)).eventId, again.eventId);
        QCOMPARE(office.server->store().collection("invoices").size(), invoicesBefore + 2);
    }

    // A queued sale the back office refused on its push stays listed as refused. Paid again
    // (the same sale under its reference), it is a new try under its own event and the
    // same key; the refused one stays listed until a try is stored, then counts as stored.
    void refusedSaleStaysUntilATryIsStored()
    {
        openDatabase();
        // The server has to come back on the same port, because the API was set up with its
        // address before the server closed.
        const quint16 port = office.server->port();
        office.server->close();
        const auto first = wait(service->createInvoiceNowOrEnqueue(key, invoicePayload(), kReference));
        QCOMPARE(first.result, InvoiceCreateDispatchResult::queuedForSync);
        waitForSyncs();
        QCOMPARE(office.server->listen(port), port);
        // Always keeps the refusal in force until clearFailures(), so it meets both the push and
        // the direct send that follows.
        office.server->fail(QStringLiteral("POST"), QStringLiteral("/api/invoice"),
                            Failure::status(422, QStringLiteral("Sản phẩm đã ngừng kinh doanh")), FakeBackOffice::Always);
        clock->advance(std::chrono::minutes(10));
        wait(sync->pushOnly(key));
        const auto outbox = offline->outboxStore();
        // A refusal met during a push cannot be shown at the checkout, so the event becomes dead
        // and stays in refused(); it is not queued for another retry.
        QCOMPARE(outbox->find(first.eventId)->status, OutboxStatus::dead);
        QVERIFY(!service->saleStored(key, first.eventId));

        // The new try is refused at once: the cashier is told, the first stays listed.
        QVERIFY(outcomeOfCreate().startsWith(QStringLiteral("ServerException")));
        // Still one entry: a try refused at once is reported to the caller and leaves no refused
        // event of its own.
        QCOMPARE(outbox->refused(key, QStringLiteral("invoice")).size(), size_t(1));
        QCOMPARE(outbox->refused(key, QStringLiteral("invoice")).front().id, first.eventId);

        // Put right on the back office; the new try goes through, the refused one with it.
        office.server->clearFailures();
        const auto again = wait(service->createInvoiceNowOrEnqueue(key, invoicePayload(), kReference));
        QCOMPARE(again.result, InvoiceCreateDispatchResult::createdImmediately);
        // A new event but the same key and reference: for the back office it is the same sale, for
        // the outbox a separate try.
        QVERIFY(again.eventId != first.eventId);
        QCOMPARE(again.referenceCode, kReference);
        QCOMPARE(office.server->lastRequest().header(QStringLiteral("Idempotency-Key")), kSaleKey);
        QVERIFY(outbox->refused(key, QStringLiteral("invoice")).empty());
        // The first event was itself answered with a refusal. It counts as stored because a later
        // try of the same sale went through.
        QVERIFY(service->saleStored(key, first.eventId));
        QVERIFY(service->saleStored(key, again.eventId));
        // Asked for once more, it is the stored sale.
        QCOMPARE(wait(service->createInvoiceNowOrEnqueue(key, invoicePayload(), kReference)).eventId, again.eventId);
    }

    // Stored means answered by the back office: an event that is gone, or that belongs to
    // an outbox not open, is not.
    void storedOnlyWhenAnswered()
    {
        openDatabase();
        const auto created = wait(service->createInvoiceNowOrEnqueue(key, invoicePayload(), kReference));
        QVERIFY(service->saleStored(key, created.eventId));
        QVERIFY(!service->saleStored(key, QStringLiteral("01JNOSUCHEVENT000000")));
        // The event exists, but in the outbox of key; asked for under account "2" it must not be
        // found.
        QVERIFY(!service->saleStored(QStringLiteral("2"), created.eventId));
        offline->outboxStore()->remove(created.eventId);
        QVERIFY(!service->saleStored(key, created.eventId));
    }

    // A paid sale asked for again is not sent again.
    void recordedSaleIsNotSentAgain()
    {
        openDatabase();
        const auto first = wait(service->createInvoiceNowOrEnqueue(key, invoicePayload(), kReference));
        QCOMPARE(first.result, InvoiceCreateDispatchResult::createdImmediately);
        const auto again = wait(service->createInvoiceNowOrEnqueue(key, invoicePayload(), kReference));
        // The result is createdImmediately again although nothing is sent: it comes from the
        // recorded event, and the request count below stays at 1.
        QCOMPARE(again.result, InvoiceCreateDispatchResult::createdImmediately);
        QCOMPARE(again.eventId, first.eventId);
        QCOMPARE(invoiceCreations(), 1);
        QCOMPARE(wait(service->enqueueInvoiceCreate(key, invoicePayload(), kReference)), first.eventId);
        QCOMPARE(invoiceCreations(), 1);
    }

    // One order code in two stores (or two accounts) is two sales.
    void keyTiesTheSaleToItsAccountAndStore_data()
    {
        QTest::addColumn<QString>("account");
        QTest::addColumn<int>("location");
        QTest::addColumn<QString>("expected");
        QTest::newRow("this store") << "1" << 1 << "invoice|create|1|1|DH.261215.1001.4821";
        QTest::newRow("another store") << "1" << 2 << "invoice|create|1|2|DH.261215.1001.4821";
        QTest::newRow("another account") << "7" << 1 << "invoice|create|7|1|DH.261215.1001.4821";
    }
    void keyTiesTheSaleToItsAccountAndStore()
    {
        QFETCH(QString, account);
        QFETCH(int, location);
        QFETCH(QString, expected);
        Json payload = invoicePayload();
        payload["locationId"] = location;
        QCOMPARE(service->buildCreateEvent(account, payload, kReference).idempotencyKey, expected);
        QCOMPARE(InvoiceOutboxService::idempotencyKeyFor(account, location, kReference), expected);
        payload.erase("locationId");
        // Both spellings count: the number 2 under locationId and the text "2" under location_id
        // must lead to the same key, or a repeated sale could go out under a second one.
        payload["location_id"] = std::to_string(location);
        QCOMPARE(InvoiceOutboxService::idempotencyKeyFor(account, payload, kReference), expected);
    }

    void sameReferenceInTwoStoresMakesTwoInvoices()
    {
        openDatabase();
        const size_t invoicesBefore = office.server->store().collection("invoices").size();
        Json otherStore = invoicePayload();
        // Only the store differs, so the keys contain 1|2 and 1|1 before the same reference.
        // Without the store in the key, the second sale would be taken for a repeat of the first.
        otherStore["locationId"] = 2;
        QCOMPARE(wait(service->createInvoiceNowOrEnqueue(key, invoicePayload(), kReference)).result,
                 InvoiceCreateDispatchResult::createdImmediately);
        QCOMPARE(wait(service->createInvoiceNowOrEnqueue(key, otherStore, kReference)).result,
                 InvoiceCreateDispatchResult::createdImmediately);
        QCOMPARE(office.server->store().collection("invoices").size(), invoicesBefore + 2);
    }

    void isLikelyNetworkIssue_data()
    {
        QTest::addColumn<int>("status");  // 0: none
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("expected");
        QTest::newRow("no status") << 0 << "BADRESPONSE" << "Bad request" << true;
        QTest::newRow("no status, nothing else") << 0 << QString() << QString() << true;
        // Once there is a status, words such as timeout, network, connection and socket decide, in
        // either case of letters; the next row shows that the error code is searched as well as
        // the message.
        QTest::newRow("timeout in capitals") << 504 << "UNKNOWN_ERROR" << "Gateway TIMEOUT" << true;
        QTest::newRow("network in the code") << 503 << "NETWORK_UNREACHABLE" << "Try later" << true;
        QTest::newRow("connection") << 502 << QString() << "Connection reset by peer" << true;
        QTest::newRow("socket") << 500 << QString() << "socket hang up" << true;
        // False here, yet failures_data expects a 500 with this same message to be queued. The
        // answer of this function alone therefore does not settle whether a sale is kept.
        QTest::newRow("plain server error") << 500 << "UNKNOWN_ERROR" << "Lỗi cơ sở dữ liệu" << false;
        QTest::newRow("bad request") << 400 << "VALIDATION" << "Thiếu mã cửa hàng" << false;
        QTest::newRow("nothing said") << 500 << QString() << QString() << false;
    }
    void isLikelyNetworkIssue()
    {
        QFETCH(int, status);
        QFETCH(QString, code);
        QFETCH(QString, message);
        QFETCH(bool, expected);
        SyncApiResponse response;
        // A 0 and null strings leave the fields of the response unset, so those rows test absent
        // values and not zero or empty ones.
        if (status)
            response.statusCode = status;
        if (!code.isNull())
            response.errorCode = code;
        if (!message.isNull())
            response.errorMessage = message;
        QCOMPARE(InvoiceOutboxService::isLikelyNetworkIssue(response), expected);
    }
};

BRIX_TEST_CLASS(InvoiceOutboxServiceTest)
#include "invoice_outbox_service_test.moc"
