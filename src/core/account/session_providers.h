#pragma once

#include "core/account/session_manager.h"
#include "core/model/user_account.h"
#include "platform/state/provider.h"

#include <memory>
#include <optional>
#include <vector>

namespace brix {

// A new, empty session manager over the account storage. The sign-out paths invalidate
// it; the next readers rebuild the sessions from storage (and get a new client registry).
extern const Provider<std::shared_ptr<SessionManager>> sessionManagerProvider;

// The stored active account (none when signed out), after initialising the manager.
extern const FutureProvider<std::optional<UserAccount>> activeAccountProvider;

// Every stored account, after initialising the manager.
extern const FutureProvider<std::vector<UserAccount>> allAccountsProvider;

}  // namespace brix
