#include "features/customers/presentation/providers/customer_history_providers.h"

#include "core/account/session_providers.h"
#include "core/model/record_json.h"
#include "features/customers/presentation/providers/customer_directory_providers.h"

#include <QRegularExpression>

namespace brix {

namespace {

// The reply body of one history POST; nothing when no request could be sent, or (reading
// failures as nothing) when the transport failed or the answer was a refusal.
QCoro::Task<std::optional<Json>> postCustomerHistory(Ref& ref, QString customerId, QString suffix, int page,
                                                     int pageSize,
                                                     CustomerHistoryFailure onFailure = CustomerHistoryFailure::nothing)
{
    const auto session = ref.read(sessionManagerProvider)->currentSession();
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

QCoro::Task<CustomerPagedResult> loadCustomerPage(Ref& ref, CustomerPagedQuery query, QString suffix)
{
    if (query.customerId.isEmpty())
        co_return CustomerPagedResult::empty(1);
    auto posting = postCustomerHistory(ref, query.customerId, suffix, query.page, kCustomerHistoryPageSize,
                                       CustomerHistoryFailure::held);
    const std::optional<Json> body = co_await posting;
    if (!body)
        co_return CustomerPagedResult::empty(query.page);
    co_return CustomerPagedResult{customerHistoryRows(*body), customerHistoryTotal(*body), query.page,
                                  kCustomerHistoryPageSize};
}

QCoro::Task<qint64> loadCustomerInvoiceCount(Ref& ref, QString customerId)
{
    if (customerId.isEmpty())
        co_return 0;
    // A count that could not be read is a failure, never zero purchases.
    auto posting = postCustomerHistory(ref, customerId, QStringLiteral("/invoices"), 1, 1, CustomerHistoryFailure::held);
    const std::optional<Json> body = co_await posting;
    co_return body ? customerHistoryTotal(*body) : 0;
}

QCoro::Task<QList<Json>> loadCustomerProductStats(Ref& ref, QString customerId)
{
    if (customerId.isEmpty())
        co_return QList<Json>();
    auto posting = postCustomerHistory(ref, customerId, QStringLiteral("/invoice-details"), 1, 500);
    const std::optional<Json> body = co_await posting;
    co_return body ? customerHistoryRows(*body) : QList<Json>();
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

}  // namespace

const FutureProviderFamily<std::optional<Json>, QString> customerDetailRawProvider =
    FutureProviderFamily<std::optional<Json>, QString>::autoDispose(
        QStringLiteral("customerDetailRawProvider"),
        [](Ref& ref, const QString& id) { return loadCustomerDetailRaw(ref, id); });

const FutureProviderFamily<qint64, QString> customerInvoiceCountProvider{
    QStringLiteral("customerInvoiceCountProvider"),
    [](Ref& ref, const QString& id) { return loadCustomerInvoiceCount(ref, id); }};

const FutureProviderFamily<CustomerPagedResult, CustomerPagedQuery> customerInvoicesPageProvider{
    QStringLiteral("customerInvoicesPageProvider"), [](Ref& ref, const CustomerPagedQuery& query) {
        return loadCustomerPage(ref, query, QStringLiteral("/invoices"));
    }};

const FutureProviderFamily<CustomerPagedResult, CustomerPagedQuery> customerProductsPageProvider{
    QStringLiteral("customerProductsPageProvider"), [](Ref& ref, const CustomerPagedQuery& query) {
        return loadCustomerPage(ref, query, QStringLiteral("/invoice-details"));
    }};

const FutureProviderFamily<QList<Json>, QString> customerProductsStatsProvider{
    QStringLiteral("customerProductsStatsProvider"),
    [](Ref& ref, const QString& id) { return loadCustomerProductStats(ref, id); }};

bool customerBelongsToLocation(const Json& customer, std::optional<qint64> locationId)
{
    if (!locationId)
        return false;
    const Json& value = record_json::member(customer, "location_id");
    if (value.is_null())
        return false;
    const QString text = record_json::valueText(value).trimmed();
    return !text.isEmpty() && text == QString::number(*locationId);
}

double customerAmount(const Json& value)
{
    if (value.is_null())
        return 0;
    if (value.is_number())
        return value.get<double>();
    static const QRegularExpression plain(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)$"));
    const QString text = record_json::valueText(value).trimmed();
    if (!plain.match(text).hasMatch())
        return 0;
    return text.toDouble();
}

QString customerRecordText(const Json& record, const char* key)
{
    const Json& value = record_json::member(record, key);
    return value.is_null() ? QString() : record_json::valueText(value).trimmed();
}

CustomerStatistics customerStatistics(const Json& customer, const std::optional<QList<Json>>& firstPageRows,
                                      std::optional<qint64> invoiceCount,
                                      const std::optional<QList<Json>>& productRows)
{
    CustomerStatistics stats;
    const QList<Json> rows = firstPageRows.value_or(QList<Json>());
    double total = customerAmount(record_json::member(customer, "total_balance_amount"));
    if (total <= 0 && !rows.isEmpty()) {
        total = 0;
        for (const Json& row : rows)
            total += customerAmount(record_json::member(row, "amount"));
    }
    if (total > 0)
        stats.total = total;
    stats.purchaseCount = invoiceCount;
    const qint64 divisor = invoiceCount ? *invoiceCount : qint64(rows.size());
    if (divisor >= 1)
        stats.average = total / double(divisor);
    QString last = customerRecordText(customer, "last_buy_dttm");
    if (last.isEmpty() && !rows.isEmpty())
        last = customerRecordText(rows.first(), "invoice_date");
    if (!last.isEmpty())
        stats.lastPurchase = last;
    if (productRows && !productRows->isEmpty()) {
        const Json* best = nullptr;
        double bestQuantity = 0;
        for (const Json& row : *productRows) {
            const double quantity = customerAmount(record_json::member(row, "quantity"));
            if (!best || quantity > bestQuantity) {
                best = &row;
                bestQuantity = quantity;
            }
        }
        stats.mostBought = customerRecordText(*best, "product_name");
    }
    return stats;
}

}  // namespace brix
