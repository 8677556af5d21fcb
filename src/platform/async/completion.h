#pragma once

// A one-shot result that coroutines wait for: the toolkit's only hand-written awaitable.
//   Completion<int> answer(this);      // fails when `this` is destroyed first
//   ... later: answer.complete(42);    // or answer.fail(error)
//   const int value = co_await answer; // in any number of coroutines
// Waiters always resume from the event queue, never inside complete() or fail(), so the
// code after a co_await never runs in the middle of whoever settled the completion (a
// navigation, a destructor, a listener). The first complete() or fail() wins.

#include <QMetaObject>

#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <vector>

class QObject;

namespace brix::async {

// What a waiter gets when the completion's owner was destroyed before it settled.
class OwnerDestroyed : public std::runtime_error {
public:
    OwnerDestroyed() : std::runtime_error("the owner of the awaited result was destroyed") {}
};

namespace completion_detail {

// Runs `work` in a coming turn of the application's event loop (at once without one).
void post(std::function<void()> work);

class StateBase {
public:
    StateBase() = default;
    StateBase(const StateBase&) = delete;
    StateBase& operator=(const StateBase&) = delete;
    ~StateBase();

    bool done() const { return m_done; }
    const std::exception_ptr& error() const { return m_error; }

    void addWaiter(std::function<void()> resume);
    // Marks the state settled and posts every waiter. False when it was settled already.
    bool settle(std::exception_ptr error);
    void watchOwner(QObject* owner, std::weak_ptr<StateBase> self);

private:
    bool m_done = false;
    std::exception_ptr m_error;
    std::vector<std::function<void()>> m_waiters;
    QMetaObject::Connection m_ownerConnection;
};

template <class T>
struct State : StateBase {
    std::optional<T> value;
};

template <>
struct State<void> : StateBase {
};

}  // namespace completion_detail

template <class T = void>
class Completion {
    static_assert(std::is_void_v<T> || std::is_copy_constructible_v<T>,
                  "every waiter gets its own copy of the result: T must be copyable");

public:
    Completion() : m_state(std::make_shared<completion_detail::State<T>>()) {}
    // Fails with OwnerDestroyed when `owner` is destroyed before the completion settles.
    explicit Completion(QObject* owner) : Completion()
    {
        if (owner)
            m_state->watchOwner(owner, m_state);
    }

    template <class U = T>
        requires(!std::is_void_v<U>)
    void complete(U value) const
    {
        if (m_state->done())
            return;
        m_state->value.emplace(std::move(value));
        m_state->settle(nullptr);
    }

    void complete() const
        requires std::is_void_v<T>
    {
        m_state->settle(nullptr);
    }

    void fail(std::exception_ptr error) const { m_state->settle(std::move(error)); }

    bool isDone() const { return m_state->done(); }

    // Calls back from the event queue once settled (at once-queued when settled already).
    void onSettled(std::function<void()> callback) const
    {
        if (m_state->done())
            completion_detail::post(std::move(callback));
        else
            m_state->addWaiter(std::move(callback));
    }

    // The completion is its own awaiter, so `co_await completion;` on a named variable
    // makes no temporary (GCC 12 destroys some co_await temporaries twice).
    bool await_ready() const noexcept { return m_state->done(); }
    void await_suspend(std::coroutine_handle<> handle) const
    {
        m_state->addWaiter([handle] { handle.resume(); });
    }
    T await_resume() const
    {
        if (m_state->error())
            std::rethrow_exception(m_state->error());
        if constexpr (!std::is_void_v<T>)
            return *m_state->value;
    }

private:
    std::shared_ptr<completion_detail::State<T>> m_state;
};

}  // namespace brix::async
