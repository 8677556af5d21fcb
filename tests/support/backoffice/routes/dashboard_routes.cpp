// The owners' dashboard: the best sellers of a period, worked out from the caller's
// invoices of the store, and the home page layout of the caller's account.

#include "backoffice/back_office_routes.h"
#include "backoffice/fake_back_office.h"
#include "backoffice/routes/record_search.h"

#include <algorithm>
#include <map>

namespace brix::testing {

namespace {

// Turns stored invoices into a ranked product list and hands out each account's home page. The
// report first narrows the invoices by account, store and status, lets searchRecords apply the
// date range, then sums the lines per product name, ranks the names and pages them last. This
// helper reads the quantities and amounts, so numbers and numeric text add up alike and anything
// else counts as 0. The home page request can write to the store, although it is a GET.
double dashboardNumber(const Json& value)
{
    if (value.is_number())
        return value.get<double>();
    if (value.is_string()) {
        bool ok = false;
        const double number = QString::fromStdString(value.get<std::string>()).trimmed().toDouble(&ok);
        return ok ? number : 0;
    }
    return 0;
}

// POST "/api/report/revenue/revenue-by-product-detail-data?locationId=": one row per product
// name of the caller's invoices of that store (cancelled ones left out) within the body's
// "params"."filter"."invoice_date" range: {product_name, quantity, amount}, most sold first
// (then by amount), paged by "params"."paging".
FakeReply revenueByProductDetail(const RecordedRequest& request, FakeDataStore& store)
{
    const Json& user = signedInUser(request, store);
    const auto location = permittedLocation(user, store, request.query.value("locationId", Json()));
    if (!location)
        return FakeReply::error(403, QStringLiteral("Location not permitted"));
    const std::string account = FakeDataStore::keyText(user.value("account_id", Json()));
    Json own = Json::array();
    for (const Json& invoice : store.collection("invoices")) {
        // The object test must stay first, because value() throws on anything that is not a JSON
        // object.
        if (!invoice.is_object() || FakeDataStore::keyText(invoice.value("account_id", Json())) != account
            || FakeDataStore::keyText(invoice.value("location_id", Json())) != *location
            || FakeDataStore::keyText(invoice.value("disp_status", Json())) == "3")
            continue;
        own.push_back(invoice);
    }
    const Json params = request.jsonBody().value("params", Json::object());
    // Only the filter is handed on. The request's paging is meant for the product rows, and
    // applied here it would cut invoices out of the sums.
    Json filterOnly = Json::object();
    filterOnly["filter"] = params.value("filter", Json::object());
    // One page large enough for all the invoices, so the search's own paging drops none.
    filterOnly["paging"] = Json{{"pageNumber", 1}, {"pageSize", 1000000}};
    const SearchResult inRange = searchRecords(own, filterOnly, {});

    // Keeps the names in the order they first appear, which the map, sorted by name, would lose.
    // The stable sort falls back on this order when quantity and amount are both equal.
    std::vector<std::string> order;
    std::map<std::string, std::pair<double, double>> totals;  // name -> quantity, amount
    for (const Json& invoice : inRange.rows) {
        for (const Json& detail : invoice.value("details", Json::array())) {
            // A line without a text name has no group to go into, so it is left out of the sums.
            if (!detail.is_object() || !detail.value("product_name", Json()).is_string())
                continue;
            const std::string name = detail["product_name"].get<std::string>();
            // Must be asked before totals[name] below, which adds the missing name with 0 and 0.
            if (!totals.count(name))
                order.push_back(name);
            auto& [quantity, amount] = totals[name];
            quantity += dashboardNumber(detail.value("quantity", Json()));
            amount += dashboardNumber(detail.value("amount", Json()));
        }
    }
    std::stable_sort(order.begin(), order.end(), [&totals](const std::string& a, const std::string& b) {
        // With A at 5 sold for 100, B at 5 for 300 and C at 7 for 50, the order is C, B, A.
        if (totals[a].first != totals[b].first)
            return totals[a].first > totals[b].first;
        return totals[a].second > totals[b].second;
    });
    const Json paging = params.value("paging", Json::object());
    // Pages are cut after the ranking, so page 2 of size 10 holds ranks 11 to 20. The total sent
    // back is the number of different product names.
    const qint64 pageSize = std::max<qint64>(1, paging.value("pageSize", 9999));
    const qint64 pageNumber = std::max<qint64>(1, paging.value("pageNumber", 1));
    Json rows = Json::array();
    for (qint64 i = (pageNumber - 1) * pageSize; i < qint64(order.size()) && i < pageNumber * pageSize; ++i) {
        const auto& [quantity, amount] = totals[order[size_t(i)]];
        rows.push_back(Json{{"product_name", order[size_t(i)]}, {"quantity", quantity}, {"amount", amount}});
    }
    return FakeReply::envelope(rows, true, QStringLiteral("Success"), qint64(order.size()));
}

// The demo home page of an account: four panels of the shop on a 12-column grid.
Json demoHomeLayout(const std::string& accountId)
{
    // Each panel appears twice under the same id, once with its place and once with its content,
    // so a new panel needs both entries. Each row fills the 12 columns: 8 + 4 at the top and 6 + 6
    // from y 3, just below the first row's height of 3.
    return Json{{"account_id", accountId},
                {"layout", Json::array({Json{{"id", "doanh-thu"}, {"x", 0}, {"y", 0}, {"w", 8}, {"h", 3}, {"minW", 4}, {"minH", 2}},
                                        Json{{"id", "hoat-dong"}, {"x", 8}, {"y", 0}, {"w", 4}, {"h", 3}},
                                        Json{{"id", "thanh-toan"}, {"x", 0}, {"y", 3}, {"w", 6}, {"h", 2}, {"minW", 3}},
                                        Json{{"id", "ban-chay"}, {"x", 6}, {"y", 3}, {"w", 6}, {"h", 2}, {"minW", 3}}})},
                {"widgets", Json::array({Json{{"id", "doanh-thu"}, {"type", "revenue-chart"}, {"title", "Doanh thu theo giờ"},
                                              {"settings", Json{{"period", "today"}}}},
                                         Json{{"id", "hoat-dong"}, {"type", "activity"}, {"title", "Hoạt động"}},
                                         Json{{"id", "thanh-toan"}, {"type", "payments"}, {"title", "Thanh toán"}},
                                         Json{{"id", "ban-chay"}, {"type", "top-products"}, {"title", "Sản phẩm bán chạy"},
                                              {"settings", Json{{"limit", 5}}}}})}};
}

// GET "/api/home-layout/by-domain": the caller's account page from "home_layouts" (the demo
// page is stored on first use); a stored record without "layout" or "widgets" answers
// without them.
FakeReply homeLayoutByDomain(const RecordedRequest& request, FakeDataStore& store)
{
    const std::string account = FakeDataStore::keyText(signedInUser(request, store).value("account_id", Json()));
    Json& pages = store.collection("home_layouts");
    const Json* page = nullptr;
    // The loop runs to the end, so the last matching record wins if an account has more than one.
    for (const Json& record : pages) {
        if (record.is_object() && FakeDataStore::keyText(record.value("account_id", Json())) == account)
            page = &record;
    }
    if (!page) {
        // The pointer is taken after the push, since growing the array may move its elements. A
        // second request then finds this stored page and adds no other.
        pages.push_back(demoHomeLayout(account));
        page = &pages.back();
    }
    Json data = Json::object();
    // Copies just these two keys, so the record's account id does not reach the reply.
    for (const char* key : {"layout", "widgets"}) {
        if (page->contains(key))
            data[key] = (*page)[key];
    }
    return FakeReply::ok(data);
}

}  // namespace

// The report takes its range and paging from the POST body and its store from the query; the
// layout needs only the signed-in user.
void registerDashboardRoutes(FakeBackOffice& backOffice)
{
    backOffice.route(QStringLiteral("GET"), QStringLiteral("/api/home-layout/by-domain"), homeLayoutByDomain);
    backOffice.route(QStringLiteral("POST"), QStringLiteral("/api/report/revenue/revenue-by-product-detail-data"),
                     revenueByProductDetail);
}

}  // namespace brix::testing
