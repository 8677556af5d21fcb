#include "platform/state/provider_element.h"

#include "platform/state/ref.h"

#include <QLoggingCategory>
#include <QMetaObject>

#include <algorithm>

Q_LOGGING_CATEGORY(lcState, "brix.state")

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

ElementBase::ElementBase(ContainerCore& c, std::shared_ptr<const DefBase> d) : core(c), def(std::move(d)) {}

ElementBase::~ElementBase() = default;

quint64 ElementBase::addListener(std::shared_ptr<void> callbacks)
{
    const quint64 id = ++nextId_;
    listeners.push_back({id, std::move(callbacks)});
    return id;
}

void ElementBase::removeListener(quint64 id)
{
    auto it = std::find_if(listeners.begin(), listeners.end(), [id](const Listener& l) { return l.id == id; });
    if (it == listeners.end())
        return;
    listeners.erase(it);
    if (canAutoDispose())
        core.scheduleFlush();
}

bool ElementBase::hasListener(quint64 id) const
{
    return std::any_of(listeners.begin(), listeners.end(), [id](const Listener& l) { return l.id == id; });
}

quint64 ElementBase::addKeepAlive()
{
    const quint64 id = ++nextId_;
    keepAlives.push_back(id);
    return id;
}

void ElementBase::removeKeepAlive(quint64 id)
{
    auto it = std::find(keepAlives.begin(), keepAlives.end(), id);
    if (it == keepAlives.end())
        return;
    keepAlives.erase(it);
    if (canAutoDispose())
        core.scheduleFlush();
}

bool ElementBase::hasKeepAlive(quint64 id) const
{
    return std::find(keepAlives.begin(), keepAlives.end(), id) != keepAlives.end();
}

bool ElementBase::canAutoDispose() const
{
    return def->autoDispose && !disposed && !building && listeners.empty() && dependents.empty()
        && keepAlives.empty();
}

// ---- ContainerCore

ContainerCore::ContainerCore(std::vector<OverrideData> overrides)
    : scheduler_(std::make_unique<QObject>()), overrides_(std::move(overrides))
{
}

ContainerCore::~ContainerCore()
{
    tearingDown_ = true;
    // Dependents first, so that a provider's onDispose can still rely on what it watches.
    while (!elements_.empty()) {
        auto it = std::find_if(elements_.rbegin(), elements_.rend(),
                               [](const auto& e) { return e->dependents.empty(); });
        std::shared_ptr<ElementBase> e = it != elements_.rend() ? *it : elements_.back();
        dispose(*e);
    }
}

std::shared_ptr<ElementBase> ContainerCore::find(const DefBase& def) const
{
    for (const auto& e : elements_)
        if (e->def->sameKey(def))
            return e;
    return nullptr;
}

std::vector<std::shared_ptr<ElementBase>> ContainerCore::findFamily(const void* origin) const
{
    std::vector<std::shared_ptr<ElementBase>> out;
    for (const auto& e : elements_)
        if (e->def->origin == origin)
            out.push_back(e);
    return out;
}

