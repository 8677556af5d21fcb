#pragma once

#include "core/account/session_manager.h"
#include "core/network/brix_api.h"
#include "platform/state/provider.h"

#include <QHash>
#include <QString>

#include <memory>

namespace brix {

class BackOfficeReachability;

// Hands out one cached BrixApi per account key. A cached client is reused while the
// account's session is of the lineage it was built with (token and configuration updates
// keep it); a session installed anew, such as a new sign-in, gets a new client.
class ApiClientRegistry {
public:
    // Each client reports its replies and failures to `reachability`, when there is one.
    ApiClientRegistry(std::shared_ptr<SessionManager> sessionManager,
                      SessionExpiredCallback onSessionExpired, BrixApiTimeouts timeouts = {},
                      std::shared_ptr<BackOfficeReachability> reachability = nullptr);

    const std::shared_ptr<SessionManager>& sessionManager() const { return m_sessionManager; }

    // Throws StateError "No active session for account <key>" when the key has no session.
    std::shared_ptr<BrixApi> clientFor(const QString& accountKey);
    void invalidate(const QString& accountKey);

private:
    std::shared_ptr<SessionManager> m_sessionManager;
    SessionExpiredCallback m_onSessionExpired;
    BrixApiTimeouts m_timeouts;
    std::shared_ptr<BackOfficeReachability> m_reachability;
    QHash<QString, std::shared_ptr<BrixApi>> m_clients;
};

// A new registry with no clients whenever the session manager is rebuilt. Its clients
// report rejected sessions to the session-expired coordinator.
extern const Provider<std::shared_ptr<ApiClientRegistry>> apiClientRegistryProvider;

// Session-less clients by environment name, for the requests made before sign-in: no
// "Authorization" header, no expiry reports.
extern const Family<Provider<std::shared_ptr<BrixApi>>, QString> brixApiProvider;

}  // namespace brix
