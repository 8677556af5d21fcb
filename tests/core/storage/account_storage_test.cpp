/*
 * Exercises AccountStorage, which keeps the account list and one configuration per account in the
 * preferences, and the tokens in a secure store. AccountFixture provides both stores beneath the
 * storage, so a test can plant raw text or tokens, call the storage and then inspect either side.
 * Account and credential calls run through brix::testing::wait, while configuration calls are made
 * directly. Damaged text and failing stores must surface as CacheException with a prefix naming
 * the operation; reading remembered credentials is the exception and then yields nothing.
 */
#include "../account/account_test_support.h"
#include "core/exceptions/app_exception.h"
#include "test_registry.h"

#include <QCoroTask>
#include <QTest>

using namespace brix;
using brix::testing::AccountFixture;
using brix::testing::makeAccount;

namespace {

// Runs the call and returns the message of the CacheException it throws. When nothing is thrown,
// the marker text comes back, which matches no expected message and so shows the reason in the
// test output. Exceptions of other types pass through.
template <class F>
QString cacheErrorOf(F&& call)
{
    try {
        call();
    } catch (const CacheException& e) {
        return e.message();
    }
    return QStringLiteral("<no CacheException>");
}

}  // namespace

// Each test, and each data row, builds its own AccountFixture, so nothing stored by one can reach
// another.
class AccountStorageTest : public QObject {
    Q_OBJECT
private slots:
    void emptyOrMissingListGivesNoAccounts_data()
    {
        QTest::addColumn<QString>("stored");
        // A null string means that the key is not written at all, while the next row stores an
        // empty text under it.
        QTest::newRow("missing") << QString();
        QTest::newRow("empty text") << "";
        QTest::newRow("empty list") << "[]";
    }
    void emptyOrMissingListGivesNoAccounts()
    {
        QFETCH(QString, stored);
        AccountFixture f;
        if (!stored.isNull())
            f.preferences->setString(QStringLiteral("user_accounts"), stored);
        QVERIFY(brix::testing::wait(f.storage->getAllAccounts()).empty());
    }

    void damagedListFails_data()
    {
        QTest::addColumn<QString>("stored");
        // The rows move from the outside in: valid JSON that is no list, text that is no JSON, an
        // element that is no object, and an id of the wrong type, which must not be converted to
        // text.
        QTest::newRow("object") << R"({"id":"1"})";
        QTest::newRow("not json") << "[{";
        QTest::newRow("element of wrong shape") << R"([5])";
        QTest::newRow("id not text") << R"([{"id":5,"name":"A"}])";
    }
    void damagedListFails()
    {
        QFETCH(QString, stored);
        AccountFixture f;
        f.secure->values.insert(AccountStorage::tokenKey(QStringLiteral("1")), QStringLiteral("t"));
        f.preferences->setString(QStringLiteral("user_accounts"), stored);
        const QString message = cacheErrorOf([&] { brix::testing::wait(f.storage->getAllAccounts()); });
        // Only the prefix is compared, because the cause that follows it differs between the kinds
        // of damage.
        QVERIFY2(message.startsWith(QStringLiteral("Failed to load accounts: ")), qPrintable(message));
    }

    void accountsWithoutBothTokensAreSkipped()
    {
        AccountFixture f;
        f.storeAccounts({makeAccount("1"), makeAccount("2"), makeAccount("3")});
        // Account 1 loses its token and account 3 its refresh token, so only account 2 still has
        // both. An incomplete account is left out silently and does not fail the load.
        f.secure->values.remove(AccountStorage::tokenKey(QStringLiteral("1")));
        f.secure->values.remove(AccountStorage::refreshTokenKey(QStringLiteral("3")));
        const auto accounts = brix::testing::wait(f.storage->getAllAccounts());
        QCOMPARE(accounts.size(), size_t(1));
        QCOMPARE(accounts[0], makeAccount("2"));
    }

    void tokensLiveOnlyInTheSecureStore()
    {
        AccountFixture f;
        UserAccount account = makeAccount("7", "An", QStringLiteral("an@x.vn"));
        account.isActive = true;
        brix::testing::wait(f.storage->saveAccounts({account}));
        const QString list = *f.preferences->getString(QStringLiteral("user_accounts"));
        QVERIFY(!list.contains(QStringLiteral("token-7")));
        QVERIFY(!list.contains(QStringLiteral("refresh-7")));
        // The whole text is compared, which fixes the names and order of the keys, writes absent
        // values as null and rules out any further key that could carry a token.
        QCOMPARE(list, QStringLiteral(R"([{"id":"7","mail":"an@x.vn","name":"An","avatar":null,"roles":null,)"
                                      R"("teams":null,"lastActive":null,"isActive":true}])"));
        QCOMPARE(f.secure->values.value(AccountStorage::tokenKey("7")), QStringLiteral("token-7"));
        QCOMPARE(f.secure->values.value(AccountStorage::refreshTokenKey("7")), QStringLiteral("refresh-7"));
        const auto read = brix::testing::wait(f.storage->getAllAccounts());
        QCOMPARE(read.size(), size_t(1));
        // Reading joins the two stores again, and the result must equal the account that was
        // saved.
        QCOMPARE(read[0], account);
    }