std::shared_ptr<ElementBase> ContainerCore::obtain(const std::shared_ptr<const DefBase>& def)
{
    if (auto existing = find(*def))
        return existing;
    if (tearingDown_)
        throw std::logic_error("provider " + def->name.toStdString() + " read while its container is destroyed");

    std::shared_ptr<const DefBase> effective = def;
    const OverrideData* chosen = nullptr;
    for (const auto& o : overrides_) {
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
    elements_.push_back(e);
    return e;
}

QString ContainerCore::cycleText(const ElementBase& e) const
{
    QStringList names;
    auto it = std::find(buildStack_.begin(), buildStack_.end(), &e);
    for (; it != buildStack_.end(); ++it)
        names << (*it)->name();
    names << e.name();
    return QStringLiteral("dependency cycle between providers: ") + names.join(QStringLiteral(" -> "));
}

void ContainerCore::ensureFresh(ElementBase& e)
{
    if (e.building)
        throw ProviderCycleError(cycleText(e).toStdString());
    if (!e.dirty && !e.maybeStale)
        return;
    auto keep = e.shared_from_this();
    if (!e.dirty) {
        // Something upstream is dirty: refresh it first; if it changes, `e` becomes dirty.
        const auto dependencies = e.dependencies;
        for (ElementBase* d : dependencies)
            if (contains(e.dependencies, d))
                ensureFresh(*d);
        e.maybeStale = false;
        if (!e.dirty)
            return;
    }
    rebuild(e);
}

void ContainerCore::runDisposers(ElementBase& e)
{
    auto disposers = std::exchange(e.disposers, {});
    for (auto& d : disposers) {
        try {
            d();
        } catch (const std::exception& ex) {
            qCWarning(lcState) << "ProviderContainer: onDispose of" << e.name() << "threw:" << ex.what();
        } catch (...) {
            qCWarning(lcState) << "ProviderContainer: onDispose of" << e.name() << "threw";
        }
    }
}

void ContainerCore::unlinkDependencies(ElementBase& e)
{
    auto dependencies = std::exchange(e.dependencies, {});
    for (ElementBase* d : dependencies) {
        eraseOne(d->dependents, &e);
        if (d->canAutoDispose())
            scheduleFlush();
    }
}

void ContainerCore::rebuild(ElementBase& e)
{
    auto keep = e.shared_from_this();
    // End the previous build. Dependencies are unlinked now; one that is not watched again
    // is disposed (if auto-dispose) only in the queued pass, after this build re-linked it.
    runDisposers(e);
    e.buildSubscriptions.clear();
    e.keepAlives.clear();
    unlinkDependencies(e);
    e.notifier.reset();

    ++e.generation;
    e.ref = std::make_shared<Ref>(e.weak_from_this(), e.generation, weak_from_this());
    e.dirty = false;
    e.maybeStale = false;
    e.building = true;
    buildStack_.push_back(&e);
    try {
        e.performBuild();
    } catch (...) {
        e.buildFailed(std::current_exception());
    }
    buildStack_.pop_back();
    e.building = false;
    e.commitPending();
    if (e.canAutoDispose())
        scheduleFlush();
}

bool ContainerCore::findPath(ElementBase* from, const ElementBase* to, std::vector<ElementBase*>& path) const
{
    path.push_back(from);
    if (from == to)
        return true;
    for (ElementBase* d : from->dependencies)
        if (findPath(d, to, path))
            return true;
    path.pop_back();
    return false;
}

void ContainerCore::link(ElementBase& dependent, ElementBase& dependency)
{
    if (contains(dependent.dependencies, &dependency))
        return;
    std::vector<ElementBase*> path;
    if (findPath(&dependency, &dependent, path)) {
        QStringList names{dependent.name()};
        for (ElementBase* p : path)
            names << p->name();
        throw ProviderCycleError(
            (QStringLiteral("dependency cycle between providers: ") + names.join(QStringLiteral(" -> ")))
                .toStdString());
    }
    dependent.dependencies.push_back(&dependency);
    dependency.dependents.push_back(&dependent);
}

void ContainerCore::markMaybeStale(ElementBase& e)
{
    for (ElementBase* d : e.dependents) {
        if (d->dirty || d->maybeStale)
            continue;
        d->maybeStale = true;
        markMaybeStale(*d);
    }
}

void ContainerCore::markDirty(ElementBase& e)
{
    if (!e.dirty) {
        e.dirty = true;
        // A result still on its way belongs to a build that is now out of date.
        if (!e.building)
            ++e.generation;
    }
    markMaybeStale(e);
    scheduleFlush();
}

void ContainerCore::invalidate(ElementBase& e)
{
    if (e.disposed)
        return;
    markDirty(e);
}

void ContainerCore::dependencyChanged(ElementBase& e)
{
    const auto dependents = e.dependents;
    for (ElementBase* d : dependents)
        markDirty(*d);
}

void ContainerCore::scheduleFlush()
{
    if (flushScheduled_ || tearingDown_)
        return;
    flushScheduled_ = true;
    QMetaObject::invokeMethod(scheduler_.get(), [this] { flush(); }, Qt::QueuedConnection);
}

void ContainerCore::flush()
{
    flushScheduled_ = false;
    if (flushing_ || tearingDown_)
        return;
    flushing_ = true;
    // Bounded so that providers that keep invalidating each other cannot hang the loop.
    for (int pass = 0; pass < 100; ++pass) {
        bool worked = false;
        const auto snapshot = elements_;
        for (const auto& e : snapshot) {
            if (e->disposed || e->building || !(e->dirty || e->maybeStale) || !e->isActive())
                continue;
            worked = true;
            try {
                ensureFresh(*e);
            } catch (const std::exception& ex) {
                qCWarning(lcState) << "ProviderContainer: rebuilding" << e->name() << "failed:" << ex.what();
            }
        }
        for (const auto& e : snapshot) {
            if (e->canAutoDispose()) {
                worked = true;
                dispose(*e);
            }
        }
        if (!worked)
            break;
    }
    flushing_ = false;
}

void ContainerCore::dispose(ElementBase& e)
{
    auto keep = e.shared_from_this();
    e.disposed = true;
    ++e.generation;
    runDisposers(e);
    e.buildSubscriptions.clear();
    e.keepAlives.clear();
    unlinkDependencies(e);
    for (ElementBase* d : e.dependents) {
        eraseOne(d->dependencies, &e);
        if (!tearingDown_)
            markDirty(*d);
    }
    e.dependents.clear();
    e.listeners.clear();
    e.notifier.reset();
    e.ref.reset();
    auto it = std::find(elements_.begin(), elements_.end(), keep);
    if (it != elements_.end())
        elements_.erase(it);
}

}  // namespace brix::state_detail
