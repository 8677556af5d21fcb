#include "features/settings/data/store_menu_remote_data_source.h"

#include "core/model/record_json.h"
#include "core/network/brix_api.h"
#include "features/settings/presentation/tables/area_table_requests.h"
#include "platform/network/http_error.h"

#include <QUrl>

namespace brix {

namespace {

QString menuPath(const QString& id)
{
    return QStringLiteral("/api/favourite/") + QString::fromLatin1(QUrl::toPercentEncoding(id));
}

Json withScope(Json body, const PosScopeSession& scope)
{
    body["accountId"] = scope.accountIdJson();
    body["locationId"] = scope.locationId;
    return body;
}

Json scopeQuery(const PosScopeSession& scope)
{
    return withScope(Json::object(), scope);
}

// Read as the areas and tables pages read a refusal.
void requireAccepted(const HttpResponse& reply)
{
    if (const std::optional<QString> refusal = areaTableRefusalText(reply.data))
        throw HttpError(HttpErrorKind::BadResponse, reply.requestOptions, *refusal, reply);
}

QCoro::Task<QList<Json>> fetchRecords(std::shared_ptr<BrixApi> client, PosScopeSession scope, QString path)
{
    auto sending = client->get(path, scopeQuery(scope));
    const HttpResponse reply = co_await sending;
    requireAccepted(reply);
    QList<Json> records;
    const Json& data = record_json::member(reply.data, "data");
    if (data.is_array()) {
        for (const Json& record : data) {
            if (record.is_object())
                records.append(record);
        }
    }
    co_return records;
}

}  // namespace

StoreMenuRemoteDataSource::StoreMenuRemoteDataSource(std::shared_ptr<ApiClientRegistry> registry)
    : m_registry(std::move(registry))
{
}

QCoro::Task<QList<Json>> StoreMenuRemoteDataSource::fetchMenus(PosScopeSession scope)
{
    auto fetching = fetchRecords(m_registry->clientFor(scope.accountKey), scope, QStringLiteral("/api/favourite"));
    QList<Json> menus = co_await fetching;
    co_return menus;
}

QCoro::Task<QList<Json>> StoreMenuRemoteDataSource::fetchItems(PosScopeSession scope, QString menuId)
{
    auto fetching =
        fetchRecords(m_registry->clientFor(scope.accountKey), scope, menuPath(menuId) + QStringLiteral("/items"));
    QList<Json> items = co_await fetching;
    co_return items;
}

QCoro::Task<> StoreMenuRemoteDataSource::createMenu(PosScopeSession scope, QString name)
{
    Json body = Json::object();
    body["favourite_name"] = name.toStdString();
    body["description"] = "";
    body["items"] = Json::array();
    auto sending = m_registry->clientFor(scope.accountKey)
                       ->post(QStringLiteral("/api/favourite"), HttpBody(withScope(std::move(body), scope)));
    const HttpResponse reply = co_await sending;
    requireAccepted(reply);
}

QCoro::Task<> StoreMenuRemoteDataSource::updateMenu(PosScopeSession scope, QString menuId, Json menu)
{
    auto sending = m_registry->clientFor(scope.accountKey)->put(menuPath(menuId), HttpBody(withScope(std::move(menu), scope)));
    const HttpResponse reply = co_await sending;
    requireAccepted(reply);
}

QCoro::Task<> StoreMenuRemoteDataSource::updateMenuItems(PosScopeSession scope, QString menuId, Json menu,
                                                         QList<Json> items)
{
    Json list = Json::array();
    for (Json& item : items)
        list.push_back(std::move(item));
    menu["items"] = std::move(list);
    auto updating = updateMenu(std::move(scope), std::move(menuId), std::move(menu));
    co_await updating;
}

QCoro::Task<> StoreMenuRemoteDataSource::deleteMenu(PosScopeSession scope, QString menuId)
{
    auto sending = m_registry->clientFor(scope.accountKey)->deleteResource(menuPath(menuId), scopeQuery(scope));
    const HttpResponse reply = co_await sending;
    requireAccepted(reply);
}

const Provider<std::shared_ptr<StoreMenuRemoteDataSource>> storeMenuRemoteDataSourceProvider{
    QStringLiteral("storeMenuRemoteDataSourceProvider"),
    [](Ref& ref) { return std::make_shared<StoreMenuRemoteDataSource>(ref.watch(apiClientRegistryProvider)); }};

}  // namespace brix
