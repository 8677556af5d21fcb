/*
 * Drives SessionExpiredCoordinator first with a recorder that stands in for the application, then
 * with the real sign-out and navigation callbacks over a provider container. A report goes to the
 * bound handler, and navigation follows only when that handler has ended without an error and the
 * coordinator is still bound. A closed gate or a stuck secure storage holds the handler half way,
 * which gives a test a window to report again, unbind or destroy objects. Where accounts matter,
 * they are stored before the container is built, because the providers read them from there.
 */
#include "account_test_support.h"
#include "core/account/session_expired_coordinator.h"
#include "core/account/session_expiry_actions.h"
#include "core/account/session_providers.h"
#include "core/offline/offline_module.h"
#include "core/sync/sync_api.h"
#include "core/sync/sync_providers.h"
#include "platform/storage/app_paths.h"
#include "platform/time/fake_clock.h"
#include "test_registry.h"

#include <QCoroTask>
#include <QTemporaryDir>
#include <QTest>

using namespace brix;
using brix::testing::AccountFixture;
using brix::testing::makeAccount;
using brix::testing::TestGate;

class SessionExpiredCoordinatorTest : public QObject {
    Q_OBJECT

    // The account's work beside its sync, as the sales' worker is driven.
    struct RecordingWorker final : AccountWorker {
        // Empty while stopped, so a single comparison tells both whether the worker runs and for
        // which account.
        std::optional<QString> running;
        void start(const QString& accountId) override { running = accountId; }
        void stop() override { running.reset(); }
    };

    // Both bound callbacks and a suspended handle() keep a reference to this, so it has to live
    // until the handler has ended.
    struct Recorder {
        TestGate gate;
        QStringList handled;
        int navigations = 0;
        bool fail = false;
    };

    static void bindRecorder(SessionExpiredCoordinator& coordinator, Recorder& r)
    {
        // The handler lambda is not a coroutine itself. It calls handle(), whose frame owns the
        // key and the reference to the recorder, so a handler waiting at the gate does not need
        // the lambda object after clearBind().
        coordinator.bind([&r] { ++r.navigations; },
                         [&r](QString key) -> QCoro::Task<> { return handle(r, std::move(key)); });
    }
    static QCoro::Task<> handle(Recorder& r, QString key)
    {
        // Recorded before the wait, so a handler still held at the gate is already counted.
        r.handled << key;
        co_await r.gate;
        if (r.fail)
            throw std::runtime_error("storage down");
    }

private slots:
    void concurrentExpiriesAreHandledOnce()
    {
        SessionExpiredCoordinator coordinator;
        Recorder r;
        bindRecorder(coordinator, r);
        // The first report runs its handler up to the closed gate, which keeps the coordinator
        // busy for the three that follow.
        coordinator.notifySessionExpired(QStringLiteral("A"));
        coordinator.notifySessionExpired(QStringLiteral("A"));
        coordinator.notifySessionExpired(QStringLiteral("A"));
        coordinator.notifySessionExpired(QStringLiteral("B"));  // dropped, not queued
        QVERIFY(coordinator.isBusy());
        // No event loop turn comes between this and the checks, so opening the gate has to carry
        // the held handler to its end at once.
        r.gate.open();
        QCOMPARE(r.handled, QStringList{"A"});
        QCOMPARE(r.navigations, 1);
        QVERIFY(!coordinator.isBusy());

        coordinator.notifySessionExpired(QStringLiteral("B"));  // B's next rejected request
        // The gate is still open, so B's handler finishes within the report itself.
        QCOMPARE(r.handled, (QStringList{"A", "B"}));
        QCOMPARE(r.navigations, 2);
    }

    void unboundCoordinatorDropsReports()
    {
        SessionExpiredCoordinator coordinator;
        Recorder r;
        coordinator.notifySessionExpired(QStringLiteral("A"));
        // Binding only now would reveal a report that had been kept from before: A would turn up
        // in the handled list.
        bindRecorder(coordinator, r);
        coordinator.clearBind();
        coordinator.notifySessionExpired(QStringLiteral("A"));
        QVERIFY(r.handled.isEmpty());
        QVERIFY(!coordinator.isBusy());
    }

