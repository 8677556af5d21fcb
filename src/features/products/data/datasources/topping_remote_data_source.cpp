#include "features/products/data/datasources/topping_remote_data_source.h"

#include "core/exceptions/app_exception.h"
#include "core/model/record_json.h"
#include "core/network/api_client_registry.h"
#include "core/network/brix_api.h"
#include "core/network/path_segment.h"
#include "core/network/remote_error_mapper.h"
#include "sales/data/datasources/remote_reply.h"

namespace brix {

using remote_reply::locationQuery;
using remote_reply::messageOr;
using remote_reply::refused;

namespace {

QString toppingPath(const QString& toppingId, const QString& suffix = {})
{
    return QStringLiteral("/api/topping/") + encodePathSegment(toppingId) + suffix;
}

// A failed reply's text "message", else "Server error"; a 401 without one reads
// "Unauthorized access" like every other source.
QString toppingReplyMessage(const HttpResponse& response)
{
    const Json& message = record_json::member(response.data, "message");
    if (response.statusCode == 401 && !message.is_string())
        return QStringLiteral("Unauthorized access");
    return textMessageOrServerError(response);
}

// Reads fail as ServerExceptions led by the operation; the writes let a StateError (their
// refusals, a missing session) through unchanged.
[[noreturn]] void failTopping(const QString& prefix, bool isWrite)
{
    std::exception_ptr error = std::current_exception();
    if (isWrite) {
        try {
            std::rethrow_exception(error);
        } catch (const StateError&) {
            throw;
        } catch (...) {
        }
    }
    throwRemoteError(error, RemoteErrorOptions{prefix, QStringLiteral("Not found"), toppingReplyMessage});
}

template <class Row>
QList<Row> toppingRows(const Json& array)
{
    QList<Row> rows;
    for (const Json& element : array) {
        if (!element.is_object())
            continue;
        if (std::optional<Row> row = Row::fromJson(element))
            rows.append(std::move(*row));
    }
    return rows;
}

}  // namespace

ToppingRemoteDataSource::ToppingRemoteDataSource(std::shared_ptr<ApiClientRegistry> registry)
    : m_registry(std::move(registry))
{
}

QCoro::Task<QList<ToppingListRow>> ToppingRemoteDataSource::searchToppings(QString accountKey, qint64 accountId,
                                                                            qint64 locationId, QString searchText,
                                                                            int itemsPerPage)
{
    try {
        const auto client = m_registry->clientFor(accountKey);
        Json params = Json::object();
        params["page"] = 1;
        params["items_per_page"] = itemsPerPage;
        const QString trimmed = searchText.trimmed();
        if (!trimmed.isEmpty())
            params["filter"] = Json{{"topping_name", Json{{"like", trimmed.toStdString()}}}};
        Json body = Json::object();
        body["params"] = std::move(params);
        body["accountId"] = accountId;
        body["locationId"] = locationId;
        auto request = client->post(QStringLiteral("/api/topping/search"), std::move(body),
                                    locationQuery(locationId));
        const HttpResponse reply = co_await request;
        // The list screen shows what this returns: a refusal or an unreadable answer is a
        // failure there, never an empty list.
        if (!reply.data.is_object())
            throw ServerException(QStringLiteral("Invalid response format"));
        ensureReplySucceeded(reply);
        const Json& data = record_json::member(reply.data, "data");
        const Json& inner = record_json::member(data, "data");
        if (data.is_object() && inner.is_array())
            co_return toppingRows<ToppingListRow>(inner);
        if (data.is_array())
            co_return toppingRows<ToppingListRow>(data);
        throw ServerException(QString::fromLatin1(kUnreadableReplyMessage));
    } catch (...) {
        failTopping(QStringLiteral("Topping search failed: "), false);
    }
}

QCoro::Task<ToppingDetail> ToppingRemoteDataSource::getTopping(QString accountKey, qint64 locationId,
                                                              QString toppingId)
{
    try {
        const auto client = m_registry->clientFor(accountKey);
        auto request = client->get(toppingPath(toppingId), locationQuery(locationId));
        const HttpResponse reply = co_await request;
        if (!reply.data.is_object())
            throw ServerException(QStringLiteral("Invalid topping response"));
        if (refused(reply.data))
            throw ServerException(messageOr(reply.data, QStringLiteral("Topping not found")));
        const Json& data = record_json::member(reply.data, "data");
        if (!data.is_object())
            throw ServerException(QStringLiteral("Topping not found"));
        co_return ToppingDetail::fromJson(data);
    } catch (...) {
        failTopping(QStringLiteral("Get topping failed: "), false);
    }
}

QCoro::Task<QList<ToppingLinkedProductRow>> ToppingRemoteDataSource::getLinkedProducts(QString accountKey,
                                                                                      qint64 locationId,
                                                                                      QString toppingId)
{
    try {
        const auto client = m_registry->clientFor(accountKey);
        auto request = client->get(toppingPath(toppingId, QStringLiteral("/linked-products")),
                                   locationQuery(locationId));
        const HttpResponse reply = co_await request;
        // A refusal or an answer of another shape is a failure, never a topping on no product.
        if (!reply.data.is_object())
            throw ServerException(QString::fromLatin1(kUnreadableReplyMessage));
        if (refused(reply.data))
            throw ServerException(messageOr(reply.data, QStringLiteral("Linked products refused")));
        const Json& data = record_json::member(reply.data, "data");
        if (!data.is_array())
            throw ServerException(QString::fromLatin1(kUnreadableReplyMessage));
        co_return toppingRows<ToppingLinkedProductRow>(data);
    } catch (...) {
        failTopping(QStringLiteral("Linked products failed: "), false);
    }
}

QCoro::Task<std::optional<QString>> ToppingRemoteDataSource::createTopping(QString accountKey, qint64 accountId,
                                                                          qint64 locationId, QString name,
                                                                          std::optional<QString> description,
                                                                          Json options)
{
    try {
        const auto client = m_registry->clientFor(accountKey);
        Json body = Json::object();
        body["topping_name"] = name.trimmed().toStdString();
        if (description && !description->trimmed().isEmpty())
            body["description"] = description->trimmed().toStdString();
        body["options"] = std::move(options);
        body["accountId"] = accountId;
        body["locationId"] = locationId;
        auto request = client->post(QStringLiteral("/api/topping"), std::move(body), locationQuery(locationId));
        const HttpResponse reply = co_await request;
        if (!reply.data.is_object())
            throw StateError(QStringLiteral("create_topping_invalid_response"));
        if (refused(reply.data))
            throw StateError(messageOr(reply.data, QStringLiteral("create_topping_failed")));
        const Json& data = record_json::member(reply.data, "data");
        for (const Json* holder : {&data, &reply.data}) {
            const Json& id = record_json::member(*holder, "topping_id");
            if (!id.is_null()) {
                const QString text = record_json::valueText(id);
                if (!text.isEmpty())
                    co_return text;
            }
        }
        co_return std::nullopt;
    } catch (...) {
        failTopping(QStringLiteral("Create topping failed: "), true);
    }
}

QCoro::Task<> ToppingRemoteDataSource::updateTopping(QString accountKey, qint64 accountId, qint64 locationId,
                                                    QString toppingId, QString name, QString description,
                                                    Json options)
{
    try {
        const auto client = m_registry->clientFor(accountKey);
        Json body = Json::object();
        body["topping_name"] = name.trimmed().toStdString();
        body["description"] = description.trimmed().toStdString();
        body["options"] = std::move(options);
        body["accountId"] = accountId;
        body["locationId"] = locationId;
        auto request = client->put(toppingPath(toppingId), std::move(body), locationQuery(locationId));
        const HttpResponse reply = co_await request;
        if (!reply.data.is_object())
            throw StateError(QStringLiteral("update_topping_invalid_response"));
        if (refused(reply.data))
            throw StateError(messageOr(reply.data, QStringLiteral("update_topping_failed")));
    } catch (...) {
        failTopping(QStringLiteral("Update topping failed: "), true);
    }
}

QCoro::Task<> ToppingRemoteDataSource::deleteTopping(QString accountKey, qint64 locationId, QString toppingId)
{
    try {
        const auto client = m_registry->clientFor(accountKey);
        auto request = client->deleteResource(toppingPath(toppingId), locationQuery(locationId));
        const HttpResponse reply = co_await request;
        if (reply.data.is_object() && refused(reply.data))
            throw StateError(messageOr(reply.data, QStringLiteral("delete_topping_failed")));
    } catch (...) {
        failTopping(QStringLiteral("Delete topping failed: "), true);
    }
}

}  // namespace brix
