#include "core/account/session_expired_coordinator.h"
#include "core/account/session_expiry_actions.h"
#include "core/exceptions/app_exception.h"
#include "core/network/back_office_reachability.h"
#include "core/sync/sync_lock.h"
#include "core/sync/sync_module.h"
#include "core/sync/sync_providers.h"
#include "core/offline/offline_providers.h"
#include "platform/storage/app_paths.h"
#include "signed_in_back_office.h"
#include "signed_in_owner_back_office.h"
#include "sync_test_support.h"
#include "task_wait.h"
#include "test_registry.h"

#include <QCoreApplication>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QTest>

#include <stdexcept>

using namespace brix;
using brix::testing::Failure;
using brix::testing::FakeBackOffice;
using brix::testing::OpenOffline;
using brix::testing::productRecord;
using brix::testing::ScriptedSyncApi;
using brix::testing::settleAndDelete;
using brix::testing::wait;

namespace {

struct ModuleRig {
    OpenOffline offline;
    std::shared_ptr<ScriptedSyncApi> api = std::make_shared<ScriptedSyncApi>();
    std::shared_ptr<SyncModule> module =
        std::make_shared<SyncModule>(api, offline.module, offline.clock, offline.clock);

    ModuleRig() { api->timers = &offline.clock; }
    ~ModuleRig() { module->dispose(); }

    // Each synchronisation asks for the first product page once.
    int syncRuns() const
    {
        return int(std::count_if(api->pulls.begin(), api->pulls.end(), [](const auto& pull) {
            return std::get<0>(pull) == QLatin1String("product") && std::get<2>(pull) == 1;
        }));
    }
    void advance(int seconds)
    {
        offline.clock.advance(std::chrono::seconds(seconds));
        settleAndDelete();
    }
};

// The account's work beside its sync, as the sales' worker is driven.
struct RecordingWorker final : AccountWorker {
    std::optional<QString> running;
    void start(const QString& accountId) override { running = accountId; }
    void stop() override { running.reset(); }
};

QCoro::Task<> runFullResync(std::shared_ptr<SyncModule> module, QString accountId, std::optional<SyncResult>& result)
{
    auto resync = module->fullResync(accountId);
    result = co_await resync;
}

template <typename F>
QString syncStateErrorOf(F&& call)
{
    try {
        call();
    } catch (const StateError& e) {
        return e.message();
    }
    return {};
}

}  // namespace

class SyncModuleTest : public QObject {
    Q_OBJECT

private slots:
    void schedulerSyncsAtStartAndAfterEachInterval()
    {
        ModuleRig rig;
        rig.module->startForAccount(rig.offline.accountId);
        QCOMPARE(rig.syncRuns(), 1);
        rig.advance(119);
        QCOMPARE(rig.syncRuns(), 1);
        rig.advance(1);
        QCOMPARE(rig.syncRuns(), 2);
        rig.advance(120);
        QCOMPARE(rig.syncRuns(), 3);
        QCOMPARE(rig.offline.clock.pendingTimerCount(), 1);
    }

    void longRunMakesTheTickBusyAndTheNextComesLater()
    {
        ModuleRig rig;
        rig.api->onlineDelay = std::chrono::seconds(200);
        rig.module->startForAccount(rig.offline.accountId);
        rig.api->onlineDelay = std::chrono::milliseconds(0);
        QCOMPARE(rig.syncRuns(), 0);  // still waiting for the server check

        // A manual run right after the start finds the account busy and ends at once.
        wait(rig.module->syncNow());
        QCOMPARE(rig.api->onlineChecks, 1);

        rig.advance(120);  // the first tick: busy
        QCOMPARE(rig.api->onlineChecks, 1);
        rig.advance(80);  // the first run ends at 200 s
        QCOMPARE(rig.syncRuns(), 1);
        rig.advance(39);
        QCOMPARE(rig.syncRuns(), 1);
        rig.advance(1);  // 240 s: 120 s after the busy tick ended
        QCOMPARE(rig.syncRuns(), 2);
    }

