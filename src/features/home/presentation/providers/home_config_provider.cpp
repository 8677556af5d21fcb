#include "features/home/presentation/providers/home_config_provider.h"

#include "core/account/session_providers.h"
#include "core/exceptions/app_exception.h"

namespace brix {

namespace {

QCoro::Task<HomeConfig> loadHomeConfig(std::shared_ptr<SessionManager> manager)
{
    std::optional<QString> accountKey;
    if (const auto session = manager->currentSession()) {
        accountKey = session->config.id;
    } else {
        auto activeRequest = manager->getActiveAccount();
        const std::optional<UserAccount> active = co_await activeRequest;
        if (active) {
            auto ensure = manager->ensureSessionForAccount(*active);
            co_await ensure;
            accountKey = active->id;
        }
    }
    if (!accountKey)
        throw PlainException(QStringLiteral("No active account"));
    co_return HomeConfig{*accountKey};
}

}  // namespace

const FutureProvider<HomeConfig> homeConfigProvider{
    QStringLiteral("homeConfigProvider"),
    [](Ref& ref) { return loadHomeConfig(ref.watch(sessionManagerProvider)); }};

}  // namespace brix
