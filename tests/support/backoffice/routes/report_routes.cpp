// The revenue reports: every figure worked out from the caller's invoices of the store
// within the body's "params"."filter"."invoice_date" range, cancelled invoices left out;
// the rows paged by "params"."paging" when it is sent.

#include "backoffice/back_office_routes.h"
#include "backoffice/fake_back_office.h"
#include "backoffice/routes/record_search.h"

#include <QDateTime>

#include <limits>

#include <algorithm>
#include <functional>
#include <map>
#include <set>

namespace brix::testing {

namespace {

// Reads numbers and numeric texts like asNumber, but turns anything else into 0, so a missing or
// unreadable figure adds nothing to a sum instead of stopping the report.
double reportRouteNumber(const Json& value)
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

// Strings come back without quotes, null as an empty text, and other values as their JSON form. A
// payment type stored as 1 and one stored as "1" therefore land in the same group.
std::string reportRouteText(const Json& value)
{
    if (value.is_string())
        return value.get<std::string>();
    if (value.is_null())
        return {};
    return value.dump();
}

// The first payment line's type, else the invoice's own.
std::string reportRoutePaymentType(const Json& invoice)
{
    // Only the first line is looked at, so an invoice paid in two ways is filtered under the first
    // one. The default "1" stands in when the invoice has neither a usable payment line nor a
    // "payment_type" key of its own.
    const Json payments = invoice.value("payments", Json::array());
    if (payments.is_array() && !payments.empty() && payments[0].is_object())
        return reportRouteText(payments[0].value("payment_type", Json()));
    return reportRouteText(invoice.value("payment_type", Json("1")));
}

int reportRouteHour(const Json& invoice)
{
    const QString date = QString::fromStdString(reportRouteText(invoice.value("invoice_date", Json())));
    // Characters 11 and 12 hold the hour: "2024-05-01 14:30:00" gives 14. A date without a time is
    // too short and counts as hour 0, as does a missing one.
    return date.size() >= 13 ? date.mid(11, 2).toInt() : 0;
}

std::string reportRouteDay(const Json& invoice)
{
    // The first ten characters are the day, "2024-05-01" in a full date. A shorter text comes back
    // whole, so a missing date gives an empty day.
    return reportRouteText(invoice.value("invoice_date", Json())).substr(0, 10);
}

using ReportInvoices = std::vector<std::reference_wrapper<const Json>>;

// The caller's invoices of the body's store within its date range, newest first, and the
// extra filters the lookups send ("payment_type", "tax_percent"). Nothing when the store is
// not the caller's. The invoices are the store's own, not copies: a year of them is read
// many times over while a long range comes in pages.
std::optional<ReportInvoices> reportRouteInvoices(const RecordedRequest& request, FakeDataStore& store)
{
    const Json& user = signedInUser(request, store);
    const Json body = request.jsonBody();
    const auto location = permittedLocation(user, store, body.value("locationId", Json()));
    // An empty optional means a refused store and becomes the 403 in reportRoute; a permitted
    // store with no matching invoices gives an empty list and a normal reply.
    if (!location)
        return std::nullopt;
    const std::string account = FakeDataStore::keyText(user.value("account_id", Json()));
    const Json filter = body.value("params", Json::object()).value("filter", Json::object());
    // The date condition alone goes through the generic filter; the other columns sent are not
    // applied there. Without a date the condition is an empty object, which holds no operator and
    // so passes all dates.
    const Json dateOnly = Json{{"invoice_date", filter.value("invoice_date", Json::object())}};
    const std::string paymentType = reportRouteText(filter.value("payment_type", Json()));
    const std::string taxPercent = reportRouteText(filter.value("tax_percent", Json()));
    // Keeps the date text beside a pointer to its invoice, so the sort compares ready texts and
    // does not look the field up again for each comparison.
    std::vector<std::pair<std::string, const Json*>> dated;
    // Read in place: a year of invoices is gone through once for every page.
    static const Json absent;
    // Returns a reference into the record, or to the static null when the key is missing. The null
    // has to be static because a local one would be gone by the time the caller reads it.
    const auto field = [](const Json& record, const char* key) -> const Json& {
        const auto it = record.find(key);
        return it == record.end() ? absent : *it;
    };
    // The pointers taken here, and the references built from them, lead into the store's
    // collection, so they must be used up before that collection is changed.
    for (const Json& invoice : store.collection("invoices")) {
        if (!invoice.is_object() || FakeDataStore::keyText(field(invoice, "account_id")) != account
            || FakeDataStore::keyText(field(invoice, "location_id")) != *location
            || FakeDataStore::keyText(field(invoice, "disp_status")) == "3" || !recordPassesFilter(invoice, dateOnly))
            continue;
        // An empty text means the filter was not sent. The type is compared through
        // reportRoutePaymentType because it may sit in the first payment line rather than on the
        // invoice.
        if (!paymentType.empty() && reportRoutePaymentType(invoice) != paymentType)
            continue;
        // Rates are compared as numbers, so a filter of "8" also finds 8.0 and "8.0". An invoice
        // without a rate reads as 0 and is found by a filter of "0".
        if (!taxPercent.empty()
            && reportRouteNumber(invoice.value("tax_percent", Json())) != QString::fromStdString(taxPercent).toDouble())
            continue;
        dated.emplace_back(reportRouteText(field(invoice, "invoice_date")), &invoice);
    }
    // Newest first, as the back office sorts by "invoice_date" descending.
    std::stable_sort(dated.begin(), dated.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    ReportInvoices invoices;
    invoices.reserve(dated.size());
    for (const auto& entry : dated)
        invoices.emplace_back(*entry.second);
    return invoices;
}

// The rows of one page, [begin, end) of the whole list: "params"."paging" of the body, every
// row without it. The totals, counts and charts stay those of the whole range, as every
// page of the back office carries them.
struct ReportRowWindow {
    // The defaults cover any row index from 0 up, which is how a window means "no paging".
    qint64 begin = 0;
    qint64 end = std::numeric_limits<qint64>::max();

    static ReportRowWindow of(const Json& paging)
    {
        ReportRowWindow window;
        // A missing, unreadable or negative size ends up at 0 or below and keeps the whole-range
        // window.
        const qint64 size = paging.is_object() ? qint64(reportRouteNumber(paging.value("pageSize", Json()))) : 0;
        if (size <= 0)
            return window;
        // A missing page number reads as 0 and is raised to 1. With a size of 20, page 3 gives
        // [40, 60): row 40 is on the page, row 60 opens the next one. The end may lie past the
        // last row, since holds is asked about existing rows only.
        const qint64 number = std::max<qint64>(1, qint64(reportRouteNumber(paging.value("pageNumber", Json()))));
        window.begin = (number - 1) * size;
        window.end = window.begin + size;
        return window;
    }
    bool holds(qint64 index) const { return index >= begin && index < end; }
};

// The page of a reply's whole "data" list.
Json pagedReportRows(Json reply, const ReportRowWindow& window)
{
    // A reference into the reply, which was taken by value: rows on the page are moved out of it,
    // and replacing the list then drops the rest. A reply whose "data" is not a list goes back
    // unpaged.
    Json& rows = reply["data"];
    if (!rows.is_array())
        return reply;
    Json page = Json::array();
    for (qint64 i = 0; i < qint64(rows.size()); ++i) {
        if (window.holds(i))
            page.push_back(std::move(rows[size_t(i)]));
    }
    rows = std::move(page);
    return reply;
}

using ReportBuilder = std::function<Json(const ReportInvoices&, const ReportRowWindow&)>;

// Wraps a builder into a request handler: it collects the caller's invoices, works out the page
// window, lets the builder make the figures and marks the reply as successful. The builder is
// moved into the handler, which therefore owns it. Nothing is cached, so each request for a
// further page reads the invoices again.
FakeBackOffice::Handler reportRoute(ReportBuilder build)
{
    return [build = std::move(build)](const RecordedRequest& request, FakeDataStore& store) {
        const auto invoices = reportRouteInvoices(request, store);
        if (!invoices)
            return FakeReply::error(403, QStringLiteral("Location not permitted"));
        Json reply = build(*invoices,
                           ReportRowWindow::of(request.jsonBody().value("params", Json::object()).value("paging", Json())));
        // Set here after the build, so the builders return their figures alone and need not know
        // about the envelope.
        reply["success"] = true;
        reply["message"] = "Success";
        return FakeReply::json(reply);
    };
}

// A report of a few rows worked out over the whole range, then paged.
ReportBuilder wholeReport(std::function<Json(const ReportInvoices&)> build)
{
    // Adapts a builder that knows nothing of pages to the two-argument form reportRoute takes.
    // Rows are cut after the build, so totals and charts made inside it still cover all the
    // invoices.
    return [build = std::move(build)](const ReportInvoices& invoices, const ReportRowWindow& window) {
        return pagedReportRows(build(invoices), window);
    };
}

// Sums sold lines by product name, and again by day and by hour for the charts. Two invoices of
// one day, selling 2 of a product at 09:15 and 1 at 14:05, give one row of 3, one day entry of 3,
// and hour entries of 2 at 9 and 1 at 14.
Json productReport(const ReportInvoices& invoices)
{
    // The map sorts by name, so this list remembers the order in which names first turn up. As
    // invoices arrive newest first, the most recently sold products lead.
    std::vector<std::string> order;
    std::map<std::string, std::pair<double, double>> totals;
    std::map<std::tuple<std::string, std::string>, double> byDay;
    std::map<std::tuple<std::string, int>, double> byHour;
    double quantity = 0, amount = 0, reduction = 0;
    for (const Json& invoice : invoices) {
        // Added per invoice, outside the line loop; inside it, an invoice of three lines would
        // count its reduction three times.
        reduction += reportRouteNumber(invoice.value("reduction_amount", Json()));
        for (const Json& detail : invoice.value("details", Json::array())) {
            const std::string name = reportRouteText(detail.value("product_name", Json()));
            // A line without a name is left out of the rows, the charts and the totals alike, so
            // these still agree.
            if (name.empty())
                continue;
            // Must come before totals[name] below, which creates the entry and would make each
            // name look already seen.
            if (!totals.count(name))
                order.push_back(name);
            const double q = reportRouteNumber(detail.value("quantity", Json()));
            const double a = reportRouteNumber(detail.value("amount", Json()));
            totals[name].first += q;
            totals[name].second += a;
            byDay[{name, reportRouteDay(invoice)}] += q;
            byHour[{name, reportRouteHour(invoice)}] += q;
            quantity += q;
            amount += a;
        }
    }
    Json rows = Json::array();
    for (const std::string& name : order)
        rows.push_back(Json{{"product_name", name}, {"quantity", totals[name].first}, {"amount", totals[name].second},
                            {"include_tax_amount", totals[name].second}});
    // The map's key order sorts the chart by product name and then by day; the hour chart below
    // likewise runs by name and then hour.
    Json days = Json::array();
    for (const auto& [key, q] : byDay)
        days.push_back(Json{{"product_name", std::get<0>(key)}, {"invoice_date", std::get<1>(key)}, {"quantity", q}});
    Json hours = Json::array();
    for (const auto& [key, q] : byHour)
        hours.push_back(Json{{"product_name", std::get<0>(key)}, {"invoice_hour", std::get<1>(key)}, {"quantity", q}});
    // "count" is the number of invoices in the range, not of products or rows.
    return Json{{"data", rows},
                {"sub_totals", {{"amount", amount}, {"quantity", quantity}, {"reduction_amount", reduction}}},
                {"count", invoices.size()},
                {"chart_by_day", days},
                {"chart_by_hour", hours}};
}

Json toppingReport(const ReportInvoices& invoices)
{
    // Options are numbered by their group and option names, as the back office ids them.
    std::map<std::string, int> groupIds, optionIds;
    // Rows follow the first appearance of a group and option pair; the ids below are numbered in
    // order of first appearance too.
    std::vector<std::pair<std::string, std::string>> order;
    std::map<std::pair<std::string, std::string>, std::pair<double, double>> totals;
    std::map<std::tuple<std::string, std::string, int>, double> byHour;
    double quantity = 0, amount = 0;
    for (const Json& invoice : invoices) {
        for (const Json& detail : invoice.value("details", Json::array())) {
            for (const Json& topping : detail.value("toppings", Json::array())) {
                const std::string group = reportRouteText(topping.value("topping_name", Json()));
                const std::string option = reportRouteText(topping.value("topping_option_name", Json()));
                const std::pair<std::string, std::string> key{group, option};
                if (!totals.count(key))
                    order.push_back(key);
                // emplace leaves an existing name alone, so a repeat keeps its number and new
                // names get 1, 2, 3 and so on. The numbers depend on the invoices passed in, so
                // another date range may number the same names differently.
                groupIds.emplace(group, int(groupIds.size()) + 1);
                // Options are numbered by their own name alone: "50%" under two groups gets one
                // option id, and the group id tells the two rows apart.
                optionIds.emplace(option, int(optionIds.size()) + 1);
                const double q = reportRouteNumber(topping.value("quantity", Json()));
                // "topping_amount" is a price per unit here, so 2 at 5000 add 10000, whereas
                // productReport takes a line's amount as it stands.
                const double a = q * reportRouteNumber(topping.value("topping_amount", Json()));
                totals[key].first += q;
                totals[key].second += a;
                byHour[{group, option, reportRouteHour(invoice)}] += q;
                quantity += q;
                amount += a;
            }
        }
    }
    Json rows = Json::array();
    int number = 0;
    for (const auto& key : order) {
        // "stt" is numbered over the whole list before wholeReport pages it, so page 2 at 10 rows
        // a page starts at 11. "topping_name" carries the option, while the label joins group and
        // option.
        rows.push_back(Json{{"stt", ++number},
                            {"topping_id", groupIds[key.first]},
                            {"topping_option_id", optionIds[key.second]},
                            {"topping_name", key.second},
                            {"topping_label", key.first + " - " + key.second},
                            {"quantity", totals[key].first},
                            {"amount", totals[key].second}});
    }
    Json hours = Json::array();
    // The ids were all given out in the loop above, so these lookups find existing entries. The
    // hour is sent as text here, while productReport sends a number.
    for (const auto& [key, q] : byHour)
        hours.push_back(Json{{"topping_id", groupIds[std::get<0>(key)]},
                             {"topping_option_id", optionIds[std::get<1>(key)]},
                             {"invoice_hour", std::to_string(std::get<2>(key))},
                             {"quantity", q}});
    // "topping_count" is the number of distinct group and option pairs, not the quantity sold.
    return Json{{"data", rows},
                {"sub_totals", {{"amount", amount}, {"quantity", quantity}, {"topping_count", order.size()}}},
                {"chart_by_hour", hours}};
}

std::string reportRouteSeller(const Json& invoice)
{
    // Invoices without a seller share one fixed name, so they form a single group in the employee
    // report and count as one employee in invoiceLookup.
    const std::string name = reportRouteText(invoice.value("invoice_full_name", Json()));
    return name.empty() ? std::string("Nguyễn Minh Chủ") : name;
}

// Rows grouped by a name: {nameKey, count, amount}, by amount, then the totals.
Json groupedReport(const ReportInvoices& invoices, const char* nameKey,
                   const std::function<std::string(const Json&)>& nameOf)
{
    std::vector<std::string> order;
    std::map<std::string, std::pair<double, double>> totals;
    double amount = 0;
    for (const Json& invoice : invoices) {
        const std::string name = nameOf(invoice);
        // Checked before totals[name] creates the entry, as in productReport.
        if (!totals.count(name))
            order.push_back(name);
        totals[name].first += 1;
        const double a = reportRouteNumber(invoice.value("amount", Json()));
        totals[name].second += a;
        amount += a;
    }
    Json rows = Json::array();
    for (const std::string& name : order)
        rows.push_back(Json{{nameKey, name}, {"count", totals[name].first}, {"amount", totals[name].second}});
    // The counts differ in meaning: a row's is its invoices, the one in "sub_totals" is the number
    // of groups, and the outer one is all invoices. Three invoices, two of them under one name,
    // give row counts of 2 and 1, then 2, then 3.
    return Json{{"data", rows}, {"sub_totals", {{"amount", amount}, {"count", order.size()}}}, {"count", invoices.size()}};
}

Json taxReport(const ReportInvoices& invoices)
{
    // Keyed by the rate as a number, so 8 and "8" share a row; invoices without a rate gather
    // under 0.
    std::map<double, std::pair<double, double>> byRate;
    double preTax = 0, tax = 0, amount = 0;
    for (const Json& invoice : invoices) {
        const double rate = reportRouteNumber(invoice.value("tax_percent", Json()));
        const double p = reportRouteNumber(invoice.value("pre_tax_amount", Json()));
        const double t = reportRouteNumber(invoice.value("tax_amount", Json()));
        byRate[rate].first += p;
        byRate[rate].second += t;
        preTax += p;
        tax += t;
        // The total sums the invoices' own amounts and is not derived from the pre-tax and tax
        // sums.
        amount += reportRouteNumber(invoice.value("amount", Json()));
    }
    Json rows = Json::array();
    // Walks the map backwards to list the highest rate first.
    for (auto it = byRate.rbegin(); it != byRate.rend(); ++it)
        rows.push_back(Json{{"tax_percent", it->first}, {"pre_tax_amount", it->second.first}, {"tax_amount", it->second.second}});
    return Json{{"data", rows},
                {"sub_totals", {{"pre_tax_amount", preTax}, {"tax_amount", tax}, {"total_amount", amount}}},
                {"count", invoices.size()}};
}

Json paymentReport(const ReportInvoices& invoices)
{
    std::map<std::string, std::pair<double, double>> byType;
    for (const Json& invoice : invoices) {
        const Json payments = invoice.value("payments", Json::array());
        // Without payment lines the whole invoice counts once under its own type, so its amount is
        // not lost from the report.
        if (!payments.is_array() || payments.empty()) {
            auto& [count, amount] = byType[reportRoutePaymentType(invoice)];
            count += 1;
            amount += reportRouteNumber(invoice.value("amount", Json()));
            continue;
        }
        for (const Json& payment : payments) {
            // Binds to the entry inside the map, which starts at 0 and 0 for a new type, so the
            // additions below change the stored figures.
            auto& [count, amount] = byType[reportRouteText(payment.value("payment_type", Json()))];
            // Counts payment lines: an invoice of 100 paid as 60 by "1" and 40 by "2" adds 1 and
            // 60 to the first type and 1 and 40 to the second. The rows' invoice counts can thus
            // add up to more than the outer "count".
            count += 1;
            amount += reportRouteNumber(payment.value("amount", Json()));
        }
    }
    Json rows = Json::array();
    // Types are ordered as texts, so "10" comes before "2".
    for (const auto& [type, figures] : byType)
        rows.push_back(Json{{"payment_type_id", type},
                            {"payment_method_name", paymentMethodName(type)},
                            {"invoice_count", figures.first},
                            {"amount", figures.second}});
    return Json{{"data", rows}, {"count", invoices.size()}};
}

// One lookup row per invoice, with what every lookup tab reads of it.
Json lookupInvoiceRow(const Json& invoice)
{
    // One shape serves all the lookups, which is why the seller and the amount each appear under
    // two keys. Names, codes and dates pass through as stored, null when missing, while amounts
    // become numbers.
    return Json{{"invoice_id", invoice.value("invoice_id", Json())},
                {"invoice_code", invoice.value("invoice_code", Json())},
                {"invoice_date", invoice.value("invoice_date", Json())},
                {"customer_name", invoice.value("customer_name", Json())},
                {"customer_code", invoice.value("customer_code", Json())},
                {"invoice_full_name", reportRouteSeller(invoice)},
                {"user_full_name", reportRouteSeller(invoice)},
                {"payment_type", reportRoutePaymentType(invoice)},
                {"amount", reportRouteNumber(invoice.value("amount", Json()))},
                {"pay_amount", reportRouteNumber(invoice.value("amount", Json()))},
                {"tax_amount", reportRouteNumber(invoice.value("tax_amount", Json()))},
                {"count", 1}};
}

// Rows are made for the page only; the sums are the whole range's.
Json invoiceLookup(const ReportInvoices& invoices, const ReportRowWindow& window)
{
    Json rows = Json::array();
    double amount = 0;
    std::set<std::string> customers, employees;
    qint64 index = 0;
    for (const Json& invoice : invoices) {
        // The index has to advance for invoices outside the window too, since it is the invoice's
        // position in the whole list. The sums below run either way.
        if (window.holds(index++))
            rows.push_back(lookupInvoiceRow(invoice));
        amount += reportRouteNumber(invoice.value("amount", Json()));
        // Distinct names are counted, so two customers of the same name are one, and invoices
        // without a name together add one more.
        customers.insert(reportRouteText(invoice.value("customer_name", Json())));
        employees.insert(reportRouteSeller(invoice));
    }
    // The rows are already one page, so this builder is registered without wholeReport, which
    // would apply the window a second time.
    return Json{{"data", rows},
                {"sub_totals", {{"amount", amount}, {"total_amount", amount}}},
                {"customer_count", customers.size()},
                {"employee_count", employees.size()},
                {"count", invoices.size()}};
}

// A row a sold line; rows are made for the page only, the sums are the whole range's.
Json productLookup(const ReportInvoices& invoices, const ReportRowWindow& window)
{
    Json rows = Json::array();
    double quantity = 0, amount = 0, reduction = 0;
    qint64 index = 0;
    for (const Json& invoice : invoices) {
        // Once per invoice, as in productReport, whether or not any of its lines falls on the
        // page.
        reduction += reportRouteNumber(invoice.value("reduction_amount", Json()));
        for (const Json& detail : invoice.value("details", Json::array())) {
            const double lineQuantity = reportRouteNumber(detail.value("quantity", Json()));
            const double lineAmount = reportRouteNumber(detail.value("amount", Json()));
            quantity += lineQuantity;
            amount += lineAmount;
            // The index counts lines across invoices, after the sums have taken the line in. With
            // invoices of 3 and 2 lines and a size of 2, page 2 holds the third line of the first
            // invoice and the first line of the second.
            if (!window.holds(index++))
                continue;
            Json row = lookupInvoiceRow(invoice);
            // The line's figures go over the invoice's row: "amount" becomes the line's, while
            // "pay_amount" and "tax_amount" stay those of the whole invoice.
            row["product_name"] = detail.value("product_name", Json());
            row["quantity"] = lineQuantity;
            row["amount"] = lineAmount;
            rows.push_back(std::move(row));
        }
    }
    return Json{{"data", rows},
                {"sub_totals", {{"amount", amount}, {"quantity", quantity}, {"reduction_amount", reduction}}}};
}

}  // namespace

void registerReportRoutes(FakeBackOffice& backOffice)
{
    const QString base = QStringLiteral("/api/report/revenue/");
    // Captures the locals by reference, which holds because it is called only within this
    // function; the builder itself is moved on into the handler.
    const auto post = [&](const char* name, ReportBuilder build) {
        backOffice.route(QStringLiteral("POST"), base + QString::fromLatin1(name), reportRoute(std::move(build)));
    };
    // Both product paths answer with the same figures. Builders that take invoices alone need
    // wholeReport to fit and to be paged.
    post("report2-product", wholeReport(productReport));
    post("report2-product-data", wholeReport(productReport));
    post("report2-topping", wholeReport(toppingReport));
    post("report2-employee", wholeReport([](const ReportInvoices& invoices) {
        return groupedReport(invoices, "user_full_name", reportRouteSeller);
    }));
    post("report2-customer", wholeReport([](const ReportInvoices& invoices) {
        return groupedReport(invoices, "customer_name", [](const Json& invoice) {
            return reportRouteText(invoice.value("customer_name", Json()));
        });
    }));
    post("report2-tax", wholeReport(taxReport));
    post("report2-payment", wholeReport(paymentReport));
    // The lookups take the window themselves and go in unwrapped, so rows off the page are not
    // built.
    post("report2-product-lookup", productLookup);
    // These four paths share one builder; what sets their replies apart is the filter in the
    // request body, which reportRouteInvoices has applied before the builder runs.
    post("report2-employee-lookup", invoiceLookup);
    post("report2-customer-lookup", invoiceLookup);
    post("report2-tax-lookup", invoiceLookup);
    post("report2-payment-lookup", invoiceLookup);
}

}  // namespace brix::testing
