/*
 * Switches the offline database and synchronisation to an account. ensureOfflineModuleOpen holds
 * the order of the steps and knows only the OfflineStartupModules interface;
 * OfflineStartupOverModules turns each step into a call on the real modules. Its two coroutines
 * never suspend, so their work is done by the time the task is returned.
 */
#include "core/sync/offline_startup.h"

#include "core/offline/offline_module.h"
#include "core/offline/offline_providers.h"
#include "core/sync/sync_api.h"
#include "core/sync/sync_module.h"
#include "core/sync/sync_providers.h"

namespace brix {

OfflineStartupOverModules::OfflineStartupOverModules(std::shared_ptr<OfflineModule> offline,
                                                     std::shared_ptr<BrixSyncApi> syncApi,
                                                     std::shared_ptr<SyncModule> sync)
    : m_offline(std::move(offline)), m_syncApi(std::move(syncApi)), m_sync(std::move(sync))
{
}

const Provider<std::shared_ptr<OfflineStartupModules>> offlineStartupModulesProvider{
    QStringLiteral("offlineStartupModulesProvider"), [](Ref& ref) -> std::shared_ptr<OfflineStartupModules> {
        return std::make_shared<OfflineStartupOverModules>(ref.read(offlineModuleProvider), ref.read(syncApiProvider),
                                                           ref.read(syncModuleProvider));
    }};

bool OfflineStartupOverModules::isOpenFor(const QString& accountKey) const
{
    return m_offline->isOpen() && m_offline->currentAccountId() == accountKey;
}

QCoro::Task<> OfflineStartupOverModules::openForAccount(QString accountKey)
{
    m_offline->openForAccount(accountKey);
    co_return;
}

void OfflineStartupOverModules::setSyncAccount(const QString& accountKey)
{
    m_syncApi->setAccountId(accountKey);
}

void OfflineStartupOverModules::rebuildSyncEngine()
{
    m_sync->ensureEngineInitialized(true);
}

QCoro::Task<> OfflineStartupOverModules::startSyncForAccount(QString accountKey)
{
    m_sync->startForAccount(accountKey);
    co_return;
}

QCoro::Task<bool> ensureOfflineModuleOpen(std::shared_ptr<OfflineStartupModules> modules, QString accountKey,
                                          async::ReentrancyGuard& inFlight)
{
    // False means that this call opened nothing, not that the database is closed: a second call
    // made during the first one's waits gets false too. An empty key never reaches the modules.
    if (accountKey.isEmpty() || inFlight.isBusy() || modules->isOpenFor(accountKey))
        co_return false;
    // Kept in the coroutine frame, so it is released both on the normal return and when a step
    // throws; inFlight is a reference and has to outlive the run.
    const auto scope = inFlight.enter();
    auto opening = modules->openForAccount(accountKey);
    co_await opening;
    modules->setSyncAccount(accountKey);
    modules->rebuildSyncEngine();
    auto starting = modules->startSyncForAccount(accountKey);
    co_await starting;
    co_return true;
}

}  // namespace brix
