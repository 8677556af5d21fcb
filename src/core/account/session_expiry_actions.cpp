/*
 * Supplies the two callbacks that answer an expired session: one clears the account away, the
 * other picks the next screen. The coordinator awaits the first before calling the second, so the
 * navigation sees the sessions that are left after the removal. Both hold the container by pointer
 * and check its liveness before touching it late.
 */
#include "core/account/session_expiry_actions.h"

#include "core/account/session_providers.h"
#include "core/exceptions/app_exception.h"
#include "core/sync/sync_providers.h"

#include <QDebug>

namespace brix {

namespace {

// A free coroutine with parameters by value: its frame owns them, so it does not depend on the
// captures of the lambda that started it.
QCoro::Task<> expireAccount(ProviderContainer* container,
                            std::function<void(const QString&)> dropCachedClient, QString accountKey)
{
    // Comes before the removal, so the cached client is dropped even when removing the account
    // fails.
    if (dropCachedClient)
        dropCachedClient(accountKey);
    const ContainerLiveness alive = container->liveness();
    try {
        const std::shared_ptr<SessionManager> manager = container->read(sessionManagerProvider);
        auto removing = manager->removeAccount(accountKey);
        co_await removing;
    } catch (...) {
        qDebug().noquote() << QStringLiteral("SessionExpiry: removing the account failed: ")
                                  + exceptionText(std::current_exception());
    }
    // The application may have closed while the account was removed.
    if (!alive)
        co_return;
    // Also reached after a failed removal, for instance when the account was no longer in the
    // stored list.
    stopSyncOfSignedOutAccount(*container, accountKey);
    container->invalidate(activeAccountProvider);
    container->invalidate(allAccountsProvider);
}

}  // namespace

SessionExpiredCoordinator::Handler sessionExpiryHandler(
    ProviderContainer& container, std::function<void(const QString& accountKey)> dropCachedClient)
{
    return [container = &container, drop = std::move(dropCachedClient)](QString accountKey) {
        return expireAccount(container, drop, std::move(accountKey));
    };
}

SessionExpiredCoordinator::AfterHandled sessionExpiryNavigation(
    ProviderContainer& container, std::function<void(const QString& location)> go)
{
    return [container = &container, alive = container.liveness(), go = std::move(go)] {
        if (!alive)
            return;
        // Removing the active account moves the manager on to another session if there is one, so
        // a remaining session means that someone is still signed in.
        const bool signedIn = container->read(sessionManagerProvider)->currentSession().has_value();
        go(signedIn ? QStringLiteral("/home") : QStringLiteral("/login"));
    };
}

}  // namespace brix
