/*
 * Checks that SessionManager keeps three places in step: the account list, active key and
 * configuration in the preferences, the tokens in secure storage, and the sessions and active key
 * in memory. Tests seed the stores directly through the fixture, call the manager and then compare
 * memory with what is stored. initialize() loads the sessions, but operations such as
 * removeAccount() and logout() are also called without it and have to load by themselves. A
 * session also has a lineage beside its values: updates of tokens or configuration keep it, while
 * setSession() starts a new one.
 */
#include "account_test_support.h"
#include "core/account/session_manager.h"
#include "core/exceptions/app_exception.h"
#include "platform/time/fake_clock.h"
#include "test_registry.h"

#include <QCoroTask>
#include <QTest>

using namespace brix;
using brix::testing::AccountFixture;
using brix::testing::makeAccount;

namespace {

// The inherited constructors let a test pass its own preferences store. The base and the clock are
// initialised before the manager, which is built from both.
struct ManagerFixture : AccountFixture {
    using AccountFixture::AccountFixture;
    // The time stands still unless a test moves it, so a stamp can be compared for equality.
    FakeClock clock{QDateTime(QDate(2025, 3, 14), QTime(9, 0), QTimeZone::utc())};
    std::shared_ptr<SessionManager> manager = std::make_shared<SessionManager>(storage, clock);
};

}  // namespace

class SessionManagerTest : public QObject {
    Q_OBJECT
private slots:
    void initializeLoadsSessionsAndStoredActiveKey()
    {
        ManagerFixture f;
        f.storeAccounts({makeAccount("A"), makeAccount("B")});
        // B is second in the list, so finding it active cannot be the fallback to the first
        // session.
        f.storage->setActiveAccountId(QStringLiteral("B"));
        // Asking for the current session does not load anything; before initialize() there is
        // none.
        QVERIFY(!f.manager->currentSession());
        brix::testing::wait(f.manager->initialize());
        // The keys follow the order of the stored list.
        QCOMPARE(f.manager->sessionKeys(), (QStringList{"A", "B"}));
        QCOMPARE(f.manager->currentSession()->config.id, QStringLiteral("B"));
        QCOMPARE(f.manager->getSession(QStringLiteral("A"))->token, QStringLiteral("token-A"));
    }

    void repeatedInitializeReadsNothingUntilTheListChanges()
    {
        ManagerFixture f;
        f.storeAccounts({makeAccount("A"), makeAccount("B")});
        brix::testing::wait(f.manager->initialize());
        // Counts accesses to secure storage. An unchanged number after the second initialize()
        // shows that no token was read again.
        const int reads = f.secure->operations;
        brix::testing::wait(f.manager->initialize());
        QCOMPARE(f.secure->operations, reads);

        f.storeAccounts({makeAccount("A"), makeAccount("B"), makeAccount("C")});
        brix::testing::wait(f.manager->initialize());
        // C is in the stored list but has no session yet, which is enough to make initialize() go
        // back to secure storage.
        QVERIFY(f.secure->operations > reads);
        QCOMPARE(f.manager->sessionKeys(), (QStringList{"A", "B", "C"}));

        f.manager->removeSession(QStringLiteral("C"));  // a key without a session loads again
        brix::testing::wait(f.manager->initialize());
        QCOMPARE(f.manager->sessionKeys(), (QStringList{"A", "B", "C"}));
    }

    void currentSessionFallsBackToFirstSession()
    {
        ManagerFixture f;
        f.storeAccounts({makeAccount("A"), makeAccount("B")});
        brix::testing::wait(f.manager->initialize());
        // Unlike removeAccount(), which throws for an unknown key, this accepts it and leaves the
        // sessions alone.
        f.manager->removeSession(QStringLiteral("zz"));
        QCOMPARE(f.manager->currentSession()->config.id, QStringLiteral("A"));
        // No active key was ever stored here, so the first session, A, takes that role in memory.
        QCOMPARE(f.manager->activeAccountKey(), std::optional<QString>(QStringLiteral("A")));
    }

