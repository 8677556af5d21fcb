/*
 * Drives the outbox, the queue of local changes waiting for the server, through whole sending
 * rounds against a scripted API and a clock moved by hand. A round sends the due events,
 * classifies the replies and writes the outcome to the event and, where one is stored, to its
 * document. The first two tests pin the bare rules, status to error class and retry count to
 * delay; later ones use those numbers to decide how far to advance the clock. Sales, queued as
 * invoices, outlast outages that make other changes dead.
 */
#include "core/sync/outbox_worker.h"
#include "core/sync/retry_policy.h"
#include "sync_test_support.h"
#include "task_wait.h"
#include "test_registry.h"

#include <QTest>

#include <random>

using namespace brix;
using brix::testing::OpenOffline;
using brix::testing::ScriptedSyncApi;
using brix::testing::wait;

// QTest's data columns go through Qt's metatype system, which has to know ErrorClass before
// addColumn and QFETCH use it. The macro must stand outside any namespace.
Q_DECLARE_METATYPE(ErrorClass)

namespace {

// Builds a product in the dirty state, as one with a local change not yet accepted. Tests give it
// the same id as the queued event, so that the effect of the reply can be looked up on the
// document.
OfflineDocument storedProduct(const QString& accountId, const QString& id)
{
    OfflineDocument document;
    document.id = id;
    document.entity = QStringLiteral("product");
    document.data = Json{{"id", toStd(id)}, {"product_name", "Trà đào cam sả"}};
    document.meta.accountId = accountId;
    document.sync.state = SyncState::dirty;
    return document;
}

}  // namespace

class OutboxWorkerTest : public QObject {
    Q_OBJECT

private slots:
    void classifiesByStatus_data()
    {
        QTest::addColumn<int>("status");  // -1: no reply
        QTest::addColumn<ErrorClass>("expected");
        QTest::newRow("no reply") << -1 << ErrorClass::retryable;
        QTest::newRow("409") << 409 << ErrorClass::conflict;
        QTest::newRow("500") << 500 << ErrorClass::retryable;
        QTest::newRow("503") << 503 << ErrorClass::retryable;
        QTest::newRow("599") << 599 << ErrorClass::retryable;
        // 401, 408 and 429 are the 4xx codes here that can pass without changing the request, so
        // the event stays queued. 400, 404 and 422 below are refusals and end it.
        QTest::newRow("401") << 401 << ErrorClass::retryable;
        QTest::newRow("408") << 408 << ErrorClass::retryable;
        QTest::newRow("429") << 429 << ErrorClass::retryable;
        QTest::newRow("400") << 400 << ErrorClass::dead;
        QTest::newRow("404") << 404 << ErrorClass::dead;
        QTest::newRow("422") << 422 << ErrorClass::dead;
        // A success status still reaches the classifier when the body reports a failure. That is a
        // refusal, so the event is not retried.
        QTest::newRow("2xx with a failed body") << 200 << ErrorClass::dead;
        QTest::newRow("600") << 600 << ErrorClass::retryable;
    }
    void classifiesByStatus()
    {
        QFETCH(int, status);
        QFETCH(ErrorClass, expected);
        const auto code = status < 0 ? std::nullopt : std::optional<int>(status);
        QCOMPARE(ErrorClassifier::classify(QStringLiteral("E1"), code), expected);
    }

