/*
 * Loads the selling screen's store data as async providers. The plain lists share loadPosList,
 * which takes the scope, runs one fetch and checks the keys of the result. The flat table list is
 * built from two of those providers, the areas and then the tables of each area in turn, within
 * fixed bounds. The busy tables come from a pending-orders search whose result is also put in
 * PendingOrdersStore. posAllTablesReach replays the bounds over the finished rows, so both must go
 * by posAllTablesAsksMore.
 */
#include "sales/state/providers/pos_table_providers.h"

#include "core/storage/storage_providers.h"
#include "core/utils/number_formatter.h"
#include "sales/data/datasources/pos_table_remote_data_source.h"
#include "sales/data/open_order_rows.h"
#include "sales/providers/sales_data_providers.h"
#include "sales/state/providers/paid_order_ledger.h"
#include "sales/state/providers/pos_list_keys.h"
#include "sales/state/providers/pos_session_scope.h"
#include "sales/state/providers/pos_table_drafts_store.h"
#include "platform/async/off_the_loop.h"

#include <algorithm>
#include <QDebug>
#include <QHash>

namespace brix {

namespace {

// Every list of the selling scope keeps a failure as its error: an empty list would claim a
// store without areas, tables, menus or discounts.
constexpr PosListFailure kPosListFailure = PosListFailure::heldError;

// One list of the selling scope from the data source. Without a session or store: empty, no
// request. `requireKeyedOnce` refuses a list whose items share the key the screen keys it by.
template <class Record, class Fetch>
QCoro::Task<QList<Record>> loadPosList(Ref& ref, Fetch fetch, void (*requireKeyedOnce)(const QList<Record>&) = nullptr)
{
    // Watched before the first suspension, and before the check for none, so that a later sign-in
    // rebuilds a provider that gave an empty list.
    const std::optional<PosScopeSession> scope = watchPosScopeSession(ref);
    if (!scope)
        co_return QList<Record>();
    // Both the source and the scope are locals of this coroutine, so the references handed to the
    // fetch stay valid until its answer is in.
    const std::shared_ptr<PosTableRemoteDataSource> source = ref.read(posTableRemoteDataSourceProvider);
    auto loading = fetch(*source, *scope);
    QList<Record> records = co_await loading;
    // Runs on the answered list before anyone sees it; a throw here ends the load as a failed
    // request does.
    if (requireKeyedOnce)
        requireKeyedOnce(records);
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
    for (const PosArea& area : areas) {
        // Asked before each area, never within one, so an area's tables are held whole or not at
        // all. With 9,999 tables held the next area is still asked, and the total may pass 10,000;
        // with 10,000 held the loop ends.
        if (!posAllTablesAsksMore(tablesByArea.size(), count)) {
            qDebug().noquote() << "posAllTablesFlatProvider: the tables of" << tablesByArea.size() << "of"
                               << areas.size() << "areas," << count << "tables";
            break;
        }
        // Read, not watched: a later reload of one area's tables does not by itself rebuild the
        // flat list.
        auto tablesLoad = ref.readFuture(posTablesProvider(area.areaId));
        // A failed load throws out of the loop and fails the whole flat list, so a list lacking
        // one area's tables is not given out as complete.
        QList<PosTable> tables = co_await tablesLoad;
        if (!ref.mounted())
            co_return {};
        count += tables.size();
        tablesByArea.append({area, std::move(tables)});
    }
    // A floor of tens of thousands of tables: flattened and sorted off the loop.
    auto flattening = async::runOffTheLoopIf(count >= 2000, [tablesByArea = std::move(tablesByArea)] {
        // The closure owns the moved lists and shares nothing with this coroutine; tablesByArea
        // must not be used after this. With 1,999 tables the condition is false, with 2,000 it is
        // true.
        return posFlattenTables(tablesByArea);
    });
    QList<PosTableWithArea> flat = co_await flattening;
    co_return flat;
}

QCoro::Task<QSet<QString>> loadPendingTables(Ref& ref)
{
    const std::optional<PosScopeSession> scope = watchPosScopeSession(ref);
    // Leaves PendingOrdersStore untouched, since nothing was searched.
    if (!scope)
        co_return QSet<QString>();
    const std::shared_ptr<OrderRemoteDataSource> orders = ref.read(orderRemoteDataSourceProvider);
    // A failure stays the provider's error: an empty set would show busy tables as free.
    auto search = orders->searchPendingOrdersFull(scope->accountKey, scope->locationId);
    PendingOrdersSearchResult result = co_await search;
    // Checked before ref is used again: a build that was replaced during the search must not
    // overwrite the store with its older result.
    if (!ref.mounted())
        co_return QSet<QString>();
    // An order paid here whose deletion the back office has not confirmed yet leaves its
    // table free.
    ref.read(paidOrderLedgerProvider)->passOver(scope->accountKey, result);
    // Taken after the paid orders are passed over and before the result is moved away on the next
    // line, so the ids and the stored search agree.
    const QSet<QString> tableIds = posPendingTableIds(result.orders);
    ref.notifier(pendingOrdersStoreProvider)->setState(std::move(result));
    co_return tableIds;
}

}  // namespace

QSet<QString> posPendingTableIds(const QList<Json>& orders)
{
    QSet<QString> ids;
    for (const Json& order : orders) {
        // Two open orders on one table add its id once.
        if (const std::optional<QString> tableId = openOrderRowTableId(order))
            ids.insert(*tableId);
    }
    return ids;
}

PosAllTablesReach posAllTablesReach(const QList<PosArea>& areas, const QList<PosTableWithArea>& rows)
{
    // Fewer rows and areas than the bounds: every area was asked.
    if (areas.size() <= posAllTablesAreaLimit && rows.size() < posAllTablesRowLimit)
        return {areas.size(), areas.size()};
    // Rows carry their area's id, so counting by it gives back how many tables each area
    // contributed, even though sorting has mixed the order of asking.
    QHash<QString, qsizetype> tablesOf;
    for (const PosTableWithArea& row : rows)
        ++tablesOf[row.areaId];
    PosAllTablesReach reach{0, areas.size()};
    qsizetype held = 0;
    for (const PosArea& area : areas) {
        // The same test in the same order as the load. Areas with 4,000, 6,000 and 5 tables give 2
        // of 3: after the second, 10,000 are held and the third was not asked.
        if (!posAllTablesAsksMore(reach.areasAsked, held))
            break;
        // An area without rows adds 0 but still counts as asked.
        held += tablesOf.value(area.areaId);
        ++reach.areasAsked;
    }
    return reach;
}

QString posAllTablesCutNote(const PosAllTablesReach& reach, const AppLocalizations& l)
{
    static constexpr TextPair kTablesOfSomeAreas{
        "Chỉ hiện bàn của %1 trên %2 khu vực: cửa hàng có quá nhiều khu vực hoặc bàn.",
        "Only the tables of %1 of %2 areas are listed: the store has too many areas or tables."};
    if (!reach.cut())
        return {};
    return l(kTablesOfSomeAreas)
        .arg(NumberFormatter::formatNumber(double(reach.areasAsked)), NumberFormatter::formatNumber(double(reach.areas)));
}

QList<PosTableWithArea> posFlattenTables(const QList<std::pair<PosArea, QList<PosTable>>>& areas)
{
    QList<PosTableWithArea> flat;
    // Counted first so that the list is allocated once, which matters for large floors.
    qsizetype count = 0;
    for (const auto& pair : areas)
        count += pair.second.size();
    flat.reserve(count);
    for (const auto& [area, tables] : areas) {
        for (const PosTable& table : tables)
            flat.append(PosTableWithArea{table, area.areaId, area.areaName, area.position, table.position});
    }
    // The area's position decides first: table 9 of area 1 comes before table 1 of area 2. The
    // sort is stable, so rows equal in both positions keep the order in which the server's lists
    // were appended.
    std::stable_sort(flat.begin(), flat.end(), [](const PosTableWithArea& a, const PosTableWithArea& b) {
        if (a.areaPosition != b.areaPosition)
            return a.areaPosition < b.areaPosition;
        return a.tablePosition < b.tablePosition;
    });
    return flat;
}

const FutureProvider<QList<PosArea>> posAreasProvider{
    QStringLiteral("posAreasProvider"), [](Ref& ref) {
        return loadPosList<PosArea>(ref, [](PosTableRemoteDataSource& source, const PosScopeSession& scope) {
            return source.fetchAreas(scope, kPosListFailure);
        });
    }};

const FutureProviderFamily<QList<PosTable>, QString> posTablesProvider{
    QStringLiteral("posTablesProvider"), [](Ref& ref, const QString& areaId) {
        // The area id is captured by value, as the fetch is kept in a coroutine that can outlive
        // the reference passed to this builder.
        return loadPosList<PosTable>(ref, [areaId](PosTableRemoteDataSource& source, const PosScopeSession& scope) {
            return source.fetchTables(scope, areaId, kPosListFailure);
        }, requirePosTablesKeyedOnce);
    }};

const FutureProvider<QList<PosTableWithArea>> posAllTablesFlatProvider{
    QStringLiteral("posAllTablesFlatProvider"), [](Ref& ref) { return loadAllTablesFlat(ref); }};

const FutureProvider<QList<PosFavourite>> posFavouritesProvider{
    QStringLiteral("posFavouritesProvider"), [](Ref& ref) {
        return loadPosList<PosFavourite>(ref, [](PosTableRemoteDataSource& source, const PosScopeSession& scope) {
            return source.fetchFavourites(scope, kPosListFailure);
        }, requirePosFavouritesKeyedOnce);
    }};

const FutureProviderFamily<QList<PosFavouriteItem>, QString> posFavouriteItemsProvider{
    QStringLiteral("posFavouriteItemsProvider"), [](Ref& ref, const QString& favouriteId) {
        return loadPosList<PosFavouriteItem>(
            ref, [favouriteId](PosTableRemoteDataSource& source, const PosScopeSession& scope) {
                return source.fetchFavouriteItems(scope, favouriteId, kPosListFailure);
            }, requirePosFavouriteItemsKeyedOnce);
    }};

const FutureProvider<QList<PosDiscount>> posDiscountsProvider{
    QStringLiteral("posDiscountsProvider"), [](Ref& ref) {
        return loadPosList<PosDiscount>(ref, [](PosTableRemoteDataSource& source, const PosScopeSession& scope) {
            return source.fetchActiveDiscounts(scope, kPosListFailure);
        }, requirePosDiscountsKeyedOnce);
    }};

// Not built on loadPosList, because it gives a set and writes to a second store.
const FutureProvider<QSet<QString>> posPendingTablesProvider{
    QStringLiteral("posPendingTablesProvider"), [](Ref& ref) { return loadPendingTables(ref); }};

}  // namespace brix
