// What the selling screen loads for its account and store: areas and their tables,
// favourite menus with their items, active discounts and the product grid's pages.

#include "backoffice/back_office_routes.h"
#include "backoffice/fake_back_office.h"
#include "backoffice/routes/record_search.h"

namespace brix::testing {

namespace {

// The permitted store of the request ("locationId" in the query or the body), or none.
std::optional<std::string> sellingScopeLocation(const RecordedRequest& request, const FakeDataStore& store)
{
    // The query is asked first and the body only when the query gives no key text, so a locationId
    // sent in both places is read from the query.
    Json raw = request.query.value("locationId", Json());
    // The is_object test has to come first, because value() throws on a Json that is not an
    // object; a request without a JSON object body then simply falls through to the next check.
    if (FakeDataStore::keyText(raw).empty() && request.jsonBody().is_object())
        raw = request.jsonBody().value("locationId", Json());
    if (FakeDataStore::keyText(raw).empty())
        return std::nullopt;
    // The result is empty both when no store is named and when the user may not use the named one,
    // so the handlers answer the two cases alike.
    return permittedLocation(signedInUser(request, store), store, raw);
}

FakeReply sellingScopeRefusal()
{
    return FakeReply::error(404, QStringLiteral("Location not found"));
}

// Copies the matching records into a new array, so callers can change the rows without touching
// the store. Ids are compared as key texts because location_id may be stored as a number
// (createFavourite writes one) while the wanted location is a text.
Json recordsOfLocation(const Json& records, const std::string& location)
{
    Json rows = Json::array();
    for (const Json& record : records) {
        if (FakeDataStore::keyText(record.value("location_id", Json())) == location)
            rows.push_back(record);
    }
    return rows;
}

FakeReply searchAreas(const RecordedRequest& request, FakeDataStore& store)
{
    const auto location = sellingScopeLocation(request, store);
    if (!location)
        return sellingScopeRefusal();
    // The areas are narrowed to the store before the search runs, so the total in the reply counts
    // this store's matches and not those of the whole collection.
    const SearchResult found = searchRecords(recordsOfLocation(store.collection("areas"), *location),
                                             request.jsonBody().value("params", Json::object()), {"area_name"});
    return FakeReply::envelope(found.rows, true, QStringLiteral("Success"), found.total);
}

FakeReply areaTables(const RecordedRequest& request, FakeDataStore& store)
{
    const auto location = sellingScopeLocation(request, store);
    if (!location)
        return sellingScopeRefusal();
    // The path gives the area id as text, hence the comparison by key text below. A table must
    // match both the store and the area, and an area that is unknown or belongs to another store
    // gives an empty list, not a 404.
    const std::string areaId = request.pathParams.value(QStringLiteral("id")).toStdString();
    Json rows = Json::array();
    for (const Json& table : recordsOfLocation(store.collection("tables"), *location)) {
        if (FakeDataStore::keyText(table.value("area_id", Json())) == areaId)
            rows.push_back(table);
    }
    return FakeReply::ok(rows);
}

FakeReply favourites(const RecordedRequest& request, FakeDataStore& store)
{
    const auto location = sellingScopeLocation(request, store);
    if (!location)
        return sellingScopeRefusal();
    Json rows = Json::array();
    // The loop variable is a copy on purpose: erasing "items" shortens the reply and leaves the
    // stored menu whole. The items are fetched per menu through favouriteItems.
    for (Json favourite : recordsOfLocation(store.collection("favourites"), *location)) {
        favourite.erase("items");
        rows.push_back(favourite);
    }
    return FakeReply::ok(rows);
}

FakeReply favouriteItems(const RecordedRequest& request, FakeDataStore& store)
{
    const auto location = sellingScopeLocation(request, store);
    if (!location)
        return sellingScopeRefusal();
    const std::string id = request.pathParams.value(QStringLiteral("id")).toStdString();
    // Looking only among the store's own menus makes another store's id end in the same 404 as an
    // unknown one. A menu without "items" gives an empty list.
    for (const Json& favourite : recordsOfLocation(store.collection("favourites"), *location)) {
        if (FakeDataStore::keyText(favourite.value("favourite_id", Json())) == id)
            return FakeReply::ok(favourite.value("items", Json::array()));
    }
    return FakeReply::error(404, QStringLiteral("Favourite not found"));
}

// Gives a pointer into the stored array, so a write through it changes the store directly, or null
// when no menu has both this store and this id. Use it before anything is added to or erased from
// "favourites", since either can leave it dangling.
Json* favouriteOfLocation(FakeDataStore& store, const std::string& location, const std::string& id)
{
    for (Json& favourite : store.collection("favourites")) {
        if (FakeDataStore::keyText(favourite.value("location_id", Json())) == location
            && FakeDataStore::keyText(favourite.value("favourite_id", Json())) == id)
            return &favourite;
    }
    return nullptr;
}

// The menu page's writes: a new menu goes last; an update takes the sent keys (its whole
// item list included), the scope keys aside.
FakeReply createFavourite(const RecordedRequest& request, FakeDataStore& store)
{
    const auto location = sellingScopeLocation(request, store);
    if (!location)
        return sellingScopeRefusal();
    const Json& body = request.jsonBody();
    const Json name = body.value("favourite_name", Json());
    // The type is tested before get<std::string>(), which throws on other types. A name of blanks
    // is refused, but an accepted name is stored as it was sent, without trimming.
    if (!name.is_string() || QString::fromStdString(name.get<std::string>()).trimmed().isEmpty())
        return FakeReply::error(400, QStringLiteral("favourite_name is required"));
    int next = 1;
    int position = 0;
    Json& favourites = store.collection("favourites");
    // One pass works out two numbers of different scope: the id counts over the menus of all
    // stores, the position only over this store's. With F1 and F7 stored, and positions 0 and 1 in
    // this store, the new menu becomes F8 at position 2; with no menus at all it becomes F1 at
    // position 0.
    for (const Json& favourite : favourites) {
        const QString id = QString::fromStdString(FakeDataStore::keyText(favourite.value("favourite_id", Json())));
        // toInt gives 0 when the rest is not a number, so such an id only proposes 1 and cannot
        // disturb the maximum.
        if (id.startsWith(QLatin1Char('F')))
            next = std::max(next, id.mid(1).toInt() + 1);
        if (FakeDataStore::keyText(favourite.value("location_id", Json())) == *location)
            position = std::max(position, QString::fromStdString(FakeDataStore::keyText(favourite.value("position", Json()))).toInt() + 1);
    }
    Json favourite = Json::object();
    favourite["favourite_id"] = "F" + std::to_string(next);
    favourite["favourite_name"] = name;
    favourite["description"] = body.value("description", Json(""));
    favourite["position"] = position;
    // Turns the store's key text back into a number; stoll throws on a text that does not start
    // with one, so store ids in the fixtures have to be numeric.
    favourite["location_id"] = std::stoll(*location);
    favourite["disp_status"] = "1";
    favourite["items"] = body.value("items", Json::array());
    favourite["reg_dttm"] = backOfficeNow();
    favourite["upd_dttm"] = backOfficeNow();
    // The full menu is stored before "items" is dropped from the local copy. The other way round
    // the store would lose the items; as it stands, the reply has the shape of a row from
    // favourites.
    favourites.push_back(favourite);
    favourite.erase("items");
    return FakeReply::ok(favourite, QStringLiteral("Tạo nhóm menu thành công"));
}

FakeReply updateFavourite(const RecordedRequest& request, FakeDataStore& store)
{
    const auto location = sellingScopeLocation(request, store);
    if (!location)
        return sellingScopeRefusal();
    Json* favourite = favouriteOfLocation(store, *location, request.pathParams.value(QStringLiteral("id")).toStdString());
    if (!favourite)
        return FakeReply::error(404, QStringLiteral("Favourite not found"));
    const Json& body = request.jsonBody();
    if (!body.is_object())
        return FakeReply::error(400, QStringLiteral("A JSON object is required"));
    // A merge, not a replacement: keys that are not sent keep their values, while a key sent as
    // null is stored as null.
    for (auto it = body.begin(); it != body.end(); ++it) {
        // Skipping these keeps the menu's id and store fixed, although the body may well carry
        // locationId to name the scope of the request.
        if (it.key() == "accountId" || it.key() == "locationId" || it.key() == "favourite_id" || it.key() == "location_id")
            continue;
        (*favourite)[it.key()] = it.value();
    }
    (*favourite)["upd_dttm"] = backOfficeNow();
    return FakeReply::ok(nullptr, QStringLiteral("Cập nhật nhóm menu thành công"));
}

FakeReply deleteFavourite(const RecordedRequest& request, FakeDataStore& store)
{
    const auto location = sellingScopeLocation(request, store);
    if (!location)
        return sellingScopeRefusal();
    const std::string id = request.pathParams.value(QStringLiteral("id")).toStdString();
    if (!favouriteOfLocation(store, *location, id))
        return FakeReply::error(404, QStringLiteral("Favourite not found"));
    Json& favourites = store.collection("favourites");
    for (auto it = favourites.begin(); it != favourites.end(); ++it) {
        if (FakeDataStore::keyText(it->value("favourite_id", Json())) == id) {
            favourites.erase(it);
            // erase invalidates the iterator, so the loop must end here.
            break;
        }
    }
    return FakeReply::ok(nullptr, QStringLiteral("Xóa nhóm menu thành công"));
}

FakeReply activeDiscounts(const RecordedRequest& request, FakeDataStore& store)
{
    const auto location = sellingScopeLocation(request, store);
    if (!location)
        return sellingScopeRefusal();
    Json rows = Json::array();
    for (const Json& discount : recordsOfLocation(store.collection("discounts"), *location)) {
        // A discount without is_active counts as inactive. The value is read as a boolean, so
        // fixtures need true or false there; a number or a text would throw.
        if (discount.value("is_active", false))
            rows.push_back(discount);
    }
    return FakeReply::ok(rows);
}

// The grid's pages: the catalogue and the rest of the demo menu (kept apart so that the
// catalogue's own searches keep their small fixture), sold in every store of the account.
FakeReply searchProductsForPos(const RecordedRequest& request, FakeDataStore& store)
{
    const auto location = sellingScopeLocation(request, store);
    if (!location)
        return sellingScopeRefusal();
    // This is a copy of the catalogue, so adding the extra products below does not make them part
    // of "products". The location found above only admits the request and filters nothing here.
    Json menu = store.collection("products");
    for (const Json& product : store.collection("menu_products_extra"))
        menu.push_back(product);
    const SearchResult found = searchRecords(menu,
                                             request.jsonBody().value("params", Json::object()),
                                             {"product_name", "product_code", "sku", "barcode"});
    return FakeReply::envelope(found.rows, true, QStringLiteral("Success"), found.total);
}

}  // namespace

// The method and the path together choose the handler, as with GET and POST on /api/favourite. The
// ":id" in a path must keep its name, because the handlers read pathParams by "id".
void registerSellingScopeRoutes(FakeBackOffice& backOffice)
{
    backOffice.route(QStringLiteral("POST"), QStringLiteral("/api/area/search"), searchAreas);
    backOffice.route(QStringLiteral("GET"), QStringLiteral("/api/area/:id/tables"), areaTables);
    backOffice.route(QStringLiteral("GET"), QStringLiteral("/api/favourite"), favourites);
    backOffice.route(QStringLiteral("GET"), QStringLiteral("/api/favourite/:id/items"), favouriteItems);
    backOffice.route(QStringLiteral("POST"), QStringLiteral("/api/favourite"), createFavourite);
    backOffice.route(QStringLiteral("PUT"), QStringLiteral("/api/favourite/:id"), updateFavourite);
    backOffice.route(QStringLiteral("DELETE"), QStringLiteral("/api/favourite/:id"), deleteFavourite);
    backOffice.route(QStringLiteral("GET"), QStringLiteral("/api/discount/active"), activeDiscounts);
    backOffice.route(QStringLiteral("POST"), QStringLiteral("/api/product/search-for-pos"), searchProductsForPos);
}

}  // namespace brix::testing