    void storedActiveKeyWithoutTokensFallsBack()
    {
        ManagerFixture f;
        f.storeAccounts({makeAccount("A"), makeAccount("B")});
        // B keeps its access token. The missing refresh token alone is enough to leave it without
        // a session.
        f.secure->values.remove(AccountStorage::refreshTokenKey("B"));
        f.storage->setActiveAccountId(QStringLiteral("B"));
        brix::testing::wait(f.manager->initialize());
        QCOMPARE(f.manager->sessionKeys(), QStringList{"A"});
        QCOMPARE(f.manager->activeAccountKey(), std::optional<QString>(QStringLiteral("A")));
        // The two answers differ on purpose: activeAccountKey() falls back to a session that
        // exists, while getActiveAccount() does not put A in the place of the stored choice B.
        QVERIFY(!brix::testing::wait(f.manager->getActiveAccount()).has_value());
        // The key that led nowhere is also gone from storage, so it is not met again at the next
        // start.
        QVERIFY(!f.storage->getActiveAccountId().has_value());
    }

    void removingTheActiveAccountActivatesTheNext()
    {
        ManagerFixture f;
        f.storeAccounts({makeAccount("A"), makeAccount("B")});
        f.storage->setActiveAccountId(QStringLiteral("A"));
        // A gets a domain, an environment, ids and a user type, so that the check after the
        // removal can tell what is deleted from what is kept.
        f.storage->saveAccountDomainEnv("A", "app", "test");
        AccountConfigUpdate values;
        values.accountIdValue = 1;
        values.locationId = 2;
        values.userType = QStringLiteral("1");
        f.storage->saveAccountConfig("A", values);

        // There was no initialize() before this, so the removal has to load B's session itself in
        // order to activate it.
        brix::testing::wait(f.manager->removeAccount(QStringLiteral("A")));
        QCOMPARE(f.manager->activeAccountKey(), std::optional<QString>(QStringLiteral("B")));
        // Memory and storage have to agree; a key changed only in memory would be lost at the next
        // start.
        QCOMPARE(f.storage->getActiveAccountId(), std::optional<QString>(QStringLiteral("B")));
        QVERIFY(!f.secure->values.contains(AccountStorage::tokenKey("A")));
        // Domain, environment, ids and store go; the user type stays for the next sign-in.
        QCOMPARE(brix::jsonToQString(f.config("A")), QStringLiteral(R"({"userType":"1"})"));

        brix::testing::wait(f.manager->removeAccount(QStringLiteral("B")));
        QVERIFY(!f.manager->activeAccountKey());
        QVERIFY(!f.manager->currentSession());
        // With nobody left, the entry itself is removed from the preferences instead of being left
        // with some value.
        QVERIFY(!f.preferences->containsKey(QStringLiteral("active_account_id")));
        QVERIFY(brix::testing::wait(f.manager->getAccounts()).empty());
    }

    void removingAnotherAccountKeepsTheActiveOne()
    {
        ManagerFixture f;
        f.storeAccounts({makeAccount("A"), makeAccount("B"), makeAccount("C")});
        f.storage->setActiveAccountId(QStringLiteral("C"));
        brix::testing::wait(f.manager->removeAccount(QStringLiteral("A")));
        // C is last in the list. After A's removal a fallback to the first session would give B,
        // so this shows that the active key was respected.
        QCOMPARE(f.manager->currentSession()->config.id, QStringLiteral("C"));
        QCOMPARE(f.storage->getActiveAccountId(), std::optional<QString>(QStringLiteral("C")));
    }

