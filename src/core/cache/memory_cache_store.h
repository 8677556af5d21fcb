#pragma once

#include "core/cache/cache_store.h"
#include "platform/time/clock.h"

#include <QHash>

namespace brix {

// Entries by composite key, for the life of the process. An expired entry is dropped when
// it is read.
class MemoryCacheStore final : public CacheStore {
public:
    explicit MemoryCacheStore(const Clock& clock = SystemClock::instance());

    std::optional<CacheEntry> read(const CacheKey& key) override;
    void write(const CacheKey& key, const CacheEntry& entry) override;

private:
    const Clock& m_clock;
    QHash<QString, CacheEntry> m_entries;
};

}  // namespace brix
