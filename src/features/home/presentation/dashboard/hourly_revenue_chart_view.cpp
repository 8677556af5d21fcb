/*
 * Draws the hourly revenue as a Qt chart inside a sideways scroll area, with the amount labels
 * painted by a separate widget that stays put. New data goes through rebuild(), which makes a
 * whole new chart and swaps it in, and then through place(), which sets all geometry. A resize
 * needs only place(). The label strip and the chart stay aligned because place() gives both the
 * same top and plot height.
 */
#include "features/home/presentation/dashboard/hourly_revenue_chart_view.h"

#include "core/theme/app_theme_data.h"
#include "core/theme/qt_theme_style.h"
#include "core/utils/number_formatter.h"

#include <QAreaSeries>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QGraphicsLayout>
#include <QLineSeries>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolTip>
#include <QValueAxis>

namespace brix {

namespace {

QChart* bareHourlyChart()
{
    // Margins and decorations are cleared because place() sets the plot area itself; extra insets
    // would shift it against the amount labels.
    auto* chart = new QChart();
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->legend()->hide();
    chart->setBackgroundVisible(false);
    chart->setPlotAreaBackgroundVisible(false);
    chart->setMargins(QMargins(0, 8, 0, 0));
    chart->layout()->setContentsMargins(0, 0, 0, 0);
    chart->setBackgroundRoundness(0);
    return chart;
}

QChartView* hourlyChartView(const QString& name, QWidget* parent)
{
    auto* view = new QChartView(parent);
    view->setObjectName(name);
    view->setRenderHint(QPainter::Antialiasing);
    view->setFrameShape(QFrame::NoFrame);
    view->setStyleSheet(QStringLiteral("background: transparent;"));
    return view;
}

// The amount axis of both charts: labels at every step (or none), dashed grid lines.
QCategoryAxis* hourlyAmountAxis(const HourlyRevenueChartData& data, bool labels, bool grid)
{
    const AppColors colors = AppThemeData::current().colors();
    auto* axis = new QCategoryAxis();
    axis->setRange(0, data.top);
    axis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    for (int i = 0; i <= 4; ++i) {
        const double value = data.step * i;
        // QCategoryAxis ignores a label it already has, so the unlabelled axis uses 0 to 4 blanks
        // as five different texts. With one shared empty text the later grid lines would be
        // missing.
        axis->append(labels ? hourlyRevenueAmountLabel(value) : QString(i, QLatin1Char(' ')), value);
    }
    axis->setStartValue(0);
    axis->setLabelsVisible(labels);
    axis->setLabelsColor(colors.textSecondary);
    axis->setLineVisible(false);
    axis->setGridLineVisible(grid);
    QPen dashed(colors.divider, 1);
    dashed.setDashPattern({4, 4});
    axis->setGridLinePen(dashed);
    return axis;
}

// The amount labels beside the plot: right-aligned 8 from the plot, at the plot's grid lines.
class HourlyAmountLabels : public QWidget {
public:
    explicit HourlyAmountLabels(QWidget* parent) : QWidget(parent) { setObjectName(QStringLiteral("hourlyRevenueAmountLabels")); }

