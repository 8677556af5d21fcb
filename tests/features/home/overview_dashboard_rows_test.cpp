/*
 * Checks how dashboard figures become what the overview shows: hourly chart axes and layout, the
 * smoothed curve, the activity list, payment bars and metric cards. The value tests build small
 * inputs, call a builder and compare the result, with lists folded into one string so that order,
 * gaps and text are checked together. Chart, layout and payment tests run once per row of the data
 * function placed before them. Two tests touch longer-lived state: one follows the charts a live
 * view replaces, the other switches the application language and must put it back.
 */
#include "features/home/presentation/dashboard/hourly_revenue_chart_data.h"
#include "features/home/presentation/dashboard/hourly_revenue_chart_view.h"
#include "features/home/presentation/dashboard/overview_dashboard_rows.h"
#include "localization/app_locales.h"
#include "test_registry.h"

#include <QGraphicsObject>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QPointer>
#include <QStringList>
#include <QScopeGuard>
#include <QTest>

using namespace brix;

namespace {

QString chartLabelsText(const HourlyRevenueChartData& data)
{
    QStringList labels;
    // The value is summed in floating point, so the small slack keeps the top label when the sum
    // lands a hair above the top. Steps of 62500 up to 250000 give five labels, with 62.5 shown as
    // 63k.
    for (double value = 0; value <= data.top + 1e-6; value += data.step)
        labels << hourlyRevenueAmountLabel(value);
    return labels.join(QLatin1Char(' '));
}

QString activitiesText(const QList<OverviewActivity>& activities)
{
    QStringList parts;
    // The headings run parallel to the activities: an entry holds a date where a new day begins
    // and is empty elsewhere, so both lists can be read with one index.
    const QList<std::optional<QDate>> headings = overviewActivityHeadings(activities);
    for (qsizetype i = 0; i < activities.size(); ++i) {
        if (headings.at(i))
            parts << QStringLiteral("[%1]").arg(headings.at(i)->toString(QStringLiteral("dd/MM")));
        const OverviewActivity& a = activities.at(i);
        // The amount brings its own leading blank, so an activity without one ends right after its
        // code. Passing all four texts in one call also keeps a percent sign in a code from being
        // taken as a placeholder.
        parts << QStringLiteral("%1 %2 %3%4")
                     .arg(a.time ? a.time->toString(QStringLiteral("HH:mm")) : QStringLiteral("--:--"),
                          a.isPayment ? QStringLiteral("pay") : QStringLiteral("new"), a.code,
                          a.amount ? QStringLiteral(" ") + QString::number(*a.amount) : QString());
    }
    return parts.join(QStringLiteral(", "));
}

// An invalid time stands for an invoice without a date and is turned into an empty optional, so
// callers can pass QDateTime() for that case.
OverviewRecentInvoice recentAt(const QString& code, const QDateTime& time, bool paid, double amount = 1000)
{
    return {code, amount, paid ? OverviewInvoiceStatus::paid : OverviewInvoiceStatus::pending,
            time.isValid() ? std::optional<QDateTime>(time) : std::nullopt};
}

}  // namespace