    // A sale whose retry time falls just after a run (the start's, at a sign-in) is sent
    // when it comes due, not at the next beat two minutes on.
    void aRetryComingDueBeforeTheNextBeatGetsARunOfItsOwn()
    {
        ModuleRig rig;
        OutboxEvent sale = rig.offline.queue(QStringLiteral("SALE"));
        rig.offline.module->outboxStore()->failRetry(sale.id, QStringLiteral("RECEIVETIMEOUT"), std::nullopt,
                                                     rig.offline.clock.epochSeconds() + 30);
        rig.module->startForAccount(rig.offline.accountId);
        QCOMPARE(rig.syncRuns(), 1);
        QVERIFY(rig.api->sent.empty());
        rig.advance(29);
        QVERIFY(rig.api->sent.empty());
        rig.advance(1);
        QCOMPARE(rig.api->sent.size(), size_t(1));
        QCOMPARE(rig.api->sent.front().id, sale.id);
        QCOMPARE(rig.offline.module->outboxStore()->find(sale.id)->status, OutboxStatus::succeeded);
        // Nothing waits any more: the beat alone is left.
        QCOMPARE(rig.offline.clock.pendingTimerCount(), 1);
    }

    // The payment's own push (or any other run) sets a retry time: the sale goes when it
    // comes due, not at the next beat.
    void aRetrySetByAnyPushGoesWhenDue()
    {
        ModuleRig rig;
        rig.module->startForAccount(rig.offline.accountId);
        int sends = 0;
        rig.api->onSend = [&sends](const OutboxEvent&) {
            return ++sends == 1 ? SyncApiResponse::error(QStringLiteral("HTTP_502"), QStringLiteral("Bad Gateway"), 502)
                                : SyncApiResponse::ok(Json::object(), 201);
        };
        const OutboxEvent sale = rig.offline.queue(QStringLiteral("SALE"));
        wait(rig.module->pushOnly(rig.offline.accountId));
        const OutboxEvent failed = rig.offline.event(sale.id);
        QCOMPARE(failed.status, OutboxStatus::failed);
        const qint64 dueIn = failed.nextRetryAt - rig.offline.clock.epochSeconds();
        QVERIFY2(dueIn >= 5 && dueIn < 10, qPrintable(QString::number(dueIn)));
        rig.advance(int(dueIn) - 1);
        QCOMPARE(rig.api->sent.size(), size_t(1));
        rig.advance(1);
        QCOMPARE(rig.api->sent.size(), size_t(2));
        QCOMPARE(rig.offline.event(sale.id).status, OutboxStatus::succeeded);
    }

    // Sales queued through an outage wait minutes for their next try. A person's "sync now"
    // and the back office answering again after a run found it away send them all at once
    // (more than one batch of them), also when a run is under way: that run sends them.
    void queuedSalesGoWhateverTheirBackOff_data()
    {
        QTest::addColumn<QString>("trigger");
        QTest::addColumn<bool>("duringARun");
        QTest::newRow("sync now") << QStringLiteral("syncNow") << false;
        QTest::newRow("sync now during a run") << QStringLiteral("syncNow") << true;
        QTest::newRow("the back office answers again") << QStringLiteral("answered") << false;
        QTest::newRow("the back office answers again during a run") << QStringLiteral("answered") << true;
    }
    void queuedSalesGoWhateverTheirBackOff()
    {
        QFETCH(QString, trigger);
        QFETCH(bool, duringARun);
        ModuleRig rig;
        auto reachability = std::make_shared<BackOfficeReachability>();
        rig.module->followBackOffice(reachability);
        const int count = OutboxStore::claimBatchSize + 10;
        auto outbox = rig.offline.module->outboxStore();
        for (int i = 0; i < count; ++i) {
            const OutboxEvent sale = rig.offline.queue(QStringLiteral("SALE-%1").arg(i, 3, 10, QLatin1Char('0')));
            outbox->failRetry(sale.id, QStringLiteral("NETWORK_ERROR"), std::nullopt,
                              rig.offline.clock.epochSeconds() + 3000);
        }
        rig.module->startForAccount(rig.offline.accountId);
        QVERIFY(rig.api->sent.empty());
        // A push finds the back office away.
        rig.api->online = false;
        wait(rig.module->pushOnly(rig.offline.accountId));
        rig.api->online = true;
        reachability->unanswered(rig.offline.accountId);

        if (duringARun) {
            rig.api->onlineDelay = std::chrono::seconds(10);
            rig.advance(120);  // a timed run waits for the server check
            rig.api->onlineDelay = std::chrono::milliseconds(0);
            QVERIFY(rig.module->lock()->isHeld(rig.offline.accountId));
        }
        if (trigger == QLatin1String("syncNow")) {
            const SyncResult result = wait(rig.module->syncNow());
            QCOMPARE(result.context.errorMessage.value_or(QString()),
                     duringARun ? SyncEngine::busyMessage : QString());
        } else {
            reachability->answered(rig.offline.accountId);
        }
        if (duringARun)
            rig.advance(10);
        settleAndDelete();
        QCOMPARE(int(rig.api->sent.size()), count);
        QVERIFY(outbox->unsent(rig.offline.accountId).empty());
    }

