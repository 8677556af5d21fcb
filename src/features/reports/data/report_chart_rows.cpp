/*
 * Turns report rows into what a chart needs: labels for its axis and one number per label. Day
 * labels made from a date range and those read from a row share the form "dd/MM", and this is what
 * lets a series find its category, as the match is by exact text. The caller picks the labelling
 * of rows by passing a function, so days and hours go through the same summing.
 */
#include "features/reports/data/report_chart_rows.h"

#include "core/model/lenient_number.h"

#include <QDateTime>
#include <QHash>
#include <QRegularExpression>

namespace brix {

namespace {

QString reportDayLabel(const QDate& date)
{
    return date.toString(QStringLiteral("dd/MM"));
}

}  // namespace

QStringList buildDateRangeCategories(const QDate& from, const QDate& to)
{
    QStringList labels;
    if (!from.isValid() || !to.isValid())
        return labels;
    // Fixed steps of 24 hours from local midnight, as the server's day buckets are.
    QDateTime current = from.startOfDay();
    const QDateTime end = to.startOfDay();
    // Both ends are included: 1 to 3 May gives "01/05", "02/05", "03/05". A range that runs
    // backwards gives no labels.
    while (current <= end && labels.size() < 366) {
        labels.append(reportDayLabel(current.date()));
        current = current.addSecs(24 * 3600);
    }
    return labels;
}

QString normalizeReportDateLabel(const Json& value)
{
    if (value.is_null())
        return {};
    const QString text = report_json::text(value).trimmed();
    if (text.isEmpty())
        return {};
    // A leading year-month-day is only rearranged, not converted, so a time or zone behind it
    // cannot shift the day: "2024-05-01T23:30:00Z" gives "01/05".
    static const QRegularExpression dayPrefix(QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2})"));
    const QRegularExpressionMatch match = dayPrefix.match(text);
    if (match.hasMatch())
        return match.captured(3) + QLatin1Char('/') + match.captured(2);
    const QDateTime parsed = report_json::parseIsoDateTime(text);
    return parsed.isValid() ? reportDayLabel(parsed.date()) : QString();
}

QString normalizeReportHourLabel(const Json& dateValue, const Json& hourValue)
{
    if (!hourValue.is_null()) {
        const QString hourText = report_json::text(hourValue);
        if (!hourText.isEmpty()) {
            if (const auto hour = parseIntegerText(hourText))
                return QString::number(*hour) + QStringLiteral(":00");
        }
    }
    // Also reached when an hour was sent but does not read as an integer.
    const QDateTime parsed = report_json::parseIsoDateTime(report_json::text(dateValue));
    return parsed.isValid() ? QString::number(parsed.time().hour()) + QStringLiteral(":00") : QString();
}

QString resolveProductDisplayName(const Json& row)
{
    for (const char* key : {"product_name", "category_name", "name"}) {
        const QString name = report_json::text(report_json::field(row, key));
        if (!name.isEmpty())
            return name;
    }
    return {};
}

// Sums the rows by label first and then looks up each category once, so the result has the
// categories' length and order. Two rows of 5 and 3 labelled "01/05" give 8 there; a category
// without rows gives 0, and a label outside the categories is not shown.
QList<double> buildProductChartSeries(const QStringList& categories, const std::function<QString(const Json&)>& labelOf,
                                      const QString& productName, const QList<Json>& chartRows)
{
    QHash<QString, double> sums;
    for (const Json& row : chartRows) {
        if (resolveProductDisplayName(row) != productName)
            continue;
        const QString label = labelOf(row);
        if (label.isEmpty())
            continue;
        sums[label] += report_json::number(report_json::field(row, "quantity"));
    }
    QList<double> series;
    series.reserve(categories.size());
    for (const QString& category : categories)
        series.append(sums.value(category, 0));
    return series;
}

}  // namespace brix
