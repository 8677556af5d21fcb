#pragma once

// The store's menus of favourites and their slots as the menu page holds them, read from
// the back office's records, and the bodies the page's edits are sent in.

#include "platform/json/json.h"
#include "sales/state/models/pos_discount.h"
#include "sales/state/models/pos_product.h"
#include "sales/state/providers/pos_session_scope.h"

#include <QList>
#include <QString>

#include <optional>

namespace brix {

// One menu. The record goes back whole in an update, so fields the page does not know stay.
struct StoreMenu {
    QString id;                   // "favourite_id"
    QString name;                 // "favourite_name"
    std::optional<int> position;  // none when missing or not a number
    Json record;
};

// One filled slot of a menu.
struct StoreMenuItem {
    QString id;                   // "item_id"
    QString name;                 // "item_name"
    std::optional<int> position;  // the slot; none when missing or not a number
    Json record;
};

// "position" read through its text form.
std::optional<int> storeMenuRecordPosition(const Json& record);
StoreMenu storeMenuFromRecord(Json record);
StoreMenuItem storeMenuItemFromRecord(Json record);

// The menus with the one at `from` moved to `to`, each record's "position" its new index;
// the list unchanged when an index lies outside it or both are equal.
QList<StoreMenu> reorderStoreMenus(const QList<StoreMenu>& menus, int from, int to);
// The items with the item at `from` moved to `to` and one at `to` (a swap) moved to `from`.
QList<StoreMenuItem> storeMenuItemsWithMovedSlot(const QList<StoreMenuItem>& items, int from, int to);

// A product ("item_type" "2") or a discount ("3") put at a slot.
StoreMenuItem storeMenuProductItem(const PosProduct& product, int slot);
StoreMenuItem storeMenuDiscountItem(const PosDiscount& discount, int slot);

// The store's scope, as the query of a read or a delete.
Json storeMenuScopeQuery(const PosScopeSession& scope);
// A new empty menu.
Json storeMenuCreateBody(const QString& name, const PosScopeSession& scope);
// The menu at its place in the list: its record with "position".
Json storeMenuPositionBody(const StoreMenu& menu, int position, const PosScopeSession& scope);
// The menu's record, renamed when a name is given, with these items' records as its slots.
Json storeMenuItemsBody(const StoreMenu& menu, const QList<StoreMenuItem>& items, const PosScopeSession& scope,
                        const std::optional<QString>& newName = std::nullopt);

}  // namespace brix
