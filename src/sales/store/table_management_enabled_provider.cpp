#include "sales/store/table_management_enabled_provider.h"

#include "core/account/session_providers.h"
#include "sales/state/providers/pos_session_scope.h"
#include "sales/store/table_management_storage.h"

namespace brix {

const Provider<bool> tableManagementEnabledProvider{
    QStringLiteral("tableManagementEnabledProvider"), [](Ref& ref) {
        // The active account and the selling scope too, so that a sign-in, an account
        // switch or a store picked after the first read is followed.
        ref.watch(activeAccountProvider);
        ref.watch(posSessionScopeProvider);
        const std::optional<AccountSession> session = ref.watch(sessionManagerProvider)->currentSession();
        return TableManagementStorage::enabledFromConfig(session ? session->config.systemParameters : std::nullopt);
    }};

}  // namespace brix
