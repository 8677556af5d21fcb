/*
 * Reads loosely typed JSON replies and turns their chart rows into axis labels and series. In the
 * report_json helpers a missing key, a null and a non-object all read as null, so callers can
 * chain them without checks. extractReportChartList finds the rows, buildDateRangeCategories makes
 * a day axis, and buildProductChartSeries fills in the values through a label function that must
 * produce the same text as the axis. Unreadable input comes back as an empty string or list, an
 * invalid date or a fallback number.
 */
#include "features/reports/presentation/shared/report_chart_utils.h"

#include "core/model/lenient_number.h"

#include <QDateTime>
#include <QHash>
#include <QRegularExpression>

namespace brix {

namespace report_json {

// Returns a reference to the member or to one shared null, so `object` must outlive the result; a
// temporary would leave it dangling. Uses find() because a const operator[] on an absent key is
// undefined in this JSON library.
const Json& field(const Json& object, const char* key)
{
    static const Json none;
    if (!object.is_object())
        return none;
    const auto it = object.find(key);
    return it == object.end() ? none : *it;
}

// Strings come without their quotes, other values as their JSON text: 12 gives "12" and true gives
// "true".
QString text(const Json& value)
{
    if (value.is_null())
        return {};
    if (value.is_string())
        return toQString(value.get<std::string>());
    return toQString(value.dump());
}

// `fallback` covers a null, a missing field and text that doesn't parse. A real 0 is returned as
// 0, so use readsAsNumber to tell the two apart.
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

// Must test in the same way as number(): true here means that number() won't resort to its
// fallback.
bool readsAsNumber(const Json& value)
{
    if (value.is_number())
        return true;
    if (value.is_null())
        return false;
    return parseRealText(text(value)).has_value();
}

// Passes over keys that are absent or unreadable and stops at the first readable one, even when it
// is 0: for "x", 0 and 5 the result is 0.
double firstNumber(const Json& object, std::initializer_list<const char*> keys)
{
    for (const char* key : keys) {
        const Json& value = field(object, key);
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
    // A blank between date and time becomes the T of the ISO form. Just the first one is replaced.
    if (!value.contains(QLatin1Char('T'))) {
        const qsizetype blank = value.indexOf(QLatin1Char(' '));
        if (blank >= 0)
            value[blank] = QLatin1Char('T');
    }
    QDateTime parsed = QDateTime::fromString(value, Qt::ISODateWithMs);
    if (!parsed.isValid())
        parsed = QDateTime::fromString(value, Qt::ISODate);
    // A bare date becomes the start of that day in local time. If this fails as well, the invalid
    // value is returned for the caller to test.
    if (!parsed.isValid()) {
        const QDate date = QDate::fromString(value, Qt::ISODate);
        if (date.isValid())
            parsed = date.startOfDay();
    }
    return parsed;
}

}  // namespace report_json

namespace {

// An object with its keys as text (they already are in JSON); anything else is empty.
Json reportChartObject(const Json& value)
{
    return value.is_object() ? value : Json::object();
}

QList<Json> reportChartObjects(const Json& value)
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

QString reportDayLabel(const QDate& date)
{
    return date.toString(QStringLiteral("dd/MM"));
}

}  // namespace

// The first place with at least one object wins, the top level before `data` and the primary key
// before the alternate. An array without objects counts as empty, so the search goes on.
QList<Json> extractReportChartList(const Json& reply, const char* primaryKey, const char* alternateKey)
{
    // Kept in a local because two of the candidates below can point into it.
    const Json data = reportChartObject(report_json::field(reply, "data"));
    for (const Json* candidate : {&report_json::field(reply, primaryKey), &report_json::field(reply, alternateKey),
                                  &report_json::field(data, primaryKey), &report_json::field(data, alternateKey)}) {
        QList<Json> rows = reportChartObjects(*candidate);
        if (!rows.isEmpty())
            return rows;
    }
    return {};
}

// Both ends are included: a range of one day gives one label, and a start after the end gives
// none. The list stops at 366 labels.
QStringList buildDateRangeCategories(const QDate& from, const QDate& to)
{
    QStringList labels;
    if (!from.isValid() || !to.isValid())
        return labels;
    // Fixed steps of 24 hours from local midnight, as the server's day buckets are.
    QDateTime current = from.startOfDay();
    const QDateTime end = to.startOfDay();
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
    // Takes day and month as written, with no time zone applied: text starting yyyy-03-07 gives
    // "07/03" whatever time and offset follow.
    static const QRegularExpression dayPrefix(QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2})"));
    const QRegularExpressionMatch match = dayPrefix.match(text);
    if (match.hasMatch())
        return match.captured(3) + QLatin1Char('/') + match.captured(2);
    const QDateTime parsed = report_json::parseIsoDateTime(text);
    return parsed.isValid() ? reportDayLabel(parsed.date()) : QString();
}

// An hour that reads as an integer wins over the date. Hours aren't padded, so 9 gives "9:00",
// unlike the topping report's "09:00"; the categories must use the same form.
QString normalizeReportHourLabel(const Json& dateValue, const Json& hourValue)
{
    if (!hourValue.is_null()) {
        const QString hourText = report_json::text(hourValue);
        if (!hourText.isEmpty()) {
            if (const auto hour = parseIntegerText(hourText))
                return QString::number(*hour) + QStringLiteral(":00");
        }
    }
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

// Sums by label first, then reads out one value per category in order; quantities under a label
// outside `categories` are dropped. With 2 and 3 under 07/03 and categories 06/03, 07/03 and
// 08/03, the series is 0, 5, 0.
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
