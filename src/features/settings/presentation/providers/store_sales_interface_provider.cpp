/*
 * Provides the store's sales interface type by loading it from the preferences and the current
 * session's account configuration, and reloads it when the selling scope or the session manager
 * changes.
 */
#include "features/settings/presentation/providers/store_sales_interface_provider.h"

#include "core/account/session_providers.h"
#include "core/storage/storage_providers.h"
#include "sales/state/providers/pos_session_scope.h"

namespace brix {

namespace {

// Takes both arguments by value: the coroutine's frame then owns them, whereas references could
// outlive what they point to.
QCoro::Task<StoreSalesInterfaceType> readSalesInterface(std::shared_ptr<PreferencesStore> preferences,
                                                        std::optional<AccountSession> session)
{
    // Without a session both the id and the parameters are passed as none.
    co_return StoreSalesInterfaceStorage::load(*preferences,
                                               session ? std::optional(session->config.id) : std::nullopt,
                                               session ? session->config.systemParameters : std::nullopt);
}

}  // namespace

const FutureProvider<StoreSalesInterfaceType> storeSalesInterfaceProvider{
    QStringLiteral("storeSalesInterfaceProvider"), [](Ref& ref) {
        // The selling scope too: a store picked after the first read brings its own value.
        ref.watch(posSessionScopeProvider);
        std::shared_ptr<SessionManager> manager = ref.watch(sessionManagerProvider);
        return readSalesInterface(ref.read(sharedPreferencesProvider), manager->currentSession());
    }};

}  // namespace brix
