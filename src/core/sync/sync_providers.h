#pragma once

#include "core/sync/sync_api.h"
#include "core/sync/sync_module.h"
#include "platform/state/state.h"

#include <memory>

namespace brix {

// The one sync API of the application. It follows the client registry: a registry rebuilt
// by a sign-in or sign-out replaces the old one inside the same API object, and the bound
// account stays bound. Callers bind the account (setAccountId) before they use it.
extern const Provider<std::shared_ptr<BrixSyncApi>> syncApiProvider;

// The one sync module of the application (and so one lock map): it is not rebuilt by
// sign-ins and sign-outs. Disposing the provider disposes the module.
extern const Provider<std::shared_ptr<SyncModule>> syncModuleProvider;

// The account signed out on this device: its periodic synchronisation and its account
// worker stop (another account's go on). Nothing when no sync module was built.
void stopSyncOfSignedOutAccount(ProviderContainer& container, const QString& accountKey);

}  // namespace brix
