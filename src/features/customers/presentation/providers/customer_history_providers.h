#pragma once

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

// One page of history rows as the server sent them; `count` is the server's total.
struct CustomerPagedResult {
    QList<Json> data;
    qint64 count = 0;
    int page = 1;
    int pageSize = 50;

    bool operator==(const CustomerPagedResult&) const = default;
    static CustomerPagedResult empty(int page) { return {{}, 0, page, 50}; }
};

inline constexpr int kCustomerHistoryPageSize = 50;

// The customer's server record (none when it cannot be had); dropped when unwatched.
extern const FutureProviderFamily<std::optional<Json>, QString> customerDetailRawProvider;
// The number of the customer's invoices; kept until invalidated.
extern const FutureProviderFamily<qint64, QString> customerInvoiceCountProvider;
// A page of 50 of the customer's invoices; kept until invalidated.
extern const FutureProviderFamily<CustomerPagedResult, CustomerPagedQuery> customerInvoicesPageProvider;
// A page of 50 of the products the customer bought; kept until invalidated.
extern const FutureProviderFamily<CustomerPagedResult, CustomerPagedQuery> customerProductsPageProvider;
// Up to 500 product rows for the statistics; kept until invalidated.
extern const FutureProviderFamily<QList<Json>, QString> customerProductsStatsProvider;

// Whether the record's "location_id" (trimmed text) is the store's id in decimal.
bool customerBelongsToLocation(const Json& customer, std::optional<qint64> locationId);

// Missing: 0; a number as is; anything else its text as a plain decimal number, else 0.
double customerAmount(const Json& value);
// The text of a member trimmed; "" when missing or null.
QString customerRecordText(const Json& record, const char* key);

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
CustomerStatistics customerStatistics(const Json& customer, const std::optional<QList<Json>>& firstPageRows,
                                      std::optional<qint64> invoiceCount,
                                      const std::optional<QList<Json>>& productRows);

}  // namespace brix
