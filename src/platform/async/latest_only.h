#pragma once

// Overlapping loads of one view (search as you type, a refresh while one runs): the newest
// wins. Each started load takes a ticket; after every wait it asks whether it is still the
// newest before it applies its result or clears the loading flag:
//   auto ticket = m_loads.take();
//   auto rows = co_await fetch(text);
//   if (!ticket.isCurrent())
//       return;  // a newer load started, or the owner went away
// A ticket may outlive its owner (a coroutine still running after the page closed); it is
// then stale.

#include <cstdint>
#include <memory>

namespace brix::async {

class LatestOnly {
public:
    class Ticket {
    public:
        Ticket() = default;
        bool isCurrent() const
        {
            const auto counter = m_counter.lock();
            return counter && *counter == m_number;
        }
        bool isStale() const { return !isCurrent(); }

    private:
        friend class LatestOnly;
        Ticket(std::weak_ptr<std::uint64_t> counter, std::uint64_t number)
            : m_counter(std::move(counter)), m_number(number)
        {
        }
        std::weak_ptr<std::uint64_t> m_counter;
        std::uint64_t m_number = 0;
    };

    LatestOnly() = default;
    LatestOnly(const LatestOnly&) = delete;
    LatestOnly& operator=(const LatestOnly&) = delete;

    // A ticket for a new load; every earlier ticket becomes stale.
    Ticket take() { return Ticket(m_counter, ++*m_counter); }
    // Makes every ticket stale without starting a load (the view was reset).
    void invalidate() { ++*m_counter; }

private:
    std::shared_ptr<std::uint64_t> m_counter = std::make_shared<std::uint64_t>(0);
};

}  // namespace brix::async
