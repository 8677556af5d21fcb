/*
 * Tests that drive a Router over route tables held in memory and compare its location, its state,
 * its signals and the widgets on show. Page builders give each widget an object name, so a test
 * can tell by name which page is on top, and some also log the RouterState they were built with.
 * Pages leave through deferred deletion and a finished push resumes its awaiting coroutine from
 * the event loop. A test therefore has to call flushDeletes or processEvents before it checks that
 * a widget is gone or that a result has arrived.
 */
#include "platform/async/error_boundary.h"
#include "platform/routing/router.h"
#include "test_registry.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>
#include <QVBoxLayout>

using brix::PageBuilder;
using brix::RouteDef;
using brix::Router;
using brix::RouterOptions;
using brix::RouterState;
using brix::ShellRouteDef;

namespace {

// A page named after its route; every state it was built with goes to `log`.
PageBuilder page(const QString& name, std::vector<RouterState>* log = nullptr)
{
    // The builder keeps a copy of the name but only a pointer to the log. The log has to outlive
    // the router that holds the builder, so tests declare the vector before the router.
    return [name, log](const RouterState& state) -> QWidget* {
        if (log)
            log->push_back(state);
        auto* label = new QLabel(name);
        // The object name, not the label's text, is what currentPageName and the findChild checks
        // look for.
        label->setObjectName(name);
        return label;
    };
}

// Wraps the stack the router hands in below a bar. The name "mainLayout" is how currentLayout
// recognises this widget, so the two must change together.
QWidget* shellLayout(const RouterState&, QWidget* pages)
{
    auto* layout = new QWidget;
    layout->setObjectName(QStringLiteral("mainLayout"));
    auto* box = new QVBoxLayout(layout);
    auto* bar = new QLabel(QStringLiteral("bar"), layout);
    bar->setObjectName(QStringLiteral("appBar"));
    box->addWidget(bar);
    // Adding the stack to an installed layout makes it a child of the layout widget. That lets
    // currentPage find it from the layout, and it is deleted along with the layout.
    box->addWidget(pages);
    return layout;
}

// The page the user sees, looking through shell layouts.
QWidget* currentPage(const Router& router)
{
    // The cast is unchecked and relies on the router's host being a QStackedWidget that still
    // exists, so this cannot be used once the host has been destroyed.
    QWidget* current = static_cast<QStackedWidget*>(router.widget())->currentWidget();
    while (current) {
        // findChild prefers the nearest match, so each round goes one shell deeper. For "/b" in
        // the nested shell test it steps from outer to inner to the label "b", which holds no such
        // stack and ends the loop. An empty stack gives null and ends it too.
        auto* pages = current->findChild<QStackedWidget*>(QStringLiteral("routerShellPages"));
        if (!pages)
            break;
        current = pages->currentWidget();
    }
    return current;
}

// An empty name means that no page is shown, so comparing with an expected name fails cleanly
// instead of reading a null pointer.
QString currentPageName(const Router& router)
{
    QWidget* page = currentPage(router);
    return page ? page->objectName() : QString();
}

// Gives null when the top widget is not a shell layout. Tests use that to show that a page stands
// outside the shell.
QWidget* currentLayout(const Router& router)
{
    QWidget* top = static_cast<QStackedWidget*>(router.widget())->currentWidget();
    return top && top->objectName() == QLatin1String("mainLayout") ? top : nullptr;
}

// Delivers pending deleteLater requests for all objects at once. Running processEvents from a test
// function would not do so, and a QPointer to a dropped page would still be set.
void flushDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The route table of a small app: a shell around the signed-in pages.
std::vector<brix::RouteNode> appRoutes(std::vector<RouterState>* log = nullptr,
                                       int* shellBuilds = nullptr)
{
    // "/" has no page and only redirects, and "/login" lies outside the shell. A shell adds
    // nothing to the path, so the routes directly inside it start with a slash, while children of
    // a RouteDef are relative and extend their parent's path. Many tests depend on this nesting:
    // "/home/settings/staff/42" passes through four routes, which makes four stack entries.
    return {
        RouteDef{.path = "/", .redirect = [](const RouterState&) { return QString("/home"); }},
        RouteDef{.path = "/login", .builder = page("login", log)},
        ShellRouteDef{
            .builder =
                [shellBuilds](const RouterState& state, QWidget* pages) {
                    // Counts how often the layout is built, so a test can tell a kept layout from
                    // a rebuilt one. The counter must outlive the router.
                    if (shellBuilds)
                        ++*shellBuilds;
                    return shellLayout(state, pages);
                },
            .routes =
                {
                    RouteDef{.path = "/home",
                             .builder = page("home", log),
                             .routes = {RouteDef{
                                 .path = "settings",
                                 .builder = page("settings", log),
                                 .routes = {RouteDef{
                                     .path = "staff",
                                     .builder = page("staff", log),
                                     .routes = {RouteDef{.path = ":userId",
                                                         .builder = page("staffEdit", log)}}}}}}},
                    RouteDef{.path = "/customers/groups",
                             .builder = page("groups", log),
                             .routes = {RouteDef{.path = "new", .builder = page("groupNew", log)},
                                        RouteDef{.path = ":categoryId/edit",
                                                 .builder = page("groupEdit", log)}}},
                    RouteDef{.path = "/products/toppings",
                             .builder = page("toppings", log),
                             .routes = {RouteDef{
                                 .path = ":toppingId",
                                 .builder = page("toppingEdit", log),
                                 .routes = {RouteDef{.path = "linked",
                                                     .builder = page("toppingLinked", log)}}}}},
                },
        },
    };
}

using PushOutcome = std::shared_ptr<std::optional<std::any>>;

// Parameters are taken by value because the coroutine frame has to own them once the caller has
// returned. The router may be destroyed while this waits, which is why the pointer is not used
// after the co_await.
QCoro::Task<> awaitPush(Router* router, QString location, std::any extra, PushOutcome out)
{
    *out = co_await router->push(location, std::move(extra));
}

// Starts a push; the outcome is filled once the pushed page returns. Shared, since the
// awaiting coroutine may resume after the test function has returned.
PushOutcome startPush(Router& router, const QString& location, std::any extra = {})
{
    // The outcome has two layers: an empty optional means the push is still waiting, while an
    // optional holding an empty any means the page left without a value. The coroutine starts
    // running at the call, so the push has been requested before this function returns.
    auto out = std::make_shared<std::optional<std::any>>();
    awaitPush(&router, location, std::move(extra), out);
    return out;
}

// Turns the three possible outcomes into text that QCOMPARE can print. A value of a type other
// than QString would make the any_cast throw, so use this only for pushes that end with a QString
// or with nothing.
QString anyText(const PushOutcome& outcome)
{
    const std::optional<std::any>& value = *outcome;
    if (!value)
        return QStringLiteral("<pending>");
    if (!value->has_value())
        return QStringLiteral("<empty>");
    return std::any_cast<QString>(*value);
}

}  // namespace

