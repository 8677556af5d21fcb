#include "features/settings/presentation/providers/table_management_enabled_provider.h"

#include "core/account/session_providers.h"
#include "features/settings/data/table_management_storage.h"

namespace brix {

const Provider<bool> tableManagementEnabledProvider{
    QStringLiteral("tableManagementEnabledProvider"), [](Ref& ref) {
        // The active account too, so that a sign-in or an account switch is followed.
        ref.watch(activeAccountProvider);
        const std::optional<AccountSession> session = ref.watch(sessionManagerProvider)->currentSession();
        return TableManagementStorage::enabledFromConfig(session ? session->config.systemParameters : std::nullopt);
    }};

}  // namespace brix
