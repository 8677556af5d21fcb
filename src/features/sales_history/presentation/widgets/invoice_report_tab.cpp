/*
 * Shows the figures of an invoice report: three key values, an hourly revenue line chart and a
 * subtotal, tax and total block. The constructor builds the widgets once, with empty texts, on a
 * stack of three pages: spinner, failure and report. Each setData call restyles everything, picks
 * the page and, when there is neither loading nor an error, writes the figures into the existing
 * labels, series and axes. Nothing is calculated here beyond the choice of formats; the figures
 * arrive finished. The arrays of three are tied together by index across the constructor,
 * applyTheme and setData.
 */
#include "features/sales_history/presentation/widgets/invoice_report_tab.h"

#include "common_widgets/load_failure_view.h"
#include "common_widgets/progress_ring.h"
#include "common_widgets/themed_text.h"
#include "core/theme/app_theme_data.h"
#include "core/theme/qt_theme_style.h"
#include "core/utils/number_formatter.h"
#include "features/sales_history/presentation/sales_history_texts.h"

#include <QBoxLayout>
#include <QChart>
#include <QChartView>
#include <QEasingCurve>
#include <QGraphicsLayout>
#include <QLabel>
#include <QLineSeries>
#include <QPainter>
#include <QScrollArea>
#include <QStackedWidget>
#include <QGraphicsTextItem>
#include <QTextDocument>
#include <QTextOption>
#include <QValueAxis>

