/*
 * Works out the revenue-by-hour chart without touching a widget: the hours to show, a rounded
 * amount axis, the label texts, the widths and the smoothed line. The build step fixes the hours
 * and the axis top, and the other functions take those results as input. A point's x is its index
 * in `hours`, not the hour itself, so labels go back through that list.
 */
#include "features/home/presentation/dashboard/hourly_revenue_chart_data.h"

#include <QMap>

#include <algorithm>
#include <cmath>

namespace brix {

namespace {

constexpr double kHourlyRevenueTopStep = 250000;

}  // namespace

HourlyRevenueChartData buildHourlyRevenueChartData(const QList<OverviewHourlyRevenuePoint>& hourlyRevenue, bool wide)
{
    QMap<int, double> byHour;
    // An hour given twice keeps its last amount; amounts are not summed.
    for (const OverviewHourlyRevenuePoint& point : hourlyRevenue)
        byHour[point.hour] = point.amount;
    int first = 8;
    int last = 20;
    for (auto it = byHour.cbegin(); it != byHour.cend(); ++it) {
        // Only positive revenue widens the range: a sale at 6 starts it at 6, a zero entry at 6
        // leaves it at 8.
        if (it.value() > 0) {
            first = std::min(first, it.key());
            last = std::max(last, it.key());
        }
    }
    HourlyRevenueChartData data;
    double peak = 0;
    for (int hour = first; hour <= last; ++hour) {
        const double amount = byHour.value(hour, 0.0);
        data.hours.append(hour);
        data.points.append(QPointF(data.hours.size() - 1, amount));
        peak = std::max(peak, amount);
    }
    // A peak of 620000 is 2.48 steps, so the top is 750000 and a grid step 187500. The lower bound
    // keeps the top above zero for a day without sales, as drawing divides by it.
    data.top = std::max(kHourlyRevenueTopStep, std::ceil(peak / kHourlyRevenueTopStep) * kHourlyRevenueTopStep);
    data.step = data.top / 4;
    data.height = wide ? 290 : 220;
    data.contentWidth = std::max(280.0, 56.0 * data.hours.size());
    return data;
}

QString hourlyRevenueAmountLabel(double amount)
{
    return QString::number(std::llround(amount / 1000)) + QStringLiteral("k");
}

QString hourlyRevenueHourLabel(const HourlyRevenueChartData& data, double x)
{
    const long long index = std::llround(x);
    // Positions between two hours get no label: 2.0 names the third hour, 2.4 gives an empty text.
    if (index < 0 || index >= data.hours.size() || std::abs(x - double(index)) > 1e-9)
        return {};
    return QStringLiteral("%1h").arg(data.hours.at(qsizetype(index)), 2, 10, QLatin1Char('0'));
}

HourlyRevenueChartLayout layoutHourlyRevenueChart(double availableWidth, double contentWidth)
{
    HourlyRevenueChartLayout layout;
    layout.viewport = std::max(0.0, availableWidth - kHourlyRevenueLabelWidth);
    layout.plotWidth = std::max(contentWidth - kHourlyRevenueLabelWidth, layout.viewport);
    layout.scrolls = layout.plotWidth > layout.viewport + 0.5;
    return layout;
}

QList<QPointF> smoothHourlyRevenueCurve(const QList<QPointF>& points, double top, double smoothness,
                                        int samplesPerSegment)
{
    if (points.size() < 2)
        return points;
    // At the ends the missing neighbour is the point itself, so the tangent there is shorter.
    const auto tangent = [&](qsizetype i) {
        const QPointF previous = points.at(std::max<qsizetype>(0, i - 1));
        const QPointF next = points.at(std::min(points.size() - 1, i + 1));
        return (next - previous) * smoothness;
    };
    QList<QPointF> curve;
    curve.append(points.first());
    for (qsizetype i = 0; i + 1 < points.size(); ++i) {
        const QPointF p0 = points.at(i);
        const QPointF p3 = points.at(i + 1);
        const QPointF p1 = p0 + tangent(i);
        const QPointF p2 = p3 - tangent(i + 1);
        // Starts at 1 because the segment's start is already in the list; 13 points at 12 samples
        // give 1 + 12 * 12 = 145.
        for (int s = 1; s <= samplesPerSegment; ++s) {
            const double t = double(s) / samplesPerSegment;
            const double u = 1 - t;
            QPointF p = u * u * u * p0 + 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t * p3;
            p.setY(std::clamp(p.y(), 0.0, top));
            curve.append(p);
        }
    }
    return curve;
}

}  // namespace brix