    // The back office is away for 30 minutes; a sale queued meanwhile waits 50 minutes for
    // its next try. The first good answer to any request of the account sends it, with no
    // time passing: another request's, or the timed run's own server check.
    void aSaleQueuedThroughAnOutageGoesOnTheFirstGoodAnswer_data()
    {
        QTest::addColumn<bool>("timedRunAnswers");
        QTest::newRow("another request") << false;
        QTest::newRow("the timed run's server check") << true;
    }
    void aSaleQueuedThroughAnOutageGoesOnTheFirstGoodAnswer()
    {
        QFETCH(bool, timedRunAnswers);
        using brix::testing::SignedInOwnerBackOffice;
        const QString key = SignedInOwnerBackOffice::kAccountKey;
        SignedInOwnerBackOffice office;
        const struct Stop {
            SignedInOwnerBackOffice& office;
            ~Stop() { office.stop(); }
        } stop{office};
        QVERIFY(office.start());
        OpenOffline offline(key);
        const auto registry = office.container->read(apiClientRegistryProvider);
        auto api = std::make_shared<BrixSyncApi>(registry, offline.clock);
        api->setAccountId(key);
        auto module = std::make_shared<SyncModule>(api, offline.module, offline.clock, offline.clock);
        module->followBackOffice(office.container->read(backOfficeReachabilityProvider));
        const auto reachability = office.container->read(backOfficeReachabilityProvider);

        const quint16 port = office.server->port();
        office.server->close();
        const OutboxEvent sale = offline.queue(QStringLiteral("SALE"));
        offline.module->outboxStore()->failRetry(sale.id, QStringLiteral("NETWORK_ERROR"), std::nullopt,
                                                 offline.clock.epochSeconds() + 3000);
        module->startForAccount(key);
        for (int minute = 0; minute < 30; minute += 2) {
            QTRY_VERIFY(!module->lock()->isHeld(key));
            offline.clock.advance(std::chrono::seconds(120));
        }
        QTRY_VERIFY(!module->lock()->isHeld(key));
        QVERIFY(!reachability->isAnswering(key));
        QCOMPARE(office.server->requests(QStringLiteral("POST"), QStringLiteral("/api/invoice")).size(), 0);

        QCOMPARE(office.server->listen(port), port);
        if (timedRunAnswers) {
            offline.clock.advance(std::chrono::seconds(120));
        } else {
            auto client = registry->clientFor(key);
            QVERIFY(!brix::testing::outcome(client->get(QStringLiteral("/api/auth/me"))).failure);
        }
        QTRY_COMPARE(offline.event(sale.id).status, OutboxStatus::succeeded);
        QCOMPARE(office.server->requests(QStringLiteral("POST"), QStringLiteral("/api/invoice")).size(), 1);
        QTRY_VERIFY(!module->lock()->isHeld(key));
    }

    // The back office answers the session check while the sale's own send goes unanswered
    // (a proxy cuts the invoice route alone): that answer shows nothing back, and the sale
    // keeps to its back-off. Only once a run found the back office away does its next
    // answer bring the sale forward, once: a send that fails again waits for its time.
    void anAnswerBringsSalesForwardOnlyAfterARunFoundTheBackOfficeAway()
    {
        ModuleRig rig;
        auto reachability = std::make_shared<BackOfficeReachability>();
        rig.module->followBackOffice(reachability);
        const QString account = rig.offline.accountId;
        rig.api->onSend = [](const OutboxEvent&) {
            return SyncApiResponse::error(QStringLiteral("CONNECTIONERROR"), QStringLiteral("Connection closed"),
                                          std::nullopt);
        };
        const OutboxEvent sale = rig.offline.queue(QStringLiteral("SALE"));
        rig.module->startForAccount(account);
        QCOMPARE(rig.api->sent.size(), size_t(1));
        const qint64 retryAt = rig.offline.event(sale.id).nextRetryAt;
        QVERIFY(retryAt > rig.offline.clock.epochSeconds());

        // Its send went unanswered; the next request is answered.
        for (int i = 0; i < 3; ++i) {
            reachability->unanswered(account);
            reachability->answered(account);
            settleAndDelete();
        }
        QCOMPARE(rig.api->sent.size(), size_t(1));
        QCOMPARE(rig.offline.event(sale.id).nextRetryAt, retryAt);

        // The whole back office away: a timed run's check finds it so, then it answers.
        rig.api->online = false;
        rig.advance(120);
        QCOMPARE(rig.api->sent.size(), size_t(1));
        rig.api->online = true;
        reachability->unanswered(account);
        reachability->answered(account);
        settleAndDelete();
        QCOMPARE(rig.api->sent.size(), size_t(2));

        // That send went unanswered too: once per outage.
        for (int i = 0; i < 3; ++i) {
            reachability->unanswered(account);
            reachability->answered(account);
            settleAndDelete();
        }
        QCOMPARE(rig.api->sent.size(), size_t(2));
        QVERIFY(rig.offline.event(sale.id).nextRetryAt > rig.offline.clock.epochSeconds());
    }