class OverviewDashboardRowsTest : public QObject {
    Q_OBJECT

private slots:
    void chart_data()
    {
        QTest::addColumn<QList<int>>("hours");
        QTest::addColumn<QList<double>>("amounts");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<double>("contentWidth");
        QTest::addColumn<QString>("labels");
        // Without revenue the chart still covers 8 to 20 h, which is 13 points. The widths in
        // these rows come to 56 per hour: 13 give 728, 20 give 1120 and 24 give 1344.
        QTest::newRow("no revenue") << QList<int>{} << QList<double>{} << "08h..20h 13" << 728.0 << "0k 63k 125k 188k 250k";
        // Sales outside the usual hours widen the range on both sides: 3 to 22 h, both included,
        // is 20 hours.
        QTest::newRow("3 h and 22 h") << QList<int>{3, 22} << QList<double>{10000, 20000} << "03h..22h 20" << 1120.0
                                       << "0k 63k 125k 188k 250k";
        QTest::newRow("23 h and 0 h") << QList<int>{0, 23} << QList<double>{1, 1} << "00h..23h 24" << 1344.0 << "0k 63k 125k 188k 250k";
        // Only hours with a positive amount count for the range, so neither the 0 at 2 h nor the
        // -5 at 23 h moves an edge.
        QTest::newRow("zero and negative hours do not widen") << QList<int>{2, 23, 12} << QList<double>{0, -5, 5000}
                                                              << "08h..20h 13" << 728.0 << "0k 63k 125k 188k 250k";
        // The top is the peak rounded up to a multiple of 250000, here 1250000, and split into
        // four steps of 312500, which read as 313k, 625k, 938k and 1250k.
        QTest::newRow("peak 1 200 000") << QList<int>{12} << QList<double>{1200000} << "08h..20h 13" << 728.0
                                        << "0k 313k 625k 938k 1250k";
        // A peak that is already a multiple stays the top; one more, as in the next row, moves the
        // top to 500000 and doubles the step.
        QTest::newRow("peak exactly 250 000") << QList<int>{9} << QList<double>{250000} << "08h..20h 13" << 728.0
                                              << "0k 63k 125k 188k 250k";
        QTest::newRow("peak just above") << QList<int>{9} << QList<double>{250001} << "08h..20h 13" << 728.0
                                         << "0k 125k 250k 375k 500k";
    }
    void chart()
    {
        QFETCH(QList<int>, hours);
        QFETCH(QList<double>, amounts);
        QList<OverviewHourlyRevenuePoint> points;
        for (qsizetype i = 0; i < hours.size(); ++i)
            points.append({hours.at(i), amounts.at(i)});
        const HourlyRevenueChartData data = buildHourlyRevenueChartData(points, true);
        // The first and last hour labels and the number of points go into one text, so a range of
        // the right length that starts at the wrong hour fails too.
        QTEST(QStringLiteral("%1..%2 %3")
                  .arg(hourlyRevenueHourLabel(data, 0), hourlyRevenueHourLabel(data, data.hours.size() - 1))
                  .arg(data.points.size()),
              "shown");
        QTEST(data.contentWidth, "contentWidth");
        QTEST(chartLabelsText(data), "labels");
        QCOMPARE(data.height, 290.0);
        // The second argument changes the height alone among the values compared here: 290 when
        // true, 220 when false.
        QCOMPARE(buildHourlyRevenueChartData(points, false).height, 220.0);
        // An index just outside either end gives a null text rather than reading past the list.
        QCOMPARE(hourlyRevenueHourLabel(data, -1), QString());
        QCOMPARE(hourlyRevenueHourLabel(data, data.hours.size()), QString());
        // The x of a point is its position in the list, not the hour: in a range that starts at 3
        // h, that hour sits at 0.
        for (qsizetype i = 0; i < data.points.size(); ++i)
            QCOMPARE(data.points.at(i).x(), double(i));
    }

    void missingHoursAreZero()
    {
        const HourlyRevenueChartData data = buildHourlyRevenueChartData({{3, 10000}, {22, 20000}, {3, 15000}}, false);
        QCOMPARE(data.points.first().y(), 15000.0);  // a later point of the hour replaces the earlier
        // Position 1 is 4 h, which has no input point and must still be present at zero so that
        // the curve has no gap.
        QCOMPARE(data.points.at(1).y(), 0.0);
        QCOMPARE(data.points.last().y(), 20000.0);
    }

    void layout_data()
    {
        QTest::addColumn<double>("available");
        QTest::addColumn<double>("content");
        QTest::addColumn<double>("plot");
        QTest::addColumn<bool>("scrolls");
        // The plot is the larger of available and content width less 44: 900 gives 856, while 500
        // falls back to 728 and gives 684.
        QTest::newRow("wide enough") << 900.0 << 728.0 << 856.0 << false;
        QTest::newRow("narrow") << 500.0 << 728.0 << 684.0 << true;
        // A shortfall of up to half a pixel is tolerated, so rounding in the layout does not bring
        // up scrolling. At 0.6 it scrolls.
        QTest::newRow("half a pixel wider") << 728.0 - 0.5 << 728.0 << 684.0 << false;
        QTest::newRow("0.6 wider") << 728.0 - 0.6 << 728.0 << 684.0 << true;
        QTest::newRow("no room") << 20.0 << 280.0 << 236.0 << true;
    }
    void layout()
    {
        QFETCH(double, available);
        QFETCH(double, content);
        const HourlyRevenueChartLayout layout = layoutHourlyRevenueChart(available, content);
        QTEST(layout.plotWidth, "plot");
        QTEST(layout.scrolls, "scrolls");
        // With 20 available the difference would be -24, so the viewport is held at zero.
        QCOMPARE(layout.viewport, std::max(0.0, available - 44));
    }

