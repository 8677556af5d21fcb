// Customers and promotions of the fake back office.

#include "backoffice/back_office_routes.h"
#include "backoffice/fake_back_office.h"
#include "backoffice/routes/record_search.h"

#include <QDateTime>

#include <algorithm>

namespace brix::testing {

namespace {

// Searches, creates and updates customers and lists the promotions running today, all from the
// shared store. Requests pass refuseLocation first, except the sync pull, which names no store.
// For customers the location is only a gate, and the records are then chosen by the user's
// account; promotions are chosen by the location itself. A write checks the mobile number against
// the account's other customers before it touches the store, then stamps the times and joins the
// group's name. Both text searches look in the fields listed here.
const std::vector<std::string> kCustomerTextKeys{"customer_full_name", "customer_code", "mobile",
                                                  "contact_phone", "email"};

// The customers of the signed-in user's account.
Json accountCustomers(const RecordedRequest& request, const FakeDataStore& store)
{
    const std::string accountId =
        FakeDataStore::keyText(signedInUser(request, store).value("account_id", Json()));
    // The result holds copies, so callers can filter it freely but can't change a stored customer
    // through it.
    Json out = Json::array();
    for (const Json& customer : store.collection("customers")) {
        if (FakeDataStore::keyText(customer.value("account_id", Json())) == accountId)
            out.push_back(customer);
    }
    return out;
}

// Takes the raw value because its place differs: the two searches carry "locationId" in the body,
// the other handlers in the query.
std::optional<FakeReply> refuseLocation(const RecordedRequest& request, const FakeDataStore& store,
                                        const Json& raw)
{
    if (FakeDataStore::keyText(raw).empty())
        return FakeReply::error(400, QStringLiteral("locationId is required"));
    if (!permittedLocation(signedInUser(request, store), store, raw))
        return FakeReply::error(404, QStringLiteral("Location not found"));
    return std::nullopt;
}

FakeReply searchByNameAndPhone(const RecordedRequest& request, FakeDataStore& store)
{
    const Json& body = request.jsonBody();
    if (auto refusal = refuseLocation(request, store, body.value("locationId", Json())))
        return *refusal;
    const QString query = QString::fromStdString(FakeDataStore::keyText(body.value("query", Json())));
    Json rows = Json::array();
    for (const Json& customer : accountCustomers(request, store)) {
        // Only customers whose status is "1" are offered, and one without a status is left out.
        // From the 50th match on nothing more is added, and the reply gives no total.
        if (FakeDataStore::keyText(customer.value("disp_status", Json())) == "1"
            && recordMatchesText(customer, query, kCustomerTextKeys) && rows.size() < 50)
            rows.push_back(customer);
    }
    return FakeReply::ok(rows);
}

// The missing key selects the sync pull, not an empty value: a body with "locationId": null stays
// on this path and gets the 400. The test must come before refuseLocation, which would otherwise
// refuse each pull.
FakeReply searchCustomers(const RecordedRequest& request, FakeDataStore& store)
{
    const Json& body = request.jsonBody();
    // The sync engine pulls customers through the same path, without a store.
    if (body.is_object() && !body.contains("locationId"))
        return pullCustomersPage(request, store);
    if (auto refusal = refuseLocation(request, store, body.value("locationId", Json())))
        return *refusal;
    // Status is not filtered at this point, unlike in searchByNameAndPhone, so disabled customers
    // of the account go into the search too.
    const SearchResult found = searchRecords(accountCustomers(request, store),
                                             body.value("params", Json::object()), kCustomerTextKeys);
    return FakeReply::envelope(found.rows, true, QStringLiteral("Success"), found.total);
}

// The same mobile number may not belong to two customers of an account.
bool mobileTaken(const Json& customers, const Json& mobile, const std::string& exceptId)
{
    // An empty number never clashes, so many customers may have none. Numbers are compared as
    // exact text, so "0901 234" and "0901234" count as different. An update passes its own id as
    // exceptId, so that a customer can keep its number.
    const std::string wanted = FakeDataStore::keyText(mobile);
    if (wanted.empty())
        return false;
    for (const Json& customer : customers) {
        if (FakeDataStore::keyText(customer.value("mobile", Json())) == wanted
            && FakeDataStore::keyText(customer.value("customer_id", Json())) != exceptId)
            return true;
    }
    return false;
}

// The name of the customer's group, as the back office joins it into its records.
void joinCategoryName(Json& customer, const FakeDataStore& store)
{
    // The name is copied into the customer when it is written, so renaming a group later does not
    // change customers already stored.
    const Json id = customer.value("customer_category_id", Json());
    if (FakeDataStore::keyText(id).empty())
        return;
    if (const Json* group = store.find("customer_categories", "customer_category_id", id))
        customer["category_name"] = group->value("category_name", Json());
}

// "KH" and three digits, after the largest id of that form.
std::string nextCustomerId(const FakeDataStore& store)
{
    // Looks through the customers of all accounts, because they share one collection and are found
    // by id alone.
    int largest = 0;
    for (const Json& customer : store.collection("customers")) {
        const QString id = QString::fromStdString(FakeDataStore::keyText(customer.value("customer_id", Json())));
        bool ok = false;
        // Ids without the prefix, or with anything but a number after it, such as "KH12x", leave
        // ok false and are passed over.
        const int n = id.startsWith(QLatin1String("KH")) ? id.mid(2).toInt(&ok) : 0;
        if (ok)
            largest = std::max(largest, n);
    }
    // Three digits is the least width, not a limit: after 7 comes "KH008", after 999 comes
    // "KH1000". An empty collection starts at "KH001".
    return QStringLiteral("KH%1").arg(largest + 1, 3, 10, QLatin1Char('0')).toStdString();
}

FakeReply createCustomer(const RecordedRequest& request, FakeDataStore& store)
{
    if (auto refusal = refuseLocation(request, store, request.query.value("locationId", Json())))
        return *refusal;
    Json customer = request.jsonBody();
    const Json name = customer.value("customer_full_name", Json());
    if (!name.is_string() || QString::fromStdString(name.get<std::string>()).trimmed().isEmpty())
        return FakeReply::error(400, QStringLiteral("customer_full_name is required"));
    // The empty exceptId leaves no customer out, since the new one has no id yet.
    if (mobileTaken(accountCustomers(request, store), customer.value("mobile", Json()), {}))
        return FakeReply::envelope(nullptr, false, QStringLiteral("Số điện thoại đã tồn tại"));
    const std::string code = nextCustomerId(store);
    customer["customer_id"] = code;
    // The code, the status and the default flag are filled in only when the body lacks them. The
    // id, account and times are always set here, over anything sent.
    if (!customer.contains("customer_code"))
        customer["customer_code"] = code;
    customer["account_id"] = signedInUser(request, store).value("account_id", Json());
    if (!customer.contains("disp_status"))
        customer["disp_status"] = "1";
    if (!customer.contains("is_default"))
        customer["is_default"] = 0;
    customer["reg_dttm"] = backOfficeNow();
    customer["upd_dttm"] = backOfficeNow();
    // Must come before the insert, which moves the customer into the store.
    joinCategoryName(customer, store);
    const Json& created = store.insert("customers", std::move(customer), "customer_id");
    return FakeReply::ok(created, QStringLiteral("Thêm khách hàng thành công"));
}

FakeReply updateCustomer(const RecordedRequest& request, FakeDataStore& store)
{
    if (auto refusal = refuseLocation(request, store, request.query.value("locationId", Json())))
        return *refusal;
    const std::string customerId = request.pathParams.value(QStringLiteral("id")).toStdString();
    // Points to the stored customer, so the writes below take effect at once and need no saving
    // step.
    Json* customer = store.find("customers", "customer_id", customerId);
    const std::string accountId =
        FakeDataStore::keyText(signedInUser(request, store).value("account_id", Json()));
    if (!customer || FakeDataStore::keyText(customer->value("account_id", Json())) != accountId)
        return FakeReply::error(404, QStringLiteral("Customer not found"));
    const Json& changes = request.jsonBody();
    // Checked before the first write, so a refused number leaves the record whole. A body without
    // "mobile" passes, as an empty number is never taken.
    if (mobileTaken(accountCustomers(request, store), changes.value("mobile", Json()), customerId))
        return FakeReply::envelope(nullptr, false, QStringLiteral("Số điện thoại đã tồn tại"));
    // Merges only the fields sent. The id, the account and the creation time can't be changed
    // through the body.
    for (const auto& [key, value] : changes.items()) {
        if (key != "customer_id" && key != "account_id" && key != "reg_dttm")
            (*customer)[key] = value;
    }
    (*customer)["upd_dttm"] = backOfficeNow();
    // Runs after the merge so that it reads the new group id. When the group is found, its name
    // replaces any "category_name" the body sent.
    joinCategoryName(*customer, store);
    return FakeReply::ok(*customer, QStringLiteral("Cập nhật khách hàng thành công"));
}

// Enabled promotions of the store whose date range holds today.
FakeReply activePromotions(const RecordedRequest& request, FakeDataStore& store)
{
    const Json raw = request.query.value("locationId", Json());
    if (auto refusal = refuseLocation(request, store, raw))
        return *refusal;
    const std::string location = FakeDataStore::keyText(raw);
    // ISO dates such as "2024-05-31" sort as text in date order, so the range test below needs no
    // parsing.
    const std::string today = QDate::currentDate().toString(Qt::ISODate).toStdString();
    Json rows = Json::array();
    for (const Json& promotion : store.collection("promotions")) {
        // Only the first ten characters count, which drops the time of day. An end of "2024-05-31
        // 08:00:00" therefore still holds for the whole of May 31. A missing date leaves that side
        // of the range open.
        const std::string begin = FakeDataStore::keyText(promotion.value("begin_date", Json())).substr(0, 10);
        const std::string end = FakeDataStore::keyText(promotion.value("end_date", Json())).substr(0, 10);
        if (FakeDataStore::keyText(promotion.value("disp_status", Json())) == "1"
            && FakeDataStore::keyText(promotion.value("location_id", Json())) == location
            && (begin.empty() || begin <= today) && (end.empty() || today <= end))
            rows.push_back(promotion);
    }
    return FakeReply::ok(rows);
}

}  // namespace

// Reading one customer by GET on "/api/customer/:id" is registered by registerCustomerGroupRoutes.
void registerCustomerRoutes(FakeBackOffice& backOffice)
{
    backOffice.route(QStringLiteral("POST"), QStringLiteral("/api/customer/searchByNameAndPhone"),
                     searchByNameAndPhone);
    backOffice.route(QStringLiteral("POST"), QStringLiteral("/api/customer/search"), searchCustomers);
    backOffice.route(QStringLiteral("POST"), QStringLiteral("/api/customer"), createCustomer);
    backOffice.route(QStringLiteral("PUT"), QStringLiteral("/api/customer/:id"), updateCustomer);
    backOffice.route(QStringLiteral("GET"), QStringLiteral("/api/promotion/active"), activePromotions);
}

}  // namespace brix::testing
