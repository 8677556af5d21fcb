#include "features/settings/presentation/providers/store_sales_interface_provider.h"

#include "core/account/session_providers.h"

namespace brix {

namespace {

QCoro::Task<StoreSalesInterfaceType> readSalesInterface(std::shared_ptr<SessionManager> manager)
{
    Q_UNUSED(manager);
    // Every store sells through the table screen until the store set-up lets an owner
    // choose the retail interface.
    co_return StoreSalesInterfaceType::restaurantCafe;
}

}  // namespace

const FutureProvider<StoreSalesInterfaceType> storeSalesInterfaceProvider{
    QStringLiteral("storeSalesInterfaceProvider"),
    [](Ref& ref) { return readSalesInterface(ref.watch(sessionManagerProvider)); }};

}  // namespace brix