    void unknownKeysFail_data()
    {
        // The number selects the call in the switch of the test below, where the last row is the
        // default case.
        QTest::addColumn<int>("operation");
        QTest::newRow("removeAccount") << 0;
        QTest::newRow("setActiveAccount") << 1;
        QTest::newRow("updateAccountTokens") << 2;
        QTest::newRow("updateAccountInfo") << 3;
    }
    void unknownKeysFail()
    {
        QFETCH(int, operation);
        ManagerFixture f;
        f.storeAccounts({makeAccount("A")});
        // The stored list as text, compared at the end to show that a failed call wrote nothing to
        // it.
        const QString before = *f.preferences->getString(QStringLiteral("user_accounts"));
        try {
            switch (operation) {
            case 0: brix::testing::wait(f.manager->removeAccount(QStringLiteral("X"))); break;
            case 1: brix::testing::wait(f.manager->setActiveAccount(QStringLiteral("X"))); break;
            case 2: brix::testing::wait(f.manager->updateAccountTokens(QStringLiteral("X"), "r", "t")); break;
            default: brix::testing::wait(f.manager->updateAccountInfo(makeAccount("X"))); break;
            }
            QFAIL("no error");
        } catch (const AccountNotFoundException& e) {
            // The message carries the key that was asked for, while the code stays the same for
            // all four operations.
            QCOMPARE(e.message(), QStringLiteral("Account not found: X"));
            QCOMPARE(e.code(), std::optional<QString>(QStringLiteral("ACCOUNT_NOT_FOUND")));
        }
        QCOMPARE(*f.preferences->getString(QStringLiteral("user_accounts")), before);
    }

    void logoutWithoutActiveKeyKeepsSessions()
    {
        ManagerFixture f;
        f.storeAccounts({makeAccount("A"), makeAccount("B")});
        // No active key is stored, and logout() must not sign out the first account in its place,
        // even though A would serve as the current session.
        brix::testing::wait(f.manager->logout());
        QCOMPARE(f.manager->sessionKeys(), (QStringList{"A", "B"}));
        QCOMPARE(brix::testing::wait(f.manager->getAccounts()).size(), size_t(2));
        // Nor may the call store the fallback as a choice.
        QVERIFY(!f.preferences->containsKey(QStringLiteral("active_account_id")));
    }

    void logoutSignsTheActiveAccountOut()
    {
        ManagerFixture f;
        f.storeAccounts({makeAccount("A"), makeAccount("B")});
        f.storage->setActiveAccountId(QStringLiteral("B"));
        // B is stored as active and is second in the list, so it is the stored key that decides
        // who is signed out. As with removeAccount(), the remaining account becomes active in
        // storage too.
        brix::testing::wait(f.manager->logout());
        QCOMPARE(f.manager->sessionKeys(), QStringList{"A"});
        QCOMPARE(f.storage->getActiveAccountId(), std::optional<QString>(QStringLiteral("A")));
    }

