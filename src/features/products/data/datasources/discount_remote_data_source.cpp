/*
 * Sends the back office's discount requests (search, read, create, update, delete) and turns the
 * replies into models or exceptions. Every call takes the same path: the registry gives the client
 * for the account key, the awaited reply goes through a catalogue_reply check, and whatever is
 * thrown on the way ends in catalogue_reply::fail. Reads pass false to fail and writes true, which
 * decides whether a StateError reaches the caller unchanged. The registry is the only member state
 * used, and the calls need no order among themselves.
 */
#include "features/products/data/datasources/discount_remote_data_source.h"

#include "core/exceptions/app_exception.h"
#include "core/model/record_json.h"
#include "core/network/api_client_registry.h"
#include "core/network/brix_api.h"
#include "core/network/path_segment.h"
#include "core/network/remote_error_mapper.h"
#include "features/products/data/datasources/catalogue_remote_reply.h"
#include "sales/data/datasources/remote_reply.h"

namespace brix {

using remote_reply::locationQuery;

namespace {

QString discountPath(const QString& discountId)
{
    return QStringLiteral("/api/discount/") + encodePathSegment(discountId);
}

// The discount's fields of a create or an update.
Json discountBody(const QString& name, const QString& type, double value)
{
    // Holds only the fields that create and update share; createDiscount adds the account and
    // location ids itself.
    Json body = Json::object();
    body["discount_name"] = name.trimmed().toStdString();
    body["discount_value"] = value;
    body["discount_type"] = type.toStdString();
    return body;
}

// Reads a count sent as a number or as text: 42 and " 42 " both give 42, while null and text such
// as "abc" give 0, so a bad count never fails the search.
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

// The strings are taken by value because the coroutine keeps its parameters in its own frame;
// references could dangle once it suspends at co_await.
QCoro::Task<DiscountSearchResult> DiscountRemoteDataSource::searchDiscounts(QString accountKey, qint64 accountId,
                                                                           qint64 locationId, QString searchText)
{
    try {
        const auto client = m_registry->clientFor(accountKey);
        Json params = Json::object();
        // Only page 1 is requested and nothing loops over later pages, so the total can exceed the
        // number of rows returned.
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
        // Must come before the fields are read: it rejects replies that are no object, and
        // refusals.
        catalogue_reply::ensureListAnswer(reply);
        DiscountSearchResult result;
        result.total = discountCount(record_json::member(reply.data, "count"));
        const Json& data = record_json::member(reply.data, "data");
        // An answer without its list is no store without discounts.
        if (!data.is_array())
            throw ServerException(QString::fromLatin1(kUnreadableReplyMessage));
        // Elements that don't parse are skipped while the total stays as reported: a count of 3
        // with one unreadable element gives two rows.
        result.rows = catalogue_reply::rows<DiscountListRow>(data);
        co_return result;
    } catch (...) {
        // fail picks up the error with std::current_exception, so it has to be called inside the
        // catch block. It never returns, so the coroutine can't run off its end without a result.
        catalogue_reply::fail(QStringLiteral("Discount search failed: "), false);
    }
}

QCoro::Task<DiscountDetail> DiscountRemoteDataSource::getDiscount(QString accountKey, QString discountId,
                                                                 qint64 locationId)
{
    try {
        const auto client = m_registry->clientFor(accountKey);
        auto request = client->get(discountPath(discountId), locationQuery(locationId));
        const HttpResponse reply = co_await request;
        // recordData returns a reference into reply.data, so the model is built while reply is
        // still alive.
        co_return DiscountDetail::fromJson(catalogue_reply::recordData(
            reply.data, QStringLiteral("Invalid discount response"), QStringLiteral("Discount not found")));
    } catch (...) {
        catalogue_reply::fail(QStringLiteral("Get discount failed: "), false);
    }
}

QCoro::Task<> DiscountRemoteDataSource::createDiscount(QString accountKey, qint64 accountId, qint64 locationId,
                                                      QString name, QString type, double value)
{
    try {
        const auto client = m_registry->clientFor(accountKey);
        Json body = discountBody(name, type, value);
        body["accountId"] = accountId;
        body["locationId"] = locationId;
        auto request = client->post(QStringLiteral("/api/discount"), std::move(body), locationQuery(locationId));
        const HttpResponse reply = co_await request;
        // The code is the refusal's message only when the reply brings none of its own.
        catalogue_reply::ensureWriteAccepted(reply, QStringLiteral("create_discount_failed"));
    } catch (...) {
        catalogue_reply::fail(QStringLiteral("Create discount failed: "), true);
    }
}

QCoro::Task<> DiscountRemoteDataSource::updateDiscount(QString accountKey, QString discountId, qint64 locationId,
                                                      QString name, QString type, double value)
{
    try {
        const auto client = m_registry->clientFor(accountKey);
        // All three fields are sent each time, so the caller must also pass the values that did
        // not change. Unlike in a create, the location travels only in the query.
        auto request =
            client->put(discountPath(discountId), discountBody(name, type, value), locationQuery(locationId));
        const HttpResponse reply = co_await request;
        catalogue_reply::ensureWriteAccepted(reply, QStringLiteral("update_discount_failed"));
    } catch (...) {
        catalogue_reply::fail(QStringLiteral("Update discount failed: "), true);
    }
}

QCoro::Task<> DiscountRemoteDataSource::deleteDiscount(QString accountKey, QString discountId, qint64 locationId)
{
    try {
        const auto client = m_registry->clientFor(accountKey);
        auto request = client->deleteResource(discountPath(discountId), locationQuery(locationId));
        const HttpResponse reply = co_await request;
        // The reply is checked like that of the other writes, so a delete answered with a refusal
        // throws instead of completing.
        catalogue_reply::ensureWriteAccepted(reply, QStringLiteral("delete_discount_failed"));
    } catch (...) {
        catalogue_reply::fail(QStringLiteral("Delete discount failed: "), true);
    }
}

}  // namespace brix
