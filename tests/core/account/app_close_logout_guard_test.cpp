/*
 * Checks that closing the app signs everyone out before the window goes, and that a slow, stuck or
 * failing store cannot keep it open. A fake window passes the close request to the guard, a fake
 * clock moves the time limits by hand, and the fake secure store holds or fails the token
 * removals. Tests then look at three things: what is left in the stores, whether the window was
 * destroyed and quit was called, and whether the session manager was replaced. The guard can be
 * started by a close request, by a lifecycle change or by a direct call.
 */
#include "account_test_support.h"
#include "core/account/app_close_logout_guard.h"
#include "core/account/session_providers.h"
#include "core/diagnostics/crash_log.h"
#include "../diagnostics/recording_crash_log_channel.h"
#include "platform/desktop/desktop_window.h"
#include "platform/state/provider_container.h"
#include "platform/time/fake_clock.h"
#include "test_registry.h"

#include <QCoroTask>
#include <QRegularExpression>
#include <QTest>

using namespace brix;
using brix::testing::AccountFixture;
using brix::testing::makeAccount;
using brix::testing::RecordingChannel;
using brix::testing::settle;

namespace {

class FakeWindow final : public DesktopWindow {
public:
    bool preventClose = false;
    std::function<void()> handler;
    // Counts both a destroy() by the guard and a close that nobody held back.
    int destroyed = 0;

    void setPreventClose(bool prevent) override { preventClose = prevent; }
    bool isPreventClose() const override { return preventClose; }
    void setCloseRequestedHandler(std::function<void()> h) override { handler = std::move(h); }
    void destroy() override { ++destroyed; }

    // What the window manager does when the close button is pressed.
    void requestClose()
    {
        // The close is held back only when both are set; with the flag but no handler the window
        // simply goes.
        if (preventClose && handler)
            handler();
        else
            ++destroyed;
    }
};

// Members are destroyed in reverse order, so the guard goes before the container, the window and
// the clock it was given.
struct GuardFixture : AccountFixture {
    FakeClock clock;
    FakeWindow window;  // outlives the guard
    std::unique_ptr<ProviderContainer> container;
    std::unique_ptr<AppCloseLogoutGuard> guard;
    int quits = 0;

    explicit GuardFixture(AppCloseLogoutGuard::Limits limits = {},
                          std::shared_ptr<PreferencesStore> store = std::make_shared<PreferencesStore>())
        : AccountFixture(std::move(store))
    {
        // The stores are filled before the container exists, so the session manager starts with
        // two saved accounts and A as the active one.
        storeAccounts({makeAccount("A"), makeAccount("B")});
        storage->setActiveAccountId(QStringLiteral("A"));
        storage->saveAccountDomainEnv("A", "app", "test");
        container = std::make_unique<ProviderContainer>(overrides());
        guard = std::make_unique<AppCloseLogoutGuard>(*container, clock, limits);
        // Counts the request instead of ending the test process.
        guard->setQuitHandler([this] { ++quits; });
        guard->bindWindow(&window);
        // The start is finished here, while the secure store still answers. A test that sets stuck
        // or failing afterwards therefore affects the sign-out and not the start.
        brix::testing::wait(container->read(sessionManagerProvider)->initialize());
    }

    // Looks at the preferences only. It can be true while tokens still wait for removal in the
    // secure store, so tests check secure->values separately.
    bool signedOut() const
    {
        return !preferences->containsKey(QStringLiteral("user_accounts"))
               && !preferences->containsKey(QStringLiteral("active_account_id"));
    }
};

}  // namespace

class AppCloseLogoutGuardTest : public QObject {
    Q_OBJECT

    std::shared_ptr<RecordingChannel> m_channel;

private slots:
    // Runs before each test and each data row. CrashLog keeps its state statically, so it is reset
    // first and given a new channel; otherwise the exact breadcrumb lists would include those of
    // earlier tests.
    void init()
    {
        CrashLog::resetForTesting();
        m_channel = std::make_shared<RecordingChannel>();
        CrashLog::setChannel(m_channel);
    }
    void cleanup() { CrashLog::resetForTesting(); }

    // The window outlives the guard, so the guard must take its handler back when it goes. A
    // handler left behind would call into a destroyed object on the next close.
    void bindingHoldsTheWindowBack()
    {
        GuardFixture f;
        QVERIFY(f.window.preventClose);
        f.guard.reset();
        QVERIFY(!f.window.preventClose);
        QVERIFY(!f.window.handler);
    }

