/*
 * Connects state classes to the provider graph. On each build the provider's definition calls the
 * factory, hands the new notifier its Ref, its generation and a weak link to the element, and then
 * runs build(). Later changes flow outward: a setter stores the new value in the notifier and
 * passes it to the element together with the generation of that build. The synchronous kind
 * publishes what build() returns, while the asynchronous kind publishes loading first and the
 * outcome once its task ends. The setters and ref() depend on this wiring, so a constructor can
 * neither publish state nor use the Ref.
 */
#pragma once

// Notifiers: classes that own a piece of state and the operations that change it.
//   class Counter : public Notifier<int> {
//   public:
//       int build(Ref&) override { return 0; }
//       void increment() { setState(state() + 1); }
//   };
//   inline const NotifierProvider<Counter> counterProvider{"counterProvider"};
//   container.read(counterProvider);            // the state
//   container.notifier(counterProvider)->increment();
// Each build makes a new notifier (the factory runs again), so a rebuild caused by a watched
// provider or by invalidation starts from fresh state. A notifier that was replaced is no
// longer mounted: its setState is ignored. A coroutine member should keep the notifier
// alive (auto self = shared_from_this();) and check mounted() after each co_await.

#include "platform/state/async_value.h"
#include "platform/state/provider.h"
#include "platform/state/provider_element.h"
#include "platform/state/ref.h"

#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

namespace brix {

class NotifierBase : public std::enable_shared_from_this<NotifierBase> {
public:
    virtual ~NotifierBase() = default;

    // True while this notifier belongs to the provider's current build.
    bool mounted() const { return m_ref && m_ref->mounted(); }

protected:
    // The Ref of the build that made this notifier.
    Ref& ref() const
    {
        BRIX_ASSERT(m_ref, throw std::logic_error("notifier used before its provider built it"));
        return *m_ref;
    }

private:
    // Friendship is not inherited, so the state classes that read m_generation and the providers
    // that fill in both fields are each named here.
    template <class>
    friend class Notifier;
    template <class>
    friend class AsyncNotifier;
    template <class>
    friend class NotifierProvider;
    template <class>
    friend class AsyncNotifierProvider;
    std::shared_ptr<Ref> m_ref;
    quint64 m_generation = 0;
};

template <class S>
class Notifier : public NotifierBase {
public:
    using State = S;

    // Called by the provider through N, so an override has to stay public. The value it returns
    // replaces whatever setState stored while it ran.
    virtual S build(Ref& ref) = 0;

    const S& state() const
    {
        // Each build starts with a new, empty notifier, so build() cannot compute from state()
        // unless it has called setState first; an earlier build's value is not carried over.
        if (!m_state)
            throw std::logic_error("notifier state read before build() returned");
        return *m_state;
    }
    void setState(S next)
    {
        // Stored before the element is told, because listeners run synchronously and may call
        // state(). This copy changes even when the element is gone or the notifier has been
        // replaced.
        m_state = std::move(next);
        if (auto e = m_element.lock())
            e->set(*m_state, m_generation);
    }

    // Whether listeners hear of a change from `previous` to `next`; every change by default.
    virtual bool updateShouldNotify(const S& previous, const S& next) const
    {
        // An override returning previous != next would silence a setState(3) on a state that is
        // already 3; by default listeners hear of it.
        Q_UNUSED(previous);
        Q_UNUSED(next);
        return true;
    }

private:
    template <class>
    friend class NotifierProvider;
    std::optional<S> m_state;
    // Weak because the element holds the notifier; a strong pointer back would keep both alive
    // forever.
    std::weak_ptr<state_detail::Element<S>> m_element;
};

// A notifier whose state is loaded asynchronously by build().
template <class S>
class AsyncNotifier : public NotifierBase {
public:
    using State = AsyncValue<S>;

    virtual QCoro::Task<S> build(Ref& ref) = 0;

