#include "features/settings/data/store_menu_remote_data_source.h"

#include "core/model/record_json.h"
#include "core/network/brix_api.h"
#include "platform/network/http_error.h"
#include "sales/data/datasources/pos_table_remote_data_source.h"

#include <QUrl>

namespace brix {

namespace {

QString menuPath(const QString& id)
{
    return QStringLiteral("/api/favourite/") + QString::fromLatin1(QUrl::toPercentEncoding(id));
}

// Read as the areas and tables pages read a refusal; the page says it from the reply.
void requireAccepted(const HttpResponse& reply)
{
    if (const std::optional<AreaTableRefusal> refusal = areaTableRefusalOf(reply.data))
        throw HttpError(HttpErrorKind::BadResponse, reply.requestOptions,
                        refusal->message.value_or(QStringLiteral("refused")), reply);
}

// A write is done only on the back office's word (ensureWriteAcknowledged); its refusal
// fails as a read's does.
void requireStored(const HttpResponse& reply)
{
    if (const std::optional<AreaTableRefusal> refusal = areaTableWriteRefusal(reply))
        throw HttpError(HttpErrorKind::BadResponse, reply.requestOptions,
                        refusal->message.value_or(QStringLiteral("refused")), reply);
}

QCoro::Task<QList<Json>> fetchRecords(std::shared_ptr<BrixApi> client, PosScopeSession scope, QString path)
{
    auto sending = client->get(path, storeMenuScopeQuery(scope));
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

QCoro::Task<> sendMenu(std::shared_ptr<BrixApi> client, QString menuId, Json body)
{
    auto sending = client->put(menuPath(menuId), HttpBody(std::move(body)));
    const HttpResponse reply = co_await sending;
    requireStored(reply);
}

}  // namespace

StoreMenuRemoteDataSource::StoreMenuRemoteDataSource(std::shared_ptr<ApiClientRegistry> registry)
    : m_registry(std::move(registry))
{
}

QCoro::Task<QList<StoreMenu>> StoreMenuRemoteDataSource::fetchMenus(PosScopeSession scope)
{
    auto fetching = fetchRecords(m_registry->clientFor(scope.accountKey), scope, QStringLiteral("/api/favourite"));
    QList<Json> records = co_await fetching;
    QList<StoreMenu> menus;
    for (Json& record : records)
        menus.append(storeMenuFromRecord(std::move(record)));
    co_return menus;
}

QCoro::Task<QList<StoreMenuItem>> StoreMenuRemoteDataSource::fetchItems(PosScopeSession scope, QString menuId)
{
    auto fetching =
        fetchRecords(m_registry->clientFor(scope.accountKey), scope, menuPath(menuId) + QStringLiteral("/items"));
    QList<Json> records = co_await fetching;
    QList<StoreMenuItem> items;
    for (Json& record : records)
        items.append(storeMenuItemFromRecord(std::move(record)));
    co_return items;
}

QCoro::Task<> StoreMenuRemoteDataSource::createMenu(PosScopeSession scope, QString name)
{
    auto sending = m_registry->clientFor(scope.accountKey)
                       ->post(QStringLiteral("/api/favourite"), HttpBody(storeMenuCreateBody(name, scope)));
    const HttpResponse reply = co_await sending;
    requireStored(reply);
}

QCoro::Task<> StoreMenuRemoteDataSource::updateMenuPosition(PosScopeSession scope, StoreMenu menu, int position)
{
    auto sending = sendMenu(m_registry->clientFor(scope.accountKey), menu.id,
                            storeMenuPositionBody(menu, position, scope));
    co_await sending;
}

QCoro::Task<> StoreMenuRemoteDataSource::updateMenuItems(PosScopeSession scope, StoreMenu menu,
                                                         QList<StoreMenuItem> items, std::optional<QString> newName)
{
    auto sending = sendMenu(m_registry->clientFor(scope.accountKey), menu.id,
                            storeMenuItemsBody(menu, items, scope, newName));
    co_await sending;
}

QCoro::Task<> StoreMenuRemoteDataSource::deleteMenu(PosScopeSession scope, QString menuId)
{
    auto sending = m_registry->clientFor(scope.accountKey)->deleteResource(menuPath(menuId), storeMenuScopeQuery(scope));
    const HttpResponse reply = co_await sending;
    requireStored(reply);
}

const Provider<std::shared_ptr<StoreMenuRemoteDataSource>> storeMenuRemoteDataSourceProvider{
    QStringLiteral("storeMenuRemoteDataSourceProvider"),
    [](Ref& ref) { return std::make_shared<StoreMenuRemoteDataSource>(ref.watch(apiClientRegistryProvider)); }};

}  // namespace brix
