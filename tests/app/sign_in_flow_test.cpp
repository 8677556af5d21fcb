/*
 * Drives the whole application through its own widgets, from the login screen to the home screen
 * and back out when a session expires. RunningApp first builds the fake back office with its
 * provider container, and start() then builds and shows the app over that container, so a test can
 * change server data or sign an account in between the two. After signInThroughTheScreen() the
 * tests poll the router's location and read the session, offline and sync state from the same
 * container. Sign-in ends in later turns of the event loop, hence the QTRY macros after it.
 */
#include "app/brix_app.h"
#include "app/routing/app_router.h"
#include "core/account/session_expired_coordinator.h"
#include "core/offline/offline_providers.h"
#include "core/sync/sync_lock.h"
#include "core/sync/sync_providers.h"
#include "features/authentication/domain/services/auth_service.h"
#include "features/authentication/presentation/screens/adaptive_login_screen.h"
#include "sales/store/initialization_remote_data_source.h"
#include "features/initialization/presentation/screens/initialization_screen.h"
#include "platform/routing/router.h"
#include "sign_in_back_office.h"
#include "task_wait.h"
#include "test_registry.h"
#include "typing.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace brix;
using brix::testing::Failure;
using brix::testing::SignInBackOffice;

namespace {

// The whole application over the fake back office, nobody signed in.
struct RunningApp {
    // The app is built from this object's container, so the office has to be created first and
    // destroyed last.
    std::unique_ptr<SignInBackOffice> office;
    std::unique_ptr<BrixApp> app;

    RunningApp()
    {
        // The lambda looks at office when the provider is read, not here: office is still null
        // while this statement builds the object. It also captures this, so it is tied to this
        // RunningApp's address.
        office = std::make_unique<SignInBackOffice>(std::vector<Override>{
            rootContainerProvider.overrideWith([this](Ref&) { return office->container.get(); })});
    }
    void start()
    {
        app = std::make_unique<BrixApp>(*office->container);
        app->resize(1280, 800);
        app->show();
        testing::settle();
    }
    // The app goes first, and settle() runs while the container still exists, so that work the
    // closing app left pending does not meet a destroyed office.
    ~RunningApp()
    {
        app.reset();
        testing::settle();
        office.reset();
    }

    QString location() const { return app->router()->location(); }

    // Several widgets in the tree may share an object name, so hidden ones are passed over. Gives
    // null when none is showing, and needs start() to have run, as app is null before it.
    template <class W>
    W* visible(const QString& name) const
    {
        for (W* w : app->findChildren<W*>(name))
            if (w->isVisible())
                return w;
        return nullptr;
    }

    // The checks in here return from this helper, not from the test that called it. After a
    // failure the test goes on to its own next check.
    void signInThroughTheScreen(const QString& user)
    {
        QTRY_VERIFY(visible<QLineEdit>(QStringLiteral("loginUserNameField")));
        auto* name = visible<QLineEdit>(QStringLiteral("loginUserNameField"));
        QVERIFY(brix::testing::clickAndType(name, user));
        brix::testing::typeKey(Qt::Key_Return);
        // typeText() is given no target, so the password depends on Return having moved the focus
        // to this field.
        QVERIFY(visible<QLineEdit>(QStringLiteral("loginPasswordField"))->hasFocus());
        brix::testing::typeText(SignInBackOffice::kDemoPassword);
        QTest::mouseClick(visible<QPushButton>(QStringLiteral("loginSubmitButton")), Qt::LeftButton);
    }
};

}  // namespace

class SignInFlowTest : public QObject {
    Q_OBJECT

private slots:
    void everyStartBeginsAtTheLoginScreen()
    {
        RunningApp run;
        run.start();
        // Compared without waiting: the location must already be right when start() returns, while
        // the binding checked last may come a little later.
        QCOMPARE(run.location(), QStringLiteral("/login"));
        QCOMPARE(run.app->windowTitle(), QStringLiteral("Brix"));
        QVERIFY(run.app->appKey().startsWith(QStringLiteral("material_app_")));
        QTRY_VERIFY(run.app->isExpiryBound());
    }

    void ownerChoosesAStoreAndReachesHome_data()
    {
        QTest::addColumn<bool>("keyboard");
        QTest::newRow("mouse") << false;
        QTest::newRow("keyboard") << true;
    }
    void ownerChoosesAStoreAndReachesHome()
    {
        QFETCH(bool, keyboard);
        RunningApp run;
        run.start();
        run.signInThroughTheScreen(SignInBackOffice::kOwner);
        QTRY_COMPARE(run.location(), QStringLiteral("/initialization"));
        // Tiles count from 0: storeTile_1 is the second store, whose location id is 2, as the
        // session check below confirms.
        QTRY_VERIFY(run.visible<QWidget>(QStringLiteral("storeTile_1")));
        if (keyboard) {
            auto* screen = run.visible<InitializationScreen>(QStringLiteral("initializationScreen"));
            // Nothing in the screen may have the focus yet, so the first key falls back to the
            // screen itself. The later keys rely on a focused child.
            QTest::keyClick(screen->focusWidget() ? screen->focusWidget() : screen, Qt::Key_Right);
            QTest::keyClick(screen->focusWidget(), Qt::Key_Right);
            QCOMPARE(screen->selectedIndex(), std::optional<int>(1));
            QTest::keyClick(screen->focusWidget(), Qt::Key_Space);
        } else {
            QTest::mouseClick(run.visible<QWidget>(QStringLiteral("storeTile_1")), Qt::LeftButton);
        }
        QTRY_COMPARE(run.location(), QStringLiteral("/home"));
        const auto session = run.office->manager()->currentSession();
        QCOMPARE(session->config.locationId, std::optional<qint64>(2));
        QCOMPARE(run.office->container->read(offlineModuleProvider)->currentAccountId(),
                 std::optional<QString>(QStringLiteral("1")));
    }