    void savingForgetsTokensOfDroppedAccounts()
    {
        AccountFixture f;
        brix::testing::wait(f.storage->saveAccounts({makeAccount("1"), makeAccount("2")}));
        // Saving replaces the list, and both tokens of an account no longer in it must go too.
        // Otherwise they would stay in the secure store with no listed account to lead to them.
        brix::testing::wait(f.storage->saveAccounts({makeAccount("2")}));
        QVERIFY(!f.secure->values.contains(AccountStorage::tokenKey("1")));
        QVERIFY(!f.secure->values.contains(AccountStorage::refreshTokenKey("1")));
        QVERIFY(f.secure->values.contains(AccountStorage::tokenKey("2")));
    }

    void unreadableSecureStoreFailsTheLoad()
    {
        AccountFixture f;
        f.storeAccounts({makeAccount("1")});
        // The failure is switched on after the account is stored. It must not be taken for a
        // missing token, or the account would be skipped and the load would return an empty list
        // as if nobody were signed in.
        f.secure->failing = true;
        const QString message = cacheErrorOf([&] { brix::testing::wait(f.storage->getAllAccounts()); });
        QCOMPARE(message, QStringLiteral("Failed to load accounts: keychain unavailable"));
    }

    void failingSecureStoreFailsTheSave()
    {
        AccountFixture f;
        f.secure->failing = true;
        const QString message = cacheErrorOf([&] { brix::testing::wait(f.storage->saveAccounts({makeAccount("1")})); });
        QCOMPARE(message, QStringLiteral("Failed to save accounts: keychain unavailable"));
        // The list must not be written when the tokens cannot be stored; it would name an account
        // that every later load skips.
        QVERIFY(!f.preferences->containsKey(QStringLiteral("user_accounts")));
    }

    void clearAllKeepsConfigurations()
    {
        AccountFixture f;
        f.storeAccounts({makeAccount("1"), makeAccount("2")});
        f.storage->setActiveAccountId(QStringLiteral("1"));
        f.storage->saveAccountDomainEnv(QStringLiteral("1"), QStringLiteral("app"), QStringLiteral("test"));
        brix::testing::wait(f.storage->clearAll());
        QVERIFY(!f.preferences->containsKey(QStringLiteral("user_accounts")));
        QVERIFY(!f.storage->getActiveAccountId().has_value());
        QVERIFY(f.secure->values.isEmpty());
        // clearAll removes the list, the active id and the tokens, but the configuration survives,
        // so the environment saved for account 1 can still be read.
        QCOMPARE(f.storage->getAccountEnv(QStringLiteral("1")), std::optional<QString>(QStringLiteral("test")));
    }

    void clearAllReportsSecureStoreFailures()
    {
        AccountFixture f;
        f.storeAccounts({makeAccount("1")});
        f.secure->failing = true;
        const QString message = cacheErrorOf([&] { brix::testing::wait(f.storage->clearAll()); });
        QCOMPARE(message, QStringLiteral("Failed to clear accounts: keychain unavailable"));
        // The list went first: nobody is signed in any more.
        QVERIFY(!f.preferences->containsKey(QStringLiteral("user_accounts")));
    }

