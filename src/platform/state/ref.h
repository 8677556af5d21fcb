#pragma once

#include "platform/async/completion.h"
#include "platform/state/async_value.h"
#include "platform/state/provider_element.h"
#include "platform/state/provider_subscription.h"

#include <QCoroTask>

#include <concepts>
#include <functional>
#include <memory>
#include <optional>

namespace brix {

// What can be read from a container: every provider kind and every family member.
template <class P>
concept ProviderLike = requires(const P& p) {
    typename P::Value;
    { p.definition() } -> std::convertible_to<std::shared_ptr<const state_detail::Def<typename P::Value>>>;
};

template <class F>
concept FamilyLike = requires(const F& f) {
    typename F::Member;
    { f.origin() } -> std::same_as<const void*>;
};

template <class P>
concept NotifierProviderLike = ProviderLike<P> && requires { typename P::NotifierType; };

template <class P>
concept AsyncProviderLike = ProviderLike<P> && isAsyncValue<typename P::Value>;

template <class V>
using ChangeCallback = std::function<void(const std::optional<V>& previous, const V& next)>;
using ErrorCallback = std::function<void(const std::exception_ptr& error)>;

namespace state_detail {

template <ProviderLike P>
std::shared_ptr<Element<typename P::Value>> obtainTyped(ContainerCore& core, const P& provider)
{
    return std::static_pointer_cast<Element<typename P::Value>>(obtain(core, provider.definition()));
}

// Reads a value; with a watcher, records that the watcher depends on it.
template <ProviderLike P>
typename P::Value readValue(ContainerCore& core, const P& provider, ElementBase* watcher)
{
    auto e = obtainTyped(core, provider);
    ensureFresh(core, *e);
    if (watcher)
        link(core, *watcher, *e);
    else if (e->def->autoDispose)
        releaseSoon(core, *e);  // read without listening: dispose again soon
    return e->get();
}

template <ProviderLike P>
ProviderSubscription listenTo(ContainerCore& core, const P& provider, ChangeCallback<typename P::Value> onChange,
                              ErrorCallback onError, bool fireImmediately)
{
    using V = typename P::Value;
    auto e = obtainTyped(core, provider);
    ensureFresh(core, *e);
    auto callbacks = std::make_shared<typename Element<V>::Callbacks>();
    callbacks->onChange = std::move(onChange);
    callbacks->onError = std::move(onError);
    ProviderSubscription subscription(e, e->addListener(callbacks));
    if (fireImmediately) {
        if (e->hasError()) {
            if (callbacks->onError)
                callbacks->onError(e->error());
        } else if (const V* value = e->latest(); value && callbacks->onChange) {
            callbacks->onChange(std::nullopt, *value);
        }
    }
    return subscription;
}

template <ProviderLike P>
std::shared_ptr<typename P::NotifierType> readNotifier(ContainerCore& core, const P& provider)
{
    auto e = obtainTyped(core, provider);
    ensureFresh(core, *e);
    if (e->def->autoDispose && !e->isActive())
        releaseSoon(core, *e);
    if (!e->notifier)
        e->get();  // rethrows why no notifier could be made
    return std::static_pointer_cast<typename P::NotifierType>(e->notifier);
}

// The next settled (not loading) value of an async element; fails with
// async::OwnerDestroyed when the container is destroyed first. The wait keeps the element
// alive (an auto-dispose provider is not disposed while somebody waits for it).
template <class T>
QCoro::Task<T> waitForSettled(std::shared_ptr<Element<AsyncValue<T>>> e)
{
    using E = Element<AsyncValue<T>>;
    async::Completion<AsyncValue<T>> settled(lifetimeOf(e->core));
    const AsyncValue<T> current = e->get();
    ProviderSubscription subscription;
    if (!current.isLoading()) {
        settled.complete(current);
    } else {
        auto callbacks = std::make_shared<typename E::Callbacks>();
        callbacks->onChange = [settled](const std::optional<AsyncValue<T>>&, const AsyncValue<T>& next) {
            if (!next.isLoading())
                settled.complete(next);
        };
        subscription = ProviderSubscription(e, e->addListener(callbacks));
    }
    releaseSoon(e->core, *e);
    e.reset();
    const AsyncValue<T> result = co_await settled;
    subscription.close();
    if (result.hasError())
        std::rethrow_exception(result.error());
    co_return result.value();
}

}  // namespace state_detail

// Handed to a provider body. One Ref belongs to one build: once the provider rebuilds or
// is disposed, `mounted()` turns false, `watch` only reads, and `onDispose` runs at once.
class Ref {
public:
    Ref(std::weak_ptr<state_detail::ElementBase> element, quint64 generation,
        std::weak_ptr<state_detail::ContainerCore> core);
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;

    // Reads and rebuilds this provider when the other one changes.
    template <ProviderLike P>
    typename P::Value watch(const P& provider)
    {
        auto core = lockCore();
        auto self = current();
        return state_detail::readValue(*core, provider, self.get());
    }

    template <ProviderLike P>
    typename P::Value read(const P& provider)
    {
        return state_detail::readValue(*lockCore(), provider, nullptr);
    }

    template <NotifierProviderLike P>
    std::shared_ptr<typename P::NotifierType> notifier(const P& provider)
    {
        return state_detail::readNotifier(*lockCore(), provider);
    }

    // The next settled value of an async provider (waits while it loads); watched.
    template <AsyncProviderLike P>
    QCoro::Task<typename P::Value::ValueType> watchFuture(const P& provider)
    {
        auto core = lockCore();
        auto self = current();
        auto e = state_detail::obtainTyped(*core, provider);
        state_detail::readValue(*core, provider, self.get());
        return state_detail::waitForSettled(std::move(e));
    }

    template <AsyncProviderLike P>
    QCoro::Task<typename P::Value::ValueType> readFuture(const P& provider)
    {
        auto core = lockCore();
        auto e = state_detail::obtainTyped(*core, provider);
        state_detail::ensureFresh(*core, *e);
        return state_detail::waitForSettled(std::move(e));
    }

    // Calls back on changes without rebuilding this provider; ends with this build.
    template <ProviderLike P>
    void listen(const P& provider, ChangeCallback<typename P::Value> onChange, bool fireImmediately = false,
                ErrorCallback onError = {})
    {
        auto core = lockCore();
        auto self = current();
        if (!self)
            return;
        self->addBuildSubscription(
            state_detail::listenTo(*core, provider, std::move(onChange), std::move(onError), fireImmediately));
    }

    template <ProviderLike P>
    void invalidate(const P& provider)
    {
        auto core = lockCore();
        if (auto e = state_detail::find(*core, *provider.definition()))
            state_detail::invalidate(*core, *e);
    }

    // Every member of the family.
    template <FamilyLike F>
    void invalidate(const F& family)
    {
        auto core = lockCore();
        for (auto& e : state_detail::findFamily(*core, family.origin()))
            state_detail::invalidate(*core, *e);
    }

    void invalidateSelf();
    // Runs when this build ends: before a rebuild or on dispose, in the order added.
    void onDispose(std::function<void()> callback);
    // Keeps an auto-dispose provider alive while nothing listens.
    KeepAliveLink keepAlive();
    bool mounted() const;
    QString providerName() const;

private:
    std::shared_ptr<state_detail::ContainerCore> lockCore() const;
    // The element while this Ref's build is the current one.
    std::shared_ptr<state_detail::ElementBase> current() const;

    std::weak_ptr<state_detail::ElementBase> m_element;
    quint64 m_generation;
    std::weak_ptr<state_detail::ContainerCore> m_core;
};

}  // namespace brix
