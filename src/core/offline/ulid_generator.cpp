/*
 * Turns a clock reading and a ten-symbol random part kept between calls into an id, so that ids of
 * one millisecond differ by a counter step and not by a new draw.
 */
#include "core/offline/ulid_generator.h"

#include "platform/time/clock.h"

#include <QRandomGenerator>

namespace brix {

namespace {

constexpr char kAlphabet[] = "0123456789ABCDEFGHJKMNPQRSTVWXYZ";

}  // namespace

UlidGenerator::UlidGenerator(const Clock& clock, RandomSymbol random)
    : m_clock(clock), m_random(std::move(random))
{
}

QString UlidGenerator::next()
{
    const qint64 now = m_clock.epochMilliseconds();
    QString id;
    id.reserve(20);
    // Unsigned so that a time before the epoch still gives valid symbols.
    quint64 t = quint64(now);
    // Lowest five bits come first: t = 33 gives "11" and then eight "0", as 33 % 32 and 33 / 32
    // are both 1.
    for (int i = 0; i < 10; ++i) {
        id += QLatin1Char(kAlphabet[t % 32]);
        t /= 32;
    }
    // Before the first call m_lastDrawMs is empty and equals no number, so that call draws.
    if (m_lastDrawMs == now) {
        for (int position = 9; position >= 0; --position) {
            if (++m_randomPart[size_t(position)] < 32)
                break;
            m_randomPart[size_t(position)] = 0;  // carry; out of the first position it is dropped
        }
    } else {
        // The mask keeps each value within the 32 symbols of kAlphabet.
        for (int& value : m_randomPart)
            value = m_random() & 31;
        m_lastDrawMs = now;
    }
    for (int value : m_randomPart)
        id += QLatin1Char(kAlphabet[value]);
    return id;
}

QString UlidGenerator::generate()
{
    static UlidGenerator generator(SystemClock::instance(),
                                   [] { return int(QRandomGenerator::system()->bounded(32u)); });
    return generator.next();
}

}  // namespace brix