    void anOwnerWithOneStoreGetsItChosen()
    {
        RunningApp run;
        // Hands the second store to another account before anyone signs in, which leaves the owner
        // with store 1 and nothing to choose.
        run.office->server->store().collection("locations")[1]["account_id"] = 9999;
        run.start();
        run.signInThroughTheScreen(SignInBackOffice::kOwner);
        QTRY_COMPARE(run.location(), QStringLiteral("/home"));
        QCOMPARE(run.office->manager()->currentSession()->config.locationId, std::optional<qint64>(1));
    }

    void staffGetsTheirStoreAndTheFirstSynchronisation()
    {
        RunningApp run;
        run.start();
        run.signInThroughTheScreen(SignInBackOffice::kStaff);
        // The new router starts at "/": staff with financial rights (demo store 1 grants
        // them) land on "/home", the others on "/products".
        QTRY_COMPARE(run.location(), QStringLiteral("/home"));
        const auto session = run.office->manager()->currentSession();
        QCOMPARE(session->config.locationId, std::optional<qint64>(1));
        auto offline = run.office->container->read(offlineModuleProvider);
        QVERIFY(offline->isOpen());
        QCOMPARE(offline->currentAccountId(), std::optional<QString>(QStringLiteral("2")));
        QVERIFY(run.office->container->read(syncModuleProvider)->scheduler()->isRunning());
        QTRY_VERIFY(run.office->requestsTo(QStringLiteral("/api/product")) >= 1);
        // The lock is kept per account id. Waiting first for a product request keeps this check
        // from passing before the synchronisation has begun.
        QTRY_VERIFY(!run.office->container->read(syncModuleProvider)->lock()->isHeld(QStringLiteral("2")));
    }

    void anExpiredSessionSignsTheAccountOut_data()
    {
        QTest::addColumn<bool>("otherAccount");
        QTest::newRow("only account") << false;
        QTest::newRow("another account remains") << true;
    }
    void anExpiredSessionSignsTheAccountOut()
    {
        QFETCH(bool, otherAccount);
        RunningApp run;
        if (otherAccount) {
            // The owner stays signed in, working in store 1.
            auto service = run.office->container->read(authServiceProvider);
            testing::wait(service->login(QStringLiteral("app.pro"), SignInBackOffice::kDemoPassword,
                                         SignInBackOffice::kOwner));
            // The owner needs a saved store, because the end of the test expects "/home" for the
            // account that remains, not the store choice.
            AccountConfigUpdate store;
            store.locationId = 1;
            store.locationName = QStringLiteral("Brix Coffee Lê Lợi");
            store.systemParameters = Json::object();
            testing::wait(run.office->manager()->saveAccountConfig(QStringLiteral("1"), store));
        }
        run.start();
        if (otherAccount)
            run.app->router()->go(QStringLiteral("/login?mode=add"));
        run.signInThroughTheScreen(SignInBackOffice::kStaff);
        QTRY_VERIFY(run.office->manager()->activeAccountKey() == QStringLiteral("2"));
        QTRY_COMPARE(run.location(), QStringLiteral("/home"));
        // The failure scripted next names no route and so hits whichever request comes first. A
        // synchronisation still running could use it up.
        QTRY_VERIFY(!run.office->container->read(syncModuleProvider)->lock()->isHeld(QStringLiteral("2")));

        // The back office answers 2xx but says the token is no longer valid.
        run.office->server->fail(Failure::invalidToken());
        auto source = run.office->container->read(initializationRemoteDataSourceProvider);
        testing::outcome(source->getMyLocations(QStringLiteral("2")));
        // With another account the location is "/home" before the expiry as well, so there the
        // wait for the account count is what shows the sign-out.
        QTRY_COMPARE(run.location(), otherAccount ? QStringLiteral("/home") : QStringLiteral("/login"));
        QTRY_COMPARE(run.office->storedAccounts().size(), std::size_t(otherAccount ? 1 : 0));
        // The coordinator is one instance for the process. The accounts are counted again once it
        // is idle, to catch a second account being removed late.
        QTRY_VERIFY(!SessionExpiredCoordinator::instance().isBusy());
        const auto accounts = run.office->storedAccounts();
        QCOMPARE(accounts.size(), std::size_t(otherAccount ? 1 : 0));
        if (otherAccount)
            QCOMPARE(accounts.front().id, QStringLiteral("1"));
    }
};

BRIX_TEST_CLASS(SignInFlowTest)
#include "sign_in_flow_test.moc"