    void backOffStaysInItsBounds_data()
    {
        QTest::addColumn<int>("retryCount");
        QTest::addColumn<int>("lowest");
        QTest::addColumn<int>("highest");
        // The bounds fit 5 s doubled per retry, spread by ±30 % with fractions dropped. For 0 that
        // would be 3.5 to 6.5 s, but the row expects 5 to 6, so there is also a floor of 5 s. For
        // 3 the base is 40 s: 40 * 0.7 = 28, and 40 * 1.3 = 52 is just missed at 51.
        QTest::newRow("0") << 0 << 5 << 6;
        QTest::newRow("1") << 1 << 7 << 12;  // 13 s only at r = 1, which is never drawn
        QTest::newRow("2") << 2 << 14 << 25;
        QTest::newRow("3") << 3 << 28 << 51;
        QTest::newRow("4") << 4 << 56 << 103;
        QTest::newRow("5") << 5 << 112 << 207;
        // Capped at 300 s, then spread ±30 %.
        QTest::newRow("6") << 6 << 210 << 389;
        // 5 * 2^6 = 320 is the first base above the cap, so from 6 to 9 the bounds stay at 300 *
        // 0.7 = 210 and just under 300 * 1.3 = 390.
        QTest::newRow("9") << 9 << 210 << 389;
        // From the maximum on: now + 3000 s, whatever the random number.
        QTest::newRow("10") << 10 << 3000 << 3000;
        QTest::newRow("12") << 12 << 3000 << 3000;
    }
    void backOffStaysInItsBounds()
    {
        QFETCH(int, retryCount);
        QFETCH(int, lowest);
        QFETCH(int, highest);
        const RetryPolicy policy;
        const qint64 now = 1'714'532'400;
        QCOMPARE(policy.calculateNextRetryAt(retryCount, now, 0.0) - now, lowest);
        QCOMPARE(policy.calculateNextRetryAt(retryCount, now, 0.999999) - now, highest);
        // A seeded generator never leaves the bounds.
        auto random = [engine = std::mt19937(42)]() mutable {
            // The range includes 0.0 and excludes 1.0, like the two draws checked above. The
            // lambda is mutable because drawing advances the engine it holds.
            return std::uniform_real_distribution<double>(0.0, 1.0)(engine);
        };
        for (int i = 0; i < 200; ++i) {
            const qint64 delay = policy.calculateNextRetryAt(retryCount, now, random()) - now;
            QVERIFY2(delay >= lowest && delay <= highest, qPrintable(QString::number(delay)));
        }
    }

    void roundRecordsEachOutcome()
    {
        OpenOffline offline;
        auto api = std::make_shared<ScriptedSyncApi>();
        // Of the three events only the 409 one gets a stored document, because a conflict has to
        // be marked there as well as on the event.
        offline.module->documentStore()->upsert(storedProduct(offline.accountId, QStringLiteral("P409")));
        offline.queue(QStringLiteral("E201"));
        offline.queue(QStringLiteral("P409"), 0, QStringLiteral("product"), OutboxOp::update);
        offline.queue(QStringLiteral("E422"));
        api->onSend = [](const OutboxEvent& event) {
            if (event.id == QLatin1String("E201"))
                return SyncApiResponse::ok(Json{{"result", Json::array({1, 2})}}, 201);
            if (event.id == QLatin1String("P409"))
                return SyncApiResponse::error(QStringLiteral("BADRESPONSE"), QStringLiteral("Đã bị sửa trên máy chủ"), 409);
            return SyncApiResponse::error(QStringLiteral("7"), QStringLiteral("Thiếu mã cửa hàng"), 422);
        };
        OutboxWorker worker(offline.module->outboxStore(), offline.module->documentStore(), api, RetryPolicy{},
                            offline.clock, [] { return 0.0; });

        const auto result = wait(worker.runOnce(offline.accountId));
        // One success, no failure to retry, one conflict, one dead. The 409 is counted as a
        // conflict and not also as dead, although its event ends with the dead status.
        QCOMPARE(result, (OutboxProcessResult{1, 0, 1, 1, false}));
        QCOMPARE(offline.event(QStringLiteral("E201")).status, OutboxStatus::succeeded);
        const auto conflict = offline.event(QStringLiteral("P409"));
        QCOMPARE(conflict.status, OutboxStatus::dead);
        QCOMPARE(conflict.lastErrorCode, QStringLiteral("BADRESPONSE"));
        const auto document = offline.module->documentStore()->get(QStringLiteral("product"), QStringLiteral("P409"));
        QCOMPARE(document->sync.state, SyncState::conflict);
        QCOMPARE(document->sync.conflictReason, QStringLiteral("Đã bị sửa trên máy chủ"));
        const auto dead = offline.event(QStringLiteral("E422"));
        QCOMPARE(dead.status, OutboxStatus::dead);
        QCOMPARE(dead.lastErrorCode, QStringLiteral("7"));
        QCOMPARE(dead.lastErrorMessage, QStringLiteral("Thiếu mã cửa hàng"));
    }

