/*
 * Puts a real router with the product, topping and discount routes into a test window, so that a
 * test can start at a location and find the screens' widgets by object name. The route table is
 * made from the provider container and handed to the base window, whose page builders then use
 * that container each time a page is shown. The container therefore has to outlive the window. Two
 * small readers answer with a harmless value while a page has no such widget, which lets polling
 * checks keep polling.
 */
#pragma once

// A window around a router with the catalogue's topping and discount routes, built as the
// application builds them, for the screen tests.

#include "features/products/presentation/screens/products_screens.h"
#include "features/toppings_discounts/presentation/screens/toppings_discounts_screens.h"
#include "router_window.h"
#include "toppings_discounts_fixture.h"

#include <QAbstractItemView>
#include <QVBoxLayout>

#include <memory>

namespace brix::testing {

struct ToppingsDiscountsRouterWindow : RouterWindow {
    // The settling runs after the base window has opened the start page, so events that page
    // posted and deletions it deferred are handled before the test looks at it. Requests may still
    // be under way, so tests poll for loaded content.
    ToppingsDiscountsRouterWindow(ProviderContainer& container, const QSize& size, const QString& start)
        : RouterWindow(routes(container), start, size)
    {
        settleToppingsDiscounts();
    }

    static std::vector<RouteNode> routes(ProviderContainer& container)
    {
        // The builders run long after this function has returned, so they copy a pointer to the
        // container instead of capturing the reference parameter itself.
        ProviderContainer* c = &container;
        // Wraps a screen maker into a route builder that takes the id from the matched path. With
        // the name toppingId, the location /products/toppings/T2 makes a screen for T2.
        const auto withId = [c](const QString& name, auto make) {
            return [c, name, make](const RouterState& s) -> QWidget* { return make(*c, s.router, s.pathParameter(name)); };
        };
        std::vector<RouteNode> routes{
            RouteDef{QStringLiteral("/products"),
                     [c](const RouterState& s) -> QWidget* { return new AdaptiveProductsMenuScreen(*c, s.router); }},
            RouteDef{QStringLiteral("/products/toppings"),
                     [c](const RouterState& s) -> QWidget* { return new AdaptiveToppingListScreen(*c, s.router); },
                     {},
                     {RouteDef{QStringLiteral(":toppingId"),
                               withId(QStringLiteral("toppingId"),
                                      [](ProviderContainer& pc, Router* r, QString id) -> QWidget* {
                                          return new ToppingEditScreen(pc, r, id);
                                      }),
                               {},
                               {RouteDef{QStringLiteral("linked"),
                                         withId(QStringLiteral("toppingId"),
                                                [](ProviderContainer& pc, Router* r, QString id) -> QWidget* {
                                                    // The child segment has no parameter of its own:
                                                    // /products/toppings/T1/linked takes T1 from the
                                                    // parent's :toppingId.
                                                    return new ToppingLinkedProductsScreen(pc, r, id);
                                                })}}}}},
            RouteDef{QStringLiteral("/products/discounts"),
                     [c](const RouterState& s) -> QWidget* { return new AdaptiveDiscountListScreen(*c, s.router); },
                     {},
                     {RouteDef{QStringLiteral(":discountId"),
                               withId(QStringLiteral("discountId"),
                                      [](ProviderContainer& pc, Router* r, QString id) -> QWidget* {
                                          return new DiscountEditScreen(pc, r, id);
                                      })}}},
        };
        return routes;
    }

    // For waits: a page reloading shows its spinner instead, so these read nothing
    // rather than go through a null widget.
    int visibleRowCount(const QString& name)
    {
        // Gives -1 for a missing list or model, so an absent list is not mistaken for a loaded one
        // with 0 rows.
        auto* list = visible<QAbstractItemView>(name);
        return list && list->model() ? list->model()->rowCount() : -1;
    }
    QString visibleText(const QString& name)
    {
        // Reads the text as a Qt property, so labels and line edits go through the same call; a
        // widget without that property gives an empty string.
        auto* widget = visible(name);
        return widget ? widget->property("text").toString() : QString();
    }
};

}  // namespace brix::testing