    void curveStaysAboveZero()
    {
        // Steep rises next to a flat stretch at zero are where a smooth curve tends to overshoot,
        // both below zero and above the top.
        const QList<QPointF> points{{0, 0}, {1, 200000}, {2, 0}, {3, 0}, {4, 250000}};
        const QList<QPointF> curve = smoothHourlyRevenueCurve(points, 250000);
        QCOMPARE(curve.first(), points.first());
        QCOMPARE(curve.last(), points.last());
        for (const QPointF& p : curve)
            QVERIFY(p.y() >= 0 && p.y() <= 250000);
        // Five points make four segments of 12 samples each, plus the starting point: 49.
        QCOMPARE(curve.size(), 1 + 4 * 12);
    }

    // Each refresh draws a new chart; the one it replaces is freed, not kept by nobody.
    void newFiguresFreeTheChartTheyReplace()
    {
        HourlyRevenueChartView view;
        view.resize(600, 260);
        // The plot is found by its object name, so renaming it in the view breaks this test.
        auto* plot = view.findChild<QGraphicsView*>(QStringLiteral("hourlyRevenuePlot"));
        QVERIFY(plot);
        // The chart is the plot's one top-level graphics object.
        const auto shownChart = [plot]() -> QPointer<QGraphicsObject> {
            for (QGraphicsItem* item : plot->scene()->items()) {
                if (!item->parentItem() && item->toGraphicsObject())
                    return item->toGraphicsObject();
            }
            return nullptr;
        };
        // A QPointer turns null when its object is destroyed, which lets the test ask about charts
        // it does not own without touching freed memory.
        QList<QPointer<QGraphicsObject>> shown{shownChart()};
        for (int refresh = 1; refresh <= 3; ++refresh) {
            view.setData(buildHourlyRevenueChartData({{8, 50000.0 * refresh}, {9, 20000}}, false));
            shown.append(shownChart());
        }
        // Objects released with deleteLater() go only when their deferred delete event is handled,
        // and no event loop runs here to do that, so the events are sent by hand.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The last entry is left out because it is the chart on show, which must still be alive.
        for (qsizetype i = 0; i + 1 < shown.size(); ++i)
            QVERIFY2(shown.at(i).isNull(), qPrintable(QStringLiteral("chart %1 kept").arg(i)));
        QVERIFY(!shown.last().isNull());
    }

    void activities()
    {
        const QDateTime day(QDate(2026, 12, 14), QTime(9, 15));
        // 4500 seconds after 09:15 is 10:30. The newer invoice comes first, each paid one gives a
        // creation and then a payment, only the payment carries the amount, and a code that
        // already has its # gets no second one.
        QCOMPARE(activitiesText(buildOverviewActivities({recentAt(QStringLiteral("HD1"), day, true),
                                                         recentAt(QStringLiteral("#HD2"), day.addSecs(4500), true, 2000)})),
                 QStringLiteral("[14/12], 10:30 new #HD2, 10:30 pay #HD2 2000, 09:15 new #HD1, 09:15 pay #HD1 1000"));
        // Unpaid invoices give one activity each. The one without a time goes last, under no
        // heading of its own, although it was passed in first.
        QCOMPARE(activitiesText(buildOverviewActivities({recentAt(QStringLiteral("N/A"), QDateTime(), false),
                                                         recentAt(QStringLiteral("HD3"), day.addDays(-1), false),
                                                         recentAt(QStringLiteral("HD4"), day, false)})),
                 QStringLiteral("[14/12], 09:15 new #HD4, [13/12], 09:15 new #HD3, --:-- new #N/A"));
    }

    void activitiesKeepTwenty()
    {
        QList<OverviewRecentInvoice> invoices;
        for (int i = 0; i < 12; ++i)
            invoices.append(recentAt(QStringLiteral("HD%1").arg(i), QDateTime(QDate(2026, 12, 1), QTime(8, i)), true));
        const QList<OverviewActivity> activities = buildOverviewActivities(invoices);
        // Twelve paid invoices make 24 activities, of which the newest 20 stay. The latest is HD11
        // at 08:11, with its creation ahead of its payment at the same time.
        QCOMPARE(activities.size(), 20);
        QCOMPARE(activities.first().code, QStringLiteral("#HD11"));
        QVERIFY(!activities.first().isPayment);
        QVERIFY(activities.at(1).isPayment);
    }

