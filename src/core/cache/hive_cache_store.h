#pragma once

#include "core/cache/cache_store.h"
#include "platform/time/clock.h"

#include <memory>

namespace brix {

class BoxStore;

// The box "quenta_cache" in the documents folder: each entry as its JSON text under the
// composite key. Entries that are expired, not JSON or without readable times are deleted
// when read and read as nothing. Opening the box fails with StorageError.
class HiveCacheStore final : public CacheStore {
public:
    static inline const QString boxName = QStringLiteral("quenta_cache");

    explicit HiveCacheStore(const Clock& clock = SystemClock::instance());
    ~HiveCacheStore() override;

    // Opens the box when it is not open yet; every other call does so too.
    void initialize();
    std::optional<CacheEntry> read(const CacheKey& key) override;
    // Throws when the value cannot be written as JSON; nothing is stored then.
    void write(const CacheKey& key, const CacheEntry& entry) override;
    void remove(const CacheKey& key);

private:
    BoxStore& box();

    const Clock& m_clock;
    std::unique_ptr<BoxStore> m_box;
};

}  // namespace brix
