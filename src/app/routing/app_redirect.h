#pragma once

#include "core/model/account_config.h"
#include "core/model/user_account.h"

#include <QString>

#include <optional>

namespace brix {

// What the redirect knows of the sign-in state: the active account as captured by the
// router, and the configuration of the session manager's current session.
struct RedirectFacts {
    std::optional<UserAccount> activeAccount;
    std::optional<AccountConfig> config;
};

// The global redirect: where a navigation to `path` (without its query) goes instead, or
// nothing to stay. `mode` is the query parameter "mode".
std::optional<QString> appRedirect(const QString& path, const std::optional<QString>& mode, const RedirectFacts& facts);

}  // namespace brix
