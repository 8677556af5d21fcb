#pragma once

#include "features/customers/data/customer_history_records.h"
#include "platform/json/json.h"
#include "platform/state/state.h"

#include <QHash>
#include <QList>
#include <QString>

#include <optional>

namespace brix {

// A page of one customer's history.
struct CustomerPagedQuery {
    QString customerId;
    int page = 1;

    bool operator==(const CustomerPagedQuery&) const = default;
};

inline size_t qHash(const CustomerPagedQuery& query, size_t seed = 0)
{
    return qHashMulti(seed, query.customerId, query.page);
}

inline constexpr int kCustomerHistoryPageSize = 50;

// The customer's server record (none when it cannot be had); dropped when unwatched.
extern const FutureProviderFamily<std::optional<Json>, QString> customerDetailRawProvider;
// The same record read for the detail screen; follows the server record.
extern const FutureProviderFamily<std::optional<CustomerDetailRecord>, QString> customerDetailProvider;
// The number of the customer's invoices; kept until invalidated.
extern const FutureProviderFamily<qint64, QString> customerInvoiceCountProvider;
// A page of 50 of the customer's invoices; kept until invalidated.
extern const FutureProviderFamily<CustomerInvoicesPage, CustomerPagedQuery> customerInvoicesPageProvider;
// A page of 50 of the products the customer bought; kept until invalidated.
extern const FutureProviderFamily<CustomerProductsPage, CustomerPagedQuery> customerProductsPageProvider;
// Up to 500 product rows for the statistics; kept until invalidated.
extern const FutureProviderFamily<QList<CustomerProductRow>, QString> customerProductsStatsProvider;

// Whether the record's "location_id" is the store's id in decimal.
bool customerBelongsToLocation(const CustomerDetailRecord& customer, std::optional<qint64> locationId);

// The five figures of the statistics tab; none is shown as "—".
struct CustomerStatistics {
    std::optional<double> total;
    std::optional<qint64> purchaseCount;
    std::optional<double> average;
    std::optional<QString> lastPurchase;
    std::optional<QString> mostBought;

    bool operator==(const CustomerStatistics&) const = default;
};

// `firstPageRows` is page 1 of the invoices (none while it has no value).
CustomerStatistics customerStatistics(const CustomerDetailRecord& customer,
                                      const std::optional<QList<CustomerInvoiceRow>>& firstPageRows,
                                      std::optional<qint64> invoiceCount,
                                      const std::optional<QList<CustomerProductRow>>& productRows);

}  // namespace brix
