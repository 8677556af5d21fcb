#pragma once

#include "core/cache/cache_entry.h"
#include "core/cache/cache_key.h"

#include <optional>

namespace brix {

// One layer of the response cache. Expired entries read as nothing.
class CacheStore {
public:
    virtual ~CacheStore() = default;
    virtual std::optional<CacheEntry> read(const CacheKey& key) = 0;
    // Replaces any entry under the key.
    virtual void write(const CacheKey& key, const CacheEntry& entry) = 0;
};

}  // namespace brix
