#pragma once

// Internals of the state container: provider definitions and the per-container element
// that holds a provider's value. The dependency graph, listener bookkeeping and the
// container core are private to the container (container_core_p.h); templates reach them
// only through the few functions declared here. Application code uses the provider,
// container and consumer headers instead.

#include "platform/async/error_boundary.h"
#include "platform/state/async_value.h"
#include "platform/state/provider_subscription.h"

#include <QDebug>
#include <QHashFunctions>
#include <QString>

#include <concepts>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <typeinfo>
#include <vector>

class QObject;

namespace brix {

class Ref;
class NotifierBase;

// Providers that depend on each other in a circle; the message names them in order.
class ProviderCycleError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

namespace state_detail {

class ContainerCore;
class ElementBase;
struct ElementNode;

// The argument of a family member, compared by value and hashed for the lookup.
struct ArgBase {
    virtual ~ArgBase() = default;
    virtual bool equals(const ArgBase& other) const = 0;
    virtual std::size_t hash() const = 0;
    virtual QString debugText() const = 0;
};

template <class A>
struct ArgBox final : ArgBase {
    static_assert(std::equality_comparable<A>,
                  "a family argument must have operator==: members are told apart by their argument");

    explicit ArgBox(A v) : value(std::move(v)) {}
    A value;

    std::size_t hash() const override
    {
        if constexpr (requires(const A& a) { std::hash<A>{}(a); })
            return std::hash<A>{}(value);
        else if constexpr (requires(const A& a) { qHash(a); })
            return std::size_t(qHash(value));
        else
            return typeid(A).hash_code();  // no hash: the family shares one bucket (correct, slower)
    }

    bool equals(const ArgBase& other) const override
    {
        if (typeid(other) != typeid(ArgBox<A>))
            return false;
        return static_cast<const ArgBox<A>&>(other).value == value;
    }
    QString debugText() const override
    {
        if constexpr (requires(QDebug d, const A& a) { d << a; }) {
            QString text;
            QDebug(&text).noquote().nospace() << value;
            return text;
        } else {
            return QStringLiteral("...");
        }
    }
};

// Immutable description of one provider (or one family member).
struct DefBase {
    virtual ~DefBase() = default;
    virtual std::shared_ptr<ElementBase> createElement(ContainerCore& core,
                                                       std::shared_ptr<const DefBase> self) const = 0;

    bool sameKey(const DefBase& other) const
    {
        if (origin != other.origin)
            return false;
        if (!arg || !other.arg)
            return !arg && !other.arg;
        return arg->equals(*other.arg);
    }

    QString name;
    bool autoDispose = false;
    const void* origin = nullptr;  // the provider itself, or its family
    std::shared_ptr<const ArgBase> arg;
};

// Replaces a definition in one container (a value, a fake, another body).
struct OverrideData {
    const void* origin = nullptr;
    std::shared_ptr<const ArgBase> arg;  // null: the provider, or every member of a family
    std::function<std::shared_ptr<const DefBase>(const DefBase& original)> replace;
};

// A provider's state inside one container. The graph and listener bookkeeping live in
// `node`, which only the container core sees.
class ElementBase : public std::enable_shared_from_this<ElementBase> {
public:
    ElementBase(ContainerCore& core, std::shared_ptr<const DefBase> def);
    virtual ~ElementBase();
    ElementBase(const ElementBase&) = delete;
    ElementBase& operator=(const ElementBase&) = delete;

    const QString& name() const { return def->name; }

    quint64 addListener(std::shared_ptr<void> callbacks);
    void removeListener(quint64 id);
    bool hasListener(quint64 id) const;
    // The listeners' callbacks in the order they were added, with their ids.
    std::vector<std::pair<quint64, std::shared_ptr<void>>> listenerSnapshot() const;
    quint64 addKeepAlive();
    void removeKeepAlive(quint64 id);
    bool hasKeepAlive(quint64 id) const;
    // A subscription made by the current build (Ref::listen); closed when the build ends.
    void addBuildSubscription(ProviderSubscription subscription);
    void addDisposer(std::function<void()> disposer);

    // Something listens to this element or depends on it.
    bool isActive() const;
    // The value changed: whatever depends on it must rebuild.
    void valueChanged();

    // Runs the body; results arrive through the typed element's set().
    virtual void performBuild() = 0;
    virtual void buildFailed(std::exception_ptr error) = 0;
    virtual void commitPending() = 0;

    ContainerCore& core;
    const std::shared_ptr<const DefBase> def;
    bool building = false;
    bool disposed = false;
    quint64 generation = 0;  // results of older builds are dropped
    std::shared_ptr<Ref> ref;  // of the current build
    std::shared_ptr<NotifierBase> notifier;
    const std::unique_ptr<ElementNode> node;
};

// The container core, type-erased for the templates.
std::shared_ptr<ElementBase> obtain(ContainerCore& core, const std::shared_ptr<const DefBase>& def);
std::shared_ptr<ElementBase> find(const ContainerCore& core, const DefBase& def);
std::vector<std::shared_ptr<ElementBase>> findFamily(const ContainerCore& core, const void* origin);
// Builds the element if it or anything it depends on changed. Throws ProviderCycleError
// when the element is being built right now.
void ensureFresh(ContainerCore& core, ElementBase& e);
// Records that `dependent` watches `dependency`; throws ProviderCycleError on a cycle.
void link(ContainerCore& core, ElementBase& dependent, ElementBase& dependency);
void invalidate(ContainerCore& core, ElementBase& e);
// Read without listening: an auto-dispose element is let go in the next queued pass.
void releaseSoon(ContainerCore& core, ElementBase& e);
// Destroyed with the container: results waited for through it fail then.
QObject* lifetimeOf(ContainerCore& core);

template <class V>
class Element;

template <class V>
struct Def final : DefBase {
    // One build: sync kinds set() the value before returning; async kinds set a loading
    // value and finish later with set(…, generation of that build).
    std::function<void(Element<V>&, const std::shared_ptr<Ref>&)> build;
    // Empty: every new value notifies.
    std::function<bool(const Element<V>&, const V& previous, const V& next)> shouldNotify;

