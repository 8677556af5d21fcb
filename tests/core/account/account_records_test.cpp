/*
 * Checks the plain records behind accounts and sessions: the JSON form of UserAccount, its
 * equality and hash, the initials, the user kinds of AccountConfig and the lineage of
 * AccountSession. Most tests start from one sample account, write it or change a field, and
 * compare the result. Tokens run through several of them, because the JSON form leaves them out
 * while equality counts them. The tables in the _data slots feed the slot of the same name, one
 * run for each row.
 */
#include "core/model/account_config.h"
#include "core/account/account_session.h"
#include "core/model/user_account.h"
#include "test_registry.h"

#include <QTest>

using brix::Json;
using brix::UserAccount;

namespace {

// The exact JSON test spells these values out, so a change here has to be made there too. The
// avatar stays unset to show how an empty optional is written, and the name has letters outside
// ASCII.
UserAccount sampleAccount()
{
    UserAccount account;
    account.id = QStringLiteral("42");
    account.mail = QStringLiteral("an@shop.example.vn");
    account.name = QStringLiteral("Nguyễn Văn An");
    account.roles = Json::parse(R"([{"role_code":"NVBH","role_name":"Seller","role_id":3}])");
    account.teams = Json::parse(R"(["t1"])");
    account.token = QStringLiteral("tok");
    account.refreshToken = QStringLiteral("ref");
    // Local time with 123 ms, so the written text "2025-03-14T09:05:07.123" shows that
    // milliseconds are kept and no zone is added.
    account.lastActive = QDateTime(QDate(2025, 3, 14), QTime(9, 5, 7, 123), Qt::LocalTime);
    account.isActive = true;
    return account;
}

}  // namespace

