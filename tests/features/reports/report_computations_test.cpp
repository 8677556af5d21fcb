/*
 * Feeds small hand-written JSON replies to the report computations and compares the figures,
 * order, labels and chart series that come out. Most report tests follow one path: reportsResult
 * turns JSON text into a ReportApiResult, a compute function reduces it, and QCOMPARE checks
 * single fields. Other slots call the chart, date, filter and lookup helpers directly with plain
 * values. Table-driven tests come in pairs, where the slot ending in _data fills the columns that
 * its partner fetches by name, so names and types must agree in both. The slots share no state,
 * and the date that counts as today is passed in, so results don't depend on the clock.
 */
#include "features/reports/presentation/screens/product_report_screen.h"
#include "features/reports/presentation/screens/reports_screens.h"
#include "features/reports/presentation/screens/revenue_report_screens.h"
#include "features/reports/presentation/screens/topping_report_screen.h"
#include "common_widgets/date_filter/report_date_filter.h"
#include "features/reports/presentation/shared/report_frames.h"
#include "features/reports/presentation/shared/report_grouped_lookup_tab.h"
#include "features/reports/presentation/shared/report_view_frame.h"
#include "test_registry.h"

#include <QTest>

#include <algorithm>
#include <numeric>

using namespace brix;

namespace {

// The defaults make a reply without totals or chart entries, so a test spells out only the parts
// it is about. Days come before hours in the argument list, so a test with hourly data alone must
// still pass "[]" for the days.
ReportApiResult reportsResult(const char* rows, const char* totals = "{}", const char* days = "[]", const char* hours = "[]")
{
    ReportApiResult result;
    for (const Json& row : Json::parse(rows))
        result.rows.append(row);
    result.subTotals = Json::parse(totals);
    for (const Json& row : Json::parse(days))
        result.chartByDay.append(row);
    for (const Json& row : Json::parse(hours))
        result.chartByHour.append(row);
    return result;
}

// Reduces rows to their names so that one QCOMPARE checks membership, count and order together.
QStringList reportsNames(const QList<ReportTableRow>& rows)
{
    QStringList names;
    for (const ReportTableRow& row : rows)
        names << row.name;
    return names;
}

}  // namespace

// Qt Test finds tests by their private slots: a new slot here runs without further listing, while
// one named after a test with _data added is called first to fill that test's table.
class ReportComputationsTest : public QObject {
    Q_OBJECT

private slots:
    void productReportRanksAndCounts()
    {
        // Ranking goes by amount, not quantity: B with 900 leads A with 500 although A sold 3
        // pieces against 1. The third row, with neither name nor amount, yields no report row, so
        // three inputs leave two.
        const ProductReportData data = computeProductReport(
            reportsResult(R"([{"product_name":"A","amount":500,"quantity":3},{"product_name":"B","amount":900,"quantity":1},{"quantity":4}])"),
            QDate(2024, 5, 1), QDate(2024, 5, 3));
        QCOMPARE(data.rows.size(), 2);
        QCOMPARE(data.top, (QStringList{QStringLiteral("B"), QStringLiteral("A")}));
        QCOMPARE(data.soldProducts, 2);
        QCOMPARE(data.slowProducts, 1);
        // The day axis comes from the requested range with both ends included, not from the data:
        // 1 to 3 May gives three labels though the reply holds no daily entries.
        QCOMPARE(data.dayCategories, (QStringList{"01/05", "02/05", "03/05"}));
    }

