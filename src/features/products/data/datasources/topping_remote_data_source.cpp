/*
 * Sends the back office's topping requests and turns the answers into records or failures. The
 * operations share one path: take the account's client from the registry, await one HTTP request
 * that carries the location query, check the answer, then read it. Whatever is thrown on the way,
 * by the request, a check or the reading, lands in one catch that hands it to
 * catalogue_reply::fail with the operation's prefix; the reads pass false there and the writes
 * pass true. The registry pointer is the only member, so no call depends on an earlier one.
 */
#include "features/products/data/datasources/topping_remote_data_source.h"

#include "core/exceptions/app_exception.h"
#include "core/model/record_json.h"
#include "core/network/api_client_registry.h"
#include "core/network/brix_api.h"
#include "core/network/path_segment.h"
#include "core/network/remote_error_mapper.h"
#include "features/products/data/datasources/catalogue_remote_reply.h"
#include "platform/async/off_the_loop.h"
#include "platform/network/http_client.h"
#include "sales/data/datasources/remote_reply.h"

namespace brix {

using remote_reply::locationQuery;
using remote_reply::messageOr;
using remote_reply::refused;

namespace {

// The id is encoded on its own and the suffix is added afterwards, so the slash in
// "/linked-products" stays a path separator.
QString toppingPath(const QString& toppingId, const QString& suffix = {})
{
    return QStringLiteral("/api/topping/") + encodePathSegment(toppingId) + suffix;
}

}  // namespace

ToppingRemoteDataSource::ToppingRemoteDataSource(std::shared_ptr<ApiClientRegistry> registry)
    : m_registry(std::move(registry))
{
}

// The parameters are taken by value because the coroutine still needs them after a suspension,
// when the caller's own strings may be gone. Only page 1 is asked for, so itemsPerPage is the
// upper limit of what one search requests.
QCoro::Task<QList<ToppingListRow>> ToppingRemoteDataSource::searchToppings(QString accountKey, qint64 accountId,
                                                                            qint64 locationId, QString searchText,
                                                                            int itemsPerPage)
{
    try {
        const auto client = m_registry->clientFor(accountKey);
        Json params = Json::object();
        params["page"] = 1;
        params["items_per_page"] = itemsPerPage;
        // Blank text sends no filter at all instead of a "like" on an empty string. Typing "
        // cheese " sends {"topping_name": {"like": "cheese"}}.
        const QString trimmed = searchText.trimmed();
        if (!trimmed.isEmpty())
            params["filter"] = Json{{"topping_name", Json{{"like", trimmed.toStdString()}}}};
        Json body = Json::object();
        body["params"] = std::move(params);
        body["accountId"] = accountId;
        body["locationId"] = locationId;
        auto request = client->post(QStringLiteral("/api/topping/search"), std::move(body),
                                    locationQuery(locationId));
        HttpResponse reply = co_await request;
        // This check has to come before the body is moved out of the reply below.
        catalogue_reply::ensureListAnswer(reply);
        // A hostile back office's hundred thousand toppings are read (and the answer freed)
        // off the loop.
        const bool large = reply.rawBody.size() >= offThreadDecodeBytes;
        // The lambda takes over the parsed body, so the references it reads through stay valid
        // wherever it runs, and only finished rows come back.
        auto reading = async::runOffTheLoopIf(large, [body = std::move(reply.data)] {
            const Json& data = record_json::member(body, "data");
            // The rows are accepted in two shapes, {"data": {"data": [...]}} and {"data": [...]},
            // with the nested one tried first.
            const Json& inner = record_json::member(data, "data");
            if (data.is_object() && inner.is_array())
                return catalogue_reply::rows<ToppingListRow>(inner);
            if (data.is_array())
                return catalogue_reply::rows<ToppingListRow>(data);
            // An answer with an array in neither place throws, so it can't be mistaken for a
            // search without matches.
            throw ServerException(QString::fromLatin1(kUnreadableReplyMessage));
        });
        QList<ToppingListRow> rows = co_await reading;
        co_return rows;
    } catch (...) {
        catalogue_reply::fail(QStringLiteral("Topping search failed: "), false);
    }
}

QCoro::Task<ToppingDetail> ToppingRemoteDataSource::getTopping(QString accountKey, qint64 locationId,
                                                              QString toppingId)
{
    try {
        const auto client = m_registry->clientFor(accountKey);
        auto request = client->get(toppingPath(toppingId), locationQuery(locationId));
        const HttpResponse reply = co_await request;
        co_return ToppingDetail::fromJson(catalogue_reply::recordData(
            reply.data, QStringLiteral("Invalid topping response"), QStringLiteral("Topping not found")));
    } catch (...) {
        catalogue_reply::fail(QStringLiteral("Get topping failed: "), false);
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
        // The refusal is tested before the "data" array, because a refused answer may carry no
        // array and its own message would then be lost behind the unreadable one.
        if (refused(reply.data))
            throw ServerException(messageOr(reply.data, QStringLiteral("Linked products refused")));
        const Json& data = record_json::member(reply.data, "data");
        // An empty array passes this test, so a topping that is on no product is a normal result.
        if (!data.is_array())
            throw ServerException(QString::fromLatin1(kUnreadableReplyMessage));
        co_return catalogue_reply::rows<ToppingLinkedProductRow>(data);
    } catch (...) {
        catalogue_reply::fail(QStringLiteral("Linked products failed: "), false);
    }
}

// Keeps the order of the options and gives an empty array, not null, when there are none. Option
// names go out as they are, while the topping's own name is trimmed by the callers.
Json toppingOptionsBody(const QList<ToppingOptionWrite>& options)
{
    Json entries = Json::array();
    for (const ToppingOptionWrite& option : options) {
        Json entry = Json::object();
        entry["topping_option_name"] = option.name.toStdString();
        entry["price"] = option.price;
        // An option without an id, or with an empty one, is sent without the key. A new option
        // "Bacon" at 1.5 becomes {"topping_option_name": "Bacon", "price": 1.5}.
        if (option.id && !option.id->isEmpty())
            entry["topping_option_id"] = option.id->toStdString();
        entries.push_back(std::move(entry));
    }
    return entries;
}

QCoro::Task<std::optional<QString>> ToppingRemoteDataSource::createTopping(QString accountKey, qint64 accountId,
                                                                          qint64 locationId, QString name,
                                                                          std::optional<QString> description,
                                                                          QList<ToppingOptionWrite> options)
{
    try {
        const auto client = m_registry->clientFor(accountKey);
        Json body = Json::object();
        body["topping_name"] = name.trimmed().toStdString();
        // A missing or blank description leaves the key out of the body, unlike in updateTopping.
        if (description && !description->trimmed().isEmpty())
            body["description"] = description->trimmed().toStdString();
        body["options"] = toppingOptionsBody(options);
        body["accountId"] = accountId;
        body["locationId"] = locationId;
        auto request = client->post(QStringLiteral("/api/topping"), std::move(body), locationQuery(locationId));
        const HttpResponse reply = co_await request;
        // The id is looked for only once the write has been accepted, so a refused answer never
        // yields one.
        catalogue_reply::ensureWriteAccepted(reply, QStringLiteral("create_topping_failed"));
        const Json& data = record_json::member(reply.data, "data");
        // The id may sit inside "data" or at the top level, and "data" is tried first. A null or
        // empty id there doesn't end the search: the top level still gets its turn.
        for (const Json* holder : {&data, &reply.data}) {
            const Json& id = record_json::member(*holder, "topping_id");
            if (!id.is_null()) {
                const QString text = record_json::valueText(id);
                if (!text.isEmpty())
                    co_return text;
            }
        }
        // The write was accepted at this point, so a caller must not take the missing id for a
        // failed creation.
        co_return std::nullopt;
    } catch (...) {
        catalogue_reply::fail(QStringLiteral("Create topping failed: "), true);
    }
}

QCoro::Task<> ToppingRemoteDataSource::updateTopping(QString accountKey, qint64 accountId, qint64 locationId,
                                                    QString toppingId, QString name, QString description,
                                                    QList<ToppingOptionWrite> options)
{
    try {
        const auto client = m_registry->clientFor(accountKey);
        Json body = Json::object();
        body["topping_name"] = name.trimmed().toStdString();
        // The description is sent even when it is empty, so the request states a cleared
        // description explicitly instead of leaving the field out.
        body["description"] = description.trimmed().toStdString();
        body["options"] = toppingOptionsBody(options);
        body["accountId"] = accountId;
        body["locationId"] = locationId;
        auto request = client->put(toppingPath(toppingId), std::move(body), locationQuery(locationId));
        const HttpResponse reply = co_await request;
        catalogue_reply::ensureWriteAccepted(reply, QStringLiteral("update_topping_failed"));
    } catch (...) {
        catalogue_reply::fail(QStringLiteral("Update topping failed: "), true);
    }
}

// Needs no numeric account id: the account key picks the client, and the store goes in the query.
QCoro::Task<> ToppingRemoteDataSource::deleteTopping(QString accountKey, qint64 locationId, QString toppingId)
{
    try {
        const auto client = m_registry->clientFor(accountKey);
        auto request = client->deleteResource(toppingPath(toppingId), locationQuery(locationId));
        const HttpResponse reply = co_await request;
        catalogue_reply::ensureWriteAccepted(reply, QStringLiteral("delete_topping_failed"));
    } catch (...) {
        catalogue_reply::fail(QStringLiteral("Delete topping failed: "), true);
    }
}

}  // namespace brix
