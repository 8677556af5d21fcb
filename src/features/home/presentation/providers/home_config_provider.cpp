/*
 * Resolves which account is active, then asks the repository for that account's home
 * configuration. The providers form a chain: the API client registry feeds the remote data source,
 * which joins the cache service in the repository, and the future provider hands that repository
 * and the session manager to a coroutine.
 */
#include "features/home/presentation/providers/home_config_provider.h"

#include "core/account/active_account_key.h"
#include "core/account/session_providers.h"
#include "core/cache/cache_providers.h"
#include "core/exceptions/app_exception.h"
#include "core/network/api_client_registry.h"
#include "features/home/data/repositories/home_config_repository_impl.h"

namespace brix {

namespace {

// Both pointers are taken by value, so the coroutine frame shares ownership of them across its
// suspensions. A failure of either awaited step passes through unchanged to the provider.
QCoro::Task<HomeConfig> loadHomeConfig(std::shared_ptr<HomeConfigRepository> repository,
                                       std::shared_ptr<SessionManager> manager)
{
    auto resolve = resolveActiveAccountKey(manager);
    const std::optional<QString> accountKey = co_await resolve;
    if (!accountKey)
        throw PlainException(QStringLiteral("No active account"));
    auto config = repository->getHomeConfig(*accountKey);
    co_return co_await config;
}

}  // namespace

const Provider<std::shared_ptr<HomeRemoteDataSource>> homeRemoteDataSourceProvider{
    QStringLiteral("homeRemoteDataSourceProvider"),
    [](Ref& ref) { return std::make_shared<HomeRemoteDataSource>(ref.watch(apiClientRegistryProvider)); }};

const Provider<std::shared_ptr<HomeConfigRepository>> homeConfigRepositoryProvider{
    QStringLiteral("homeConfigRepositoryProvider"), [](Ref& ref) -> std::shared_ptr<HomeConfigRepository> {
        return std::make_shared<HomeConfigRepositoryImpl>(ref.watch(homeRemoteDataSourceProvider),
                                                          ref.watch(cacheServiceProvider));
    }};

// Both dependencies are watched before the coroutine starts, so a replaced repository or session
// manager loads the configuration again.
const FutureProvider<HomeConfig> homeConfigProvider{
    QStringLiteral("homeConfigProvider"), [](Ref& ref) {
        return loadHomeConfig(ref.watch(homeConfigRepositoryProvider), ref.watch(sessionManagerProvider));
    }};

}  // namespace brix
