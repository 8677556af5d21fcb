// The catalogue discounts of the fake back office: the store's discounts searched newest
// first, created, read, changed and deleted. The selling screen's active discounts read
// the same records.

#include "backoffice/back_office_routes.h"
#include "backoffice/fake_back_office.h"
#include "backoffice/routes/record_search.h"

#include <algorithm>

namespace brix::testing {

namespace {

// The store of the request's query "locationId" when the user may use it.
std::optional<std::string> discountLocation(const RecordedRequest& request, const FakeDataStore& store)
{
    // A missing id and a store the user may not use both end as nothing, so the handlers answer
    // the same 404 for either.
    const Json raw = request.query.value("locationId", Json());
    if (FakeDataStore::keyText(raw).empty())
        return std::nullopt;
    return permittedLocation(signedInUser(request, store), store, raw);
}

FakeReply discountLocationRefusal()
{
    return FakeReply::error(404, QStringLiteral("Location not found"));
}

// The discount of the path's id in the store, or nothing.
Json* discountOfLocation(FakeDataStore& store, const RecordedRequest& request, const std::string& location)
{
    // The id is looked up across all stores and the location checked afterwards, so another
    // store's discount looks like an unknown one. The pointer leads to the stored record, which
    // updateDiscount changes in place.
    const std::string id = request.pathParams.value(QStringLiteral("id")).toStdString();
    Json* discount = store.find("discounts", "discount_id", Json(id));
    if (!discount || FakeDataStore::keyText(discount->value("location_id", Json())) != location)
        return nullptr;
    return discount;
}

// The fields of a write, or the answer refusing them.
std::optional<FakeReply> discountFieldsRefusal(const Json& body)
{
    // The checks run in order and the first failure answers. Create and update share them, so an
    // update must send the name, value and type together even to change one.
    const Json name = body.value("discount_name", Json());
    if (!name.is_string() || QString::fromStdString(name.get<std::string>()).trimmed().isEmpty())
        return FakeReply::error(400, QStringLiteral("Tên giảm giá không được để trống"));
    const Json value = body.value("discount_value", Json());
    // The value must be a JSON number, so the text "10" is refused. Zero is allowed.
    if (!value.is_number() || value.get<double>() < 0)
        return FakeReply::error(400, QStringLiteral("Giá trị giảm giá không hợp lệ"));
    // Reading a non-text type with get would throw, so it becomes an empty string and is refused
    // just below.
    const std::string type = body.value("discount_type", Json("")).is_string()
                                 ? body.value("discount_type", Json("")).get<std::string>()
                                 : std::string();
    if (type != "PERCENT" && type != "AMOUNT")
        return FakeReply::error(400, QStringLiteral("Loại giảm giá không hợp lệ"));
    // The limit depends on the type: 150 is refused as PERCENT but accepted as AMOUNT, and exactly
    // 100 percent passes.
    if (type == "PERCENT" && value.get<double>() > 100)
        return FakeReply::error(400, QStringLiteral("Giảm theo % không được quá 100"));
    return std::nullopt;
}

// Looks at the discounts of all stores, because they share one collection and one run of ids. With
// "D3", "D12" and "X99" stored the result is 12, so the next id is "D13"; with none it is 0 and
// the first id is "D1".
qint64 largestDiscountNumber(const FakeDataStore& store)
{
    qint64 largest = 0;
    for (const Json& record : store.collection("discounts")) {
        const std::string id = FakeDataStore::keyText(record.value("discount_id", Json()));
        // Searching backwards from position 0 can match only the first character, so this passes
        // over ids that do not begin with D, empty ones included.
        if (id.rfind('D', 0) != 0)
            continue;
        bool ok = false;
        // A rest that is not wholly a number, as in "D12a", leaves ok false and does not count.
        const qint64 n = QString::fromStdString(id.substr(1)).toLongLong(&ok);
        if (ok)
            largest = std::max(largest, n);
    }
    return largest;
}

FakeReply searchDiscounts(const RecordedRequest& request, FakeDataStore& store)
{
    const auto location = discountLocation(request, store);
    if (!location)
        return discountLocationRefusal();
    const Json params = request.jsonBody().value("params", Json::object());
    // A "searchText" that is not text is treated like a blank one, and a blank one lets every
    // discount of the store through.
    const Json searchText = params.value("searchText", Json(""));
    const QString query = searchText.is_string() ? QString::fromStdString(searchText.get<std::string>()).trimmed()
                                                 : QString();
    std::vector<Json> rows;
    for (const Json& discount : store.collection("discounts")) {
        if (FakeDataStore::keyText(discount.value("location_id", Json())) != *location)
            continue;
        if (!query.isEmpty() && !recordMatchesText(discount, query, {"discount_name"}))
            continue;
        rows.push_back(discount);
    }
    // Newest first ("reg_dttm" descending); the stored order breaks ties, latest first.
    std::reverse(rows.begin(), rows.end());
    // The sort has to be stable to keep the reversed order among equal times. If A, B, C are
    // stored in that order, A and C share a time and B is later, the result is B, C, A. A discount
    // without "reg_dttm" compares as empty text and comes last.
    std::stable_sort(rows.begin(), rows.end(), [](const Json& a, const Json& b) {
        return a.value("reg_dttm", std::string()) > b.value("reg_dttm", std::string());
    });
    // Counted before paging, so the caller learns the full number of matches. Of 620 matches, page
    // 2 at the default size of 500 shows the last 120.
    const qint64 total = qint64(rows.size());
    const Json paging = params.value("paging", Json::object());
    const qint64 size = std::max<qint64>(1, paging.value("pageSize", 500));
    const qint64 page = std::max<qint64>(1, paging.value("pageNumber", 1));
    Json shown = Json::array();
    for (qint64 i = (page - 1) * size; i < total && i < page * size; ++i)
        shown.push_back(rows[size_t(i)]);
    return FakeReply::envelope(shown, true, QStringLiteral("Success"), total);
}

FakeReply getDiscount(const RecordedRequest& request, FakeDataStore& store)
{
    const auto location = discountLocation(request, store);
    if (!location)
        return discountLocationRefusal();
    const Json* discount = discountOfLocation(store, request, *location);
    return discount ? FakeReply::ok(*discount) : FakeReply::error(404, QStringLiteral("Discount not found"));
}

FakeReply createDiscount(const RecordedRequest& request, FakeDataStore& store)
{
    const auto location = discountLocation(request, store);
    if (!location)
        return discountLocationRefusal();
    const Json& body = request.jsonBody();
    if (auto refusal = discountFieldsRefusal(body))
        return *refusal;
    // Built from an empty object, so only the three checked fields are taken from the body and
    // anything else sent is dropped.
    Json discount = Json::object();
    discount["discount_id"] = "D" + std::to_string(largestDiscountNumber(store) + 1);
    // Reads the name as text without a test of its own, which holds only because
    // discountFieldsRefusal has run. The name is stored without its outer spaces.
    discount["discount_name"] = QString::fromStdString(body["discount_name"].get<std::string>()).trimmed().toStdString();
    discount["discount_value"] = body["discount_value"];
    discount["discount_type"] = body["discount_type"];
    // Stored as a number; std::stoll throws if the location key does not start with one.
    discount["location_id"] = std::stoll(*location);
    discount["is_active"] = true;
    discount["reg_dttm"] = backOfficeNow();
    discount["upd_dttm"] = backOfficeNow();
    const Json& created = store.insert("discounts", std::move(discount), "discount_id");
    return FakeReply::ok(created, QStringLiteral("Tạo giảm giá thành công"));
}

FakeReply updateDiscount(const RecordedRequest& request, FakeDataStore& store)
{
    const auto location = discountLocation(request, store);
    if (!location)
        return discountLocationRefusal();
    Json* discount = discountOfLocation(store, request, *location);
    if (!discount)
        return FakeReply::error(404, QStringLiteral("Discount not found"));
    // The body is checked in full before the first write, so a refused update changes nothing.
    // After that only the name, value, type and update time are written, and "is_active" keeps its
    // stored value.
    const Json& body = request.jsonBody();
    if (auto refusal = discountFieldsRefusal(body))
        return *refusal;
    (*discount)["discount_name"] = QString::fromStdString(body["discount_name"].get<std::string>()).trimmed().toStdString();
    (*discount)["discount_value"] = body["discount_value"];
    (*discount)["discount_type"] = body["discount_type"];
    (*discount)["upd_dttm"] = backOfficeNow();
    return FakeReply::ok(*discount, QStringLiteral("Cập nhật giảm giá thành công"));
}

FakeReply deleteDiscount(const RecordedRequest& request, FakeDataStore& store)
{
    const auto location = discountLocation(request, store);
    if (!location)
        return discountLocationRefusal();
    // Finding the record first ties the removal to the request's store, as the removal itself goes
    // by id alone.
    Json* discount = discountOfLocation(store, request, *location);
    if (!discount)
        return FakeReply::error(404, QStringLiteral("Discount not found"));
    // The record is gone after this call, so the pointer must not be used again and the reply
    // carries null data.
    store.remove("discounts", "discount_id", (*discount)["discount_id"]);
    return FakeReply::ok(nullptr, QStringLiteral("Xóa giảm giá thành công"));
}

}  // namespace

// Reading, changing and deleting share one path and differ only by method; all three take the
// discount from the path parameter "id".
void registerDiscountRoutes(FakeBackOffice& backOffice)
{
    backOffice.route(QStringLiteral("POST"), QStringLiteral("/api/discount/search"), searchDiscounts);
    backOffice.route(QStringLiteral("POST"), QStringLiteral("/api/discount"), createDiscount);
    backOffice.route(QStringLiteral("GET"), QStringLiteral("/api/discount/:id"), getDiscount);
    backOffice.route(QStringLiteral("PUT"), QStringLiteral("/api/discount/:id"), updateDiscount);
    backOffice.route(QStringLiteral("DELETE"), QStringLiteral("/api/discount/:id"), deleteDiscount);
}

}  // namespace brix::testing
