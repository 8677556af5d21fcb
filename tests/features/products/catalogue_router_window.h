#pragma once

// A window around a router with the catalogue's routes ("/products", "/products/all"; plain
// pages for the toppings and discounts), for the catalogue screen tests.

#include "features/products/presentation/screens/products_screens.h"
#include "router_window.h"

#include <QCoreApplication>
#include <QLabel>
#include <QVBoxLayout>

#include <memory>

namespace brix::testing {

inline void settleCatalogueFrame()
{
    for (int i = 0; i < 4; ++i) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// A window holding the router of the catalogue's two routes and plain pages for the rest.
struct CatalogueRouterWindow : RouterWindow {
    CatalogueRouterWindow(ProviderContainer& container, const QSize& size, const QString& start)
        : RouterWindow(routes(container), start, size)
    {
        settleCatalogueFrame();
    }

    static std::vector<RouteNode> routes(ProviderContainer& container)
    {
        std::vector<RouteNode> routes{
            RouteDef{QStringLiteral("/products"),
                     [&container](const RouterState& s) -> QWidget* { return new AdaptiveProductsMenuScreen(container, s.router); }},
            RouteDef{QStringLiteral("/products/all"),
                     [&container](const RouterState& s) -> QWidget* { return new AdaptiveProductListScreen(container, s.router); }},
            RouteDef{QStringLiteral("/products/toppings"), plainPage(QStringLiteral("toppingsPage"))},
            RouteDef{QStringLiteral("/products/discounts"), plainPage(QStringLiteral("discountsPage"))},
        };
        return routes;
    }

    void resize(const QSize& size)
    {
        window.resize(size);
        settleCatalogueFrame();
    }
};

}  // namespace brix::testing