    void productReportAmountsAndSeries()
    {
        // A value that can't be read and a value of zero are treated differently. The row's "abc"
        // is passed over and total_amount gives 70, while the 0 in the totals is a given figure
        // and stays, so revenue is 0 and not 700.
        const ProductReportData data = computeProductReport(
            reportsResult(R"([{"category_name":"Trà","include_tax_amount":"abc","total_amount":70,"quantity":1}])",
                          R"({"include_tax_amount":0,"total_amount":700})",
                          R"([{"category_name":"Trà","invoice_date":"2024-05-02 10:00:00","quantity":2},{"category_name":"Trà","invoice_date":"2024-05-04","quantity":9}])",
                          R"([{"category_name":"Trà","invoice_hour":9,"quantity":1},{"category_name":"Trà","invoice_date":"2024-05-01 18:20:00","quantity":3}])"),
            QDate(2024, 5, 1), QDate(2024, 5, 3));
        QCOMPARE(data.rows.first().name, QStringLiteral("Trà"));
        QCOMPARE(data.rows.first().amount, 70.0);
        QCOMPARE(data.revenue, 0.0);
        // One slot per day of the range: the entry of 2 May lands at index 1 whatever its time of
        // day, and the quantity 9 of 4 May falls outside the range and is dropped.
        QCOMPARE(data.daySeries.first().values, (QList<double>{0, 2, 0}));
        // The hour is taken from invoice_hour where the entry has one; the second entry has none,
        // so 18 comes from the time in its invoice_date.
        QCOMPARE(data.hourSeries.first().values.at(9), 1.0);
        QCOMPARE(data.hourSeries.first().values.at(18), 3.0);
    }

    void productReportKeepsFiveInTheTop()
    {
        // Only the list of top names is cut to five. The rows keep all seven products, so a table
        // built from them still shows the ones the top leaves out.
        const ProductReportData data = computeProductReport(
            reportsResult(R"([{"name":"a","amount":1},{"name":"b","amount":2},{"name":"c","amount":3},{"name":"d","amount":4},{"name":"e","amount":5},{"name":"f","amount":6},{"name":"g","amount":7}])"),
            QDate(2024, 5, 1), QDate(2024, 5, 1));
        QCOMPARE(data.top.size(), 5);
        QCOMPARE(data.rows.size(), 7);
        QCOMPARE(data.top.first(), QStringLiteral("g"));
    }

    void toppingReportNumbersKeysAndSeries()
    {
        // The three rows differ in what they lack: the first has ids but no stt, the second an stt
        // but no ids, the third neither. The hourly entries are matched to rows through the same
        // id pair.
        const ToppingReportData data = computeToppingReport(reportsResult(
            R"([{"topping_id":5,"topping_option_id":2,"topping_name":"Trân châu","topping_label":"Thêm - Trân châu","quantity":3},{"stt":7,"quantity":1},{"quantity":2}])",
            R"({"topping_count":0})", "[]",
            R"([{"topping_id":5,"topping_option_id":2,"invoice_hour":"9","quantity":2},{"topping_id":5,"topping_option_id":2,"hour":24,"quantity":5},{"topping_id":5,"topping_option_id":2,"invoice_hour":"9h","quantity":5},{"invoice_hour":1,"quantity":4}])"));
        // A row without stt gets its one-based place. The third row is therefore 3, not 8, even
        // though the row before it carries the number 7.
        QCOMPARE(data.rows.at(0).number, 1);
        QCOMPARE(data.rows.at(1).number, 7);
        QCOMPARE(data.rows.at(2).number, 3);
        // The key joins topping id and option id with a dash, and stays a bare "-" when both are
        // missing. It is what ties an hourly entry to its row, so both sides must build it alike.
        QCOMPARE(data.rows.at(0).key, QStringLiteral("5-2"));
        QCOMPARE(data.rows.at(1).key, QStringLiteral("-"));
        QCOMPARE(data.rows.at(1).tableName, QStringLiteral("Topping"));
        QCOMPARE(data.rows.at(0).legendName, QStringLiteral("Thêm - Trân châu"));
        // A topping_count of 0 in the totals is kept as given and isn't replaced by the number of
        // rows, which would be 3.
        QCOMPARE(data.toppingCount, 0.0);
        QCOMPARE(data.top.first().key, QStringLiteral("5-2"));
        QCOMPARE(data.hourSeries.first().values.at(9), 2.0);
        // The sum over the whole day shows that the entries for hour 24 and "9h", with 5 each,
        // landed nowhere. Clamping or wrapping them into another hour would raise it above the 2
        // found at hour 9.
        QCOMPARE(std::accumulate(data.hourSeries.first().values.begin(), data.hourSeries.first().values.end(), 0.0), 2.0);
        QCOMPARE(data.hourSeries.at(2).values.at(1), 4.0);  // the id-less rows share "-"
    }

