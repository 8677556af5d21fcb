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
    Json raw = request.query.value("locationId", Json());
    if (FakeDataStore::keyText(raw).empty() && request.jsonBody().is_object())
        raw = request.jsonBody().value("locationId", Json());
    if (FakeDataStore::keyText(raw).empty())
        return std::nullopt;
    return permittedLocation(signedInUser(request, store), store, raw);
}

FakeReply sellingScopeRefusal()
{
    return FakeReply::error(404, QStringLiteral("Location not found"));
}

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
    const SearchResult found = searchRecords(recordsOfLocation(store.collection("areas"), *location),
                                             request.jsonBody().value("params", Json::object()), {"area_name"});
    return FakeReply::envelope(found.rows, true, QStringLiteral("Success"), found.total);
}

FakeReply areaTables(const RecordedRequest& request, FakeDataStore& store)
{
    const auto location = sellingScopeLocation(request, store);
    if (!location)
        return sellingScopeRefusal();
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
    for (const Json& favourite : recordsOfLocation(store.collection("favourites"), *location)) {
        if (FakeDataStore::keyText(favourite.value("favourite_id", Json())) == id)
            return FakeReply::ok(favourite.value("items", Json::array()));
    }
    return FakeReply::error(404, QStringLiteral("Favourite not found"));
}

FakeReply activeDiscounts(const RecordedRequest& request, FakeDataStore& store)
{
    const auto location = sellingScopeLocation(request, store);
    if (!location)
        return sellingScopeRefusal();
    Json rows = Json::array();
    for (const Json& discount : recordsOfLocation(store.collection("discounts"), *location)) {
        if (discount.value("is_active", false))
            rows.push_back(discount);
    }
    return FakeReply::ok(rows);
}

// The grid's pages: every product of the catalogue is sold in every store of the account.
FakeReply searchProductsForPos(const RecordedRequest& request, FakeDataStore& store)
{
    const auto location = sellingScopeLocation(request, store);
    if (!location)
        return sellingScopeRefusal();
    const SearchResult found = searchRecords(store.collection("products"),
                                             request.jsonBody().value("params", Json::object()),
                                             {"product_name", "product_code", "sku", "barcode"});
    return FakeReply::envelope(found.rows, true, QStringLiteral("Success"), found.total);
}

}  // namespace

void registerSellingScopeRoutes(FakeBackOffice& backOffice)
{
    backOffice.route(QStringLiteral("POST"), QStringLiteral("/api/area/search"), searchAreas);
    backOffice.route(QStringLiteral("GET"), QStringLiteral("/api/area/:id/tables"), areaTables);
    backOffice.route(QStringLiteral("GET"), QStringLiteral("/api/favourite"), favourites);
    backOffice.route(QStringLiteral("GET"), QStringLiteral("/api/favourite/:id/items"), favouriteItems);
    backOffice.route(QStringLiteral("GET"), QStringLiteral("/api/discount/active"), activeDiscounts);
    backOffice.route(QStringLiteral("POST"), QStringLiteral("/api/product/search-for-pos"), searchProductsForPos);
}

}  // namespace brix::testing
