/*
 * Simulates time with a list of entries shared between the clock and the timer handles it gives
 * out. Starting a timer adds an entry; cancelling or destroying the handle only marks it inactive,
 * and advance() sweeps such entries out before each pick. Callbacks run synchronously inside
 * advance(), so they may start or cancel timers while it loops. Nothing here locks, so a clock and
 * its timers belong on one thread.
 */
#include "platform/time/fake_clock.h"

#include <algorithm>

namespace brix {

struct FakeClock::Entry {
    qint64 dueMs = 0;
    qint64 intervalMs = 0;
    bool repeat = false;
    bool active = true;
    // Breaks ties between entries due at the same millisecond; a repeating entry takes a new
    // number each time it fires.
    quint64 sequence = 0;
    std::function<void()> callback;
};

namespace {

class FakeTimer final : public Timer {
public:
    explicit FakeTimer(std::shared_ptr<FakeClock::Entry> entry) : m_entry(std::move(entry)) {}
    ~FakeTimer() override { cancel(); }

    void cancel() override { m_entry->active = false; }
    bool isActive() const override { return m_entry->active; }

private:
    // Shared, so the handle can still cancel or be queried after the clock has dropped the entry
    // or is gone.
    std::shared_ptr<FakeClock::Entry> m_entry;
};

constexpr qint64 kDefaultStartMs = 1704067200000;  // 2024-01-01T00:00:00Z

}  // namespace

FakeClock::FakeClock(const QTimeZone& zone) : m_nowMs(kDefaultStartMs), m_zone(zone) {}

FakeClock::FakeClock(const QDateTime& start, const QTimeZone& zone)
    : m_nowMs(start.toMSecsSinceEpoch()), m_zone(zone)
{
}

FakeClock::~FakeClock()
{
    for (auto& entry : m_entries)
        entry->active = false;
}

QDateTime FakeClock::now() const { return QDateTime::fromMSecsSinceEpoch(m_nowMs, m_zone); }

QTimeZone FakeClock::localTimeZone() const { return m_zone; }

void FakeClock::setNow(const QDateTime& instant) { m_nowMs = instant.toMSecsSinceEpoch(); }

void FakeClock::setEpochMilliseconds(qint64 ms) { m_nowMs = ms; }

void FakeClock::setTimeZone(const QTimeZone& zone) { m_zone = zone; }

void FakeClock::advance(std::chrono::milliseconds by)
{
    // A negative step counts as zero: timers already due fire, but time does not go back.
    const qint64 target = m_nowMs + std::max<qint64>(0, by.count());
    for (;;) {
        // Repeated on each turn, since the last callback may have cancelled timers.
        std::erase_if(m_entries, [](const auto& e) { return !e->active; });
        auto next = std::min_element(m_entries.begin(), m_entries.end(),
                                     [](const auto& a, const auto& b) {
                                         return a->dueMs != b->dueMs ? a->dueMs < b->dueMs
                                                                     : a->sequence < b->sequence;
                                     });
        if (next == m_entries.end() || (*next)->dueMs > target)
            break;
        // A copy of the pointer, because a callback that starts a timer can reallocate m_entries
        // and invalidate the iterator.
        const std::shared_ptr<Entry> entry = *next;
        // An entry can be overdue after setNow() jumped ahead; time must not fall back to its due
        // time.
        m_nowMs = std::max(m_nowMs, entry->dueMs);
        if (entry->repeat) {
            // Counts from the due time, not from now: an interval of 100 started at 0 fires at 100
            // and 200 in advance(250) and is then due at 300. The minimum of 1 ms keeps a zero
            // interval from looping forever.
            entry->dueMs += std::max<qint64>(1, entry->intervalMs);
            entry->sequence = m_nextSequence++;
        } else {
            entry->active = false;
        }
        // The callback may destroy its own Timer (and with it the std::function).
        const auto callback = entry->callback;
        callback();
    }
    m_nowMs = std::max(m_nowMs, target);
}

int FakeClock::pendingTimerCount() const
{
    return int(std::count_if(m_entries.begin(), m_entries.end(),
                             [](const auto& e) { return e->active; }));
}

std::unique_ptr<Timer> FakeClock::singleShot(std::chrono::milliseconds delay,
                                             std::function<void()> callback)
{
    return start(delay, false, std::move(callback));
}

std::unique_ptr<Timer> FakeClock::periodic(std::chrono::milliseconds interval,
                                           std::function<void()> callback)
{
    return start(interval, true, std::move(callback));
}

std::unique_ptr<Timer> FakeClock::start(std::chrono::milliseconds delay, bool repeat,
                                        std::function<void()> callback)
{
    auto entry = std::make_shared<Entry>();
    entry->dueMs = m_nowMs + std::max<qint64>(0, delay.count());
    entry->intervalMs = delay.count();
    entry->repeat = repeat;
    entry->sequence = m_nextSequence++;
    entry->callback = std::move(callback);
    m_entries.push_back(entry);
    return std::make_unique<FakeTimer>(std::move(entry));
}

}  // namespace brix
