/*
 * Checks who may see financial pages. isRestrictedRoute tells whether a path is guarded,
 * rolesWithTokenFallback takes the account's roles or, when there are none, those in the token's
 * payload, and canView weighs the roles with the system parameters and the user type.
 * staffJudgedByTokenRoles chains the last two, feeding the roles found in a token into the
 * decision. The policy is called through static functions, so the tests share no state and need no
 * order.
 */
#include "core/permissions/financial_access_policy.h"
#include "test_registry.h"

#include <QTest>

using brix::FinancialAccessPolicy;
using brix::Json;

namespace {

// Places the payload as the middle of three parts separated by dots, in base64url without padding
// as JWTs write it, so that the rows can state their claims as readable JSON.
QString tokenWithPayload(const QByteArray& payload)
{
    return QStringLiteral("eyJhbGciOiJIUzI1NiJ9.")
           + QString::fromLatin1(payload.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals))
           + QStringLiteral(".sig");
}

}  // namespace

class FinancialAccessPolicyTest : public QObject {
    Q_OBJECT
private slots:
    void restrictedRoutes_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("restricted");
        QTest::newRow("home") << "/home" << true;
        // "/home" is restricted only as an exact path, whereas the other restricted entries also
        // cover their children.
        QTest::newRow("home settings") << "/home/settings" << false;
        QTest::newRow("reports") << "/reports" << true;
        QTest::newRow("report detail") << "/reports/revenue" << true;
        // A prefix counts only when a slash follows it, so a longer name with the same beginning
        // stays open.
        QTest::newRow("reports lookalike") << "/reportsx" << false;
        QTest::newRow("sales history") << "/sales-history" << true;
        QTest::newRow("sales history child") << "/sales-history/123/edit" << true;
        QTest::newRow("unpaid orders") << "/unpaid-orders" << true;
        QTest::newRow("unpaid orders child") << "/unpaid-orders/5" << true;
        QTest::newRow("products") << "/products" << false;
        QTest::newRow("root") << "/" << false;
    }
    void restrictedRoutes()
    {
        QFETCH(QString, path);
        QFETCH(bool, restricted);
        QCOMPARE(FinancialAccessPolicy::isRestrictedRoute(path), restricted);
    }

    void canView_data()
    {
        QTest::addColumn<QString>("roles");
        QTest::addColumn<QString>("parameters");  // empty: no system parameters
        QTest::addColumn<QString>("userType");    // null: no user type
        QTest::addColumn<bool>("allowed");
        // Without a user type the view is allowed whatever the roles are.
        QTest::newRow("no user type, no roles") << "null" << "" << QString() << true;
        QTest::newRow("no user type, seller") << R"(["NVBH"])" << "" << QString() << true;
        // User type "1" needs no role, while type "2" is judged by its roles in the rows below.
        QTest::newRow("owner") << "[]" << "" << "1" << true;
        QTest::newRow("staff without roles") << "[]" << "" << "2" << false;
        // Codes are trimmed and compared without regard to case, so "  qlch " counts as QLCH.
        QTest::newRow("staff manager lower case record")
            << R"([{"role_code":"  qlch "}])" << "" << "2" << true;
        // A null role_code is passed over and role_name is used; role_id comes last, as the next
        // row shows.
        QTest::newRow("role_name when no role_code")
            << R"([{"role_code":null,"role_name":"KTCH"}])" << "" << "2" << true;
        QTest::newRow("role_id when no code or name")
            << R"([{"role_id":"QLHT"}])" << "" << "2" << true;
        QTest::newRow("role codes list") << R"(["x","QLCT"])" << "" << "2" << true;
        // NVBH alone is not enough for type "2": SP_SALE_VIEW_INVOICE must also be 1, as number or
        // text, either inside a record's param_value or as the plain value.
        QTest::newRow("seller, record value number 1")
            << R"("NVBH")" << R"({"SP_SALE_VIEW_INVOICE":{"param_value":1}})" << "2" << true;
        QTest::newRow("seller, record value text 1")
            << R"("NVBH")" << R"({"SP_SALE_VIEW_INVOICE":{"param_value":"1"}})" << "2" << true;
        QTest::newRow("seller, plain value 1")
            << R"(["nvbh"])" << R"({"SP_SALE_VIEW_INVOICE":"1"})" << "2" << true;
        QTest::newRow("seller, record value 0")
            << R"("NVBH")" << R"({"SP_SALE_VIEW_INVOICE":{"param_value":0}})" << "2" << false;
        QTest::newRow("seller, no such parameter")
            << R"("NVBH")" << R"({"SP_OTHER":"1"})" << "2" << false;
        QTest::newRow("seller, no parameters") << R"("NVBH")" << "" << "2" << false;
        QTest::newRow("seller, record without value")
            << R"("NVBH")" << R"({"SP_SALE_VIEW_INVOICE":{"param_name":"SP_SALE_VIEW_INVOICE"}})" << "2" << false;
        // The parameter opens the view for sellers only; with another role it changes nothing.
        QTest::newRow("unknown role") << R"(["CASHIER"])" << R"({"SP_SALE_VIEW_INVOICE":"1"})" << "2" << false;
    }
    void canView()
    {
        QFETCH(QString, roles);
        QFETCH(QString, parameters);
        QFETCH(QString, userType);
        QFETCH(bool, allowed);
        std::optional<brix::SystemParameters> params;
        if (!parameters.isEmpty())
            params = *brix::tryParseJson(parameters);
        std::optional<QString> type;
        // Only a null string leaves the type unset, which is a case of its own: it allows the
        // view, where type "2" without roles is refused.
        if (!userType.isNull())
            type = userType;
        QCOMPARE(FinancialAccessPolicy::canView(*brix::tryParseJson(roles), params, type), allowed);
    }

    void normalizeRoleCodes()
    {
        // " a " becomes "A" and merges with the last record, the first record falls through to its
        // role_id 7, the bare 5 becomes text, and null and "" are dropped. Six elements leave
        // three codes.
        const auto codes = FinancialAccessPolicy::normalizeRoleCodes(
            Json::parse(R"([" a ", null, "", {"role_code":null,"role_name":null,"role_id":7}, 5, {"role_code":"A"}])"));
        QCOMPARE(codes, (QSet<QString>{QStringLiteral("A"), QStringLiteral("7"), QStringLiteral("5")}));
        QVERIFY(FinancialAccessPolicy::normalizeRoleCodes(Json()).isEmpty());
    }

    void tokenFallback_data()
    {
        QTest::addColumn<QString>("roles");
        QTest::addColumn<QString>("token");
        QTest::addColumn<QString>("expected");
        const QString kt = tokenWithPayload(R"({"sub":"1","roles":["KTCH"]})");
        // Roles that are present are kept as they are; the token's KTCH is neither added nor
        // preferred.
        QTest::newRow("own roles win") << R"(["NVBH"])" << kt << R"(["NVBH"])";
        QTest::newRow("empty roles use token") << "[]" << kt << R"(["KTCH"])";
        QTest::newRow("null roles use token") << "null" << kt << R"(["KTCH"])";
        QTest::newRow("no token") << "[]" << "" << "[]";
        // Too few parts, or a payload without usable roles, is not an error: the given empty list
        // comes back.
        QTest::newRow("token of two parts") << "[]" << "a.b" << "[]";
        QTest::newRow("token without roles claim")
            << "[]" << tokenWithPayload(R"({"sub":"1"})") << "[]";
        QTest::newRow("token roles null") << "[]" << tokenWithPayload(R"({"roles":null})") << "[]";
    }
    void tokenFallback()
    {
        QFETCH(QString, roles);
        QFETCH(QString, token);
        QFETCH(QString, expected);
        const Json result = FinancialAccessPolicy::rolesWithTokenFallback(*brix::tryParseJson(roles), token);
        QCOMPARE(brix::jsonToQString(result), expected);
    }

    void staffJudgedByTokenRoles()
    {
        const Json roles = FinancialAccessPolicy::rolesWithTokenFallback(
            Json::array(), tokenWithPayload(R"({"roles":["KTCH"]})"));
        QVERIFY(FinancialAccessPolicy::canView(roles, std::nullopt, QStringLiteral("2")));
        // Text that is no token leaves the roles empty, so the same staff type is now refused.
        const Json none = FinancialAccessPolicy::rolesWithTokenFallback(Json::array(), QStringLiteral("not-a-jwt"));
        QVERIFY(!FinancialAccessPolicy::canView(none, std::nullopt, QStringLiteral("2")));
    }
};

BRIX_TEST_CLASS(FinancialAccessPolicyTest)
#include "financial_access_policy_test.moc"