// Each private slot is run by Qt Test as a test of its own, and a slot ending in "_data" supplies
// the rows for the slot it is named after. Each test constructs its own router, so navigation
// state does not carry over between them.
class RouterTest : public QObject {
    Q_OBJECT
private slots:
    // Location keeps the text as it was given, with its encoding, query and trailing slash, unless
    // a redirect changes it. matchedPath is the pattern from the route table, and is empty when
    // nothing matches.
    void matchesLocations_data()
    {
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("expectedLocation");
        QTest::addColumn<QString>("matchedPath");
        // Parameters are listed as "key=value" in key order, not in the order of the location: a
        // query giving q, flag, x is expected as flag, q, x.
        QTest::addColumn<QStringList>("pathParams");
        QTest::addColumn<QStringList>("queryParams");

        QTest::newRow("plain") << "/login" << "/login" << "/login" << QStringList{}
                               << QStringList{};
        QTest::newRow("query") << "/login?mode=add" << "/login?mode=add" << "/login"
                               << QStringList{} << QStringList{"mode=add"};
        QTest::newRow("nested child") << "/home/settings" << "/home/settings"
                                      << "/home/settings" << QStringList{} << QStringList{};
        QTest::newRow("parameter") << "/home/settings/staff/42" << "/home/settings/staff/42"
                                   << "/home/settings/staff/:userId" << QStringList{"userId=42"}
                                   << QStringList{};
        // The path has to be split at slashes before its pieces are decoded. "a%20b%2Fc" is then
        // one piece with the value "a b/c"; decoding first would give two pieces and match no
        // route.
        QTest::newRow("encoded parameter")
            << "/home/settings/staff/a%20b%2Fc" << "/home/settings/staff/a%20b%2Fc"
            << "/home/settings/staff/:userId" << QStringList{"userId=a b/c"} << QStringList{};
        QTest::newRow("unicode parameter")
            << "/home/settings/staff/Tr%E1%BA%A7n" << "/home/settings/staff/Tr%E1%BA%A7n"
            << "/home/settings/staff/:userId" << QStringList{QString::fromUtf8("userId=Trần")}
            << QStringList{};
        QTest::newRow("query on a literal child")
            << "/customers/groups/new?parentId=7" << "/customers/groups/new?parentId=7"
            << "/customers/groups/new" << QStringList{} << QStringList{"parentId=7"};
        // One child route may span several pieces: ":categoryId/edit" takes both "12" and "edit"
        // below "/customers/groups".
        QTest::newRow("two-piece child") << "/customers/groups/12/edit"
                                         << "/customers/groups/12/edit"
                                         << "/customers/groups/:categoryId/edit"
                                         << QStringList{"categoryId=12"} << QStringList{};
        QTest::newRow("child of a parameter")
            << "/products/toppings/5/linked" << "/products/toppings/5/linked"
            << "/products/toppings/:toppingId/linked" << QStringList{"toppingId=5"}
            << QStringList{};
        // The trailing slash is ignored for matching but stays in the reported location.
        QTest::newRow("trailing slash") << "/home/" << "/home/" << "/home" << QStringList{}
                                        << QStringList{};
        // The query is split at "&" before decoding, so "%26" ends up inside the value:
        // "q=a+b%26c" gives "a b&c", with the plus read as a space. A key without "=" is present
        // with an empty value.
        QTest::newRow("decoded query") << "/login?q=a+b%26c&flag&x=%C4%91" << "/login?q=a+b%26c&flag&x=%C4%91"
                                       << "/login" << QStringList{}
                                       << QStringList{"flag=", "q=a b&c",
                                                      QString::fromUtf8("x=đ")};
        QTest::newRow("repeated query key keeps the last")
            << "/login?mode=add&mode=x" << "/login?mode=add&mode=x" << "/login" << QStringList{}
            << QStringList{"mode=x"};
        // resolve follows redirects itself, so the state already describes "/home" and not the
        // location that was asked for.
        QTest::newRow("route-level redirect") << "/" << "/home" << "/home" << QStringList{}
                                              << QStringList{};
        QTest::newRow("unknown") << "/nowhere" << "/nowhere" << "" << QStringList{}
                                 << QStringList{};
        QTest::newRow("unknown child") << "/home/settings/unknown" << "/home/settings/unknown"
                                       << "" << QStringList{} << QStringList{};
        // A piece left over after the deepest route means no match at all; the router does not
        // fall back to the nearest parent.
        QTest::newRow("too deep") << "/home/settings/staff/1/more" << "/home/settings/staff/1/more"
                                  << "" << QStringList{} << QStringList{};
        QTest::newRow("relative") << "home" << "home" << "" << QStringList{} << QStringList{};
        QTest::newRow("literal is case sensitive") << "/Login" << "/Login" << "" << QStringList{}
                                                   << QStringList{};
    }
    void matchesLocations()
    {
        QFETCH(QString, location);
        QFETCH(QString, expectedLocation);
        QFETCH(QString, matchedPath);
        QFETCH(QStringList, pathParams);
        QFETCH(QStringList, queryParams);

        Router router(appRoutes());
        // resolve answers without a navigation by this test. The same location then goes through
        // go below, and both must agree on location and matched path.
        const RouterState state = router.resolve(location);
        QCOMPARE(state.location, expectedLocation);
        QCOMPARE(state.matchedPath, matchedPath);
        // Exactly one of the two is filled: either a route matched and the error is empty, or the
        // error says why none did.
        QCOMPARE(state.error.isEmpty(), !matchedPath.isEmpty());
        QStringList params;
        for (auto it = state.pathParameters.cbegin(); it != state.pathParameters.cend(); ++it)
            params << it.key() + "=" + it.value();
        QCOMPARE(params, pathParams);
        QStringList query;
        for (auto it = state.queryParameters.cbegin(); it != state.queryParameters.cend(); ++it)
            query << it.key() + "=" + it.value();
        QCOMPARE(query, queryParams);

        // Navigating there shows the matched page or the error page.
        router.go(location);
        QCOMPARE(router.location(), expectedLocation);
        QCOMPARE(router.state().matchedPath, matchedPath);
    }

