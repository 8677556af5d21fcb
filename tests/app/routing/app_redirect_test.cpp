/*
 * Checks appRedirect as a plain function, without router or widgets: a path, an optional mode and
 * facts about the account go in, and a new path or nothing comes out. factsFor turns a Who into
 * those facts, and each table row gives a person, the place they ask for and the place they should
 * be sent. The rows run from signed-out people through accounts without a store to owners, staff
 * and staff managers.
 */
#include "app/routing/app_redirect.h"
#include "test_registry.h"

#include <QTest>

using namespace brix;

namespace {

// nobody has no active account at all, while noSession has an account but no config.
enum class Who { nobody, ownerNoStore, ownerWithStore, staffNoStore, staffWithStore, staffManager, noSession };

// Builds the facts in layers and returns early: nobody gets none, noSession gets the account
// alone, and the others get an account and a config that share one id.
RedirectFacts factsFor(Who who)
{
    RedirectFacts facts;
    if (who == Who::nobody)
        return facts;
    UserAccount account;
    account.id = QStringLiteral("7");
    account.name = QStringLiteral("Nguyễn Văn An");
    account.roles = Json::array();
    facts.activeAccount = account;
    if (who == Who::noSession)
        return facts;
    AccountConfig config;
    config.id = account.id;
    // A staff manager has the same user type as other staff; only the role added below sets the
    // two apart.
    const bool staff = who == Who::staffNoStore || who == Who::staffWithStore || who == Who::staffManager;
    config.userType = staff ? QStringLiteral("2") : QStringLiteral("1");
    // Leaving locationId unset is what makes an account one without a store.
    if (who != Who::ownerNoStore && who != Who::staffNoStore)
        config.locationId = 12;
    // The role is set on the account inside facts, which was filled earlier; the local one is no
    // longer used for it.
    if (who == Who::staffManager)
        facts.activeAccount->roles = Json::parse(R"(["QLCH"])");
    facts.config = config;
    return facts;
}

}  // namespace

// Lets Who be a column type in the test table. The macro has to stand outside any namespace.
Q_DECLARE_METATYPE(Who)

class AppRedirectTest : public QObject {
    Q_OBJECT
private slots:
    void redirect_data()
    {
        QTest::addColumn<Who>("who");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("mode");    // null: no "mode" query
        QTest::addColumn<QString>("target");  // null: stays

        // A default QString is null, and redirect() reads null as staying. An empty but non-null
        // text would count as a target.
        const QString stay;
        QTest::newRow("nobody: home to login") << Who::nobody << "/home" << QString() << "/login";
        QTest::newRow("nobody: root to login") << Who::nobody << "/" << QString() << "/login";
        QTest::newRow("nobody: login stays") << Who::nobody << "/login" << QString() << stay;
        QTest::newRow("nobody: login add stays") << Who::nobody << "/login" << "add" << stay;
        QTest::newRow("nobody: initialization stays") << Who::nobody << "/initialization" << QString() << stay;
        QTest::newRow("nobody: pos to login") << Who::nobody << "/pos" << QString() << "/login";

        // Only the mode "add" keeps a signed-in person on the login page; "edit" is treated like
        // no mode at all.
        QTest::newRow("owner+store: login to home") << Who::ownerWithStore << "/login" << QString() << "/home";
        QTest::newRow("owner+store: login other mode") << Who::ownerWithStore << "/login" << "edit" << "/home";
        QTest::newRow("owner+store: login add stays") << Who::ownerWithStore << "/login" << "add" << stay;
        QTest::newRow("owner+store: initialization to home")
            << Who::ownerWithStore << "/initialization" << QString() << "/home";
        QTest::newRow("owner+store: home stays") << Who::ownerWithStore << "/home" << QString() << stay;
        QTest::newRow("owner+store: reports stay") << Who::ownerWithStore << "/reports/tax" << QString() << stay;
        // The old prefix is replaced only where a segment ends and the rest is kept: "/pos/x"
        // becomes "/table-pos/x", while "/posx" is left alone.
        QTest::newRow("owner+store: pos") << Who::ownerWithStore << "/pos" << QString() << "/table-pos";
        QTest::newRow("owner+store: beneath pos") << Who::ownerWithStore << "/pos/x" << QString() << "/table-pos/x";
        QTest::newRow("owner+store: pos lookalike stays") << Who::ownerWithStore << "/posx" << QString() << stay;

        QTest::newRow("owner no store: login") << Who::ownerNoStore << "/login" << QString() << "/initialization";
        QTest::newRow("owner no store: login add stays") << Who::ownerNoStore << "/login" << "add" << stay;
        QTest::newRow("owner no store: home") << Who::ownerNoStore << "/home" << QString() << "/initialization";
        QTest::newRow("owner no store: initialization stays")
            << Who::ownerNoStore << "/initialization" << QString() << stay;
        QTest::newRow("staff no store: login") << Who::staffNoStore << "/login" << QString() << "/initialization";
        QTest::newRow("staff no store: products")
            << Who::staffNoStore << "/products" << QString() << "/initialization";
        // An account without a config is sent the same way as one without a store.
        QTest::newRow("no session: home") << Who::noSession << "/home" << QString() << "/initialization";

        QTest::newRow("staff+store: login") << Who::staffWithStore << "/login" << QString() << "/table-pos";
        QTest::newRow("staff+store: initialization")
            << Who::staffWithStore << "/initialization" << QString() << "/table-pos";
        // Staff are kept out of the overview, the reports, the sales history and what lies beneath
        // unpaid orders, yet the settings under "/home" stay open to them. A rule on the "/home"
        // prefix alone would break the settings rows.
        QTest::newRow("staff+store: home") << Who::staffWithStore << "/home" << QString() << "/products";
        QTest::newRow("staff+store: report") << Who::staffWithStore << "/reports/products" << QString() << "/products";
        QTest::newRow("staff+store: sales history")
            << Who::staffWithStore << "/sales-history" << QString() << "/products";
        QTest::newRow("staff+store: unpaid orders beneath")
            << Who::staffWithStore << "/unpaid-orders/3" << QString() << "/products";
        QTest::newRow("staff+store: settings stay")
            << Who::staffWithStore << "/home/settings" << QString() << stay;
        QTest::newRow("staff+store: settings page stays")
            << Who::staffWithStore << "/home/settings/store-info" << QString() << stay;
        QTest::newRow("staff+store: pos") << Who::staffWithStore << "/pos" << QString() << "/table-pos";
        QTest::newRow("staff+store: table-pos stays") << Who::staffWithStore << "/table-pos" << QString() << stay;
        // The role lifts these limits, though the user type is still that of staff.
        QTest::newRow("staff manager: home stays") << Who::staffManager << "/home" << QString() << stay;
        QTest::newRow("staff manager: reports stay") << Who::staffManager << "/reports" << QString() << stay;
    }
    void redirect()
    {
        QFETCH(Who, who);
        QFETCH(QString, path);
        QFETCH(QString, mode);
        QFETCH(QString, target);
        // Null cells become nullopt, so the comparison checks both whether there is a redirect and
        // where it leads.
        const std::optional<QString> modeValue = mode.isNull() ? std::nullopt : std::optional(mode);
        const std::optional<QString> expected = target.isNull() ? std::nullopt : std::optional(target);
        QCOMPARE(appRedirect(path, modeValue, factsFor(who)), expected);
    }
};

BRIX_TEST_CLASS(AppRedirectTest)
#include "app_redirect_test.moc"
