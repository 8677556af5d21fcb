/*
 * Checks how one sync run behaves from lock to final report, with a scripted api in place of the
 * server. Most tests build a rig, queue outbox events or script the api's answers, run syncNow or
 * pushOnly to its end, then read the returned context, the api's counters and the stored events.
 * syncNow pushes and then pulls; pushOnly leaves the pull out. The account lock is shared between
 * the rig and its engine, so a test can see whether a run still holds it.
 */
#include "core/sync/sync_engine.h"
#include "core/sync/sync_lock.h"
#include "sync_test_support.h"
#include "task_wait.h"
#include "test_registry.h"

#include <QCoreApplication>
#include <QTest>

using namespace brix;
using brix::testing::OpenOffline;
using brix::testing::productRecord;
using brix::testing::ScriptedSyncApi;
using brix::testing::settleAndDelete;
using brix::testing::wait;

namespace {

// Member order matters: members initialise in declaration order, and the engine's initialiser
// reads the three above it. On destruction the rig lets go of the engine first, before the stores
// and clock it was given.
struct EngineRig {
    OpenOffline offline;
    std::shared_ptr<ScriptedSyncApi> api = std::make_shared<ScriptedSyncApi>();
    std::shared_ptr<SyncLock> lock = std::make_shared<SyncLock>();
    std::shared_ptr<SyncEngine> engine = std::make_shared<SyncEngine>(
        offline.stores(), api, createDefaultRegistry(QTimeZone(7 * 3600)), lock, offline.clock);
};

}  // namespace

class SyncEngineTest : public QObject {
    Q_OBJECT

private slots:
    // The lock is keyed by account and answers at once: a second try for "1" returns false instead
    // of blocking, while "2" is unaffected. Releasing "1" makes it available again.
    void lockIsTakenWithoutWaiting()
    {
        SyncLock lock;
        QVERIFY(lock.tryAcquire(QStringLiteral("1")));
        QVERIFY(!lock.tryAcquire(QStringLiteral("1")));
        QVERIFY(lock.tryAcquire(QStringLiteral("2")));
        lock.release(QStringLiteral("1"));
        QVERIFY(lock.tryAcquire(QStringLiteral("1")));
    }

    // The first run is left suspended in its server check, holding the account's lock. The second
    // run must end before making a check of its own, which is why the count stays at 1.
    void busyAccountEndsAtOnce()
    {
        EngineRig rig;
        rig.api->timers = &rig.offline.clock;
        rig.api->onlineDelay = std::chrono::seconds(3);
        auto first = rig.engine->syncNow(rig.offline.accountId);
        const auto busy = wait(rig.engine->syncNow(rig.offline.accountId));
        QCOMPARE(busy.context.success, false);
        QCOMPARE(busy.context.errorMessage, QStringLiteral("Sync already in progress"));
        QCOMPARE(rig.api->onlineChecks, 1);

        // Another account is not held up.
        QVERIFY(rig.lock->tryAcquire(QStringLiteral("other")));
        rig.lock->release(QStringLiteral("other"));

        // The delay is cleared before the clock moves, so that any further check in the same run
        // does not wait for fake time that nothing here would advance.
        rig.api->onlineDelay = std::chrono::milliseconds(0);
        rig.offline.clock.advance(std::chrono::seconds(3));
        settleAndDelete();
        const auto done = wait(std::move(first));
        QCOMPARE(done.context.success, true);
        QVERIFY(!rig.lock->isHeld(rig.offline.accountId));
    }

    // claimBatch puts E1 in flight, as if an earlier run had been cut off after claiming it. An
    // offline syncNow must leave it so; the next push phase is what returns it to pending.
    void offlineRunLeavesInflightEvents()
    {
        EngineRig rig;
        rig.offline.queue(QStringLiteral("E1"));
        rig.offline.module->outboxStore()->claimBatch(rig.offline.accountId);
        rig.api->online = false;
        const auto result = wait(rig.engine->syncNow(rig.offline.accountId));
        QCOMPARE(result.context.errorMessage, QStringLiteral("Offline"));
        QCOMPARE(rig.offline.event(QStringLiteral("E1")).status, OutboxStatus::inflight);

        // The api is still offline here. pushOnly nevertheless reports success, with one round
        // that counts nothing.
        const auto push = wait(rig.engine->pushOnly(rig.offline.accountId));
        QCOMPARE(push.context.success, true);
        // The extra parentheses keep the commas inside the braces from splitting the macro's
        // arguments.
        QCOMPARE(push.context.stats["push"],
                 (Json{{"successCount", 0}, {"failedCount", 0}, {"deadCount", 0}, {"conflictCount", 0}, {"rounds", 1}}));
        QCOMPARE(rig.offline.event(QStringLiteral("E1")).status, OutboxStatus::pending);
        QVERIFY(!push.context.stats.contains("pull"));
    }

