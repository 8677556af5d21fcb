/*
 * Loads a store's open orders for the hub and for the report through one shared function. Each
 * provider only settles which account and store to ask for; loadPendingOrdersFromApi then
 * searches, checks the result, takes out orders already paid on this device and publishes the rest
 * to the pending-orders store. The value returned and the value stored are therefore the same.
 */
#include "features/reports/presentation/unpaid_orders/unpaid_orders_providers.h"

#include "core/account/session_manager.h"
#include "core/account/session_providers.h"
#include "core/storage/storage_providers.h"
#include "features/reports/data/unpaid_order_records.h"
#include "sales/providers/sales_data_providers.h"
#include "sales/state/providers/paid_order_ledger.h"
#include "sales/state/providers/pos_table_drafts_store.h"

namespace brix {

QCoro::Task<PendingOrdersSearchResult> loadPendingOrdersFromApi(Ref& ref, QString accountKey, qint64 locationId)
{
    // Both are fetched before the await, since ref may no longer be mounted when the search
    // answers.
    const std::shared_ptr<OrderRemoteDataSource> orders = ref.read(orderRemoteDataSourceProvider);
    const std::shared_ptr<PaidOrderLedger> paid = ref.read(paidOrderLedgerProvider);
    auto search = orders->searchPendingOrdersFull(accountKey, locationId);
    PendingOrdersSearchResult result = co_await search;
    // Runs before the store is written, so an exception here leaves the earlier content in place.
    requireUnpaidFigures(result);
    // An order paid on this device is no longer unpaid, even while the back office still
    // holds it: it is neither listed, counted nor offered for payment.
    paid->passOver(accountKey, result);
    // A load that outlived its screen still answers, but no longer writes the shared store.
    if (ref.mounted())
        ref.notifier(pendingOrdersStoreProvider)->setState(result);
    co_return result;
}

const FutureProvider<PendingOrdersSearchResult> unpaidOrdersHubProvider = FutureProvider<PendingOrdersSearchResult>::autoDispose(
    QStringLiteral("unpaidOrdersHubProvider"), [](Ref& ref) -> QCoro::Task<PendingOrdersSearchResult> {
        const std::shared_ptr<SessionManager> manager = ref.watch(sessionManagerProvider);
        const std::optional<AccountSession> session = manager ? manager->currentSession() : std::nullopt;
        // An empty result returned here skips the shared function, so the pending-orders store is
        // not touched either.
        if (!session || session->config.id.isEmpty() || !session->config.locationId)
            co_return PendingOrdersSearchResult{};
        auto load = loadPendingOrdersFromApi(ref, session->config.id, *session->config.locationId);
        co_return co_await load;
    });

const FutureProviderFamily<PendingOrdersSearchResult, UnpaidOrdersLocationParams> unpaidOrdersReportApiProvider =
    FutureProviderFamily<PendingOrdersSearchResult, UnpaidOrdersLocationParams>::autoDispose(
        QStringLiteral("unpaidOrdersReportApiProvider"),
        [](Ref& ref, const UnpaidOrdersLocationParams& params) -> QCoro::Task<PendingOrdersSearchResult> {
            // The account and store come from the caller, so this provider does not depend on the
            // session.
            auto load = loadPendingOrdersFromApi(ref, params.accountKey, params.locationId);
            co_return co_await load;
        });

}  // namespace brix