    // A row number no int holds is left for the row's place.
    void toppingRowNumbersOutOfRange_data()
    {
        // The stt column holds raw JSON, so a quoted entry tests a text value and an unquoted one
        // a number. Each reply has a single row, which is why a refused number shows up as 1, the
        // row's place.
        QTest::addColumn<QString>("stt");
        QTest::addColumn<int>("number");
        QTest::newRow("in range") << "12" << 12;
        // Fractions are cut, not rounded: 12.9 gives 12.
        QTest::newRow("fraction") << "12.9" << 12;
        QTest::newRow("negative") << "-3" << -3;
        QTest::newRow("huge") << "1e30" << 1;
        QTest::newRow("huge text") << R"("9999999999999")" << 1;
        QTest::newRow("below every int") << "-1e12" << 1;
        QTest::newRow("not a number text") << R"("nan")" << 1;
    }
    void toppingRowNumbersOutOfRange()
    {
        QFETCH(QString, stt);
        const QString rows = QStringLiteral(R"([{"stt":%1,"quantity":1}])").arg(stt);
        // The byte array made by toUtf8 lives until the end of this full expression, so the
        // pointer handed to reportsResult stays valid for the call. QTEST reads the expected value
        // from the column "number" of the current data row.
        QTEST(computeToppingReport(reportsResult(rows.toUtf8().constData())).rows.at(0).number, "number");
    }

    void toppingCountFallsBackToRows()
    {
        // With no topping_count in the totals the rows are counted, and even empty ones count.
        QCOMPARE(computeToppingReport(reportsResult(R"([{},{}])")).toppingCount, 2.0);
    }

    void staffReportRanks()
    {
        // An empty user_full_name gives way to invoice_full_name, which makes the second row Bình.
        // The row with only an amount has no name at all and is left out of the ranking. For An
        // the unreadable count "abc" gives way to invoice_count, hence 2.
        const StaffReportData data = computeStaffReport(reportsResult(
            R"([{"user_full_name":"An","amount":300,"count":"abc","invoice_count":2},{"user_full_name":"","invoice_full_name":"Bình","amount":900},{"amount":5},{"user_full_name":"Chi","amount":500}])",
            R"({"amount":1700})"));
        QCOMPARE(reportsNames(data.ranked), (QStringList{"Bình", "Chi", "An"}));
        QCOMPARE(data.ranked.last().count, 2.0);
        QCOMPARE(data.employees, 3.0);
        // 1700 shared by three employees is 566.67, rounded here to 567. Had the nameless row's 5
        // been added, 1705 / 3 would round to 568.
        QCOMPARE(qRound(data.average), 567);
        // A given count of 0 must yield an average of 0, not a division by zero.
        QCOMPARE(computeStaffReport(reportsResult("[]", R"({"count":0,"amount":5})")).average, 0.0);
    }

    void taxLabels_data()
    {
        QTest::addColumn<QString>("row");
        QTest::addColumn<QString>("label");
        QTest::newRow("ten") << R"({"tax_percent":10})" << "Thuế suất 10%";
        // A tax amount with no rate beside it is labelled as 10%, while a row with neither is
        // labelled as untaxed.
        QTest::newRow("tax without rate") << R"({"tax_amount":5000})" << "Thuế suất 10%";
        QTest::newRow("nothing") << R"({})" << "Thuế không tính";
        // The zero in tax_percent counts as given, so tax_rate 8 isn't consulted; the positive tax
        // amount then leads to the 10% label. In the next case the percent is unreadable text, and
        // there tax_rate does step in.
        QTest::newRow("zero then rate") << R"({"tax_percent":0,"tax_rate":8,"tax_amount":1})" << "Thuế suất 10%";
        QTest::newRow("text then rate") << R"({"tax_percent":"abc","tax_rate":8})" << "Thuế suất 8%";
        QTest::newRow("8.4") << R"({"tax_percent":8.4})" << "Thuế suất 8%";
        // Rates are rounded to whole percents, with the half going up: 7.5 reads as 8%. A rate of
        // 0.4 rounds to 0% yet keeps the rate label, because it is above zero before rounding.
        QTest::newRow("7.5") << R"({"tax_percent":7.5})" << "Thuế suất 8%";
        QTest::newRow("0.4") << R"({"tax_percent":0.4})" << "Thuế suất 0%";
    }
    void taxLabels()
    {
        QFETCH(QString, row);
        QFETCH(QString, label);
        QCOMPARE(taxReportLabel(Json::parse(row.toStdString())), label);
    }

