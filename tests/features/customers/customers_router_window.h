#pragma once

// A window around a router with the routes under "/customers", for the customer screen tests.

#include "features/customers/presentation/screens/customers_screens.h"
#include "platform/routing/router.h"
#include "task_wait.h"

#include <QCoreApplication>
#include <QLabel>
#include <QVBoxLayout>

#include <memory>

namespace brix::testing {

inline void settleCustomersFrame()
{
    for (int i = 0; i < 6; ++i) {
        brix::testing::settle();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

struct CustomersRouterWindow {
    std::unique_ptr<Router> router;
    QWidget window;

    CustomersRouterWindow(ProviderContainer& c, const QSize& size, const QString& start)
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
                                             return new AdaptiveCustomerEditScreen(
                                                 c, s.router, s.pathParameter(QStringLiteral("customerId")));
                                         }}}}}},
            RouteDef{QStringLiteral("/customers/groups"),
                     [&c](const RouterState& s) -> QWidget* { return new AdaptiveCustomerGroupsScreen(c, s.router); },
                     {},
                     {RouteDef{QStringLiteral("new"),
                               [&c](const RouterState& s) -> QWidget* {
                                   return new AdaptiveCustomerCategoryFormScreen(
                                       c, s.router, std::nullopt, s.queryParameter(QStringLiteral("parentId")));
                               }},
                      RouteDef{QStringLiteral(":categoryId/edit"), [&c](const RouterState& s) -> QWidget* {
                                   return new AdaptiveCustomerCategoryFormScreen(
                                       c, s.router, s.pathParameter(QStringLiteral("categoryId")), std::nullopt);
                               }}}},
        };
        RouterOptions options;
        options.initialLocation = start;
        router = std::make_unique<Router>(std::move(routes), options);
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(router->widget());
        window.resize(size);
        window.show();
        settleCustomersFrame();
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
        settleCustomersFrame();
    }

    // The text of the newest snack bar showing.
    QString snack()
    {
        QString last;
        for (QLabel* label : window.findChildren<QLabel*>()) {
            if (label->isVisible() && label->parentWidget() && label->parentWidget()->inherits("brix::SnackBar"))
                last = label->text();
        }
        return last;
    }
};

}  // namespace brix::testing