    void closeSignsEveryoneOutThenDestroysAndQuits()
    {
        GuardFixture f;
        const auto managerBefore = f.container->read(sessionManagerProvider);
        f.window.requestClose();
        // Runs the event loop while it polls, since the sign-out may need several turns of it
        // before the window is destroyed.
        QTRY_COMPARE(f.window.destroyed, 1);
        QCOMPARE(f.quits, 1);
        QVERIFY(f.signedOut());
        QVERIFY(f.secure->values.isEmpty());
        // Per-account settings stay on the device.
        QCOMPARE(f.storage->getAccountEnv("A"), std::optional<QString>(QStringLiteral("test")));
        const auto managerAfter = f.container->read(sessionManagerProvider);
        // A different manager shows that the provider was built anew; the old one could still hold
        // the session that was signed out.
        QVERIFY(managerAfter != managerBefore);
        QVERIFY(!managerAfter->currentSession());
        // The whole list is compared, so order counts and an extra breadcrumb fails the test.
        QCOMPARE(m_channel->breadcrumbs,
                 (QStringList{"window: close requested -> logout + destroy", "window: windowManager.destroy()"}));
    }

    void closeWaitsForASlowSignOut()
    {
        GuardFixture f;
        f.secure->stuck = true;
        f.window.requestClose();
        f.clock.advance(std::chrono::milliseconds(700));  // inside the 800 ms sign-out limit
        // Time moves only through the fake clock, so at 700 ms no limit has run out and the window
        // must still be there.
        QCOMPARE(f.window.destroyed, 0);
        QVERIFY(f.guard->logoutStarted());
        // The account list is already gone; the tokens are being removed.
        QVERIFY(f.signedOut());
        f.secure->release();
        settle();  // waiters resume from the event queue
        QCOMPARE(f.window.destroyed, 1);
        QCOMPARE(f.quits, 1);
        QVERIFY(f.secure->values.isEmpty());
        QVERIFY(f.guard->logoutFinished());
    }

    // The window has a limit of its own, shorter here than the sign-out's: 300 ms against 1500 ms.
    // At 299 ms it is still held, and one more millisecond lets it go although the sign-out is
    // unfinished.
    void stuckStoreCannotHoldTheWindowBeyondTheLimit()
    {
        AppCloseLogoutGuard::Limits limits;
        limits.clearAll = std::chrono::milliseconds(1500);
        limits.logoutFallback = std::chrono::milliseconds(500);
        limits.windowWait = std::chrono::milliseconds(300);
        GuardFixture f(limits);
        f.secure->stuck = true;
        f.window.requestClose();
        f.clock.advance(std::chrono::milliseconds(299));
        QCOMPARE(f.window.destroyed, 0);
        f.clock.advance(std::chrono::milliseconds(1));
        settle();
        QCOMPARE(f.window.destroyed, 1);
        QCOMPARE(f.quits, 1);
        // Holds even with the store stuck, because the account list is cleared before the token
        // removals that are still waiting.
        QVERIFY(f.signedOut());
        f.secure->release();
        settle();  // the sign-out ends before the fixture goes
    }

    // At 799 ms the clear is still running; at 800 ms it is given up and the fall-back takes over.
    // As that ends at once, the window closes then and does not use up the fall-back's 500 ms or
    // its own 2000 ms.
    void stuckClearFallsBackToLogout()
    {
        GuardFixture f;  // default limits: 800 ms, then 500 ms, window 2000 ms
        f.secure->stuck = true;
        f.window.requestClose();
        f.clock.advance(std::chrono::milliseconds(799));
        QVERIFY(!f.guard->logoutFinished());
        f.clock.advance(std::chrono::milliseconds(1));
        settle();
        // The fall-back finds the list already gone and ends at once.
        QVERIFY(f.guard->logoutFinished());
        QCOMPARE(f.window.destroyed, 1);
        f.secure->release();
        settle();  // the sign-out ends before the fixture goes
    }