    // Every writer of the preferences: a refused write fails with CacheException and leaves
    // the stored values as they were.
    void refusedWritesFailAndChangeNothing_data()
    {
        // The number selects a case in the switch of the test below. A new row needs its own case
        // there, because any unlisted number runs saveAccounts.
        QTest::addColumn<int>("operation");
        QTest::addColumn<QString>("message");
        const QString refused = QStringLiteral(": the preferences store refused the write");
        QTest::newRow("clearAll") << 0 << "Failed to clear accounts" + refused;
        QTest::newRow("setActiveAccountId") << 1 << "Failed to save the active account" + refused;
        QTest::newRow("clearActiveAccountId") << 2 << "Failed to clear the active account" + refused;
        QTest::newRow("saveAccountConfig") << 3 << "Failed to save account config" + refused;
        QTest::newRow("saveAccountDomainEnv") << 4 << "Failed to save account config" + refused;
        QTest::newRow("saveAccountIdAndLocationId") << 5 << "Failed to save account config" + refused;
        QTest::newRow("removeAccountDomainEnv") << 6 << "Failed to save account config" + refused;
        QTest::newRow("removeAccountIdAndLocationId") << 7 << "Failed to save account config" + refused;
        QTest::newRow("clearAccountLocationData") << 8 << "Failed to save account config" + refused;
        QTest::newRow("setUseOfflineData") << 9 << "Failed to save the offline-data switch" + refused;
        // Saving the list reports a refusal in words of its own, so the shared ending is not used
        // here.
        QTest::newRow("saveAccounts") << 10
                                      << "Failed to save accounts: the preferences store refused the account list";
    }
    void refusedWritesFailAndChangeNothing()
    {
        QFETCH(int, operation);
        QFETCH(QString, message);
        // Declared before the fixture because the fixture is built on its store; locals are
        // destroyed in reverse order, so the store outlives its user.
        brix::testing::RefusablePreferences disk;
        AccountFixture f(disk.store);
        f.storeAccounts({makeAccount("1"), makeAccount("2")});
        f.storage->setActiveAccountId(QStringLiteral("1"));
        // Everything is stored while writes still work, so that each operation has something to
        // change. Without a configuration, for example, removeAccountDomainEnv writes nothing, and
        // there would be no write to refuse.
        AccountConfigUpdate stored;
        stored.locationId = 4;
        stored.locationName = QStringLiteral("Quầy 1");
        f.storage->saveAccountConfig(QStringLiteral("1"), stored, QStringLiteral("app"), QStringLiteral("test"));
        // Taken after the preparation and just before writes are refused, so any difference at the
        // end comes from the operation under test.
        const QString before = f.preferencesSnapshot();
        disk.refuseWrites();

        AccountConfigUpdate update;
        update.locationId = 5;
        const QString key = QStringLiteral("1");
        const QString error = cacheErrorOf([&] {
            switch (operation) {
            case 0: brix::testing::wait(f.storage->clearAll()); break;
            case 1: f.storage->setActiveAccountId(QStringLiteral("2")); break;
            case 2: f.storage->clearActiveAccountId(); break;
            case 3: f.storage->saveAccountConfig(key, update); break;
            case 4: f.storage->saveAccountDomainEnv(key, QStringLiteral("x"), QStringLiteral("y")); break;
            case 5: f.storage->saveAccountIdAndLocationId(key, 9); break;
            case 6: f.storage->removeAccountDomainEnv(key); break;
            case 7: f.storage->removeAccountIdAndLocationId(key); break;
            case 8: f.storage->clearAccountLocationData(key); break;
            // The switch reads as true when unset, so false is a real change.
            case 9: f.storage->setUseOfflineData(false); break;
            default: brix::testing::wait(f.storage->saveAccounts({makeAccount("1")})); break;
            }
        });
        QCOMPARE(error, message);
        QCOMPARE(f.preferencesSnapshot(), before);
        // The snapshot covers only the preferences. For clearAll this check shows that a refused
        // write also spares the tokens; without them the accounts still listed would be skipped on
        // the next load.
        QVERIFY(f.secure->values.contains(AccountStorage::tokenKey(QStringLiteral("1"))));
    }

    void activeAccountIdRoundTrip()
    {
        AccountFixture f;
        QVERIFY(!f.storage->getActiveAccountId());
        f.storage->setActiveAccountId(QStringLiteral("9"));
        QCOMPARE(f.storage->getActiveAccountId(), std::optional<QString>(QStringLiteral("9")));
        f.storage->clearActiveAccountId();
        // Clearing removes the key itself instead of storing an empty id.
        QVERIFY(!f.preferences->containsKey(QStringLiteral("active_account_id")));
    }

    void readsAnAccountWithoutOptionalKeys()
    {
        AccountFixture f;
        // Only id and name are given: a missing isActive reads as false and a missing lastActive
        // as no value.
        f.preferences->setString(QStringLiteral("user_accounts"), QStringLiteral(R"([{"id":"1","name":"A"}])"));
        // Both tokens are planted because an account lacking either one would not be returned.
        f.secure->values.insert(AccountStorage::tokenKey("1"), QStringLiteral("t"));
        f.secure->values.insert(AccountStorage::refreshTokenKey("1"), QStringLiteral("r"));
        const auto accounts = brix::testing::wait(f.storage->getAllAccounts());
        QCOMPARE(accounts.size(), size_t(1));
        QVERIFY(!accounts[0].isActive);
        QVERIFY(!accounts[0].lastActive.has_value());
        QVERIFY(brix::testing::wait(f.storage->accountExists(QStringLiteral("1"))));
        QVERIFY(!brix::testing::wait(f.storage->accountExists(QStringLiteral("2"))));
    }

