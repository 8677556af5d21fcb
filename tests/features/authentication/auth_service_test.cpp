/*
 * Runs the real sign-in service against a fake back office and checks what is left behind: the
 * session, the stored accounts, the token and the synchronisation. A sign-in posts the
 * credentials, asks who the user is with the new token and stores the account; staff also get a
 * store, its settings and a running sync scheduler. Failures are placed before and after the
 * account is stored, since a late one has to undo what that sign-in added and nothing else. Each
 * test gets its own office, and an office must be gone before the timers its sync module may use.
 */
#include "core/exceptions/app_exception.h"
#include "core/offline/offline_providers.h"
#include "core/sync/sync_module.h"
#include "core/sync/sync_providers.h"
#include "features/authentication/domain/services/auth_service.h"
#include "sign_in_back_office.h"
#include "task_wait.h"
#include "platform/time/clock.h"
#include "platform/time/timer_factory.h"
#include "test_registry.h"

#include <QTest>

using namespace brix;
using brix::testing::Failure;
using brix::testing::SignInBackOffice;

namespace {

// Qt timers that run a hook when the first one is made: the sync scheduler's ticker, made
// when a store start-up starts the scheduler.
class HookOnFirstTimer final : public TimerFactory {
public:
    // Set by a test before the sign-in. It is empty again once it has run, which a test can use as
    // proof that it fired.
    std::function<void()> hook;

    // The hook runs before the timer is made, so whatever it changes is already in effect when the
    // caller receives its timer.
    std::unique_ptr<Timer> singleShot(std::chrono::milliseconds delay, std::function<void()> callback) override
    {
        runHookOnce();
        return QtTimerFactory::instance().singleShot(delay, std::move(callback));
    }
    std::unique_ptr<Timer> periodic(std::chrono::milliseconds interval, std::function<void()> callback) override
    {
        runHookOnce();
        return QtTimerFactory::instance().periodic(interval, std::move(callback));
    }

private:
    void runHookOnce()
    {
        // The hook is taken out before it is called, so a timer made while it runs cannot start it
        // a second time.
        if (auto run = std::exchange(hook, nullptr))
            run();
    }
};

}  // namespace

// The tests share nothing but these two members, which init() fills anew before each test function
// and each data row.
class AuthServiceTest : public QObject {
    Q_OBJECT

    std::unique_ptr<HookOnFirstTimer> syncTimers;  // outlives the office's sync module
    // Members are destroyed in reverse order, so this must stay declared below syncTimers.
    std::unique_ptr<SignInBackOffice> office;

    // For sign-ins that should succeed. "app.test" is split into domain "app" and environment
    // "test". Note the argument order of login(): domain, password, then user.
    LoginResult signIn(const QString& user, const QString& domainAndEnv = QStringLiteral("app.test"))
    {
        auto service = office->container->read(authServiceProvider);
        return testing::wait(service->login(domainAndEnv, SignInBackOffice::kDemoPassword, user));
    }

    // For sign-ins that should fail: outcome() keeps the failure so that its text can be compared,
    // prefix and code included.
    QString signInFailure(const QString& user)
    {
        auto service = office->container->read(authServiceProvider);
        const auto result = testing::outcome(service->login(QStringLiteral("app.test"), SignInBackOffice::kDemoPassword, user));
        return exceptionText(result.failure);
    }

private slots:
    void init()
    {
        // The timers come first because an office built with the override further down holds a
        // reference to them.
        syncTimers = std::make_unique<HookOnFirstTimer>();
        office = std::make_unique<SignInBackOffice>();
    }
    // Runs after a failed test too. Dropping the office here means that init() can replace the
    // timers without an old office still pointing at them.
    void cleanup() { office.reset(); }

