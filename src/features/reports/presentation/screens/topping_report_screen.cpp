/*
 * Turns a report reply into the figures of the topping report and then into widgets.
 * toppingReportFigures calls computeToppingReport, which touches no widgets and returns a
 * ToppingReportData; toppingReportLoadedView draws that value as a summary card, an hourly chart
 * and a table. The constructor hands both functions to the base class through reportScreenSpec.
 * List rows and hourly rows are joined by the text of toppingReportKey. The lists `top` and
 * `hourSeries` run in parallel, so they must be filled in the same pass.
 */
#include "features/reports/presentation/screens/topping_report_screen.h"

#include "core/model/lenient_number.h"
#include "features/reports/data/report_chart_rows.h"
#include "common_widgets/date_filter/report_style.h"

#include <QLabel>

#include <algorithm>
#include <cmath>
#include <limits>

namespace brix {

namespace {

// One colour per rank in the top five, shared by the chart's lines and the legend. QColor's QRgb
// constructor ignores the leading alpha byte, so these are opaque.
QList<QColor> toppingReportPalette()
{
    return {QColor(0xFF27AE60), QColor(0xFF2F80ED), QColor(0xFF6C5CE7), QColor(0xFFF2C94C), QColor(0xFFEB5757)};
}

// Joins both ids as text, so a number 7 and a string "7" give the same key. A missing id adds
// nothing: topping 7 without an option is "7-".
QString toppingReportKey(const Json& row)
{
    return report_json::text(report_json::field(row, "topping_id")) + QLatin1Char('-')
           + report_json::text(report_json::field(row, "topping_option_id"));
}

// Falls back on a null or missing field, not on an empty string. The result refers into `row` or
// to field()'s shared null, so `row` must outlive it.
const Json& toppingReportFirstPresent(const Json& row, const char* first, const char* second)
{
    const Json& value = report_json::field(row, first);
    return value.is_null() ? report_json::field(row, second) : value;
}

// The server's "stt" when it is a number an int holds (a fraction truncated), else `fallback`:
// a converted huge or non-finite value would be undefined.
int toppingReportRowNumber(const Json& stt, int fallback)
{
    if (!report_json::readsAsNumber(stt))
        return fallback;
    // Truncation comes before the range test, so 2.9 gives 2 and a value past the limit by just a
    // fraction still fits.
    const double number = std::trunc(report_json::number(stt));
    if (!std::isfinite(number) || number < double(std::numeric_limits<int>::min())
        || number > double(std::numeric_limits<int>::max()))
        return fallback;
    return int(number);
}

}  // namespace

// Pads the hour to two digits, the form computeToppingReport looks up among the axis labels: 9
// gives "09:00". Text that is no plain integer, such as "9.0", gives "", and so does 24.
QString toppingReportHourLabel(const Json& value)
{
    const QString text = report_json::text(value);
    if (text.isEmpty())
        return {};
    bool ok = false;
    const int hour = text.toInt(&ok);
    if (!ok || hour < 0 || hour > 23)
        return {};
    return QStringLiteral("%1:00").arg(hour, 2, 10, QLatin1Char('0'));
}

ToppingReportData computeToppingReport(const ReportApiResult& result)
{
    ToppingReportData data;
    for (int p = 0; p < result.rows.size(); ++p) {
        const Json& row = result.rows.at(p);
        ToppingReportData::Row line;
        const Json& stt = report_json::field(row, "stt");
        // Rows without a usable number are counted from 1 by their place in the reply.
        line.number = toppingReportRowNumber(stt, p + 1);
        line.key = toppingReportKey(row);
        // A blank `topping_name` still counts as present, so `name` isn't tried and the row gets
        // the generic word.
        line.tableName = report_json::text(toppingReportFirstPresent(row, "topping_name", "name")).trimmed();
        if (line.tableName.isEmpty())
            line.tableName = QStringLiteral("Topping");
        line.legendName = report_json::text(report_json::field(row, "topping_label")).trimmed();
        if (line.legendName.isEmpty())
            line.legendName = line.tableName;
        line.quantity = report_json::number(report_json::field(row, "quantity"));
        line.amount = report_json::number(report_json::field(row, "amount"));
        data.rows.append(line);
    }
    data.value = report_json::number(report_json::field(result.subTotals, "amount"));
    const Json& toppingCount = report_json::field(result.subTotals, "topping_count");
    const Json& count = report_json::field(result.subTotals, "count");
    // A readable 0 is an answer and stays 0; the number of rows is used when neither field reads
    // as a number.
    data.toppingCount = report_json::readsAsNumber(toppingCount) ? report_json::number(toppingCount)
                        : report_json::readsAsNumber(count)      ? report_json::number(count)
                                                                 : double(data.rows.size());
    data.quantity = report_json::number(report_json::field(result.subTotals, "quantity"));
    QList<ToppingReportData::Row> ranked = data.rows;
    // Ranks a copy, so the table keeps the reply's order. Toppings with equal quantities stay in
    // reply order too, so the same reply gives the same ranks and colours.
    std::stable_sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) { return a.quantity > b.quantity; });
    const QStringList hours = reportHourlyChartLabels();
    const QList<QColor> palette = toppingReportPalette();
    for (int i = 0; i < ranked.size() && i < 5; ++i) {
        data.top.append(ranked.at(i));
        // Starts at zero for each hour on the axis, so hours without sales still have a point.
        QList<double> values(hours.size(), 0);
        for (const Json& chartRow : result.chartByHour) {
            if (toppingReportKey(chartRow) != ranked.at(i).key)
                continue;
            // An hour that isn't on the axis gives -1 and its quantity stays out of the line. Rows
            // for the same hour add up: 2 and 3 give 5.
            const qsizetype index = hours.indexOf(toppingReportHourLabel(toppingReportFirstPresent(chartRow, "invoice_hour", "hour")));
            if (index >= 0)
                values[index] += report_json::number(report_json::field(chartRow, "quantity"));
        }
        // Appended in step with `top`: toppingReportLoadedView takes the colour for top[i] from
        // hourSeries[i].
        data.hourSeries.append({palette.at(i % palette.size()), values});
    }
    return data;
}