    // The back office hands back the invoice it holds under the sale's key: its own (the
    // body sent) stores the sale; another till's (another amount) supersedes it, for good.
    void aSaleAnsweredWithAnotherInvoiceIsSuperseded()
    {
        OpenOffline offline;
        auto api = std::make_shared<ScriptedSyncApi>();
        offline.queue(QStringLiteral("MINE"));
        offline.queue(QStringLiteral("OTHER"));
        api->onSend = [](const OutboxEvent& event) {
            // Echoes the sent body with an invoice_id added, so MINE gets its own sale back. OTHER
            // gets a total of 90000 against the 45000 sent, and the copy into amount puts that
            // total under the key the sent body uses.
            Json invoice = event.payload.value_or(Json::object());
            invoice["invoice_id"] = 9;
            if (event.id == QLatin1String("OTHER"))
                invoice["total_amount"] = 90000;
            invoice["amount"] = invoice["total_amount"];
            return SyncApiResponse::ok(Json{{"success", true}, {"data", invoice}}, 200);
        };
        for (const char* id : {"MINE", "OTHER"}) {
            OutboxEvent event = offline.event(QString::fromLatin1(id));
            // Enqueuing under an id already queued replaces the stored event and adds no second
            // one: the round below counts one success and one conflict. queue() has to have filled
            // the payload, which is dereferenced here.
            event.payload->operator[]("amount") = 45000;
            offline.module->outboxStore()->enqueue(event);
        }
        OutboxWorker worker(offline.module->outboxStore(), offline.module->documentStore(), api, RetryPolicy{},
                            offline.clock, [] { return 0.0; });
        const auto result = wait(worker.runOnce(offline.accountId));
        QCOMPARE(result.successCount, 1);
        // A superseded sale is counted with the conflicts, though its status is not the dead that
        // a 409 leaves.
        QCOMPARE(result.conflictCount, 1);
        QCOMPARE(offline.event(QStringLiteral("MINE")).status, OutboxStatus::succeeded);
        QCOMPARE(offline.event(QStringLiteral("OTHER")).status, OutboxStatus::superseded);
        // Never sent again.
        const size_t sends = api->sent.size();
        // One hour is more than the longest retry wait, 3000 s, so an event left for retry by
        // mistake would come due and be noticed.
        offline.clock.advance(std::chrono::hours(1));
        QCOMPARE(wait(worker.runOnce(offline.accountId)), OutboxProcessResult{});
        QCOMPARE(api->sent.size(), sends);
    }

    void failedSendWaitsForItsRetryTime()
    {
        OpenOffline offline;
        auto api = std::make_shared<ScriptedSyncApi>();
        offline.queue(QStringLiteral("E1"));
        api->onSend = [](const OutboxEvent&) {
            return SyncApiResponse::error(QStringLiteral("CONNECTIONERROR"), QStringLiteral("Connection refused"),
                                          std::nullopt);
        };
        OutboxWorker worker(offline.module->outboxStore(), offline.module->documentStore(), api, RetryPolicy{},
                            offline.clock, [] { return 0.9; });
        const qint64 start = offline.clock.epochSeconds();
        QCOMPARE(wait(worker.runOnce(offline.accountId)).failedCount, 1);
        const auto event = offline.event(QStringLiteral("E1"));
        QCOMPARE(event.status, OutboxStatus::failed);
        QCOMPARE(event.retryCount, 1);
        QCOMPARE(event.lastErrorCode, QStringLiteral("CONNECTIONERROR"));
        // The wait comes from the count before this failure: 0 gives 5 to 6 s (5 * 1.24 = 6.2 for
        // the draw of 0.9), while the stored count of 1 would give 7 to 12 s.
        QVERIFY(event.nextRetryAt - start >= 5 && event.nextRetryAt - start <= 6);

        // Not due yet: nothing is sent.
        QCOMPARE(wait(worker.runOnce(offline.accountId)), OutboxProcessResult{});
        QCOMPARE(api->sent.size(), size_t(1));
        offline.clock.advance(std::chrono::seconds(7));
        QCOMPARE(wait(worker.runOnce(offline.accountId)).failedCount, 1);
        QCOMPARE(api->sent.size(), size_t(2));
    }

    void givesUpAfterTenRetries()
    {
        OpenOffline offline;
        auto api = std::make_shared<ScriptedSyncApi>();
        // At a count of 10 the event is still sent this once, and a retryable 503 then makes it
        // dead. An invoice would be kept as failed instead, hence the customer entity.
        offline.queue(QStringLiteral("E10"), 10, QStringLiteral("customer"));
        api->onSend = [](const OutboxEvent&) {
            return SyncApiResponse::error(QStringLiteral("BADRESPONSE"), QStringLiteral("Service Unavailable"), 503);
        };
        OutboxWorker worker(offline.module->outboxStore(), offline.module->documentStore(), api, RetryPolicy{},
                            offline.clock);
        QCOMPARE(wait(worker.runOnce(offline.accountId)).deadCount, 1);
        const auto event = offline.event(QStringLiteral("E10"));
        QCOMPARE(event.status, OutboxStatus::dead);
        QCOMPARE(event.lastErrorMessage, QStringLiteral("Max retries exceeded: Service Unavailable"));
    }