    void ownerSignsInWithoutAStore()
    {
        // The blanks around the name are deliberate: the request must carry the trimmed name,
        // while the stored config keeps the name as typed.
        const LoginResult result = signIn(QStringLiteral("  owner@demo.vn "));
        QVERIFY(!result.isStaff);
        QCOMPARE(result.account.id, QStringLiteral("1"));
        QCOMPARE(result.account.name, QStringLiteral("Nguyễn Minh Chủ"));
        QCOMPARE(result.account.roles, Json::array({"QLCH"}));
        QVERIFY(!result.account.token.isEmpty());

        const auto login = office->server->requests(QStringLiteral("POST"), QStringLiteral("/api/auth/login")).last();
        QCOMPARE(login.jsonBody(),
                 (Json{{"user_name", "owner@demo.vn"}, {"password", "demo123"}, {"domain", "app"}}));
        // For an owner the question "who am I" is the last request, with no store or settings
        // fetched after it, and it already carries the token from the sign-in.
        QCOMPARE(office->server->lastRequest().path, QStringLiteral("/api/auth/me"));
        QCOMPARE(office->server->lastRequest().bearerToken(), result.account.token);

        const auto session = office->manager()->currentSession();
        QCOMPARE(session->config.id, QStringLiteral("1"));
        QCOMPARE(session->config.env, QStringLiteral("test"));
        QCOMPARE(session->config.domain, QStringLiteral("app"));
        QCOMPARE(session->config.userName, QStringLiteral("  owner@demo.vn "));
        // The account number 1001 is a separate value from the key "1" under which the session is
        // stored.
        QCOMPARE(session->config.accountId, std::optional<qint64>(1001));
        QCOMPARE(session->config.locationId, std::nullopt);
        QCOMPARE(session->token, result.account.token);
        QCOMPARE(office->storedAccounts().size(), std::size_t(1));
        QCOMPARE(office->manager()->activeAccountKey(), std::optional<QString>(QStringLiteral("1")));
    }

    void anOwnerForgetsTheStoreChosenBefore()
    {
        signIn(QStringLiteral("owner@demo.vn"));
        // Puts a store on the account by hand. The check that it reads 2 comes before the second
        // sign-in, since without it the later "no store" would prove nothing.
        AccountConfigUpdate store;
        store.locationId = 2;
        store.locationName = QStringLiteral("Brix Coffee Võ Văn Tần");
        testing::wait(office->manager()->saveAccountConfig(QStringLiteral("1"), store));
        QCOMPARE(office->manager()->currentSession()->config.locationId, std::optional<qint64>(2));

        // The account is already stored, so this sign-in has to clear its store 2, not just leave
        // the field unset. The key is the same, so there is still one account.
        signIn(QStringLiteral("owner@demo.vn"));
        QCOMPARE(office->manager()->currentSession()->config.locationId, std::nullopt);
        QCOMPARE(office->storedAccounts().size(), std::size_t(1));
        // A fresh manager reading the storage finds no store either.
        office->container->invalidate(sessionManagerProvider);
        // The manager made after invalidate() has to load the accounts again, which shows that the
        // store was cleared in storage and not just in memory.
        testing::wait(office->manager()->initialize());
        QCOMPARE(office->manager()->currentSession()->config.locationId, std::nullopt);
    }

    void staffGetsTheirStoreAndTheFirstSynchronisation()
    {
        const LoginResult result = signIn(QStringLiteral("staff@demo.vn"));
        QVERIFY(result.isStaff);
        const auto session = office->manager()->currentSession();
        QCOMPARE(session->config.id, QStringLiteral("2"));
        // Unlike an owner, a staff member has a store as soon as the sign-in ends: id 1, with the
        // name from the store list.
        QCOMPARE(session->config.locationId, std::optional<qint64>(1));
        QCOMPARE(session->config.locationName, std::optional<QString>(QStringLiteral("Brix Coffee Lê Lợi")));
        QVERIFY(session->config.systemParameters.has_value());
        QCOMPARE(session->config.userType, std::optional<QString>(QStringLiteral("2")));

        // The offline data and the sync API must both be bound to account "2"; otherwise the
        // synchronisation would run for no account or for a wrong one.
        auto offline = office->container->read(offlineModuleProvider);
        QCOMPARE(offline->currentAccountId(), std::optional<QString>(QStringLiteral("2")));
        QCOMPARE(office->container->read(syncApiProvider)->accountId(), std::optional<QString>(QStringLiteral("2")));
        // The scheduler is already running when login() returns, but its first pull comes later,
        // so the request count below is polled.
        QVERIFY(office->container->read(syncModuleProvider)->scheduler()->isRunning());
        // The scheduler's first synchronisation pulls from the back office.
        QTRY_VERIFY(office->requestsTo(QStringLiteral("/api/product")) > 0);
    }

