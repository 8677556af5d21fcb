#include "features/customers/presentation/providers/customer_history_providers.h"

#include "core/account/session_providers.h"
#include "core/model/record_json.h"
#include "core/exceptions/app_exception.h"
#include "core/network/api_client_registry.h"
#include "core/network/path_segment.h"
#include "core/network/remote_error_mapper.h"
#include "platform/network/http_error.h"

#include <QRegularExpression>

namespace brix {

namespace {

// How a history request answers a failure: the pages hold it (an outage is no empty
// history); the figures beside them read it as nothing.
enum class HistoryFailure { nothing, held };

// The reply body of one history POST; nothing when no request could be sent, or (reading
// failures as nothing) when the transport failed or the answer was a refusal.
QCoro::Task<std::optional<Json>> postCustomerHistory(Ref& ref, QString customerId, QString suffix, int page,
                                                     int pageSize, HistoryFailure onFailure = HistoryFailure::nothing)
{
    const auto session = ref.read(sessionManagerProvider)->currentSession();
    if (!session || session->config.id.isEmpty())
        co_return std::nullopt;
    const AccountConfig& config = session->config;
    const Json accountId = config.accountId ? Json(*config.accountId) : Json(config.id.toStdString());
    const auto client = ref.read(apiClientRegistryProvider)->clientFor(config.id);
    try {
        auto request = client->post(QStringLiteral("/api/customer/") + encodePathSegment(customerId) + suffix,
                                    customerHistoryRequestBody(accountId, config.locationId, page, pageSize),
                                    customerHistoryQueryParameters(config.locationId));
        const HttpResponse reply = co_await request;
        if (onFailure == HistoryFailure::held) {
            if (!reply.data.is_object())
                throw ServerException(QStringLiteral("Invalid response format"));
            ensureReplySucceeded(reply);
        }
        if (!reply.data.is_object())
            co_return std::nullopt;
        const Json& success = record_json::member(reply.data, "success");
        if (success.is_boolean() && !success.get<bool>())
            co_return std::nullopt;
        co_return reply.data;
    } catch (const HttpError&) {
        if (onFailure == HistoryFailure::nothing)
            co_return std::nullopt;
        RemoteErrorOptions options;
        options.operation = QStringLiteral("Failed to load the customer history: ");
        throwRemoteError(std::current_exception(), options);
    }
}

qint64 customerHistoryTotal(const Json& body)
{
    const Json& count = record_json::member(body, "count");
    if (count.is_number_integer())
        return count.get<qint64>();
    if (count.is_string()) {
        bool ok = false;
        const qint64 parsed = QString::fromStdString(count.get<std::string>()).toLongLong(&ok);
        return ok ? parsed : 0;
    }
    return 0;
}

// The rows of "data"; an element that is not an object is a fault of the answer.
QList<Json> customerHistoryRows(const Json& body)
{
    QList<Json> rows;
    const Json& data = record_json::member(body, "data");
    if (!data.is_array())
        return rows;
    for (const Json& row : data) {
        if (!row.is_object())
            throw std::invalid_argument("a customer history row is not an object");
        rows.append(row);
    }
    return rows;
}

QCoro::Task<CustomerPagedResult> loadCustomerPage(Ref& ref, CustomerPagedQuery query, QString suffix)
{
    if (query.customerId.isEmpty())
        co_return CustomerPagedResult::empty(1);
    auto posting = postCustomerHistory(ref, query.customerId, suffix, query.page, kCustomerHistoryPageSize,
                                       HistoryFailure::held);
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
    auto posting = postCustomerHistory(ref, customerId, QStringLiteral("/invoices"), 1, 1, HistoryFailure::held);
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
    const auto client = ref.read(apiClientRegistryProvider)->clientFor(session->config.id);
    try {
        auto request = client->get(QStringLiteral("/api/customer/") + encodePathSegment(customerId));
        const HttpResponse reply = co_await request;
        if (!reply.data.is_object())
            throw ServerException(QStringLiteral("Invalid response format"));
        ensureReplySucceeded(reply);
        const Json& data = record_json::member(reply.data, "data");
        if (!data.is_object())
            co_return std::nullopt;
        co_return data;
    } catch (const HttpError& error) {
        // A customer the back office does not know is gone, not an outage.
        if (error.statusCode() == 404)
            co_return std::nullopt;
        RemoteErrorOptions options;
        options.operation = QStringLiteral("Failed to load the customer: ");
        throwRemoteError(std::current_exception(), options);
    }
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

Json customerHistoryRequestBody(const Json& accountId, std::optional<qint64> locationId, int pageNumber, int pageSize)
{
    Json body = Json::object();
    body["params"] = Json{{"paging", Json{{"pageNumber", pageNumber}, {"pageSize", pageSize}}}};
    body["accountId"] = accountId;
    if (locationId)
        body["locationId"] = *locationId;
    return body;
}

Json customerHistoryQueryParameters(std::optional<qint64> locationId)
{
    return locationId ? Json{{"locationId", *locationId}} : Json::object();
}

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
