// The store's floor plan as the settings pages write it: areas and their tables. The writes
// go to the same "areas" and "tables" records the selling screen reads, so each one shows in
// the next area search or table list.

#include "backoffice/back_office_routes.h"
#include "backoffice/fake_back_office.h"

#include <algorithm>

namespace brix::testing {

namespace {

// The permitted store named by "locationId" (the body for writes, the query for deletes).
std::optional<std::string> floorPlanLocation(const RecordedRequest& request, const FakeDataStore& store)
{
    // The query is asked first and the body only when the query names no store. The object check
    // comes before value(), which throws on a body of another JSON type.
    Json raw = request.query.value("locationId", Json());
    if (FakeDataStore::keyText(raw).empty() && request.jsonBody().is_object())
        raw = request.jsonBody().value("locationId", Json());
    // An empty result covers a store the signed-in user may not use; the handlers turn it into the
    // noStore answer before they touch a record.
    return permittedLocation(signedInUser(request, store), store, raw);
}

// Stored ids keep the fixtures' number form when the text is a number.
Json floorPlanKey(const std::string& text)
{
    bool numeric = false;
    // "12" becomes the number 12, while a text such as "A1" stays as it is.
    const qint64 number = QString::fromStdString(text).toLongLong(&numeric);
    return numeric ? Json(number) : Json(text);
}

bool sameText(const Json& value, const std::string& text)
{
    // Comparing text forms lets the id "3" from a path match a stored 3.
    return FakeDataStore::keyText(value) == text;
}

// A trimmed, non-empty text member of the body, or none.
std::optional<std::string> requiredName(const Json& body, const char* key)
{
    // A number or null is refused like a missing member. "  Bar " gives "Bar", and a text of
    // blanks gives none.
    const Json value = body.value(key, Json());
    if (!value.is_string())
        return std::nullopt;
    const QString name = QString::fromStdString(value.get<std::string>()).trimmed();
    if (name.isEmpty())
        return std::nullopt;
    return name.toStdString();
}

Json* areaOf(FakeDataStore& store, const std::string& location, const std::string& areaId)
{
    // Store and id must both match, so an area of another store counts as not found. The pointer
    // leads into the stored list and dangles once the areas are added to or replaced.
    for (Json& area : store.collection("areas")) {
        if (sameText(area.value("location_id", Json()), location) && sameText(area.value("area_id", Json()), areaId))
            return &area;
    }
    return nullptr;
}

Json* tableOf(FakeDataStore& store, const std::string& location, const std::string& tableId)
{
    // Same rule as areaOf: a table is found only through its own store, and the pointer holds
    // until the list of tables changes.
    for (Json& table : store.collection("tables")) {
        if (sameText(table.value("location_id", Json()), location) && sameText(table.value("table_id", Json()), tableId))
            return &table;
    }
    return nullptr;
}

// One past the largest position of the records of this store (and area, for tables).
qint64 nextPosition(const Json& records, const std::string& location, const Json* areaId = nullptr)
{
    // Starting from 0 gives the first record position 1. Gaps are not filled: positions 1, 2 and 5
    // give 6. A position that is not an integer is passed over.
    qint64 last = 0;
    for (const Json& record : records) {
        if (!sameText(record.value("location_id", Json()), location))
            continue;
        // Tables are counted within one area; for areas no id is passed and the whole store
        // counts.
        if (areaId && !sameText(record.value("area_id", Json()), FakeDataStore::keyText(*areaId)))
            continue;
        const Json position = record.value("position", Json());
        if (position.is_number_integer())
            last = std::max(last, position.get<qint64>());
    }
    return last + 1;
}

// Drops the records of this store whose `key` has the text `id`.
void removeOfStore(FakeDataStore& store, const std::string& name, const std::string& location, const char* key,
                   const std::string& id)
{
    // FakeDataStore::remove matches a single member and would also take another store's records
    // with the same id, so the list is rebuilt here with both conditions. The last given ids are
    // untouched, so a removed id does not come back.
    Json kept = Json::array();
    for (const Json& record : store.collection(name)) {
        if (!(sameText(record.value("location_id", Json()), location) && sameText(record.value(key, Json()), id)))
            kept.push_back(record);
    }
    store.setCollection(name, std::move(kept));
}

FakeReply noStore()
{
    return FakeReply::error(404, QStringLiteral("Location not found"));
}

FakeReply createArea(const RecordedRequest& request, FakeDataStore& store)
{
    const auto location = floorPlanLocation(request, store);
    if (!location)
        return noStore();
    const auto name = requiredName(request.jsonBody(), "area_name");
    if (!name)
        return FakeReply::error(400, QStringLiteral("area_name is required"));
    // The null id makes insert give the next free one. The store id goes through floorPlanKey, so
    // it is kept as a number when it reads as one.
    Json area{{"area_id", nullptr},
              {"area_name", *name},
              {"position", nextPosition(store.collection("areas"), *location)},
              {"location_id", floorPlanKey(*location)},
              {"disp_status", "1"}};
    // insert returns the stored record, so the answer carries the new id.
    return FakeReply::ok(store.insert("areas", std::move(area), "area_id"), QStringLiteral("Created"));
}

FakeReply renameArea(const RecordedRequest& request, FakeDataStore& store)
{
    const auto location = floorPlanLocation(request, store);
    if (!location)
        return noStore();
    // An unknown area is answered before the name is looked at, and the record is written only
    // after both checks have passed.
    Json* area = areaOf(store, *location, request.pathParams.value(QStringLiteral("id")).toStdString());
    if (!area)
        return FakeReply::error(404, QStringLiteral("Area not found"));
    const auto name = requiredName(request.jsonBody(), "area_name");
    if (!name)
        return FakeReply::error(400, QStringLiteral("area_name is required"));
    (*area)["area_name"] = *name;
    return FakeReply::ok(*area, QStringLiteral("Updated"));
}

// The area goes, and its tables with it: nothing could show them any more.
FakeReply deleteArea(const RecordedRequest& request, FakeDataStore& store)
{
    const auto location = floorPlanLocation(request, store);
    if (!location)
        return noStore();
    const std::string id = request.pathParams.value(QStringLiteral("id")).toStdString();
    Json* area = areaOf(store, *location, id);
    if (!area)
        return FakeReply::error(404, QStringLiteral("Area not found"));
    // Copied first, because replacing the list below leaves `area` dangling. The answer then shows
    // the id in its stored form.
    const Json areaId = (*area)["area_id"];
    removeOfStore(store, "tables", *location, "area_id", id);
    removeOfStore(store, "areas", *location, "area_id", id);
    return FakeReply::ok(Json{{"area_id", areaId}}, QStringLiteral("Deleted"));
}

FakeReply createTable(const RecordedRequest& request, FakeDataStore& store)
{
    const auto location = floorPlanLocation(request, store);
    if (!location)
        return noStore();
    const Json& body = request.jsonBody();
    const auto name = requiredName(body, "table_name");
    if (!name)
        return FakeReply::error(400, QStringLiteral("table_name is required"));
    // The area is part of the body, so an unknown one is a 400 and not a 404. The id may be sent
    // as 4 or "4"; a missing one becomes the empty text. The lookup also keeps a table out of
    // another store's area.
    const Json* area = areaOf(store, *location, FakeDataStore::keyText(body.value("area_id", Json())));
    if (!area)
        return FakeReply::error(400, QStringLiteral("Area not found"));
    const Json areaId = (*area)["area_id"];
    // The null id is filled by insert. The position counts only this area's tables: with tables at
    // 1 and 2 the new one gets 3.
    Json table{{"table_id", nullptr},
               {"table_name", *name},
               {"area_id", areaId},
               {"position", nextPosition(store.collection("tables"), *location, &areaId)},
               {"location_id", floorPlanKey(*location)},
               {"disp_status", "1"}};
    return FakeReply::ok(store.insert("tables", std::move(table), "table_id"), QStringLiteral("Created"));
}

// Renames a table and moves it to the named area (to the end of that area's tables).
FakeReply updateTable(const RecordedRequest& request, FakeDataStore& store)
{
    const auto location = floorPlanLocation(request, store);
    if (!location)
        return noStore();
    const Json& body = request.jsonBody();
    Json* table = tableOf(store, *location, request.pathParams.value(QStringLiteral("id")).toStdString());
    if (!table)
        return FakeReply::error(404, QStringLiteral("Table not found"));
    const auto name = requiredName(body, "table_name");
    if (!name)
        return FakeReply::error(400, QStringLiteral("table_name is required"));
    // Looked up before the first write, so a refused request leaves the table as it was.
    const Json* area = areaOf(store, *location, FakeDataStore::keyText(body.value("area_id", Json())));
    if (!area)
        return FakeReply::error(400, QStringLiteral("Area not found"));
    const Json areaId = (*area)["area_id"];
    // Text forms are compared, so 4 and "4" are the same area and the table keeps its position. On
    // a real move the position is worked out before "area_id" changes: a table at 7 moving to an
    // area that ends at 2 gets 3, whereas the other order would count the table itself and give 8.
    if (!sameText((*table).value("area_id", Json()), FakeDataStore::keyText(areaId))) {
        (*table)["position"] = nextPosition(store.collection("tables"), *location, &areaId);
        (*table)["area_id"] = areaId;
    }
    (*table)["table_name"] = *name;
    return FakeReply::ok(*table, QStringLiteral("Updated"));
}

FakeReply deleteTable(const RecordedRequest& request, FakeDataStore& store)
{
    const auto location = floorPlanLocation(request, store);
    if (!location)
        return noStore();
    const std::string id = request.pathParams.value(QStringLiteral("id")).toStdString();
    // removeOfStore does not tell whether it dropped something, so the table is looked for first.
    if (!tableOf(store, *location, id))
        return FakeReply::error(404, QStringLiteral("Table not found"));
    removeOfStore(store, "tables", *location, "table_id", id);
    // The id comes from the path as text and is answered as a number when it reads as one.
    return FakeReply::ok(Json{{"table_id", floorPlanKey(id)}}, QStringLiteral("Deleted"));
}

}  // namespace

void registerAreaTableRoutes(FakeBackOffice& backOffice)
{
    // The handlers read ":id" back as the path parameter "id", so the two names must change
    // together.
    backOffice.route(QStringLiteral("POST"), QStringLiteral("/api/area"), createArea);
    backOffice.route(QStringLiteral("PUT"), QStringLiteral("/api/area/:id"), renameArea);
    backOffice.route(QStringLiteral("DELETE"), QStringLiteral("/api/area/:id"), deleteArea);
    backOffice.route(QStringLiteral("POST"), QStringLiteral("/api/table"), createTable);
    backOffice.route(QStringLiteral("PUT"), QStringLiteral("/api/table/:id"), updateTable);
    backOffice.route(QStringLiteral("DELETE"), QStringLiteral("/api/table/:id"), deleteTable);
}

}  // namespace brix::testing