    // A round takes up to 50 events. 120 events go as 50, 50 and 20, so three rounds; 600 would
    // need twelve, but the phase stops after ten with 500 sent and 100 still queued.
    void pushPhaseRunsAtMostTenRounds_data()
    {
        QTest::addColumn<int>("events");
        QTest::addColumn<int>("rounds");
        QTest::addColumn<int>("sent");
        QTest::newRow("120") << 120 << 3 << 120;
        QTest::newRow("600") << 600 << 10 << 500;
    }
    void pushPhaseRunsAtMostTenRounds()
    {
        QFETCH(int, events);
        QFETCH(int, rounds);
        QFETCH(int, sent);
        EngineRig rig;
        for (int i = 0; i < events; ++i)
            rig.offline.queue(QStringLiteral("E%1").arg(i, 4, 10, QLatin1Char('0')));
        const auto result = wait(rig.engine->syncNow(rig.offline.accountId));
        QCOMPARE(result.context.stats["push"]["rounds"], Json(rounds));
        QCOMPARE(result.context.stats["push"]["successCount"], Json(sent));
    }

    // All three events count as failed within the single round, so one 502 does not keep the rest
    // of the batch from being tried.
    void failedRoundEndsThePushPhase()
    {
        EngineRig rig;
        for (int i = 0; i < 3; ++i)
            rig.offline.queue(QStringLiteral("E%1").arg(i));
        rig.api->onSend = [](const OutboxEvent&) {
            return SyncApiResponse::error(QStringLiteral("BADRESPONSE"), QStringLiteral("Bad Gateway"), 502);
        };
        const auto result = wait(rig.engine->pushOnly(rig.offline.accountId));
        QCOMPARE(result.context.stats["push"]["rounds"], Json(1));
        QCOMPARE(result.context.stats["push"]["failedCount"], Json(3));
    }

    // An empty message stands for a successful run. Otherwise the unsent count comes first, then
    // the entities that could not be pulled, joined by "; " when both occur. Two events are
    // queued, so failingSends of 2 fails them all and 1 lets the second through.
    void runWithFailedRequestsIsAFailure_data()
    {
        QTest::addColumn<int>("failingSends");
        QTest::addColumn<QStringList>("failingEntities");
        QTest::addColumn<QString>("message");
        QTest::newRow("all through") << 0 << QStringList{} << QString();
        QTest::newRow("sends time out") << 2 << QStringList{} << QStringLiteral("2 thay đổi chưa gửi được");
        QTest::newRow("pulls time out")
            << 0 << QStringList{QStringLiteral("product"), QStringLiteral("customer")}
            << QStringLiteral("không tải được sản phẩm, khách hàng");
        QTest::newRow("both") << 1 << QStringList{QStringLiteral("promotion")}
                              << QStringLiteral("1 thay đổi chưa gửi được; không tải được khuyến mãi");
    }
    void runWithFailedRequestsIsAFailure()
    {
        QFETCH(int, failingSends);
        QFETCH(QStringList, failingEntities);
        QFETCH(QString, message);
        EngineRig rig;
        for (int i = 0; i < 2; ++i)
            rig.offline.queue(QStringLiteral("E%1").arg(i));
        int sends = 0;
        rig.api->onSend = [&sends, failingSends](const OutboxEvent&) {
            // The count is compared before it is raised: with failingSends at 1, the first send
            // sees 0 and fails, the second sees 1 and succeeds.
            if (sends++ < failingSends)
                return SyncApiResponse::error(QStringLiteral("TIMEOUT"), QStringLiteral("Request timeout"), std::nullopt);
            return SyncApiResponse::ok(Json::object(), 201);
        };
        rig.api->onPull = [failingEntities](const QString& entity, qint64, int) {
            if (failingEntities.contains(entity))
                return PullPageResponse::error(QStringLiteral("Request timeout"));
            return PullPageResponse::ok(false, {});
        };
        const auto result = wait(rig.engine->syncNow(rig.offline.accountId));
        QCOMPARE(result.context.success, message.isEmpty());
        // A successful run must carry no message at all; an empty string would not equal the empty
        // optional.
        QCOMPARE(result.context.errorMessage, message.isEmpty() ? std::optional<QString>() : std::optional(message));
        // A failed run is still a finished one: it has an end time and has given the lock back.
        QVERIFY(result.context.completedAt.has_value());
        QVERIFY(!rig.lock->isHeld(rig.offline.accountId));
    }