    // Answers that never stopped, or an account whose requests go unanswered, change no
    // retry time: the back-off holds while the back office is away.
    void theBackOffHoldsWhileTheBackOfficeIsAway()
    {
        ModuleRig rig;
        auto reachability = std::make_shared<BackOfficeReachability>();
        rig.module->followBackOffice(reachability);
        const OutboxEvent sale = rig.offline.queue(QStringLiteral("SALE"));
        rig.offline.module->outboxStore()->failRetry(sale.id, QStringLiteral("NETWORK_ERROR"), std::nullopt,
                                                     rig.offline.clock.epochSeconds() + 3000);
        rig.module->startForAccount(rig.offline.accountId);
        reachability->answered(rig.offline.accountId);
        reachability->unanswered(rig.offline.accountId);
        reachability->unanswered(rig.offline.accountId);
        reachability->answered(QStringLiteral("another-account"));
        settleAndDelete();
        QVERIFY(rig.api->sent.empty());
        QCOMPARE(rig.offline.event(sale.id).nextRetryAt, rig.offline.clock.epochSeconds() + 3000);
    }

    void startIsIdempotentPerAccount()
    {
        ModuleRig rig;
        rig.module->startForAccount(rig.offline.accountId);
        rig.module->startForAccount(rig.offline.accountId);
        QCOMPARE(rig.syncRuns(), 1);
        QCOMPARE(rig.offline.clock.pendingTimerCount(), 1);
        QVERIFY(rig.module->scheduler()->isRunning());
    }

    void stateErrors()
    {
        ModuleRig rig;
        QCOMPARE(syncStateErrorOf([&] { rig.module->startForAccount(QStringLiteral("99")); }),
                 QStringLiteral("Offline module must be open for account: 99"));
        QCOMPARE(syncStateErrorOf([&] { wait(rig.module->syncNow()); }), QStringLiteral("Scheduler not started"));
        QCOMPARE(syncStateErrorOf([&] { wait(rig.module->fullResync(QStringLiteral("99"))); }),
                 QStringLiteral("Offline module must be open for account: 99"));
        rig.offline.module->closeCurrent();
        QCOMPARE(syncStateErrorOf([&] { rig.module->ensureEngineInitialized(); }),
                 QStringLiteral("Offline module must be open. Call openForAccount first."));
        QCOMPARE(syncStateErrorOf([&] { wait(rig.module->pushOnly(rig.offline.accountId)); }),
                 QStringLiteral("Offline module must be open. Call openForAccount first."));
        rig.offline.module->openForAccount(rig.offline.accountId);
    }

    void pushOnlyNeedsNoScheduler()
    {
        ModuleRig rig;
        rig.offline.queue(QStringLiteral("E1"));
        const auto result = wait(rig.module->pushOnly(rig.offline.accountId));
        QCOMPARE(result.context.stats["push"]["successCount"], Json(1));
        QVERIFY(!rig.module->scheduler()->isRunning());
    }

    void rebindLeavesTheSchedulerStopped()
    {
        ModuleRig rig;
        rig.module->startForAccount(rig.offline.accountId);
        const auto before = rig.module->engine();
        rig.module->ensureEngineInitialized(true);
        QVERIFY(rig.module->engine() != before);
        QVERIFY(!rig.module->scheduler()->isRunning());
        QCOMPARE(rig.offline.clock.pendingTimerCount(), 0);
    }

    void reopenedDatabaseGetsANewEngine()
    {
        ModuleRig rig;
        rig.module->startForAccount(rig.offline.accountId);
        rig.offline.module->closeCurrent();
        rig.offline.module->openForAccount(rig.offline.accountId);
        rig.offline.queue(QStringLiteral("E1"));
        const auto result = wait(rig.module->pushOnly(rig.offline.accountId));
        QCOMPARE(result.context.success, true);
        QCOMPARE(result.context.stats["push"]["successCount"], Json(1));
        QVERIFY(rig.module->scheduler()->isRunning());  // same account: keeps ticking
    }

