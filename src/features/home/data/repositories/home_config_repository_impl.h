#pragma once

#include "features/home/data/datasources/home_remote_data_source.h"
#include "features/home/domain/repositories/home_config_repository.h"

#include <memory>

namespace brix {

class CacheService;

// The server's configuration with the defaults filled in (no panels: the default panels,
// with the server's layout or else the default one; panels without layout: the default
// layout), cached per account for 300 s; a failure gives what the cache still holds, else
// the default configuration.
class HomeConfigRepositoryImpl final : public HomeConfigRepository {
public:
    HomeConfigRepositoryImpl(std::shared_ptr<HomeRemoteDataSource> remote, std::shared_ptr<CacheService> cache);

    QCoro::Task<HomeConfig> getHomeConfig(QString accountKey) override;

    // What the defaults make of the server's configuration.
    static HomeConfig mergeWithDefaults(const HomeConfig& server);

private:
    std::shared_ptr<HomeRemoteDataSource> m_remote;
    std::shared_ptr<CacheService> m_cache;
};

}  // namespace brix