    // The two accessors report absence differently. pathParameter gives an empty string, so
    // missing and empty look the same, while queryParameter gives an optional that separates
    // "?mode" (an empty text) from no "mode" at all (nullopt).
    void missingParametersAreEmptyOrNothing()
    {
        std::vector<RouterState> log;
        Router router(appRoutes(&log));
        router.go("/customers/groups/new?parentId=7");
        QCOMPARE(log.back().matchedPath, QString("/customers/groups/new"));
        QCOMPARE(log.back().pathParameter("categoryId"), QString(""));
        QCOMPARE(log.back().queryParameter("parentId"), std::optional<QString>("7"));

        router.go("/customers/groups/12/edit");
        // log.back() is the state of the page built last, which here belongs to this navigation.
        // The "parentId" of the earlier location must not have carried over.
        QCOMPARE(log.back().pathParameter("categoryId"), QString("12"));
        QCOMPARE(log.back().queryParameter("parentId"), std::nullopt);

        router.go("/login?mode");
        QCOMPARE(log.back().queryParameter("mode"), std::optional<QString>(""));
    }

    // Each number is an index into the list of tables in the test below, so the rows and that list
    // must keep the same order.
    void rejectsMalformedTables_data()
    {
        QTest::addColumn<int>("table");
        QTest::newRow("relative top-level path") << 0;
        QTest::newRow("absolute child path") << 1;
        QTest::newRow("route without builder or redirect") << 2;
        QTest::newRow("shell without builder") << 3;
        QTest::newRow("unnamed parameter") << 4;
    }
    void rejectsMalformedTables()
    {
        QFETCH(int, table);
        std::vector<std::vector<brix::RouteNode>> tables{
            {RouteDef{.path = "home", .builder = page("home")}},
            {RouteDef{.path = "/home",
                      .builder = page("home"),
                      .routes = {RouteDef{.path = "/settings", .builder = page("s")}}}},
            {RouteDef{.path = "/home"}},
            {ShellRouteDef{.routes = {RouteDef{.path = "/home", .builder = page("home")}}}},
            {RouteDef{.path = "/items/:", .builder = page("item")}},
        };
        // The table is checked while the router is being constructed, before any navigation could
        // reach the bad route. An index past the list would throw std::out_of_range, which does
        // not count as the expected exception, so a mismatched row fails.
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, Router(tables.at(table)));
    }

    void globalRedirectRunsOnInitialLocation()
    {
        // The constructor already navigates to the initial location and calls the redirect, so
        // whatever the redirect captures must exist before the router does.
        QStringList seen;
        Router router(appRoutes(), RouterOptions{
                                       .initialLocation = "/",
                                       .redirect = [&seen](const RouterState& state)
                                           -> std::optional<QString> {
                                           seen << state.location;
                                           return std::nullopt;
                                       },
                                   });
        // The route's own redirect, then the global one again on its target.
        QCOMPARE(seen, (QStringList{"/", "/home"}));
        QCOMPARE(router.location(), QString("/home"));
        QCOMPARE(currentPageName(router), QString("home"));
    }

    // A sign-in guard whose answer depends on a flag captured by reference. Flipping the flag does
    // not navigate by itself; it takes effect at the next go or push.
    void globalRedirectRunsOnGoAndPush()
    {
        bool signedIn = false;
        Router router(appRoutes(),
                      RouterOptions{.redirect = [&signedIn](const RouterState& state)
                                        -> std::optional<QString> {
                                        // Compares the path without its query, so
                                        // "/login?mode=add" counts as the login page too. Letting
                                        // "/login" through is what stops the guard from
                                        // redirecting its own target.
                                        if (!signedIn && state.path != "/login")
                                            return QString("/login");
                                        // A missing "mode" compares as different from "add", so a
                                        // plain "/login" is sent home, while "/login?mode=add"
                                        // stays reachable for a signed-in user.
                                        if (signedIn && state.path == "/login"
                                            && state.queryParameter("mode") != "add")
                                            return QString("/home");
                                        return std::nullopt;
                                    }});
        QCOMPARE(router.location(), QString("/login"));

        router.go("/home/settings");
        QCOMPARE(router.location(), QString("/login"));

        signedIn = true;
        router.go("/login");
        QCOMPARE(router.location(), QString("/home"));

        // The pushed "/login" is redirected to "/home", which is also the page below it. The
        // location looks unchanged, so only canPop shows that a second entry was stacked.
        startPush(router, "/login");
        QCOMPARE(router.location(), QString("/home"));
        QVERIFY(router.canPop());
        router.pop();

        startPush(router, "/login?mode=add");
        QCOMPARE(router.location(), QString("/login?mode=add"));
        QCOMPARE(currentPageName(router), QString("login"));
    }

    // The redirect receives the parsed state of the location it is about to replace. The extra
    // travels on to the target, but the query does not: "/home/settings/staff/9?tab=roles" ends at
    // "/customers/groups/9/edit" with "payload" still attached.
    void redirectSeesParametersAndKeepsExtra()
    {
        RouterState seen;
        std::vector<RouterState> log;
        Router router(appRoutes(&log),
                      RouterOptions{.initialLocation = "/login",
                                    .redirect = [&seen](const RouterState& state)
                                        -> std::optional<QString> {
                                        if (state.path.startsWith("/home/settings/staff/")) {
                                            seen = state;
                                            return "/customers/groups/"
                                                   + state.pathParameter("userId") + "/edit";
                                        }
                                        return std::nullopt;
                                    }});
        router.go("/home/settings/staff/9?tab=roles", QString("payload"));
        QCOMPARE(seen.matchedPath, QString("/home/settings/staff/:userId"));
        QCOMPARE(seen.queryParameter("tab"), std::optional<QString>("roles"));
        QCOMPARE(std::any_cast<QString>(seen.extra), QString("payload"));
        QCOMPARE(router.location(), QString("/customers/groups/9/edit"));
        QCOMPARE(std::any_cast<QString>(log.back().extra), QString("payload"));
    }

    // Five redirects in a row are still followed and the sixth is refused, so the rows sit on both
    // sides of that limit.
    void limitsRedirectsInARow_data()
    {
        QTest::addColumn<int>("redirects");
        QTest::addColumn<bool>("reaches");
        QTest::newRow("none") << 0 << true;
        QTest::newRow("four") << 4 << true;
        QTest::newRow("five") << 5 << true;
        QTest::newRow("six") << 6 << false;
    }
    void limitsRedirectsInARow()
    {
        QFETCH(int, redirects);
        QFETCH(bool, reaches);
        // "/step/n" goes on to "/step/n+1" until n reaches the wanted count; the last
        // redirect is a route-level one so both kinds count towards the limit.
        Router router({RouteDef{.path = "/", .builder = page("root")},
                       RouteDef{.path = "/step/:n",
                                .builder = page("step"),
                                .redirect = [redirects](const RouterState& state)
                                    -> std::optional<QString> {
                                    // With redirects = 4, the global redirect moves 0 to 1, 1 to 2
                                    // and 2 to 3, then this one moves 3 to 4, where neither
                                    // applies: four in all. With 0, neither condition holds at
                                    // "/step/0" and the page is shown directly.
                                    const int n = state.pathParameter("n").toInt();
                                    if (n == redirects - 1)
                                        return QString("/step/%1").arg(n + 1);
                                    return std::nullopt;
                                }}},
                      RouterOptions{.redirect = [redirects](const RouterState& state)
                                        -> std::optional<QString> {
                                        if (!state.path.startsWith("/step/"))
                                            return std::nullopt;
                                        const int n = state.pathParameter("n").toInt();
                                        if (n < redirects - 1)
                                            return QString("/step/%1").arg(n + 1);
                                        return std::nullopt;
                                    }});
        router.go("/step/0");
        if (reaches) {
            QCOMPARE(router.location(), QString("/step/%1").arg(redirects));
            QCOMPARE(currentPageName(router), QString("step"));
            QVERIFY(router.state().error.isEmpty());
        } else {
            // Going over the limit counts as a failed match: the error is set and matchedPath
            // stays empty, as it is for an unknown location.
            QVERIFY2(router.state().error.startsWith("too many redirects"),
                     qPrintable(router.state().error));
            QVERIFY(router.state().matchedPath.isEmpty());
        }
    }

    // The route redirect sends "/a" to "/b" and the global one sends "/b" back to "/a". The repeat
    // is noticed after two redirects, well before the limit on their number, and the message lists
    // the chain up to the first repeated location. The router starts at "/", which takes no part
    // in the loop.
    void redirectLoopShowsErrorPage()
    {
        QString errorSeen;
        Router router({RouteDef{.path = "/", .builder = page("root")},
                       RouteDef{.path = "/a", .redirect = [](const RouterState&) {
                                    return QString("/b");
                                }},
                       RouteDef{.path = "/b", .builder = page("b")}},
                      RouterOptions{.redirect = [](const RouterState& state)
                                        -> std::optional<QString> {
                                        if (state.path == "/b")
                                            return QString("/a");
                                        return std::nullopt;
                                    },
                                    .errorBuilder = [&errorSeen](const RouterState& state) {
                                        errorSeen = state.error;
                                        auto* label = new QLabel("Error: " + state.error);
                                        label->setObjectName("errorPage");
                                        return label;
                                    }});
        router.go("/a");
        QCOMPARE(currentPageName(router), QString("errorPage"));
        QCOMPARE(errorSeen, QString("redirect loop detected: /a => /b => /a"));
    }

    // A redirect that returns the location it was asked about means "stay here". It must be
    // treated as neither a loop nor an endless chain, or such a guard would block its own target.
    void redirectToTheSameLocationStays()
    {
        Router router(appRoutes(), RouterOptions{.initialLocation = "/login",
                                                 .redirect = [](const RouterState& state) {
                                                     return std::optional<QString>(state.location);
                                                 }});
        QCOMPARE(router.location(), QString("/login"));
        QCOMPARE(currentPageName(router), QString("login"));
    }

    void errorPageForUnknownLocation()
    {
        RouterState errorState;
        Router router(appRoutes(), RouterOptions{
                                       .initialLocation = "/home",
                                       .errorBuilder = [&errorState](const RouterState& state) {
                                           errorState = state;
                                           auto* label = new QLabel("Error: " + state.error);
                                           label->setObjectName("errorPage");
                                           return label;
                                       },
                                   });
        // A QPointer becomes null when its widget is deleted, so it can show later that the layout
        // is really gone and not just hidden.
        QPointer<QWidget> layout = currentLayout(router);
        QVERIFY(layout);

        // An unknown location is still a navigation: the router takes on the location and passes
        // the error builder a state with the query parsed and the error filled in.
        router.go("/pos/x?y=1", QString("extra"));
        QCOMPARE(currentPageName(router), QString("errorPage"));
        QCOMPARE(errorState.location, QString("/pos/x?y=1"));
        QCOMPARE(errorState.error, QString("no routes for location: /pos/x?y=1"));
        QCOMPARE(errorState.queryParameter("y"), std::optional<QString>("1"));
        QCOMPARE(router.location(), QString("/pos/x?y=1"));
        // The error page stands outside the shell.
        QVERIFY(!currentLayout(router));
        flushDeletes();
        QVERIFY(!layout);
    }

    // Without an errorBuilder the router shows a QLabel holding the error text. The cast gives
    // null for any other widget, so it is checked before the text is read.
    void defaultErrorPageShowsTheError()
    {
        Router router(appRoutes(), RouterOptions{.initialLocation = "/nowhere"});
        auto* label = qobject_cast<QLabel*>(currentPage(router));
        QVERIFY(label);
        QCOMPARE(label->text(), QString("no routes for location: /nowhere"));
    }

    void pushedErrorPageCanBePopped()
    {
        Router router(appRoutes(), RouterOptions{.initialLocation = "/login"});
        // A failed match that is pushed gets a stack entry of its own, so the page below survives
        // and can be returned to.
        startPush(router, "/nowhere");
        QVERIFY(!router.state().error.isEmpty());
        QVERIFY(router.canPop());
        router.pop();
        QCOMPARE(router.location(), QString("/login"));
        QCOMPARE(currentPageName(router), QString("login"));
    }

    // Pages of one shell share a single layout widget for as long as the stack holds any of them.
    // The test compares widget addresses as well as names, because a rebuilt layout would have the
    // same name but would have lost its state.
    void shellKeepsItsLayoutAcrossItsPages()
    {
        int shellBuilds = 0;
        Router router(appRoutes(nullptr, &shellBuilds), RouterOptions{.initialLocation = "/home"});
        QPointer<QWidget> layout = currentLayout(router);
        QVERIFY(layout);
        QVERIFY(layout->findChild<QWidget*>("home"));
        QCOMPARE(shellBuilds, 1);

        router.go("/customers/groups");
        flushDeletes();
        QCOMPARE(currentLayout(router), layout.data());
        QCOMPARE(currentPageName(router), QString("groups"));
        // Searching below the layout shows that the replaced page was removed from the shell's
        // inner stack and not merely covered.
        QVERIFY(!layout->findChild<QWidget*>("home"));

        startPush(router, "/home/settings");
        QCOMPARE(currentLayout(router), layout.data());
        QCOMPARE(currentPageName(router), QString("settings"));
        QCOMPARE(shellBuilds, 1);

        // A page outside the shell covers it; popping shows the same layout and page.
        QPointer<QWidget> settings = currentPage(router);
        // The login page goes on top of the whole layout, so currentLayout gives null although the
        // layout still exists underneath. After the pop, both the layout and the settings page
        // must be the same objects as before.
        startPush(router, "/login?mode=add");
        QCOMPARE(currentPageName(router), QString("login"));
        QVERIFY(!currentLayout(router));
        router.pop();
        flushDeletes();
        QCOMPARE(currentLayout(router), layout.data());
        QCOMPARE(currentPage(router), settings.data());

        // Leaving the shell drops the layout; coming back builds a new one.
        router.go("/login");
        flushDeletes();
        QVERIFY(!layout);
        QVERIFY(!settings);
        router.go("/home");
        QVERIFY(currentLayout(router));
        QCOMPARE(shellBuilds, 2);
    }

    // The initial location is "/" by default, so the shell is built inside the router's
    // constructor and shellState is filled by the time the next statement runs.
    void shellBuilderGetsTheFirstState()
    {
        RouterState shellState;
        Router router({ShellRouteDef{
                          .builder = [&shellState](const RouterState& state, QWidget* pages) {
                              shellState = state;
                              return shellLayout(state, pages);
                          },
                          .routes = {RouteDef{.path = "/", .builder = page("root")}}}});
        QCOMPARE(shellState.location, QString("/"));
        QCOMPARE(currentPageName(router), QString("root"));
        QVERIFY(currentLayout(router)->findChild<QWidget*>("appBar"));
    }

    void nestedShellsWrapEachOther()
    {
        Router router({ShellRouteDef{
                          .builder =
                              [](const RouterState&, QWidget* pages) {
                                  auto* outer = new QWidget;
                                  outer->setObjectName("outer");
                                  (new QVBoxLayout(outer))->addWidget(pages);
                                  return outer;
                              },
                          .routes = {RouteDef{.path = "/a", .builder = page("a")},
                                     ShellRouteDef{
                                         .builder =
                                             [](const RouterState&, QWidget* pages) {
                                                 auto* inner = new QWidget;
                                                 inner->setObjectName("inner");
                                                 (new QVBoxLayout(inner))->addWidget(pages);
                                                 return inner;
                                             },
                                         .routes = {RouteDef{.path = "/b",
                                                             .builder = page("b")}}}}}},
                      RouterOptions{.initialLocation = "/a"});
        // Reads the host directly, because currentLayout recognises only layouts named
        // "mainLayout" and these are called "outer" and "inner".
        auto* host = static_cast<QStackedWidget*>(router.widget());
        QPointer<QWidget> outer = host->currentWidget();
        QCOMPARE(outer->objectName(), QString("outer"));
        QCOMPARE(currentPageName(router), QString("a"));
        router.go("/b");
        flushDeletes();
        // "/a" and "/b" both lie under the outer shell, so it stays the same object while the
        // inner shell comes and goes. Going back to "/a" must remove the inner one, not leave it
        // hidden.
        QCOMPARE(host->currentWidget(), outer.data());
        QVERIFY(outer->findChild<QWidget*>("inner"));
        QCOMPARE(currentPageName(router), QString("b"));
        router.go("/a");
        flushDeletes();
        QCOMPARE(host->currentWidget(), outer.data());
        QVERIFY(!outer->findChild<QWidget*>("inner"));
        QCOMPARE(currentPageName(router), QString("a"));
    }

    void pushGivesThePoppedValue()
    {
        Router router(appRoutes(), RouterOptions{.initialLocation = "/home"});
        QVERIFY(!router.canPop());
        auto result = startPush(router, "/customers/groups/new?parentId=7");
        QCOMPARE(router.location(), QString("/customers/groups/new?parentId=7"));
        QCOMPARE(currentPageName(router), QString("groupNew"));
        QVERIFY(router.canPop());
        QVERIFY(!*result);

        // The value given to pop becomes the result of the push that opened the page. Location and
        // page change before pop returns, but the awaiting coroutine does not run until events are
        // processed.
        router.pop(QString("saved"));
        QCOMPARE(router.location(), QString("/home"));
        QCOMPARE(currentPageName(router), QString("home"));
        QVERIFY(!router.canPop());
        QVERIFY(!*result);  // the awaiting code resumes from the event loop
        QCoreApplication::processEvents();
        QCOMPARE(anyText(result), QString("saved"));
    }

    // However a pushed page leaves, its push has to finish, or the awaiting code would hang.
    // Without a value to hand over, it finishes with an empty any.
    void pushEndsEmptyWhenThePageLeavesOtherwise_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("pop without value") << "pop";
        QTest::newRow("go replaces the stack") << "go";
        QTest::newRow("router destroyed") << "destroy";
    }
    void pushEndsEmptyWhenThePageLeavesOtherwise()
    {
        QFETCH(QString, how);
        // Held by pointer so that one row can destroy the router while two pushes are still
        // waiting.
        auto router = std::make_unique<Router>(appRoutes(), RouterOptions{.initialLocation = "/home"});
        auto first = startPush(*router, "/home/settings");
        auto second = startPush(*router, "/home/settings/staff");
        // A pop ends only the topmost push, so the first one keeps waiting. Replacing the stack or
        // destroying the router ends both.
        if (how == "pop") {
            router->pop();
            QCoreApplication::processEvents();
            QCOMPARE(anyText(second), QString("<empty>"));
            QVERIFY(!*first);
            return;
        }
        if (how == "go")
            router->go("/login");
        else
            router.reset();
        QCoreApplication::processEvents();
        QCOMPARE(anyText(first), QString("<empty>"));
        QCOMPARE(anyText(second), QString("<empty>"));
    }

    void goToANestedLocationStacksItsParents()
    {
        std::vector<RouterState> log;
        Router router(appRoutes(&log), RouterOptions{.initialLocation = "/login"});
        // Drops the entry logged for the initial login page, so that the size below counts only
        // what go builds.
        log.clear();
        router.go("/home/settings/staff/a%20b?tab=1", QString("extra"));
        // Only the top page is built until the others are shown.
        QCOMPARE(log.size(), std::size_t(1));
        QCOMPARE(currentPageName(router), QString("staffEdit"));
        QVERIFY(router.canPop());

        router.pop();
        // Each parent entry has a location made from its own part of the path. The query and the
        // extra belong to the target alone, so "?tab=1" and "extra" do not show up here. The page
        // was built by this pop, which is why it is now the last one in the log.
        QCOMPARE(router.location(), QString("/home/settings/staff"));
        QCOMPARE(currentPageName(router), QString("staff"));
        QCOMPARE(log.back().matchedPath, QString("/home/settings/staff"));
        QVERIFY(!log.back().extra.has_value());
        QVERIFY(log.back().queryParameters.isEmpty());

        router.pop();
        router.pop();
        QCOMPARE(router.location(), QString("/home"));
        QVERIFY(!router.canPop());
        // A pop on the last entry changes nothing, so callers may pop without asking canPop first.
        router.pop();  // nothing to pop
        QCOMPARE(router.location(), QString("/home"));
        QCOMPARE(currentPageName(router), QString("home"));
    }

    void ancestorPagesGetTheirOwnParameters()
    {
        std::vector<RouterState> log;
        Router router(appRoutes(&log), RouterOptions{.initialLocation = "/products/toppings/t%201/linked"});
        QCOMPARE(log.back().pathParameter("toppingId"), QString("t 1"));
        router.pop();
        // The parent's location keeps the piece as it was encoded, "t%201", while its parameter is
        // decoded to "t 1". Building the location from the decoded value would put a bare space
        // into it.
        QCOMPARE(router.location(), QString("/products/toppings/t%201"));
        QCOMPARE(log.back().matchedPath, QString("/products/toppings/:toppingId"));
        QCOMPARE(log.back().pathParameter("toppingId"), QString("t 1"));
    }

    void goReplacesTheStack()
    {
        Router router(appRoutes(), RouterOptions{.initialLocation = "/home"});
        startPush(router, "/home/settings");
        // This page ends up in the middle of the stack, covered by the next push. It must be
        // deleted as well, not only the page on top.
        QPointer<QWidget> settings = currentPage(router);
        startPush(router, "/customers/groups");
        QVERIFY(router.canPop());

        router.go("/products/toppings");
        QVERIFY(!router.canPop());
        QCOMPARE(currentPageName(router), QString("toppings"));
        flushDeletes();
        QVERIFY(!settings);
        auto* pages = currentLayout(router)->findChild<QStackedWidget*>("routerShellPages");
        // The shell's layout stays in use, so its inner stack would collect old pages if any were
        // left behind. One page remains: the new one.
        QCOMPARE(pages->count(), 1);
    }

    // The extra is a std::any handed to the page's builder and kept in the router's state. Reading
    // it back needs the exact type that was stored, so the pushed 42 comes out as int.
    void extraIsDeliveredWithEachNavigation()
    {
        std::vector<RouterState> log;
        Router router(appRoutes(&log), RouterOptions{.initialLocation = "/login"});
        QVERIFY(!log.back().extra.has_value());

        router.go("/home/settings/staff/3", QVariantMap{{"name", "An"}});
        QCOMPARE(std::any_cast<QVariantMap>(log.back().extra).value("name"), QVariant("An"));
        QCOMPARE(std::any_cast<QVariantMap>(router.state().extra).value("name"), QVariant("An"));

        startPush(router, "/login", 42);
        QCOMPARE(std::any_cast<int>(log.back().extra), 42);

        router.go("/login");
        // An extra lasts for a single navigation: one made without it gives an empty any, not the
        // value from before.
        QVERIFY(!log.back().extra.has_value());
    }

    void signalsLocationChanges()
    {
        Router router(appRoutes(), RouterOptions{.initialLocation = "/home"});
        // Connected after construction, so the move to the initial location is not among the
        // recorded changes.
        QSignalSpy spy(&router, &Router::locationChanged);

        router.go("/home/settings?x=1");
        router.go("/home/settings?x=1");  // same location: no change
        startPush(router, "/login?mode=add");
        // A pop signals the location it uncovers, which is why "/home/settings?x=1" appears twice
        // in the list. The last go signals only "/home", the place it ended up, and not the "/" it
        // passed through.
        router.pop();
        router.go("/");  // the route redirects to /home

        QStringList changes;
        for (const auto& args : spy)
            changes << args.at(0).toString();
        QCOMPARE(changes, (QStringList{"/home/settings?x=1", "/login?mode=add",
                                       "/home/settings?x=1", "/home"}));
    }

    // The builder asks for another location while its own page is still being built. That request
    // has to wait until "/old" is in place, so both moves are signalled and "/new" ends up on top.
    void navigationFromABuilderRunsAfterward()
    {
        Router* self = nullptr;
        Router router({RouteDef{.path = "/", .builder = page("root")},
                       RouteDef{.path = "/old",
                                .builder =
                                    [&self](const RouterState& state) {
                                        self = state.router;
                                        state.router->go("/new");
                                        return new QLabel("old");
                                    }},
                       RouteDef{.path = "/new", .builder = page("new")}});
        QSignalSpy spy(&router, &Router::locationChanged);
        router.go("/old");
        QCOMPARE(self, &router);
        QCOMPARE(router.location(), QString("/new"));
        QCOMPARE(currentPageName(router), QString("new"));
        QCOMPARE(spy.count(), 2);
    }

    void navigationFromASlotRunsAfterward()
    {
        Router router(appRoutes(), RouterOptions{.initialLocation = "/home"});
        QStringList seen;
        connect(&router, &Router::locationChanged, &router, [&](const QString& location) {
            seen << location;
            // Reacting to "/login" alone keeps the second signal from starting a third navigation.
            // The slot runs inside the signal's emission, so the router must cope with go being
            // called at that moment.
            if (location == "/login")
                router.go("/home/settings");
        });
        router.go("/login");
        QCOMPARE(seen, (QStringList{"/login", "/home/settings"}));
        QCOMPARE(currentPageName(router), QString("settings"));
    }

    // The click handler removes the page that owns the button while the button is still handling
    // the mouse event. Deleting it at once would leave Qt working on a destroyed object, so the
    // page must go by deferred deletion.
    void popFromAPageButtonIsSafe()
    {
        Router router({RouteDef{.path = "/", .builder = page("root")},
                       RouteDef{.path = "/form",
                                .builder = [](const RouterState& state) -> QWidget* {
                                    auto* button = new QPushButton("Save");
                                    button->setObjectName("saveButton");
                                    // The button is also the context object of the connection, so
                                    // the handler is disconnected when the button is deleted.
                                    QObject::connect(button, &QPushButton::clicked, button,
                                                     [router = state.router] {
                                                         router->pop(QString("saved"));
                                                     });
                                    return button;
                                }}});
        router.widget()->show();
        auto result = startPush(router, "/form");
        auto* button = router.widget()->findChild<QPushButton*>("saveButton");
        QVERIFY(button);
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(router.location(), QString("/"));
        // First the coroutine waiting for the push is resumed, then the button is deleted. The
        // location was already right straight after the click.
        QCoreApplication::processEvents();
        flushDeletes();
        QCOMPARE(anyText(result), QString("saved"));
        QVERIFY(!router.widget()->findChild<QPushButton*>("saveButton"));
    }

    void hostOwnedElsewhereIsNotDeletedTwice()
    {
        auto window = std::make_unique<QWidget>();
        {
            Router router(appRoutes(), RouterOptions{.initialLocation = "/home"});
            // From here the window owns the host, and destroying the window deletes it. The router
            // has to notice this, both for the navigation below and in its destructor, which runs
            // at the end of the inner block while the test can still catch a second deletion.
            router.widget()->setParent(window.get());
            window.reset();
            router.go("/login");  // no host any more: navigation still keeps its state
            QCOMPARE(router.location(), QString("/login"));
        }
    }

    // An exception from a page builder must not escape from go; it reaches the error reporter as
    // text, and the next navigation works as usual.
    void failingNavigationIsReportedAndTheQueueGoesOn()
    {
        QStringList reports;
        brix::async::setErrorReporter(
            [&](const QString& where, const QString& error) { reports << where + QStringLiteral(": ") + error; });
        Router router({RouteDef{"/", page("home")},
                       RouteDef{"/broken", [](const RouterState&) -> QWidget* { throw std::runtime_error("no page"); }},
                       RouteDef{"/ok", page("ok")}});
        router.go(QStringLiteral("/broken"));
        router.go(QStringLiteral("/ok"));
        // The reporter is shared by the whole process and refers to the local list. It is cleared
        // before the comparisons because a failing QCOMPARE returns from the function at once and
        // would leave it pointing at a destroyed list.
        brix::async::setErrorReporter({});
        QCOMPARE(reports, QStringList{"Router: navigation: no page"});
        QCOMPARE(router.location(), QStringLiteral("/ok"));
        QCOMPARE(currentPageName(router), QStringLiteral("ok"));
    }
};

// The class with Q_OBJECT is defined in this source file and not in a header, so its moc output
// has to be included after the definition for the test slots to be known to Qt.
BRIX_TEST_CLASS(RouterTest)
#include "router_test.moc"
