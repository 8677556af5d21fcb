#pragma once

// Provider descriptions. Declare them once as global constants, for example
//   inline const Provider<int> counterProvider{"counterProvider", [](Ref&) { return 0; }};
//   inline const FutureProvider<User> userProvider{"userProvider",
//       [](Ref& ref) -> QCoro::Task<User> { co_return co_await ref.read(apiProvider)->user(); }};
//   inline const FutureProviderFamily<QList<Table>, QString> tablesProvider{"tablesProvider",
//       [](Ref& ref, const QString& areaId) -> QCoro::Task<QList<Table>> { ... }};
// and read them through a ProviderContainer: container.read(tablesProvider("a1")).
// A provider is identified by its object (a family member by its family and argument), so
// copies of a description refer to the same provider.

#include "platform/state/async_value.h"
#include "platform/state/provider_element.h"
#include "platform/state/ref.h"

#include <QCoroTask>

#include <concepts>
#include <functional>
#include <memory>

namespace brix {

template <class Kind, class Arg>
class Family;

namespace state_detail {

// Awaits a body's task and hands over its outcome. `keep` holds what the running body
// refers to (its Ref, its definition with the family argument, a notifier).
template <class T>
QCoro::Task<void> driveTask(QCoro::Task<T> task, std::function<void(AsyncValue<T>)> done,
                            std::vector<std::shared_ptr<const void>> keep)
{
    AsyncValue<T> result;
    try {
        result = AsyncValue<T>::data(co_await task);
    } catch (...) {
        result = AsyncValue<T>::error(std::current_exception());
    }
    done(std::move(result));
    keep.clear();
}

// Common part of the provider kinds (CRTP: Derived::define makes a definition from a body).
template <class Derived, class V, class BodyT>
class ProviderBase {
public:
    using Value = V;
    using Body = BodyT;

    const QString& name() const { return m_def->name; }
    bool isAutoDispose() const { return m_def->autoDispose; }

    // Another body for this provider (or, on a family member, for that member only).
    Override overrideWith(Body body) const
    {
        state_detail::OverrideData data;
        data.origin = m_def->origin;
        data.arg = m_def->arg;
        data.replace = [body = std::move(body)](const DefBase& original) -> std::shared_ptr<const DefBase> {
            auto d = Derived::define(body);
            d->name = original.name;
            d->autoDispose = original.autoDispose;
            d->origin = original.origin;
            d->arg = original.arg;
            return d;
        };
        return Override(std::move(data));
    }

    const std::shared_ptr<const Def<V>>& definition() const { return m_def; }

protected:
    ProviderBase(QString name, Body body, bool autoDispose)
    {
        auto d = Derived::define(std::move(body));
        d->name = std::move(name);
        d->autoDispose = autoDispose;
        d->origin = d.get();
        m_def = std::move(d);
    }
    explicit ProviderBase(std::shared_ptr<const Def<V>> def) : m_def(std::move(def)) {}

private:
    std::shared_ptr<const Def<V>> m_def;
};

}  // namespace state_detail

// A value computed synchronously. Listeners and watchers hear of a rebuild only when the
// new value differs (operator==, when T has one).
template <class T>
class Provider : public state_detail::ProviderBase<Provider<T>, T, std::function<T(Ref&)>> {
    using Base = state_detail::ProviderBase<Provider<T>, T, std::function<T(Ref&)>>;

public:
    using typename Base::Body;
    template <class Arg>
    using FamilyBody = std::function<T(Ref&, const Arg&)>;

    Provider(QString name, Body body) : Base(std::move(name), std::move(body), false) {}
    static Provider autoDispose(QString name, Body body) { return Provider(std::move(name), std::move(body), true); }

    Override overrideWithValue(T value) const
    {
        return this->overrideWith([value = std::move(value)](Ref&) { return value; });
    }

