/*
 * Answers, call by call, whether the checkout works from offline data, and prepares the account's
 * database before saying yes; the preparation is a free function that can also run without the
 * switch.
 */
#include "sales/data/repositories/offline_data_switch.h"

#include "core/account/session_manager.h"
#include "core/offline/offline_module.h"
#include "core/sync/sync_module.h"

namespace brix {

OfflineDataSwitch::OfflineDataSwitch(std::shared_ptr<SessionManager> sessionManager,
                                     std::shared_ptr<OfflineModule> offlineModule,
                                     std::shared_ptr<SyncModule> syncModule)
    : m_sessionManager(std::move(sessionManager))
    , m_offlineModule(std::move(offlineModule))
    , m_syncModule(std::move(syncModule))
{
}

bool OfflineDataSwitch::useOffline(const QString& accountKey) const
{
    if (!m_sessionManager->getUseOfflineData())
        return false;
    ensureOfflineDatabaseFor(*m_offlineModule, m_syncModule.get(), accountKey);
    return true;
}

bool ensureOfflineDatabaseFor(OfflineModule& offlineModule, SyncModule* syncModule,
                              const QString& accountKey)
{
    // The account id is compared only while a database is open, so a repeated call for the same
    // account leaves both database and engine alone.
    if (offlineModule.isOpen() && offlineModule.currentAccountId() == accountKey)
        return false;
    offlineModule.openForAccount(accountKey);
    if (syncModule)
        syncModule->ensureEngineInitialized(true);
    return true;
}

}  // namespace brix
