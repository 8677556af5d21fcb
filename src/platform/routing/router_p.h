#pragma once

// Private to Router: what its two halves (router_matching.cpp: the route table and
// location matching; router.cpp: the page stack) share.

#include "platform/routing/router.h"

#include <QStackedWidget>

namespace brix {

namespace router_detail {
QString decodePercent(QString text, bool plusIsSpace);
}

struct Router::Node {
    bool isShell = false;
    QStringList segments;  // own pattern, relative to the parent
    QString pattern;       // full pattern
    PageBuilder builder;
    RedirectFn redirect;
    ShellBuilder shellBuilder;
    std::vector<std::unique_ptr<Node>> children;
};

struct Router::Match {
    RouterState state;
    QStringList segments;
    // Matched shells and routes from the root down, each with the number of location
    // segments consumed once it matched.
    std::vector<std::pair<const Node*, qsizetype>> chain;
    bool ok = false;
};

struct Router::Entry {
    RouterState state;
    const Node* node = nullptr;  // nullptr for the error page
    std::vector<const Node*> shells;
    QPointer<QWidget> page;
    std::optional<PushResult> result;
};

struct Router::ShellInstance {
    const Node* node = nullptr;
    QPointer<QWidget> layout;
    QPointer<QStackedWidget> pages;
    QPointer<QStackedWidget> container;
};

}  // namespace brix
