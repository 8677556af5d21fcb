// What the sync engine asks of the back office: changed products, customers and
// promotions page by page, queued invoices, and generic record changes.

#include "backoffice/back_office_routes.h"
#include "backoffice/fake_back_office.h"

#include <QDateTime>

#include <string_view>

namespace brix::testing {

namespace {

// The local time from year down to second, with fixed widths. pullPage compares these texts
// directly, so another format here would break its "changed after" test.
std::string nowText()
{
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toStdString();
}

// Values of bracketed queries arrive as texts.
qint64 integerParam(const Json& value, qint64 fallback)
{
    if (value.is_number_integer())
        return value.get<qint64>();
    if (value.is_string()) {
        bool ok = false;
        // The ok flag separates a real "0" from a text that is no number, which also converts to
        // 0; the latter takes the fallback.
        const qint64 number = QString::fromStdString(value.get<std::string>()).toLongLong(&ok);
        if (ok)
            return number;
    }
    return fallback;
}

// A record with no account_id, or a null one, counts as belonging to every account; otherwise the
// ids must match as key texts.
bool ofUserAccount(const Json& record, const Json& user)
{
    const auto it = record.find("account_id");
    return it == record.end() || it->is_null()
           || FakeDataStore::keyText(*it) == FakeDataStore::keyText(user.value("account_id", Json()));
}

// One page of a collection, in stored order (the back office promises no order), of the
// records changed after params.filter.upd_dttm.greaterThan.
FakeReply pullPage(const std::string& collection, const Json& params, const Json& user, FakeDataStore& store)
{
    const Json paging = params.is_object() ? params.value("paging", Json::object()) : Json::object();
    // A missing size gives 20 and a missing page number 1, while zero or negative values are
    // raised to 1, so the offset computed below cannot be negative.
    const qint64 pageSize = std::max<qint64>(1, integerParam(paging.value("pageSize", Json()), 20));
    const qint64 pageNumber = std::max<qint64>(1, integerParam(paging.value("pageNumber", Json()), 1));
    std::string after;
    // The contains tests are needed because operator[] on a const Json must not be used with an
    // absent key. When any level is missing, the text stays empty and no record is left out by its
    // date.
    if (params.is_object() && params.contains("filter")) {
        const Json& filter = params["filter"];
        if (filter.is_object() && filter.contains("upd_dttm") && filter["upd_dttm"].is_object())
            after = FakeDataStore::keyText(filter["upd_dttm"].value("greaterThan", Json()));
    }
    Json page = Json::array();
    qint64 matching = 0;
    // Pages count from 1: page 3 of size 20 starts at offset 40 and takes the matches 40 to 59.
    const qint64 first = (pageNumber - 1) * pageSize;
    for (const Json& record : store.collection(collection)) {
        if (!ofUserAccount(record, user))
            continue;
        // "yyyy-MM-dd HH:mm:ss" texts compare like the times they write.
        if (!after.empty() && FakeDataStore::keyText(record.value("upd_dttm", Json())) <= after)
            continue;
        // The count goes on after the page is full, because the reply's total covers all matching
        // records. A page past the end is empty but still carries that total.
        if (matching >= first && matching < first + pageSize)
            page.push_back(record);
        ++matching;
    }
    return FakeReply::envelope(page, true, QStringLiteral("Success"), matching);
}

FakeReply pullByQuery(const std::string& collection, const RecordedRequest& request, FakeDataStore& store)
{
    // The params come out of the query string here, which is why the paging numbers may be texts
    // and go through integerParam.
    return pullPage(collection, request.query.value("params", Json::object()), signedInUser(request, store), store);
}

struct Entity {
    const char* path;        // "/api/product"
    const char* collection;  // "products"
    const char* idKey;       // "product_id"
};

constexpr Entity kEntities[] = {
    {"/api/product", "products", "product_id"},
    {"/api/customer", "customers", "customer_id"},
    {"/api/promotion", "promotions", "promotion_program_id"},
};

void registerRecordChanges(FakeBackOffice& backOffice, const Entity& entity)
{
    const QString path = QString::fromLatin1(entity.path);
    const QString withId = path + QStringLiteral("/:id");
    // The entity is captured by copy, so the handler does not depend on the caller's object after
    // registration. One handler serves all three methods, since syncRecordChange tells them apart
    // by request.method.
    const auto handler = [entity](const RecordedRequest& request, FakeDataStore& store) {
        return syncRecordChange(entity.collection, entity.idKey, request, store);
    };
    backOffice.route(QStringLiteral("POST"), path, handler);
    backOffice.route(QStringLiteral("PUT"), withId, handler);
    backOffice.route(QStringLiteral("DELETE"), withId, handler);
}

}  // namespace

FakeReply syncRecordChange(const char* collection, const char* idKey, const RecordedRequest& request,
                           FakeDataStore& store)
{
    if (request.method == QLatin1String("POST")) {
        // The body is copied first and the account and dates are set afterwards, so values sent
        // for those keys are overwritten.
        Json record = request.jsonBody();
        record["account_id"] = signedInUser(request, store).value("account_id", Json());
        record["reg_dttm"] = nowText();
        record["upd_dttm"] = nowText();
        return FakeReply::ok(store.insert(collection, record, idKey));
    }
    const std::string id = request.pathParams.value(QStringLiteral("id")).toStdString();
    Json* record = store.find(collection, idKey, id);
    // A record of another account gets the same 404 as one that does not exist. A record without
    // an account passes and can be changed by any signed-in user.
    if (!record || !ofUserAccount(*record, signedInUser(request, store)))
        return FakeReply::error(404, QStringLiteral("Record not found"));
    if (request.method == QLatin1String("DELETE")) {
        // The pointer found above must not be used after this removal, so the reply carries no
        // record.
        store.remove(collection, idKey, id);
        return FakeReply::ok(nullptr, QStringLiteral("Deleted"));
    }
    for (const auto& [key, value] : request.jsonBody().items()) {
        // The id stays fixed whatever the body says. The new upd_dttm is written after this loop,
        // so it replaces a sent one and later pulls can see the change.
        if (key != idKey)
            (*record)[key] = value;
    }
    (*record)["upd_dttm"] = nowText();
    return FakeReply::ok(*record);
}

FakeReply pullCustomersPage(const RecordedRequest& request, FakeDataStore& store)
{
    // Same paging as the query pulls, but the params come from the JSON body, where numbers may be
    // real integers.
    return pullPage("customers", request.jsonBody().value("params", Json::object()), signedInUser(request, store),
                    store);
}

void registerSyncRoutes(FakeBackOffice& backOffice)
{
    // Customer and product writes are their areas' (registered before this one); the
    // product routes hand what names no store to syncRecordChange.
    for (const Entity& entity : kEntities) {
        // Of the three entities only promotions pass this test. The paths are compared as
        // string_view because == on two char pointers would compare addresses, not texts.
        if (std::string_view(entity.path) != "/api/customer" && std::string_view(entity.path) != "/api/product")
            registerRecordChanges(backOffice, entity);
    }
    backOffice.route(QStringLiteral("GET"), QStringLiteral("/api/product"),
                     [](const RecordedRequest& request, FakeDataStore& store) {
                         return pullByQuery("products", request, store);
                     });
    backOffice.route(QStringLiteral("GET"), QStringLiteral("/api/promotion"),
                     [](const RecordedRequest& request, FakeDataStore& store) {
                         return pullByQuery("promotions", request, store);
                     });
}

}  // namespace brix::testing
