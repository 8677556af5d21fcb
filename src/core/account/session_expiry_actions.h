#pragma once

#include "core/account/session_expired_coordinator.h"
#include "platform/state/provider_container.h"

#include <QString>

#include <functional>

namespace brix {

// What an expiry does, for the root application object to bind to the coordinator:
//   coordinator.bind(sessionExpiryNavigation(container, go),
//                    sessionExpiryHandler(container, dropClient));
// The container must outlive the binding (clearBind() on tear-down).

// Drops the account's cached HTTP client (dropCachedClient, e.g. ApiClientRegistry::invalidate),
// removes the account through the session manager (failures ignored), then refreshes
// activeAccountProvider and allAccountsProvider.
SessionExpiredCoordinator::Handler sessionExpiryHandler(
    ProviderContainer& container, std::function<void(const QString& accountKey)> dropCachedClient);

// Goes to "/login" when no session remains, else to "/home" (another account is active).
// `go` is the router's replacing navigation.
SessionExpiredCoordinator::AfterHandled sessionExpiryNavigation(
    ProviderContainer& container, std::function<void(const QString& location)> go);

}  // namespace brix
