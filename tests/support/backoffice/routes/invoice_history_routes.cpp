// The sales history's invoice requests: the search of a store's invoices by date range and
// text, and the deletion of an invoice. The demo shifts the fixture week to end today.

#include "backoffice/back_office_routes.h"
#include "backoffice/fake_back_office.h"
#include "backoffice/routes/record_search.h"

#include <QDate>
#include <QDateTime>

#include <algorithm>

namespace brix::testing {

namespace {

// Answers invoice searches and deletions for one store of the signed-in caller, and moves fixture
// dates for the demo. Both requests first settle the caller and the permitted store, then touch
// just the invoices that match both account and store. A search copies those invoices, sorts the
// copies and hands them to the shared record search, while a deletion works on the store data
// itself. The date shift is a separate step that rewrites the same "invoices" collection, and
// "orders" with it.
const std::vector<std::string> kInvoiceTextKeys = {"invoice_code", "customer_name", "customer_phone",
                                                   "customer_name_on_invoice", "table_name", "description"};

// Ids are compared as key texts, because location arrives as text while a record may hold its ids
// as numbers.
bool historyInvoiceOfCaller(const Json& invoice, const Json& user, const std::string& location)
{
    return FakeDataStore::keyText(invoice.value("account_id", Json()))
               == FakeDataStore::keyText(user.value("account_id", Json()))
           && FakeDataStore::keyText(invoice.value("location_id", Json())) == location;
}

// The caller's invoices of the "locationId" store, newest first, by the body's "params"
// ("filter" on "invoice_date" and "disp_status", "searchText", "paging").
FakeReply searchInvoices(const RecordedRequest& request, FakeDataStore& store)
{
    const Json& user = signedInUser(request, store);
    // The store data counts name the store in the body only.
    Json raw = request.query.value("locationId", Json());
    if (FakeDataStore::keyText(raw).empty())
        raw = request.jsonBody().value("locationId", Json());
    const auto location = permittedLocation(user, store, raw);
    if (!location)
        return FakeReply::error(403, QStringLiteral("Location not permitted"));
    std::vector<Json> own;
    for (const Json& invoice : store.collection("invoices")) {
        if (invoice.is_object() && historyInvoiceOfCaller(invoice, user, *location))
            own.push_back(invoice);
    }
    // The dates begin with the year and have a fixed width, so comparing them as text also orders
    // them by time. The stable sort keeps invoices of the same second in their stored order.
    std::stable_sort(own.begin(), own.end(), [](const Json& a, const Json& b) {
        return FakeDataStore::keyText(a.value("invoice_date", Json()))
               > FakeDataStore::keyText(b.value("invoice_date", Json()));
    });
    const Json params = request.jsonBody().value("params", Json::object());
    // The sort has to come before this call, which also takes the paging: a page cut first and
    // sorted afterwards could hold the wrong invoices.
    const SearchResult result = searchRecords(Json(own), params, kInvoiceTextKeys);
    return FakeReply::envelope(result.rows, true, QStringLiteral("Success"), result.total);
}

FakeReply deleteInvoice(const RecordedRequest& request, FakeDataStore& store)
{
    const Json& user = signedInUser(request, store);
    const auto location = permittedLocation(user, store, request.query.value("locationId", Json()));
    if (!location)
        return FakeReply::error(403, QStringLiteral("Location not permitted"));
    const Json id(request.pathParams.value(QStringLiteral("id")).toStdString());
    const Json* invoice = store.find("invoices", "invoice_id", id);
    // An invoice of another account or store gets the same 404 as an unknown id, and nothing is
    // removed.
    if (!invoice || !historyInvoiceOfCaller(*invoice, user, *location))
        return FakeReply::error(404, QStringLiteral("Invoice not found"));
    store.remove("invoices", "invoice_id", id);
    return FakeReply::ok(nullptr, QStringLiteral("Xoá hoá đơn thành công"));
}

// The value must be a string, which both callers check first. With days = 3, "2024-01-30 10:00:00"
// becomes "2024-02-02 10:00:00"; text in another format comes back unchanged.
QString shiftedBackOfficeDate(const Json& value, qint64 days)
{
    const QString text = QString::fromStdString(value.get<std::string>());
    const QDateTime parsed = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    return parsed.isValid() ? parsed.addDays(days).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) : text;
}

}  // namespace

void registerInvoiceHistoryRoutes(FakeBackOffice& backOffice)
{
    backOffice.route(QStringLiteral("POST"), QStringLiteral("/api/invoice/search"), searchInvoices);
    backOffice.route(QStringLiteral("DELETE"), QStringLiteral("/api/invoice/:id"), deleteInvoice);
}

void shiftDemoInvoicesToEndOn(FakeDataStore& store, const QDate& lastDay)
{
    Json& invoices = store.collection("invoices");
    QDate newest;
    for (const Json& invoice : invoices) {
        const Json date = invoice.value("invoice_date", Json());
        if (!date.is_string())
            continue;
        // The first ten characters are the day, so the time of day plays no part in finding the
        // newest one.
        const QDate day = QDate::fromString(QString::fromStdString(date.get<std::string>()).left(10), Qt::ISODate);
        if (day.isValid() && (!newest.isValid() || day > newest))
            newest = day;
    }
    if (!newest.isValid())
        return;
    // One distance serves all records, which keeps the gaps between them. If the newest day is
    // 2024-03-10 and lastDay is 2024-03-15, days is 5 and an invoice of 2024-03-04 moves to
    // 2024-03-09. A newest day after lastDay gives a negative distance and moves the dates back.
    const qint64 days = newest.daysTo(lastDay);
    for (Json& invoice : invoices) {
        for (const char* key : {"invoice_date", "reg_dttm", "upd_dttm"}) {
            if (invoice.is_object() && invoice.value(key, Json()).is_string())
                invoice[key] = shiftedBackOfficeDate(invoice[key], days).toStdString();
        }
    }
    // The open orders stay beside the invoices of their days.
    for (Json& order : store.collection("orders")) {
        for (const char* key : {"order_date", "reg_dttm", "upd_dttm"}) {
            if (order.is_object() && order.value(key, Json()).is_string())
                order[key] = shiftedBackOfficeDate(order[key], days).toStdString();
        }
    }
}

}  // namespace brix::testing