    void eventIsSentAtMostElevenTimes()
    {
        OpenOffline offline;
        auto api = std::make_shared<ScriptedSyncApi>();
        offline.queue(QStringLiteral("E1"), 0, QStringLiteral("customer"));
        api->onSend = [](const OutboxEvent&) {
            return SyncApiResponse::error(QStringLiteral("RECEIVETIMEOUT"), QStringLiteral("timeout"), std::nullopt);
        };
        OutboxWorker worker(offline.module->outboxStore(), offline.module->documentStore(), api, RetryPolicy{},
                            offline.clock);
        for (int i = 0; i < 20; ++i) {
            wait(worker.runOnce(offline.accountId));
            // 400 s exceeds the longest wait before giving up, just under 390 s, so the event is
            // due in the next round. Ten failures raise the count from 0 to 10, the eleventh send
            // gives up, and the nine rounds left send nothing.
            offline.clock.advance(std::chrono::seconds(400));
        }
        QCOMPARE(api->sent.size(), size_t(11));
        QCOMPARE(offline.event(QStringLiteral("E1")).status, OutboxStatus::dead);
    }

    // Half an hour of a failing server outlasts the retry schedule; a queued sale keeps to
    // the last step's wait (at most 390 s) and is sent when the server is back.
    void queuedSaleOutlastsAnyOutage_data()
    {
        QTest::addColumn<int>("status");  // 0: no answer
        QTest::newRow("no answer") << 0;
        QTest::newRow("401") << 401;
        QTest::newRow("408") << 408;
        QTest::newRow("429") << 429;
        QTest::newRow("500") << 500;
        QTest::newRow("503") << 503;
    }
    void queuedSaleOutlastsAnyOutage()
    {
        QFETCH(int, status);
        OpenOffline offline;
        auto api = std::make_shared<ScriptedSyncApi>();
        offline.queue(QStringLiteral("SALE1"));
        bool serverBack = false;
        api->onSend = [&](const OutboxEvent&) {
            if (serverBack)
                return SyncApiResponse::ok(Json{{"invoice_id", 7}}, 200);
            return SyncApiResponse::error(QStringLiteral("BADRESPONSE"), QStringLiteral("Máy chủ đang bận"),
                                          status ? std::optional<int>(status) : std::nullopt);
        };
        // A draw of 0.5 makes the spread factor 1.0, so the waits are the bare steps: 5, 10, 20,
        // 40, 80, 160, then 300 s.
        OutboxWorker worker(offline.module->outboxStore(), offline.module->documentStore(), api, RetryPolicy{},
                            offline.clock, [] { return 0.5; });
        // The first six waits add up to 315 s and the other nine to 2700 s, 3015 s in total. The
        // rounds also go past the eleventh send, where another kind of change would be dead.
        for (int i = 0; i < 15; ++i) {
            const auto round = wait(worker.runOnce(offline.accountId));
            QCOMPARE(round.deadCount, 0);
            const auto event = offline.event(QStringLiteral("SALE1"));
            QCOMPARE(event.status, OutboxStatus::failed);
            QVERIFY(event.nextRetryAt - offline.clock.epochSeconds() <= 390);
            offline.clock.advance(std::chrono::seconds(event.nextRetryAt - offline.clock.epochSeconds()));
        }
        QCOMPARE(api->sent.size(), size_t(15));
        QCOMPARE(offline.module->outboxStore()->countUnsent(offline.accountId, QStringLiteral("invoice")), 1);

        serverBack = true;
        QCOMPARE(wait(worker.runOnce(offline.accountId)).successCount, 1);
        QCOMPARE(offline.event(QStringLiteral("SALE1")).status, OutboxStatus::succeeded);
        QCOMPARE(offline.module->outboxStore()->countUnsent(offline.accountId, QStringLiteral("invoice")), 0);
    }

