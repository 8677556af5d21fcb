#include "platform/routing/router.h"

#include "platform/async/error_boundary.h"

#include <QLabel>
#include <QStackedWidget>
#include <QUrl>

#include <algorithm>
#include <stdexcept>

namespace brix {

namespace {

QString decodePercent(QString text, bool plusIsSpace)
{
    if (plusIsSpace)
        text.replace(QLatin1Char('+'), QLatin1Char(' '));
    return QUrl::fromPercentEncoding(text.toUtf8());
}

struct ParsedLocation {
    QString path;
    QStringList segments;  // raw (still encoded)
    QMap<QString, QString> query;
    bool absolute = false;
};

ParsedLocation parseLocation(const QString& location)
{
    ParsedLocation parsed;
    QString rest = location.section(QLatin1Char('#'), 0, 0);
    const qsizetype queryAt = rest.indexOf(QLatin1Char('?'));
    parsed.path = queryAt < 0 ? rest : rest.left(queryAt);
    if (parsed.path.isEmpty())
        parsed.path = QStringLiteral("/");
    parsed.absolute = parsed.path.startsWith(QLatin1Char('/'));
    parsed.segments = parsed.path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (queryAt >= 0) {
        const QStringList pairs =
            rest.mid(queryAt + 1).split(QLatin1Char('&'), Qt::SkipEmptyParts);
        for (const QString& pair : pairs) {
            const qsizetype eq = pair.indexOf(QLatin1Char('='));
            const QString key = decodePercent(eq < 0 ? pair : pair.left(eq), true);
            if (key.isEmpty())
                continue;
            parsed.query.insert(key, eq < 0 ? QString() : decodePercent(pair.mid(eq + 1), true));
        }
    }
    return parsed;
}

}  // namespace

std::optional<QString> RouterState::queryParameter(const QString& name) const
{
    const auto it = queryParameters.constFind(name);
    if (it == queryParameters.constEnd())
        return std::nullopt;
    return *it;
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

Router::Router(std::vector<RouteNode> routes, RouterOptions options, QObject* parent)
    : QObject(parent), m_options(std::move(options))
{
    buildNodes(routes, nullptr, QString());
    if (m_options.redirectLimit < 0)
        m_options.redirectLimit = 0;
    m_host = new QStackedWidget;
    m_host->setObjectName(QStringLiteral("routerHost"));
    go(m_options.initialLocation.isEmpty() ? QStringLiteral("/") : m_options.initialLocation);
}

Router::~Router()
{
    for (Entry& entry : m_stack)
        if (entry.result)
            entry.result->complete(std::any());
    // Pages and shell layouts are children of the host.
    delete m_host.data();
}

void Router::buildNodes(const std::vector<RouteNode>& defs, Node* parent, const QString& base)
{
    auto& list = parent ? parent->children : m_roots;
    for (const RouteNode& def : defs) {
        auto node = std::make_unique<Node>();
        if (const auto* shell = std::get_if<ShellRouteDef>(&def)) {
            BRIX_ASSERT(shell->builder, throw std::invalid_argument("shell route without a builder"));
            node->isShell = true;
            node->pattern = base;
            node->shellBuilder = shell->builder;
            buildNodes(shell->routes, node.get(), base);
        } else {
            const auto& route = std::get<RouteDef>(def);
            const bool topLevel = base.isEmpty();
            BRIX_ASSERT(topLevel == route.path.startsWith(QLatin1Char('/')),
                        throw std::invalid_argument(("route path must be "
                                                     + QString::fromLatin1(topLevel ? "absolute" : "relative")
                                                     + ": " + route.path)
                                                        .toStdString()));
            BRIX_ASSERT(route.builder || route.redirect,
                        throw std::invalid_argument(
                            ("route without a builder or a redirect: " + route.path).toStdString()));
            node->segments = route.path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
            for (const QString& segment : node->segments)
                BRIX_ASSERT(segment != QLatin1String(":"),
                            throw std::invalid_argument(("unnamed path parameter: " + route.path).toStdString()));
            const QStringList full =
                base.split(QLatin1Char('/'), Qt::SkipEmptyParts) + node->segments;
            node->pattern = QLatin1Char('/') + full.join(QLatin1Char('/'));
            node->builder = route.builder;
            node->redirect = route.redirect;
            buildNodes(route.routes, node.get(), node->pattern);
        }
        list.push_back(std::move(node));
    }
}

// Depth first, in table order; a route whose children do not match the rest of the
// location is given up for the next one.
bool Router::matchNodes(const std::vector<std::unique_ptr<Node>>& nodes,
                        const QStringList& segments, qsizetype pos,
                        std::vector<std::pair<const Node*, qsizetype>>& chain,
                        QMap<QString, QString>& params)
{
    for (const auto& node : nodes) {
        if (node->isShell) {
            chain.emplace_back(node.get(), pos);
            if (matchNodes(node->children, segments, pos, chain, params))
                return true;
            chain.pop_back();
            continue;
        }
        const qsizetype end = pos + node->segments.size();
        if (end > segments.size())
            continue;
        QMap<QString, QString> found = params;
        bool ok = true;
        for (qsizetype i = 0; i < node->segments.size() && ok; ++i) {
            const QString& pattern = node->segments.at(i);
            const QString value = decodePercent(segments.at(pos + i), false);
            if (pattern.startsWith(QLatin1Char(':')))
                found.insert(pattern.mid(1), value);
            else
                ok = pattern == value;
        }
        if (!ok)
            continue;
        chain.emplace_back(node.get(), end);
        if (end == segments.size() || matchNodes(node->children, segments, end, chain, found)) {
            params = found;
            return true;
        }
        chain.pop_back();
    }
    return false;
}

Router::Match Router::resolveMatch(const QString& location, const std::any& extra) const
{
    const auto redirected = [](const std::optional<QString>& next, const QString& current) {
        return next.has_value() && *next != current;
    };
    const auto makeMatch = [&](const QString& current) {
        Match match;
        const ParsedLocation parsed = parseLocation(current);
        match.state.location = current;
        match.state.path = parsed.path;
        match.state.queryParameters = parsed.query;
        match.state.extra = extra;
        match.state.router = const_cast<Router*>(this);
        match.segments = parsed.segments;
        if (parsed.absolute)
            match.ok = matchNodes(m_roots, parsed.segments, 0, match.chain,
                                  match.state.pathParameters);
        if (match.ok)
            match.state.matchedPath = match.chain.back().first->pattern;
        else
            match.chain.clear();
        return match;
    };
    const auto fail = [](Match match, const QString& error) {
        match.ok = false;
        match.chain.clear();
        match.state.matchedPath.clear();
        match.state.error = error;
        return match;
    };

    QString current = location.isEmpty() ? QStringLiteral("/") : location;
    QStringList history{current};
    for (;;) {
        Match match = makeMatch(current);
        std::optional<QString> next;
        if (m_options.redirect)
            next = m_options.redirect(match.state);
        if (!redirected(next, current) && match.ok) {
            for (const auto& [node, consumed] : match.chain) {
                if (node->isShell || !node->redirect)
                    continue;
                next = node->redirect(match.state);
                if (redirected(next, current))
                    break;
            }
        }
        if (!redirected(next, current)) {
            if (!match.ok)
                return fail(std::move(match), QStringLiteral("no routes for location: ") + current);
            if (!match.chain.back().first->builder)
                return fail(std::move(match), QStringLiteral("no page for location: ") + current);
            return match;
        }
        QString target = next->isEmpty() ? QStringLiteral("/") : *next;
        if (history.contains(target))
            return fail(std::move(match), QStringLiteral("redirect loop detected: ")
                                              + history.join(QStringLiteral(" => "))
                                              + QStringLiteral(" => ") + target);
        history << target;
        if (history.size() - 1 > m_options.redirectLimit)
            return fail(std::move(match), QStringLiteral("too many redirects: ")
                                              + history.join(QStringLiteral(" => ")));
        current = target;
    }
}

RouterState Router::resolve(const QString& location, const std::any& extra) const
{
    return resolveMatch(location, extra).state;
}

// One page per matched route that has a builder; pages beneath the top one stand for
// their own path, so popping the top page goes up the tree.
std::vector<Router::Entry> Router::entriesFor(const Match& match) const
{
    std::vector<Entry> entries;
    if (!match.ok) {
        entries.push_back(Entry{match.state, nullptr, {}, {}, {}});
        return entries;
    }
    std::vector<const Node*> shells;
    for (std::size_t i = 0; i < match.chain.size(); ++i) {
        const auto& [node, consumed] = match.chain[i];
        if (node->isShell) {
            shells.push_back(node);
            continue;
        }
        if (!node->builder)
            continue;
        Entry entry{match.state, node, shells, {}, {}};
        if (i + 1 < match.chain.size()) {
            RouterState& state = entry.state;
            state.path = QLatin1Char('/')
                         + QStringList(match.segments.mid(0, consumed)).join(QLatin1Char('/'));
            state.location = state.path;
            state.matchedPath = node->pattern;
            state.queryParameters.clear();
            state.extra.reset();
            state.pathParameters.clear();
            const QStringList pattern = node->pattern.split(QLatin1Char('/'), Qt::SkipEmptyParts);
            for (qsizetype s = 0; s < pattern.size() && s < consumed; ++s)
                if (pattern.at(s).startsWith(QLatin1Char(':')))
                    state.pathParameters.insert(pattern.at(s).mid(1),
                                                decodePercent(match.segments.at(s), false));
        }
        entries.push_back(std::move(entry));
    }
    return entries;
}

QWidget* Router::widget() const
{
    return m_host;
}

QString Router::location() const
{
    return m_stack.empty() ? QString() : m_stack.back().state.location;
}

const RouterState& Router::state() const
{
    static const RouterState empty;
    return m_stack.empty() ? empty : m_stack.back().state;
}

bool Router::canPop() const
{
    return m_stack.size() > 1;
}

void Router::runQueued(std::function<void()> operation)
{
    // A navigation asked for while one runs (from a builder, a redirect or a
    // locationChanged slot) waits for it to finish. A failing one (a throwing builder or
    // redirect) is reported and the queue goes on.
    const auto scope = m_busy.enter();
    if (!scope) {
        m_queued.push_back(std::move(operation));
        return;
    }
    async::guarded(QStringLiteral("Router: navigation"), operation);
    while (!m_queued.empty()) {
        auto next = std::move(m_queued.front());
        m_queued.erase(m_queued.begin());
        async::guarded(QStringLiteral("Router: navigation"), next);
    }
}

void Router::go(const QString& location, std::any extra)
{
    runQueued([this, location, extra = std::move(extra)] {
        replaceStack(entriesFor(resolveMatch(location, extra)));
    });
}

Router::PushResult Router::pushEntry(const QString& location, std::any extra)
{
    // Fails the waiter (rather than leaving it hanging) should the router vanish unnoticed.
    PushResult result(this);
    runQueued([this, location, extra = std::move(extra), result] {
        std::vector<Entry> entries = entriesFor(resolveMatch(location, extra));
        Entry entry = std::move(entries.back());
        entry.result = result;
        const QString previous = this->location();
        m_stack.push_back(std::move(entry));
        showTop();
        finish({}, previous);
    });
    return result;
}

QCoro::Task<std::any> Router::push(QString location, std::any extra)
{
    // Resumed from the event loop, so the awaiting code never runs inside a navigation
    // (or inside the router's destructor).
    const PushResult result = pushEntry(location, std::move(extra));
    std::any value = co_await result;
    co_return value;
}

void Router::pop(std::any result)
{
    runQueued([this, result = std::move(result)] {
        if (!canPop()) {
            qDebug("Router: nothing to pop at %s", qUtf8Printable(location()));
            return;
        }
        const QString previous = location();
        std::vector<Entry> removed;
        removed.push_back(std::move(m_stack.back()));
        m_stack.pop_back();
        if (removed.back().result)
            removed.back().result->complete(result);
        showTop();
        finish(std::move(removed), previous);
    });
}

void Router::replaceStack(std::vector<Entry> entries)
{
    const QString previous = location();
    std::vector<Entry> removed = std::exchange(m_stack, std::move(entries));
    showTop();
    finish(std::move(removed), previous);
}

QStackedWidget* Router::containerFor(const Entry& entry)
{
    QStackedWidget* container = m_host;
    for (const Node* shellNode : entry.shells) {
        ShellInstance* shell = nullptr;
        for (auto& candidate : m_shells)
            if (candidate->node == shellNode && candidate->layout && candidate->pages)
                shell = candidate.get();
        if (!shell) {
            auto* pages = new QStackedWidget;
            pages->setObjectName(QStringLiteral("routerShellPages"));
            QWidget* layout = shellNode->shellBuilder(entry.state, pages);
            if (!layout)
                layout = pages;
            else if (!pages->parent())
                pages->setParent(layout);
            container->addWidget(layout);
            auto instance = std::make_unique<ShellInstance>();
            instance->node = shellNode;
            instance->layout = layout;
            instance->pages = pages;
            instance->container = container;
            shell = instance.get();
            m_shells.push_back(std::move(instance));
        }
        container = shell->pages;
    }
    return container;
}

void Router::showTop()
{
    if (m_stack.empty() || !m_host)
        return;
    Entry& top = m_stack.back();
    QStackedWidget* container = containerFor(top);
    if (!top.page) {
        QWidget* page = nullptr;
        if (top.node)
            page = top.node->builder(top.state);
        else if (m_options.errorBuilder)
            page = m_options.errorBuilder(top.state);
        else {
            auto* label = new QLabel(top.state.error);
            label->setAlignment(Qt::AlignCenter);
            page = label;
        }
        if (!page)
            page = new QWidget;
        top.page = page;
        container->addWidget(page);
    }
    container->setCurrentWidget(top.page);
    for (auto it = top.shells.rbegin(); it != top.shells.rend(); ++it)
        for (auto& shell : m_shells)
            if (shell->node == *it && shell->container && shell->layout)
                shell->container->setCurrentWidget(shell->layout);
}

void Router::pruneShells()
{
    for (auto it = m_shells.begin(); it != m_shells.end();) {
        ShellInstance& shell = **it;
        bool used = false;
        for (const Entry& entry : m_stack)
            used = used || std::find(entry.shells.begin(), entry.shells.end(), shell.node)
                               != entry.shells.end();
        if (used && shell.layout && shell.pages) {
            ++it;
            continue;
        }
        if (shell.layout) {
            if (shell.container)
                shell.container->removeWidget(shell.layout);
            shell.layout->hide();
            shell.layout->setParent(nullptr);
            shell.layout->deleteLater();
        }
        it = m_shells.erase(it);
    }
}

void Router::finish(std::vector<Entry> removed, const QString& previousLocation)
{
    // Deleted later: the page may be the one whose button asked for this navigation.
    for (Entry& entry : removed) {
        if (entry.page) {
            if (auto* container = qobject_cast<QStackedWidget*>(entry.page->parentWidget()))
                container->removeWidget(entry.page);
            entry.page->hide();
            entry.page->setParent(nullptr);
            entry.page->deleteLater();
        }
    }
    pruneShells();
    for (Entry& entry : removed)
        if (entry.result)
            entry.result->complete(std::any());
    if (location() != previousLocation)
        emit locationChanged(location());
}

}  // namespace brix
