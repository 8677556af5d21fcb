/*
 * Builds the application's route table and the provider that makes a router from it. The provider
 * watches the active account and the session manager, so a change of either yields a new router
 * with the account fixed inside its redirect, while the session's configuration is looked up at
 * each redirect call. The builders are closures that create a new screen from the container and
 * the router state, so the container must outlive the routers made here.
 */
#include "app/routing/app_router.h"

#include "app/layouts/main_layout.h"
#include "core/account/session_providers.h"
#include "features/authentication/presentation/screens/adaptive_login_screen.h"
#include "features/customers/presentation/screens/customers_screens.h"
#include "features/home/presentation/screens/home_screens.h"
#include "features/initialization/presentation/screens/initialization_screen.h"
#include "features/pos/presentation/screens/pos_screens.h"
#include "features/products/presentation/screens/products_screens.h"
#include "features/reports/presentation/screens/reports_screens.h"
#include "features/reports/presentation/unpaid_orders/unpaid_orders_hub_screen.h"
#include "features/sales_history/presentation/screens/sales_history_screens.h"
#include "features/settings/presentation/shared/settings_routes.h"
#include "features/toppings_discounts/presentation/screens/toppings_discounts_screens.h"

#include "localization/app_localizations.h"

#include <QDebug>
#include <QLabel>

#include <stdexcept>