    void fullResyncKeepsWhatIsNotStored()
    {
        ModuleRig rig;
        rig.offline.queue(QStringLiteral("SENT"));
        rig.offline.queue(QStringLiteral("UNSENT"));
        // Refused before: waits for a person, not stored. Awaited: stored during the push,
        // with a paid order's deletion still waiting on it.
        rig.offline.queue(QStringLiteral("REFUSED"));
        rig.offline.module->outboxStore()->markDead(QStringLiteral("REFUSED"), QStringLiteral("VALIDATION"),
                                                    QStringLiteral("Sản phẩm đã ngừng kinh doanh"));
        rig.offline.queue(QStringLiteral("AWAITED"));
        OfflineDocument local;
        local.id = QStringLiteral("OLD");
        local.entity = QStringLiteral("product");
        local.meta.accountId = rig.offline.accountId;
        rig.offline.module->documentStore()->upsert(local);
        rig.api->onSend = [](const OutboxEvent& event) {
            if (event.id == QLatin1String("SENT") || event.id == QLatin1String("AWAITED"))
                return SyncApiResponse::ok(Json::object(), 201);
            return SyncApiResponse::error(QStringLiteral("RECEIVETIMEOUT"), QStringLiteral("Receive timeout"),
                                          std::nullopt);
        };
        rig.api->onPull = [](const QString& entity, qint64, int) {
            if (entity != QLatin1String("product"))
                return PullPageResponse::ok(false, {});
            return PullPageResponse::ok(false, {productRecord(QStringLiteral("101"), QStringLiteral("Cà phê đen"),
                                                              QStringLiteral("2024-05-01 10:00:00"))});
        };

        const auto result = wait(rig.module->fullResync(
            rig.offline.accountId, [](const OutboxEvent& event) { return event.id == QLatin1String("AWAITED"); }));
        QCOMPARE(result.context.success, true);
        QCOMPARE(std::get<1>(rig.api->pulls.front()), qint64(0));  // no updated-since filter

        auto outbox = rig.offline.module->outboxStore();
        QVERIFY(!outbox->find(QStringLiteral("SENT")));
        QCOMPARE(outbox->find(QStringLiteral("AWAITED"))->status, OutboxStatus::succeeded);
        const auto refused = outbox->refused(rig.offline.accountId, QStringLiteral("invoice"));
        QCOMPARE(refused.size(), size_t(1));
        QCOMPARE(refused.front().id, QStringLiteral("REFUSED"));
        QCOMPARE(refused.front().lastErrorMessage, QStringLiteral("Sản phẩm đã ngừng kinh doanh"));
        const auto kept = outbox->find(QStringLiteral("UNSENT"));
        QVERIFY(kept);
        QCOMPARE(kept->status, OutboxStatus::failed);
        QCOMPARE(kept->retryCount, 1);
        auto documents = rig.offline.module->documentStore();
        QVERIFY(!documents->get(QStringLiteral("product"), QStringLiteral("OLD")));
        QVERIFY(documents->get(QStringLiteral("product"), QStringLiteral("101")));
        auto cursors = rig.offline.module->syncStateStore();
        // 10:00 on the fake clock's UTC.
        QCOMPARE(cursors->getLastPulledAt(rig.offline.accountId, QStringLiteral("product")), qint64(1'714'557'600));
        QCOMPARE(cursors->getLastPulledAt(rig.offline.accountId, QStringLiteral("promotion")),
                 rig.offline.clock.epochSeconds());
        QCOMPARE(cursors->getLastPulledAt(rig.offline.accountId, QStringLiteral("invoice")), qint64(0));
        QVERIFY(rig.module->scheduler()->isRunning());
    }

    // Another account opened while the resynchronisation waits on its push: it stops, and
    // neither account's queued sales move or go.
    void fullResyncStopsWhenTheAccountChanges()
    {
        ModuleRig rig;
        const QString first = rig.offline.accountId;
        const QString second = QStringLiteral("sync-test-2");
        rig.offline.module->deleteDatabase(second);
        rig.offline.queue(QStringLiteral("SALE-A"));
        rig.api->onlineDelay = std::chrono::seconds(3);
        rig.api->onSend = [](const OutboxEvent&) {
            return SyncApiResponse::error(QStringLiteral("BADRESPONSE"), QStringLiteral("Service Unavailable"), 503);
        };

        auto resync = rig.module->fullResync(first);
        rig.offline.module->openForAccount(second);
        OutboxEvent other;
        other.id = QStringLiteral("SALE-B");
        other.accountId = second;
        other.entity = QStringLiteral("invoice");
        other.entityId = other.id;
        other.payload = Json{{"location_id", 2}, {"total_amount", 30000}};
        other.idempotencyKey = QStringLiteral("invoice|create|sync-test-2|2|SALE-B");
        rig.offline.module->outboxStore()->enqueue(other);
        rig.advance(5);
        bool failed = false;
        try {
            wait(std::move(resync));
        } catch (const std::exception&) {
            failed = true;
        }
        QVERIFY(failed);
        QCOMPARE(rig.offline.module->currentAccountId(), std::optional<QString>(second));
        QCOMPARE(rig.offline.module->outboxStore()->unsent(second).size(), size_t(1));

        rig.offline.module->openForAccount(first);
        const auto kept = rig.offline.module->outboxStore()->unsent(first);
        QCOMPARE(kept.size(), size_t(1));
        QCOMPARE(kept[0].id, QStringLiteral("SALE-A"));
        rig.offline.module->deleteDatabase(second);
    }

    // A resynchronisation that fails once it stopped the periodic sync starts it again: the
    // next beat and a manual sync run as before.
    void aFailedFullResyncLeavesSyncRunning()
    {
        ModuleRig rig;
        rig.module->startForAccount(rig.offline.accountId);
        QTRY_VERIFY(!rig.module->lock()->isHeld(rig.offline.accountId));
        rig.offline.queue(QStringLiteral("SENT"));
        rig.api->onSend = [](const OutboxEvent&) { return SyncApiResponse::ok(Json::object(), 201); };
        bool failed = false;
        try {
            wait(rig.module->fullResync(rig.offline.accountId, [](const OutboxEvent&) -> bool {
                throw std::runtime_error("paid orders unreadable");
            }));
        } catch (const std::runtime_error&) {
            failed = true;
        }
        QVERIFY(failed);
        QVERIFY(rig.module->scheduler()->isRunning());
        QTRY_VERIFY(!rig.module->lock()->isHeld(rig.offline.accountId));
        const int runs = rig.syncRuns();
        const SyncResult manual = wait(rig.module->syncNow());
        QCOMPARE(manual.context.success, true);
        QCOMPARE(rig.syncRuns(), runs + 1);
        rig.advance(600);
        QVERIFY(rig.syncRuns() > runs + 1);
    }

    void fullResyncWaitsForNoRunningSync()
    {
        ModuleRig rig;
        rig.offline.queue(QStringLiteral("E1"));
        rig.module->lock()->tryAcquire(rig.offline.accountId);
        QCOMPARE(syncStateErrorOf([&] { wait(rig.module->fullResync(rig.offline.accountId)); }),
                 QStringLiteral("Sync already in progress"));
        QVERIFY(rig.offline.module->outboxStore()->find(QStringLiteral("E1")));
        rig.module->lock()->release(rig.offline.accountId);
    }

    // Signed out while a full resync waits on the back office, in its push or in its pull:
    // the resync ends where it is (nothing more is pulled, nothing swapped in after a push)
    // and starts nothing again; the account's periodic sync and its worker stay stopped
    // however long the till runs.
    void aSignOutDuringAFullResyncLeavesNothingRunning_data()
    {
        QTest::addColumn<bool>("inItsPull");
        QTest::newRow("during its push") << false;
        QTest::newRow("during its pull") << true;
    }
    void aSignOutDuringAFullResyncLeavesNothingRunning()
    {
        QFETCH(bool, inItsPull);
        ModuleRig rig;
        const QString account = rig.offline.accountId;
        auto worker = std::make_shared<RecordingWorker>();
        rig.module->setAccountWorker(worker);
        rig.module->startForAccount(account);
        QTRY_VERIFY(!rig.module->lock()->isHeld(account));
        QCOMPARE(worker->running, std::optional<QString>(account));
        rig.offline.queue(QStringLiteral("SALE-A"));
        const size_t pulledBefore = rig.api->pulls.size();
        // Each server check of the resync takes a second: it is held there.
        rig.api->onlineDelay = std::chrono::seconds(1);
        std::optional<SyncResult> result;
        auto resync = runFullResync(rig.module, account, result);
        if (inItsPull) {
            // Its product page came; the customers' server check waits.
            for (int i = 0; i < 30 && rig.api->pulls.size() == pulledBefore; ++i)
                rig.advance(1);
            QCOMPARE(rig.api->pulls.size(), pulledBefore + 1);
        }
        QVERIFY(!result);
        const size_t sentBefore = rig.api->sent.size();
        const size_t pullsBefore = rig.api->pulls.size();

        // The sign-out's step for the sync (logout, expiry, removal of the account).
        rig.module->stopForAccount(account);
        for (int i = 0; i < 30 && !result; ++i)
            rig.advance(1);
        QVERIFY(result);
        QCOMPARE(result->context.success, std::optional<bool>(false));
        QCOMPARE(result->context.errorMessage, std::optional<QString>(SyncEngine::stoppedMessage));
        QVERIFY(!rig.module->lock()->isHeld(account));
        QCOMPARE(rig.api->pulls.size(), pullsBefore);
        QCOMPARE(rig.api->sent.size(), sentBefore);
        // Stopped in its push, the sale is still queued in the database it was written to.
        QCOMPARE(rig.offline.module->outboxStore()->countUnsent(account, QStringLiteral("invoice")), inItsPull ? 0 : 1);

        QVERIFY(!rig.module->scheduler()->isRunning());
        QCOMPARE(worker->running, std::nullopt);
        const int checks = rig.api->onlineChecks;
        rig.advance(600);
        QCOMPARE(rig.api->onlineChecks, checks);
        QCOMPARE(rig.api->pulls.size(), pullsBefore);

        // Signed in again, the account syncs as before.
        rig.api->onlineDelay = std::chrono::milliseconds(0);
        rig.module->startForAccount(account);
        QTRY_VERIFY(rig.api->pulls.size() > pullsBefore);
        QCOMPARE(worker->running, std::optional<QString>(account));
    }

    // The token turns out expired in a full resync's pull (a 401 for its first product
    // page; the customer page would take its time): the expiry signs the account out, the
    // resync ends there, and nothing of the account runs afterwards: no periodic sync, no
    // worker, no request.
    void anExpiryInAFullResyncsPullLeavesNothingRunning()
    {
        QTemporaryDir root;
        AppPaths::setOverrideRoot(root.path());
        const QString account = brix::testing::SignedInOwnerBackOffice::kAccountKey;
        {
            brix::testing::SignedInOwnerBackOffice office;
            QVERIFY(office.start());
            office.chooseStoreAsOwner();
            ProviderContainer& container = *office.container;
            bool expiryHandled = false;
            SessionExpiredCoordinator::instance().bind(
                sessionExpiryNavigation(container, [&](const QString&) { expiryHandled = true; }),
                sessionExpiryHandler(container, {}));
            const auto offline = container.read(offlineModuleProvider);
            offline->deleteDatabase(account);
            offline->openForAccount(account);
            container.read(syncApiProvider)->setAccountId(account);
            const auto module = container.read(syncModuleProvider);
            auto worker = std::make_shared<RecordingWorker>();
            module->setAccountWorker(worker);
            module->startForAccount(account);
            QTRY_VERIFY(!module->lock()->isHeld(account));
            QCOMPARE(worker->running, std::optional<QString>(account));

            office.server->fail(QStringLiteral("GET"), QStringLiteral("/api/product"),
                                Failure::status(401, QStringLiteral("Phiên đăng nhập đã hết hạn")), FakeBackOffice::Always);
            const auto gate = std::make_shared<QSemaphore>();
            Failure held;
            held.reshape = [gate](Json&) { gate->acquire(); };
            office.server->fail(QStringLiteral("POST"), QStringLiteral("/api/customer/search"), held);
            const auto customerPages = [&] {
                return office.server->requests(QStringLiteral("POST"), QStringLiteral("/api/customer/search")).size();
            };
            const qsizetype customersBefore = customerPages();
            std::optional<SyncResult> result;
            auto resync = runFullResync(module, account, result);
            QTRY_VERIFY(expiryHandled);
            QVERIFY(!container.read(sessionManagerProvider)->currentSession());
            gate->release(100);
            QTRY_VERIFY(result);
            // Nothing more of the resync was asked after the expiry.
            QCOMPARE(customerPages(), customersBefore);

            QVERIFY(!module->scheduler()->isRunning());
            QCOMPARE(worker->running, std::nullopt);
            QVERIFY(!module->lock()->isHeld(account));
            const qsizetype asked = office.server->requests().size();
            brix::testing::settle();
            QCOMPARE(office.server->requests().size(), asked);
            module->dispose();
            offline->closeCurrent();
            offline->deleteDatabase(account);
            office.stop();
        }
        AppPaths::clearOverrideRoot();
    }

    // The application closes (dispose) while a full resync pulls: it ends, stopped, without
    // starting a scheduler that is gone.
    void disposeDuringAFullResyncPull()
    {
        ModuleRig rig;
        rig.api->onlineDelay = std::chrono::seconds(1);
        std::optional<SyncResult> result;
        auto resync = runFullResync(rig.module, rig.offline.accountId, result);
        for (int i = 0; i < 30 && rig.api->pulls.empty(); ++i)
            rig.advance(1);
        QVERIFY(!rig.api->pulls.empty());
        QVERIFY(!result);
        rig.module->dispose();
        for (int i = 0; i < 30 && !result; ++i)
            rig.advance(1);
        QVERIFY(result);
        // Stopped where it was: the database and the clock go right after a dispose.
        QCOMPARE(result->context.success, std::optional<bool>(false));
        QCOMPARE(result->context.errorMessage, std::optional<QString>(SyncEngine::stoppedMessage));
        QVERIFY(!result->context.stats.contains("pull"));
        const int runs = rig.syncRuns();
        rig.advance(600);
        QCOMPARE(rig.syncRuns(), runs);
    }

    // The application closing frees the clock and the database right after the module is
    // disposed, while a push (a kick after a queued sale) still waits on the back office:
    // the run ends without touching either, and the sale stays queued for the next start.
    void disposeEndsARunWaitingOnTheNetwork()
    {
        const QString account = QStringLiteral("sync-dispose");
        auto clock = std::make_unique<FakeClock>();
        auto offline = std::make_shared<OfflineModule>(*clock);
        offline->deleteDatabase(account);
        offline->openForAccount(account);
        OutboxEvent sale;
        sale.id = QStringLiteral("sale-1");
        sale.accountId = account;
        sale.entity = QStringLiteral("invoice");
        sale.entityId = sale.id;
        sale.op = OutboxOp::create;
        sale.payload = Json{{"location_id", 1}, {"total_amount", 45000}};
        sale.createdAt = clock->epochSeconds();
        sale.updatedAt = sale.createdAt;
        sale.nextRetryAt = sale.createdAt;
        sale.idempotencyKey = QStringLiteral("invoice|create|sale-1");
        offline->outboxStore()->enqueue(sale);

        auto api = std::make_shared<ScriptedSyncApi>();
        api->holdOnline = true;
        auto module = std::make_shared<SyncModule>(api, offline, *clock, *clock);
        std::optional<SyncResult> result;
        auto pushing = [](std::shared_ptr<SyncModule> m, QString id, std::optional<SyncResult>& out) -> QCoro::Task<> {
            auto push = m->pushOnly(id);
            out = co_await push;
        };
        auto running = pushing(module, account, result);
        QCOMPARE(api->heldOnline(), 1);

        module->dispose();
        offline->dispose();
        clock.reset();
        api->releaseOnline();
        wait(std::move(running));
        QVERIFY(result);
        QCOMPARE(result->context.success, std::optional<bool>(false));
        QCOMPARE(result->context.errorMessage, std::optional<QString>(SyncEngine::stoppedMessage));
        QVERIFY(api->sent.empty());

        // A run asked of the stopped engine ends at once.
        FakeClock later;
        const auto stoppedEngine = std::make_shared<SyncEngine>(SyncStores{}, api, SyncRegistry{}, std::make_shared<SyncLock>(), later);
        stoppedEngine->stop();
        const SyncResult again = wait(stoppedEngine->pushOnly(account));
        QCOMPARE(again.context.errorMessage, std::optional<QString>(SyncEngine::stoppedMessage));

        OfflineModule reopened(later);
        reopened.openForAccount(account);
        QCOMPARE(reopened.outboxStore()->countUnsent(account, QStringLiteral("invoice")), 1);
        reopened.closeCurrent();
        reopened.deleteDatabase(account);
    }

    void disposeStopsTheTicker()
    {
        ModuleRig rig;
        rig.module->startForAccount(rig.offline.accountId);
        rig.module->dispose();
        rig.advance(600);
        QCOMPARE(rig.syncRuns(), 1);
    }

    void oneModuleAndApiForTheLifeOfTheApplication()
    {
        brix::testing::SignedInBackOffice office;
        office.signIn();
        auto& container = *office.container;
        const auto module = container.read(syncModuleProvider);
        const auto api = container.read(syncApiProvider);
        const auto registry = container.read(apiClientRegistryProvider);
        QCOMPARE(api->clientRegistry(), registry);

        container.invalidate(sessionManagerProvider);  // a sign-out
        settleAndDelete();
        QCOMPARE(container.read(syncModuleProvider), module);
        QCOMPARE(container.read(syncApiProvider), api);
        QVERIFY(container.read(apiClientRegistryProvider) != registry);
        QCOMPARE(api->clientRegistry(), container.read(apiClientRegistryProvider));
        container.read(offlineModuleProvider)->closeCurrent();
    }
};

BRIX_TEST_CLASS(SyncModuleTest)
#include "sync_module_test.moc"
