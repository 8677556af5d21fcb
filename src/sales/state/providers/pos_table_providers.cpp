#include "sales/state/providers/pos_table_providers.h"

#include "core/exceptions/app_exception.h"
#include "core/model/record_json.h"
#include "core/network/api_client_registry.h"
#include "core/network/path_segment.h"
#include "core/network/remote_error_mapper.h"
#include "core/storage/storage_providers.h"
#include "sales/providers/sales_data_providers.h"
#include "sales/state/providers/paid_order_ledger.h"
#include "sales/state/providers/pos_session_scope.h"
#include "sales/state/providers/pos_table_drafts_store.h"
#include "platform/async/off_the_loop.h"
#include "platform/network/http_client.h"
#include "platform/network/http_error.h"

#include <algorithm>
#include <QDebug>

namespace brix {

namespace {

// How a list provider answers a failed request.
enum class PosListFailure { emptyList, heldError };

// The records of a list reply's object rows. The reply is used up: each row is freed once
// read, so that a long list is never held both parsed and as records.
template <class Record>
QList<Record> posRecordsOf(Json body)
{
    QList<Record> records;
    if (!body.is_object())
        return records;
    const auto data = body.find("data");
    if (data == body.end() || !data->is_array())
        return records;
    records.reserve(qsizetype(data->size()));
    for (Json& row : *data) {
        if (row.is_object())
            records.append(Record::fromJson(row));
        row = Json();
    }
    records.squeeze();
    return records;
}

template <class Record>
void sortPosRecordsByPosition(QList<Record>& records)
{
    std::stable_sort(records.begin(), records.end(),
                     [](const Record& a, const Record& b) { return a.position < b.position; });
}

// One list request of the selling scope. Without a session or store: empty, no request.
template <class Record, bool sorted>
QCoro::Task<QList<Record>> loadPosList(Ref& ref, QString path, bool post, PosListFailure onFailure,
                                       QString operation)
{
    const std::optional<PosScopeSession> scope = watchPosScopeSession(ref);
    if (!scope)
        co_return QList<Record>();
    const std::shared_ptr<BrixApi> client = ref.read(apiClientRegistryProvider)->clientFor(scope->accountKey);
    Json body;
    bool large = false;
    try {
        if (post) {
            Json request = scope->identifiers();
            request["params"] = Json{{"filter", {{"disp_status", {{"equal", "1"}}}}}, {"sort", {{"position", "asc"}}}};
            auto reply = client->post(path, HttpBody{std::move(request)});
            HttpResponse answer = co_await reply;
            if (onFailure == PosListFailure::heldError)
                ensureReadableReply(answer);
            large = answer.rawBody.size() >= offThreadDecodeBytes;
            body = std::move(answer.data);
        } else {
            auto reply = client->get(path, scope->identifiers());
            HttpResponse answer = co_await reply;
            if (onFailure == PosListFailure::heldError)
                ensureReadableReply(answer);
            large = answer.rawBody.size() >= offThreadDecodeBytes;
            body = std::move(answer.data);
        }
    } catch (const HttpError&) {
        if (onFailure == PosListFailure::emptyList)
            co_return QList<Record>();
        RemoteErrorOptions options;
        options.operation = operation;
        throwRemoteError(std::current_exception(), options);
    }
    // A list of another shape is an answer that could not be read, never an empty list.
    if (onFailure == PosListFailure::heldError && !record_json::member(body, "data").is_array())
        throw ServerException(QString::fromLatin1(kUnreadableReplyMessage));
    // Thousands of areas or tables are read off the loop, so that the window keeps answering.
    // The reply goes by pointer: whatever keeps or copies the job never holds a parsed reply
    // (measured: by value, 100,000 areas peaked 50 MB higher).
    auto building = async::runOffTheLoopIf(large, [body = std::make_shared<Json>(std::move(body))] {
        QList<Record> records = posRecordsOf<Record>(std::move(*body));
        if constexpr (sorted)
            sortPosRecordsByPosition(records);
        return records;
    });
    QList<Record> records = co_await building;
    co_return records;
}

QCoro::Task<QList<PosTableWithArea>> loadAllTablesFlat(Ref& ref)
{
    auto areasLoad = ref.watchFuture(posAreasProvider);
    const QList<PosArea> areas = co_await areasLoad;
    // The container may have gone (or this build been replaced) while the areas came.
    if (!ref.mounted())
        co_return {};
    QList<std::pair<PosArea, QList<PosTable>>> tablesByArea;
    qsizetype count = 0;
    if (areas.size() > posAllTablesAreaLimit)
        qDebug().noquote() << "posAllTablesFlatProvider: tables of the first" << posAllTablesAreaLimit << "of"
                           << areas.size() << "areas";
    for (const PosArea& area : areas.first(std::min(areas.size(), posAllTablesAreaLimit))) {
        auto tablesLoad = ref.readFuture(posTablesProvider(area.areaId));
        QList<PosTable> tables = co_await tablesLoad;
        if (!ref.mounted())
            co_return {};
        count += tables.size();
        tablesByArea.append({area, std::move(tables)});
    }
    // A floor of tens of thousands of tables: flattened and sorted off the loop.
    auto flattening = async::runOffTheLoopIf(count >= 2000, [tablesByArea = std::move(tablesByArea)] {
        return posFlattenTables(tablesByArea);
    });
    QList<PosTableWithArea> flat = co_await flattening;
    co_return flat;
}

QCoro::Task<QSet<QString>> loadPendingTables(Ref& ref)
{
    const std::optional<PosScopeSession> scope = watchPosScopeSession(ref);
    if (!scope)
        co_return QSet<QString>();
    const std::shared_ptr<OrderRemoteDataSource> orders = ref.read(orderRemoteDataSourceProvider);
    // A failure stays the provider's error: an empty set would show busy tables as free.
    auto search = orders->searchPendingOrdersFull(scope->accountKey, scope->locationId);
    PendingOrdersSearchResult result = co_await search;
    if (!ref.mounted())
        co_return QSet<QString>();
    // An order paid here whose deletion the back office has not confirmed yet leaves its
    // table free.
    PaidOrderLedger(ref.read(sharedPreferencesProvider)).passOver(scope->accountKey, result);
    const QSet<QString> tableIds = posPendingTableIds(result.orders);
    ref.notifier(pendingOrdersStoreProvider)->setState(std::move(result));
    co_return tableIds;
}

}  // namespace

QList<Json> posListReplyRows(const Json& body)
{
    QList<Json> rows;
    if (!body.is_object())
        return rows;
    const Json& data = record_json::member(body, "data");
    if (!data.is_array())
        return rows;
    for (const Json& row : data) {
        if (row.is_object())
            rows.append(row);
    }
    return rows;
}

QSet<QString> posPendingTableIds(const QList<Json>& orders)
{
    QSet<QString> ids;
    for (const Json& order : orders) {
        const Json& tableId = record_json::member(order, "table_id");
        if (!tableId.is_null())
            ids.insert(record_json::valueText(tableId));
    }
    return ids;
}

QList<PosTableWithArea> posFlattenTables(const QList<std::pair<PosArea, QList<PosTable>>>& areas)
{
    QList<PosTableWithArea> flat;
    qsizetype count = 0;
    for (const auto& pair : areas)
        count += pair.second.size();
    flat.reserve(count);
    for (const auto& [area, tables] : areas) {
        for (const PosTable& table : tables)
            flat.append(PosTableWithArea{table, area.areaId, area.areaName, area.position, table.position});
    }
    std::stable_sort(flat.begin(), flat.end(), [](const PosTableWithArea& a, const PosTableWithArea& b) {
        if (a.areaPosition != b.areaPosition)
            return a.areaPosition < b.areaPosition;
        return a.tablePosition < b.tablePosition;
    });
    return flat;
}

const FutureProvider<QList<PosArea>> posAreasProvider{
    QStringLiteral("posAreasProvider"), [](Ref& ref) {
        return loadPosList<PosArea, true>(ref, QStringLiteral("/api/area/search"), true, PosListFailure::heldError,
                                    QStringLiteral("Failed to load areas: "));
    }};

const FutureProviderFamily<QList<PosTable>, QString> posTablesProvider{
    QStringLiteral("posTablesProvider"), [](Ref& ref, const QString& areaId) {
        return loadPosList<PosTable, true>(ref, QStringLiteral("/api/area/") + encodePathSegment(areaId) + QStringLiteral("/tables"),
                                     false, PosListFailure::heldError, QStringLiteral("Failed to load tables: "));
    }};

const FutureProvider<QList<PosTableWithArea>> posAllTablesFlatProvider{
    QStringLiteral("posAllTablesFlatProvider"), [](Ref& ref) { return loadAllTablesFlat(ref); }};

const FutureProvider<QList<PosFavourite>> posFavouritesProvider{
    QStringLiteral("posFavouritesProvider"), [](Ref& ref) {
        return loadPosList<PosFavourite, true>(ref, QStringLiteral("/api/favourite"), false, PosListFailure::heldError,
                                               QStringLiteral("Failed to load favourite menus: "));
    }};

const FutureProviderFamily<QList<PosFavouriteItem>, QString> posFavouriteItemsProvider{
    QStringLiteral("posFavouriteItemsProvider"), [](Ref& ref, const QString& favouriteId) {
        return loadPosList<PosFavouriteItem, true>(
            ref, QStringLiteral("/api/favourite/") + encodePathSegment(favouriteId) + QStringLiteral("/items"), false,
            PosListFailure::heldError, QStringLiteral("Failed to load favourite menu items: "));
    }};

const FutureProvider<QList<PosDiscount>> posDiscountsProvider{
    QStringLiteral("posDiscountsProvider"), [](Ref& ref) {
        return loadPosList<PosDiscount, false>(ref, QStringLiteral("/api/discount/active"), false,
                                               PosListFailure::heldError, QStringLiteral("Failed to load discounts: "));
    }};

const FutureProvider<QSet<QString>> posPendingTablesProvider{
    QStringLiteral("posPendingTablesProvider"), [](Ref& ref) { return loadPendingTables(ref); }};

}  // namespace brix