    // The promotion pull fails while product brings one record and customer two, hence the totals
    // of 3. The raw error text stays in the entity's own stats; the run's message names only the
    // entity.
    void failedEntityDoesNotStopTheOthers()
    {
        EngineRig rig;
        rig.api->onPull = [](const QString& entity, qint64, int) {
            if (entity == QLatin1String("promotion"))
                return PullPageResponse::error(QStringLiteral("Internal Server Error"));
            if (entity == QLatin1String("product"))
                return PullPageResponse::ok(false, {productRecord(QStringLiteral("101"), QStringLiteral("Cà phê đen"),
                                                                  QStringLiteral("2024-05-01 10:00:00"))});
            return PullPageResponse::ok(false, {Json{{"customer_id", "KH001"}, {"customer_full_name", "Lê Văn An"}},
                                                Json{{"customer_id", "KH002"}, {"customer_full_name", "Trần Thị Bình"}}});
        };
        const auto result = wait(rig.engine->syncNow(rig.offline.accountId));
        // The other entities are pulled, but the run is not reported as a success.
        QCOMPARE(result.context.success, false);
        QCOMPARE(result.context.errorMessage, QStringLiteral("không tải được khuyến mãi"));
        const Json& pull = result.context.stats["pull"];
        QCOMPARE(pull["promotion"]["success"], Json(false));
        QCOMPARE(pull["promotion"]["errorMessage"], Json("Internal Server Error"));
        QCOMPARE(pull["total"]["recordCount"], Json(3));
        QCOMPARE(pull["total"]["mergedCount"], Json(3));
        // The keys are compared in order. Alphabetical order would put customer first, so this
        // also holds the stats to the order product, customer, promotion, total.
        Json keys = Json::array();
        for (const auto& [key, value] : pull.items())
            keys.push_back(key);
        QCOMPARE(keys, (Json{"product", "customer", "promotion", "total"}));
    }

    // Times are written as the wall clock of their own zone, with milliseconds and no offset.
    // Until complete is called, the end time, success and duration are null; afterwards the
    // duration is in milliseconds, here 1500.
    void contextJsonForm()
    {
        SyncContext context;
        context.accountId = QStringLiteral("42");
        context.startedAt = QDateTime(QDate(2026, 3, 1), QTime(8, 5, 9, 120), QTimeZone(7 * 3600));
        Json open = context.toJson();
        QCOMPARE(open["startedAt"], Json("2026-03-01T08:05:09.120"));
        QVERIFY(open["completedAt"].is_null() && open["success"].is_null() && open["duration"].is_null());
        context.complete(context.startedAt.addMSecs(1500), true);
        const Json done = context.toJson();
        QCOMPARE(done["duration"], Json(1500));
        QCOMPARE(done["success"], Json(true));
        QCOMPARE(done["operation"], Json("full"));
        Json keys = Json::array();
        for (const auto& [key, value] : done.items())
            keys.push_back(key);
        QCOMPARE(keys, (Json{"accountId", "operation", "startedAt", "completedAt", "success", "errorMessage",
                             "duration", "stats"}));
    }

    // With no open database the failure comes back as an unsuccessful result, not as an exception
    // out of syncNow. The lock must be released on this path too, or later runs of the account
    // would find it busy.
    void closedDatabaseFailsTheRunAndReleasesTheLock()
    {
        EngineRig rig;
        rig.offline.module->closeCurrent();
        const auto result = wait(rig.engine->syncNow(rig.offline.accountId));
        QCOMPARE(result.context.success, false);
        QVERIFY(!rig.lock->isHeld(rig.offline.accountId));
        rig.offline.module->openForAccount(rig.offline.accountId);
    }
};

BRIX_TEST_CLASS(SyncEngineTest)
#include "sync_engine_test.moc"
