#include "features/settings/data/store_menu_remote_data_source.h"

#include "core/exceptions/app_exception.h"
#include "core/model/record_json.h"
#include "core/network/brix_api.h"
#include "core/network/remote_error_mapper.h"
#include "platform/async/off_the_loop.h"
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

// The object records of a list reply, each made a `Record` by `convert`; a large reply (a
// hostile back office's hundred thousand rows) is read off the loop, each row moved, not
// copied.
template <class Record, class Convert>
QCoro::Task<QList<Record>> fetchRecords(std::shared_ptr<BrixApi> client, PosScopeSession scope, QString path,
                                        Convert convert)
{
    auto sending = client->get(path, storeMenuScopeQuery(scope));
    HttpResponse reply = co_await sending;
    requireAccepted(reply);
    const bool large = reply.rawBody.size() >= offThreadDecodeBytes;
    reply.rawBody = QByteArray();
    auto reading = async::runOffTheLoopIf(large, [body = std::move(reply.data), convert]() mutable {
        // A list that came as something else is an unreadable answer, never a store without
        // menus (or a menu without items).
        // The list is the reply's own, moved from row by row.
        Json& list = const_cast<Json&>(recordListOf(body));
        QList<Record> records;
        records.reserve(qsizetype(list.size()));
        for (Json& record : list) {
            if (record.is_object())
                records.append(convert(std::move(record)));
        }
        return records;
    });
    co_return co_await reading;
}

// An item whose slot came as no number (a word, a flag) has no place in the grid: the answer
// cannot be read, never a menu of empty slots whose next save would drop the item.
StoreMenuItem storeMenuItemOfAnswer(Json record)
{
    if (!record_json::member(record, "position").is_null() && !storeMenuRecordPosition(record))
        throw ServerException(QString::fromLatin1(kUnreadableReplyMessage));
    return storeMenuItemFromRecord(std::move(record));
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
    auto fetching = fetchRecords<StoreMenu>(m_registry->clientFor(scope.accountKey), scope,
                                            QStringLiteral("/api/favourite"), storeMenuFromRecord);
    co_return co_await fetching;
}

QCoro::Task<QList<StoreMenuItem>> StoreMenuRemoteDataSource::fetchItems(PosScopeSession scope, QString menuId)
{
    auto fetching = fetchRecords<StoreMenuItem>(m_registry->clientFor(scope.accountKey), scope,
                                                menuPath(menuId) + QStringLiteral("/items"), storeMenuItemOfAnswer);
    co_return co_await fetching;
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
