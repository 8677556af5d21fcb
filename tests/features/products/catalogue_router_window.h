#pragma once

// A window around a router with the catalogue's routes ("/products", "/products/all"; plain
// pages for the toppings and discounts), for the catalogue screen tests.

#include "features/products/presentation/screens/products_screens.h"
#include "platform/routing/router.h"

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
struct CatalogueRouterWindow {
    std::unique_ptr<Router> router;
    QWidget window;

    CatalogueRouterWindow(ProviderContainer& container, const QSize& size, const QString& start)
    {
        auto plain = [](const QString& name) {
            return [name](const RouterState&) -> QWidget* {
                auto* page = new QLabel(name);
                page->setObjectName(name);
                return page;
            };
        };
        std::vector<RouteNode> routes{
            RouteDef{QStringLiteral("/products"),
                     [&container](const RouterState& s) -> QWidget* { return new AdaptiveProductsMenuScreen(container, s.router); }},
            RouteDef{QStringLiteral("/products/all"),
                     [&container](const RouterState& s) -> QWidget* { return new AdaptiveProductListScreen(container, s.router); }},
            RouteDef{QStringLiteral("/products/toppings"), plain(QStringLiteral("toppingsPage"))},
            RouteDef{QStringLiteral("/products/discounts"), plain(QStringLiteral("discountsPage"))},
        };
        RouterOptions options;
        options.initialLocation = start;
        router = std::make_unique<Router>(std::move(routes), options);
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(router->widget());
        window.resize(size);
        window.show();
        settleCatalogueFrame();
    }

    template <class T = QWidget>
    T* visible(const QString& name)
    {
        for (T* widget : window.findChildren<T*>(name)) {
            if (widget->isVisible())
                return widget;
        }
        return nullptr;
    }

    void resize(const QSize& size)
    {
        window.resize(size);
        settleCatalogueFrame();
    }
};

}  // namespace brix::testing
