#include "features/products/data/datasources/discount_remote_data_source.h"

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

QString discountPath(const QString& discountId)
{
    return QStringLiteral("/api/discount/") + encodePathSegment(discountId);
}

QString discountReplyMessage(const HttpResponse& response)
{
    const Json& message = record_json::member(response.data, "message");
    if (response.statusCode == 401 && !message.is_string())
        return QStringLiteral("Unauthorized access");
    return textMessageOrServerError(response);
}

// Reads fail as ServerExceptions led by the operation; the writes let a StateError (their
// refusals, a missing session) through unchanged.
[[noreturn]] void failDiscount(const QString& prefix, bool isWrite)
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
    throwRemoteError(error, RemoteErrorOptions{prefix, QStringLiteral("Not found"), discountReplyMessage});
}

qint64 discountCount(const Json& value)
{
    if (value.is_number_integer())
        return value.get<qint64>();
    if (value.is_null())
        return 0;
    bool ok = false;
    const qint64 parsed = record_json::valueText(value).trimmed().toLongLong(&ok);
    return ok ? parsed : 0;
}

}  // namespace

DiscountRemoteDataSource::DiscountRemoteDataSource(std::shared_ptr<ApiClientRegistry> registry)
    : m_registry(std::move(registry))
{
}

QCoro::Task<DiscountSearchResult> DiscountRemoteDataSource::searchDiscounts(QString accountKey, qint64 accountId,
                                                                           qint64 locationId, QString searchText)
{
    try {
        const auto client = m_registry->clientFor(accountKey);
        Json params = Json::object();
        params["paging"] = Json{{"pageNumber", 1}, {"pageSize", 500}};
        params["searchText"] = searchText.trimmed().toStdString();
        params["sort"] = Json{{"field", "reg_dttm"}, {"direction", "desc"}};
        Json body = Json::object();
        body["params"] = std::move(params);
        body["accountId"] = accountId;
        body["locationId"] = locationId;
        auto request = client->post(QStringLiteral("/api/discount/search"), std::move(body),
                                    locationQuery(locationId));
        const HttpResponse reply = co_await request;
        DiscountSearchResult result;
        // The list screen shows what this returns: a refusal or an unreadable answer is a
        // failure there, never an empty list.
        if (!reply.data.is_object())
            throw ServerException(QStringLiteral("Invalid response format"));
        ensureReplySucceeded(reply);
        result.total = discountCount(record_json::member(reply.data, "count"));
        const Json& data = record_json::member(reply.data, "data");
        if (!data.is_array())
            co_return result;
        for (const Json& element : data) {
            if (!element.is_object())
                continue;
            if (std::optional<DiscountListRow> row = DiscountListRow::fromJson(element))
                result.rows.append(std::move(*row));
        }
        co_return result;
    } catch (...) {
        failDiscount(QStringLiteral("Discount search failed: "), false);
    }
}

QCoro::Task<DiscountDetail> DiscountRemoteDataSource::getDiscount(QString accountKey, QString discountId,
                                                                 qint64 locationId)
{
    try {
        const auto client = m_registry->clientFor(accountKey);
        auto request = client->get(discountPath(discountId), locationQuery(locationId));
        const HttpResponse reply = co_await request;
        if (!reply.data.is_object())
            throw ServerException(QStringLiteral("Invalid discount response"));
        if (refused(reply.data))
            throw ServerException(messageOr(reply.data, QStringLiteral("Discount not found")));
        const Json& data = record_json::member(reply.data, "data");
        if (!data.is_object())
            throw ServerException(QStringLiteral("Discount not found"));
        co_return DiscountDetail::fromJson(data);
    } catch (...) {
        failDiscount(QStringLiteral("Get discount failed: "), false);
    }
}

QCoro::Task<> DiscountRemoteDataSource::createDiscount(QString accountKey, qint64 accountId, qint64 locationId,
                                                      QString name, QString type, double value)
{
    try {
        const auto client = m_registry->clientFor(accountKey);
        Json body = Json::object();
        body["discount_name"] = name.trimmed().toStdString();
        body["discount_value"] = value;
        body["discount_type"] = type.toStdString();
        body["accountId"] = accountId;
        body["locationId"] = locationId;
        auto request = client->post(QStringLiteral("/api/discount"), std::move(body), locationQuery(locationId));
        const HttpResponse reply = co_await request;
        if (!reply.data.is_object())
            throw StateError(QStringLiteral("create_discount_invalid_response"));
        if (refused(reply.data))
            throw StateError(messageOr(reply.data, QStringLiteral("create_discount_failed")));
    } catch (...) {
        failDiscount(QStringLiteral("Create discount failed: "), true);
    }
}

QCoro::Task<> DiscountRemoteDataSource::updateDiscount(QString accountKey, QString discountId, qint64 locationId,
                                                      QString name, QString type, double value)
{
    try {
        const auto client = m_registry->clientFor(accountKey);
        Json body = Json::object();
        body["discount_name"] = name.trimmed().toStdString();
        body["discount_value"] = value;
        body["discount_type"] = type.toStdString();
        auto request = client->put(discountPath(discountId), std::move(body), locationQuery(locationId));
        const HttpResponse reply = co_await request;
        if (!reply.data.is_object())
            throw StateError(QStringLiteral("update_discount_invalid_response"));
        if (refused(reply.data))
            throw StateError(messageOr(reply.data, QStringLiteral("update_discount_failed")));
    } catch (...) {
        failDiscount(QStringLiteral("Update discount failed: "), true);
    }
}

QCoro::Task<> DiscountRemoteDataSource::deleteDiscount(QString accountKey, QString discountId, qint64 locationId)
{
    try {
        const auto client = m_registry->clientFor(accountKey);
        auto request = client->deleteResource(discountPath(discountId), locationQuery(locationId));
        const HttpResponse reply = co_await request;
        if (reply.data.is_object() && refused(reply.data))
            throw StateError(messageOr(reply.data, QStringLiteral("delete_discount_failed")));
    } catch (...) {
        failDiscount(QStringLiteral("Delete discount failed: "), true);
    }
}

}  // namespace brix
