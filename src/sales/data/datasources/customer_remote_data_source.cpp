/*
 * Sends the customer searches and saves to the back office and turns the replies into CustomerDto
 * values, a finished task or an error. Each request takes the account's client from the shared
 * registry, builds its JSON, awaits the reply and then judges it. Failures that are passed on
 * leave through throwRemoteError, with a prefix naming the action. The default customer lookup is
 * the lenient one: several of its failures mean no customer instead of an error. Creating and
 * updating share one coroutine, which tells them apart by whether an id is given.
 */
#include "sales/data/datasources/customer_remote_data_source.h"

#include "core/model/record_json.h"
#include "core/exceptions/app_exception.h"
#include "core/network/api_client_registry.h"
#include "core/network/path_segment.h"
#include "core/network/remote_error_mapper.h"
#include "sales/data/datasources/remote_reply.h"
#include "platform/network/http_error.h"

namespace brix {

namespace {

RemoteErrorOptions customerErrors(const QString& prefix)
{
    return remote_reply::errorOptions(prefix, QStringLiteral("Customer not found"));
}

}  // namespace

CustomerRemoteDataSource::CustomerRemoteDataSource(std::shared_ptr<ApiClientRegistry> registry)
    : m_registry(std::move(registry))
{
}

QCoro::Task<QList<CustomerDto>> CustomerRemoteDataSource::searchByNameAndPhone(QString accountKey,
                                                                               qint64 locationId,
                                                                               QString query)
{
    try {
        const auto client = m_registry->clientFor(accountKey);
        Json body = Json::object();
        // toStdString gives UTF-8, so accented names reach the JSON body intact.
        body["query"] = query.toStdString();
        body["locationId"] = locationId;
        auto request = client->post(QStringLiteral("/api/customer/searchByNameAndPhone"), std::move(body));
        const HttpResponse reply = co_await request;
        QList<CustomerDto> customers;
        const Json& data = record_json::member(reply.data, "data");
        if (!data.is_array()) {
            // A refusal, or an answer without its list, is a failure to say, never "no
            // customer found".
            ensureReplySucceeded(reply);
            // Reached only when ensureReplySucceeded has returned, so a refusal it throws for
            // keeps its own error.
            throw ServerException(QString::fromLatin1(kUnreadableReplyMessage));
        }
        for (const Json& row : data) {
            // One odd row fails the whole search: the exception is caught below and leaves through
            // throwRemoteError, so the caller does not get a silently shortened list.
            if (!row.is_object())
                throw std::invalid_argument("a customer row is not an object");
            customers.append(CustomerDto::fromJson(row));
        }
        co_return customers;
    } catch (...) {
        throwRemoteError(std::current_exception(), customerErrors(QStringLiteral("Failed to search customers")));
    }
}

QCoro::Task<std::optional<CustomerDto>> CustomerRemoteDataSource::getDefaultCustomer(QString accountKey,
                                                                                     qint64 locationId)
{
    // Holds the failure worth reporting until the handlers are done: an HTTP error other than 404,
    // or an AppException. What the last handler catches leaves it empty, and the lookup ends as no
    // customer.
    std::exception_ptr failure;
    try {
        const auto client = m_registry->clientFor(accountKey);
        Json params = Json::object();
        // One row of one page is enough, since only the first row is read below.
        params["filter"] = Json{{"is_default", Json{{"equal", 1}}}};
        params["paging"] = Json{{"pageSize", 1}, {"pageNumber", 1}};
        Json body = Json::object();
        body["params"] = std::move(params);
        body["locationId"] = locationId;
        auto request = client->post(QStringLiteral("/api/customer/search"), std::move(body));
        const HttpResponse reply = co_await request;
        const Json& data = record_json::member(reply.data, "data");
        // "success" is not read here, so a reply without a list means no default customer,
        // whatever it says of itself.
        if (!data.is_array() || data.empty())
            co_return std::nullopt;
        co_return CustomerDto::fromJson(data.front());
    } catch (const HttpError& error) {
        if (error.statusCode() != 404)
            failure = std::current_exception();
    } catch (const AppException&) {
        failure = std::current_exception();
    } catch (...) {
        // A default customer that cannot be read (or no session) is no default customer.
    }
    if (failure)
        throwRemoteError(failure, customerErrors(QStringLiteral("Failed to get default customer")));
    co_return std::nullopt;
}

QCoro::Task<void> CustomerRemoteDataSource::createCustomer(QString accountKey, Json body,
                                                           qint64 locationId)
{
    // Not a coroutine itself: the arguments are moved into save, whose frame owns them while the
    // request runs, so the task does not depend on this call's locals.
    return save(std::move(accountKey), std::move(body), std::nullopt, locationId);
}

QCoro::Task<void> CustomerRemoteDataSource::updateCustomer(QString accountKey, Json body,
                                                           QString customerId, qint64 locationId)
{
    return save(std::move(accountKey), std::move(body), std::move(customerId), locationId);
}

QCoro::Task<void> CustomerRemoteDataSource::save(QString accountKey, Json body,
                                                 std::optional<QString> customerId,
                                                 qint64 locationId)
{
    // Declared outside the try block because the handler also needs it, to choose the prefix.
    const bool create = !customerId;
    try {
        const auto client = m_registry->clientFor(accountKey);
        // Only the chosen branch is evaluated, so body is moved once. The id becomes part of the
        // URL path and is encoded for it; the store goes in the query, not in the body.
        auto request = create ? client->post(QStringLiteral("/api/customer"), std::move(body),
                                             remote_reply::locationQuery(locationId))
                              : client->put(QStringLiteral("/api/customer/") + encodePathSegment(*customerId),
                                            std::move(body), remote_reply::locationQuery(locationId));
        const HttpResponse reply = co_await request;
        remote_reply::acceptWriteAnswer(reply, create ? QStringLiteral("create_customer_failed")
                                                      : QStringLiteral("update_customer_failed"));
    } catch (...) {
        throwRemoteError(std::current_exception(),
                         customerErrors(create ? QStringLiteral("Failed to create customer")
                                               : QStringLiteral("Failed to update customer")));
    }
}

}  // namespace brix
