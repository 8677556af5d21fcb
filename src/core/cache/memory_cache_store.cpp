/*
 * Keeps entries in a hash and checks expiry on reading, not on writing or by a timer.
 */
#include "core/cache/memory_cache_store.h"

namespace brix {

MemoryCacheStore::MemoryCacheStore(const Clock& clock) : m_clock(clock) {}

std::optional<CacheEntry> MemoryCacheStore::read(const CacheKey& key)
{
    const QString composite = key.compositeKey();
    const auto it = m_entries.constFind(composite);
    if (it == m_entries.constEnd())
        return std::nullopt;
    if (it->isExpired(m_clock.now())) {
        // Removing invalidates the iterator, so nothing may use it after this point; the key text
        // is a separate copy.
        m_entries.remove(composite);
        return std::nullopt;
    }
    return *it;
}

void MemoryCacheStore::write(const CacheKey& key, const CacheEntry& entry)
{
    m_entries.insert(key.compositeKey(), entry);
}

}  // namespace brix