namespace brix::sales_history {

namespace texts = sales_history_texts;

namespace {

// Given to the failure view together with the error itself when the invoices could not be loaded.
constexpr TextPair kInvoicesLoadFailed{"Không tải được danh sách hóa đơn", "Could not load the invoices"};

// Labels wrap by default so that long translations fit narrow windows; the summary amounts switch
// this off again.
QLabel* invoiceReportLabel(const QString& name, QWidget* parent, Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter)
{
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setAlignment(alignment);
    label->setWordWrap(true);
    return label;
}

}  // namespace

InvoiceReportTab::InvoiceReportTab(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("invoiceReportTab"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // setData selects the pages by number, so the order of the addWidget calls matters: 0 spinner,
    // 1 failure, 2 report.
    m_stack = new QStackedWidget(this);
    outer->addWidget(m_stack);

    auto* loadingPage = new QWidget(m_stack);
    auto* loadingColumn = new QVBoxLayout(loadingPage);
    m_loading = new ProgressRing(36, 3, loadingPage);
    m_loading->setObjectName(QStringLiteral("invoiceReportLoading"));
    loadingColumn->addWidget(m_loading, 0, Qt::AlignCenter);
    m_stack->addWidget(loadingPage);

    m_error = new LoadFailureView(QStringLiteral("invoiceReportError"), m_stack);
    connect(m_error, &LoadFailureView::retryRequested, this, &InvoiceReportTab::retryRequested);
    m_stack->addWidget(m_error);

    auto* scroll = new QScrollArea(m_stack);
    scroll->setObjectName(QStringLiteral("invoiceReportScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Created without a parent; the scroll area takes ownership when setWidget is called at the
    // end.
    m_content = new QWidget;
    m_content->setObjectName(QStringLiteral("invoiceReportContent"));
    auto* column = new QVBoxLayout(m_content);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(16);

    // A QBoxLayout rather than a QHBoxLayout, because setData turns its direction to stack the
    // cells on a mobile device.
    m_kpis = new QBoxLayout(QBoxLayout::LeftToRight);
    m_kpis->setSpacing(12);
    // Index 0 is revenue, 1 the count and 2 the average; the colours in applyTheme and the texts
    // in setData follow the same order. The value label has the bare name, its caption and cell
    // add "Label" and "Cell".
    const QString kpiNames[3] = {QStringLiteral("invoiceReportRevenue"), QStringLiteral("invoiceReportCount"),
                                 QStringLiteral("invoiceReportAverage")};
    for (int i = 0; i < 3; ++i) {
        auto* cell = new QWidget(m_content);
        cell->setObjectName(kpiNames[i] + QStringLiteral("Cell"));
        auto* cellColumn = new QVBoxLayout(cell);
        cellColumn->setContentsMargins(0, 0, 0, 0);
        cellColumn->setSpacing(2);
        m_kpiValues[i] = invoiceReportLabel(kpiNames[i], cell, Qt::AlignCenter);
        m_kpiLabels[i] = invoiceReportLabel(kpiNames[i] + QStringLiteral("Label"), cell, Qt::AlignCenter);
        cellColumn->addWidget(m_kpiValues[i]);
        cellColumn->addWidget(m_kpiLabels[i]);
        // An equal stretch gives the three cells equal shares of the width, whatever the length of
        // their numbers.
        m_kpis->addWidget(cell, 1);
    }
    column->addLayout(m_kpis);

    m_date = invoiceReportLabel(QStringLiteral("invoiceReportDate"), m_content);
    column->addWidget(m_date);

    m_chart = new QChart();
    m_chart->legend()->hide();
    m_chart->setBackgroundVisible(false);
    m_chart->setPlotAreaBackgroundVisible(false);
    m_chart->setBackgroundRoundness(0);
    // Room on the right for the last hour's label.
    m_chart->setMargins(QMargins(0, 4, 12, 0));
    m_chart->layout()->setContentsMargins(0, 0, 0, 0);
    m_chart->setAnimationOptions(QChart::SeriesAnimations);
    m_chart->setAnimationDuration(150);
    m_chart->setAnimationEasingCurve(QEasingCurve::Linear);
    m_series = new QLineSeries();
    m_series->setPointsVisible(true);
    m_series->setMarkerSize(6);
    // The chart takes ownership of the series and, below, of the axes. Series and axes must both
    // belong to the chart before attachAxis can link them.
    m_chart->addSeries(m_series);
    m_axisX = new QValueAxis();
    // Nine ticks make eight steps, and 24 / 8 = 3 hours each: 0, 3, 6 up to 24. The range is
    // fixed, so only the amount axis changes with the data.
    m_axisX->setRange(0, 24);
    m_axisX->setTickCount(9);  // a label every three hours
    m_axisX->setLabelFormat(QStringLiteral("%d"));
    m_axisX->setGridLineVisible(false);
    m_axisX->setLineVisible(false);
    m_axisY = new QValueAxis();
    // Six ticks make five steps: a scale up to 100000 is labelled at 0, 20000, 40000, 60000, 80000
    // and 100000.
    m_axisY->setTickCount(6);
    // "%d" would print the amount through a 32-bit int and cut each tick's fraction
    // (103499 for 103499.9); amounts are whole đồng up to any size.
    m_axisY->setLabelFormat(QStringLiteral("%.0f"));
    m_axisY->setLineVisible(false);
    // Whole amounts stay on one line, however wide.
    m_axisY->setTruncateLabels(false);
    m_axisX->setTruncateLabels(false);
    m_chart->addAxis(m_axisX, Qt::AlignBottom);
    m_chart->addAxis(m_axisY, Qt::AlignLeft);
    m_series->attachAxis(m_axisX);
    m_series->attachAxis(m_axisY);
    // The view takes ownership of the chart, so deleting the content widget deletes the chart too.
    m_chartView = new QChartView(m_chart, m_content);
    m_chartView->setObjectName(QStringLiteral("invoiceReportChart"));
    m_chartView->setRenderHint(QPainter::Antialiasing);
    m_chartView->setFrameShape(QFrame::NoFrame);
    m_chartView->setFixedHeight(220);
    m_chartView->setStyleSheet(QStringLiteral("background: transparent;"));
    column->addWidget(m_chartView);

    auto* legendRow = new QHBoxLayout;
    legendRow->setSpacing(8);
    m_legendDot = new QLabel(m_content);
    m_legendDot->setObjectName(QStringLiteral("invoiceReportLegendDot"));
    // A square of 10, which the radius of 5 in applyTheme turns into a circle.
    m_legendDot->setFixedSize(10, 10);
    m_legend = invoiceReportLabel(QStringLiteral("invoiceReportLegend"), m_content);
    legendRow->addWidget(m_legendDot, 0, Qt::AlignVCenter);
    legendRow->addWidget(m_legend, 1);
    column->addLayout(legendRow);

    const QString summaryNames[3] = {QStringLiteral("invoiceReportSubtotal"), QStringLiteral("invoiceReportTax"),
                                     QStringLiteral("invoiceReportTotal")};
    for (int i = 0; i < 3; ++i) {
        // Lines go between the rows only, so three rows get two dividers; they are collected for
        // applyTheme to colour.
        if (i > 0) {
            auto* divider = new QFrame(m_content);
            divider->setFixedHeight(1);
            m_dividers << divider;
            column->addWidget(divider);
        }
        auto* row = new QHBoxLayout;
        m_summaryLabels[i] = invoiceReportLabel(summaryNames[i] + QStringLiteral("Label"), m_content);
        m_summaryValues[i] = invoiceReportLabel(summaryNames[i], m_content, Qt::AlignRight | Qt::AlignVCenter);
        // An amount must not break across lines; the caption beside it has the stretch and wraps
        // instead.
        m_summaryValues[i]->setWordWrap(false);
        row->addWidget(m_summaryLabels[i], 1);
        row->addWidget(m_summaryValues[i]);
        column->addLayout(row);
    }
    // Takes up spare height at the bottom, so the report stays at the top of a tall window.
    column->addStretch(1);
    // The content's layout has to be in place before this call, which is why the scroll area gets
    // its widget only now.
    scroll->setWidget(m_content);
    m_stack->addWidget(scroll);
    applyTheme();
}

// Runs from the constructor and at the start of each setData, so a changed theme appears with the
// next data. Every call here replaces a setting and adds nothing, which makes repeating it
// harmless.
void InvoiceReportTab::applyTheme()
{
    const AppThemeData theme = AppThemeData::current();
    const AppColors colors = theme.colors();
    const AppTypography typo = theme.typo();
    m_loading->setColor(colors.primary);
    // In the order of the key values: revenue, count, average.
    const QColor kpiColors[3] = {colors.success, colors.error, colors.info};
    for (int i = 0; i < 3; ++i) {
        applyTextStyle(m_kpiValues[i], typo.headlineSmall.withColor(kpiColors[i]).withWeight(800));
        applyTextStyle(m_kpiLabels[i], typo.bodySmall.withColor(colors.textSecondary));
    }
    applyTextStyle(m_date, typo.titleSmall.withColor(colors.textPrimary));
    // The line, its points and the legend dot all use the success colour; that match is what ties
    // the legend to the chart.
    QPen line(colors.success, 2);
    m_series->setPen(line);
    m_series->setBrush(colors.success);
    m_series->setColor(colors.success);
    const QFont axisFont = QtThemeStyle::font(typo.bodySmall);
    for (QValueAxis* axis : {m_axisX, m_axisY}) {
        axis->setLabelsColor(colors.textSecondary);
        axis->setLabelsFont(axisFont);
    }
    // Only the amount axis has grid lines; those of the hour axis are switched off in the
    // constructor.
    m_axisY->setGridLinePen(QPen(colors.divider, 1));
    m_legendDot->setStyleSheet(
        QStringLiteral("background: %1; border-radius: 5px;").arg(QtThemeStyle::css(colors.success)));
    applyTextStyle(m_legend, typo.bodySmall.withColor(colors.textSecondary));
    for (int i = 0; i < 3; ++i) {
        // Index 2 is the total, the one row set in bold.
        const TextStyle style = typo.bodyMedium.withColor(colors.textPrimary).withWeight(i == 2 ? 700 : 400);
        applyTextStyle(m_summaryLabels[i], style);
        applyTextStyle(m_summaryValues[i], style);
    }
    for (QWidget* divider : m_dividers)
        divider->setStyleSheet(QStringLiteral("background: %1; border: none;").arg(QtThemeStyle::css(colors.divider)));
}

void InvoiceReportTab::setData(bool loading, const std::optional<QString>& error, const InvoiceReportFigures& figures,
                               const QDate& rangeStart, const AppLocalizations& l10n, SalesHistoryDeviceType device)
{
    // Comes before the early returns, so the spinner and its page are styled for the current theme
    // as well.
    applyTheme();
    // Loading wins over an error, and an error over figures. Both return early and leave the last
    // figures in the hidden report page.
    if (loading) {
        m_stack->setCurrentIndex(0);
        return;
    }
    if (error) {
        m_error->setMessage(*error, l10n(kInvoicesLoadFailed));
        m_stack->setCurrentIndex(1);
        return;
    }
    m_stack->setCurrentIndex(2);
    m_figures = figures;
    m_kpis->setDirection(device == SalesHistoryDeviceType::mobile ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
    m_kpiValues[0]->setText(NumberFormatter::formatNumber(m_figures.revenue));
    // The count is written without digit grouping, unlike the amounts around it.
    m_kpiValues[1]->setText(QString::number(m_figures.count));
    m_kpiValues[2]->setText(NumberFormatter::formatNumber(m_figures.average));
    m_kpiLabels[0]->setText(l10n(texts::revenue));
    m_kpiLabels[1]->setText(l10n(texts::invoiceCount));
    m_kpiLabels[2]->setText(l10n(texts::average));
    // The pattern is the same in every language; only the locale's way of writing it can differ.
    m_date->setText(l10n.locale().toQLocale().toString(rangeStart, QStringLiteral("dd/MM/yyyy")));

    QList<QPointF> points;
    points.reserve(25);
    // Draws 25 points, hour 0 to hour 24 inclusive, to span the whole axis. `hourly` must
    // therefore hold at least 25 entries, as index 24 is read too.
    for (int hour = 0; hour <= 24; ++hour)
        points << QPointF(hour, m_figures.hourly[size_t(hour)]);
    // Swaps all points in one call, so the chart updates once rather than for each of the 25
    // points.
    m_series->replace(points);
    // The scale starts at 0 and ends at the top supplied with the figures, not at the highest
    // point of the line.
    m_axisY->setRange(0, m_figures.scaleTop);
    // A day without sales has the scale 0..1: whole numbers would read 0, 0, 0, 1, 1, 1.
    m_axisY->setLabelFormat(m_figures.scaleStep() < 1 ? QStringLiteral("%.1f") : QStringLiteral("%.0f"));
    // The chart reuses its label items when the range changes, and a label could keep the
    // line breaks of the narrower text it held before ("29900" over "0"). An amount or an
    // hour is never broken.
    for (QGraphicsItem* item : m_chartView->scene()->items()) {
        // The scene holds lines, points and other items as well; the cast picks out the text items
        // and gives null for the rest.
        if (auto* label = dynamic_cast<QGraphicsTextItem*>(item)) {
            // Changes a copy of the label's own option, so its alignment and other settings
            // survive when it is put back.
            QTextOption option = label->document()->defaultTextOption();
            option.setWrapMode(QTextOption::NoWrap);
            label->document()->setDefaultTextOption(option);
        }
    }

    // Captions are written on each call, not in the constructor, so they follow the language
    // passed in.
    m_legend->setText(l10n(texts::hourlyRevenueChart));
    m_summaryLabels[0]->setText(l10n(texts::subtotal));
    m_summaryLabels[1]->setText(l10n(texts::tax));
    m_summaryLabels[2]->setText(l10n(texts::total));
    m_summaryValues[0]->setText(NumberFormatter::formatNumber(m_figures.subtotal));
    m_summaryValues[1]->setText(NumberFormatter::formatNumber(m_figures.tax));
    // The total is the same figure as the revenue at the top, so the two always agree.
    m_summaryValues[2]->setText(NumberFormatter::formatNumber(m_figures.revenue));
}

}  // namespace brix::sales_history
