#pragma once

// A busy flag with a scope object, for work that must not start again while it runs:
//   auto scope = m_busy.enter();
//   if (!scope)
//       return;  // already running
//   ...          // the flag drops when `scope` ends, also on an exception or in a coroutine
// The scope may outlive the guard (a coroutine still running when its owner went away).

#include <memory>
#include <utility>

namespace brix::async {

class ReentrancyGuard {
public:
    class [[nodiscard]] Scope {
    public:
        Scope() = default;
        Scope(Scope&& other) noexcept : m_flag(std::exchange(other.m_flag, nullptr)) {}
        Scope& operator=(Scope&& other) noexcept
        {
            if (this != &other) {
                release();
                m_flag = std::exchange(other.m_flag, nullptr);
            }
            return *this;
        }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;
        ~Scope() { release(); }

        // False when the guard was busy and nothing was entered.
        explicit operator bool() const { return m_flag != nullptr; }
        void release()
        {
            if (auto flag = std::exchange(m_flag, nullptr))
                *flag = false;
        }

    private:
        friend class ReentrancyGuard;
        explicit Scope(std::shared_ptr<bool> flag) : m_flag(std::move(flag)) {}
        std::shared_ptr<bool> m_flag;
    };

    ReentrancyGuard() = default;
    ReentrancyGuard(const ReentrancyGuard&) = delete;
    ReentrancyGuard& operator=(const ReentrancyGuard&) = delete;

    // An entered scope, or an empty one when the guard is busy.
    Scope enter()
    {
        if (*m_busy)
            return {};
        *m_busy = true;
        return Scope(m_busy);
    }
    bool isBusy() const { return *m_busy; }

private:
    std::shared_ptr<bool> m_busy = std::make_shared<bool>(false);
};

}  // namespace brix::async
