#pragma once

// A window holding a router's pages, as the main window does, for the tests of screens
// reached by a route; widgets are found by object name among those a person sees.

#include "platform/routing/router.h"

#include <QApplication>
#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

#include <memory>
#include <vector>

namespace brix::testing {

// The shown widget of that name under `root`, or null: a page that reloads may keep a
// hidden one of the same name for a moment.
template <class W = QWidget>
W* visibleChild(const QWidget& root, const QString& name)
{
    for (W* widget : root.findChildren<W*>(name)) {
        if (widget->isVisible())
            return widget;
    }
    return nullptr;
}

// A page that only names itself: where a screen leads, without building that screen.
inline PageBuilder plainPage(const QString& name)
{
    return [name](const RouterState&) -> QWidget* {
        auto* page = new QLabel(name);
        page->setObjectName(name);
        return page;
    };
}

struct RouterWindow {
    std::unique_ptr<Router> router;
    QWidget window;

    RouterWindow(std::vector<RouteNode> routes, const QString& start, const QSize& size)
    {
        RouterOptions options;
        options.initialLocation = start;
        router = std::make_unique<Router>(std::move(routes), options);
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(router->widget());
        window.resize(size);
        window.show();
    }

    // The shown widget of that name in the window, or null.
    template <class W = QWidget>
    W* visible(const QString& name)
    {
        return visibleChild<W>(window, name);
    }

    // The same in any window: dialogs and sheets open windows of their own.
    template <class W = QWidget>
    W* anywhere(const QString& name)
    {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (W* widget = visibleChild<W>(*top, name))
                return widget;
        }
        return nullptr;
    }
};

}  // namespace brix::testing