    std::shared_ptr<ElementBase> createElement(ContainerCore& core,
                                               std::shared_ptr<const DefBase> self) const override
    {
        return std::make_shared<Element<V>>(core, std::move(self));
    }
};

template <class V>
class Element final : public ElementBase {
public:
    struct Callbacks {
        std::function<void(const std::optional<V>& previous, const V& next)> onChange;
        std::function<void(const std::exception_ptr& error)> onError;
    };

    Element(ContainerCore& c, std::shared_ptr<const DefBase> d) : ElementBase(c, std::move(d)) {}

    const Def<V>& typedDef() const { return static_cast<const Def<V>&>(*def); }

    // The value; rethrows the error of a failed build.
    const V& get() const
    {
        if (m_error)
            std::rethrow_exception(m_error);
        BRIX_ASSERT(m_value, throw std::logic_error("provider " + name().toStdString() + " has no value"));
        return *m_value;
    }
    bool hasError() const { return m_error != nullptr; }
    const std::exception_ptr& error() const { return m_error; }

    // The newest value, including one set by the running build.
    const V* latest() const
    {
        if (m_pending && m_pending->value)
            return &*m_pending->value;
        return m_value ? &*m_value : nullptr;
    }

    // A result of build `gen`; dropped when a newer build started or one is due.
    void set(V next, quint64 gen)
    {
        if (gen != generation || disposed)
            return;
        Result r;
        r.value.emplace(std::move(next));
        deliver(std::move(r));
    }
    void setError(std::exception_ptr error, quint64 gen)
    {
        if (gen != generation || disposed)
            return;
        if constexpr (isAsyncValue<V>) {
            const V* prev = latest();
            set(V::error(std::move(error)).withPrevious(prev ? *prev : V()), gen);
        } else {
            Result r;
            r.error = std::move(error);
            deliver(std::move(r));
        }
    }

    void performBuild() override { typedDef().build(*this, ref); }
    void buildFailed(std::exception_ptr error) override { setError(std::move(error), generation); }
    void commitPending() override
    {
        if (!m_pending)
            return;
        Result r = std::move(*m_pending);
        m_pending.reset();
        commit(std::move(r));
    }

private:
    struct Result {
        std::optional<V> value;
        std::exception_ptr error;
    };

    void deliver(Result r)
    {
        if (building)
            m_pending = std::move(r);
        else
            commit(std::move(r));
    }

    // A change made by a listener while listeners are being told is queued, so that every
    // listener sees each change in order.
    void commit(Result r)
    {
        if (m_notifying) {
            m_deferred.push_back(std::move(r));
            return;
        }
        auto keep = shared_from_this();
        m_notifying = true;
        try {
            apply(std::move(r));
            while (!m_deferred.empty() && !disposed) {
                Result next = std::move(m_deferred.front());
                m_deferred.erase(m_deferred.begin());
                apply(std::move(next));
            }
        } catch (...) {
            m_notifying = false;
            m_deferred.clear();
            throw;
        }
        m_deferred.clear();
        m_notifying = false;
    }

    void apply(Result r)
    {
        if (r.error) {
            m_value.reset();
            m_error = r.error;
            valueChanged();
            for (auto& cb : snapshot())
                if (cb.second->onError && hasListener(cb.first))
                    cb.second->onError(m_error);
            return;
        }
        std::optional<V> previous = std::exchange(m_value, std::nullopt);
        const bool hadError = m_error != nullptr;
        m_error = nullptr;
        m_value = std::move(r.value);
        const auto& should = typedDef().shouldNotify;
        if (previous && !hadError && should && !should(*this, *previous, *m_value))
            return;
        valueChanged();
        for (auto& cb : snapshot())
            if (cb.second->onChange && hasListener(cb.first))
                cb.second->onChange(previous, *m_value);
    }

    std::vector<std::pair<quint64, std::shared_ptr<Callbacks>>> snapshot() const
    {
        std::vector<std::pair<quint64, std::shared_ptr<Callbacks>>> out;
        for (auto& [id, callbacks] : listenerSnapshot())
            out.emplace_back(id, std::static_pointer_cast<Callbacks>(std::move(callbacks)));
        return out;
    }

    std::optional<V> m_value;
    std::exception_ptr m_error;
    std::optional<Result> m_pending;
    std::vector<Result> m_deferred;
    bool m_notifying = false;
};

}  // namespace state_detail

// How a container replaces a provider; made by a provider's overrideWith…().
class Override {
public:
    explicit Override(state_detail::OverrideData data) : m_data(std::move(data)) {}
    const state_detail::OverrideData& data() const { return m_data; }

private:
    state_detail::OverrideData m_data;
};

}  // namespace brix
