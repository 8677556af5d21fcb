#pragma once

// Pure helpers behind the report charts: the chart lists of a reply, the day and hour
// labels of chart rows and the per-label series of one product. Unreadable input gives
// an empty text, an empty list or zero; nothing here throws.

#include "platform/json/json.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace brix {

// The first non-empty list of objects among reply[primary], reply[alternate],
// reply.data[primary] and reply.data[alternate]; elements that are not objects are dropped.
QList<Json> extractReportChartList(const Json& reply, const char* primaryKey, const char* alternateKey);

// "dd/MM" for every day from `from` to `to` (inclusive), at most 366 labels.
QStringList buildDateRangeCategories(const QDate& from, const QDate& to);

// "dd/MM" of a date value ("2024-05-01 13:45:00" gives "01/05"), "" when unreadable.
QString normalizeReportDateLabel(const Json& value);

// "<hour>:00" without leading zero, from the hour value when it reads as an integer, else
// from the date-time's own hour; "" when neither reads. Absent values are null.
QString normalizeReportHourLabel(const Json& dateValue, const Json& hourValue);

// The first non-empty of "product_name", "category_name", "name" (not trimmed), else "".
QString resolveProductDisplayName(const Json& row);

// One value per category: the sum of "quantity" over the rows of `productName` whose label
// is that category.
QList<double> buildProductChartSeries(const QStringList& categories, const std::function<QString(const Json&)>& labelOf,
                                      const QString& productName, const QList<Json>& chartRows);

// Helpers shared by the report readers.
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