    // Takes the band from place(), so the labels follow the plot's height when the scroll bar
    // takes part of it.
    void setScale(const HourlyRevenueChartData& data, double plotTop, double plotHeight)
    {
        m_data = data;
        m_plotTop = plotTop;
        m_plotHeight = plotHeight;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        QFont small = font();
        small.setPointSizeF(std::max(7.0, small.pointSizeF() - 1));
        p.setFont(small);
        p.setPen(AppThemeData::current().colors().textSecondary);
        const int lineHeight = p.fontMetrics().height();
        for (int i = 0; i <= 4; ++i) {
            const double value = m_data.step * i;
            // Amounts grow upwards while y grows downwards: the top amount lands on the band's
            // upper edge, 0 on its lower edge. The divisor is never 0 with data from
            // buildHourlyRevenueChartData().
            const double y = m_plotTop + m_plotHeight * (1 - value / m_data.top);
            p.drawText(QRectF(0, y - lineHeight / 2.0, width() - 8, lineHeight), Qt::AlignRight | Qt::AlignVCenter,
                       hourlyRevenueAmountLabel(value));
        }
    }

private:
    HourlyRevenueChartData m_data;
    double m_plotTop = 8;
    double m_plotHeight = 1;
};

}  // namespace

HourlyRevenueChartView::HourlyRevenueChartView(QWidget* parent)
    : QWidget(parent), m_labels(new HourlyAmountLabels(this)),
      m_scroll(new QScrollArea(this)), m_plot(hourlyChartView(QStringLiteral("hourlyRevenuePlot"), nullptr))
{
    setObjectName(QStringLiteral("hourlyRevenueChart"));
    m_scroll->setObjectName(QStringLiteral("hourlyRevenueScroll"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    // place() sizes the plot itself; a resizable area would stretch or squeeze it to the viewport.
    m_scroll->setWidgetResizable(false);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    m_scroll->viewport()->setAutoFillBackground(false);
    // Hands the parentless plot view over to the scroll area, which owns it from here on.
    m_scroll->setWidget(m_plot);
    // Gives the view a chart from the start, so an empty plot is drawn before the first setData().
    rebuild();
}

bool HourlyRevenueChartView::scrolls() const
{
    return layoutHourlyRevenueChart(width(), m_data.contentWidth).scrolls;
}

void HourlyRevenueChartView::setData(const HourlyRevenueChartData& data)
{
    // Equal figures leave the present chart alone, which spares the rebuild when the dashboard is
    // rendered again for another reason.
    if (data == m_data && m_plot->chart()->series().size() > 0)
        return;
    m_data = data;
    rebuild();
}

void HourlyRevenueChartView::rebuild()
{
    const AppColors colors = AppThemeData::current().colors();
    setFixedHeight(int(m_data.height));

    QChart* plot = bareHourlyChart();
    auto* line = new QLineSeries();
    auto* base = new QLineSeries();
    for (const QPointF& p : smoothHourlyRevenueCurve(m_data.points, m_data.top)) {
        line->append(p);
        // The lower edge of the filled area: the same x positions at amount 0.
        base->append(p.x(), 0);
    }
    QPen pen(colors.primary, 3);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    auto* area = new QAreaSeries(line, base);
    QColor fill = colors.primary;
    fill.setAlphaF(0.08);
    area->setBrush(fill);
    area->setPen(Qt::NoPen);
    plot->addSeries(area);
    // The area is drawn without a pen, since its outline would also run along the base and the
    // sides; the visible line is this series of its own.
    auto* curve = new QLineSeries();
    curve->setPen(pen);
    for (const QPointF& p : line->points())
        curve->append(p);
    plot->addSeries(curve);
    auto* hits = new QLineSeries();  // the hourly points themselves, for the tooltip
    hits->setPen(Qt::NoPen);
    for (const QPointF& p : m_data.points)
        hits->append(p);
    plot->addSeries(hits);

    QCategoryAxis* gridAxis = hourlyAmountAxis(m_data, false, true);
    plot->addAxis(gridAxis, Qt::AlignLeft);
    gridAxis->setVisible(true);
    auto* hours = new QCategoryAxis();
    hours->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    for (qsizetype i = 0; i < m_data.hours.size(); ++i)
        hours->append(hourlyRevenueHourLabel(m_data, double(i)), double(i));
    // 13 hours give -0.3 to 12.3, so the first and last points do not touch the edge. The inner
    // minimum of 1 keeps the range from collapsing with one hour or none.
    hours->setRange(-0.3, std::max<double>(m_data.hours.size() - 1, 1) + 0.3);
    hours->setLabelsColor(colors.textSecondary);
    hours->setGridLineVisible(false);
    hours->setLineVisible(false);
    plot->addAxis(hours, Qt::AlignBottom);
    // Both axes are already in the chart here, which attachAxis() requires. All series share them,
    // so area, line and hourly points use one scale.
    for (QAbstractSeries* series : plot->series()) {
        series->attachAxis(gridAxis);
        series->attachAxis(hours);
    }
    QObject::connect(hits, &QLineSeries::hovered, m_plot, [this](const QPointF& point, bool state) {
        if (!state) {
            QToolTip::hideText();
            return;
        }
        QToolTip::showText(QCursor::pos(), hourlyRevenueHourLabel(m_data, point.x()) + QStringLiteral(": ")
                                               + NumberFormatter::formatNumber(point.y()) + QStringLiteral("đ"));
    });
    // Read before the swap and set again after place(), because only then does the scroll bar have
    // the range of the new plot width.
    const int keep = m_scroll->horizontalScrollBar()->value();
    // The view lets go of the chart it showed without freeing it.
    QChart* replaced = m_plot->chart();
    m_plot->setChart(plot);
    if (replaced && replaced != plot)
        replaced->deleteLater();
    place();
    m_scroll->horizontalScrollBar()->setValue(keep);
}

void HourlyRevenueChartView::place()
{
    const HourlyRevenueChartLayout layout = layoutHourlyRevenueChart(width(), m_data.contentWidth);
    const int h = int(m_data.height);
    m_labels->setGeometry(0, 0, int(kHourlyRevenueLabelWidth), h);
    m_scroll->setGeometry(int(kHourlyRevenueLabelWidth), 0, int(layout.viewport), h);
    m_scroll->setHorizontalScrollBarPolicy(layout.scrolls ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    // Uses the size hint because the bar may not be laid out yet at this moment.
    const int scrollbar = layout.scrolls ? m_scroll->horizontalScrollBar()->sizeHint().height() : 0;
    // The plot gives up the bar's height, so the hour labels are not covered by it.
    m_plot->resize(int(layout.plotWidth), h - scrollbar);
    // Both charts share the plot's band: 8 above, the hour labels' 34 below.
    const double plotHeight = std::max(1.0, double(h - scrollbar) - 8 - 34);
    if (m_plot->chart())
        m_plot->chart()->setPlotArea(QRectF(6, 8, std::max(1.0, layout.plotWidth - 12), plotHeight));
    // The cast holds because the constructor makes m_labels as HourlyAmountLabels; the header
    // knows it just as a QWidget, as the class is local to this file.
    static_cast<HourlyAmountLabels*>(m_labels)->setScale(m_data, 8, plotHeight);
}

void HourlyRevenueChartView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    place();
}

}  // namespace brix
