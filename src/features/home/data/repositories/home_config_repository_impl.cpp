/*
 * Serves the home configuration through the cache. The fetch given to getOrFetch merges the
 * defaults in before it returns, so its result is already complete. An exception that gets past
 * the cache ends in the built-in configuration.
 */
#include "features/home/data/repositories/home_config_repository_impl.h"

#include "core/cache/cache_service.h"

namespace brix {

HomeConfigRepositoryImpl::HomeConfigRepositoryImpl(std::shared_ptr<HomeRemoteDataSource> remote,
                                                   std::shared_ptr<CacheService> cache)
    : m_remote(std::move(remote)), m_cache(std::move(cache))
{
}

HomeConfig HomeConfigRepositoryImpl::mergeWithDefaults(const HomeConfig& server)
{
    if (server.widgets.isEmpty())
        return {server.layout.isEmpty() ? HomeDefaultConfig::defaultLayout() : server.layout,
                HomeDefaultConfig::defaultWidgets()};
    if (server.layout.isEmpty())
        return {HomeDefaultConfig::defaultLayout(), server.widgets};
    return server;
}

QCoro::Task<HomeConfig> HomeConfigRepositoryImpl::getHomeConfig(QString accountKey)
{
    // The fetch holds its own reference to the data source and so does not depend on this object.
    const std::shared_ptr<HomeRemoteDataSource> remote = m_remote;
    // A lambda coroutine reads its captures from the function object, so fetch must outlive the
    // awaited call; as a local of this coroutine it does.
    const std::function<QCoro::Task<HomeConfig>()> fetch = [remote, accountKey]() -> QCoro::Task<HomeConfig> {
        auto request = remote->getHomeConfig(accountKey);
        const HomeConfig server = co_await request;
        co_return mergeWithDefaults(server);
    };
    try {
        auto cached = m_cache->getOrFetch<HomeConfig>(fetch, CacheKey::perAccount(accountKey),
                                                      CachePolicy::networkFirstWithTtl());
        co_return co_await cached;
    } catch (...) {
        co_return HomeDefaultConfig::defaultConfig();
    }
}

}  // namespace brix
