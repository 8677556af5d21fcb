/*
 * Converts the back office's menu and slot records into StoreMenu and StoreMenuItem, rearranges
 * them, and builds the request bodies from them. Each value keeps its source record beside the
 * fields read from it, and the update bodies are made from the records, not from those fields. A
 * change of place therefore has to reach both, which placeAt does for moves and swaps.
 */
#include "features/settings/data/store_menu_bodies.h"

#include "core/model/record_json.h"
#include "sales/data/pos_selling_bodies.h"

namespace brix {

namespace {

// Set last by the body builders, so the session's ids replace any that a menu's record already
// carries.
Json withScope(Json body, const PosScopeSession& scope)
{
    body["accountId"] = posScopeAccountIdJson(scope);
    body["locationId"] = scope.locationId;
    return body;
}

// Building the record first and reading it back makes the fields and the record agree from the
// start.
StoreMenuItem storeMenuNewItem(const QString& id, const char* type, const QString& name, int slot)
{
    Json record = Json::object();
    record["item_id"] = id.toStdString();
    record["item_type"] = type;
    record["position"] = slot;
    record["item_name"] = name.toStdString();
    return storeMenuItemFromRecord(std::move(record));
}

// Writes the field and the record together: the page reads the first, while storeMenuItemsBody
// sends the second.
template <class Record>
void placeAt(Record& placed, int position)
{
    placed.position = position;
    placed.record["position"] = position;
}

}  // namespace

std::optional<int> storeMenuRecordPosition(const Json& record)
{
    const Json& value = record_json::member(record, "position");
    if (value.is_null())
        return std::nullopt;
    bool ok = false;
    const int position = record_json::valueText(value).trimmed().toInt(&ok);
    return ok ? std::optional<int>(position) : std::nullopt;
}

StoreMenu storeMenuFromRecord(Json record)
{
    StoreMenu menu;
    menu.id = record_json::memberText(record, "favourite_id");
    menu.name = record_json::memberText(record, "favourite_name");
    menu.position = storeMenuRecordPosition(record);
    // The record is moved only after the fields have been read from it; moving it earlier would
    // leave them nothing to read.
    menu.record = std::move(record);
    return menu;
}

StoreMenuItem storeMenuItemFromRecord(Json record)
{
    StoreMenuItem item;
    item.id = record_json::memberText(record, "item_id");
    const Json& name = record_json::member(record, "item_name");
    if (!name.is_null())
        item.name = name.is_string() ? QString::fromStdString(name.get<std::string>()) : jsonToQString(name);
    item.position = storeMenuRecordPosition(record);
    item.record = std::move(record);
    return item;
}

QList<StoreMenu> reorderStoreMenus(const QList<StoreMenu>& menus, int from, int to)
{
    const int count = int(menus.size());
    if (from < 0 || to < 0 || from >= count || to >= count || from == to)
        return menus;
    QList<StoreMenu> copy = menus;
    // `to` is an index in the finished list: moving 0 to 2 in A, B, C, D leaves B, C, D, then
    // gives B, C, A, D. All positions are then renumbered from 0, which also fills in missing
    // ones.
    StoreMenu moved = copy.takeAt(from);
    copy.insert(to, std::move(moved));
    for (int i = 0; i < copy.size(); ++i)
        placeAt(copy[i], i);
    return copy;
}

QList<StoreMenuItem> storeMenuItemsWithMovedSlot(const QList<StoreMenuItem>& items, int from, int to)
{
    QList<StoreMenuItem> moved;
    moved.reserve(items.size());
    for (StoreMenuItem item : items) {
        // An item without a slot gets -1 and so matches no slot numbered from 0. With items at 2
        // and 5, moving 2 to 5 swaps their positions; if 5 is empty, only the first changes. The
        // list's order stays the same.
        const int at = item.position.value_or(-1);
        if (at == from)
            placeAt(item, to);
        else if (at == to)
            placeAt(item, from);
        moved.append(std::move(item));
    }
    return moved;
}

StoreMenuItem storeMenuProductItem(const PosProduct& product, int slot)
{
    return storeMenuNewItem(product.productId, "2", product.productName, slot);
}

StoreMenuItem storeMenuDiscountItem(const PosDiscount& discount, int slot)
{
    return storeMenuNewItem(discount.id, "3", discount.name, slot);
}

Json storeMenuScopeQuery(const PosScopeSession& scope)
{
    return withScope(Json::object(), scope);
}

Json storeMenuCreateBody(const QString& name, const PosScopeSession& scope)
{
    Json body = Json::object();
    body["favourite_name"] = name.toStdString();
    body["description"] = "";
    body["items"] = Json::array();
    return withScope(std::move(body), scope);
}

Json storeMenuPositionBody(const StoreMenu& menu, int position, const PosScopeSession& scope)
{
    Json body = menu.record;
    body["position"] = position;
    return withScope(std::move(body), scope);
}

Json storeMenuItemsBody(const StoreMenu& menu, const QList<StoreMenuItem>& items, const PosScopeSession& scope,
                        const std::optional<QString>& newName)
{
    // Starting from a copy of the record keeps its other fields. "items" is replaced whole, so an
    // item missing from the given list is missing from the body too.
    Json body = menu.record;
    if (newName)
        body["favourite_name"] = newName->toStdString();
    Json list = Json::array();
    for (const StoreMenuItem& item : items)
        list.push_back(item.record);
    body["items"] = std::move(list);
    return withScope(std::move(body), scope);
}

}  // namespace brix
