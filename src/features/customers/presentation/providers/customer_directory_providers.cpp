#include "features/customers/presentation/providers/customer_directory_providers.h"

#include "core/account/session_providers.h"
#include "core/model/record_json.h"
#include "core/exceptions/app_exception.h"
#include "core/network/api_client_registry.h"
#include "platform/async/off_the_loop.h"
#include "platform/network/http_client.h"
#include "core/network/remote_error_mapper.h"
#include "platform/network/http_error.h"

namespace brix {

namespace {

QCoro::Task<QList<CustomerDirectoryRow>> loadCustomerDirectory(Ref& ref, QString searchText)
{
    const auto session = ref.read(sessionManagerProvider)->currentSession();
    if (!session || session->config.id.isEmpty() || !session->config.locationId)
        co_return QList<CustomerDirectoryRow>();
    const qint64 locationId = *session->config.locationId;
    const auto client = ref.read(apiClientRegistryProvider)->clientFor(session->config.id);
    Json params = Json::object();
    params["filter"] = Json{{"disp_status", {{"equal", "1"}}}};
    params["paging"] = Json{{"pageNumber", 1}, {"pageSize", 100}};
    params["sort"] = Json{{"customer_full_name", "asc"}};
    if (!searchText.isEmpty())
        params["searchText"] = searchText.toStdString();
    Json body = Json::object();
    body["params"] = std::move(params);
    body["accountId"] = session->config.accountId ? Json(*session->config.accountId)
                                                   : Json(session->config.id.toStdString());
    body["locationId"] = locationId;
    HttpResponse reply;
    try {
        auto request = client->post(QStringLiteral("/api/customer/search"), std::move(body),
                                    Json{{"locationId", locationId}});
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
    if (!record_json::member(reply.data, "data").is_array())
        throw ServerException(QStringLiteral("Invalid response format"));
    // Tens of thousands of customers: built (and the decoded answer freed) off the loop.
    const bool large = reply.rawBody.size() >= offThreadDecodeBytes;
    auto building = async::runOffTheLoopIf(large, [answer = std::move(reply.data)] { return customerDirectoryRowsFrom(answer); });
    QList<CustomerDirectoryRow> rows = co_await building;
    co_return rows;
}

}  // namespace

const FutureProviderFamily<QList<CustomerDirectoryRow>, QString> customerDirectorySearchProvider =
    FutureProviderFamily<QList<CustomerDirectoryRow>, QString>::autoDispose(
        QStringLiteral("customerDirectorySearchProvider"),
        [](Ref& ref, const QString& text) { return loadCustomerDirectory(ref, text); });

QList<CustomerDirectoryRow> customerDirectoryRowsFrom(const Json& body)
{
    QList<CustomerDirectoryRow> rows;
    const Json& data = record_json::member(body, "data");
    if (!body.is_object() || !data.is_array())
        return rows;
    for (const Json& element : data) {
        if (!element.is_object())
            continue;
        CustomerDirectoryRow row = CustomerDirectoryRow::fromJson(element);
        if (!row.customerId.isEmpty())
            rows.append(std::move(row));
    }
    return rows;
}

}  // namespace brix
