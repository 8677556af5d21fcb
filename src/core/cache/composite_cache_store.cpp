/*
 * Joins two cache layers into one store. A read tries memory and turns to the box only on a miss,
 * which includes an entry that memory has just dropped as expired.
 */
#include "core/cache/composite_cache_store.h"

#include "core/cache/hive_cache_store.h"
#include "core/cache/memory_cache_store.h"

namespace brix {

CompositeCacheStore::CompositeCacheStore(std::shared_ptr<MemoryCacheStore> memory,
                                         std::shared_ptr<HiveCacheStore> box)
    : m_memory(std::move(memory)), m_box(std::move(box))
{
}

void CompositeCacheStore::initialize() { m_box->initialize(); }

std::optional<CacheEntry> CompositeCacheStore::read(const CacheKey& key)
{
    if (auto entry = m_memory->read(key))
        return entry;
    auto entry = m_box->read(key);
    // The copy keeps the box entry's own expiry, so moving it into memory does not lengthen its
    // life.
    if (entry)
        m_memory->write(key, *entry);
    return entry;
}

void CompositeCacheStore::write(const CacheKey& key, const CacheEntry& entry)
{
    m_memory->write(key, entry);
    m_box->write(key, entry);
}

}  // namespace brix
