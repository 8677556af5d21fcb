/*
 * Counts a store's products, customers, orders and invoices through the back office's search
 * endpoints, and deletes all its products or customers. Each count or deletion builds its params
 * and hands them to send or sendWrite; both go through post for the shared body, then differ in
 * how they check the reply. Counts are taken from the checked body by extractCount. Deletions
 * return nothing, so finishing without an exception is their sign of success. The registry is the
 * only state, and it is asked for a client at each request.
 */
#include "features/settings/data/store_data_remote_data_source.h"

#include "core/model/record_json.h"
#include "core/network/remote_error_mapper.h"

#include <cmath>
#include <optional>

namespace brix {

namespace {

// None and 0 mean different things to extractCount: none (null, a boolean, a list or an object)
// makes it look further in "data", while the 0 of an unreadable text is taken as the answer.
std::optional<qint64> storeDataCountValue(const Json& value)
{
    if (value.is_number_integer())
        return value.get<qint64>();
    if (value.is_number_float()) {
        // The fraction is dropped toward zero: 12.9 gives 12 and -3.7 gives -3. Infinity and NaN
        // give 0.
        const double number = std::trunc(value.get<double>());
        return std::isfinite(number) ? qint64(number) : 0;
    }
    if (value.is_string()) {
        bool ok = false;
        // The whole trimmed text must be an integer: " 42 " gives 42, while "42.5" and "abc" give
        // 0.
        const qint64 number = QString::fromStdString(value.get<std::string>()).trimmed().toLongLong(&ok);
        return ok ? number : 0;
    }
    return std::nullopt;
}

Json storeDataPaging(int pageSize)
{
    return Json{{"pageNumber", 1}, {"pageSize", pageSize}};
}

}  // namespace

StoreDataRemoteDataSource::StoreDataRemoteDataSource(std::shared_ptr<ApiClientRegistry> registry)
    : m_registry(std::move(registry))
{
}

// The outer count wins even when it is 0: {"count": 0, "data": {"count": 7}} gives 0, while
// {"count": null, "data": {"count": "7"}} gives 7. The rows themselves are not counted, so a
// "data" list without an outer count gives 0.
qint64 StoreDataRemoteDataSource::extractCount(const Json& body)
{
    if (!body.is_object())
        return 0;
    if (auto count = storeDataCountValue(record_json::member(body, "count")))
        return *count;
    const Json& data = record_json::member(body, "data");
    if (data.is_object())
        return storeDataCountValue(record_json::member(data, "count")).value_or(0);
    return 0;
}

// Parameters come by value so that the coroutine's frame owns them across the suspension, where a
// reference could dangle. The reply is returned unchecked; send and sendWrite each apply their own
// check to it.
QCoro::Task<HttpResponse> StoreDataRemoteDataSource::post(QString accountKey, qint64 accountId, qint64 storeId,
                                                          QString path, Json params)
{
    Json body = Json::object();
    body["params"] = std::move(params);
    body["accountId"] = accountId;
    body["locationId"] = storeId;
    auto client = m_registry->clientFor(accountKey);
    auto request = client->post(path, std::move(body));
    co_return co_await request;
}

QCoro::Task<Json> StoreDataRemoteDataSource::send(QString accountKey, qint64 accountId, qint64 storeId, QString path,
                                                  Json params)
{
    auto request = post(std::move(accountKey), accountId, storeId, std::move(path), std::move(params));
    const HttpResponse response = co_await request;
    // A refusal in a 2xx reply is a failure: never a zero count.
    ensureReadableReply(response);
    co_return response.data;
}

QCoro::Task<> StoreDataRemoteDataSource::sendWrite(QString accountKey, qint64 accountId, qint64 storeId, QString path,
                                                   Json params)
{
    auto request = post(std::move(accountKey), accountId, storeId, std::move(path), std::move(params));
    const HttpResponse response = co_await request;
    // Never a deletion said done on anything but the back office's word.
    ensureWriteAcknowledged(response);
}

QCoro::Task<qint64> StoreDataRemoteDataSource::getProductCount(QString accountKey, qint64 accountId, qint64 storeId)
{
    Json params = Json::object();
    // The nested braces build the object {"product_type": {"equal": "1"}}. deleteAllProducts sends
    // the same filter, so a change to one has to be weighed for the other.
    params["filter"] = Json{{"product_type", {{"equal", "1"}}}};
    // Only the total is read from the reply, so a page of one row is enough.
    params["paging"] = storeDataPaging(1);
    params["searchText"] = "";
    auto request = send(accountKey, accountId, storeId, QStringLiteral("/api/product/search"), std::move(params));
    const Json body = co_await request;
    co_return extractCount(body);
}

QCoro::Task<qint64> StoreDataRemoteDataSource::getCustomerCount(QString accountKey, qint64 accountId, qint64 storeId)
{
    Json filter = Json::object();
    filter["disp_status"] = Json{{"equal", "1"}};
    filter["state_id"] = nullptr;
    filter["birthday"] = Json::object();
    filter["reg_dttm"] = Json::object();
    Json params = Json::object();
    params["filter"] = std::move(filter);
    params["paging"] = storeDataPaging(20);
    params["searchText"] = "";
    params["sort"] = Json{{"customer_full_name", "asc"}};
    auto request = send(accountKey, accountId, storeId, QStringLiteral("/api/customer/search"), std::move(params));
    const Json body = co_await request;
    co_return extractCount(body);
}

QCoro::Task<qint64> StoreDataRemoteDataSource::getOrderCount(QString accountKey, qint64 accountId, qint64 storeId)
{
    Json params = Json::object();
    params["filter"] = Json::object();
    params["paging"] = storeDataPaging(1);
    params["searchText"] = "";
    auto request = send(accountKey, accountId, storeId, QStringLiteral("/api/order/search"), std::move(params));
    const Json body = co_await request;
    co_return extractCount(body);
}

QCoro::Task<qint64> StoreDataRemoteDataSource::getInvoiceCount(QString accountKey, qint64 accountId, qint64 storeId)
{
    Json params = Json::object();
    params["filter"] = Json::object();
    params["paging"] = storeDataPaging(1);
    params["searchText"] = "";
    auto request = send(accountKey, accountId, storeId, QStringLiteral("/api/invoice/search"), std::move(params));
    const Json body = co_await request;
    co_return extractCount(body);
}

QCoro::Task<> StoreDataRemoteDataSource::deleteAllProducts(QString accountKey, qint64 accountId, qint64 storeId)
{
    Json params = Json::object();
    params["filter"] = Json{{"product_type", {{"equal", "1"}}}};
    params["searchText"] = "";
    auto request = sendWrite(accountKey, accountId, storeId, QStringLiteral("/api/product/delete-all"), std::move(params));
    co_await request;
}

QCoro::Task<> StoreDataRemoteDataSource::deleteAllCustomers(QString accountKey, qint64 accountId, qint64 storeId)
{
    Json check = Json::object();
    check["filter"] = Json::object();
    check["searchText"] = "";
    // The store id is put inside the params here, in addition to the one post sets beside them.
    check["locationId"] = storeId;
    auto checking = send(accountKey, accountId, storeId, QStringLiteral("/api/customer/delete-all-check-valid"),
                         std::move(check));
    // This await must come before the deletion is built: a failed request or a refused check
    // throws here, and the deletion is then not sent.
    co_await checking;
    Json params = Json::object();
    params["filter"] = Json::object();
    params["searchText"] = "";
    auto deleting =
        sendWrite(accountKey, accountId, storeId, QStringLiteral("/api/customer/delete-all"), std::move(params));
    co_await deleting;
}

// Code still holding an earlier data source keeps it alive, together with the registry it was
// built with, through shared ownership.
const Provider<std::shared_ptr<StoreDataRemoteDataSource>> storeDataRemoteDataSourceProvider{
    QStringLiteral("storeDataRemoteDataSourceProvider"), [](Ref& ref) {
        return std::make_shared<StoreDataRemoteDataSource>(ref.watch(apiClientRegistryProvider));
    }};

}  // namespace brix
