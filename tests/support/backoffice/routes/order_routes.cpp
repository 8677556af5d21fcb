// The sales orders of the table POS: create, update, read and delete one order, the open
// orders of a store (or of one table), the orders of a date range, and merging tables.
// Orders are kept per table: an open order ("ref_transaction_code" null) is found again by
// its table until it is deleted.

#include "backoffice/back_office_routes.h"
#include "backoffice/fake_back_office.h"

#include <QDateTime>
#include <QString>

#include <algorithm>
#include <vector>

namespace brix::testing {

namespace {

// Keeps the table orders of a store and answers requests to create, change, read, search, delete
// and merge them. Each request first settles the store it is for, with a 403 if that is not
// permitted, and then works just on orders of the caller's account in that store. Bodies may spell
// fields in camelCase or snake_case, so writing copies the fields that searches and sums rely on
// to snake_case. Orders are stored with the reduction as it was sent; the configured meaning is
// applied to a copy on the way out, and must be applied once per answer.
std::string orderTimestamp()
{
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toStdString();
}

// A missing key, or an object that is not one, gives a shared null, so calls can be nested without
// checks between them. The result refers into the object passed in, which therefore has to outlive
// it.
const Json& valueOf(const Json& object, const char* key)
{
    static const Json none;
    if (!object.is_object())
        return none;
    const auto it = object.find(key);
    return it == object.end() ? none : *it;
}

// The first of two spellings that is present and not null.
Json either(const Json& object, const char* first, const char* second)
{
    // A null counts as absent: {"table_id": null, "tableId": 5} gives 5.
    const Json& value = valueOf(object, first);
    return value.is_null() ? valueOf(object, second) : value;
}

std::string orderKeyText(const Json& value)
{
    return FakeDataStore::keyText(value);
}

// "12.5" gives 12.5. Text that is not a plain number, such as "12,000", gives 0, as do null and
// other types, so sums can run over incomplete orders.
double amountOf(const Json& value)
{
    if (value.is_number())
        return value.get<double>();
    if (value.is_string())
        return QString::fromStdString(value.get<std::string>()).toDouble();
    return 0;
}

bool sameAccount(const Json& order, const Json& user)
{
    return orderKeyText(valueOf(order, "account_id")) == orderKeyText(valueOf(user, "account_id"));
}

// The store of the request: the query's "locationId", else the body's.
std::optional<std::string> orderLocation(const RecordedRequest& request, const FakeDataStore& store)
{
    // A null in the query counts as no store given, so the body is then asked under both
    // spellings.
    Json raw = valueOf(request.query, "locationId");
    if (raw.is_null())
        raw = either(request.jsonBody(), "locationId", "location_id");
    return permittedLocation(signedInUser(request, store), store, raw);
}

// Returns a pointer into the store data, through which updateOrder edits the order in place. An
// unknown id and an order of another account or store both give null, so callers answer them
// alike.
Json* findOrder(const RecordedRequest& request, FakeDataStore& store, const std::string& location)
{
    const std::string id = request.pathParams.value(QStringLiteral("id")).toStdString();
    Json* order = store.find("orders", "order_id", id);
    if (!order || !sameAccount(*order, signedInUser(request, store)) || orderKeyText(valueOf(*order, "location_id")) != location)
        return nullptr;
    return order;
}

// The body's fields on the stored order; the table and the store keep their snake_case
// columns so that searches find the order again.
void applyBody(Json& order, const Json& body)
{
    for (const auto& [key, value] : body.items()) {
        // The order's identity and account stay out of the body's reach. Other keys are stored as
        // spelled, and keys the body leaves out keep their old values.
        if (key != "order_id" && key != "orderId" && key != "order_code" && key != "account_id")
            order[key] = value;
    }
    // Without this step an order at table_id 5 that receives "tableId": 7 would hold both numbers
    // and still be found at table 5. When both spellings are missing or null, the table is left as
    // the loop above made it.
    const Json table = either(body, "table_id", "tableId");
    if (!table.is_null())
        order["table_id"] = table;
    const Json tableName = either(body, "table_name", "tableName");
    if (!tableName.is_null())
        order["table_name"] = tableName;
    if (body.contains("amount"))
        order["amount"] = body["amount"];
    // The pending totals and the merge read only "tax_amount", so a tax sent as "taxAmount" has to
    // be copied there.
    const Json tax = either(body, "tax_amount", "taxAmount");
    if (!tax.is_null())
        order["tax_amount"] = tax;
    // Set last, so a time sent in the body does not stay.
    order["upd_dttm"] = orderTimestamp();
}

// The back office answers order lines with its snake_case columns, whatever spelling the
// order was saved with: each camelCase key of a detail row gets its snake_case twin.
Json withSnakeCaseDetails(Json order)
{
    if (!order.is_object() || !order.contains("details") || !order["details"].is_array())
        return order;
    for (Json& row : order["details"]) {
        if (!row.is_object())
            continue;
        // The twins are gathered apart and added after the loop, so the row does not change while
        // its keys are being walked.
        Json twins = Json::object();
        for (const auto& [key, value] : row.items()) {
            const std::string snake = snakeCaseKey(key);
            // A snake_case key already in the row wins: "productName" adds "product_name" only
            // where the row has none.
            if (snake != key && !row.contains(snake))
                twins[snake] = value;
        }
        for (const auto& [key, value] : twins.items())
            row[key] = value;
    }
    return order;
}

// "reduction_amount" in the meaning the store is set to.
Json withReductionMeaning(Json order, const FakeDataStore& store)
{
    // In the store's other setting the amount goes out as it was saved.
    if (store.orderReductionAmount() != FakeDataStore::OrderReductionAmount::WithLineDiscounts || !order.is_object())
        return order;
    const Json lineReductions = either(order, "product_reduction_amount", "productReductionAmount");
    // The header's total of line reductions is used when there is one; otherwise the lines are
    // summed. With an order reduction of 10 and lines of 3 and 2, the answer says 15, and a header
    // total of 5 gives the same.
    double lines = amountOf(lineReductions);
    if (lineReductions.is_null()) {
        for (const Json& row : valueOf(order, "details"))
            lines += amountOf(either(row, "reduction_amount", "reductionAmount"));
    }
    // Each spelling the order has is raised, so the two cannot disagree because of this step. An
    // order with neither gets none.
    for (const char* key : {"reduction_amount", "reductionAmount"}) {
        if (order.contains(key))
            order[key] = amountOf(order[key]) + lines;
    }
    return order;
}

// An order read in full, as the back office answers it.
Json answeredOrder(const Json& order, const FakeDataStore& store)
{
    // Both steps take the order by value, so the stored order keeps its own keys and amounts.
    return withReductionMeaning(withSnakeCaseDetails(order), store);
}

FakeReply createOrder(const RecordedRequest& request, FakeDataStore& store)
{
    const Json& body = request.jsonBody();
    if (!request.json || !body.is_object())
        return FakeReply::error(400, QStringLiteral("Invalid order"));
    const auto location = orderLocation(request, store);
    if (!location)
        return FakeReply::error(403, QStringLiteral("Location not permitted"));
    Json record = Json::object();
    record["order_id"] = nullptr;
    // The body goes in before the store, account and open state are set, so values it sends for
    // those columns are overwritten.
    applyBody(record, body);
    record["location_id"] = std::stoll(*location);
    record["account_id"] = valueOf(signedInUser(request, store), "account_id");
    // A null here marks the order as open, which is what a search for open orders filters on.
    record["ref_transaction_code"] = nullptr;
    if (!record.contains("order_date"))
        record["order_date"] = orderTimestamp();
    record["reg_dttm"] = orderTimestamp();
    Json& stored = store.insert("orders", record, "order_id");
    // The code is made after the insert because it is built from the id given there: id 42 becomes
    // "DH000042", and an id longer than six digits is written in full. stored refers to the kept
    // record, so the code is saved with it.
    stored["order_code"] =
        QStringLiteral("DH%1").arg(stored["order_id"].get<qint64>(), 6, 10, QLatin1Char('0')).toStdString();
    return FakeReply::ok(withReductionMeaning(stored, store), QStringLiteral("Tạo đơn hàng thành công"));
}

FakeReply updateOrder(const RecordedRequest& request, FakeDataStore& store)
{
    const auto location = orderLocation(request, store);
    if (!location)
        return FakeReply::error(403, QStringLiteral("Location not permitted"));
    Json* order = findOrder(request, store, *location);
    if (!order)
        return FakeReply::error(404, QStringLiteral("Không tìm thấy đơn hàng"));
    // Lines sent in the body replace the old list as a whole; they are not merged with it.
    applyBody(*order, request.jsonBody());
    return FakeReply::ok(withReductionMeaning(*order, store), QStringLiteral("Cập nhật đơn hàng thành công"));
}

FakeReply getOrder(const RecordedRequest& request, FakeDataStore& store)
{
    const auto location = orderLocation(request, store);
    if (!location)
        return FakeReply::error(403, QStringLiteral("Location not permitted"));
    const Json* order = findOrder(request, store, *location);
    if (!order)
        return FakeReply::error(404, QStringLiteral("Không tìm thấy đơn hàng"));
    return FakeReply::ok(answeredOrder(*order, store));
}

FakeReply deleteOrder(const RecordedRequest& request, FakeDataStore& store)
{
    const auto location = orderLocation(request, store);
    if (!location)
        return FakeReply::error(403, QStringLiteral("Location not permitted"));
    const Json* order = findOrder(request, store, *location);
    if (!order)
        return FakeReply::error(404, QStringLiteral("Không tìm thấy đơn hàng"));
    // The id is copied first, so the removal does not work with a reference into the record it
    // removes.
    store.remove("orders", "order_id", Json((*order)["order_id"]));
    return FakeReply::ok(nullptr, QStringLiteral("Xoá đơn hàng thành công"));
}

// The orders of the account's store matching the body's "params"."filter": "equal" (null
// included) on any column, and "greaterEqual" / "lessEqual" on texts such as "order_date".
std::vector<Json> searchOrders(const RecordedRequest& request, FakeDataStore& store, const std::string& location)
{
    // Without a filter this is null, and all of the caller's orders in the store match.
    const Json& filter = valueOf(valueOf(request.jsonBody(), "params"), "filter");
    const Json& user = signedInUser(request, store);
    std::vector<Json> rows;
    for (const Json& order : store.collection("orders")) {
        if (!sameAccount(order, user) || orderKeyText(valueOf(order, "location_id")) != location)
            continue;
        bool matches = true;
        if (filter.is_object()) {
            for (const auto& [column, condition] : filter.items()) {
                const Json& value = valueOf(order, column.c_str());
                if (condition.contains("equal")) {
                    const Json& wanted = condition["equal"];
                    // Null is tested by itself because as key text it could not be told from an
                    // empty text. A column the order lacks reads as null and so matches a wanted
                    // null.
                    matches = matches && (wanted.is_null() ? value.is_null() : orderKeyText(value) == orderKeyText(wanted));
                }
                if (condition.contains("greaterEqual"))
                    matches = matches && orderKeyText(value) >= orderKeyText(condition["greaterEqual"]);
                // Bounds are compared as text, which suits dates of fixed width. "2024-05-02
                // 09:00:00" is greater than "2024-05-02", so an upper bound meant to include that
                // day needs a time such as "2024-05-02 23:59:59".
                if (condition.contains("lessEqual"))
                    matches = matches && orderKeyText(value) <= orderKeyText(condition["lessEqual"]);
            }
        }
        // The reduction's meaning is applied after matching, so a filter sees the stored amounts.
        // The rows are copies that callers may change or move from.
        if (matches)
            rows.push_back(withReductionMeaning(order, store));
    }
    return rows;
}

FakeReply searchPending(const RecordedRequest& request, FakeDataStore& store)
{
    const auto location = orderLocation(request, store);
    if (!location)
        return FakeReply::error(403, QStringLiteral("Location not permitted"));
    Json data = Json::array();
    double amount = 0;
    double tax = 0;
    // No test for open orders is made here: the request's own filter has to ask for a null
    // "ref_transaction_code". The amounts are read before the order is moved into the answer.
    for (Json& order : searchOrders(request, store, *location)) {
        amount += amountOf(valueOf(order, "amount"));
        tax += amountOf(valueOf(order, "tax_amount"));
        data.push_back(std::move(order));
    }
    Json body = Json::object();
    body["success"] = true;
    body["message"] = "Success";
    // The count has to be taken before data is moved into the body below.
    body["count"] = data.size();
    body["sub_totals"] = Json{{"amount", amount}, {"tax_amount", tax}};
    body["data"] = std::move(data);
    return FakeReply::json(body);
}

FakeReply searchByDate(const RecordedRequest& request, FakeDataStore& store)
{
    const auto location = orderLocation(request, store);
    if (!location)
        return FakeReply::error(403, QStringLiteral("Location not permitted"));
    std::vector<Json> rows = searchOrders(request, store, *location);
    // Newest first, by comparing the date texts; orders with equal dates keep their stored order.
    std::stable_sort(rows.begin(), rows.end(), [](const Json& a, const Json& b) {
        return orderKeyText(valueOf(a, "order_date")) > orderKeyText(valueOf(b, "order_date"));
    });
    Json data = Json::array();
    for (Json& row : rows)
        data.push_back(std::move(row));
    return FakeReply::envelope(data);
}

// The lines and amounts of the source orders move to the target order; the sources go.
FakeReply mergeTables(const RecordedRequest& request, FakeDataStore& store)
{
    const auto location = orderLocation(request, store);
    if (!location)
        return FakeReply::error(403, QStringLiteral("Location not permitted"));
    const Json& body = request.jsonBody();
    const Json& user = signedInUser(request, store);
    // Looks the order up afresh on each call, with the same account and store checks as findOrder,
    // because removals make earlier pointers unusable.
    auto ownOrder = [&](const Json& id) -> Json* {
        Json* order = store.find("orders", "order_id", id);
        if (!order || !sameAccount(*order, user) || orderKeyText(valueOf(*order, "location_id")) != *location)
            return nullptr;
        return order;
    };
    const Json& sources = valueOf(body, "sourceOrderIds");
    if (!ownOrder(valueOf(body, "targetOrderId")) || !sources.is_array() || sources.empty())
        return FakeReply::envelope(nullptr, false, QStringLiteral("Không tìm thấy đơn hàng cần gộp"));
    // The sources are checked and copied before any is removed, so one bad id refuses the merge
    // with all orders intact, and their lines outlive the records.
    std::vector<Json> moved;
    for (const Json& id : sources) {
        const Json* source = ownOrder(id);
        // The target may not be among its own sources: it would be removed with them and be
        // missing when looked up again.
        if (!source || orderKeyText(id) == orderKeyText(valueOf(body, "targetOrderId")))
            return FakeReply::envelope(nullptr, false, QStringLiteral("Không tìm thấy đơn hàng cần gộp"));
        moved.push_back(*source);
    }
    for (const Json& source : moved)
        store.remove("orders", "order_id", source["order_id"]);
    // Looked up again: removing records moves the others.
    Json& target = *ownOrder(valueOf(body, "targetOrderId"));
    Json details = valueOf(target, "details").is_array() ? target["details"] : Json::array();
    double amount = amountOf(valueOf(target, "amount"));
    double tax = amountOf(valueOf(target, "tax_amount"));
    double quantity = amountOf(valueOf(target, "quantity"));
    for (const Json& source : moved) {
        // Lines are appended as they are, so a product ordered at two tables stays on two lines. A
        // source without details adds none.
        for (const Json& line : valueOf(source, "details"))
            details.push_back(line);
        amount += amountOf(valueOf(source, "amount"));
        tax += amountOf(valueOf(source, "tax_amount"));
        quantity += amountOf(valueOf(source, "quantity"));
    }
    target["details"] = std::move(details);
    // A target of 100 merged with sources of 50 and 30 now holds 180, stored as a number even
    // where the amounts were texts. Its own table and code stay.
    target["amount"] = amount;
    target["tax_amount"] = tax;
    target["quantity"] = quantity;
    target["upd_dttm"] = orderTimestamp();
    return FakeReply::ok(answeredOrder(target, store), QStringLiteral("Gộp bàn thành công"));
}

}  // namespace

// The fixed paths such as "search" are POST routes, while the ":id" ones are PUT, GET and DELETE,
// so "search" is not taken for an order id.
void registerOrderRoutes(FakeBackOffice& backOffice)
{
    backOffice.route(QStringLiteral("POST"), QStringLiteral("/api/order"), createOrder);
    backOffice.route(QStringLiteral("PUT"), QStringLiteral("/api/order/:id"), updateOrder);
    backOffice.route(QStringLiteral("GET"), QStringLiteral("/api/order/:id"), getOrder);
    backOffice.route(QStringLiteral("DELETE"), QStringLiteral("/api/order/:id"), deleteOrder);
    backOffice.route(QStringLiteral("POST"), QStringLiteral("/api/order/search-pending"), searchPending);
    backOffice.route(QStringLiteral("POST"), QStringLiteral("/api/order/search"), searchByDate);
    backOffice.route(QStringLiteral("POST"), QStringLiteral("/api/order/merge-tables"), mergeTables);
}

}  // namespace brix::testing
