// The route table side of Router: building the tree, parsing and matching locations,
// redirects. The page stack is in router.cpp.
#include "platform/routing/router.h"

#include "platform/async/error_boundary.h"
#include "platform/routing/router_p.h"

#include <QUrl>

#include <stdexcept>

namespace brix {

using router_detail::decodePercent;

// Plus signs are replaced before decoding, so an encoded plus survives: "a+b%2Bc" becomes "a b+c"
// in a query. In a path a plus stays a plus.
QString router_detail::decodePercent(QString text, bool plusIsSpace)
{
    if (plusIsSpace)
        text.replace(QLatin1Char('+'), QLatin1Char(' '));
    return QUrl::fromPercentEncoding(text.toUtf8());
}

namespace {

// Segments stay encoded until they are compared, so "%2F" inside one does not split it in two.
struct ParsedLocation {
    QString path;
    QStringList segments;  // raw (still encoded)
    QMap<QString, QString> query;
    bool absolute = false;
};

ParsedLocation parseLocation(const QString& location)
{
    ParsedLocation parsed;
    // The fragment is dropped first. "/staff/7?tab=a+b#top" gives the path "/staff/7", the
    // segments "staff" and "7", and tab = "a b".
    QString rest = location.section(QLatin1Char('#'), 0, 0);
    const qsizetype queryAt = rest.indexOf(QLatin1Char('?'));
    parsed.path = queryAt < 0 ? rest : rest.left(queryAt);
    if (parsed.path.isEmpty())
        parsed.path = QStringLiteral("/");
    parsed.absolute = parsed.path.startsWith(QLatin1Char('/'));
    // Empty parts are skipped, so "/staff//7/" matches like "/staff/7", and "/" has no segments at
    // all.
    parsed.segments = parsed.path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (queryAt >= 0) {
        const QStringList pairs =
            rest.mid(queryAt + 1).split(QLatin1Char('&'), Qt::SkipEmptyParts);
        for (const QString& pair : pairs) {
            const qsizetype eq = pair.indexOf(QLatin1Char('='));
            const QString key = decodePercent(eq < 0 ? pair : pair.left(eq), true);
            if (key.isEmpty())
                continue;
            // A key without "=" is stored with an empty value, so it still counts as present.
            parsed.query.insert(key, eq < 0 ? QString() : decodePercent(pair.mid(eq + 1), true));
        }
    }
    return parsed;
}

}  // namespace

// Tells a missing parameter (nothing) from one given without a value (an empty text).
std::optional<QString> RouterState::queryParameter(const QString& name) const
{
    const auto it = queryParameters.constFind(name);
    if (it == queryParameters.constEnd())
        return std::nullopt;
    return *it;
}

// Checks and copies the table level by level. `base` is the full pattern of the nearest enclosing
// route and is empty at the top; a shell passes it on unchanged, so routes in a top-level shell
// still need a leading "/".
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
            // A "/" route has the pattern "/", which is not empty, so its children must be
            // relative.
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
            // Base "/staff" with path ":userId/edit" gives "/staff/:userId/edit". entriesFor()
            // relies on the pattern covering the whole path from the root.
            const QStringList full =
                base.split(QLatin1Char('/'), Qt::SkipEmptyParts) + node->segments;
            node->pattern = QLatin1Char('/') + full.join(QLatin1Char('/'));
            node->builder = route.builder;
            node->redirect = route.redirect;
            buildNodes(route.routes, node.get(), node->pattern);
        }
        // Nodes live on the heap, so the plain pointers held by matches and stack entries stay
        // valid when the list grows.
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
    // `pos` is the first segment not yet consumed, and each chain item stores the position after
    // its node. For nested routes "/staff", ":id" and "edit", the location "/staff/7/edit" gives
    // the positions 1, 2 and 3. The first match wins, so a literal "new" must stand before ":id"
    // in the table.
    for (const auto& node : nodes) {
        if (node->isShell) {
            // A shell consumes no segment and matches only through one of its children; otherwise
            // it is taken off the chain again.
            chain.emplace_back(node.get(), pos);
            if (matchNodes(node->children, segments, pos, chain, params))
                return true;
            chain.pop_back();
            continue;
        }
        const qsizetype end = pos + node->segments.size();
        if (end > segments.size())
            continue;
        // Works on a copy, so that a branch given up later leaves no parameters behind.
        QMap<QString, QString> found = params;
        bool ok = true;
        for (qsizetype i = 0; i < node->segments.size() && ok; ++i) {
            const QString& pattern = node->segments.at(i);
            // Decoded before comparing, so "caf%C3%A9" matches a route written as "café". Literal
            // segments are case-sensitive.
            const QString value = decodePercent(segments.at(pos + i), false);
            if (pattern.startsWith(QLatin1Char(':')))
                found.insert(pattern.mid(1), value);
            else
                ok = pattern == value;
        }
        if (!ok)
            continue;
        chain.emplace_back(node.get(), end);
        // When nothing is left the route itself is the match and its children are not tried. A "/"
        // route consumes nothing, so it matches "/" directly and passes "/staff" on to its
        // children.
        if (end == segments.size() || matchNodes(node->children, segments, end, chain, found)) {
            params = found;
            return true;
        }
        chain.pop_back();
    }
    return false;
}

