#pragma once

#include "features/home/domain/models/overview_snapshot.h"

#include <QList>
#include <QPointF>
#include <QString>

namespace brix {

// What the revenue-by-hour panel draws: every hour from min(8, first hour with revenue) to
// max(20, last hour with revenue), one point per hour (x its index), an amount axis from 0
// to `top` with a grid line and a label every `step`.
struct HourlyRevenueChartData {
    QList<int> hours;
    QList<QPointF> points;
    double top = 250000;
    double step = 62500;
    double height = 220;        // 290 on the wide dashboard
    double contentWidth = 728;  // 56 per hour, at least 280

    bool operator==(const HourlyRevenueChartData&) const = default;
};

HourlyRevenueChartData buildHourlyRevenueChartData(const QList<OverviewHourlyRevenuePoint>& hourlyRevenue, bool wide);

// The amount in thousands, halves away from zero, followed by "k" ("63k").
QString hourlyRevenueAmountLabel(double amount);
// The shown hour at index x as two digits and "h" ("08h"); empty outside the hours.
QString hourlyRevenueHourLabel(const HourlyRevenueChartData& data, double x);

// How the plot sits beside the fixed 44-wide amount labels.
struct HourlyRevenueChartLayout {
    double viewport = 0;   // the width beside the labels
    double plotWidth = 0;  // at least the viewport
    bool scrolls = false;  // the plot is more than half a pixel wider than the viewport

    bool operator==(const HourlyRevenueChartLayout&) const = default;
};

inline constexpr double kHourlyRevenueLabelWidth = 44;

HourlyRevenueChartLayout layoutHourlyRevenueChart(double availableWidth, double contentWidth);

// The line through the points as a smooth curve (neighbour tangents scaled by
// `smoothness`), sampled `samplesPerSegment` times between two points and kept within
// 0..top, so it never dips below zero.
QList<QPointF> smoothHourlyRevenueCurve(const QList<QPointF>& points, double top, double smoothness = 0.3,
                                        int samplesPerSegment = 12);

}  // namespace brix
