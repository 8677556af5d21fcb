/*
 * Wires the cache together: a memory layer and a box layer joined into one store, and a service on
 * top that is rebuilt when the store provider gives a new store.
 */
#include "core/cache/cache_providers.h"

#include "core/cache/composite_cache_store.h"
#include "core/cache/hive_cache_store.h"
#include "core/cache/memory_cache_store.h"

#include <QDebug>

namespace brix {

const Provider<std::shared_ptr<CacheStore>> cacheStoreProvider{
    QStringLiteral("cacheStoreProvider"), [](Ref&) -> std::shared_ptr<CacheStore> {
        auto store = std::make_shared<CompositeCacheStore>(std::make_shared<MemoryCacheStore>(),
                                                           std::make_shared<HiveCacheStore>());
        // A failure here is only logged, since the box layer tries to open again on every later
        // call and that call then reports its own error.
        try {
            store->initialize();
        } catch (const std::exception& e) {
            qDebug() << "cacheStoreProvider: the cache box is not open yet:" << e.what();
        }
        return store;
    }};

const Provider<std::shared_ptr<CacheService>> cacheServiceProvider{
    QStringLiteral("cacheServiceProvider"),
    [](Ref& ref) { return std::make_shared<CacheService>(ref.watch(cacheStoreProvider)); }};

}  // namespace brix