    void payments_data()
    {
        QTest::addColumn<QList<double>>("amounts");  // cash, bank, voucher, point
        QTest::addColumn<int>("pointCount");
        QTest::addColumn<QList<double>>("fractions");
        // Fractions are measured against the largest amount, not the total: 50000 beside 100000 is
        // 0.5. The points line is absent because its count and amount are both zero.
        QTest::newRow("halves") << QList<double>{100000, 50000, 0, 0} << 0 << QList<double>{1, 0.5, 0};
        // With no positive amount there is nothing to divide by, so the fractions are plain zeros.
        QTest::newRow("all zero") << QList<double>{0, 0, 0, 0} << 0 << QList<double>{0, 0, 0};
        // A count alone is enough to bring in the fourth line, even at amount zero.
        QTest::newRow("points with a count") << QList<double>{0, 0, 0, 0} << 1 << QList<double>{0, 0, 0, 0};
        QTest::newRow("points with an amount") << QList<double>{10, 0, 0, 20} << 0 << QList<double>{0.5, 0, 0, 1};
        // Negative amounts get an empty bar but still count in the total, here -15.
        QTest::newRow("negative amounts") << QList<double>{-10, -5, 0, 0} << 0 << QList<double>{0, 0, 0};
    }
    void payments()
    {
        QFETCH(QList<double>, amounts);
        QFETCH(int, pointCount);
        QFETCH(QList<double>, fractions);
        OverviewSnapshot snapshot;
        snapshot.cash = {1, amounts.at(0)};
        snapshot.bank = {2, amounts.at(1)};
        snapshot.voucher = {0, amounts.at(2)};
        snapshot.point = {pointCount, amounts.at(3)};
        const QList<OverviewPaymentLine> lines = buildOverviewPaymentLines(snapshot);
        QList<double> shown;
        for (const OverviewPaymentLine& line : lines)
            shown << line.fraction;
        QCOMPARE(shown, fractions);
        QCOMPARE(overviewPaymentTotal(lines), amounts.at(0) + amounts.at(1) + amounts.at(2) + (lines.size() == 4 ? amounts.at(3) : 0));
    }

    void metricCards()
    {
        OverviewSnapshot snapshot;
        snapshot.revenueTotal = 1250000;
        snapshot.invoiceCount = 12;
        snapshot.orderCount = 1234;
        snapshot.cashTotal = 0;
        const QList<OverviewMetricCard> cards = buildOverviewMetricCards(snapshot);
        // Amounts are grouped with dots, whereas the counts in the captions are not: 1234 stays
        // 1234.
        QCOMPARE(cards.at(0).value, QStringLiteral("1.250.000đ"));
        QCOMPARE(cards.at(0).caption, QStringLiteral("12 hoá đơn"));
        QCOMPARE(cards.at(1).caption, QStringLiteral("1234 đơn hàng"));
        QCOMPARE(cards.at(2).value, QStringLiteral("0đ"));
        QCOMPARE(cards.at(2).caption, QStringLiteral("0 phiếu"));
    }

    void cardsAndActivitiesSpeakEnglishInEnglish()
    {
        AppLocalizations::activate(AppLocales::english());
        // A failing QCOMPARE returns from the function at once, so the language is restored by a
        // guard; otherwise later tests that expect Vietnamese texts would fail as well.
        const auto restore = qScopeGuard([] { AppLocalizations::activate(AppLocales::vietnamese()); });
        OverviewSnapshot snapshot;
        snapshot.invoiceCount = 12;
        snapshot.orderCount = 3;
        snapshot.cashCount = 2;
        const QList<OverviewMetricCard> cards = buildOverviewMetricCards(snapshot);
        QCOMPARE(cards.at(0).caption, QStringLiteral("12 invoices"));
        QCOMPARE(cards.at(1).caption, QStringLiteral("3 orders"));
        QCOMPARE(cards.at(2).caption, QStringLiteral("2 payments"));

        OverviewRecentInvoice paid;
        paid.code = QStringLiteral("HD000014");
        paid.date = QDateTime(QDate(2026, 12, 17), QTime(10, 20));
        paid.status = OverviewInvoiceStatus::paid;
        paid.amount = 90000;
        const QList<OverviewActivity> activities = buildOverviewActivities({paid});
        QCOMPARE(activities.size(), 2);
        QCOMPARE(activities.at(0).action, QStringLiteral("created order"));
        QCOMPARE(activities.at(1).action, QStringLiteral("paid order"));
    }
};

// The class with Q_OBJECT is declared in this source file, so its moc output is included here,
// after the full definition it needs.
BRIX_TEST_CLASS(OverviewDashboardRowsTest)
#include "overview_dashboard_rows_test.moc"