    void failedHandlerDoesNotNavigate()
    {
        SessionExpiredCoordinator coordinator;
        Recorder r;
        r.fail = true;
        // Opened in advance, as the wait below would otherwise never see the handler end.
        r.gate.open();
        bindRecorder(coordinator, r);
        // The wait must return normally. The handler's runtime_error stays inside the coordinator;
        // if it came out here, the test would fail.
        brix::testing::wait(coordinator.handleSessionExpired(QStringLiteral("A")));
        QCOMPARE(r.handled, QStringList{"A"});
        QCOMPARE(r.navigations, 0);
        QVERIFY(!coordinator.isBusy());
    }

    void unbindingWhileHandlingStopsTheNavigation()
    {
        SessionExpiredCoordinator coordinator;
        Recorder r;
        bindRecorder(coordinator, r);
        coordinator.notifySessionExpired(QStringLiteral("A"));
        // The handler is already running and still completes, so the choice to navigate has to be
        // made after it ends and not when the report arrives.
        coordinator.clearBind();
        r.gate.open();
        QCOMPARE(r.handled, QStringList{"A"});
        QCOMPARE(r.navigations, 0);
    }

    void expiryActions_data()
    {
        QTest::addColumn<QStringList>("signedIn");
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("activeAfter");
        QTest::newRow("another account remains") << QStringList{"A", "B"} << "/home" << "B";
        // A null text stands for "no active account", matching the fallback in the comparison at
        // the end of the test.
        QTest::newRow("last account") << QStringList{"A"} << "/login" << QString();
    }
    void expiryActions()
    {
        QFETCH(QStringList, signedIn);
        QFETCH(QString, location);
        QFETCH(QString, activeAfter);
        AccountFixture f;
        std::vector<UserAccount> accounts;
        for (const QString& key : signedIn)
            accounts.push_back(makeAccount(key));
        f.storeAccounts(accounts);
        f.storage->setActiveAccountId(QStringLiteral("A"));
        ProviderContainer container(f.overrides());
        // Confirms that A is in force before the expiry, so a different active account afterwards
        // is the handler's doing.
        QCOMPARE(brix::testing::wait(container.readFuture(activeAccountProvider))->id, QStringLiteral("A"));

        QStringList dropped;
        QStringList visited;
        SessionExpiredCoordinator coordinator;
        coordinator.bind(sessionExpiryNavigation(container, [&](const QString& to) { visited << to; }),
                         sessionExpiryHandler(container, [&](const QString& key) { dropped << key; }));
        brix::testing::wait(coordinator.handleSessionExpired(QStringLiteral("A")));

        QCOMPARE(dropped, QStringList{"A"});
        QCOMPARE(visited, QStringList{location});
        const auto active = brix::testing::wait(container.readFuture(activeAccountProvider));
        QCOMPARE(active ? active->id : QString(), activeAfter);
        // Exactly one account goes: two signed in leave one, and a single one leaves an empty
        // list.
        QCOMPARE(brix::testing::wait(container.readFuture(allAccountsProvider)).size(), size_t(signedIn.size() - 1));
        QVERIFY(!f.secure->values.contains(AccountStorage::tokenKey("A")));
    }

