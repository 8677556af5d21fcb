/*
 * Checks how API clients are created, cached and replaced for signed-in accounts, against a fake
 * HTTP back office. The registry takes sessions from the SessionManager and hands out one client
 * per account for as long as that session's lineage lasts. Clients report outward in two ways: the
 * reachability object learns when a silent back office answers again, and a callback learns when a
 * session is rejected. Container, storage and server are set up by init and taken down by cleanup
 * around each test.
 */
#include "backoffice/fake_back_office.h"
#include "core/account/session_expired_coordinator.h"
#include "core/account/session_providers.h"
#include "core/constants/environment.h"
#include "core/exceptions/app_exception.h"
#include "core/network/api_client_registry.h"
#include "core/network/back_office_reachability.h"
#include "core/network/remote_error_mapper.h"
#include "core/storage/storage_providers.h"
#include "platform/state/provider_container.h"
#include "platform/storage/preferences_store.h"
#include "platform/storage/secure_store.h"
#include "task_wait.h"
#include "test_registry.h"

#include <QCoroTask>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace brix;
using brix::testing::FakeBackOffice;
using brix::testing::Failure;
using brix::testing::FakeReply;

namespace {

// One value serves as both access and refresh token, so tests can tell sessions apart by that
// single text.
UserAccount accountWith(const QString& id, const QString& token)
{
    UserAccount account;
    account.id = id;
    account.mail = id + QStringLiteral("@shop.example.com");
    account.name = QStringLiteral("User ") + id;
    account.token = token;
    account.refreshToken = token;
    return account;
}

}  // namespace

class ApiClientRegistryTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<ProviderContainer> container;
    std::unique_ptr<FakeBackOffice> server;

    // Reads the provider at each call, as registry() does, so after an invalidation it returns the
    // rebuilt object and not the earlier one.
    std::shared_ptr<SessionManager> sessions() { return container->read(sessionManagerProvider); }
    std::shared_ptr<ApiClientRegistry> registry() { return container->read(apiClientRegistryProvider); }