    void taxReportGroups()
    {
        // Rows sharing a label are merged. The group's count field carries the sum before tax, not
        // a number of rows: 100 + 200 = 300 for 10%. The 8% row has no pre_tax_amount, so its
        // product_amount of 50 is used.
        const TaxReportData data = computeTaxReport(reportsResult(
            R"([{"tax_percent":10,"pre_tax_amount":100,"tax_amount":10},{"tax_percent":8,"product_amount":50,"tax_amount":4},{"tax_percent":10,"pre_tax_amount":200,"tax_amount":20}])",
            R"({"pre_tax_amount":1000,"tax_amount":100})"));
        QCOMPARE(reportsNames(data.groups), (QStringList{"Thuế suất 10%", "Thuế suất 8%"}));
        QCOMPARE(data.groups.first().count, 300.0);
        QCOMPARE(data.groups.at(1).count, 50.0);
        // Revenue comes from the totals, 1000 + 100. Adding up the rows instead would give 384.
        QCOMPARE(data.revenue, 1100.0);
    }

    void customersReport()
    {
        // A blank name and a missing one both become "Khách lẻ", but the two rows stay apart: the
        // leader holds 250, not 260. Numbers sent as text, such as "250" and "3", are read like
        // plain ones.
        const CustomersReportData data = computeCustomersReport(reportsResult(
            R"([{"customer_name":"","count":"3","amount":10},{"invoice_count":4,"total_amount":"250"},{"customer_name":"Mai","amount":1.6}])",
            R"({"amount":1000000,"count":0})"));
        QCOMPARE(data.ranked.first().name, QStringLiteral("Khách lẻ"));
        QCOMPARE(data.ranked.first().value, 250.0);
        QCOMPARE(data.ranked.first().count, 4.0);
        QCOMPARE(data.ranked.at(1).count, 3.0);
        // The totals give a count of 0, which is kept, so the average is 0 rather than a million
        // divided by zero.
        QCOMPARE(data.average, 0.0);
        // Without a count in the totals, each row stands for one customer.
        QCOMPARE(computeCustomersReport(reportsResult(R"([{},{}])")).customers, 2.0);
    }

    void paymentMethods_data()
    {
        QTest::addColumn<QString>("row");
        QTest::addColumn<QString>("method");
        QTest::newRow("1") << R"({"payment_type_id":1})" << "cash";
        QTest::newRow("2") << R"({"payment_type_id":2})" << "card";
        QTest::newRow("3") << R"({"payment_type_id":3})" << "voucher";
        QTest::newRow("4") << R"({"payment_type_id":4})" << "voucher";
        // An unknown id together with a name that fits no method gives an empty id, so callers
        // must be ready for one.
        QTest::newRow("points") << R"({"payment_type_id":5,"payment_method_name":"Điểm"})" << "";
        QTest::newRow("12") << R"({"payment_type_id":12})" << "cash";
        QTest::newRow("atm") << R"({"payment_method_name":"Thẻ ATM"})" << "card";
        QTest::newRow("the anywhere") << R"({"payment_type_name":"Other"})" << "card";
        // Cash wins when id and name disagree: id 2 alone reads as card, but the name for cash
        // decides here.
        QTest::newRow("cash first") << R"({"payment_type_id":2,"payment_method_name":"Tiền mặt"})" << "cash";
    }
    void paymentMethods()
    {
        QFETCH(QString, row);
        QFETCH(QString, method);
        QCOMPARE(paymentReportMethodId(Json::parse(row.toStdString())), method);
    }

