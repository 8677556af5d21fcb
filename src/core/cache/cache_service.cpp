/*
 * Stamps a fetched value with its times and hands it to the store.
 */
#include "core/cache/cache_service.h"

namespace brix {

CacheService::CacheService(std::shared_ptr<CacheStore> store, const Clock& clock)
    : m_store(std::move(store)), m_clock(clock)
{
}

void CacheService::writeValue(const CacheKey& key, CacheValue value, const CachePolicy& policy)
{
    // One clock reading serves both times: written at 12:00:00 with a ttl of 300 s, an entry
    // expires after 12:05:00.
    const QDateTime now = m_clock.now();
    m_store->write(key, CacheEntry{std::move(value), now, now.addSecs(policy.ttl.count())});
}

}  // namespace brix
