/*
 * Lets a test decide when and how a coroutine's awaited result arrives. Each wait() adds a slot
 * shared by the gate and the awaiter. Storing an outcome in that slot resumes the suspended
 * coroutine at once, inside the complete() or fail() call. An outcome stored before the co_await
 * is picked up without suspending.
 */
#pragma once

#include "task_wait.h"

#include <coroutine>
#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

namespace brix::testing {

// Results that a test hands out by hand: each `co_await gate.wait()` gets its own slot,
// completed later with complete(i, value) or fail(i, error), in any order.
template <class T>
class Gate {
public:
    struct Slot {
        std::optional<T> value;
        std::exception_ptr error;
        std::coroutine_handle<> waiter;
    };

    struct Awaiter {
        std::shared_ptr<Slot> slot;
        bool await_ready() const noexcept { return slot->value || slot->error; }
        void await_suspend(std::coroutine_handle<> h) noexcept { slot->waiter = h; }
        T await_resume()
        {
            if (slot->error)
                std::rethrow_exception(slot->error);
            return std::move(*slot->value);
        }
    };

    Awaiter wait()
    {
        m_slots.push_back(std::make_shared<Slot>());
        return Awaiter{m_slots.back()};
    }
    int count() const { return int(m_slots.size()); }

    void complete(int index, T value)
    {
        // at() throws for an index not yet handed out. The copied pointer keeps the slot alive
        // even if the resumed coroutine calls wait() and m_slots reallocates.
        auto slot = m_slots.at(index);
        slot->value.emplace(std::move(value));
        resume(*slot);
    }
    void fail(int index, const std::string& message)
    {
        auto slot = m_slots.at(index);
        slot->error = std::make_exception_ptr(std::runtime_error(message));
        resume(*slot);
    }

private:
    static void resume(Slot& slot)
    {
        // Taking the handle out first means a second completion resumes nothing.
        if (auto h = std::exchange(slot.waiter, {}))
            h.resume();
    }
    std::vector<std::shared_ptr<Slot>> m_slots;
};

}  // namespace brix::testing