    static std::shared_ptr<state_detail::Def<T>> define(Body body)
    {
        auto d = std::make_shared<state_detail::Def<T>>();
        d->build = [body = std::move(body)](state_detail::Element<T>& e, const std::shared_ptr<Ref>& ref) {
            const quint64 gen = e.generation;
            e.set(body(*ref), gen);
        };
        if constexpr (std::equality_comparable<T>)
            d->shouldNotify = [](const state_detail::Element<T>&, const T& a, const T& b) { return !(a == b); };
        return d;
    }
    template <class Arg>
    static Body bind(FamilyBody<Arg> body, Arg arg)
    {
        return [body = std::move(body), arg = std::move(arg)](Ref& ref) { return body(ref, arg); };
    }

private:
    template <class, class>
    friend class Family;
    Provider(QString name, Body body, bool autoDispose) : Base(std::move(name), std::move(body), autoDispose) {}
    explicit Provider(std::shared_ptr<const state_detail::Def<T>> def) : Base(std::move(def)) {}
};

// An AsyncValue<T> from a coroutine. While the task runs the value is loading (keeping the
// previous one); a result of a build that has since been invalidated is dropped.
template <class T>
class FutureProvider
    : public state_detail::ProviderBase<FutureProvider<T>, AsyncValue<T>, std::function<QCoro::Task<T>(Ref&)>> {
    using Base = state_detail::ProviderBase<FutureProvider<T>, AsyncValue<T>, std::function<QCoro::Task<T>(Ref&)>>;

public:
    using typename Base::Body;
    template <class Arg>
    using FamilyBody = std::function<QCoro::Task<T>(Ref&, const Arg&)>;

    FutureProvider(QString name, Body body) : Base(std::move(name), std::move(body), false) {}
    static FutureProvider autoDispose(QString name, Body body)
    {
        return FutureProvider(std::move(name), std::move(body), true);
    }

    Override overrideWithValue(T value) const
    {
        return this->overrideWith([value = std::move(value)](Ref&) -> QCoro::Task<T> { co_return value; });
    }

    static std::shared_ptr<state_detail::Def<AsyncValue<T>>> define(Body body)
    {
        using E = state_detail::Element<AsyncValue<T>>;
        auto d = std::make_shared<state_detail::Def<AsyncValue<T>>>();
        d->build = [body = std::move(body)](E& e, const std::shared_ptr<Ref>& ref) {
            const quint64 gen = e.generation;
            const AsyncValue<T>* prev = e.latest();
            e.set(AsyncValue<T>::loading().withPrevious(prev ? *prev : AsyncValue<T>()), gen);
            std::weak_ptr<E> weak = std::static_pointer_cast<E>(e.shared_from_this());
            state_detail::driveTask<T>(
                body(*ref),
                [weak, gen](AsyncValue<T> result) {
                    auto el = weak.lock();
                    if (!el)
                        return;
                    const AsyncValue<T>* current = el->latest();
                    el->set(result.withPrevious(current ? *current : AsyncValue<T>()), gen);
                },
                {ref, e.def});
        };
        return d;
    }
    template <class Arg>
    static Body bind(FamilyBody<Arg> body, Arg arg)
    {
        return [body = std::move(body), arg = std::move(arg)](Ref& ref) { return body(ref, arg); };
    }

private:
    template <class, class>
    friend class Family;
    FutureProvider(QString name, Body body, bool autoDispose) : Base(std::move(name), std::move(body), autoDispose) {}
    explicit FutureProvider(std::shared_ptr<const state_detail::Def<AsyncValue<T>>> def) : Base(std::move(def)) {}
};

// Pushes values into a StreamProvider. Copyable; emits of a build that has ended (rebuilt
// or disposed) are dropped.
template <class T>
class StreamEmitter {
public:
    StreamEmitter(std::weak_ptr<state_detail::Element<AsyncValue<T>>> element, quint64 generation)
        : m_element(std::move(element)), m_generation(generation)
    {
    }