    void paymentMethodLinesAdd()
    {
        // Rows of one method add up on one line. invoice_count is preferred to count, so the first
        // row brings 5 and not 7, and the second, having only count, brings 7: 12 together. The
        // amounts are 10 from amount and 5 from total_amount.
        const QList<ReportTableRow> lines = computePaymentMethodsReport(reportsResult(
            R"([{"payment_type_id":1,"invoice_count":5,"count":7,"amount":10},{"payment_type_id":1,"count":7,"total_amount":5},{"payment_type_id":9}])"));
        QCOMPARE(lines.size(), 3);
        QCOMPARE(lines.first().count, 12.0);
        QCOMPARE(lines.first().value, 15.0);
        QCOMPARE(lines.at(2).value, 0.0);
    }

    void chartAxes()
    {
        // With no series, or with zeros alone, the axis top is 1, so scaling a value by the top
        // never divides by zero. Otherwise it leaves room above the highest value: 10 gives 12.
        QCOMPARE(reportChartTop({}), 1.0);
        QCOMPARE(reportChartTop({{Qt::red, {0, 0}}}), 1.0);
        QCOMPARE(reportChartTop({{Qt::red, {5, 10}}}), 12.0);
        // Ticks are evenly spaced from 0 and stop at or below the top: 2.4 ends at 2, and 1086600
        // takes steps of 500000 and ends at 1000000.
        QCOMPARE(reportChartTicks(2.4), (QList<double>{0, 1, 2}));
        QCOMPARE(reportChartTicks(1), (QList<double>{0, 1}));
        QCOMPARE(reportChartTicks(1086600), (QList<double>{0, 500000, 1000000}));
        // The general axis labels every fourth of 24 places and adds the last, 23, so its end is
        // readable. The hourly axis has positions of its own, every third hour with no extra one
        // at the end.
        QCOMPARE(reportChartLabelPositions(24), (QList<int>{0, 4, 8, 12, 16, 20, 23}));
        QCOMPARE(reportChartLabelPositions(1), (QList<int>{0}));
        QCOMPARE(reportHourlyChartLabelPositions(), (QList<int>{0, 3, 6, 9, 12, 15, 18, 21}));
        QCOMPARE(reportHourlyChartLabels().at(3), QStringLiteral("03:00"));
    }

    // A line of more values than the plot has pixel columns is drawn through each column's
    // first, highest, lowest and last point, in their order; a short one through every point.
    void chartLinesOfThousandsOfValues_data()
    {
        QTest::addColumn<int>("values");
        QTest::addColumn<double>("width");
        QTest::addColumn<int>("drawn");
        QTest::newRow("a week") << 7 << 600.0 << 7;
        // Two values a column are already the column's first and last point, so nothing can be
        // left out and all 1200 are drawn.
        QTest::newRow("two a column") << 1200 << 600.0 << 1200;
        QTest::newRow("ten a column") << 6000 << 600.0 << 4 * 600;
    }
    void chartLinesOfThousandsOfValues()
    {
        QFETCH(int, values);
        QFETCH(double, width);
        QFETCH(int, drawn);
        // Left to right over `width` pixels, ten values a column at most: each ten start and
        // end at 5, with their highest (0) second and their lowest (9) fourth.
        static constexpr double kHeights[] = {5, 0, 3, 9, 4, 6, 2, 7, 1, 5};
        const auto pointAt = [&](qsizetype i) { return QPointF(width * double(i) / double(values), kHeights[i % 10]); };
        const QList<QPointF> points = reportChartDrawnPoints(values, width, pointAt);
        QCOMPARE(points.size(), drawn);
        QCOMPARE(points.first(), pointAt(0));
        QCOMPARE(points.last(), pointAt(values - 1));
        // The highest and lowest point of a column must come out in index order. Emitting them in
        // a fixed order would make the line run backwards wherever the lowest value comes first.
        for (qsizetype i = 1; i < points.size(); ++i)
            QVERIFY(points.at(i - 1).x() <= points.at(i).x());
        // Only the reduced line can lose an extreme. Each group of ten holds a single 0 and a
        // single 9, so 600 columns must leave exactly 600 of both.
        if (drawn < values) {
            // Every column keeps its highest and lowest point.
            QCOMPARE(std::count_if(points.cbegin(), points.cend(), [](const QPointF& p) { return p.y() == 0; }), qsizetype(600));
            QCOMPARE(std::count_if(points.cbegin(), points.cend(), [](const QPointF& p) { return p.y() == 9; }), qsizetype(600));
        }
    }