// Matches a location and follows redirects until one stays put. Failures are returned as a match
// with `ok` false and an error text, which entriesFor() turns into the error page. The stack is
// not touched.
Router::Match Router::resolveMatch(const QString& location, const std::any& extra) const
{
    // A redirect that answers with the current location means "stay", just like no answer.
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
        // A location without a leading "/" is not matched and ends as "no routes".
        if (parsed.absolute)
            match.ok = matchNodes(m_roots, parsed.segments, 0, match.chain,
                                  match.state.pathParameters);
        // The last node of a successful chain is a route, since a shell cannot end a match.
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
        // Asked even when nothing matched, so the global redirect can send unknown locations
        // elsewhere.
        if (m_options.redirect)
            next = m_options.redirect(match.state);
        // Route redirects run only when the global one stayed. They go from the outermost route
        // inwards and the first to divert wins, so a parent can guard its children; each sees the
        // state of the full target.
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
            // Reached by a route that has only a redirect, when that redirect chose to stay.
            if (!match.chain.back().first->builder)
                return fail(std::move(match), QStringLiteral("no page for location: ") + current);
            return match;
        }
        QString target = next->isEmpty() ? QStringLiteral("/") : *next;
        // A location seen before would repeat endlessly: "/a" to "/b" to "/a" fails with the whole
        // trail in the message.
        if (history.contains(target))
            return fail(std::move(match), QStringLiteral("redirect loop detected: ")
                                              + history.join(QStringLiteral(" => "))
                                              + QStringLiteral(" => ") + target);
        history << target;
        // History also holds the starting location, hence the minus one. With a limit of 5, the
        // sixth redirect fails.
        if (history.size() - 1 > m_options.redirectLimit)
            return fail(std::move(match), QStringLiteral("too many redirects: ")
                                              + history.join(QStringLiteral(" => ")));
        current = target;
    }
}

RouterState Router::resolve(const QString& location, const std::any& extra) const
{
    // Runs the redirect callbacks but no page builder.
    return resolveMatch(location, extra).state;
}

// One page per matched route that has a builder; pages beneath the top one stand for
// their own path, so popping the top page goes up the tree.
std::vector<Router::Entry> Router::entriesFor(const Match& match) const
{
    std::vector<Entry> entries;
    if (!match.ok) {
        // Without a node showTop() uses the error builder or a label, and without shells the page
        // sits directly in the host.
        entries.push_back(Entry{match.state, nullptr, {}, {}, {}});
        return entries;
    }
    // Collects the shells passed so far, so a page gets only those around it and not ones further
    // down the chain.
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
        // Only the last page keeps the full state. For "/staff/7/edit?x=1" the page beneath,
        // matched by "/staff/:id", has consumed 2 segments: its location becomes "/staff/7", with
        // id = "7" and neither query nor extra.
        if (i + 1 < match.chain.size()) {
            RouterState& state = entry.state;
            // Built from the raw segments, so the location stays encoded and can be navigated to
            // again.
            state.path = QLatin1Char('/')
                         + QStringList(match.segments.mid(0, consumed)).join(QLatin1Char('/'));
            state.location = state.path;
            state.matchedPath = node->pattern;
            state.queryParameters.clear();
            state.extra.reset();
            state.pathParameters.clear();
            // Full pattern and location segments line up index by index, so the parameters of
            // ancestors are recovered too, while those of deeper routes are left out.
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

}  // namespace brix