    void add(T value) const
    {
        if (auto e = m_element.lock())
            e->set(AsyncValue<T>::data(std::move(value)), m_generation);
    }
    void addError(std::exception_ptr error, QString message = {}) const
    {
        if (auto e = m_element.lock()) {
            const AsyncValue<T>* current = e->latest();
            e->set(AsyncValue<T>::error(std::move(error), std::move(message))
                       .withPrevious(current ? *current : AsyncValue<T>()),
                   m_generation);
        }
    }
    bool isActive() const
    {
        auto e = m_element.lock();
        return e && !e->disposed && e->generation == m_generation;
    }

private:
    std::weak_ptr<state_detail::Element<AsyncValue<T>>> m_element;
    quint64 m_generation;
};

// A stream of values: the body sets up a source that pushes through the emitter and stops
// it in ref.onDispose (called before a rebuild and on dispose). Loading until the first value.
template <class T>
class StreamProvider : public state_detail::ProviderBase<StreamProvider<T>, AsyncValue<T>,
                                                         std::function<void(Ref&, StreamEmitter<T>)>> {
    using Base =
        state_detail::ProviderBase<StreamProvider<T>, AsyncValue<T>, std::function<void(Ref&, StreamEmitter<T>)>>;

public:
    using typename Base::Body;
    template <class Arg>
    using FamilyBody = std::function<void(Ref&, const Arg&, StreamEmitter<T>)>;

    StreamProvider(QString name, Body body) : Base(std::move(name), std::move(body), false) {}
    static StreamProvider autoDispose(QString name, Body body)
    {
        return StreamProvider(std::move(name), std::move(body), true);
    }

    static std::shared_ptr<state_detail::Def<AsyncValue<T>>> define(Body body)
    {
        using E = state_detail::Element<AsyncValue<T>>;
        auto d = std::make_shared<state_detail::Def<AsyncValue<T>>>();
        d->build = [body = std::move(body)](E& e, const std::shared_ptr<Ref>& ref) {
            const quint64 gen = e.generation;
            const AsyncValue<T>* prev = e.latest();
            e.set(AsyncValue<T>::loading().withPrevious(prev ? *prev : AsyncValue<T>()), gen);
            body(*ref, StreamEmitter<T>(std::static_pointer_cast<E>(e.shared_from_this()), gen));
        };
        return d;
    }
    template <class Arg>
    static Body bind(FamilyBody<Arg> body, Arg arg)
    {
        return [body = std::move(body), arg = std::move(arg)](Ref& ref, StreamEmitter<T> emitter) {
            body(ref, arg, std::move(emitter));
        };
    }

private:
    template <class, class>
    friend class Family;
    StreamProvider(QString name, Body body, bool autoDispose) : Base(std::move(name), std::move(body), autoDispose) {}
    explicit StreamProvider(std::shared_ptr<const state_detail::Def<AsyncValue<T>>> def) : Base(std::move(def)) {}
};

// One provider per argument; arguments are compared with operator==. The member's name
// is the family's name with the argument, e.g. "tablesProvider(a1)".
template <class Kind, class Arg>
class Family {
public:
    using Member = Kind;
    using Body = typename Kind::template FamilyBody<Arg>;

    Family(QString name, Body body) : Family(std::move(name), std::move(body), false) {}
    static Family autoDispose(QString name, Body body) { return Family(std::move(name), std::move(body), true); }

    Kind operator()(Arg arg) const
    {
        auto box = std::make_shared<const state_detail::ArgBox<Arg>>(arg);
        auto d = Kind::define(Kind::template bind<Arg>(m_core->body, std::move(arg)));
        d->name = m_core->name + QLatin1Char('(') + box->debugText() + QLatin1Char(')');
        d->autoDispose = m_core->autoDispose;
        d->origin = m_core.get();
        d->arg = std::move(box);
        return Kind(std::shared_ptr<const state_detail::Def<typename Kind::Value>>(std::move(d)));
    }

    const QString& name() const { return m_core->name; }
    const void* origin() const { return m_core.get(); }

    // Another body for every member (a single member: family(arg).overrideWith(...)).
    Override overrideWith(Body body) const
    {
        state_detail::OverrideData data;
        data.origin = m_core.get();
        data.replace = [body = std::move(body)](const state_detail::DefBase& original)
            -> std::shared_ptr<const state_detail::DefBase> {
            const auto& arg = static_cast<const state_detail::ArgBox<Arg>&>(*original.arg).value;
            auto d = Kind::define(Kind::template bind<Arg>(body, arg));
            d->name = original.name;
            d->autoDispose = original.autoDispose;
            d->origin = original.origin;
            d->arg = original.arg;
            return d;
        };
        return Override(std::move(data));
    }

private:
    struct Core {
        QString name;
        bool autoDispose;
        Body body;
    };
    Family(QString name, Body body, bool autoDispose)
        : m_core(std::make_shared<const Core>(Core{std::move(name), autoDispose, std::move(body)}))
    {
    }

    std::shared_ptr<const Core> m_core;
};

template <class T, class Arg>
using ProviderFamily = Family<Provider<T>, Arg>;
template <class T, class Arg>
using FutureProviderFamily = Family<FutureProvider<T>, Arg>;
template <class T, class Arg>
using StreamProviderFamily = Family<StreamProvider<T>, Arg>;

}  // namespace brix