    // A sign-out stops the periodic sync and the account worker of the account signed out;
    // another account's expiry leaves them running.
    void expiryStopsTheAccountsSync_data()
    {
        QTest::addColumn<QString>("expired");
        QTest::addColumn<bool>("stops");
        QTest::newRow("the syncing account") << "A" << true;
        QTest::newRow("another account") << "B" << false;
    }
    void expiryStopsTheAccountsSync()
    {
        QFETCH(QString, expired);
        QFETCH(bool, stops);
        QTemporaryDir root;
        // Set before the offline module opens a database, so that its files land in the temporary
        // folder, and cleared at the end because the override outlasts this function.
        AppPaths::setOverrideRoot(root.path());
        AccountFixture f;
        f.storeAccounts({makeAccount("A"), makeAccount("B")});
        f.storage->setActiveAccountId(QStringLiteral("A"));
        FakeClock clock(QDateTime(QDate(2026, 12, 15), QTime(9, 30), QTimeZone::utc()));
        auto offline = std::make_shared<OfflineModule>(clock);
        auto sync = std::make_shared<SyncModule>(std::make_shared<BrixSyncApi>(nullptr, clock), offline, clock, clock);
        auto worker = std::make_shared<RecordingWorker>();
        // Given to the sync before it starts, so that startForAccount() reaches this worker and
        // sets its running account to A.
        sync->setAccountWorker(worker);
        offline->openForAccount(QStringLiteral("A"));
        sync->startForAccount(QStringLiteral("A"));
        std::vector<Override> overrides = f.overrides();
        // The container hands out this same object, so the sign-out acts on the very sync that is
        // examined below.
        overrides.push_back(syncModuleProvider.overrideWithValue(sync));
        {
            // The container ends with this block, before the checks. In the row where B expires,
            // the sync must therefore outlast the container as well as the expiry.
            ProviderContainer container(std::move(overrides));
            QCOMPARE(container.read(syncModuleProvider), sync);
            SessionExpiredCoordinator coordinator;
            coordinator.bind(sessionExpiryNavigation(container, [](const QString&) {}),
                             sessionExpiryHandler(container, {}));
            brix::testing::wait(coordinator.handleSessionExpired(expired));
        }
        // If A expires, the scheduler is stopped and the worker holds no account; if B expires,
        // the scheduler runs on and the worker still holds A.
        QCOMPARE(sync->scheduler()->isRunning(), !stops);
        QCOMPARE(worker->running, stops ? std::nullopt : std::optional<QString>(QStringLiteral("A")));
        // The sync ends before the database it was started on is deleted.
        sync->dispose();
        offline->deleteDatabase(QStringLiteral("A"));
        AppPaths::clearOverrideRoot();
    }

    // The application goes while the expired account is removed: the removal ends, and
    // nothing of the container, nor of a coordinator gone too, is used after it.
    void expiryOutlivingTheContainer_data()
    {
        QTest::addColumn<bool>("coordinatorGoesToo");
        QTest::newRow("container gone") << false;
        QTest::newRow("coordinator and container gone") << true;
    }
    void expiryOutlivingTheContainer()
    {
        QFETCH(bool, coordinatorGoesToo);
        AccountFixture f;
        f.storeAccounts({makeAccount("A"), makeAccount("B")});
        f.storage->setActiveAccountId(QStringLiteral("A"));
        auto container = std::make_unique<ProviderContainer>(f.overrides());
        QCOMPARE(brix::testing::wait(container->readFuture(activeAccountProvider))->id, QStringLiteral("A"));
        QStringList visited;
        auto coordinator = std::make_unique<SessionExpiredCoordinator>();
        // Both callbacks are made from a reference to the container, which is destroyed further
        // down while the handler is still under way.
        coordinator->bind(sessionExpiryNavigation(*container, [&](const QString& to) { visited << to; }),
                          sessionExpiryHandler(*container, {}));
        // From here on secure storage holds its operations until release(), so the removal is
        // suspended inside the handler when the report returns.
        f.secure->stuck = true;
        coordinator->notifySessionExpired(QStringLiteral("A"));
        QVERIFY(coordinator->isBusy());
        container.reset();
        if (coordinatorGoesToo)
            coordinator.reset();
        f.secure->release();
        // Nobody awaits the task that notifySessionExpired() started, so the event loop gets time
        // to finish it.
        brix::testing::settle();
        QVERIFY(!f.secure->values.contains(AccountStorage::tokenKey("A")));
        QVERIFY(f.secure->values.contains(AccountStorage::tokenKey("B")));
        // In the first row the coordinator is alive and still bound, yet the finished removal must
        // not lead to a navigation for a container that is gone.
        QVERIFY(visited.isEmpty());
        if (coordinator)
            QVERIFY(!coordinator->isBusy());
    }

    void expiryOfAnUnknownAccountStillRefreshes()
    {
        AccountFixture f;
        ProviderContainer container(f.overrides());
        QStringList visited;
        SessionExpiredCoordinator coordinator;
        coordinator.bind(sessionExpiryNavigation(container, [&](const QString& to) { visited << to; }),
                         sessionExpiryHandler(container, {}));
        // Nothing is stored, so there is no account to remove. A handler that fails does not
        // navigate, so reaching the login page shows that the handler takes a missing account as
        // already signed out.
        brix::testing::wait(coordinator.handleSessionExpired(QStringLiteral("gone")));
        QCOMPARE(visited, QStringList{"/login"});
    }
};

BRIX_TEST_CLASS(SessionExpiredCoordinatorTest)
#include "session_expired_coordinator_test.moc"