    // A sale past its tenth try asks for the last step's wait, not the policy's 3000 s: it
    // goes within 390 s of the server taking it again. Another change is given up there.
    void aSalePastTenTriesWaitsTheLastStepsWait_data()
    {
        QTest::addColumn<int>("retryCount");
        QTest::addColumn<double>("random");
        QTest::addColumn<int>("wait");
        // 9 is the last count for which the policy itself gives the capped wait, 300 * 0.7 = 210.
        // From 10 on it would answer 3000 s, so those rows show the separate rule for sales.
        QTest::newRow("9, shortest") << 9 << 0.0 << 210;
        QTest::newRow("10, shortest") << 10 << 0.0 << 210;
        QTest::newRow("10, longest") << 10 << 0.999999 << 389;
        QTest::newRow("12, longest") << 12 << 0.999999 << 389;
        // The middle draw leaves the 300 s cap unchanged. Doubling 500 times would overflow an
        // integer, so this row also checks that the step is held at the last one.
        QTest::newRow("500, middle") << 500 << 0.5 << 300;
    }
    void aSalePastTenTriesWaitsTheLastStepsWait()
    {
        QFETCH(int, retryCount);
        QFETCH(double, random);
        // This local hides the wait() helper, so the calls below name it in full.
        QFETCH(int, wait);
        OpenOffline offline;
        auto api = std::make_shared<ScriptedSyncApi>();
        offline.queue(QStringLiteral("SALE1"), retryCount);
        api->onSend = [](const OutboxEvent&) {
            return SyncApiResponse::error(QStringLiteral("BADRESPONSE"), QStringLiteral("Bảo trì"), 503);
        };
        OutboxWorker worker(offline.module->outboxStore(), offline.module->documentStore(), api, RetryPolicy{},
                            offline.clock, [random] { return random; });
        const qint64 sentAt = offline.clock.epochSeconds();
        QCOMPARE(brix::testing::wait(worker.runOnce(offline.accountId)).failedCount, 1);
        const auto event = offline.event(QStringLiteral("SALE1"));
        QCOMPARE(event.status, OutboxStatus::failed);
        QCOMPARE(event.retryCount, retryCount + 1);
        QCOMPARE(event.nextRetryAt - sentAt, qint64(wait));

        // Due at its time, not before.
        offline.clock.advance(std::chrono::seconds(wait - 1));
        // For a wait of 210 s this is second 209: nothing is due and the empty result comes back.
        // One second later the sale is sent again.
        QCOMPARE(brix::testing::wait(worker.runOnce(offline.accountId)), OutboxProcessResult{});
        offline.clock.advance(std::chrono::seconds(1));
        QCOMPARE(brix::testing::wait(worker.runOnce(offline.accountId)).failedCount, 1);
        QCOMPARE(api->sent.size(), size_t(2));
    }

    // A refused sale is kept with the server's message, listed, and can be sent again; a
    // refusal inside a 2xx reply ("success": false) is a refusal too, not an outage.
    void refusedSaleIsKeptToBeSentAgain_data()
    {
        QTest::addColumn<int>("status");
        QTest::newRow("422") << 422;
        QTest::newRow("200 with success false") << 200;
    }
    void refusedSaleIsKeptToBeSentAgain()
    {
        QFETCH(int, status);
        OpenOffline offline;
        auto api = std::make_shared<ScriptedSyncApi>();
        offline.queue(QStringLiteral("SALE2"));
        bool putRight = false;
        api->onSend = [&](const OutboxEvent&) {
            if (putRight)
                return SyncApiResponse::ok(Json{{"invoice_id", 8}}, 200);
            return SyncApiResponse::error(QStringLiteral("VALIDATION"), QStringLiteral("Sản phẩm đã ngừng kinh doanh"),
                                          status);
        };
        OutboxWorker worker(offline.module->outboxStore(), offline.module->documentStore(), api, RetryPolicy{},
                            offline.clock);
        auto outbox = offline.module->outboxStore();
        QCOMPARE(wait(worker.runOnce(offline.accountId)).deadCount, 1);
        const auto refused = outbox->refused(offline.accountId, QStringLiteral("invoice"));
        QCOMPARE(refused.size(), size_t(1));
        QCOMPARE(refused[0].id, QStringLiteral("SALE2"));
        QCOMPARE(refused[0].lastErrorMessage, QStringLiteral("Sản phẩm đã ngừng kinh doanh"));
        QCOMPARE(wait(worker.runOnce(offline.accountId)), OutboxProcessResult{});

        putRight = true;
        QVERIFY(outbox->sendAgain(QStringLiteral("SALE2")));
        // The first call puts the sale back in the queue, so it is no longer refused and a
        // repeated call returns false. The sale then goes out once more, not twice, which the two
        // sends at the end confirm.
        QVERIFY(!outbox->sendAgain(QStringLiteral("SALE2")));
        QCOMPARE(wait(worker.runOnce(offline.accountId)).successCount, 1);
        QVERIFY(outbox->refused(offline.accountId, QStringLiteral("invoice")).empty());
        QCOMPARE(api->sent.size(), size_t(2));
    }