    void saveAccountConfigMergesWithoutRemovingKeys()
    {
        AccountFixture f;
        const QString key = QStringLiteral("5");
        AccountConfigUpdate first;
        first.accountIdValue = 11;
        first.accountNo = QStringLiteral("AC-1");
        first.locationId = 3;
        first.locationName = QStringLiteral("Quầy A");
        // The three empty values are the code, address and description, which appear as null in
        // the stored text below.
        first.locations = std::vector<Location>{{3, QStringLiteral("Quầy A"), {}, {}, {}, true}};
        first.systemParameters = Json::parse(R"({"SP_SELL_VAT_VALUE":{"param_value":8}})");
        first.userType = QStringLiteral("2");
        f.storage->saveAccountConfig(key, first, QStringLiteral("app"), QStringLiteral("production"));

        // Only locationId is set, and no domain or environment is passed. Fields left unset must
        // keep their stored keys and not erase them.
        AccountConfigUpdate onlyLocation;
        onlyLocation.locationId = 4;
        f.storage->saveAccountConfig(key, onlyLocation);
        // The merge goes key by key and does not match values with each other: locationId is now
        // 4, while locationName and the list still hold what was saved for location 3.
        QCOMPARE(brix::jsonToQString(f.config(key)),
                 QStringLiteral(R"({"domain":"app","env":"production","accountId":11,"accountNo":"AC-1",)"
                                R"("locationId":4,"locationName":"Quầy A","locations":[{"locationId":3,)"
                                R"("locationName":"Quầy A","locationCode":null,"address":null,"description":null,)"
                                R"("isDefault":true}],"systemParameters":{"SP_SELL_VAT_VALUE":{"param_value":8}},)"
                                R"("userType":"2"})"));
        QCOMPARE(f.storage->getLocationId(key), std::optional<qint64>(4));
        QCOMPARE(f.storage->getAccountIdValue(key), std::optional<qint64>(11));
        QCOMPARE(f.storage->getUserType(key), std::optional<QString>(QStringLiteral("2")));
        QCOMPARE(f.storage->getAccountLocations(key).size(), size_t(1));
        // The parameter is stored as the number 8 inside a record and is read as the text "8".
        QCOMPARE(brix::systemParameterText(f.storage->getSystemParameters(key), "SP_SELL_VAT_VALUE"),
                 std::optional<QString>(QStringLiteral("8")));

        // All three location keys go together, while the account id stays. A missing list then
        // reads as empty and is not an error.
        f.storage->clearAccountLocationData(key);
        const Json config = f.config(key);
        QVERIFY(!config.contains("locationId"));
        QVERIFY(!config.contains("locationName"));
        QVERIFY(!config.contains("locations"));
        QCOMPARE(config["accountId"], Json(11));
        QVERIFY(f.storage->getAccountLocations(key).empty());
    }

    void removersOnlyTouchTheirKeys()
    {
        AccountFixture f;
        const QString key = QStringLiteral("5");
        // Removing from an account without a configuration must not create an empty one.
        f.storage->removeAccountDomainEnv(key);
        QVERIFY(!f.preferences->containsKey(AccountStorage::configKey(key)));  // nothing written

        f.storage->saveAccountDomainEnv(key, QStringLiteral("d"), QStringLiteral("e"));
        // The 3 is the account id. With no location id passed, no locationId key is written, as
        // the next comparison shows.
        f.storage->saveAccountIdAndLocationId(key, 3);
        QCOMPARE(brix::jsonToQString(f.config(key)), QStringLiteral(R"({"domain":"d","env":"e","accountId":3})"));
        f.storage->removeAccountIdAndLocationId(key);
        f.storage->removeAccountDomainEnv(key);
        // Once the last key is removed, an empty object stays stored; the configuration itself is
        // not deleted.
        QCOMPARE(brix::jsonToQString(f.config(key)), QStringLiteral("{}"));
    }

