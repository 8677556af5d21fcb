/*
 * Turns the back office's JSON answers into the flat results that screens read. Both normalise
 * functions reduce the body and its "data" member to two objects, outer and inner, and pass the
 * pair to one shared reader of rows and totals. Each then adds its own part: charts and an invoice
 * count for reports, a customer or employee count for lookups. The readers in report_json are
 * lenient; requireFigure does the refusing while an answer is normalised, before a result is
 * handed out.
 */
#include "features/reports/data/report_replies.h"

#include "core/model/lenient_number.h"

namespace brix {

namespace report_json {

const Json& field(const Json& object, const char* key)
{
    // One static null serves every miss, so that reference stays valid for the whole program. A
    // reference to a found member lives only as long as `object`, so callers keep that object in a
    // variable while they use it.
    static const Json none;
    if (!object.is_object())
        return none;
    const auto it = object.find(key);
    return it == object.end() ? none : *it;
}

QString text(const Json& value)
{
    if (value.is_null())
        return {};
    if (value.is_string())
        return toQString(value.get<std::string>());
    return toQString(value.dump());
}

double number(const Json& value, double fallback)
{
    if (value.is_number())
        return value.get<double>();
    if (value.is_null())
        return fallback;
    if (const auto parsed = parseRealText(text(value)))
        return *parsed;
    return fallback;
}

bool readsAsNumber(const Json& value)
{
    if (value.is_number())
        return true;
    if (value.is_null())
        return false;
    return parseRealText(text(value)).has_value();
}

double firstNumber(const Json& object, std::initializer_list<const char*> keys)
{
    for (const char* key : keys) {
        const Json& value = field(object, key);
        // A null or unreadable value is passed over, but a readable 0 ends the search: with {"a":
        // null, "b": 0, "c": 5} and the keys a, b, c the result is 0.
        if (readsAsNumber(value))
            return number(value);
    }
    return 0;
}

QDateTime parseIsoDateTime(const QString& raw)
{
    QString value = raw.trimmed();
    if (value.isEmpty())
        return {};
    // Trimming came first, so the first blank left is the one after the date: "2024-03-05
    // 14:30:00" becomes "2024-03-05T14:30:00". A text that already has its "T" is left alone.
    if (!value.contains(QLatin1Char('T'))) {
        const qsizetype blank = value.indexOf(QLatin1Char(' '));
        if (blank >= 0)
            value[blank] = QLatin1Char('T');
    }
    QDateTime parsed = QDateTime::fromString(value, Qt::ISODateWithMs);
    if (!parsed.isValid())
        parsed = QDateTime::fromString(value, Qt::ISODate);
    if (!parsed.isValid()) {
        // Last resort for a text that reads only as a date; it stands for the start of that day in
        // local time.
        const QDate date = QDate::fromString(value, Qt::ISODate);
        if (date.isValid())
            parsed = date.startOfDay();
    }
    return parsed;
}

}  // namespace report_json

namespace {

// Anything that is not an object becomes an empty one, so later member lookups simply find
// nothing. The result is a copy, and references taken from it depend on the caller's variable.
Json reportRecord(const Json& value)
{
    return value.is_object() ? value : Json::object();
}

QList<Json> reportRecordList(const Json& value)
{
    QList<Json> rows;
    if (!value.is_array())
        return rows;
    for (const Json& element : value) {
        if (element.is_object())
            rows.append(element);
    }
    return rows;
}

// The figures a report exists to show, in its rows and its totals. One of them that reads as
// no number makes the answer unreadable: a report of zeros would be believed.
void requireReportFigures(const Json& record)
{
    static const char* const figures[] = {"amount",         "total_amount",    "include_tax_amount", "product_amount",
                                          "pre_tax_amount", "tax_amount",      "final_amount",       "reduction_amount",
                                          "quantity",       "invoice_count",   "count"};
    for (const char* key : figures)
        requireFigure(report_json::field(record, key), key);
}

// rows and subTotals, read the same way for reports and lookups.
std::pair<QList<Json>, Json> reportRowsAndTotals(const Json& outer, const Json& inner)
{
    const Json& innerData = report_json::field(inner, "data");
    // The nested list wins whenever it is not null, even if it is empty. For {"data": [...]} the
    // inner object is empty, because "data" is an array, and the rows come from the outer "data".
    QList<Json> rows = reportRecordList(innerData.is_null() ? report_json::field(outer, "data") : innerData);
    Json totals = Json::object();
    for (const Json* candidate : {&report_json::field(outer, "subTotals"), &report_json::field(outer, "sub_totals"),
                                  &report_json::field(inner, "subTotals"), &report_json::field(inner, "sub_totals")}) {
        // The first candidate that is not null ends the search, the top level before "data". If it
        // is not an object, the totals are empty and later candidates are not tried.
        if (!candidate->is_null()) {
            totals = reportRecord(*candidate);
            break;
        }
    }
    // One unreadable figure in a single row fails the whole answer, so this runs before the rows
    // are handed on.
    for (const Json& row : rows)
        requireReportFigures(row);
    requireReportFigures(totals);
    return {std::move(rows), std::move(totals)};
}

const Json& reportFirstPresent(const Json& outer, const Json& inner, const char* snake, const char* camel)
{
    for (const Json* candidate : {&report_json::field(outer, snake), &report_json::field(outer, camel),
                                  &report_json::field(inner, snake), &report_json::field(inner, camel)}) {
        if (!candidate->is_null())
            return *candidate;
    }
    // The temporary is not an object, so this returns the static null of field() and the reference
    // outlives the temporary.
    return report_json::field(Json(), snake);
}

}  // namespace

QList<Json> extractReportChartList(const Json& reply, const char* primaryKey, const char* alternateKey)
{
    const Json data = reportRecord(report_json::field(reply, "data"));
    for (const Json* candidate : {&report_json::field(reply, primaryKey), &report_json::field(reply, alternateKey),
                                  &report_json::field(data, primaryKey), &report_json::field(data, alternateKey)}) {
        // Emptiness is judged after elements that are not objects are dropped, so [1, 2] under the
        // primary key does not stop the search.
        QList<Json> rows = reportRecordList(*candidate);
        if (!rows.isEmpty())
            return rows;
    }
    return {};
}

ReportApiResult normalizeReportReply(const Json& body)
{
    const Json outer = reportRecord(body);
    const Json inner = reportRecord(report_json::field(outer, "data"));
    auto [rows, totals] = reportRowsAndTotals(outer, inner);
    const Json& outerCount = report_json::field(outer, "count");
    const Json& count = outerCount.is_null() ? report_json::field(inner, "count") : outerCount;
    requireFigure(count, "count");
    // The count fills in only for a missing key: a count of 12 with empty totals gives
    // "invoice_count" 12, while an "invoice_count" already there is kept, even a null one.
    if (!count.is_null() && !totals.contains("invoice_count"))
        totals["invoice_count"] = count;
    ReportApiResult result;
    result.rows = std::move(rows);
    result.subTotals = std::move(totals);
    result.chartByDay = extractReportChartList(outer, "chart_by_day", "chartByDay");
    result.chartByHour = extractReportChartList(outer, "chart_by_hour", "chartByHour");
    return result;
}

ReportLookupResult normalizeReportLookupReply(const QString& reportId, const Json& body)
{
    const Json outer = reportRecord(body);
    const Json inner = reportRecord(report_json::field(outer, "data"));
    auto [rows, totals] = reportRowsAndTotals(outer, inner);
    ReportLookupResult result;
    result.rows = std::move(rows);
    result.subTotals = std::move(totals);
    // Stays a null pointer for the other lookups, which leaves result.count without a value.
    // Otherwise it points into outer or inner, or at the shared null.
    const Json* count = nullptr;
    if (reportId == QStringLiteral("customers"))
        count = &reportFirstPresent(outer, inner, "customer_count", "customerCount");
    else if (reportId == QStringLiteral("staff"))
        count = &reportFirstPresent(outer, inner, "employee_count", "employeeCount");
    if (count) {
        if (count->is_number())
            result.count = count->get<double>();
        else if (count->is_string())
            result.count = parseRealText(toQString(count->get<std::string>()));
    }
    return result;
}

}  // namespace brix
