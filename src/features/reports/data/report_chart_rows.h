#pragma once

// The report charts' rows read: the day and hour labels of chart rows and the
// per-label series of one product. Unreadable input gives an empty text, an empty list or
// zero; nothing here throws.

#include "features/reports/data/report_replies.h"
#include "platform/json/json.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace brix {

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

}  // namespace brix