    void staffWhoseStoreIsNotListedGetsTheFallbackStore()
    {
        // The list comes back without the staff member's store.
        office->server->fail(QStringLiteral("GET"), QStringLiteral("/api/auth/my-locations"),
                             Failure::body(Json{{"success", true},
                                                {"data", Json::array({Json{{"location_id", 2},
                                                                           {"location_name", "Chi nhánh"}}})}}));
        signIn(QStringLiteral("staff@demo.vn"));
        // The staff member belongs to store 1 and the list has just store 2. The session keeps id
        // 1 with a substitute name, while the list stays as the server sent it: one entry, id 2,
        // with the fallback store not added.
        const auto config = office->manager()->currentSession()->config;
        QCOMPARE(config.locationId, std::optional<qint64>(1));
        QCOMPARE(config.locationName, std::optional<QString>(QStringLiteral("Trần Thị Thu Ngân")));
        QCOMPARE(config.locations->size(), std::size_t(1));
        QCOMPARE(config.locations->front().locationId, qint64(2));

        // An empty list becomes the fallback store alone.
        office->server->fail(QStringLiteral("GET"), QStringLiteral("/api/auth/my-locations"),
                             Failure::body(Json::array()));
        signIn(QStringLiteral("staff@demo.vn"));
        const auto again = office->manager()->currentSession()->config;
        QCOMPARE(again.locations->size(), std::size_t(1));
        QCOMPARE(again.locations->front().locationName, QStringLiteral("Trần Thị Thu Ngân"));
    }

    // A failure after the account was stored must not leave it signed in and active.
    void aSignInThatFailsLateLeavesNoAccountBehind()
    {
        // The settings are fetched after the account is stored, so failing this request puts the
        // sign-in in the state that needs undoing.
        office->server->fail(QStringLiteral("GET"), QStringLiteral("/api/config"),
                             Failure::successFalse(QStringLiteral("Cửa hàng đã khóa")));
        // The comparison is exact: with no code to show, the text ends in a blank.
        QCOMPARE(signInFailure(QStringLiteral("staff@demo.vn")), QStringLiteral("AppException: Cửa hàng đã khóa "));
        // The account has to disappear from three places: the stored list, the current session and
        // the token in secure storage.
        QCOMPARE(office->storedAccounts().size(), std::size_t(0));
        QCOMPARE(office->manager()->currentSession(), std::nullopt);
        QCOMPARE(testing::wait(office->secureStore->read(AccountStorage::tokenKey(QStringLiteral("2")))), std::nullopt);
    }

    // A sign-in that fails late for an account already signed in here leaves that account.
    void aLateFailureKeepsAnAccountSignedInBefore()
    {
        // This first sign-in succeeds, so the failing one below adds no account and has none to
        // remove.
        signIn(QStringLiteral("staff@demo.vn"));
        office->server->fail(QStringLiteral("GET"), QStringLiteral("/api/config"),
                             Failure::successFalse(QStringLiteral("Cửa hàng đã khóa")));
        QCOMPARE(signInFailure(QStringLiteral("staff@demo.vn")), QStringLiteral("AppException: Cửa hàng đã khóa "));
        const auto accounts = office->storedAccounts();
        QCOMPARE(accounts.size(), std::size_t(1));
        QCOMPARE(accounts.front().id, QStringLiteral("2"));
        // The token must stay as well, or the account would be listed without being usable.
        QVERIFY(testing::wait(office->secureStore->read(AccountStorage::tokenKey(QStringLiteral("2")))).has_value());
    }

