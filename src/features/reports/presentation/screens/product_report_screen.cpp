/*
 * Turns the reply for the product report into figures, charts and a table. computeProductReport()
 * does the arithmetic without touching a widget, productReportFigures() adds the table's rows, and
 * productReportLoadedView() lays the result out. productReportSpec() bundles the last two with the
 * lookup tab for the shared ReportViewScreen, which is why the screen class has nothing but a
 * constructor. A product's place in the top list picks its colour in the legend and in both
 * charts, so the three have to use the same index.
 */
#include "features/reports/presentation/screens/product_report_screen.h"

#include "features/reports/data/report_chart_rows.h"
#include "features/reports/presentation/shared/report_grouped_lookup_tab.h"
#include "common_widgets/date_filter/report_style.h"

#include <QLabel>

#include <algorithm>

namespace brix {

// One colour for each of the five places of the top list. The values are written as 0xAARRGGBB,
// though this QColor constructor ignores the alpha byte.
QList<QColor> productReportPalette()
{
    return {QColor(0xFF2F80ED), QColor(0xFFF2C94C), QColor(0xFF27AE60), QColor(0xFFEB5757), QColor(0xFF6C5CE7)};
}

// Gives 24 labels from "0:00" to "23:00". The hour isn't padded, so nine o'clock is "9:00".
QStringList productReportHourCategories()
{
    QStringList labels;
    for (int hour = 0; hour < 24; ++hour)
        labels.append(QString::number(hour) + QStringLiteral(":00"));
    return labels;
}

namespace {

// Takes the keys in order of preference and stops at the first value that isn't null: with
// "invoice_hour" before "hour", a row whose invoice_hour is null is read from hour.
const Json& productReportFirstPresent(const Json& row, std::initializer_list<const char*> keys)
{
    for (const char* key : keys) {
        const Json& value = report_json::field(row, key);
        if (!value.is_null())
            return value;
    }
    return report_json::field(Json(), "");
}

}  // namespace

ProductReportData computeProductReport(const ReportApiResult& result, const QDate& from, const QDate& to)
{
    ProductReportData data;
    for (const Json& row : result.rows) {
        ProductReportData::Row line{resolveProductDisplayName(row), report_json::number(report_json::field(row, "quantity")),
                                    report_json::firstNumber(row, {"include_tax_amount", "total_amount", "amount", "product_amount"})};
        // Skipped before the counting, so a row without a name is missing from the table, both
        // product counts and the ranking.
        if (line.name.isEmpty())
            continue;
        data.rows.append(line);
        // The two counts overlap on purpose of their ranges: above 0 is sold, 1 or less is slow.
        // Quantities 0, 1 and 3 give two sold and two slow products, with the 1 in both.
        if (line.quantity > 0)
            ++data.soldProducts;
        if (line.quantity <= 1)
            ++data.slowProducts;
    }
    // Revenue and quantity come from the reply's own subtotals and aren't added up from the rows,
    // so they needn't equal the sum of the table. The key order differs as well: "amount" leads
    // here, "include_tax_amount" in the rows.
    data.revenue = report_json::firstNumber(result.subTotals, {"amount", "include_tax_amount", "total_amount", "product_amount"});
    data.quantity = report_json::number(report_json::field(result.subTotals, "quantity"));
    // A copy is sorted because the table shows data.rows in reply order. Products with equal
    // amounts keep that order, which decides who takes the fifth place in a tie.
    QList<ProductReportData::Row> ranked = data.rows;
    std::stable_sort(ranked.begin(), ranked.end(),
                     [](const ProductReportData::Row& a, const ProductReportData::Row& b) { return a.amount > b.amount; });
    // With fewer than five named rows the list is simply shorter, and the charts and the legend
    // shrink with it.
    for (int i = 0; i < ranked.size() && i < 5; ++i)
        data.top.append(ranked.at(i).name);
    data.dayCategories = buildDateRangeCategories(from, to);
    const QStringList hours = productReportHourCategories();
    // These two lambdas tell the series builder which axis label a chart row belongs to. They have
    // to produce labels in the same form as the categories passed beside them.
    const auto dayLabel = [](const Json& row) {
        return normalizeReportDateLabel(productReportFirstPresent(row, {"invoice_date", "sale_date", "created_at"}));
    };
    // Hands over both a date value and a bare hour value, each from the first key that has one;
    // normalizeReportHourLabel() makes a single label of the two.
    const auto hourLabel = [](const Json& row) {
        return normalizeReportHourLabel(productReportFirstPresent(row, {"invoice_date", "created_at"}),
                                        productReportFirstPresent(row, {"invoice_hour", "hour"}));
    };
    const QList<QColor> palette = productReportPalette();
    // Each top product gets one series per chart, both in the colour of its place. The modulo
    // keeps the index within the palette should the top list ever be longer than it.
    for (int i = 0; i < data.top.size(); ++i) {
        const QColor color = palette.at(i % palette.size());
        data.daySeries.append({color, buildProductChartSeries(data.dayCategories, dayLabel, data.top.at(i), result.chartByDay)});
        data.hourSeries.append({color, buildProductChartSeries(hours, hourLabel, data.top.at(i), result.chartByHour)});
    }
    return data;
}

namespace {

// The figures with the ranking table's rows.
struct ProductReportFigures {
    ProductReportData data;
    QList<ReportTableRow> rows;
};

// Numbers the rows from 1 in reply order, so the first column is a running number and not the rank
// by amount.
ProductReportFigures productReportFigures(const ReportApiResult& result, const ReportScreenParams& params)
{
    ProductReportFigures figures{computeProductReport(result, params.from, params.to), {}};
    const ProductReportData& data = figures.data;
    figures.rows.reserve(data.rows.size());
    for (int i = 0; i < data.rows.size(); ++i)
        figures.rows.append({QString::number(i + 1), data.rows.at(i).name, data.rows.at(i).quantity, data.rows.at(i).amount});
    return figures;
}

QWidget* productReportLoadedView(const ProductReportFigures& figures, const ReportScreenParams& params,
                                 std::function<void()> onFilter)
{
    const ProductReportData& data = figures.data;
    const ReportsPalette colors = ReportsPalette::current();
    QWidget* summary = report_view::summaryCard(
        QStringLiteral("Tong quan"), true, std::move(onFilter), reportDateLabelText(params.from, params.to),
        {{QStringLiteral("Doanh so"), data.revenue, colors.revenue},
         {QStringLiteral("So luong ban"), data.quantity, colors.count},
         {QStringLiteral("SP co hoa don"), double(data.soldProducts), colors.average},
         {QStringLiteral("SP ban cham"), double(data.slowProducts), colors.tax}});
    QList<std::pair<QString, QColor>> legend;
    // Uses the same index and modulo as computeProductReport(), so the legend's colours match the
    // lines.
    const QList<QColor> palette = productReportPalette();
    for (int i = 0; i < data.top.size(); ++i)
        legend.append({data.top.at(i), palette.at(i % palette.size())});
    auto* dayChart = new ReportLineChart(QStringLiteral("San pham ban theo ngay"), data.dayCategories, data.daySeries,
                                         reportChartLabelPositions(int(data.dayCategories.size())));
    dayChart->setObjectName(QStringLiteral("productDayChart"));
    const QStringList hours = productReportHourCategories();
    // The hour axis is the full day whatever the reply holds, while the day axis follows the
    // chosen range.
    auto* hourChart = new ReportLineChart(QStringLiteral("San pham ban theo gio"), hours, data.hourSeries,
                                          reportChartLabelPositions(int(hours.size())));
    hourChart->setObjectName(QStringLiteral("productHourChart"));
    dayChart->setContentsMargins(12, 0, 12, 0);
    QWidget* detail = report_view::sectionCard(
        {report_view::sectionTitle(QStringLiteral("Top 5 san pham ban chay")), report_view::legend(legend), dayChart,
         hourChart, reportsRule(),
         report_view::rankingTable({QStringLiteral("STT"), QStringLiteral("Ten san pham"), QStringLiteral("SL"),
                                    QStringLiteral("Gia tri")},
                                   figures.rows, std::nullopt)});
    return report_view::scrollingPage({summary, detail});
}

// The id chooses the report to load. The two functions at the end run one after the other: the
// figures of the first are what the second draws.
ReportScreenSpec productReportSpec()
{
    return reportScreenSpec(
        QStringLiteral("products"), QStringLiteral("/reports/products?from="), QStringLiteral("Sản phẩm"),
        [](ProviderContainer& container, Router* router, const ReportScreenParams& params) -> QWidget* {
            return productLookupTab(container, router, params);
        },
        productReportFigures, productReportLoadedView);
}

}  // namespace

// Passes its arguments on to the base together with the spec; loading, filtering and drawing are
// driven from there.
ProductReportScreen::ProductReportScreen(ProviderContainer& container, Router* router, QString accountKey,
                                         qint64 locationId, QDate from, QDate to, ReportDeviceFilterScope scope,
                                         QWidget* parent)
    : ReportViewScreen(container, router, productReportSpec(), std::move(accountKey), locationId, from, to, scope,
                       QStringLiteral("productReportScreen"), parent)
{
}

}  // namespace brix
