#pragma once

// The open orders of a store, loaded for the unpaid-orders hub and the unpaid orders report.

#include "sales/domain/models/sales_order_results.h"
#include "platform/state/state.h"

#include <QCoroTask>
#include <QHashFunctions>
#include <QString>


namespace brix {

// The account and store of one unpaid orders report.
struct UnpaidOrdersLocationParams {
    QString accountKey;
    qint64 locationId = 0;

    bool operator==(const UnpaidOrdersLocationParams&) const = default;
};

inline size_t qHash(const UnpaidOrdersLocationParams& params, size_t seed = 0)
{
    return qHashMulti(seed, params.accountKey, params.locationId);
}

// Every open order of the store on the back office (no table filter), but those paid on
// this device that the back office has not deleted yet (PaidOrderLedger). A successful search
// becomes the content of the shared pending-orders store; a failed one propagates and
// leaves the store as it was.
QCoro::Task<PendingOrdersSearchResult> loadPendingOrdersFromApi(Ref& ref, QString accountKey, qint64 locationId);

// The hub's open orders of the current session's account and store; the empty result,
// without a request, when there is no session or store. Follows the session manager;
// dropped when no screen watches it.
extern const FutureProvider<PendingOrdersSearchResult> unpaidOrdersHubProvider;
// The report's open orders of one account and store; dropped when no screen watches it.
extern const FutureProviderFamily<PendingOrdersSearchResult, UnpaidOrdersLocationParams> unpaidOrdersReportApiProvider;

}  // namespace brix