    // The session goes away once the store start-up has started the account's sync: the
    // sign-in fails, removes the account it added and stops that sync.
    void aLateFailureStopsTheSyncOfTheAccountItRemoves()
    {
        // The office from init() goes first. Assigning the new one directly would build it while
        // the old one still exists.
        office.reset();
        HookOnFirstTimer& timers = *syncTimers;
        office = std::make_unique<SignInBackOffice>(std::vector<Override>{
            syncModuleProvider.overrideWith([&timers](Ref& ref) {
                // The same module as in normal use, except that its timers come from the test.
                // Because the override replaces the provider's own set-up, it must also register
                // the disposal.
                auto module = std::make_shared<SyncModule>(ref.read(syncApiProvider), ref.read(offlineModuleProvider),
                                                           SystemClock::instance(), timers);
                ref.onDispose([module] { module->dispose(); });
                return module;
            })});
        // Fires inside login(), when the scheduler makes its first timer: the sync has begun and
        // the session vanishes before login() looks for it.
        timers.hook = [this] { office->manager()->removeSession(QStringLiteral("2")); };

        QCOMPARE(signInFailure(QStringLiteral("staff@demo.vn")),
                 QStringLiteral("Exception: Session not available after login"));
        // Proves that the hook ran, so the failure above comes from the removed session.
        QVERIFY(!timers.hook);
        QCOMPARE(office->storedAccounts().size(), std::size_t(0));
        // The scheduler must be stopped and must also have forgotten its account, or it would
        // still be tied to the account just removed.
        const auto scheduler = office->container->read(syncModuleProvider)->scheduler();
        QVERIFY(!scheduler->isRunning());
        QCOMPARE(scheduler->accountId(), std::nullopt);
    }

    void earlyFailuresStoreNothing_data()
    {
        // The fake sends the same message with each status. The 401 and 400 rows turn the status
        // into a named code, and 502 keeps its number.
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("failure");
        QTest::newRow("wrong password") << 401 << "AppException: Sai mật khẩu (Code: UNAUTHORIZED)";
        QTest::newRow("bad request") << 400 << "AppException: Sai mật khẩu (Code: VALIDATION_ERROR)";
        // The one row where the server's words are replaced by a fixed sentence about the address.
        QTest::newRow("wrong address")
            << 404 << "AppException: Endpoint not found. Please check the API URL. (Code: 404)";
        QTest::newRow("server error") << 502 << "AppException: Sai mật khẩu (Code: 502)";
    }
    void earlyFailuresStoreNothing()
    {
        QFETCH(int, status);
        QFETCH(QString, failure);
        office->server->fail(QStringLiteral("POST"), QStringLiteral("/api/auth/login"),
                             Failure::status(status, QStringLiteral("Sai mật khẩu")));
        QCOMPARE(signInFailure(QStringLiteral("owner@demo.vn")), failure);
        QCOMPARE(office->storedAccounts().size(), std::size_t(0));
    }

    void staffWithoutAStoreIsRefusedBeforeAnythingIsStored()
    {
        // Edits the fake's own data: index 1 is the staff user signed in below. The credentials
        // are still right, so the refusal comes from the missing store.
        office->server->store().collection("users")[1]["location_id"] = nullptr;
        const QString text = signInFailure(QStringLiteral("staff@demo.vn"));
        QCOMPARE(text, QStringLiteral("Exception: Nhân viên chưa được gán cửa hàng (location_id)"));
        QCOMPARE(office->storedAccounts().size(), std::size_t(0));
    }

    void theDomainAndEnvironmentArgument()
    {
        // Without a dot the environment is "production" (the address the fake also serves).
        signIn(QStringLiteral("owner@demo.vn"), QStringLiteral("app"));
        // The fallback here is "production", a different word from the "pro" that
        // parseAccountAndEnvironment gives for a name without a known suffix.
        QCOMPARE(office->manager()->currentSession()->config.env, QStringLiteral("production"));
    }
};

BRIX_TEST_CLASS(AuthServiceTest)
#include "auth_service_test.moc"
