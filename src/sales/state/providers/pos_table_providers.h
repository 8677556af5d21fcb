#pragma once

// The store data of the selling screen, loaded per selling scope: areas, tables, favourite
// menus, active discounts and the tables with an open sales order. Each loads on first
// read, keeps its value until invalidated or until the scope changes, and is empty
// without a session or store. The requests and the reading of their replies are the
// PosTableRemoteDataSource's: a list reply without a "data" array is an unreadable answer
// (the provider's error), as a failed request is. So is a list of tables, menus, menu entries
// or discounts in which two items share the key the screen keys it by (pos_list_keys.h).

#include "sales/data/datasources/pos_table_remote_data_source.h"
#include "sales/state/models/pos_discount.h"
#include "sales/state/models/pos_favourite.h"
#include "sales/state/models/pos_table.h"
#include "sales/state/models/pos_table_with_area.h"
#include "localization/app_localizations.h"
#include "platform/json/json.h"
#include "platform/state/state.h"

#include <QList>
#include <QSet>
#include <QString>

namespace brix {

// Areas by position. A failed request (no connection, time-out, error status) is held as
// the provider's error rather than an empty list: an empty list would claim that the store
// has no areas.
extern const FutureProvider<QList<PosArea>> posAreasProvider;
// The tables of one area (keyed by area id), by position; a failed request is an error.
extern const FutureProviderFamily<QList<PosTable>, QString> posTablesProvider;
// Every table of every area, by area position, then table position; the areas are asked for
// their tables in order while posAllTablesAsksMore holds (posAllTablesReach says how far).
extern const FutureProvider<QList<PosTableWithArea>> posAllTablesFlatProvider;
// A floor has a handful of areas, each asked for its tables one request at a time: a list
// of thousands of areas (a broken or hostile back office) would mean as many requests and
// as many cached lists before anything shows.
inline constexpr qsizetype posAllTablesAreaLimit = 200;
// A floor has a few hundred tables: once this many are held no further area is asked, so a
// back office answering every area with a huge list holds one such list, not two hundred.
inline constexpr qsizetype posAllTablesRowLimit = 10000;
// Whether the next area is asked for its tables, `asked` areas having given `held` tables.
inline bool posAllTablesAsksMore(qsizetype asked, qsizetype held)
{
    return asked < posAllTablesAreaLimit && held < posAllTablesRowLimit;
}
// The areas whose tables posAllTablesFlatProvider holds, of all the store's areas.
struct PosAllTablesReach {
    qsizetype areasAsked = 0;
    qsizetype areas = 0;
    bool cut() const { return areasAsked < areas; }
};
// How far the provider got over `areas` (as posAreasProvider gave them), from the rows it gave.
PosAllTablesReach posAllTablesReach(const QList<PosArea>& areas, const QList<PosTableWithArea>& rows);
// What a list of the floor's tables says when it was cut at the bounds ("Chỉ hiện bàn của 200
// trên 5.000 khu vực: ..."), so that it is never silently short; empty when it was not.
QString posAllTablesCutNote(const PosAllTablesReach& reach, const AppLocalizations& l);
// Favourite menus by position; a failed request is an error (an empty list would read as a
// store without menus).
extern const FutureProvider<QList<PosFavourite>> posFavouritesProvider;
// The items of one favourite menu (keyed by favourite id), by position; a failure is an error.
extern const FutureProviderFamily<QList<PosFavouriteItem>, QString> posFavouriteItemsProvider;
// Active discounts in the server's order; a failure is an error.
extern const FutureProvider<QList<PosDiscount>> posDiscountsProvider;
// Ids of the tables with an unpaid sales order. Also stores the whole search result in
// PendingOrdersStore. A failed search is held as the error (free-looking tables would
// invite a second order on a busy one) and leaves the store as it was.
extern const FutureProvider<QSet<QString>> posPendingTablesProvider;

// The next value of an async provider, loaded afresh first when its last load failed: a
// held failure (areas, tables, pending tables) is retried by the next read rather than kept
// until something invalidates it. A load still running is waited for, not restarted.
template <AsyncProviderLike P>
QCoro::Task<typename P::Value::ValueType> readPosRetryingFailure(ProviderContainer& container, const P& provider)
{
    if (container.read(provider).hasError())
        container.invalidate(provider);
    return container.readFuture(provider);
}

// The table ids of pending order rows ("table_id" as text; absent or null adds nothing).
QSet<QString> posPendingTableIds(const QList<Json>& orders);

// The flat list of the areas' tables, sorted by area position, then table position.
QList<PosTableWithArea> posFlattenTables(const QList<std::pair<PosArea, QList<PosTable>>>& areas);

}  // namespace brix
