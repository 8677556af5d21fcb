/*
 * Wires the sync API and the sync module into the provider container as long-lived objects. Both
 * take their dependencies with read, so a change in those does not rebuild them; a new client
 * registry reaches the existing API through a listener instead. Sign-out goes through the module
 * already built and ends the work of one account.
 */
#include "core/sync/sync_providers.h"

#include "core/network/api_client_registry.h"
#include "core/network/back_office_reachability.h"
#include "core/offline/offline_providers.h"
#include "platform/time/clock.h"
#include "platform/time/timer_factory.h"

namespace brix {

const Provider<std::shared_ptr<BrixSyncApi>> syncApiProvider{
    QStringLiteral("syncApiProvider"), [](Ref& ref) {
        auto api = std::make_shared<BrixSyncApi>(ref.read(apiClientRegistryProvider), QtTimerFactory::instance());
        // The listener holds the API weakly, so the subscription alone does not keep it alive.
        std::weak_ptr<BrixSyncApi> weak = api;
        // Listening (not watching) keeps this one object while the registry is rebuilt.
        ref.listen(apiClientRegistryProvider,
                   [weak](const std::optional<std::shared_ptr<ApiClientRegistry>>&,
                          const std::shared_ptr<ApiClientRegistry>& next) {
                       if (auto current = weak.lock())
                           current->setClientRegistry(next);
                   });
        return api;
    }};

const Provider<std::shared_ptr<SyncModule>> syncModuleProvider{
    QStringLiteral("syncModuleProvider"), [](Ref& ref) {
        auto module = std::make_shared<SyncModule>(ref.read(syncApiProvider), ref.read(offlineModuleProvider),
                                                   SystemClock::instance(), QtTimerFactory::instance());
        module->followBackOffice(ref.read(backOfficeReachabilityProvider));
        // The callback owns a reference of its own, so the module still exists when dispose()
        // runs.
        ref.onDispose([module] { module->dispose(); });
        return module;
    }};

void stopSyncOfSignedOutAccount(ProviderContainer& container, const QString& accountKey)
{
    // Asking exists() first keeps a sign-out from building a module only to stop it.
    if (accountKey.isEmpty() || !container.exists(syncModuleProvider))
        return;
    container.read(syncModuleProvider)->stopForAccount(accountKey);
}

}  // namespace brix
