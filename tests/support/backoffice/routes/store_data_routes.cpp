// The store data clean-up: deleting every product, or every customer of the account after
// a check. The demo keeps the walk-in customer ("Khách lẻ"), as the back office does.

#include "backoffice/back_office_routes.h"
#include "backoffice/fake_back_office.h"
#include "backoffice/routes/record_search.h"

namespace brix::testing {

namespace {

// Works the other way round from a lookup: a reply means the handler must stop and return it, and
// nullopt means the request may go on. A missing locationId is a 400, a store the user may not use
// a 404.
std::optional<FakeReply> refuseStoreDataLocation(const RecordedRequest& request, const FakeDataStore& store)
{
    const Json raw = request.jsonBody().value("locationId", Json());
    if (FakeDataStore::keyText(raw).empty())
        return FakeReply::error(400, QStringLiteral("locationId is required"));
    if (!permittedLocation(signedInUser(request, store), store, raw))
        return FakeReply::error(404, QStringLiteral("Location not found"));
    return std::nullopt;
}

// The check and the deletion share this rule, so the total announced by the one is what the other
// removes as long as the customers do not change in between. Comparing key texts lets is_default
// be a number or a text; a customer without it can be deleted.
bool storeDataDeletableCustomer(const Json& customer, const std::string& accountId)
{
    return FakeDataStore::keyText(customer.value("account_id", Json())) == accountId
           && FakeDataStore::keyText(customer.value("is_default", Json())) != "1";
}

// The products matching the body's "params" filter go.
FakeReply storeDataDeleteAllProducts(const RecordedRequest& request, FakeDataStore& store)
{
    if (auto refusal = refuseStoreDataLocation(request, store))
        return *refusal;
    const Json params = request.jsonBody().value("params", Json::object());
    Json filterOnly = Json::object();
    // Only the filter is carried over, so paging or other members of "params" cannot narrow what
    // is deleted. Missing or non-object params give an empty filter.
    filterOnly["filter"] = params.is_object() ? params.value("filter", Json::object()) : Json::object();
    // The matches are collected before the first removal, so the search never runs over a
    // collection that is being changed.
    const SearchResult doomed = searchRecords(store.collection("products"), filterOnly, {});
    int removed = 0;
    // What remove returns is added up, so "deleted" reports the removals and not the number of
    // matches.
    for (const Json& product : doomed.rows)
        removed += store.remove("products", "product_id", product.value("product_id", Json()));
    return FakeReply::ok(Json{{"deleted", removed}}, QStringLiteral("Đã xóa toàn bộ sản phẩm"));
}

FakeReply storeDataCheckCustomerDeletion(const RecordedRequest& request, FakeDataStore& store)
{
    if (auto refusal = refuseStoreDataLocation(request, store))
        return *refusal;
    const std::string accountId = FakeDataStore::keyText(signedInUser(request, store).value("account_id", Json()));
    qint64 deletable = 0;
    // Only counts and changes nothing. The reply says valid even when the total is 0.
    for (const Json& customer : store.collection("customers"))
        deletable += storeDataDeletableCustomer(customer, accountId) ? 1 : 0;
    return FakeReply::ok(Json{{"valid", true}, {"total", deletable}}, QStringLiteral("Có thể xóa khách hàng"));
}

FakeReply storeDataDeleteAllCustomers(const RecordedRequest& request, FakeDataStore& store)
{
    if (auto refusal = refuseStoreDataLocation(request, store))
        return *refusal;
    const std::string accountId = FakeDataStore::keyText(signedInUser(request, store).value("account_id", Json()));
    Json& customers = store.collection("customers");
    Json kept = Json::array();
    qint64 removed = 0;
    // The customers to keep are gathered in a new array, which avoids erasing while iterating.
    // With three customers of the account, one of them the default, and one of another account,
    // two are removed and two are kept, in their stored order.
    for (const Json& customer : customers) {
        if (storeDataDeletableCustomer(customer, accountId))
            ++removed;
        else
            kept.push_back(customer);
    }
    // customers is a reference into the store, so this assignment is what carries out the
    // deletion.
    customers = std::move(kept);
    return FakeReply::ok(Json{{"deleted", removed}}, QStringLiteral("Đã xóa toàn bộ khách hàng"));
}

}  // namespace

void registerStoreDataRoutes(FakeBackOffice& backOffice)
{
    backOffice.route(QStringLiteral("POST"), QStringLiteral("/api/product/delete-all"), storeDataDeleteAllProducts);
    backOffice.route(QStringLiteral("POST"), QStringLiteral("/api/customer/delete-all-check-valid"),
                     storeDataCheckCustomerDeletion);
    backOffice.route(QStringLiteral("POST"), QStringLiteral("/api/customer/delete-all"), storeDataDeleteAllCustomers);
}

}  // namespace brix::testing