class AccountRecordsTest : public QObject {
    Q_OBJECT
private slots:
    // At most two letters are taken, from the first two words, in upper case: "nguyễn văn an"
    // gives "NV" and the third word is dropped. A run of blanks counts as one separator, so "  an
    // binh  " gives "AB". With no word at all the result is "?".
    void initials_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        QTest::newRow("three words") << "nguyễn văn an" << "NV";
        QTest::newRow("one word") << "an" << "A";
        QTest::newRow("empty") << "" << "?";
        QTest::newRow("blanks only") << "   " << "?";
        QTest::newRow("extra blanks") << "  an   binh  " << "AB";
    }
    void initials()
    {
        QFETCH(QString, name);
        QFETCH(QString, expected);
        UserAccount account;
        account.name = name;
        QCOMPARE(account.initials(), expected);
    }

    // The whole text is compared, not single keys, so a reordered key, a left-out null or an added
    // token field fails the test.
    void jsonFormHasExactKeysAndNoTokens()
    {
        const Json json = sampleAccount().toJson();
        QCOMPARE(brix::jsonToQString(json),
                 QStringLiteral(R"({"id":"42","mail":"an@shop.example.vn","name":"Nguyễn Văn An",)"
                                R"("avatar":null,"roles":[{"role_code":"NVBH","role_name":"Seller","role_id":3}],)"
                                R"("teams":["t1"],"lastActive":"2025-03-14T09:05:07.123","isActive":true})"));
    }

    void jsonRoundTripKeepsEverythingButTokens()
    {
        const UserAccount original = sampleAccount();
        UserAccount read = UserAccount::fromJson(original.toJson());
        QCOMPARE(read.token, QString());
        // The JSON carries no tokens, so they are put back by hand; without this the equality
        // below would fail on them alone.
        read.token = original.token;
        read.refreshToken = original.refreshToken;
        QVERIFY(read == original);
        QCOMPARE(qHash(read), qHash(original));
    }

    // Unset optionals are written as null, and when reading, a missing key counts the same as
    // unset. Only id and name are given here.
    void jsonOfNewAccount()
    {
        UserAccount account;
        account.id = QStringLiteral("1");
        account.name = QStringLiteral("A");
        const Json json = account.toJson();
        QVERIFY(json["lastActive"].is_null());
        QCOMPARE(json["isActive"], Json(false));
        QVERIFY(json["mail"].is_null());
        const UserAccount read = UserAccount::fromJson(Json::parse(R"({"id":"1","name":"A"})"));
        QVERIFY(!read.isActive);
        QVERIFY(!read.lastActive.has_value());
    }

    // Each object row breaks one field and keeps the rest valid, so the exception can only come
    // from that field.
    void fromJsonRejectsWrongTypes_data()
    {
        QTest::addColumn<QString>("json");
        QTest::newRow("id number") << R"({"id":1,"name":"A"})";
        QTest::newRow("name missing") << R"({"id":"1"})";
        QTest::newRow("mail number") << R"({"id":"1","name":"A","mail":3})";
        QTest::newRow("isActive text") << R"({"id":"1","name":"A","isActive":"yes"})";
        QTest::newRow("bad date") << R"({"id":"1","name":"A","lastActive":"yesterday"})";
        QTest::newRow("not an object") << R"(["1"])";
    }
    void fromJsonRejectsWrongTypes()
    {
        QFETCH(QString, json);
        // The parse result is dereferenced without a check, so each row must be well-formed JSON
        // that is wrong only in its shape.
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, UserAccount::fromJson(*brix::tryParseJson(json)));
    }

    void readsLastActiveWithZoneAsLocal()
    {
        const UserAccount read = UserAccount::fromJson(
            Json::parse(R"({"id":"1","name":"A","lastActive":"2025-03-14T02:00:00.000Z"})"));
        QVERIFY(read.lastActive.has_value());
        // Compared in UTC, so the test holds in whatever time zone the machine runs: 02:00Z must
        // stay the same instant after the change to local time.
        QCOMPARE(read.lastActive->toUTC(), QDateTime(QDate(2025, 3, 14), QTime(2, 0), Qt::UTC));
    }

    // List order matters but key order inside a record does not. A null value and an empty list
    // are different, so "no roles given" is not taken for "no roles".
    void equalityComparesRolesDeeply_data()
    {
        QTest::addColumn<QString>("rolesA");
        QTest::addColumn<QString>("rolesB");
        QTest::addColumn<bool>("equal");
        QTest::newRow("codes swapped") << R"(["A","B"])" << R"(["B","A"])" << false;
        QTest::newRow("same records") << R"([{"role_code":"A","role_id":1}])"
                                      << R"([{"role_code":"A","role_id":1}])" << true;
        QTest::newRow("record keys reordered") << R"([{"role_code":"A","role_id":1}])"
                                               << R"([{"role_id":1,"role_code":"A"}])" << true;
        QTest::newRow("nested value differs") << R"([{"role_code":"A","role_id":1}])"
                                              << R"([{"role_code":"A","role_id":2}])" << false;
        QTest::newRow("null and empty list") << "null" << "[]" << false;
    }
    void equalityComparesRolesDeeply()
    {
        QFETCH(QString, rolesA);
        QFETCH(QString, rolesB);
        QFETCH(bool, equal);
        UserAccount a = sampleAccount();
        UserAccount b = sampleAccount();
        a.roles = *brix::tryParseJson(rolesA);
        b.roles = *brix::tryParseJson(rolesB);
        QCOMPARE(a == b, equal);
        // Equal accounts must hash alike, or hashed containers would lose them. Unequal ones may
        // still collide, so nothing is asked of their hashes.
        if (equal)
            QCOMPARE(qHash(a), qHash(b));
    }

    // Only the refresh token differs, a field that a comparison through the JSON form would miss.
    void equalityCoversTokens()
    {
        UserAccount a = sampleAccount();
        UserAccount b = a;
        b.refreshToken = QStringLiteral("other");
        QVERIFY(!(a == b));
    }

    void userTypeKinds_data()
    {
        QTest::addColumn<QString>("userType");
        QTest::addColumn<bool>("owner");
        QTest::addColumn<bool>("staff");
        QTest::newRow("owner") << "1" << true << false;
        QTest::newRow("staff") << "2" << false << true;
        QTest::newRow("none") << QString() << false << false;
    }
    void userTypeKinds()
    {
        QFETCH(QString, userType);
        QFETCH(bool, owner);
        QFETCH(bool, staff);
        brix::AccountConfig config;
        // The "none" row passes a null QString, which leaves userType as the config was built;
        // such a user is neither owner nor staff.
        if (!userType.isNull())
            config.userType = userType;
        QCOMPARE(config.isOwnerUser(), owner);
        QCOMPARE(config.isStaffUser(), staff);
    }

    void sessionCopiesKeepLineage()
    {
        brix::AccountConfig config;
        config.id = QStringLiteral("7");
        const brix::AccountSession first(config, QStringLiteral("t"), QStringLiteral("r"));
        const brix::AccountSession second(config, QStringLiteral("t"), QStringLiteral("r"));
        // Same config and same tokens, yet no shared lineage: it comes from how a session was
        // made, not from its values.
        QVERIFY(!first.sameLineage(second));

        config.locationId = 5;
        // Both copies in the chain must carry over what the other changed: the result has location
        // 5 from the first step and token "t2" from the second. Only renewed() breaks the lineage.
        const brix::AccountSession changed = first.withConfig(config).withTokens(QStringLiteral("t2"), QStringLiteral("r2"));
        QVERIFY(changed.sameLineage(first));
        QCOMPARE(changed.config.locationId, std::optional<qint64>(5));
        QCOMPARE(changed.token, QStringLiteral("t2"));
        QVERIFY(!first.renewed().sameLineage(first));
    }
};

// The moc output is included below because the Q_OBJECT class is defined in a .cpp; without it the
// meta-object code would be missing at link time.
BRIX_TEST_CLASS(AccountRecordsTest)
#include "account_records_test.moc"
