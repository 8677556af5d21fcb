/*
 * Fetches customers from the back office in three ways: a name-sorted search, one page of a
 * customer's history, and a single record. Each request uses the client that the registry gives
 * for the account key, and the JSON answer is checked before it is handed back. Transport errors
 * that are not read as an absent result go through throwRemoteError. The free functions below
 * build the history request and read rows and totals out of the replies.
 */
#include "features/customers/data/datasources/customer_directory_remote_data_source.h"

#include "core/exceptions/app_exception.h"
#include "core/model/record_json.h"
#include "core/network/api_client_registry.h"
#include "core/network/path_segment.h"
#include "core/network/remote_error_mapper.h"
#include "platform/async/off_the_loop.h"
#include "platform/network/http_client.h"
#include "platform/network/http_error.h"

#include <stdexcept>

namespace brix {

CustomerDirectoryRemoteDataSource::CustomerDirectoryRemoteDataSource(std::shared_ptr<ApiClientRegistry> registry)
    : m_registry(std::move(registry))
{
}

QCoro::Task<QList<CustomerDirectoryRow>> CustomerDirectoryRemoteDataSource::searchDirectory(QString accountKey, Json accountId,
                                                                                  qint64 locationId, QString searchText)
{
    const auto client = m_registry->clientFor(accountKey);
    Json params = Json::object();
    params["filter"] = Json{{"disp_status", {{"equal", "1"}}}};
    // One page of 100 is asked for and no further page is fetched, so a store with 250 matches
    // yields 100 rows at most and the search text has to narrow them.
    params["paging"] = Json{{"pageNumber", 1}, {"pageSize", 100}};
    params["sort"] = Json{{"customer_full_name", "asc"}};
    if (!searchText.isEmpty())
        params["searchText"] = searchText.toStdString();
    Json body = Json::object();
    body["params"] = std::move(params);
    body["accountId"] = std::move(accountId);
    body["locationId"] = locationId;
    HttpResponse reply;
    try {
        auto request = client->post(QStringLiteral("/api/customer/search"), std::move(body),
                                    Json{{"locationId", locationId}});
        // Awaited inside the try, since a failed transfer can surface here and not at the post
        // call; the shape checks stand after the catch so that their ServerException is not mapped
        // a second time.
        reply = co_await request;
    } catch (...) {
        RemoteErrorOptions options;
        options.operation = QStringLiteral("Failed to search customers: ");
        throwRemoteError(std::current_exception(), options);
    }
    // An outage is no empty directory: it would invite a duplicate of a customer who exists.
    if (!reply.data.is_object())
        throw ServerException(QStringLiteral("Invalid response format"));
    ensureReplySucceeded(reply);
    // customerDirectoryRowsFrom gives an empty list for a missing "data", so the array is demanded
    // here first; otherwise a broken answer would look like a store without customers.
    if (!record_json::member(reply.data, "data").is_array())
        throw ServerException(QStringLiteral("Invalid response format"));
    // Tens of thousands of customers: built (and the decoded answer freed) off the loop.
    const bool large = reply.rawBody.size() >= offThreadDecodeBytes;
    // The closure takes the decoded answer by move and owns it, so reply.data must not be read
    // after this line.
    auto building = async::runOffTheLoopIf(large, [answer = std::move(reply.data)] { return customerDirectoryRowsFrom(answer); });
    QList<CustomerDirectoryRow> rows = co_await building;
    co_return rows;
}

QCoro::Task<std::optional<Json>> CustomerDirectoryRemoteDataSource::history(QString accountKey, Json accountId,
                                                                   std::optional<qint64> locationId, QString customerId,
                                                                   QString suffix, int page, int pageSize,
                                                                   CustomerHistoryFailure onFailure)
{
    const auto client = m_registry->clientFor(accountKey);
    try {
        // The suffix is joined as it is and must bring its own slash: customer "42" with
        // "/invoices" posts to /api/customer/42/invoices. Only the id is encoded as a path
        // segment.
        auto request = client->post(QStringLiteral("/api/customer/") + encodePathSegment(customerId) + suffix,
                                    customerHistoryRequestBody(accountId, locationId, page, pageSize),
                                    customerHistoryQueryParameters(locationId));
        const HttpResponse reply = co_await request;
        if (onFailure == CustomerHistoryFailure::held) {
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
        // Just HttpError is caught, so the ServerException thrown above in held mode reaches the
        // caller unchanged.
        if (onFailure == CustomerHistoryFailure::nothing)
            co_return std::nullopt;
        RemoteErrorOptions options;
        options.operation = QStringLiteral("Failed to load the customer history: ");
        throwRemoteError(std::current_exception(), options);
    }
}

QCoro::Task<std::optional<Json>> CustomerDirectoryRemoteDataSource::detail(QString accountKey, QString customerId)
{
    const auto client = m_registry->clientFor(accountKey);
    try {
        auto request = client->get(QStringLiteral("/api/customer/") + encodePathSegment(customerId));
        const HttpResponse reply = co_await request;
        if (!reply.data.is_object())
            throw ServerException(QStringLiteral("Invalid response format"));
        ensureReplySucceeded(reply);
        // A reply that succeeded but carries no object under "data" is treated like an unknown
        // customer, and not as a failure.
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

QList<CustomerDirectoryRow> customerDirectoryRowsFrom(const Json& body)
{
    QList<CustomerDirectoryRow> rows;
    const Json& data = record_json::member(body, "data");
    if (!body.is_object() || !data.is_array())
        return rows;
    // Elements that are no object, or that give an empty id, are dropped silently: of three
    // elements with ids "7", "" and "9", two rows remain in the server's order.
    for (const Json& element : data) {
        if (!element.is_object())
            continue;
        CustomerDirectoryRow row = CustomerDirectoryRow::fromJson(element);
        if (!row.customerId.isEmpty())
            rows.append(std::move(row));
    }
    return rows;
}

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

qint64 customerHistoryTotal(const Json& body)
{
    const Json& count = record_json::member(body, "count");
    // A count of 12 and a count of "12" both give 12; 12.5, "many" or a missing count give 0. A
    // number written as 12.0 is not an integer to the JSON library and gives 0 too.
    if (count.is_number_integer())
        return count.get<qint64>();
    if (count.is_string()) {
        bool ok = false;
        const qint64 parsed = QString::fromStdString(count.get<std::string>()).toLongLong(&ok);
        return ok ? parsed : 0;
    }
    return 0;
}

QList<Json> customerHistoryRows(const Json& body)
{
    QList<Json> rows;
    const Json& data = record_json::member(body, "data");
    // An answer whose rows are missing or of another shape is unreadable, never no history.
    if (!data.is_array())
        throw std::invalid_argument("a customer history answer holds no list of rows");
    // One bad element fails the whole page, unlike the directory, where it is skipped: a shortened
    // history would pass for a complete one.
    for (const Json& row : data) {
        if (!row.is_object())
            throw std::invalid_argument("a customer history row is not an object");
        rows.append(row);
    }
    return rows;
}

}  // namespace brix
