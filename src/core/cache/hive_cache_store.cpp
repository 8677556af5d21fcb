/*
 * Keeps cache entries as text in a box that is opened on demand. Each operation goes through
 * box(), which opens or reopens it first.
 */
#include "core/cache/hive_cache_store.h"

#include "platform/storage/app_paths.h"
#include "platform/storage/box_store.h"

namespace brix {

HiveCacheStore::HiveCacheStore(const Clock& clock) : m_clock(clock) {}

// Defined here because deleting the BoxStore needs its full type, which the header only declares.
HiveCacheStore::~HiveCacheStore() = default;

void HiveCacheStore::initialize() { box(); }

BoxStore& HiveCacheStore::box()
{
    if (!m_box || !m_box->isOpen())
        m_box = BoxStore::open(AppPaths::documents(), boxName);
    return *m_box;
}

std::optional<CacheEntry> HiveCacheStore::read(const CacheKey& key)
{
    // Opening and fetching stay outside the try, so a storage failure reaches the caller instead
    // of passing for a damaged entry.
    BoxStore& store = box();
    const QString composite = key.compositeKey();
    const auto text = store.get(composite);
    if (!text)
        return std::nullopt;
    try {
        CacheEntry entry = CacheEntry::fromStoredText(*text);
        if (!entry.isExpired(m_clock.now()))
            return entry;
    } catch (const std::exception&) {
        // A damaged entry is dropped like an expired one.
    }
    store.remove(composite);
    return std::nullopt;
}

void HiveCacheStore::write(const CacheKey& key, const CacheEntry& entry)
{
    BoxStore& store = box();
    // The text is built before put() runs, so a failed conversion leaves the previous entry in
    // place.
    store.put(key.compositeKey(), entry.toStoredText());
}

void HiveCacheStore::remove(const CacheKey& key) { box().remove(key.compositeKey()); }

}  // namespace brix
