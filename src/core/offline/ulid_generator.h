#pragma once

#include <QString>

#include <array>
#include <functional>
#include <optional>

namespace brix {

class Clock;

// Outbox event ids: 20 symbols of "0123456789ABCDEFGHJKMNPQRSTVWXYZ". The first 10 are
// the epoch milliseconds, least significant 5 bits first; the last 10 a random part that
// is drawn afresh in every new millisecond and counted up by one (most significant symbol
// first, carry dropped) within the same millisecond. Text order is not creation order.
class UlidGenerator {
public:
    // One value in 0..31, uniformly distributed.
    using RandomSymbol = std::function<int()>;

    // Pass a cryptographically secure source outside tests; the clock must outlive the
    // generator.
    UlidGenerator(const Clock& clock, RandomSymbol random);

    QString next();

    // The process-wide generator: system clock, the system's secure random source.
    static QString generate();

private:
    const Clock& m_clock;
    RandomSymbol m_random;
    std::array<int, 10> m_randomPart{};
    std::optional<qint64> m_lastDrawMs;
};

}  // namespace brix
