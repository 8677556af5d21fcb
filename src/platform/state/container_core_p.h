#pragma once

// Private to the state container: the dependency graph and the element lookup. Only the
// container's own sources include this header.

#include "platform/state/provider_element.h"

#include <QObject>

#include <cstddef>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/async/reentrancy_guard.h"

namespace brix::state_detail {

// What the graph keeps per element.
struct ElementNode {
    struct Listener {
        quint64 id;
        std::shared_ptr<void> callbacks;
    };

    quint64 order = 0;  // creation order in its container: rebuilds and disposals follow it
    std::vector<ElementBase*> dependencies;  // what this one watches
    std::vector<ElementBase*> dependents;    // who watches this one
    bool dirty = true;        // must build again before its value is used
    bool maybeStale = false;  // something it depends on (maybe indirectly) is dirty
    std::vector<std::function<void()>> disposers;
    std::vector<ProviderSubscription> buildSubscriptions;  // Ref::listen of the current build
    std::vector<Listener> listeners;
    std::vector<quint64> keepAlives;
    quint64 nextId = 0;
};

// Looks an element up by (provider, family argument) without scanning.
struct DefKey {
    const DefBase* def;
};
struct DefKeyHash {
    std::size_t operator()(const DefKey& key) const noexcept
    {
        const std::size_t origin = std::hash<const void*>{}(key.def->origin);
        return key.def->arg ? origin ^ (key.def->arg->hash() + 0x9e3779b97f4a7c15ULL + (origin << 6) + (origin >> 2))
                            : origin;
    }
};
struct DefKeyEqual {
    bool operator()(const DefKey& a, const DefKey& b) const noexcept { return a.def->sameKey(*b.def); }
};

// Owns the elements of one ProviderContainer and keeps the graph consistent.
// Listeners are notified synchronously when a value changes. Invalidation and changed
// dependencies only mark elements dirty: a dirty element rebuilds on its next read, and
// elements somebody listens to rebuild together in one queued pass of the event loop.
class ContainerCore : public std::enable_shared_from_this<ContainerCore> {
public:
    explicit ContainerCore(std::vector<OverrideData> overrides);
    ~ContainerCore();
    ContainerCore(const ContainerCore&) = delete;
    ContainerCore& operator=(const ContainerCore&) = delete;

    std::shared_ptr<ElementBase> obtain(const std::shared_ptr<const DefBase>& def);
    std::shared_ptr<ElementBase> find(const DefBase& def) const;
    std::vector<std::shared_ptr<ElementBase>> findFamily(const void* origin) const;

    void ensureFresh(ElementBase& e);
    void link(ElementBase& dependent, ElementBase& dependency);
    void invalidate(ElementBase& e);
    void dependencyChanged(ElementBase& e);
    // Queues `e` for the next pass (rebuild when dirty and active, dispose when unused).
    void schedule(ElementBase& e);
    void flush();
    QObject* lifetime() { return &m_lifetime; }

private:
    void rebuild(ElementBase& e);
    void markDirty(ElementBase& e);
    void markMaybeStale(ElementBase& e);
    void dispose(ElementBase& e);
    void runDisposers(ElementBase& e);
    void unlinkDependencies(ElementBase& e);
    bool canAutoDispose(const ElementBase& e) const;
    QString cycleText(const ElementBase& e) const;
    bool findPath(ElementBase* from, const ElementBase* to, std::vector<ElementBase*>& path) const;
    void scheduleFlush();

    QObject m_lifetime;  // receives the queued pass; destroyed with the core
    std::vector<OverrideData> m_overrides;
    std::map<quint64, std::shared_ptr<ElementBase>> m_elements;  // by creation order
    std::unordered_map<DefKey, ElementBase*, DefKeyHash, DefKeyEqual> m_byKey;
    std::unordered_map<const void*, std::vector<ElementBase*>> m_byOrigin;
    std::map<quint64, std::weak_ptr<ElementBase>> m_pending;  // work for the queued pass
    quint64 m_nextOrder = 0;
    std::vector<ElementBase*> m_buildStack;
    bool m_flushScheduled = false;
    async::ReentrancyGuard m_flushing;
    bool m_tearingDown = false;
};

}  // namespace brix::state_detail
