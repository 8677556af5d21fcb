#pragma once

// What a report or lookup answer of the back office reads as. The answers come in several
// shapes (rows at the top or under "data"."data", totals snake or camel case); everything
// that knows them is here, so screens read rows and totals only.

#include "platform/json/json.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <initializer_list>
#include <optional>

namespace brix {

// The normalised reply of a report.
struct ReportApiResult {
    QList<Json> rows;
    Json subTotals = Json::object();
    QList<Json> chartByDay;
    QList<Json> chartByHour;

    bool operator==(const ReportApiResult&) const = default;
};

// The normalised reply of a lookup; `count` only for the customers and staff lookups.
struct ReportLookupResult {
    QList<Json> rows;
    Json subTotals = Json::object();
    std::optional<double> count;

    bool operator==(const ReportLookupResult&) const = default;
};

// A figure of a row or of the totals (an amount, a quantity, a count) that reads as no
// number throws the unreadable answer (figureFromJson); "74000" reads, absent is left out.
ReportApiResult normalizeReportReply(const Json& body);
ReportLookupResult normalizeReportLookupReply(const QString& reportId, const Json& body);

// The first non-empty list of objects among reply[primary], reply[alternate],
// reply.data[primary] and reply.data[alternate]; elements that are not objects are dropped.
QList<Json> extractReportChartList(const Json& reply, const char* primaryKey, const char* alternateKey);

// Readers of the values in report rows and totals. Unreadable input gives an empty text,
// zero or an invalid time; nothing here throws.
namespace report_json {
// The member, or null when absent (or when `object` is not an object).
const Json& field(const Json& object, const char* key);
// Text form: a string as it is, a number or flag as its JSON text, "" for null.
QString text(const Json& value);
// A number as it is; a text read as a real (decimal or exponent form); else `fallback`.
double number(const Json& value, double fallback = 0);
// True when the value is a number or a text that reads as one.
bool readsAsNumber(const Json& value);
// The first key whose value reads as a number, else 0.
double firstNumber(const Json& object, std::initializer_list<const char*> keys);
// ISO-8601 date or date-time; a blank between date and time is accepted. Invalid when unreadable.
QDateTime parseIsoDateTime(const QString& text);
}  // namespace report_json

}  // namespace brix
