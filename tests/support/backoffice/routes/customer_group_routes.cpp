// Customer groups, one customer's record and purchase history of the fake back office.

#include "backoffice/back_office_routes.h"
#include "backoffice/fake_back_office.h"
#include "backoffice/routes/record_search.h"

#include <algorithm>

namespace brix::testing {

namespace {

// Answers requests for customer groups, for one customer and for that customer's purchases,
// straight from the shared FakeDataStore. The group handlers first run the location check, which
// also fills in the location key, and then match records by account and location. The customer
// handlers match by account, so a customer is found whichever store asks. Both history handlers
// build their full row list from the same filtered, sorted invoices and cut out one page last, so
// the total covers all the rows. Lookups return pointers to the stored records, and the group
// update writes through one.
std::string customerGroupsAccountOf(const RecordedRequest& request, const FakeDataStore& store)
{
    return FakeDataStore::keyText(signedInUser(request, store).value("account_id", Json()));
}

// The "locationId" query the user may use, or the refusal.
std::optional<FakeReply> customerGroupsRefuseLocation(const RecordedRequest& request, const FakeDataStore& store,
                                                      std::string& location)
{
    // The id comes from the query for writes too, as the body holds only the record. A missing id
    // answers 400, while one the user may not use answers 404.
    const Json raw = request.query.value("locationId", Json());
    if (FakeDataStore::keyText(raw).empty())
        return FakeReply::error(400, QStringLiteral("locationId is required"));
    const auto permitted = permittedLocation(signedInUser(request, store), store, raw);
    if (!permitted)
        return FakeReply::error(404, QStringLiteral("Location not found"));
    // Filled only when nothing is refused, so a caller must return the refusal before it uses the
    // location.
    location = *permitted;
    return std::nullopt;
}

// Looks the group up by id alone, then checks its account and location. A group of another account
// or store gives the same null as an unknown id, so callers answer 404 for both. The pointer leads
// to the stored record itself, and updateCustomerGroup relies on that.
Json* customerGroupOf(const RecordedRequest& request, FakeDataStore& store, const std::string& location)
{
    const std::string id = request.pathParams.value(QStringLiteral("id")).toStdString();
    Json* group = store.find("customer_categories", "customer_category_id", id);
    if (!group || FakeDataStore::keyText(group->value("account_id", Json())) != customerGroupsAccountOf(request, store)
        || FakeDataStore::keyText(group->value("location_id", Json())) != location)
        return nullptr;
    return group;
}

// Narrows the groups to the account, the location and the shown status before searchRecords
// applies the body's params, so neither rows nor total can include another store's groups.
FakeReply searchCustomerGroups(const RecordedRequest& request, FakeDataStore& store)
{
    std::string location;
    if (auto refusal = customerGroupsRefuseLocation(request, store, location))
        return *refusal;
    const std::string account = customerGroupsAccountOf(request, store);
    Json groups = Json::array();
    for (const Json& group : store.collection("customer_categories")) {
        // A group without "disp_status" counts as shown, because the default is "1".
        if (FakeDataStore::keyText(group.value("account_id", Json())) == account
            && FakeDataStore::keyText(group.value("location_id", Json())) == location
            && FakeDataStore::keyText(group.value("disp_status", Json("1"))) == "1")
            groups.push_back(group);
    }
    const Json& body = request.jsonBody();
    const SearchResult found = searchRecords(groups, body.value("params", Json::object()), {"category_name", "description"});
    return FakeReply::envelope(found.rows, true, QStringLiteral("Success"), found.total);
}

// Status is not checked here, so a group that the search leaves out can still be read by its id.
FakeReply getCustomerGroup(const RecordedRequest& request, FakeDataStore& store)
{
    std::string location;
    if (auto refusal = customerGroupsRefuseLocation(request, store, location))
        return *refusal;
    const Json* group = customerGroupOf(request, store, location);
    if (!group)
        return FakeReply::error(404, QStringLiteral("Không tìm thấy nhóm khách hàng"));
    return FakeReply::ok(*group);
}

// Refuses with an envelope marked unsuccessful and null data, not with an error status as the
// location check does. A name of "   " trims to nothing and is refused, and so is a name that is
// not text, such as 12.
std::optional<FakeReply> refuseCustomerGroupName(const Json& body)
{
    const Json name = body.value("category_name", Json());
    if (!name.is_string() || QString::fromStdString(name.get<std::string>()).trimmed().isEmpty())
        return FakeReply::envelope(nullptr, false, QStringLiteral("Tên nhóm không được để trống"));
    return std::nullopt;
}

// Starts from the whole body, so extra fields are stored as sent. The id, account, location, flags
// and times are set afterwards and win over whatever the body holds for them.
FakeReply createCustomerGroup(const RecordedRequest& request, FakeDataStore& store)
{
    std::string location;
    if (auto refusal = customerGroupsRefuseLocation(request, store, location))
        return *refusal;
    Json group = request.jsonBody();
    if (auto refusal = refuseCustomerGroupName(group))
        return *refusal;
    group.erase("customer_category_id");
    group["customer_category_id"] = store.nextId("customer_categories", "customer_category_id");
    group["account_id"] = signedInUser(request, store).value("account_id", Json());
    // Stored as a number, although the location is handled as text here. Lookups compare through
    // keyText on both sides. std::stoll throws on text that does not start with a number, so the
    // location ids must be numeric.
    group["location_id"] = std::stoll(location);
    // A group made here is never the default one, whatever the body says, and its status of "1"
    // lets the search show it at once.
    group["is_default"] = "0";
    group["disp_status"] = "1";
    group["reg_dttm"] = backOfficeNow();
    group["upd_dttm"] = backOfficeNow();
    // The group is moved into the store, so the reply must be built from the returned record and
    // not from the local variable.
    const Json& created = store.insert("customer_categories", std::move(group), "customer_category_id");
    return FakeReply::ok(created, QStringLiteral("Thêm nhóm khách hàng thành công"));
}

// The location, the group and the name are all checked before the first write, so a refused update
// leaves the record as it was. The name is required even when only other fields change.
FakeReply updateCustomerGroup(const RecordedRequest& request, FakeDataStore& store)
{
    std::string location;
    if (auto refusal = customerGroupsRefuseLocation(request, store, location))
        return *refusal;
    Json* group = customerGroupOf(request, store, location);
    if (!group)
        return FakeReply::error(404, QStringLiteral("Không tìm thấy nhóm khách hàng"));
    const Json& changes = request.jsonBody();
    if (auto refusal = refuseCustomerGroupName(changes))
        return *refusal;
    // Merges the body into the record: fields not sent keep their value, and the id, account,
    // location and default flag are skipped without an error. For example {"category_name": "VIP",
    // "location_id": 9} changes the name only. "upd_dttm" is set after the loop, so a sent value
    // does not last.
    for (const auto& [key, value] : changes.items()) {
        if (key != "customer_category_id" && key != "account_id" && key != "location_id" && key != "is_default")
            (*group)[key] = value;
    }
    (*group)["upd_dttm"] = backOfficeNow();
    return FakeReply::ok(*group, QStringLiteral("Cập nhật nhóm khách hàng thành công"));
}

// Checks the account but no location. A customer of another account gives null, just like an
// unknown id.
const Json* customerOfAccount(const RecordedRequest& request, const FakeDataStore& store)
{
    const std::string id = request.pathParams.value(QStringLiteral("id")).toStdString();
    const Json* customer = store.find("customers", "customer_id", id);
    if (!customer || FakeDataStore::keyText(customer->value("account_id", Json())) != customerGroupsAccountOf(request, store))
        return nullptr;
    return customer;
}

FakeReply getCustomer(const RecordedRequest& request, FakeDataStore& store)
{
    const Json* customer = customerOfAccount(request, store);
    if (!customer)
        return FakeReply::error(404, QStringLiteral("Customer not found"));
    // A copy, so the totals worked out below go into the reply and leave the stored customer
    // unchanged.
    Json record = *customer;
    // What the customer bought in all, as the back office keeps it.
    double total = 0;
    std::string last;
    // Invoices of every store count here, while customerInvoicesOf can be held to one store.
    // Status "3" marks a cancelled invoice, which adds neither amount nor date.
    for (const Json& invoice : store.collection("invoices")) {
        if (FakeDataStore::keyText(invoice.value("customer_id", Json())) != FakeDataStore::keyText(record["customer_id"])
            || FakeDataStore::keyText(invoice.value("disp_status", Json())) == "3")
            continue;
        // Going through text lets an amount be a JSON number or numeric text. Text that is no
        // number adds 0.
        total += QString::fromStdString(FakeDataStore::keyText(invoice.value("amount", Json()))).toDouble();
        // Dates are compared as text, which gives the latest one as long as they are written year
        // first in one format: "2024-03-10" is larger than "2024-03-09". The empty start value is
        // smaller than any date.
        last = std::max(last, FakeDataStore::keyText(invoice.value("invoice_date", Json())));
    }
    record["total_balance_amount"] = total;
    // Null tells a customer without a dated purchase from one with a date.
    record["last_buy_dttm"] = last.empty() ? Json(nullptr) : Json(last);
    return FakeReply::ok(record);
}

// The customer's invoices of the account (of the "locationId" store when one is asked),
// cancelled ones left out, newest first.
std::vector<Json> customerInvoicesOf(const RecordedRequest& request, const FakeDataStore& store, const Json& customer)
{
    // Without a "locationId" this is empty, which switches off the store condition in the loop.
    const std::string location = FakeDataStore::keyText(request.query.value("locationId", Json()));
    const std::string account = customerGroupsAccountOf(request, store);
    std::vector<Json> invoices;
    for (const Json& invoice : store.collection("invoices")) {
        if (FakeDataStore::keyText(invoice.value("customer_id", Json())) == FakeDataStore::keyText(customer["customer_id"])
            && FakeDataStore::keyText(invoice.value("account_id", Json())) == account
            && (location.empty() || FakeDataStore::keyText(invoice.value("location_id", Json())) == location)
            && FakeDataStore::keyText(invoice.value("disp_status", Json())) != "3")
            invoices.push_back(invoice);
    }
    // Compares the dates as text, larger first. The stable sort keeps invoices of the same date in
    // their stored order, so pages do not shift between calls.
    std::stable_sort(invoices.begin(), invoices.end(), [](const Json& a, const Json& b) {
        return FakeDataStore::keyText(a.value("invoice_date", Json())) > FakeDataStore::keyText(b.value("invoice_date", Json()));
    });
    return invoices;
}

// Cuts one page out of the finished rows and reports the count of them all. With 120 rows, page 2
// of size 50 holds rows 50 to 99 and the total is 120; page 4 is empty with the same total.
FakeReply customerHistoryPage(const RecordedRequest& request, const Json& rows)
{
    const Json paging = request.jsonBody().value("params", Json::object()).value("paging", Json::object());
    // Zero and negative values are raised to 1, so the start index below can't be negative.
    const qint64 pageNumber = std::max<qint64>(1, paging.value("pageNumber", 1));
    const qint64 pageSize = std::max<qint64>(1, paging.value("pageSize", 50));
    Json page = Json::array();
    for (qint64 i = (pageNumber - 1) * pageSize; i < qint64(rows.size()) && i < pageNumber * pageSize; ++i)
        page.push_back(rows[size_t(i)]);
    return FakeReply::envelope(page, true, QStringLiteral("Success"), qint64(rows.size()));
}

FakeReply customerInvoices(const RecordedRequest& request, FakeDataStore& store)
{
    const Json* customer = customerOfAccount(request, store);
    if (!customer)
        return FakeReply::error(404, QStringLiteral("Customer not found"));
    Json rows = Json::array();
    for (const Json& invoice : customerInvoicesOf(request, store, *customer)) {
        // Works on a copy, since the line items and payments are dropped from the answer only. The
        // lines are served by customerInvoiceDetails.
        Json row = invoice;
        row.erase("details");
        row.erase("payments");
        rows.push_back(std::move(row));
    }
    return customerHistoryPage(request, rows);
}

// Flattens the invoices into one row per line item, so paging and total count lines, not invoices:
// two invoices with 3 and 2 lines give a total of 5. The newest invoice's lines come first, in
// their stored order.
FakeReply customerInvoiceDetails(const RecordedRequest& request, FakeDataStore& store)
{
    const Json* customer = customerOfAccount(request, store);
    if (!customer)
        return FakeReply::error(404, QStringLiteral("Customer not found"));
    Json rows = Json::array();
    for (const Json& invoice : customerInvoicesOf(request, store, *customer)) {
        for (const Json& line : invoice.value("details", Json::array())) {
            // Each row has the same nine keys, with null for a field the invoice or the line
            // lacks. The invoice fields are repeated on every line so that a row can be read
            // alone.
            rows.push_back(Json{{"invoice_id", invoice.value("invoice_id", Json())},
                                {"invoice_code", invoice.value("invoice_code", Json())},
                                {"invoice_date", invoice.value("invoice_date", Json())},
                                {"product_id", line.value("product_id", Json())},
                                {"product_name", line.value("product_name", Json())},
                                {"unit_name", line.value("unit_name", Json())},
                                {"quantity", line.value("quantity", Json())},
                                {"price", line.value("price", Json())},
                                {"amount", line.value("amount", Json())}});
        }
    }
    return customerHistoryPage(request, rows);
}

}  // namespace

// The handlers read the ":id" part as the path parameter "id", so the two names must stay the
// same.
void registerCustomerGroupRoutes(FakeBackOffice& backOffice)
{
    backOffice.route(QStringLiteral("POST"), QStringLiteral("/api/customer-category/search"), searchCustomerGroups);
    backOffice.route(QStringLiteral("POST"), QStringLiteral("/api/customer-category"), createCustomerGroup);
    backOffice.route(QStringLiteral("GET"), QStringLiteral("/api/customer-category/:id"), getCustomerGroup);
    backOffice.route(QStringLiteral("PUT"), QStringLiteral("/api/customer-category/:id"), updateCustomerGroup);
    backOffice.route(QStringLiteral("GET"), QStringLiteral("/api/customer/:id"), getCustomer);
    backOffice.route(QStringLiteral("POST"), QStringLiteral("/api/customer/:id/invoices"), customerInvoices);
    backOffice.route(QStringLiteral("POST"), QStringLiteral("/api/customer/:id/invoice-details"), customerInvoiceDetails);
}

}  // namespace brix::testing
