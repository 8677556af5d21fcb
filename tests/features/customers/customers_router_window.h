/*
 * Builds the customer route table and hands it to a RouterWindow with a start location and size.
 * Construction and resizing both end by settling, so a test can look at the page straight after
 * either. The page builders keep a reference to the container, which must therefore outlive the
 * window.
 */
#pragma once

// A window around a router with the routes under "/customers", for the customer screen tests.

#include "features/customers/presentation/screens/customers_screens.h"
#include "router_window.h"
#include "task_wait.h"

#include <QCoreApplication>
#include <QLabel>
#include <QVBoxLayout>

#include <memory>

namespace brix::testing {

inline void settleCustomersFrame()
{
    // Several rounds, because handling one round's events can post more. The count is fixed, so
    // this waits for no particular condition.
    for (int i = 0; i < 6; ++i) {
        brix::testing::settle();
        // Carries out pending deleteLater() calls, so that replaced widgets are gone before a test
        // searches the window or grabs it.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

struct CustomersRouterWindow : RouterWindow {
    CustomersRouterWindow(ProviderContainer& c, const QSize& size, const QString& start)
        : RouterWindow(routes(c), start, size)
    {
        settleCustomersFrame();
    }

    // Static because it is called while the base class is still being constructed. The lambdas
    // capture the caller's container, not a local, so they stay valid after this returns.
    static std::vector<RouteNode> routes(ProviderContainer& c)
    {
        std::vector<RouteNode> routes{
            RouteDef{QStringLiteral("/customers"),
                     [&c](const RouterState& s) -> QWidget* { return new AdaptiveCustomersMenuScreen(c, s.router); }},
            RouteDef{QStringLiteral("/customers/all"),
                     [&c](const RouterState& s) -> QWidget* { return new AdaptiveCustomerListScreen(c, s.router); },
                     {},
                     {RouteDef{QStringLiteral(":customerId"),
                               [&c](const RouterState& s) -> QWidget* {
                                   return new AdaptiveCustomerDetailScreen(c, s.router,
                                                                           s.pathParameter(QStringLiteral("customerId")));
                               },
                               {},
                               {RouteDef{QStringLiteral("edit"), [&c](const RouterState& s) -> QWidget* {
                                             // The id comes from the parent route's segment:
                                             // "/customers/all/KH002/edit" gives "KH002".
                                             return new AdaptiveCustomerEditScreen(
                                                 c, s.router, s.pathParameter(QStringLiteral("customerId")));
                                         }}}}}},
            RouteDef{QStringLiteral("/customers/groups"),
                     [&c](const RouterState& s) -> QWidget* { return new AdaptiveCustomerGroupsScreen(c, s.router); },
                     {},
                     {RouteDef{QStringLiteral("new"),
                               [&c](const RouterState& s) -> QWidget* {
                                   // A new group has no id of its own; its parent, if any, comes
                                   // from the query, as in "/customers/groups/new?parentId=3".
                                   return new AdaptiveCustomerCategoryFormScreen(
                                       c, s.router, std::nullopt, s.queryParameter(QStringLiteral("parentId")));
                               }},
                      RouteDef{QStringLiteral(":categoryId/edit"), [&c](const RouterState& s) -> QWidget* {
                                   // Editing is the reverse: "/customers/groups/3/edit" passes "3"
                                   // as the id and no parent.
                                   return new AdaptiveCustomerCategoryFormScreen(
                                       c, s.router, s.pathParameter(QStringLiteral("categoryId")), std::nullopt);
                               }}}},
        };
        return routes;
    }

    void resize(const QSize& size)
    {
        window.resize(size);
        settleCustomersFrame();
    }

    // The text of the newest snack bar showing.
    QString snack()
    {
        // Each match overwrites the one before, so the last in child order wins; it stays empty
        // when no snack bar is showing.
        QString last;
        for (QLabel* label : window.findChildren<QLabel*>()) {
            // The class is matched by its namespace-qualified name as a string, so renaming or
            // moving it would still compile but find nothing here.
            if (label->isVisible() && label->parentWidget() && label->parentWidget()->inherits("brix::SnackBar"))
                last = label->text();
        }
        return last;
    }
};

}  // namespace brix::testing
