#include "features/home/presentation/providers/home_config_provider.h"

#include "core/account/active_account_key.h"
#include "core/account/session_providers.h"
#include "core/exceptions/app_exception.h"

namespace brix {

namespace {

QCoro::Task<HomeConfig> loadHomeConfig(std::shared_ptr<SessionManager> manager)
{
    auto resolve = resolveActiveAccountKey(manager);
    const std::optional<QString> accountKey = co_await resolve;
    if (!accountKey)
        throw PlainException(QStringLiteral("No active account"));
    co_return HomeConfig{*accountKey};
}

}  // namespace

const FutureProvider<HomeConfig> homeConfigProvider{
    QStringLiteral("homeConfigProvider"),
    [](Ref& ref) { return loadHomeConfig(ref.watch(sessionManagerProvider)); }};

}  // namespace brix
