/*
 * Keeps a stack of pages and shows the top one in a host widget, inside nested shell layouts where
 * the route asks for them. go(), push() and pop() hand their work to runQueued(), which lets one
 * navigation run at a time. A navigation changes m_stack, calls showTop() to build or raise the
 * top page, then calls finish() to dispose of what left and announce the new location. That order
 * matters: the new page is in place before the old ones go, and shells are pruned against the new
 * stack.
 */
#include "platform/routing/router.h"

#include "platform/async/error_boundary.h"
#include "platform/routing/router_p.h"

#include <QLabel>
#include <QStackedWidget>

#include <algorithm>
#include <stdexcept>

namespace brix {

Router::Router(std::vector<RouteNode> routes, RouterOptions options, QObject* parent)
    : QObject(parent), m_options(std::move(options))
{
    // The tree must exist before go() below, which matches the initial location against it.
    buildNodes(routes, nullptr, QString());
    if (m_options.redirectLimit < 0)
        m_options.redirectLimit = 0;
    m_host = new QStackedWidget;
    m_host->setObjectName(QStringLiteral("routerHost"));
    go(m_options.initialLocation.isEmpty() ? QStringLiteral("/") : m_options.initialLocation);
}

Router::~Router()
{
    // Callers still waiting in push() get an empty value.
    for (Entry& entry : m_stack)
        if (entry.result)
            entry.result->complete(std::any());
    // Pages and shell layouts are children of the host.
    delete m_host.data();
}

QWidget* Router::widget() const
{
    return m_host;
}

QString Router::location() const
{
    return m_stack.empty() ? QString() : m_stack.back().state.location;
}

// The reference points into the stack, so it holds only until the next navigation; copy the state
// to keep it longer.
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
    // No scope means an outer call is already running, and its loop below will pick this operation
    // up.
    if (!scope) {
        m_queued.push_back(std::move(operation));
        return;
    }
    async::guarded(QStringLiteral("Router: navigation"), operation);
    while (!m_queued.empty()) {
        // Moved out and erased before it runs, because the operation may itself append to m_queued
        // and reallocate the vector.
        auto next = std::move(m_queued.front());
        m_queued.erase(m_queued.begin());
        async::guarded(QStringLiteral("Router: navigation"), next);
    }
}

void Router::go(const QString& location, std::any extra)
{
    // Location and extra are captured by value since the operation may run after the caller has
    // returned. Redirects are therefore evaluated when it runs, not when it was asked for.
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
        // Only the target page is pushed: "/staff/7/edit" adds the edit page without its parents,
        // which go() would stack too. The list has at least one entry, as a failed match yields an
        // error entry.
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
        // The value must be delivered before finish(), which completes removed entries with an
        // empty one.
        if (removed.back().result)
            removed.back().result->complete(result);
        showTop();
        finish(std::move(removed), previous);
    });
}

void Router::replaceStack(std::vector<Entry> entries)
{
    const QString previous = location();
    // The new entries start without pages, so going to the current location builds its page
    // afresh. Shell layouts used by both stacks are kept.
    std::vector<Entry> removed = std::exchange(m_stack, std::move(entries));
    showTop();
    finish(std::move(removed), previous);
}

// Walks the shells from the outermost inwards, creating missing ones, and returns the stacked
// widget the page belongs in. For shells A and B the nesting is host, A's layout, A's pages, B's
// layout, B's pages.
QStackedWidget* Router::containerFor(const Entry& entry)
{
    QStackedWidget* container = m_host;
    for (const Node* shellNode : entry.shells) {
        ShellInstance* shell = nullptr;
        // An instance whose widgets were deleted elsewhere is passed over, and a new one is built.
        for (auto& candidate : m_shells)
            if (candidate->node == shellNode && candidate->layout && candidate->pages)
                shell = candidate.get();
        if (!shell) {
            auto* pages = new QStackedWidget;
            pages->setObjectName(QStringLiteral("routerShellPages"));
            QWidget* layout = shellNode->shellBuilder(entry.state, pages);
            // Without a layout the pages widget stands in for it. One left unplaced by the builder
            // is adopted, so that it is deleted with the layout.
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
    // Pages are built when they first reach the top. Parents stacked by go() stay unbuilt until
    // pop() uncovers them.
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
    // Raising the page in its own container is not enough: each enclosing shell must also be
    // current in the container around it.
    for (auto it = top.shells.rbegin(); it != top.shells.rend(); ++it)
        for (auto& shell : m_shells)
            if (shell->node == *it && shell->container && shell->layout)
                shell->container->setCurrentWidget(shell->layout);
}

// Drops shells that no stack entry uses any more, and those whose widgets are gone.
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
            // Hidden and detached first, so the host no longer owns it; deletion waits for the
            // event loop because its code may be running now.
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
        // Entries that were never shown have no page to remove.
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
    // Emitted last, with stack and widgets settled. The guard is still held, so a slot that
    // navigates is queued.
    if (location() != previousLocation)
        emit locationChanged(location());
}

}  // namespace brix
