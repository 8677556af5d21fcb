/*
 * Turns a chosen store into the account's working store and then brings up the services that
 * depend on it. The first coroutine fetches the system parameters, saves them with the store and
 * the store list, and reads the session back to confirm that they arrived. The second awaits that
 * one first, so offline storage and synchronisation start only once the store is saved. Failures
 * travel as exceptions to whoever awaits the sequence, and what was already saved is not undone.
 */
#include "features/initialization/domain/services/location_initialization_service.h"

#include "core/account/session_providers.h"
#include "core/exceptions/app_exception.h"

#include <QDebug>

namespace brix {

LocationInitializationService::LocationInitializationService(std::shared_ptr<SessionManager> sessionManager,
                                                             std::shared_ptr<InitializationRemoteDataSource> remote)
    : m_sessionManager(std::move(sessionManager)), m_remote(std::move(remote))
{
}

QCoro::Task<AccountSession> LocationInitializationService::initializeLocation(QString accountKey,
                                                                              std::vector<Location> locations,
                                                                              Location location)
{
    // Local copies keep both objects alive in the coroutine frame; the service itself may be gone
    // after a suspension, and no member is read from here on.
    auto manager = m_sessionManager;
    auto remote = m_remote;
    // Checked before the request, so an account without a session costs no network call.
    if (!manager->getSession(accountKey))
        throw PlainException(QStringLiteral("No active session for account ") + accountKey);

    auto configRequest = remote->getConfig(accountKey, location.locationId);
    SystemParameters parameters = co_await configRequest;

    AccountConfigUpdate values;
    values.locationId = location.locationId;
    values.locationName = location.locationName;
    values.locations = locations;
    values.systemParameters = std::move(parameters);
    auto save = manager->saveAccountConfig(accountKey, std::move(values));
    co_await save;

    const std::optional<AccountSession> session = manager->getSession(accountKey);
    if (!session)
        throw PlainException(QStringLiteral("Session not found after initialization"));
    const AccountConfig& config = session->config;
    if (config.locationId != location.locationId)
        throw PlainException(QStringLiteral("Failed to update locationId in session"));
    // Starts at the argument and moves to the entry with the same id in the saved list. If the
    // list holds no such id, the check below tests the argument's own name; an absent list fails
    // whatever the name.
    const Location* saved = &location;
    if (config.locations) {
        for (const Location& candidate : *config.locations) {
            if (candidate.locationId == location.locationId) {
                saved = &candidate;
                break;
            }
        }
    }
    if (!config.locations || saved->locationName.isEmpty())
        throw PlainException(QStringLiteral("Location name not saved in account config"));
    if (!config.systemParameters)
        throw PlainException(QStringLiteral("System parameters not saved in account config"));
    qDebug().noquote() << "LocationInitializationService: store" << location.locationId << "ready for account"
                       << accountKey;
    co_return *session;
}

const Provider<std::shared_ptr<LocationInitializationService>> locationInitializationServiceProvider{
    QStringLiteral("locationInitializationServiceProvider"), [](Ref& ref) {
        return std::make_shared<LocationInitializationService>(ref.watch(sessionManagerProvider),
                                                               ref.watch(initializationRemoteDataSourceProvider));
    }};

QCoro::Task<> runStoreStartupSequence(StoreStartupServices services, QString accountKey,
                                      std::vector<Location> locations, Location location)
{
    // The services were taken by value, so their shared pointers last through both waits of this
    // sequence.
    auto initialize = services.locations->initializeLocation(accountKey, std::move(locations), std::move(location));
    co_await initialize;

    services.offline->openForAccount(accountKey);
    services.syncApi->setAccountId(accountKey);
    services.sync->startForAccount(accountKey);
    // Usually ends at once: the scheduler's first synchronisation holds the account's lock.
    auto now = services.sync->syncNow();
    co_await now;
}

}  // namespace brix