    void refusedPreferencesFallBackToLogout()
    {
        brix::testing::RefusablePreferences disk;
        GuardFixture f({}, disk.store);
        const auto managerBefore = f.container->read(sessionManagerProvider);
        // Refused only now, because the fixture itself has to write the accounts first.
        disk.refuseWrites();
        // The clear fails, so the active account is signed out the other way (which the
        // refusing store fails too); the providers are refreshed all the same.
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression("clearAllAccounts failed: .*refused"));
        // Both messages must really appear, as Qt Test fails a test whose ignored message never
        // came. That proves the clear was tried and then the logout.
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression("logout failed: .*refused"));
        f.guard->didChangeAppLifecycleState(AppLifecycleState::detached);
        // Checked with no settle() before it: nothing waits here, so both attempts have to end
        // within the call above.
        QVERIFY(f.guard->logoutFinished());
        QVERIFY(f.container->read(sessionManagerProvider) != managerBefore);
    }

    // Only the guard goes while the token removal waits. The container is still there, so the
    // running sign-out must finish its work and refresh the providers without touching the guard.
    void providersAreRefreshedAfterTheGuardIsGone()
    {
        GuardFixture f;
        const auto managerBefore = f.container->read(sessionManagerProvider);
        f.secure->stuck = true;
        f.guard->didChangeAppLifecycleState(AppLifecycleState::detached);
        f.guard.reset();
        f.secure->release();
        settle();
        QVERIFY(f.secure->values.isEmpty());
        QVERIFY(f.container->read(sessionManagerProvider) != managerBefore);
    }

    // The application goes (its container, maybe the guard too) while the sign-out waits for
    // the store: the sign-out still removes every token, and refreshes nothing that is gone.
    void signOutOutlivingTheContainer_data()
    {
        QTest::addColumn<bool>("guardGoesToo");
        QTest::newRow("container gone") << false;
        QTest::newRow("guard and container gone") << true;
    }
    void signOutOutlivingTheContainer()
    {
        QFETCH(bool, guardGoesToo);
        GuardFixture f;
        f.secure->stuck = true;
        f.guard->didChangeAppLifecycleState(AppLifecycleState::detached);
        QVERIFY(f.guard->logoutStarted());
        // The guard was built on a reference to the container, so it goes first when both go. In
        // the other row it stays behind without its container and must still report the end of the
        // sign-out.
        if (guardGoesToo)
            f.guard.reset();
        f.container.reset();
        f.secure->release();
        settle();
        QVERIFY(f.secure->values.isEmpty());
        QVERIFY(f.signedOut());
        if (!guardGoesToo)
            QVERIFY(f.guard->logoutFinished());
    }

    // Leaving the event loop: the handler runs the sign-out to its end in a loop of its own,
    // so the keychain deletions finish before the process does.
    void quitRemovesEveryTokenBeforeTheHandlerReturns()
    {
        GuardFixture f;
        f.secure->deferred = true;
        f.guard->bindApplicationLifecycle();
        // Queued so that it runs inside exec(); a quit() called before the loop starts would have
        // no effect.
        QTimer::singleShot(0, QCoreApplication::instance(), &QCoreApplication::quit);
        QCoreApplication::exec();
        // No settle() comes between exec() and these checks, so work left for a later event would
        // show up as a failure.
        QVERIFY(f.signedOut());
        QVERIFY(f.secure->values.isEmpty());
        QVERIFY(f.guard->logoutFinished());
        QVERIFY(m_channel->breadcrumbs.contains(QStringLiteral("lifecycle: AppLifecycleState.detached")));
    }

    // Every token removal throws here. The account list lives in the preferences and is cleared
    // all the same, and the error must stop neither the close nor the refresh.
    void failingStoreStillClosesAndRefreshes()
    {
        GuardFixture f;
        f.secure->failing = true;
        const auto managerBefore = f.container->read(sessionManagerProvider);
        f.window.requestClose();
        settle();
        QCOMPARE(f.window.destroyed, 1);
        QVERIFY(f.signedOut());
        QVERIFY(f.container->read(sessionManagerProvider) != managerBefore);
    }

    void detachThenCloseSignsOutOnce()
    {
        GuardFixture f;
        f.secure->stuck = true;
        f.guard->didChangeAppLifecycleState(AppLifecycleState::detached);
        QVERIFY(f.guard->logoutStarted());
        // The sign-out begun by the lifecycle change is still waiting, so this close has to join
        // it rather than start a second one.
        f.window.requestClose();
        f.window.requestClose();  // a second click while closing changes nothing
        f.secure->release();
        settle();
        QCOMPARE(f.window.destroyed, 1);
        QCOMPARE(f.quits, 1);
        const auto manager = f.container->read(sessionManagerProvider);
        // Asked again after the end, it must do nothing: a second run would refresh the providers
        // and give another manager.
        brix::testing::wait(f.guard->performLogoutOnAppClose());
        QCOMPARE(f.container->read(sessionManagerProvider), manager);  // not run again
        QVERIFY(m_channel->breadcrumbs.contains(QStringLiteral("lifecycle: AppLifecycleState.detached")));
    }

    // Losing focus must not sign anyone out. The exact list also shows that building the fixture
    // and starting the session manager leave no breadcrumbs.
    void otherLifecycleStatesOnlyLeaveBreadcrumbs()
    {
        GuardFixture f;
        f.guard->didChangeAppLifecycleState(AppLifecycleState::inactive);
        QVERIFY(!f.guard->logoutStarted());
        QCOMPARE(m_channel->breadcrumbs, QStringList{"lifecycle: AppLifecycleState.inactive"});
    }
};

BRIX_TEST_CLASS(AppCloseLogoutGuardTest)
#include "app_close_logout_guard_test.moc"