    void sessionFromStoredAccount_data()
    {
        QTest::addColumn<QString>("mail");  // null: none
        QTest::addColumn<QString>("storedDomain");
        QTest::addColumn<QString>("domain");
        QTest::addColumn<QString>("userName");
        // The domain is the first label of the host: of shop.example.vn only "shop" is taken,
        // while the user name stays the whole mail.
        QTest::newRow("host of several labels") << "an@shop.example.vn" << "" << "shop" << "an@shop.example.vn";
        QTest::newRow("host of one label") << "an@localhost" << "" << "localhost" << "an@localhost";
        QTest::newRow("mail without @") << "an" << "" << "default" << "an";
        // Without a mail there is no host to take a domain from, and the user name falls back to
        // the account's key, K1.
        QTest::newRow("no mail") << QString() << "" << "default" << "K1";
        QTest::newRow("empty mail") << "" << "" << "default" << "";
        // The host would give "shop" here, but a stored domain goes first. The user name still
        // comes from the mail.
        QTest::newRow("stored domain wins") << "an@shop.vn" << "app" << "app" << "an@shop.vn";
    }
    void sessionFromStoredAccount()
    {
        QFETCH(QString, mail);
        QFETCH(QString, storedDomain);
        QFETCH(QString, domain);
        QFETCH(QString, userName);
        ManagerFixture f;
        UserAccount account = makeAccount("K1", "Trần Bình");
        // Tests for null and not for empty, so that a mail that is present but empty is still set
        // on the account.
        if (!mail.isNull())
            account.mail = mail;
        // Domain and environment are stored in one call, so the rows with a stored domain expect
        // "staging" and the others the default, "production".
        if (!storedDomain.isEmpty())
            f.storage->saveAccountDomainEnv("K1", storedDomain, "staging");
        // A static function: it needs only the account and the storage, no manager state, and
        // takes the tokens from the account.
        const AccountSession session = SessionManager::createSessionFromAccount(account, *f.storage);
        QCOMPARE(session.config.domain, domain);
        QCOMPARE(session.config.userName, userName);
        QCOMPARE(session.config.fullName, QStringLiteral("Trần Bình"));
        QCOMPARE(session.config.orderFullname, QStringLiteral("Trần Bình"));
        QCOMPARE(session.config.env, storedDomain.isEmpty() ? QStringLiteral("production") : QStringLiteral("staging"));
        QCOMPARE(session.token, QStringLiteral("token-K1"));
        QCOMPARE(session.refreshToken, QStringLiteral("refresh-K1"));
        // Nothing was stored for the locations, and that shows as an unset value, not as an empty
        // list.
        QVERIFY(!session.config.locations.has_value());
    }

    void sessionTakesStoredConfiguration()
    {
        ManagerFixture f;
        AccountConfigUpdate values;
        values.accountIdValue = 9;
        values.accountNo = QStringLiteral("N9");
        values.locationId = 3;
        values.locationName = QStringLiteral("Quầy 3");
        values.locations = std::vector<Location>{{3, QStringLiteral("Quầy 3"), {}, {}, {}, false}};
        values.systemParameters = Json::parse(R"({"SP_A":"1"})");
        values.userType = QStringLiteral("2");
        f.storage->saveAccountConfig("K", values);
        // Account K is never put in the stored list. Its configuration is found by key alone.
        const AccountSession session = SessionManager::createSessionFromAccount(makeAccount("K"), *f.storage);
        QCOMPARE(session.config.accountId, std::optional<qint64>(9));
        QCOMPARE(session.config.accountNo, std::optional<QString>(QStringLiteral("N9")));
        QCOMPARE(session.config.locationId, std::optional<qint64>(3));
        QCOMPARE(session.config.locationName, std::optional<QString>(QStringLiteral("Quầy 3")));
        QCOMPARE(session.config.locations->size(), size_t(1));
        QCOMPARE(session.config.systemParameters, std::optional<Json>(Json::parse(R"({"SP_A":"1"})")));
        // A stored user type of "2" is what makes this true.
        QVERIFY(session.config.isStaffUser());
    }

    void addAccountStampsAndActivates()
    {
        ManagerFixture f;
        f.storeAccounts({makeAccount("A")});
        // B is neither stored nor loaded before this call, which has to save it, create its
        // session and make it active.
        brix::testing::wait(f.manager->addAccount(makeAccount("B", "Bình")));
        const auto accounts = brix::testing::wait(f.manager->getAccounts());
        QCOMPARE(accounts.size(), size_t(2));
        QCOMPARE(accounts[1].id, QStringLiteral("B"));
        // Compared as milliseconds since the epoch, so the time zone in which the stamp was read
        // back does not matter.
        QCOMPARE(accounts[1].lastActive->toMSecsSinceEpoch(), f.clock.now().toMSecsSinceEpoch());
        QCOMPARE(f.manager->currentSession()->config.id, QStringLiteral("B"));
        QCOMPARE(f.storage->getActiveAccountId(), std::optional<QString>(QStringLiteral("B")));

        // Adding a key that exists replaces its entry in place: the list keeps two entries, A
        // stays first, and its session takes the new token.
        UserAccount renamed = makeAccount("A", "Renamed");
        renamed.token = QStringLiteral("new-token");
        brix::testing::wait(f.manager->addAccount(renamed));
        const auto after = brix::testing::wait(f.manager->getAccounts());
        QCOMPARE(after.size(), size_t(2));
        QCOMPARE(after[0].name, QStringLiteral("Renamed"));
        QCOMPARE(f.manager->getSession("A")->token, QStringLiteral("new-token"));
    }