namespace {

ToppingReportData toppingReportFigures(const ReportApiResult& result, const ReportScreenParams&)
{
    return computeToppingReport(result);
}

// Lays out figures that are already computed. The legend takes legendName and the table tableName,
// which can differ when the reply carries a `topping_label`.
QWidget* toppingReportLoadedView(const ToppingReportData& data, const ReportScreenParams& params,
                                 std::function<void()> onFilter)
{
    const ReportsPalette colors = ReportsPalette::current();
    QWidget* summary = report_view::summaryCard(QStringLiteral("Tổng quan topping"), true, std::move(onFilter),
                                                reportDateLabelText(params.from, params.to),
                                                {{QStringLiteral("Giá trị"), data.value, colors.revenue},
                                                 {QStringLiteral("Số topping"), data.toppingCount, colors.count},
                                                 {QStringLiteral("Số lượng bán"), data.quantity, colors.average}});
    QList<std::pair<QString, QColor>> legend;
    for (int i = 0; i < data.top.size(); ++i)
        legend.append({data.top.at(i).legendName, data.hourSeries.at(i).color});
    auto* chart = new ReportLineChart(QStringLiteral("Số lượng bán theo giờ"), reportHourlyChartLabels(), data.hourSeries,
                                      reportHourlyChartLabelPositions());
    chart->setObjectName(QStringLiteral("toppingHourChart"));
    QList<ReportTableRow> rows;
    // Lists `rows`, not `top`, so toppings beyond the fifth appear here as well.
    for (const auto& row : data.rows)
        rows.append({QString::number(row.number), row.tableName, row.quantity, row.amount});
    QWidget* detail = report_view::sectionCard(
        {report_view::sectionTitle(QStringLiteral("Top 5 topping bán chạy")), report_view::legend(legend), chart,
         reportsRule(),
         report_view::rankingTable({QStringLiteral("STT"), QStringLiteral("Tên topping"), QStringLiteral("SL"),
                                    QStringLiteral("Giá trị")},
                                   rows, QStringLiteral("Chưa có topping nào được thống kê"))});
    return report_view::scrollingPage({summary, detail});
}

}  // namespace

ToppingReportScreen::ToppingReportScreen(ProviderContainer& container, Router* router, QString accountKey,
                                         qint64 locationId, QDate from, QDate to, ReportDeviceFilterScope scope,
                                         QWidget* parent)
    : ReportViewScreen(container, router,
                       reportScreenSpec(QStringLiteral("topping"), QStringLiteral("/reports/topping?from="),
                                        QStringLiteral("Topping"), nullptr, toppingReportFigures, toppingReportLoadedView),
                       std::move(accountKey), locationId, from, to, scope, QStringLiteral("toppingReportScreen"), parent)
{
}

}  // namespace brix
