#pragma once

#include "features/home/presentation/dashboard/hourly_revenue_chart_data.h"

#include <QWidget>

class QChartView;
class QScrollArea;

namespace brix {

// The revenue-by-hour chart: a fixed 44-wide strip with the amount labels beside a plot
// that scrolls sideways when the hours do not fit (scroll bar always shown then); the
// scroll position is kept when new figures arrive. No animation; hovering a point shows
// its hour and amount.
class HourlyRevenueChartView : public QWidget {
public:
    explicit HourlyRevenueChartView(QWidget* parent = nullptr);

    void setData(const HourlyRevenueChartData& data);
    const HourlyRevenueChartData& data() const { return m_data; }
    // Whether the plot scrolls at the present width.
    bool scrolls() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void rebuild();
    void place();

    HourlyRevenueChartData m_data;
    QWidget* m_labels;
    QScrollArea* m_scroll;
    QChartView* m_plot;
};

}  // namespace brix
