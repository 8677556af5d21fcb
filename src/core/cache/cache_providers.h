#pragma once

#include "core/cache/cache_service.h"
#include "core/cache/cache_store.h"
#include "platform/state/state.h"

#include <memory>

namespace brix {

// Memory in front of the box "quenta_cache"; the box is opened at once when it can be,
// otherwise by the first read or write.
extern const Provider<std::shared_ptr<CacheStore>> cacheStoreProvider;
extern const Provider<std::shared_ptr<CacheService>> cacheServiceProvider;

}  // namespace brix