    void updateAccountTokensTakesRefreshTokenFirst()
    {
        ManagerFixture f;
        f.storeAccounts({makeAccount("A")});
        brix::testing::wait(f.manager->initialize());
        // A copy, so the update below cannot change what it is compared with.
        const AccountSession before = *f.manager->getSession("A");
        // The refresh token comes before the access token. Both are plain strings, so swapping
        // them would compile; the distinct values "R" and "T" make such a swap visible.
        brix::testing::wait(f.manager->updateAccountTokens(QStringLiteral("A"), QStringLiteral("R"), QStringLiteral("T")));
        const AccountSession after = *f.manager->getSession("A");
        QCOMPARE(after.token, QStringLiteral("T"));
        QCOMPARE(after.refreshToken, QStringLiteral("R"));
        // Renewed tokens do not make it another session, so code that holds the earlier copy can
        // still recognise it.
        QVERIFY(after.sameLineage(before));
        QCOMPARE(f.secure->values.value(AccountStorage::tokenKey("A")), QStringLiteral("T"));
        QCOMPARE(f.secure->values.value(AccountStorage::refreshTokenKey("A")), QStringLiteral("R"));
    }

    void saveAccountConfigChangesOnlyWhatIsGiven()
    {
        ManagerFixture f;
        f.storeAccounts({makeAccount("A")});
        AccountConfigUpdate first;
        first.locationName = QStringLiteral("Quầy 1");
        first.userType = QStringLiteral("2");
        // Stored before initialize(), so the session is loaded with a location name and a user
        // type that the partial update could lose.
        f.storage->saveAccountConfig("A", first);
        brix::testing::wait(f.manager->initialize());
        const AccountSession before = *f.manager->getSession("A");

        AccountConfigUpdate onlyLocation;
        // The only field set. Fields left unset in an update mean "leave as it is", not "clear".
        onlyLocation.locationId = 7;
        brix::testing::wait(f.manager->saveAccountConfig(QStringLiteral("A"), onlyLocation));
        const AccountSession after = *f.manager->getSession("A");
        // Built from the earlier configuration with a single change, so any other field that moved
        // fails the comparison of the whole.
        AccountConfig expected = before.config;
        expected.locationId = 7;
        QCOMPARE(after.config, expected);
        QCOMPARE(after.token, before.token);
        QVERIFY(after.sameLineage(before));

        brix::testing::wait(f.manager->saveAccountDomainEnv(QStringLiteral("A"), QStringLiteral("x"), QStringLiteral("test")));
        // The new environment goes to storage, while the loaded session keeps the configuration it
        // had.
        QCOMPARE(f.manager->getSession("A")->config, expected);
        QCOMPARE(f.storage->getAccountEnv("A"), std::optional<QString>(QStringLiteral("test")));

        brix::testing::wait(f.manager->clearAccountLocationData(QStringLiteral("A")));
        const AccountSession cleared = *f.manager->getSession("A");
        // All three location fields are emptied together, which an update with unset fields could
        // not do. The user type is not location data and stays.
        QVERIFY(!cleared.config.locationId && !cleared.config.locationName && !cleared.config.locations);
        QCOMPARE(cleared.config.userType, std::optional<QString>(QStringLiteral("2")));
        QVERIFY(cleared.sameLineage(before));
    }

