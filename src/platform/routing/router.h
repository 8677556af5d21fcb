#pragma once

// A small declarative router for widget pages: a route table with path and query
// parameters, nested routes, shell routes (a layout kept around its pages), redirects,
// an error page and a page stack with go / push / pop.

#include "platform/async/completion.h"
#include "platform/async/reentrancy_guard.h"

#include <QCoroTask>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <any>
#include <functional>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

class QStackedWidget;
class QWidget;

namespace brix {

class Router;

// What a page builder, a redirect or the error builder learns about a location.
struct RouterState {
    QString location;     // path and query as navigated to (after redirects)
    QString path;         // path part of the location, still percent-encoded
    QString matchedPath;  // pattern of the matched route, e.g. "/staff/:userId"
    QMap<QString, QString> pathParameters;   // decoded
    QMap<QString, QString> queryParameters;  // decoded; a repeated key keeps its last value
    std::any extra;       // the value passed with the navigation
    QString error;        // set only for the error page
    Router* router = nullptr;

    // A parameter the route does not have arrives as an empty text.
    QString pathParameter(const QString& name) const { return pathParameters.value(name); }
    std::optional<QString> queryParameter(const QString& name) const;
};

using PageBuilder = std::function<QWidget*(const RouterState&)>;
// Returns the location to go to instead, or nothing to stay.
using RedirectFn = std::function<std::optional<QString>(const RouterState&)>;
// Builds the layout around the shell's pages; `pages` shows the current page of the
// shell and must be placed in the layout. Called once per shell appearance: the layout
// is kept while navigating between the shell's pages (follow Router::locationChanged).
using ShellBuilder = std::function<QWidget*(const RouterState&, QWidget* pages)>;

struct RouteNode;

// A route. Top-level paths start with "/"; a child's path is relative to its parent
// ("edit", ":id", ":categoryId/edit"). A route needs a builder or a redirect.
struct RouteDef {
    QString path{};
    PageBuilder builder{};
    RedirectFn redirect{};
    std::vector<RouteNode> routes;
};

// Wraps its routes in one layout widget. Has no path of its own: its routes' paths are
// read as if they stood directly under the shell's parent.
struct ShellRouteDef {
    ShellBuilder builder{};
    std::vector<RouteNode> routes;
};

struct RouteNode : std::variant<RouteDef, ShellRouteDef> {
    using variant::variant;
};

struct RouterOptions {
    QString initialLocation = QStringLiteral("/");
    RedirectFn redirect{};    // evaluated on every navigation but pop
    PageBuilder errorBuilder{};  // unmatched location or a redirect loop; a label when unset
    int redirectLimit = 5;    // redirects allowed in a row
};

class Router : public QObject {
    Q_OBJECT
public:
    // Throws std::invalid_argument for a malformed route table.
    explicit Router(std::vector<RouteNode> routes, RouterOptions options = {},
                    QObject* parent = nullptr);
    ~Router() override;

    // The host showing the current page; the router deletes it unless someone else did.
    QWidget* widget() const;

    // Replaces the whole stack with the pages of `location`.
    void go(const QString& location, std::any extra = {});
    // Puts the page of `location` on top; gives the value passed to pop(), or an empty
    // value when the page left the stack another way (go, router destroyed).
    QCoro::Task<std::any> push(QString location, std::any extra = {});
    // Removes the top page; does nothing when it is the only one.
    void pop(std::any result = {});
    bool canPop() const;

    QString location() const;
    const RouterState& state() const;

    // Resolves redirects and matches without navigating.
    RouterState resolve(const QString& location, const std::any& extra = {}) const;

signals:
    void locationChanged(const QString& location);

private:
    struct Node;
    struct Entry;
    struct Match;
    struct ShellInstance;
    using PushResult = async::Completion<std::any>;

    static bool matchNodes(const std::vector<std::unique_ptr<Node>>& nodes,
                           const QStringList& segments, qsizetype pos,
                           std::vector<std::pair<const Node*, qsizetype>>& chain,
                           QMap<QString, QString>& params);
    void buildNodes(const std::vector<RouteNode>& defs, Node* parent, const QString& base);
    Match resolveMatch(const QString& location, const std::any& extra) const;
    std::vector<Entry> entriesFor(const Match& match) const;
    PushResult pushEntry(const QString& location, std::any extra);
    void replaceStack(std::vector<Entry> entries);
    void showTop();
    QStackedWidget* containerFor(const Entry& entry);
    void pruneShells();
    void finish(std::vector<Entry> removed, const QString& previousLocation);
    void runQueued(std::function<void()> operation);

    std::vector<std::unique_ptr<Node>> m_roots;
    RouterOptions m_options;
    QPointer<QStackedWidget> m_host;
    std::vector<Entry> m_stack;
    std::vector<std::unique_ptr<ShellInstance>> m_shells;
    async::ReentrancyGuard m_busy;
    std::vector<std::function<void()>> m_queued;
};

}  // namespace brix
