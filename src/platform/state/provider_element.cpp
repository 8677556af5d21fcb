/*
 * Keeps a graph of provider elements, rebuilds stale ones and disposes unused ones. Invalidation
 * marks the element dirty and whatever depends on it maybe stale, then queues them in a pending
 * map. A queued flush() or an earlier read reaches ensureFresh(), which refreshes dependencies
 * before deciding whether rebuild() must run. A committed value comes back through valueChanged()
 * and marks the direct dependents dirty. Elements link to each other by raw pointers while
 * m_elements owns them, so both ends of a link must change together.
 */
#include "platform/state/provider_element.h"

#include "platform/async/error_boundary.h"
#include "platform/state/container_core_p.h"
#include "platform/state/ref.h"

#include <QMetaObject>

#include <algorithm>

namespace brix::state_detail {

namespace {

void eraseOne(std::vector<ElementBase*>& list, const ElementBase* e)
{
    auto it = std::find(list.begin(), list.end(), e);
    if (it != list.end())
        list.erase(it);
}

bool contains(const std::vector<ElementBase*>& list, const ElementBase* e)
{
    return std::find(list.begin(), list.end(), e) != list.end();
}

}  // namespace

// ---- ElementBase

ElementBase::ElementBase(ContainerCore& c, std::shared_ptr<const DefBase> d)
    : core(c), def(std::move(d)), node(std::make_unique<ElementNode>())
{
}

ElementBase::~ElementBase() = default;

quint64 ElementBase::addListener(std::shared_ptr<void> callbacks)
{
    const quint64 id = ++node->nextId;
    node->listeners.push_back({id, std::move(callbacks)});
    return id;
}

void ElementBase::removeListener(quint64 id)
{
    auto& listeners = node->listeners;
    auto it = std::find_if(listeners.begin(), listeners.end(), [id](const auto& l) { return l.id == id; });
    if (it == listeners.end())
        return;
    listeners.erase(it);
    // Losing a listener may make the element disposable, but that waits for the queued pass, so
    // listening again before then keeps the state.
    core.schedule(*this);
}

bool ElementBase::hasListener(quint64 id) const
{
    const auto& listeners = node->listeners;
    return std::any_of(listeners.begin(), listeners.end(), [id](const auto& l) { return l.id == id; });
}

// The copies share ownership of the callbacks, so a listener may unsubscribe itself or others
// while the list is walked. apply() asks hasListener() before each call to skip those removed on
// the way.
std::vector<std::pair<quint64, std::shared_ptr<void>>> ElementBase::listenerSnapshot() const
{
    std::vector<std::pair<quint64, std::shared_ptr<void>>> out;
    out.reserve(node->listeners.size());
    for (const auto& l : node->listeners)
        out.emplace_back(l.id, l.callbacks);
    return out;
}

quint64 ElementBase::addKeepAlive()
{
    const quint64 id = ++node->nextId;
    node->keepAlives.push_back(id);
    return id;
}

void ElementBase::removeKeepAlive(quint64 id)
{
    auto& keepAlives = node->keepAlives;
    auto it = std::find(keepAlives.begin(), keepAlives.end(), id);
    if (it == keepAlives.end())
        return;
    keepAlives.erase(it);
    core.schedule(*this);
}

bool ElementBase::hasKeepAlive(quint64 id) const
{
    const auto& keepAlives = node->keepAlives;
    return std::find(keepAlives.begin(), keepAlives.end(), id) != keepAlives.end();
}

void ElementBase::addBuildSubscription(ProviderSubscription subscription)
{
    if (!disposed)
        node->buildSubscriptions.push_back(std::move(subscription));
}

void ElementBase::addDisposer(std::function<void()> disposer)
{
    node->disposers.push_back(std::move(disposer));
}

// Keep-alives do not count here: they prevent disposal, but flush() leaves a dirty element that
// has only those until it is read.
bool ElementBase::isActive() const
{
    return !node->listeners.empty() || !node->dependents.empty();
}

void ElementBase::valueChanged()
{
    core.dependencyChanged(*this);
}

// ---- type-erased entry points

std::shared_ptr<ElementBase> obtain(ContainerCore& core, const std::shared_ptr<const DefBase>& def)
{
    return core.obtain(def);
}

std::shared_ptr<ElementBase> find(const ContainerCore& core, const DefBase& def)
{
    return core.find(def);
}

std::vector<std::shared_ptr<ElementBase>> findFamily(const ContainerCore& core, const void* origin)
{
    return core.findFamily(origin);
}

void ensureFresh(ContainerCore& core, ElementBase& e)
{
    core.ensureFresh(e);
}

void link(ContainerCore& core, ElementBase& dependent, ElementBase& dependency)
{
    core.link(dependent, dependency);
}

void invalidate(ContainerCore& core, ElementBase& e)
{
    core.invalidate(e);
}

void releaseSoon(ContainerCore& core, ElementBase& e)
{
    core.schedule(e);
}

QObject* lifetimeOf(ContainerCore& core)
{
    return core.lifetime();
}

// ---- ContainerCore

ContainerCore::ContainerCore(std::vector<OverrideData> overrides) : m_overrides(std::move(overrides)) {}

ContainerCore::~ContainerCore()
{
    m_tearingDown = true;
    // Dependents first, so that a provider's onDispose can still rely on what it watches.
    while (!m_elements.empty()) {
        // Example: B, created first, watches A, created second. The search from the newest skips
        // A, which still has a dependent, and takes B; A is free in the next round. If no element
        // is free, the newest goes, so the loop still ends.
        auto it = std::find_if(m_elements.rbegin(), m_elements.rend(),
                               [](const auto& entry) { return entry.second->node->dependents.empty(); });
        std::shared_ptr<ElementBase> e = it != m_elements.rend() ? it->second : m_elements.rbegin()->second;
        dispose(*e);
    }
}

std::shared_ptr<ElementBase> ContainerCore::find(const DefBase& def) const
{
    const auto it = m_byKey.find(DefKey{&def});
    if (it == m_byKey.end())
        return nullptr;
    return it->second->shared_from_this();
}

std::vector<std::shared_ptr<ElementBase>> ContainerCore::findFamily(const void* origin) const
{
    std::vector<std::shared_ptr<ElementBase>> out;
    const auto it = m_byOrigin.find(origin);
    if (it == m_byOrigin.end())
        return out;
    out.reserve(it->second.size());
    for (ElementBase* e : it->second)
        out.push_back(e->shared_from_this());
    return out;
}

std::shared_ptr<ElementBase> ContainerCore::obtain(const std::shared_ptr<const DefBase>& def)
{
    if (auto existing = find(*def))
        return existing;
    BRIX_ASSERT(!m_tearingDown, throw std::logic_error("provider " + def->name.toStdString()
                                                       + " read while its container is destroyed"));

    std::shared_ptr<const DefBase> effective = def;
    const OverrideData* chosen = nullptr;
    // An override for exactly this argument ends the search wherever it stands; otherwise the
    // first one without an argument counts. With overrides for the family and then for member 3, a
    // lookup of member 3 first picks the family entry, then replaces it.
    for (const auto& o : m_overrides) {
        if (o.origin != def->origin)
            continue;
        if (o.arg && def->arg && o.arg->equals(*def->arg)) {
            chosen = &o;  // a single family member wins over the whole family
            break;
        }
        if (!o.arg && !chosen)
            chosen = &o;
    }
    if (chosen)
        effective = chosen->replace(*def);

    auto e = effective->createElement(*this, effective);
    e->node->order = ++m_nextOrder;
    m_elements.emplace(e->node->order, e);
    // Keyed by the requested definition's key, which an override keeps.
    m_byKey.emplace(DefKey{e->def.get()}, e.get());
    m_byOrigin[e->def->origin].push_back(e.get());
    return e;
}

QString ContainerCore::cycleText(const ElementBase& e) const
{
    QStringList names;
    auto it = std::find(m_buildStack.begin(), m_buildStack.end(), &e);
    for (; it != m_buildStack.end(); ++it)
        names << (*it)->name();
    names << e.name();
    return QStringLiteral("dependency cycle between providers: ") + names.join(QStringLiteral(" -> "));
}

void ContainerCore::ensureFresh(ElementBase& e)
{
    BRIX_ASSERT(!e.building, throw ProviderCycleError(cycleText(e).toStdString()));
    ElementNode& node = *e.node;
    if (!node.dirty && !node.maybeStale)
        return;
    auto keep = e.shared_from_this();
    if (!node.dirty) {
        // Something upstream is dirty: refresh it first; if it changes, `e` becomes dirty.
        const auto dependencies = node.dependencies;
        // Refreshing one dependency can run code that changes the links, so a copy is walked and a
        // pointer is used only while it is still linked.
        for (ElementBase* d : dependencies)
            if (contains(node.dependencies, d))
                ensureFresh(*d);
        node.maybeStale = false;
        // When A changes but B, which watches it, finds through shouldNotify that its new value is
        // no news, C watching B is not marked dirty and skips its build.
        if (!node.dirty)
            return;
    }
    rebuild(e);
}

void ContainerCore::runDisposers(ElementBase& e)
{
    auto disposers = std::exchange(e.node->disposers, {});
    for (auto& d : disposers)
        async::guarded(QStringLiteral("ProviderContainer: onDispose of ") + e.name(), d);
}

void ContainerCore::unlinkDependencies(ElementBase& e)
{
    auto dependencies = std::exchange(e.node->dependencies, {});
    for (ElementBase* d : dependencies) {
        eraseOne(d->node->dependents, &e);
        schedule(*d);
    }
}

bool ContainerCore::canAutoDispose(const ElementBase& e) const
{
    const ElementNode& node = *e.node;
    return e.def->autoDispose && !e.disposed && !e.building && node.listeners.empty() && node.dependents.empty()
        && node.keepAlives.empty();
}

void ContainerCore::rebuild(ElementBase& e)
{
    auto keep = e.shared_from_this();
    ElementNode& node = *e.node;
    // End the previous build. Dependencies are unlinked now; one that is not watched again
    // is disposed (if auto-dispose) only in the queued pass, after this build re-linked it.
    runDisposers(e);
    node.buildSubscriptions.clear();
    node.keepAlives.clear();
    unlinkDependencies(e);
    e.notifier.reset();

    // Tells late results apart: if build 4 still waits when build 5 starts, its set(value, 4) no
    // longer matches and is dropped.
    ++e.generation;
    e.ref = std::make_shared<Ref>(e.weak_from_this(), e.generation, weak_from_this());
    // Cleared before the body runs, so an invalidation during the build stays recorded and the
    // schedule() at the end picks it up.
    node.dirty = false;
    node.maybeStale = false;
    e.building = true;
    m_buildStack.push_back(&e);
    try {
        e.performBuild();
    } catch (...) {
        e.buildFailed(std::current_exception());
    }
    // Both must be undone before commitPending(): it tells listeners, and one that reads this
    // provider would otherwise be taken for a cycle by ensureFresh().
    m_buildStack.pop_back();
    e.building = false;
    e.commitPending();
    schedule(e);
}

// Depth-first search along dependencies. On success path holds the trail from start to target;
// dead ends are popped again. It ends because link() admits no cycle.
bool ContainerCore::findPath(ElementBase* from, const ElementBase* to, std::vector<ElementBase*>& path) const
{
    path.push_back(from);
    if (from == to)
        return true;
    for (ElementBase* d : from->node->dependencies)
        if (findPath(d, to, path))
            return true;
    path.pop_back();
    return false;
}

void ContainerCore::link(ElementBase& dependent, ElementBase& dependency)
{
    if (contains(dependent.node->dependencies, &dependency))
        return;
    std::vector<ElementBase*> path;
    // The new edge closes a circle exactly when the dependency already reaches the dependent. If A
    // watches B and B now wants A, path is A, B and the message reads B -> A -> B.
    const bool cycle = findPath(&dependency, &dependent, path);
    BRIX_ASSERT(!cycle, {
        QStringList names{dependent.name()};
        for (ElementBase* p : path)
            names << p->name();
        throw ProviderCycleError(
            (QStringLiteral("dependency cycle between providers: ") + names.join(QStringLiteral(" -> ")))
                .toStdString());
    });
    dependent.node->dependencies.push_back(&dependency);
    dependency.node->dependents.push_back(&dependent);
}

// An element already marked ends the walk there, because marking it went on to its dependents.
// Unlike markDirty() this leaves the generation alone, so a pending async result is still
// accepted.
void ContainerCore::markMaybeStale(ElementBase& e)
{
    for (ElementBase* d : e.node->dependents) {
        if (d->node->dirty || d->node->maybeStale)
            continue;
        d->node->maybeStale = true;
        schedule(*d);
        markMaybeStale(*d);
    }
}

void ContainerCore::markDirty(ElementBase& e)
{
    // While the body runs the generation must stay: the results carry it, and without them the
    // element could end up with no value at all.
    if (!e.node->dirty) {
        e.node->dirty = true;
        // A result still on its way belongs to a build that is now out of date.
        if (!e.building)
            ++e.generation;
    }
    markMaybeStale(e);
    schedule(e);
}

void ContainerCore::invalidate(ElementBase& e)
{
    if (e.disposed)
        return;
    markDirty(e);
}

void ContainerCore::dependencyChanged(ElementBase& e)
{
    const auto dependents = e.node->dependents;
    for (ElementBase* d : dependents)
        markDirty(*d);
}

void ContainerCore::schedule(ElementBase& e)
{
    if (m_tearingDown || e.disposed)
        return;
    if (!e.node->dirty && !e.node->maybeStale && !canAutoDispose(e))
        return;
    // One entry per element: emplace does nothing if the order is already queued. The weak pointer
    // does not keep a queued element alive.
    m_pending.emplace(e.node->order, e.weak_from_this());
    scheduleFlush();
}

void ContainerCore::scheduleFlush()
{
    if (m_flushScheduled || m_tearingDown)
        return;
    m_flushScheduled = true;
    // With m_lifetime as the context object, Qt discards the queued call if the core is destroyed
    // first.
    QMetaObject::invokeMethod(&m_lifetime, [this] { flush(); }, Qt::QueuedConnection);
}

void ContainerCore::flush()
{
    m_flushScheduled = false;
    if (m_tearingDown)
        return;
    // A build may spin an event loop that delivers a second flush; that one returns here and the
    // outer loop handles the entries.
    const auto scope = m_flushing.enter();
    if (!scope)
        return;
    // Bounded so that providers that keep invalidating each other cannot hang the loop.
    for (int pass = 0; pass < 100 && !m_pending.empty(); ++pass) {
        // In creation order; an element queued meanwhile with a later order joins this pass.
        std::vector<std::shared_ptr<ElementBase>> seen;
        quint64 cursor = 0;
        // The map changes while builds run, so the next entry is looked up afresh. With 3 and 7
        // queued, if building 3 adds 5 and 2, then 5 and 7 follow in this pass and 2 waits for the
        // next.
        for (auto it = m_pending.upper_bound(cursor); it != m_pending.end(); it = m_pending.upper_bound(cursor)) {
            cursor = it->first;
            auto e = it->second.lock();
            m_pending.erase(it);
            if (!e || e->disposed)
                continue;
            seen.push_back(e);
            if (e->building || !(e->node->dirty || e->node->maybeStale) || !e->isActive())
                continue;
            async::guarded(QStringLiteral("ProviderContainer: rebuilding ") + e->name(), [&] { ensureFresh(*e); });
        }
        // Disposal waits until the rebuilds are done, since they may have linked an element again.
        // Dependencies that become disposable through it are queued for the next pass.
        for (const auto& e : seen)
            if (canAutoDispose(*e))
                dispose(*e);
    }
}

void ContainerCore::dispose(ElementBase& e)
{
    // The erase from m_elements at the end may drop the last other owner while the element is
    // still in use here.
    auto keep = e.shared_from_this();
    ElementNode& node = *e.node;
    e.disposed = true;
    ++e.generation;
    runDisposers(e);
    node.buildSubscriptions.clear();
    node.keepAlives.clear();
    unlinkDependencies(e);
    for (ElementBase* d : node.dependents) {
        eraseOne(d->node->dependencies, &e);
        if (!m_tearingDown)
            markDirty(*d);
    }
    node.dependents.clear();
    node.listeners.clear();
    e.notifier.reset();
    e.ref.reset();
    m_pending.erase(node.order);
    // The key points to the element's own definition, so this entry must go while the element is
    // alive.
    m_byKey.erase(DefKey{e.def.get()});
    if (auto family = m_byOrigin.find(e.def->origin); family != m_byOrigin.end()) {
        eraseOne(family->second, &e);
        if (family->second.empty())
            m_byOrigin.erase(family);
    }
    m_elements.erase(node.order);
}

}  // namespace brix::state_detail
