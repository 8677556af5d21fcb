/*
 * Builds and caches the HTTP client of each signed-in account, and wires up the two providers for
 * clients with and without a session. A request for a client first looks up the current session,
 * then reuses the cached client or replaces it. Clients are shared pointers, so one dropped from
 * the cache lives on while a caller still holds it.
 */
#include "core/network/api_client_registry.h"

#include "core/account/session_expired_coordinator.h"
#include "core/account/session_providers.h"
#include "core/exceptions/app_exception.h"
#include "core/network/back_office_reachability.h"

namespace brix {

ApiClientRegistry::ApiClientRegistry(std::shared_ptr<SessionManager> sessionManager,
                                     SessionExpiredCallback onSessionExpired,
                                     BrixApiTimeouts timeouts,
                                     std::shared_ptr<BackOfficeReachability> reachability)
    : m_sessionManager(std::move(sessionManager)),
      m_onSessionExpired(std::move(onSessionExpired)),
      m_timeouts(timeouts),
      m_reachability(std::move(reachability))
{
}

std::shared_ptr<BrixApi> ApiClientRegistry::clientFor(const QString& accountKey)
{
    // Checked before the cache, so an account whose session is gone gets the error even while a
    // client for it is still cached.
    const std::optional<AccountSession> session = m_sessionManager->getSession(accountKey);
    if (!session)
        throw StateError(QStringLiteral("No active session for account ") + accountKey);

    const auto cached = m_clients.constFind(accountKey);
    if (cached != m_clients.constEnd() && (*cached)->session() &&
        (*cached)->session()->sameLineage(*session))
        return *cached;

    // "production" only matters for a session without an environment.
    auto client = std::make_shared<BrixApi>(*session, QStringLiteral("production"),
                                            m_onSessionExpired, m_timeouts);
    // Hooked up once, at creation, and after the client's constructor has added its own hooks:
    // those throw for foreign or rejected replies, so such a reply does not count as an answer.
    if (m_reachability)
        m_reachability->watch(client->http(), accountKey);
    m_clients.insert(accountKey, client);
    return client;
}

void ApiClientRegistry::invalidate(const QString& accountKey) { m_clients.remove(accountKey); }

const Provider<std::shared_ptr<ApiClientRegistry>> apiClientRegistryProvider{
    QStringLiteral("apiClientRegistryProvider"), [](Ref& ref) {
        // The session manager is watched, so its change rebuilds the registry; reachability is
        // only read, so its change does not.
        return std::make_shared<ApiClientRegistry>(
            ref.watch(sessionManagerProvider),
            [](const QString& accountKey) { SessionExpiredCoordinator::instance().notifySessionExpired(accountKey); },
            BrixApiTimeouts{}, ref.read(backOfficeReachabilityProvider));
    }};

const Family<Provider<std::shared_ptr<BrixApi>>, QString> brixApiProvider{
    QStringLiteral("brixApiProvider"), [](Ref&, const QString& env) {
        return std::make_shared<BrixApi>(std::nullopt, env, SessionExpiredCallback{});
    }};

}  // namespace brix
