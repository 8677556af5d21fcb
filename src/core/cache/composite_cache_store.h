#pragma once

#include "core/cache/cache_store.h"

#include <memory>

namespace brix {

class HiveCacheStore;
class MemoryCacheStore;

// Memory in front of the box: a valid box entry is copied into memory when read; writes
// go to both (memory first, so it holds the value even when the box write fails).
class CompositeCacheStore final : public CacheStore {
public:
    CompositeCacheStore(std::shared_ptr<MemoryCacheStore> memory, std::shared_ptr<HiveCacheStore> box);

    void initialize();
    std::optional<CacheEntry> read(const CacheKey& key) override;
    void write(const CacheKey& key, const CacheEntry& entry) override;

private:
    std::shared_ptr<MemoryCacheStore> m_memory;
    std::shared_ptr<HiveCacheStore> m_box;
};

}  // namespace brix