    const AsyncValue<S>& state() const { return m_state; }
    void setState(AsyncValue<S> next)
    {
        // The value is taken as given, without merging. To reload while still showing the old
        // value, pass State::loading().withPrevious(state()).
        m_state = std::move(next);
        if (auto e = m_element.lock())
            e->set(m_state, m_generation);
    }
    // Clears loading and any error. If build() is still running, its result is applied later:
    // setData(5) followed by a build result of 7 ends at 7.
    void setData(S value) { setState(AsyncValue<S>::data(std::move(value))); }

private:
    template <class>
    friend class AsyncNotifierProvider;
    // Starts as loading, so state() can be read at any time without throwing.
    AsyncValue<S> m_state;
    std::weak_ptr<state_detail::Element<AsyncValue<S>>> m_element;
};

namespace state_detail {
template <class N>
std::function<std::shared_ptr<N>()> defaultFactory()
{
    // Without a default constructor the result is an empty function, so a provider declared by
    // name alone still compiles and throws std::logic_error when it is built.
    if constexpr (std::is_default_constructible_v<N>)
        return [] { return std::make_shared<N>(); };
    else
        return nullptr;
}
}  // namespace state_detail

template <class N>
class NotifierProvider
    : public state_detail::ProviderBase<NotifierProvider<N>, typename N::State, std::function<std::shared_ptr<N>()>> {
    static_assert(std::is_base_of_v<NotifierBase, N>,
                  "NotifierProvider<N> needs N derived from Notifier<State> (AsyncNotifier goes with AsyncNotifierProvider)");
    using S = typename N::State;
    using Base = state_detail::ProviderBase<NotifierProvider<N>, S, std::function<std::shared_ptr<N>()>>;

public:
    using NotifierType = N;
    using typename Base::Body;
    template <class Arg>
    using FamilyBody = std::function<std::shared_ptr<N>(const Arg&)>;

    explicit NotifierProvider(QString name) : Base(std::move(name), state_detail::defaultFactory<N>(), false) {}
    // The factory runs on every build and must return a new, non-null object. Returning the same
    // one again would overwrite its Ref and generation, and a holder from an earlier build would
    // appear mounted again.
    NotifierProvider(QString name, Body factory) : Base(std::move(name), std::move(factory), false) {}
    static NotifierProvider autoDispose(QString name, Body factory = state_detail::defaultFactory<N>())
    {
        return NotifierProvider(std::move(name), std::move(factory), true);
    }

    static std::shared_ptr<state_detail::Def<S>> define(Body factory)
    {
        using E = state_detail::Element<S>;
        auto d = std::make_shared<state_detail::Def<S>>();
        d->build = [factory = std::move(factory)](E& e, const std::shared_ptr<Ref>& ref) {
            // Read before any user code runs, so that everything this build publishes carries its
            // own number, even if the element moves on meanwhile.
            const quint64 gen = e.generation;
            if (!factory)
                throw std::logic_error("no factory for notifier of " + e.name().toStdString());
            std::shared_ptr<N> n = factory();
            // The notifier is attached and wired up before build(), which may already call ref(),
            // mounted() or setState(). If build() throws, the element is left with this notifier
            // and, unless setState ran, its state() throws too.
            e.notifier = n;
            n->m_ref = ref;
            n->m_generation = gen;
            n->m_element = std::static_pointer_cast<E>(e.shared_from_this());
            n->m_state = n->build(*ref);
            e.set(*n->m_state, gen);
        };
        // The element's notifier is swapped before set(), so after a rebuild the new notifier
        // judges the change: going from 3 to a fresh 0 asks the new one with (3, 0). The cast
        // holds because this definition's factory makes an N.
        d->shouldNotify = [](const E& e, const S& previous, const S& next) {
            auto* n = static_cast<const N*>(e.notifier.get());
            return !n || n->updateShouldNotify(previous, next);
        };
        return d;
    }
    template <class Arg>
    static Body bind(FamilyBody<Arg> factory, Arg arg)
    {
        // Fixes the argument inside a factory without parameters, so define() handles family
        // members and plain providers alike. The notifier learns its argument only from what the
        // factory passes on.
        return [factory = std::move(factory), arg = std::move(arg)] { return factory(arg); };
    }

private:
    template <class, class>
    friend class Family;
    NotifierProvider(QString name, Body factory, bool autoDispose)
        : Base(std::move(name), std::move(factory), autoDispose)
    {
    }
    explicit NotifierProvider(std::shared_ptr<const state_detail::Def<S>> def) : Base(std::move(def)) {}
};

template <class N>
class AsyncNotifierProvider
    : public state_detail::ProviderBase<AsyncNotifierProvider<N>, typename N::State, std::function<std::shared_ptr<N>()>> {
    static_assert(isAsyncValue<typename N::State>,
                  "AsyncNotifierProvider<N> needs N derived from AsyncNotifier<T> (Notifier goes with NotifierProvider)");
    using S = typename N::State;  // AsyncValue<…>
    using T = typename S::ValueType;
    using Base = state_detail::ProviderBase<AsyncNotifierProvider<N>, S, std::function<std::shared_ptr<N>()>>;

public:
    using NotifierType = N;
    using typename Base::Body;
    template <class Arg>
    using FamilyBody = std::function<std::shared_ptr<N>(const Arg&)>;

    explicit AsyncNotifierProvider(QString name) : Base(std::move(name), state_detail::defaultFactory<N>(), false) {}
    AsyncNotifierProvider(QString name, Body factory) : Base(std::move(name), std::move(factory), false) {}
    static AsyncNotifierProvider autoDispose(QString name, Body factory = state_detail::defaultFactory<N>())
    {
        return AsyncNotifierProvider(std::move(name), std::move(factory), true);
    }

    static std::shared_ptr<state_detail::Def<S>> define(Body factory)
    {
        using E = state_detail::Element<S>;
        auto d = std::make_shared<state_detail::Def<S>>();
        d->build = [factory = std::move(factory)](E& e, const std::shared_ptr<Ref>& ref) {
            const quint64 gen = e.generation;
            if (!factory)
                throw std::logic_error("no factory for notifier of " + e.name().toStdString());
            std::shared_ptr<N> n = factory();
            e.notifier = n;
            n->m_ref = ref;
            n->m_generation = gen;
            n->m_element = std::static_pointer_cast<E>(e.shared_from_this());
            const S* prev = e.latest();
            // The new notifier takes over the element's last value and error, so a rebuild after
            // data 5 shows loading with 5. This has to precede build(): a task that finishes
            // without suspending delivers its result at once, and loading would then overwrite it.
            n->setState(S::loading().withPrevious(prev ? *prev : S()));
            std::weak_ptr<N> weak = n;
            // The Ref, the definition and the notifier are kept until the result is delivered,
            // since a suspended build() still uses its Ref& and its own this, even after the
            // element has moved to another notifier.
            state_detail::driveTask<T>(
                n->build(*ref),
                [weak](S result) {
                    auto self = weak.lock();
                    // A rebuild may have replaced this notifier while the task ran; its late
                    // result is then dropped.
                    if (!self || !self->mounted())
                        return;
                    // Merged with the state at this moment, including changes made during the
                    // build: a failure after data 5 becomes an error that still holds 5, while a
                    // success of 7 replaces everything.
                    self->setState(result.withPrevious(self->state()));
                },
                {ref, e.def, n});
        };
        return d;
    }
    template <class Arg>
    static Body bind(FamilyBody<Arg> factory, Arg arg)
    {
        return [factory = std::move(factory), arg = std::move(arg)] { return factory(arg); };
    }

private:
    template <class, class>
    friend class Family;
    AsyncNotifierProvider(QString name, Body factory, bool autoDispose)
        : Base(std::move(name), std::move(factory), autoDispose)
    {
    }
    explicit AsyncNotifierProvider(std::shared_ptr<const state_detail::Def<S>> def) : Base(std::move(def)) {}
};

// The factory of a family receives only the argument; the Ref arrives later through build().
template <class N, class Arg>
using NotifierProviderFamily = Family<NotifierProvider<N>, Arg>;
template <class N, class Arg>
using AsyncNotifierProviderFamily = Family<AsyncNotifierProvider<N>, Arg>;

}  // namespace brix