namespace brix {

namespace {

// A route whose screen takes only the container.
template <class Screen>
RouteDef page(const QString& path, ProviderContainer& container, std::vector<RouteNode> children = {})
{
    // The closure refers to the container without copying it, so it is valid only while the
    // container lives. The empty third field leaves the route without a redirect of its own.
    return RouteDef{path, [&container](const RouterState&) -> QWidget* { return new Screen(container); }, {},
                    std::move(children)};
}

// A route whose screen takes the container and the router.
template <class Screen>
RouteDef routedPage(const QString& path, ProviderContainer& container, std::vector<RouteNode> children = {})
{
    // The router comes from the state at build time; it cannot be captured, because the table is
    // built before the router that takes it exists.
    return RouteDef{path, [&container](const RouterState& state) -> QWidget* { return new Screen(container, state.router); },
                    {}, std::move(children)};
}

// A route whose screen takes the container, the router and one path parameter.
template <class Screen>
RouteDef routedPageWith(const QString& path, const QString& parameter, ProviderContainer& container,
                        std::vector<RouteNode> children = {})
{
    // The parameter name is captured by value, since callers pass temporaries that are gone when
    // the builder runs.
    return RouteDef{path,
                    [&container, parameter](const RouterState& state) -> QWidget* {
                        return new Screen(container, state.router, state.pathParameter(parameter));
                    },
                    {}, std::move(children)};
}

// A route whose screen takes the container and one path parameter.
template <class Screen>
RouteDef pageWith(const QString& path, const QString& parameter, ProviderContainer& container,
                  std::vector<RouteNode> children = {})
{
    return RouteDef{path,
                    [&container, parameter](const RouterState& state) -> QWidget* {
                        return new Screen(container, state.pathParameter(parameter));
                    },
                    {}, std::move(children)};
}

// Child paths are written relative to their parent, and a child can read a parameter its parent
// declares: "linked" has none of its own and takes toppingId from ":toppingId" above it, so
// "/products/toppings/7/linked" gives 7. Renaming such a parameter means changing the path and
// each name passed for it together.
std::vector<RouteNode> shellRoutes(ProviderContainer& c)
{
    std::vector<RouteNode> routes{
        routedPage<HomeScreen>(QStringLiteral("/home"), c),
        page<PosScreen>(QStringLiteral("/pos"), c),
        routedPage<AdaptiveTablePosScreen>(QStringLiteral("/table-pos"), c),
        RouteDef{QStringLiteral("/reports"),
                 [&c](const RouterState& state) -> QWidget* { return new AdaptiveReportsMenuScreen(c, state.router); },
                 {},
                 {RouteDef{QStringLiteral(":reportId"), [&c](const RouterState& state) -> QWidget* {
                               return new ReportDetailEntryScreen(c, state);
                           }}}},
        RouteDef{QStringLiteral("/sales-history"),
                 [&c](const RouterState& state) -> QWidget* { return new AdaptiveSalesHistoryScreen(c, state); }},
        routedPage<UnpaidOrdersScreen>(QStringLiteral("/unpaid-orders"), c),
        routedPage<AdaptiveProductsMenuScreen>(QStringLiteral("/products"), c),
        routedPage<AdaptiveProductListScreen>(QStringLiteral("/products/all"), c),
        routedPage<AdaptiveToppingListScreen>(
            QStringLiteral("/products/toppings"), c,
            {routedPageWith<ToppingEditScreen>(
                QStringLiteral(":toppingId"), QStringLiteral("toppingId"), c,
                {routedPageWith<ToppingLinkedProductsScreen>(QStringLiteral("linked"), QStringLiteral("toppingId"), c)})}),
        routedPage<AdaptiveDiscountListScreen>(
            QStringLiteral("/products/discounts"), c,
            {routedPageWith<DiscountEditScreen>(QStringLiteral(":discountId"), QStringLiteral("discountId"), c)}),
        routedPage<AdaptiveCustomersMenuScreen>(QStringLiteral("/customers"), c),
        RouteDef{QStringLiteral("/customers/all"),
                 [&c](const RouterState& state) -> QWidget* { return new AdaptiveCustomerListScreen(c, state.router); },
                 {},
                 {RouteDef{QStringLiteral(":customerId"),
                           [&c](const RouterState& state) -> QWidget* {
                               return new AdaptiveCustomerDetailScreen(c, state.router,
                                                                       state.pathParameter(QStringLiteral("customerId")));
                           },
                           {},
                           {RouteDef{QStringLiteral("edit"), [&c](const RouterState& state) -> QWidget* {
                                         return new AdaptiveCustomerEditScreen(
                                             c, state.router, state.pathParameter(QStringLiteral("customerId")));
                                     }}}}}},
        RouteDef{QStringLiteral("/customers/groups"),
                 [&c](const RouterState& state) -> QWidget* { return new AdaptiveCustomerGroupsScreen(c, state.router); },
                 {},
                 {RouteDef{QStringLiteral("new"),
                           [&c](const RouterState& state) -> QWidget* {
                               // A new category has no id; the "parentId" of the query, as in
                               // "/customers/groups/new?parentId=5", is passed on instead. The
                               // edit route below does the reverse.
                               return new AdaptiveCustomerCategoryFormScreen(
                                   c, state.router, std::nullopt, state.queryParameter(QStringLiteral("parentId")));
                           }},
                  RouteDef{QStringLiteral(":categoryId/edit"), [&c](const RouterState& state) -> QWidget* {
                               return new AdaptiveCustomerCategoryFormScreen(
                                   c, state.router, state.pathParameter(QStringLiteral("categoryId")), std::nullopt);
                           }}}},
    };
    // Every route below "/home/settings", from the settings route table.
    for (RouteNode& node : settingsRouteNodes(c))
        routes.push_back(std::move(node));
    return routes;
}

}  // namespace

// The factory can only throw, since no container is known at static initialisation and the
// application has to supply it by override. A forgotten override thus shows at the first read
// instead of handing out a null pointer.
const Provider<ProviderContainer*> rootContainerProvider{
    QStringLiteral("rootContainerProvider"), [](Ref&) -> ProviderContainer* {
        throw std::logic_error("rootContainerProvider is not overridden with the root container");
    }};

std::vector<RouteNode> appRoutes(ProviderContainer& container)
{
    ProviderContainer* c = &container;
    // "/" has no builder and only leads on to "/home". The main layout is built around the pages
    // widget the shell hands it, so the bar and the drawer frame the shell's screens, while login
    // and initialization get neither.
    return {
        RouteDef{QStringLiteral("/"), {}, [](const RouterState&) { return std::optional(QStringLiteral("/home")); }},
        RouteDef{QStringLiteral("/login"),
                 [c](const RouterState& state) -> QWidget* {
                     return new AdaptiveLoginScreen(*c, state.queryParameter(QStringLiteral("mode")), state.router);
                 }},
        RouteDef{QStringLiteral("/initialization"),
                 [c](const RouterState& state) -> QWidget* { return new InitializationScreen(*c, state.router); }},
        ShellRouteDef{[c](const RouterState& state, QWidget* pages) -> QWidget* {
                          return new MainLayout(*c, state.router, pages);
                      },
                      shellRoutes(container)},
    };
}

RouterOptions appRouterOptions(std::optional<UserAccount> activeAccount, std::shared_ptr<SessionManager> manager)
{
    RouterOptions options;
    options.initialLocation = QStringLiteral("/");
    options.redirectLimit = 5;
    // The account is moved into the closure and stays what it was when the router was made; the
    // manager is shared and asked again at every call. A store chosen during a session can
    // therefore open the way past "/initialization" without a new router.
    options.redirect = [account = std::move(activeAccount), manager](const RouterState& state) {
        RedirectFacts facts{account, std::nullopt};
        // Without a manager or a current session the config stays empty, which appRedirect treats
        // as no store chosen: a signed-in user heading for "/home" is then sent to
        // "/initialization".
        if (manager) {
            if (const auto session = manager->currentSession())
                facts.config = session->config;
        }
        return appRedirect(state.path, state.queryParameter(QStringLiteral("mode")), facts);
    };
    options.errorBuilder = buildRouterErrorPage;
    return options;
}

// The label has no parent, so it belongs to the caller. Its text is chosen once, in the language
// active when the page is built.
QWidget* buildRouterErrorPage(const RouterState& state)
{
    // The router's own text is for the log; the person reads that the page does not exist.
    qDebug().noquote() << "AppRouter: error page:" << state.error;
    static constexpr TextPair kPageNotFound{"Không tìm thấy trang này.", "This page does not exist."};
    auto* label = new QLabel(AppLocalizations::of()(kPageNotFound));
    label->setObjectName(QStringLiteral("routerErrorPage"));
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    return label;
}

const Provider<std::shared_ptr<Router>> routerProvider{
    QStringLiteral("routerProvider"), [](Ref& ref) {
        const AsyncValue<std::optional<UserAccount>> account = ref.watch(activeAccountProvider);
        std::shared_ptr<SessionManager> manager = ref.watch(sessionManagerProvider);
        // Read and not watched, so the container provider is no reason to remake the router; only
        // the two values above are.
        ProviderContainer& container = *ref.read(rootContainerProvider);
        // Its last value while it reloads; none while it first loads or when it failed.
        std::optional<UserAccount> captured;
        // Two kinds of absence meet here: a null pointer means the account has no value to offer,
        // an empty optional behind it means there is no active account. Both leave captured empty,
        // and the redirect then answers "/login" for the start at "/".
        if (const auto* value = account.valueOrNull())
            captured = *value;
        return std::make_shared<Router>(appRoutes(container), appRouterOptions(std::move(captured), manager));
    }};

}  // namespace brix