    void dateLabelsAndLocations()
    {
        // A range of one day is written as one date, not as the same date twice.
        QCOMPARE(reportDateLabelText(QDate(2024, 3, 5), QDate(2024, 3, 5)), QStringLiteral("05/03/2024"));
        QCOMPARE(reportDateLabelText(QDate(2024, 3, 5), QDate(2024, 3, 7)), QStringLiteral("05/03/2024 - 07/03/2024"));
        // The first date is appended straight to the given text, so the caller's path must already
        // end in "from=". The label uses day/month/year, whereas the location uses ISO dates.
        QCOMPARE(reportFilterLocation(QStringLiteral("/reports/staff?from="),
                                      {QDate(2024, 3, 5), QDate(2024, 3, 7), ReportDeviceFilterScope::thisSalesDevice}),
                 QStringLiteral("/reports/staff?from=2024-03-05&to=2024-03-07&device=this"));
    }

    void presetRanges_data()
    {
        // The preset travels as an int and is cast back in the test, which spares the enum a
        // metatype declaration.
        QTest::addColumn<int>("preset");
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        // 2024-03-13 is a Wednesday.
        QTest::newRow("this week") << int(ReportDatePreset::thisWeek) << QDate(2024, 3, 13) << QDate(2024, 3, 11) << QDate(2024, 3, 13);
        // Weeks begin on Monday and a current period ends today, not at its calendar end, so on a
        // Monday this week is a single day.
        QTest::newRow("this week on monday") << int(ReportDatePreset::thisWeek) << QDate(2024, 3, 11) << QDate(2024, 3, 11) << QDate(2024, 3, 11);
        // 17 March 2024 is a Sunday and still belongs to the week begun on the 11th. Last week is
        // therefore the 4th to the 10th; a week starting on Sunday would give other dates.
        QTest::newRow("last week") << int(ReportDatePreset::lastWeek) << QDate(2024, 3, 17) << QDate(2024, 3, 4) << QDate(2024, 3, 10);
        QTest::newRow("last month leap") << int(ReportDatePreset::lastMonth) << QDate(2024, 3, 20) << QDate(2024, 2, 1) << QDate(2024, 2, 29);
        QTest::newRow("last month january") << int(ReportDatePreset::lastMonth) << QDate(2024, 1, 9) << QDate(2023, 12, 1) << QDate(2023, 12, 31);
        QTest::newRow("this year on new year") << int(ReportDatePreset::thisYear) << QDate(2024, 1, 1) << QDate(2024, 1, 1) << QDate(2024, 1, 1);
        QTest::newRow("last year") << int(ReportDatePreset::lastYear) << QDate(2024, 6, 1) << QDate(2023, 1, 1) << QDate(2023, 12, 31);
        QTest::newRow("yesterday") << int(ReportDatePreset::yesterday) << QDate(2024, 3, 1) << QDate(2024, 2, 29) << QDate(2024, 2, 29);
    }
    void presetRanges()
    {
        QFETCH(int, preset);
        QFETCH(QDate, today);
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        const auto range = reportRangeForPreset(ReportDatePreset(preset), today);
        QCOMPARE(range.first, from);
        QCOMPARE(range.second, to);
    }

