/*
 * Supplies one customer's record, invoices, products and figures to views. The paged lists, the
 * invoice count and the product figures pass through postCustomerHistory, which adds the session's
 * account and store and leaves the HTTP work to the data source. The record takes two steps: a raw
 * JSON entry does the fetching and a typed entry is derived from it. The functions at the end are
 * pure and combine values that were already loaded.
 */
#include "features/customers/presentation/providers/customer_history_providers.h"

#include "core/account/session_providers.h"
#include "features/customers/presentation/providers/customer_directory_providers.h"

namespace brix {

namespace {

// The reply body of one history POST; nothing when no request could be sent, or (reading
// failures as nothing) when the transport failed or the answer was a refusal.
QCoro::Task<std::optional<Json>> postCustomerHistory(Ref& ref, QString customerId, QString suffix, int page,
                                                     int pageSize,
                                                     CustomerHistoryFailure onFailure = CustomerHistoryFailure::nothing)
{
    const auto session = ref.read(sessionManagerProvider)->currentSession();
    // A store is not required here, unlike in the directory search: an absent locationId is passed
    // on and left out of the request.
    if (!session || session->config.id.isEmpty())
        co_return std::nullopt;
    const AccountConfig& config = session->config;
    const Json accountId = config.accountId ? Json(*config.accountId) : Json(config.id.toStdString());
    auto posting = ref.read(customerDirectoryRemoteDataSourceProvider)
                       ->history(config.id, accountId, config.locationId, std::move(customerId), std::move(suffix), page,
                                 pageSize, onFailure);
    std::optional<Json> body = co_await posting;
    co_return body;
}

// Shared by invoices and products, which differ in the suffix and in the reader that turns a reply
// into typed rows. Held mode makes a failed request throw, so that an outage is not shown as an
// empty page.
template <typename Row>
QCoro::Task<CustomerHistoryPage<Row>> loadCustomerPage(Ref& ref, CustomerPagedQuery query, QString suffix,
                                                       CustomerHistoryPage<Row> (*read)(const Json&, int, int))
{
    if (query.customerId.isEmpty())
        co_return CustomerHistoryPage<Row>::empty(1);
    auto posting = postCustomerHistory(ref, query.customerId, suffix, query.page, kCustomerHistoryPageSize,
                                       CustomerHistoryFailure::held);
    const std::optional<Json> body = co_await posting;
    if (!body)
        co_return CustomerHistoryPage<Row>::empty(query.page);
    co_return read(*body, query.page, kCustomerHistoryPageSize);
}

// A page of one row is enough, because just the reply's total is read: 37 invoices come back as
// one row and a count of 37.
QCoro::Task<qint64> loadCustomerInvoiceCount(Ref& ref, QString customerId)
{
    if (customerId.isEmpty())
        co_return 0;
    // A count that could not be read is a failure, never zero purchases.
    auto posting = postCustomerHistory(ref, customerId, QStringLiteral("/invoices"), 1, 1, CustomerHistoryFailure::held);
    const std::optional<Json> body = co_await posting;
    co_return body ? customerHistoryTotal(*body) : 0;
}

// Asks for a single page of 500 detail rows and fetches no second one, so the figures cover at
// most those rows.
QCoro::Task<QList<CustomerProductRow>> loadCustomerProductStats(Ref& ref, QString customerId)
{
    if (customerId.isEmpty())
        co_return QList<CustomerProductRow>();
    // A history that could not be read is a failure, never a customer who bought nothing.
    auto posting =
        postCustomerHistory(ref, customerId, QStringLiteral("/invoice-details"), 1, 500, CustomerHistoryFailure::held);
    const std::optional<Json> body = co_await posting;
    co_return body ? customerProductsPageFrom(*body, 1, 500).data : QList<CustomerProductRow>();
}

QCoro::Task<std::optional<Json>> loadCustomerDetailRaw(Ref& ref, QString customerId)
{
    if (customerId.isEmpty())
        co_return std::nullopt;
    const auto session = ref.read(sessionManagerProvider)->currentSession();
    if (!session || session->config.id.isEmpty())
        co_return std::nullopt;
    auto loading = ref.read(customerDirectoryRemoteDataSourceProvider)->detail(session->config.id, std::move(customerId));
    std::optional<Json> record = co_await loading;
    co_return record;
}

QCoro::Task<std::optional<CustomerDetailRecord>> loadCustomerDetail(Ref& ref, QString customerId)
{
    auto loading = ref.watchFuture(customerDetailRawProvider(customerId));
    // Watching the raw entry lets both forms share one request, and a refreshed raw record flows
    // into the typed one.
    const std::optional<Json> record = co_await loading;
    if (!record)
        co_return std::nullopt;
    co_return customerDetailRecordFrom(*record);
}

}  // namespace

const FutureProviderFamily<std::optional<Json>, QString> customerDetailRawProvider =
    FutureProviderFamily<std::optional<Json>, QString>::autoDispose(
        QStringLiteral("customerDetailRawProvider"),
        [](Ref& ref, const QString& id) { return loadCustomerDetailRaw(ref, id); });

const FutureProviderFamily<std::optional<CustomerDetailRecord>, QString> customerDetailProvider =
    FutureProviderFamily<std::optional<CustomerDetailRecord>, QString>::autoDispose(
        QStringLiteral("customerDetailProvider"),
        [](Ref& ref, const QString& id) { return loadCustomerDetail(ref, id); });

const FutureProviderFamily<qint64, QString> customerInvoiceCountProvider{
    QStringLiteral("customerInvoiceCountProvider"),
    [](Ref& ref, const QString& id) { return loadCustomerInvoiceCount(ref, id); }};

const FutureProviderFamily<CustomerInvoicesPage, CustomerPagedQuery> customerInvoicesPageProvider{
    QStringLiteral("customerInvoicesPageProvider"), [](Ref& ref, const CustomerPagedQuery& query) {
        return loadCustomerPage(ref, query, QStringLiteral("/invoices"), &customerInvoicesPageFrom);
    }};

const FutureProviderFamily<CustomerProductsPage, CustomerPagedQuery> customerProductsPageProvider{
    QStringLiteral("customerProductsPageProvider"), [](Ref& ref, const CustomerPagedQuery& query) {
        return loadCustomerPage(ref, query, QStringLiteral("/invoice-details"), &customerProductsPageFrom);
    }};

const FutureProviderFamily<QList<CustomerProductRow>, QString> customerProductsStatsProvider{
    QStringLiteral("customerProductsStatsProvider"),
    [](Ref& ref, const QString& id) { return loadCustomerProductStats(ref, id); }};

// Compares as text, since the record keeps its store id as a string: 12 matches "12" but not
// "012". A missing store on either side gives false.
bool customerBelongsToLocation(const CustomerDetailRecord& customer, std::optional<qint64> locationId)
{
    return locationId && !customer.locationId.isEmpty() && customer.locationId == QString::number(*locationId);
}

// A figure without a usable source stays unset. With a balance of 0, rows of 100, none and 50 and
// a count of 3, the total is 150 and the average 50.
CustomerStatistics customerStatistics(const CustomerDetailRecord& customer,
                                      const std::optional<QList<CustomerInvoiceRow>>& firstPageRows,
                                      std::optional<qint64> invoiceCount,
                                      const std::optional<QList<CustomerProductRow>>& productRows)
{
    CustomerStatistics stats;
    const QList<CustomerInvoiceRow> rows = firstPageRows.value_or(QList<CustomerInvoiceRow>());
    double total = customer.totalBalance;
    // A positive balance on the record wins; the sum of the loaded rows is just the fallback. The
    // reset matters for a negative balance: -20 would otherwise turn a sum of 150 into 130.
    if (total <= 0 && !rows.isEmpty()) {
        total = 0;
        for (const CustomerInvoiceRow& row : rows)
            total += row.amount.value_or(0);
    }
    if (total > 0)
        stats.total = total;
    stats.purchaseCount = invoiceCount;
    // A known count of 0 stays the divisor even when rows exist; the check below then leaves the
    // average unset and avoids a division by zero.
    const qint64 divisor = invoiceCount ? *invoiceCount : qint64(rows.size());
    if (divisor >= 1)
        stats.average = total / double(divisor);
    // The first row's date is taken as it stands, which relies on the rows arriving newest first;
    // nothing here sorts them.
    QString last = customer.lastPurchase;
    if (last.isEmpty() && !rows.isEmpty())
        last = rows.first().invoiceDate;
    if (!last.isEmpty())
        stats.lastPurchase = last;
    if (productRows && !productRows->isEmpty()) {
        const CustomerProductRow* best = nullptr;
        for (const CustomerProductRow& row : *productRows) {
            // The strict comparison keeps the earlier row on a tie: with quantities 3, 5 and 5 the
            // second row wins. The list is not empty, so best is set by the first pass.
            if (!best || row.quantity > best->quantity)
                best = &row;
        }
        stats.mostBought = best->productName;
    }
    return stats;
}

}  // namespace brix