    void setActiveAccountMarksExactlyOne()
    {
        ManagerFixture f;
        UserAccount a = makeAccount("A");
        // A starts out marked, so the call has to take its mark away as well as set B's. Setting B
        // alone would make the count below two.
        a.isActive = true;
        f.storeAccounts({a, makeAccount("B"), makeAccount("C")});
        brix::testing::wait(f.manager->setActiveAccount(QStringLiteral("B")));
        const auto accounts = brix::testing::wait(f.manager->getAccounts());
        int active = 0;
        for (const auto& account : accounts)
            active += account.isActive ? 1 : 0;
        QCOMPARE(active, 1);
        QVERIFY(accounts[1].isActive);
        QVERIFY(accounts[1].lastActive.has_value());
        QCOMPARE(f.manager->currentSession()->config.id, QStringLiteral("B"));
        QCOMPARE(f.storage->getActiveAccountId(), std::optional<QString>(QStringLiteral("B")));
        // Found through the stored key and the list, so both have to name B.
        QCOMPARE(brix::testing::wait(f.manager->getActiveAccount())->id, QStringLiteral("B"));
    }

    void setSessionStartsANewLineage()
    {
        ManagerFixture f;
        f.storeAccounts({makeAccount("A")});
        brix::testing::wait(f.manager->initialize());
        const AccountSession stored = *f.manager->getSession("A");
        // Even unchanged values count as a new session when they are installed this way, so the
        // lineage says where a session came from and not what it contains.
        f.manager->setSession(stored);
        const AccountSession installed = *f.manager->getSession("A");
        QVERIFY(!installed.sameLineage(stored));
        // A already has a session, and this call must leave it in place. Building a fresh one from
        // the account would lose the lineage just installed.
        brix::testing::wait(f.manager->ensureSessionForAccount(makeAccount("A")));
        QVERIFY(f.manager->getSession("A")->sameLineage(installed));
    }

    void clearAllAccountsSignsEveryoneOut()
    {
        ManagerFixture f;
        f.storeAccounts({makeAccount("A"), makeAccount("B")});
        f.storage->setActiveAccountId(QStringLiteral("A"));
        f.storage->saveAccountDomainEnv("A", "app", "test");
        brix::testing::wait(f.manager->initialize());
        brix::testing::wait(f.manager->clearAllAccounts());
        QVERIFY(!f.manager->currentSession());
        QVERIFY(f.manager->sessionKeys().isEmpty());
        QVERIFY(brix::testing::wait(f.manager->getAccounts()).empty());
        // No token of any account is left, which goes further than checking the two known keys.
        QVERIFY(f.secure->values.isEmpty());
        // The domain and environment outlive this call, whereas removeAccount() deletes them for
        // the account it removes.
        QCOMPARE(f.storage->getAccountEnv("A"), std::optional<QString>(QStringLiteral("test")));
    }

    void updateAccountInfoReplacesTheStoredEntry()
    {
        ManagerFixture f;
        f.storeAccounts({makeAccount("A"), makeAccount("B")});
        brix::testing::wait(f.manager->initialize());
        const AccountSession before = *f.manager->getSession("A");
        // The name, the mail and the access token all change under the same key, so the entry is
        // replaced and not added.
        UserAccount changed = makeAccount("A", QStringLiteral("An Nguyễn"), QStringLiteral("an@demo.vn"));
        changed.token = QStringLiteral("token-A2");
        brix::testing::wait(f.manager->updateAccountInfo(changed));

        const auto accounts = brix::testing::wait(f.manager->getAccounts());
        QCOMPARE(accounts.size(), size_t(2));
        // Compared as whole accounts, in order: A's entry is exactly the one given, and B's is
        // untouched.
        QCOMPARE(accounts[0], changed);
        QCOMPARE(accounts[1], makeAccount("B"));
        QCOMPARE(f.secure->values.value(AccountStorage::tokenKey("A")), QStringLiteral("token-A2"));
        // The session takes the new tokens and stays the same session.
        const AccountSession after = *f.manager->getSession("A");
        QCOMPARE(after.token, QStringLiteral("token-A2"));
        QVERIFY(after.sameLineage(before));
    }