    void filterStateOpensOnTheFirstMatchingPreset()
    {
        const QDate newYear(2024, 1, 1);  // a Monday and the first of the month and year
        // On this day today, this week and this year are all the same one-day range, so the range
        // alone can't tell which preset was meant. The first match wins, which is today.
        ReportDateFilterState state(ReportDeviceFilterScope::thisSalesDevice, newYear, newYear, newYear);
        QVERIFY(state.presetTab());
        QCOMPARE(state.selectedPreset(), ReportDatePreset::today);
        QCOMPARE(state.apply(newYear), (ReportDateFilterResult{newYear, newYear, ReportDeviceFilterScope::thisSalesDevice}));

        const QDate wednesday(2024, 3, 13);
        ReportDateFilterState week(ReportDeviceFilterScope::allSalesDevices, QDate(2024, 3, 11), wednesday, wednesday);
        QCOMPARE(week.selectedPreset(), ReportDatePreset::thisWeek);

        // These dates fit no preset as seen from 13 March, so the dialog state opens on the free
        // range, with today as the preset waiting behind the other tab.
        ReportDateFilterState custom(ReportDeviceFilterScope::allSalesDevices, QDate(2024, 2, 27), QDate(2024, 2, 29), wednesday);
        QVERIFY(!custom.presetTab());
        QCOMPARE(custom.selectedPreset(), ReportDatePreset::today);
        custom.showPresets(true);
        QCOMPARE(custom.apply(QDate(2024, 3, 14)).from, QDate(2024, 3, 14));  // a new day counts
    }

    void filterStateSwapsAReversedFreeRange()
    {
        // Seen from 1 June, last month is the whole of May, so a range of 1 May alone matches no
        // preset and the state starts on the free range that the picks below change.
        ReportDateFilterState state(ReportDeviceFilterScope::allSalesDevices, QDate(2024, 5, 1), QDate(2024, 5, 1), QDate(2024, 6, 1));
        state.pickFrom(QDate(2024, 5, 10));
        state.pickTo(QDate(2024, 5, 2));
        state.selectDeviceScope(ReportDeviceFilterScope::thisSalesDevice);
        // The picks may be made in either order. The ends are put right on apply: 10 May to 2 May
        // comes back as 2 to 10 May.
        QCOMPARE(state.apply(QDate(2024, 6, 1)),
                 (ReportDateFilterResult{QDate(2024, 5, 2), QDate(2024, 5, 10), ReportDeviceFilterScope::thisSalesDevice}));
    }

