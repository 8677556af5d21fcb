#pragma once

#include "platform/async/reentrancy_guard.h"
#include "platform/state/state.h"

#include <QCoroTask>
#include <QString>

#include <memory>

namespace brix {

class BrixSyncApi;
class OfflineModule;
class SyncModule;

// What opening an account's offline database and starting its synchronisation needs of the
// offline module and of synchronisation. The modules' own form is below; tests put
// recording fakes in its place.
class OfflineStartupModules {
public:
    virtual ~OfflineStartupModules() = default;

    // Whether the open database is this account's.
    virtual bool isOpenFor(const QString& accountKey) const = 0;
    virtual QCoro::Task<> openForAccount(QString accountKey) = 0;
    // The account whose client the sync API's requests go through.
    virtual void setSyncAccount(const QString& accountKey) = 0;
    // A new engine over the database just opened (the scheduler left stopped).
    virtual void rebuildSyncEngine() = 0;
    virtual QCoro::Task<> startSyncForAccount(QString accountKey) = 0;
};

// The application's offline module, sync API and sync module.
class OfflineStartupOverModules final : public OfflineStartupModules {
public:
    OfflineStartupOverModules(std::shared_ptr<OfflineModule> offline, std::shared_ptr<BrixSyncApi> syncApi,
                              std::shared_ptr<SyncModule> sync);
    bool isOpenFor(const QString& accountKey) const override;
    QCoro::Task<> openForAccount(QString accountKey) override;
    void setSyncAccount(const QString& accountKey) override;
    void rebuildSyncEngine() override;
    QCoro::Task<> startSyncForAccount(QString accountKey) override;

private:
    std::shared_ptr<OfflineModule> m_offline;
    std::shared_ptr<BrixSyncApi> m_syncApi;
    std::shared_ptr<SyncModule> m_sync;
};

// Over the application's offline module, sync API and sync module; tests override it.
extern const Provider<std::shared_ptr<OfflineStartupModules>> offlineStartupModulesProvider;

// Makes the account's offline database the open one and its synchronisation run: opens it,
// binds the sync API to the account, rebuilds the engine over the new database and starts
// the account's periodic sync, each step awaited before the next. Nothing when the
// account's database is already open, nor while a run entered through `inFlight` has not
// ended (the flag is taken before the first wait). Gives whether it opened the database;
// a failing step ends the run there and reaches the caller, and the flag is free again.
QCoro::Task<bool> ensureOfflineModuleOpen(std::shared_ptr<OfflineStartupModules> modules, QString accountKey,
                                          async::ReentrancyGuard& inFlight);

}  // namespace brix