    // A write the preferences store refuses fails the operation and leaves the sessions and
    // the active key in memory as they were.
    void refusedWritesLeaveMemoryUnchanged_data()
    {
        // The number selects the call in the switch below. These calls belong together because
        // each has to write to the preferences.
        QTest::addColumn<int>("operation");
        QTest::newRow("clearAllAccounts") << 0;
        QTest::newRow("saveAccountConfig") << 1;
        QTest::newRow("setActiveAccountId") << 2;
        QTest::newRow("setSession") << 3;
        QTest::newRow("removeSession of the active key") << 4;
        QTest::newRow("setUseOfflineData") << 5;
    }
    void refusedWritesLeaveMemoryUnchanged()
    {
        QFETCH(int, operation);
        // Declared before the fixture, which is built on its store.
        brix::testing::RefusablePreferences disk;
        ManagerFixture f(disk.store);
        f.storeAccounts({makeAccount("A"), makeAccount("B")});
        f.storage->setActiveAccountId(QStringLiteral("A"));
        brix::testing::wait(f.manager->initialize());
        // This copy and the snapshot after it are taken while everything is still consistent; the
        // end of the test compares against them.
        const AccountSession sessionA = *f.manager->getSession("A");
        const QString before = f.preferencesSnapshot();
        // Comes after the seeding and initialize(), which need a store that accepts writes.
        disk.refuseWrites();

        try {
            switch (operation) {
            case 0: brix::testing::wait(f.manager->clearAllAccounts()); break;
            case 1: {
                AccountConfigUpdate values;
                values.locationId = 7;
                brix::testing::wait(f.manager->saveAccountConfig(QStringLiteral("A"), values));
                break;
            }
            case 2: f.manager->setActiveAccountId(QStringLiteral("B")); break;
            case 3: {
                AccountSession other = sessionA;
                // A key not in use so far, so a session installed in spite of the refusal would
                // show as a third key.
                other.config.id = QStringLiteral("C");
                f.manager->setSession(other);
                break;
            }
            // A is the active key, so removing its session also has to change the stored key, and
            // that write is refused.
            case 4: f.manager->removeSession(QStringLiteral("A")); break;
            // The setting is on before the call, and the check below expects it to be on still.
            default: f.manager->setUseOfflineData(false); break;
            }
            QFAIL("no error");
        } catch (const CacheException& e) {
            // Makes sure that the failure is the refused write and not some other cache error.
            QVERIFY2(e.message().contains(QStringLiteral("refused")), qPrintable(e.message()));
        }
        QCOMPARE(f.manager->sessionKeys(), (QStringList{"A", "B"}));
        QCOMPARE(f.manager->activeAccountKey(), std::optional<QString>(QStringLiteral("A")));
        QCOMPARE(f.manager->getSession("A")->config, sessionA.config);
        QCOMPARE(f.preferencesSnapshot(), before);
        QVERIFY(f.manager->getUseOfflineData());
        // Two accounts with an access and a refresh token each make four. clearAllAccounts() must
        // therefore not have deleted any token by the time its write to the preferences fails.
        QCOMPARE(f.secure->values.size(), qsizetype(4));
    }

    void clearAllAccountsSurvivesADamagedList()
    {
        ManagerFixture f;
        // A text that cannot be parsed as a list. Clearing has to work without understanding it,
        // or a damaged list could not be got rid of this way.
        f.preferences->setString(QStringLiteral("user_accounts"), QStringLiteral("{broken"));
        brix::testing::wait(f.manager->clearAllAccounts());
        QVERIFY(!f.preferences->containsKey(QStringLiteral("user_accounts")));
    }
};

BRIX_TEST_CLASS(SessionManagerTest)
#include "session_manager_test.moc"