    void acceptedChangesUpdateDocuments()
    {
        OpenOffline offline;
        auto api = std::make_shared<ScriptedSyncApi>();
        auto documents = offline.module->documentStore();
        documents->upsert(storedProduct(offline.accountId, QStringLiteral("P1")));
        documents->upsert(storedProduct(offline.accountId, QStringLiteral("P2")));
        documents->upsert(storedProduct(offline.accountId, QStringLiteral("P3")));
        // The four events cover different ways to finish a success: P1 gets a server time, P2 gets
        // none, P3 is a removal, and INV1 has no document stored by this test.
        offline.queue(QStringLiteral("P1"), 0, QStringLiteral("product"), OutboxOp::update);
        offline.queue(QStringLiteral("P2"), 0, QStringLiteral("product"), OutboxOp::update);
        offline.queue(QStringLiteral("P3"), 0, QStringLiteral("product"), OutboxOp::remove);
        offline.queue(QStringLiteral("INV1"));
        api->onSend = [](const OutboxEvent& event) {
            if (event.id == QLatin1String("P1"))
                return SyncApiResponse::ok(Json{{"updatedAt", 1'714'532'400}}, 200);
            return SyncApiResponse::ok(Json::object(), 200);
        };
        OutboxWorker worker(offline.module->outboxStore(), documents, api, RetryPolicy{}, offline.clock);
        QCOMPARE(wait(worker.runOnce(offline.accountId)).successCount, 4);
        QCOMPARE(documents->get(QStringLiteral("product"), QStringLiteral("P1"))->sync.serverUpdatedAt,
                 qint64(1'714'532'400));
        // Without updatedAt in the reply the time is taken from the clock. This test does not move
        // it, so the value read now equals the one used in the round.
        QCOMPARE(documents->get(QStringLiteral("product"), QStringLiteral("P2"))->sync.serverUpdatedAt,
                 offline.clock.epochSeconds());
        QCOMPARE(documents->get(QStringLiteral("product"), QStringLiteral("P2"))->sync.state, SyncState::synced);
        QVERIFY(!documents->get(QStringLiteral("product"), QStringLiteral("P3")));
    }

    void roundTakesFiftyAndReportsTheRest()
    {
        OpenOffline offline;
        auto api = std::make_shared<ScriptedSyncApi>();
        for (int i = 0; i < 60; ++i)
            offline.queue(QStringLiteral("E%1").arg(i, 3, 10, QLatin1Char('0')));
        OutboxWorker worker(offline.module->outboxStore(), offline.module->documentStore(), api, RetryPolicy{},
                            offline.clock);
        const auto first = wait(worker.runOnce(offline.accountId));
        QCOMPARE(first.successCount, 50);
        // hasPending tells the caller that another round is worthwhile: the ten events left go out
        // in it without the clock being moved.
        QVERIFY(first.hasPending);
        const auto second = wait(worker.runOnce(offline.accountId));
        QCOMPARE(second.successCount, 10);
        QVERIFY(!second.hasPending);
    }

    void offlineServerClaimsNothing()
    {
        OpenOffline offline;
        auto api = std::make_shared<ScriptedSyncApi>();
        api->online = false;
        offline.queue(QStringLiteral("E1"));
        OutboxWorker worker(offline.module->outboxStore(), offline.module->documentStore(), api, RetryPolicy{},
                            offline.clock);
        OutboxProcessResult away;
        // serverAway sets this result apart from the empty one of a round with nothing due, as the
        // counts are zero in both. The event must stay pending, because a failed one would have to
        // wait for a retry time.
        away.serverAway = true;
        QCOMPARE(wait(worker.runOnce(offline.accountId)), away);
        QCOMPARE(offline.event(QStringLiteral("E1")).status, OutboxStatus::pending);
    }
};

// The class has Q_OBJECT but lives in a .cpp file, so the moc output is included below, after the
// class is complete.
BRIX_TEST_CLASS(OutboxWorkerTest)
#include "outbox_worker_test.moc"