    void entryQuery_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("device");
        QTest::addColumn<QDate>("expectedFrom");
        QTest::addColumn<QDate>("expectedTo");
        QTest::addColumn<bool>("thisDevice");
        // Must be the same date as the one handed to readReportEntryQuery in the test below, since
        // unreadable input falls back to it.
        const QDate today(2026, 12, 15);
        QTest::newRow("nothing") << QString() << QString() << QString() << today << today << false;
        // Single-digit months and days are accepted, and a missing end date takes the start date
        // rather than today.
        QTest::newRow("short from") << "2024-3-1" << QString() << "all" << QDate(2024, 3, 1) << QDate(2024, 3, 1) << false;
        QTest::newRow("month") << "2024-03-01" << "2024-03-31" << "THIS" << QDate(2024, 3, 1) << QDate(2024, 3, 31) << true;
        // A month past 12 rolls over instead of being refused: month 13 of 2024 is January 2025.
        // Text without three numeric parts, as in the next cases, falls back to today.
        QTest::newRow("month 13") << "2024-13-01" << QString() << "x" << QDate(2025, 1, 1) << QDate(2025, 1, 1) << false;
        QTest::newRow("two parts") << "2024-03" << QString() << QString() << today << today << false;
        QTest::newRow("letters") << "abc" << "abc" << QString() << today << today << false;
    }
    void entryQuery()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, device);
        QFETCH(QDate, expectedFrom);
        QFETCH(QDate, expectedTo);
        QFETCH(bool, thisDevice);
        // A null QString in the table means that the parameter is absent from the query. An empty
        // but non-null text would be passed on as given.
        const auto opt = [](const QString& text) { return text.isNull() ? std::optional<QString>() : std::optional(text); };
        const ReportEntryQuery query = readReportEntryQuery(opt(from), opt(to), opt(device), QDate(2026, 12, 15));
        QCOMPARE(query.from, expectedFrom);
        QCOMPARE(query.to, expectedTo);
        QCOMPARE(query.scope == ReportDeviceFilterScope::thisSalesDevice, thisDevice);
    }

    void viewport()
    {
        QCOMPARE(reportsViewportFromSize(QSize(1199, 800)), ReportsDeviceType::tablet);
        // A width of 1200 is enough for desktop however low the window is, so 1200 by 400 isn't
        // mobile. Below that width the height can matter, as 900 by 499 shows.
        QCOMPARE(reportsViewportFromSize(QSize(1200, 400)), ReportsDeviceType::desktop);
        QCOMPARE(reportsViewportFromSize(QSize(900, 499)), ReportsDeviceType::mobile);
    }

    void lookupGrouping()
    {
        const QList<Json> rows{Json::parse(R"({"invoice_date":"2024-05-01 10:20:30","n":1})"),
                               Json::parse(R"({"n":2})"),
                               Json::parse(R"({"invoice_date":"2024-05-05 09:00:00","n":3})"),
                               Json::parse(R"({"invoice_date":"2024-05-01 08:00:00","n":4})"),
                               Json::parse(R"({"invoice_date":"hôm qua","n":5})")};
        const QList<ReportLookupDateGroup> groups = groupRowsByInvoiceDate(rows);
        // Five rows make four groups because the two of 1 May share a day despite their different
        // times. Among readable dates the newest day comes first.
        QCOMPARE(groups.size(), 4);
        // Keys compare as text, so an unreadable one may come first; "unknown" is always last.
        QCOMPARE(groups.at(0).label, QStringLiteral("hôm qua"));
        QCOMPARE(groups.at(1).label, QStringLiteral("Chủ nhật, 05/05/2024"));
        QCOMPARE(groups.at(2).label, QStringLiteral("Thứ tư, 01/05/2024"));
        QCOMPARE(groups.at(2).rows.size(), 2);
        QCOMPARE(groups.last().label, QStringLiteral("--"));
        // Text that isn't a date is shown as it stands, so the user still sees what was sent; a
        // readable date is cut down to its time.
        QCOMPARE(reportLookupTimeLabel(Json("hôm qua")), QStringLiteral("hôm qua"));
        QCOMPARE(reportLookupTimeLabel(Json("2024-05-01 08:00:00")), QStringLiteral("08:00:00"));
    }

    void lookupFiltersAndSearch()
    {
        QCOMPARE(parseTaxLookupFilter(QStringLiteral("tax:10")), (Json{{"tax_percent", "10"}}));
        QCOMPARE(parseTaxLookupFilter(QStringLiteral("payment:2")), (Json{{"payment_type", "2"}}));
        // Only a known prefix with exactly one value makes a filter. Everything else becomes an
        // empty object, which narrows nothing, rather than an error.
        QCOMPARE(parseTaxLookupFilter(QStringLiteral("a:b:c")), Json::object());
        QCOMPARE(parseTaxLookupFilter(QStringLiteral("x:1")), Json::object());
        const QList<Json> rows{Json::parse(R"({"customer_name":"ABC shop"})"), Json::parse(R"({"customer_name":"Ábc"})")};
        // The search text is trimmed and case is ignored, but accents count: " abc " finds "ABC
        // shop" and not "Ábc".
        QCOMPARE(reportLookupSearch(ReportLookupKind::customer, rows, QStringLiteral(" abc ")).size(), 1);
        QCOMPARE(reportLookupSearch(ReportLookupKind::payment, rows, QStringLiteral("--")).size(), 2);  // no code reads "--"
        QCOMPARE(reportLookupSearch(ReportLookupKind::payment, rows, QStringLiteral("shop")).size(), 1);
        QCOMPARE(reportLookupInvoiceId(Json::parse(R"({"id":" 7 "})")), QStringLiteral("7"));
    }

    void lookupSummaries()
    {
        ReportLookupResult result;
        result.subTotals = Json{{"amount", 1000000}};
        // A zero count beside a million in amount: the third customer figure must come out as 0.
        // The tax kind has no summary figures, so callers have to cope with an empty list.
        result.count = 0;
        const QList<ReportMetric> metrics = reportLookupSummary(ReportLookupKind::customer, result);
        QCOMPARE(metrics.size(), 3);
        QCOMPARE(metrics.at(2).value, 0.0);
        QVERIFY(reportLookupSummary(ReportLookupKind::tax, result).isEmpty());
    }
};

// Q_OBJECT in a .cpp file needs its generated moc code included in that same file, after the class
// definition; hence the include at the very end.
BRIX_TEST_CLASS(ReportComputationsTest)

#include "report_computations_test.moc"
