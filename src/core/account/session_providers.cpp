/*
 * Publishes the session manager and two futures derived from it. Both futures watch the manager's
 * provider, so a replaced manager makes them load again from the new one.
 */
#include "core/account/session_providers.h"

#include "core/storage/storage_providers.h"

namespace brix {

const Provider<std::shared_ptr<SessionManager>> sessionManagerProvider{
    QStringLiteral("sessionManagerProvider"),
    [](Ref& ref) { return std::make_shared<SessionManager>(ref.watch(accountStorageProvider)); }};

namespace {

// The manager is taken by value, so the coroutine holds its own reference while suspended, even if
// the provider drops the manager meanwhile. Initialising comes first, so the account is read after
// the stored accounts were loaded.
QCoro::Task<std::optional<UserAccount>> loadActiveAccount(std::shared_ptr<SessionManager> manager)
{
    co_await manager->initialize();
    co_return co_await manager->getActiveAccount();
}

QCoro::Task<std::vector<UserAccount>> loadAllAccounts(std::shared_ptr<SessionManager> manager)
{
    co_await manager->initialize();
    co_return co_await manager->getAccounts();
}

}  // namespace

const FutureProvider<std::optional<UserAccount>> activeAccountProvider{
    QStringLiteral("activeAccountProvider"),
    [](Ref& ref) { return loadActiveAccount(ref.watch(sessionManagerProvider)); }};

const FutureProvider<std::vector<UserAccount>> allAccountsProvider{
    QStringLiteral("allAccountsProvider"),
    [](Ref& ref) { return loadAllAccounts(ref.watch(sessionManagerProvider)); }};

}  // namespace brix
