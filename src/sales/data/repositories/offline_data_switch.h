#pragma once

#include <QString>

#include <memory>

namespace brix {

class OfflineModule;
class SessionManager;
class SyncModule;

// The device switch "use offline data" of the checkout's repository wrappers, read on every
// call. Choosing the offline side makes the open offline database the account's own first;
// when that opens another account's database, the sync engine is rebuilt over it, because
// the engine's stores belonged to the database that was closed.
class OfflineDataSwitch {
public:
    OfflineDataSwitch(std::shared_ptr<SessionManager> sessionManager,
                      std::shared_ptr<OfflineModule> offlineModule,
                      std::shared_ptr<SyncModule> syncModule = nullptr);

    // True: answer from the offline database (now open for the account). A failure to
    // open it reaches the caller.
    bool useOffline(const QString& accountKey) const;

private:
    std::shared_ptr<SessionManager> m_sessionManager;
    std::shared_ptr<OfflineModule> m_offlineModule;
    std::shared_ptr<SyncModule> m_syncModule;
};

// Opens the account's offline database unless it is the open one; returns whether it had to.
// A sync engine, when given, is rebuilt over a database opened here.
bool ensureOfflineDatabaseFor(OfflineModule& offlineModule, SyncModule* syncModule,
                              const QString& accountKey);

}  // namespace brix
