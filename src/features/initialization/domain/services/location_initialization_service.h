#pragma once

#include "core/account/account_session.h"
#include "core/account/session_manager.h"
#include "core/model/location.h"
#include "core/offline/offline_providers.h"
#include "core/sync/sync_providers.h"
#include "sales/store/initialization_remote_data_source.h"
#include "platform/state/state.h"

#include <QCoroTask>

#include <memory>
#include <vector>

namespace brix {

// Makes a store the account's working store: fetches its system parameters and saves the
// store, the store list and the parameters into the account's configuration and session,
// then checks that they arrived.
class LocationInitializationService {
public:
    LocationInitializationService(std::shared_ptr<SessionManager> sessionManager,
                                  std::shared_ptr<InitializationRemoteDataSource> remote);

    // Throws PlainException "No active session for account <key>", "Session not found after
    // initialization", "Failed to update locationId in session", "Location name not saved in
    // account config" or "System parameters not saved in account config", and the data
    // source's failures.
    QCoro::Task<AccountSession> initializeLocation(QString accountKey, std::vector<Location> locations,
                                                   Location location);

private:
    std::shared_ptr<SessionManager> m_sessionManager;
    std::shared_ptr<InitializationRemoteDataSource> m_remote;
};

extern const Provider<std::shared_ptr<LocationInitializationService>> locationInitializationServiceProvider;

// What the store start-up sequence works with, read from a container or a provider's Ref.
struct StoreStartupServices {
    std::shared_ptr<LocationInitializationService> locations;
    std::shared_ptr<OfflineModule> offline;
    std::shared_ptr<BrixSyncApi> syncApi;
    std::shared_ptr<SyncModule> sync;

    template <class Reader>
    static StoreStartupServices readFrom(Reader& reader)
    {
        return {reader.read(locationInitializationServiceProvider), reader.read(offlineModuleProvider),
                reader.read(syncApiProvider), reader.read(syncModuleProvider)};
    }
};

// The store start-up sequence shared by the staff sign-in and the store choice, each step
// awaited: initialise the store, open the account's offline database, bind the sync API
// to the account, start the sync scheduler, ask for one synchronisation now. A failure
// ends the sequence there; the steps done before stay done.
QCoro::Task<> runStoreStartupSequence(StoreStartupServices services, QString accountKey,
                                      std::vector<Location> locations, Location location);

}  // namespace brix
