#pragma once

#include "platform/state/provider_element.h"
#include "platform/state/provider_subscription.h"
#include "platform/state/ref.h"

#include <QCoroTask>

#include <memory>
#include <utility>
#include <vector>

namespace brix {

// Whether a container still lives, for work that may outlive it (a coroutine that goes on
// after a co_await, past the screen that started it). Copyable; keeps nothing alive.
class ContainerLiveness {
public:
    explicit operator bool() const { return !m_core.expired(); }

private:
    friend class ProviderContainer;
    explicit ContainerLiveness(std::weak_ptr<const void> core) : m_core(std::move(core)) {}

    std::weak_ptr<const void> m_core;
};

// Holds the state of every provider used through it. Values are built on first use and
// kept until invalidated (auto-dispose providers: until nothing listens any more).
//
// Timing: listeners are told synchronously when a value changes. Invalidation and changed
// dependencies mark providers dirty; a dirty provider rebuilds when it is next read, and
// the ones somebody listens to rebuild together in one queued pass of the event loop, so
// several invalidations in a row cause a single rebuild. Auto-dispose happens in that
// pass too. Everything runs on the thread that owns the container.
class ProviderContainer {
public:
    ProviderContainer();
    // Overrides replace providers in this container, e.g.
    //   ProviderContainer c{{prefsProvider.overrideWithValue(store), apiProvider.overrideWith(fakeBody)}};
    explicit ProviderContainer(std::vector<Override> overrides);
    ~ProviderContainer();  // disposes every provider, dependents before what they depend on
    ProviderContainer(const ProviderContainer&) = delete;
    ProviderContainer& operator=(const ProviderContainer&) = delete;

    // The value; rethrows the error a plain or notifier provider's build threw.
    template <ProviderLike P>
    typename P::Value read(const P& provider)
    {
        return state_detail::readValue(*m_core, provider, nullptr);
    }

    template <NotifierProviderLike P>
    std::shared_ptr<typename P::NotifierType> notifier(const P& provider)
    {
        return state_detail::readNotifier(*m_core, provider);
    }

    // The next settled value of an async provider; throws its error.
    template <AsyncProviderLike P>
    QCoro::Task<typename P::Value::ValueType> readFuture(const P& provider)
    {
        auto e = state_detail::obtainTyped(*m_core, provider);
        state_detail::ensureFresh(*m_core, *e);
        return state_detail::waitForSettled(std::move(e));
    }

    // `onChange(previous, next)` on every change while the subscription is open.
    template <ProviderLike P>
    [[nodiscard]] ProviderSubscription listen(const P& provider, ChangeCallback<typename P::Value> onChange,
                                              bool fireImmediately = false, ErrorCallback onError = {})
    {
        return state_detail::listenTo(*m_core, provider, std::move(onChange), std::move(onError), fireImmediately);
    }

    template <ProviderLike P>
    void invalidate(const P& provider)
    {
        if (auto e = state_detail::find(*m_core, *provider.definition()))
            state_detail::invalidate(*m_core, *e);
    }

    // Every member of the family.
    template <FamilyLike F>
    void invalidate(const F& family)
    {
        for (auto& e : state_detail::findFamily(*m_core, family.origin()))
            state_detail::invalidate(*m_core, *e);
    }

    //   const ContainerLiveness alive = container.liveness();
    //   co_await saving;
    //   if (!alive) co_return;  // the container went while it waited
    ContainerLiveness liveness() const { return ContainerLiveness(m_core); }

    // Whether the provider has state in this container now.
    template <ProviderLike P>
    bool exists(const P& provider) const
    {
        return state_detail::find(*m_core, *provider.definition()) != nullptr;
    }

private:
    std::shared_ptr<state_detail::ContainerCore> m_core;
};

}  // namespace brix
