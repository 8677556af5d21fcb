/*
 * Asks the session manager for a key in falling order of preference and stops at the first answer.
 */
#include "core/account/active_account_key.h"

namespace brix {

QCoro::Task<std::optional<QString>> resolveActiveAccountKey(std::shared_ptr<SessionManager> manager)
{
    auto init = manager->initialize();
    co_await init;
    if (const auto session = manager->currentSession())
        co_return session->config.id;
    auto activeRequest = manager->getActiveAccount();
    const std::optional<UserAccount> active = co_await activeRequest;
    if (!active)
        co_return std::nullopt;
    auto ensure = manager->ensureSessionForAccount(*active);
    co_await ensure;
    // Read again, as ensuring the session may have made it current; failing that, the stored
    // account's own id answers.
    const auto session = manager->currentSession();
    co_return session ? session->config.id : active->id;
}

}  // namespace brix