private slots:
    void init()
    {
        dir = std::make_unique<QTemporaryDir>();
        QVERIFY(dir->isValid());
        auto prefs = std::make_shared<PreferencesStore>(dir->filePath(QStringLiteral("prefs.json")));
        container = std::make_unique<ProviderContainer>(std::vector<Override>{
            sharedPreferencesProvider.overrideWithValue(prefs),
            secureStorageProvider.overrideWithValue(std::make_shared<InMemorySecureStore>())});
        server = std::make_unique<FakeBackOffice>();
        QVERIFY(server->listen() != 0);
        // The order matters: the server has to listen before its base URL is taken, and the URL
        // has to be set before a test creates a client.
        Environment::setValuesForTesting({{QStringLiteral("API_URL_PRODUCTION"), server->baseUrl()}});
        // The probe answers without checking the token, so a test that cares about the token reads
        // it from the recorded request.
        server->route(QStringLiteral("GET"), QStringLiteral("/api/probe"),
                      [](const auto&, auto&) { return FakeReply::ok(Json::object()); },
                      FakeBackOffice::Auth::None);
    }

    void cleanup()
    {
        // The coordinator is a singleton, so a handler bound by a test that stopped early would
        // otherwise remain for the next one.
        SessionExpiredCoordinator::instance().clearBind();
        // The container goes first, while the server its clients talk to and the directory with
        // prefs.json still exist.
        container.reset();
        server.reset();
        dir.reset();
        Environment::setValuesForTesting({});
    }

    // A changed location, refreshed tokens and a repeated ensureSessionForAccount all keep the
    // client. Removal followed by a new sign-in, or an installed renewed session, replaces it.
    void reusesTheClientWhileTheLineageLasts()
    {
        auto manager = sessions();
        auto clients = registry();
        QCOMPARE(clients->sessionManager(), manager);
        brix::testing::wait(manager->addAccount(accountWith(QStringLiteral("7"), QStringLiteral("t1"))));

        const auto first = clients->clientFor(QStringLiteral("7"));
        QCOMPARE(first->session()->token, QStringLiteral("t1"));
        QCOMPARE(clients->clientFor(QStringLiteral("7")), first);

        AccountConfigUpdate update;
        update.locationId = 5;
        update.locationName = QStringLiteral("Quầy 1");
        brix::testing::wait(manager->saveAccountConfig(QStringLiteral("7"), update));
        QCOMPARE(clients->clientFor(QStringLiteral("7")), first);
        brix::testing::wait(manager->clearAccountLocationData(QStringLiteral("7")));
        QCOMPARE(clients->clientFor(QStringLiteral("7")), first);
        brix::testing::wait(manager->updateAccountTokens(QStringLiteral("7"), QStringLiteral("r2"),
                                                    QStringLiteral("t2")));
        QCOMPARE(clients->clientFor(QStringLiteral("7")), first);
        // The account carries t2, the token set just before, so ensuring its session starts no new
        // lineage.
        brix::testing::wait(manager->ensureSessionForAccount(accountWith(QStringLiteral("7"), QStringLiteral("t2"))));
        QCOMPARE(clients->clientFor(QStringLiteral("7")), first);

        // Removed and signed in again: a new lineage, a new client with the new token.
        brix::testing::wait(manager->removeAccount(QStringLiteral("7")));
        brix::testing::wait(manager->addAccount(accountWith(QStringLiteral("7"), QStringLiteral("t3"))));
        const auto second = clients->clientFor(QStringLiteral("7"));
        QVERIFY(second != first);
        QCOMPARE(second->session()->token, QStringLiteral("t3"));
        // The session's token alone does not show what is sent, so a request is made and its
        // header is read back from the server.
        QVERIFY(!brix::testing::outcome(second->get(QStringLiteral("/api/probe"))).failure);
        QCOMPARE(server->lastRequest().header(QStringLiteral("Authorization")), QStringLiteral("Bearer t3"));

        // A session installed by sign-in starts a lineage too.
        manager->setSession(manager->getSession(QStringLiteral("7"))->renewed());
        // The account was not removed this time; the renewed session alone makes the registry give
        // up its cached client.
        QVERIFY(clients->clientFor(QStringLiteral("7")) != second);
    }

    void keepsOneClientPerAccount()
    {
        auto manager = sessions();
        brix::testing::wait(manager->addAccount(accountWith(QStringLiteral("7"), QStringLiteral("a"))));
        brix::testing::wait(manager->addAccount(accountWith(QStringLiteral("8"), QStringLiteral("b"))));
        auto clients = registry();
        const auto seven = clients->clientFor(QStringLiteral("7"));
        const auto eight = clients->clientFor(QStringLiteral("8"));
        QVERIFY(seven != eight);
        QCOMPARE(seven->session()->token, QStringLiteral("a"));
        QCOMPARE(eight->session()->token, QStringLiteral("b"));

        // Drops the entry of the named account only: 7 gets a new client from its unchanged
        // session, while 8 keeps the one it had.
        clients->invalidate(QStringLiteral("7"));
        QVERIFY(clients->clientFor(QStringLiteral("7")) != seven);
        QCOMPARE(clients->clientFor(QStringLiteral("8")), eight);
    }

    void failsWithoutSession()
    {
        auto clients = registry();
        try {
            clients->clientFor(QStringLiteral("42"));
            QFAIL("expected a state error");
        } catch (const StateError& e) {
            QCOMPARE(e.message(), QStringLiteral("No active session for account 42"));
            QCOMPARE(e.toString(), QStringLiteral("Bad state: No active session for account 42"));
        }
        // The error is raised before any request goes out, so the server has seen none.
        QCOMPARE(server->requestCount(), 0);
    }

    void newRegistryWithNewSessionManager()
    {
        auto manager = sessions();
        brix::testing::wait(manager->addAccount(accountWith(QStringLiteral("7"), QStringLiteral("a"))));
        auto clients = registry();
        const auto client = clients->clientFor(QStringLiteral("7"));

        // The registry depends on the session manager, so invalidating the manager alone must also
        // yield a new registry. A kept one would go on using the old manager and its sessions.
        container->invalidate(sessionManagerProvider);
        auto rebuilt = registry();
        // clients and manager still hold the old objects, so the new ones cannot reuse their
        // addresses and comparing pointers is reliable.
        QVERIFY(rebuilt != clients);
        QCOMPARE(rebuilt->sessionManager(), sessions());
        QVERIFY(rebuilt->sessionManager() != manager);
        // The new manager has no session until it initialises from storage.
        QVERIFY_THROWS_EXCEPTION(StateError, rebuilt->clientFor(QStringLiteral("7")));
        // The container's storage overrides outlast the manager, so account 7, added through the
        // old one, is found again.
        brix::testing::wait(rebuilt->sessionManager()->initialize());
        QVERIFY(rebuilt->clientFor(QStringLiteral("7")) != client);
    }

    void sessionlessClientsByEnvironment()
    {
        // These clients belong to an environment, not an account, so they are cached by its name
        // and carry no session.
        const auto pro = container->read(brixApiProvider(QStringLiteral("pro")));
        QCOMPARE(container->read(brixApiProvider(QStringLiteral("pro"))), pro);
        QVERIFY(!pro->session());
        QCOMPARE(pro->env(), QStringLiteral("pro"));
        // The pro environment takes its address from API_URL_PRODUCTION, which init pointed at the
        // fake server.
        QCOMPARE(pro->http().config().baseUrl, server->baseUrl());
        QVERIFY(container->read(brixApiProvider(QStringLiteral("test"))) != pro);
    }

    // The back office answering an account again after its requests went unanswered is
    // told once; answers from a back office that was there all along are no news.
    void registryClientsTellWhenTheBackOfficeAnswersAgain_data()
    {
        QTest::addColumn<Failure>("failure");
        // Also says whether the failure counts as silence. A dropped connection and the two
        // gateway replies do, while 500, 503 and 404 show that the back office itself replied.
        QTest::addColumn<bool>("answeredAgain");
        QTest::newRow("no answer") << Failure::drop() << true;
        QTest::newRow("502 from a gateway") << Failure::status(502, QStringLiteral("Bad Gateway")) << true;
        QTest::newRow("504 from a gateway") << Failure::status(504, QStringLiteral("Gateway Timeout")) << true;
        QTest::newRow("500 of the back office") << Failure::status(500) << false;
        QTest::newRow("503 of the back office") << Failure::status(503) << false;
        QTest::newRow("404 of the back office") << Failure::status(404, QStringLiteral("Not found")) << false;
    }
    void registryClientsTellWhenTheBackOfficeAnswersAgain()
    {
        QFETCH(Failure, failure);
        QFETCH(bool, answeredAgain);
        auto manager = sessions();
        brix::testing::wait(manager->addAccount(accountWith(QStringLiteral("7"), QStringLiteral("a"))));
        const auto reachability = container->read(backOfficeReachabilityProvider);
        // Connected before the first request, so that the count of 0 after it shows that an
        // ordinary success is not announced.
        QSignalSpy told(reachability.get(), &BackOfficeReachability::answeredAgain);
        const auto client = registry()->clientFor(QStringLiteral("7"));
        QVERIFY(!brix::testing::outcome(client->get(QStringLiteral("/api/probe"))).failure);
        QCOMPARE(told.size(), 0);

        server->fail(QStringLiteral("GET"), QStringLiteral("/api/probe"), failure, FakeBackOffice::Always);
        QVERIFY(brix::testing::outcome(client->get(QStringLiteral("/api/probe"))).failure);
        // Silence marks account 7 as not answering. After a reply such as 500 it still counts as
        // answering, although the request failed.
        QCOMPARE(reachability->isAnswering(QStringLiteral("7")), !answeredAgain);
        server->clearFailures();
        QVERIFY(!brix::testing::outcome(client->get(QStringLiteral("/api/probe"))).failure);
        // A second success must add nothing: after a dropped connection the count is 1 for both
        // requests together, not 2.
        QVERIFY(!brix::testing::outcome(client->get(QStringLiteral("/api/probe"))).failure);
        QCOMPARE(told.size(), answeredAgain ? 1 : 0);
        // The signal's argument is the account's id. It is read only when a signal was recorded,
        // as front() needs a non-empty list.
        if (answeredAgain)
            QCOMPARE(told.front().front().toString(), QStringLiteral("7"));
        QVERIFY(reachability->isAnswering(QStringLiteral("7")));
    }

    void registryClientsReportRejectedSessions()
    {
        auto manager = sessions();
        brix::testing::wait(manager->addAccount(accountWith(QStringLiteral("7"), QStringLiteral("a"))));
        QStringList reported;
        // Built directly and not through the provider, so the callback is the test's own and the
        // coordinator takes no part.
        ApiClientRegistry clients(manager, [&](const QString& key) { reported << key; });
        // Takes the place of the succeeding probe route from init.
        server->route(QStringLiteral("GET"), QStringLiteral("/api/probe"),
                      [](const auto&, auto&) { return FakeReply::error(401, QStringLiteral("expired")); },
                      FakeBackOffice::Auth::None);
        QVERIFY(brix::testing::outcome(clients.clientFor(QStringLiteral("7"))->get(QStringLiteral("/api/probe"))).failure);
        // One rejected request gives one report, with the account's id as the key.
        QCOMPARE(reported, QStringList{QStringLiteral("7")});
    }

    void providedRegistryReportsToTheCoordinator()
    {
        auto manager = sessions();
        brix::testing::wait(manager->addAccount(accountWith(QStringLiteral("7"), QStringLiteral("a"))));
        QStringList handled;
        auto& coordinator = SessionExpiredCoordinator::instance();
        // The provider's registry reports to this singleton, so a handler bound here shows which
        // account it names.
        coordinator.bind([] {}, [&handled](QString key) -> QCoro::Task<> {
            handled << key;
            co_return;
        });
        server->route(QStringLiteral("GET"), QStringLiteral("/api/probe"),
                      [](const auto&, auto&) {
                          // The rejection stands in the body, as success false with the message
                          // Invalid token, where the test above sends a 401 error. Both must be
                          // reported as a rejected session.
                          return FakeReply::json(Json{{"success", false}, {"message", "Invalid token"}});
                      },
                      FakeBackOffice::Auth::None);
        const std::exception_ptr error =
            brix::testing::outcome(registry()->clientFor(QStringLiteral("7"))->get(QStringLiteral("/api/probe"))).failure;
        // The report does not replace the error: the caller still gets one, which throwRemoteError
        // turns into an UnauthorizedException.
        QVERIFY_THROWS_EXCEPTION(UnauthorizedException, throwRemoteError(error, {}));
        // The handler is a coroutine and may run after the request has ended, so the list is
        // polled.
        QTRY_COMPARE(handled, QStringList{QStringLiteral("7")});
        // The bound lambda refers to the local list handled, so it is unbound before that list
        // goes out of scope.
        coordinator.clearBind();
    }
};

BRIX_TEST_CLASS(ApiClientRegistryTest)
#include "api_client_registry_test.moc"