    void accountNoReading_data()
    {
        QTest::addColumn<QString>("config");
        QTest::addColumn<QString>("expected");  // null: none
        // A number is accepted and returned as text, unlike the typed getters in
        // wronglyTypedValueFailsItsGetter, which reject a value of the wrong type.
        QTest::newRow("number") << R"({"accountNo":1234})" << "1234";
        QTest::newRow("text trimmed") << R"({"accountNo":" A1 "})" << "A1";
        // Text that is empty after trimming counts as no account number.
        QTest::newRow("blanks") << R"({"accountNo":"   "})" << QString();
        QTest::newRow("absent") << R"({})" << QString();
        QTest::newRow("no config") << "" << QString();
    }
    void accountNoReading()
    {
        QFETCH(QString, config);
        QFETCH(QString, expected);
        AccountFixture f;
        // The key is written even for the last row, so "no config" means empty stored text, which
        // must read like an absent configuration and not as damaged JSON.
        f.preferences->setString(AccountStorage::configKey("1"), config);
        const auto value = f.storage->getAccountNo(QStringLiteral("1"));
        // Presence is compared first, so that a missing value fails here and is never
        // dereferenced.
        QCOMPARE(value.has_value(), !expected.isNull());
        if (value)
            QCOMPARE(*value, expected);
    }

    void damagedConfigFails()
    {
        AccountFixture f;
        f.preferences->setString(AccountStorage::configKey("1"), QStringLiteral("not json"));
        QVERIFY(cacheErrorOf([&] { f.storage->getAccountEnv(QStringLiteral("1")); })
                    .startsWith(QStringLiteral("Failed to load account config: ")));
        // The locations getter reports the same damage under a prefix of its own.
        QVERIFY(cacheErrorOf([&] { f.storage->getAccountLocations(QStringLiteral("1")); })
                    .startsWith(QStringLiteral("Failed to load account locations: ")));
        // Saving merges into the stored configuration and has to read it first, so damaged text
        // ends in the load message, not in a save message.
        QVERIFY(cacheErrorOf([&] { f.storage->saveAccountDomainEnv("1", "d", "e"); })
                    .startsWith(QStringLiteral("Failed to load account config: ")));
    }

    void wronglyTypedValueFailsItsGetter()
    {
        AccountFixture f;
        // The location id is text where a number is expected. The account id is a number, but
        // 18446744073709551615 lies beyond 9223372036854775807, the largest qint64, and must be
        // reported instead of wrapping to a negative value.
        f.preferences->setString(AccountStorage::configKey("1"),
                                 QStringLiteral(R"({"locationId":"4","env":"test","accountId":18446744073709551615})"));
        QVERIFY(cacheErrorOf([&] { f.storage->getLocationId(QStringLiteral("1")); })
                    .startsWith(QStringLiteral("Failed to load account config: ")));
        QCOMPARE(cacheErrorOf([&] { f.storage->getAccountIdValue(QStringLiteral("1")); }),
                 QStringLiteral("Failed to load account config: \"accountId\" is out of range: 18446744073709551615"));
        // Values are checked one at a time: two bad neighbours do not stop a getter whose own
        // value is sound.
        QCOMPARE(f.storage->getAccountEnv(QStringLiteral("1")), std::optional<QString>(QStringLiteral("test")));
    }

    void rememberedCredentials()
    {
        AccountFixture f;
        QVERIFY(!brix::testing::wait(f.storage->getRememberedLoginCredentials()));
        brix::testing::wait(f.storage->saveRememberedLoginCredentials(QStringLiteral("an"), QStringLiteral("pw")));
        QCOMPARE(brix::testing::wait(f.storage->getRememberedLoginCredentials()),
                 std::optional<RememberedLoginCredentials>(RememberedLoginCredentials{"an", "pw"}));
        // The password must not turn up in the preferences.
        QVERIFY(!f.preferences->containsKey(QStringLiteral("remembered_login_password")));

        // A name with an empty password does not count as remembered and reads as none.
        brix::testing::wait(f.storage->saveRememberedLoginCredentials(QStringLiteral("an"), QString()));
        QVERIFY(!brix::testing::wait(f.storage->getRememberedLoginCredentials()));

        brix::testing::wait(f.storage->clearRememberedLoginCredentials());
        // Clearing must leave nothing behind in the secure store.
        QVERIFY(f.secure->values.isEmpty());

        // Here a failing secure store reads as nothing remembered, whereas loading accounts throws
        // in the same situation.
        f.secure->failing = true;
        QVERIFY(!brix::testing::wait(f.storage->getRememberedLoginCredentials()));
    }

    void useOfflineDataDefaultsToTrue()
    {
        AccountFixture f;
        // An unset switch counts as true, so turning it off has to store an explicit false.
        QVERIFY(f.storage->getUseOfflineData());
        f.storage->setUseOfflineData(false);
        QVERIFY(!f.storage->getUseOfflineData());
    }
};

BRIX_TEST_CLASS(AccountStorageTest)
#include "account_storage_test.moc"
