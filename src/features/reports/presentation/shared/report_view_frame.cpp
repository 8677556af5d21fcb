/*
 * Draws a report from its load state to its charts and tables. ReportViewScreen watches the
 * report's provider, and render() picks a failure, loading or loaded widget from one stack. A new
 * result goes to showFiguresOf, which runs the spec's figures function at once or on a worker;
 * placeLoadedView then builds the view and render() brings it to the front. A ticket counter lets
 * a newer result override a worker still busy with an older one. The report_view functions return
 * unparented widgets for such a view to assemble, and the free chart functions supply the scale,
 * ticks, labels and points that ReportLineChart paints.
 */
#include "features/reports/presentation/shared/report_view_frame.h"

#include "common_widgets/flow_layout.h"
#include "common_widgets/glyph_icon.h"
#include "common_widgets/load_failure_view.h"
#include "common_widgets/progress_ring.h"
#include "core/exceptions/app_exception.h"
#include "core/theme/active_theme.h"
#include "core/theme/app_theme_data.h"
#include "core/utils/number_formatter.h"
#include "features/reports/domain/report_menu_item.h"
#include "features/reports/presentation/shared/report_frames.h"
#include "common_widgets/date_filter/report_style.h"
#include "platform/async/detach.h"
#include "platform/async/off_the_loop.h"
#include "platform/routing/router.h"

#include <QBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QAbstractTableModel>
#include <QTableView>
#include <QToolButton>

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>

namespace brix {

// The label is made without a parent; adding it to the column below is what hands it to this
// widget.
ReportLoadingView::ReportLoadingView(const QString& objectName, int ringSize, QWidget* parent)
    : QWidget(parent), m_progress(reportsLabel(QString(), "caption"))
{
    setObjectName(objectName);
    auto* ring = new ProgressRing(ringSize, ringSize / 10.0);
    ring->setColor(AppThemeData::current().colors().primary);
    m_progress->setObjectName(objectName + QStringLiteral("Progress"));
    m_progress->setAlignment(Qt::AlignCenter);
    // An explicit hide survives the parent being shown, so the label stays away until setProgress
    // makes it visible.
    m_progress->hide();
    auto* column = new QVBoxLayout(this);
    column->addStretch(1);
    column->addWidget(ring, 0, Qt::AlignCenter);
    column->addWidget(m_progress);
    column->addStretch(1);
}

void ReportLoadingView::setProgress(const ReportPagesProgress& progress)
{
    // Said only once a page has come: a short range loads in one.
    m_progress->setVisible(progress.loaded > 0);
    // The total is named only while it exceeds what has come. 500 loaded of 1,200 shows both
    // numbers; a total of 0, or one already reached, shows the loaded count alone.
    if (progress.total > progress.loaded)
        m_progress->setText(QStringLiteral("Đã tải %1 / %2 dòng")
                                .arg(NumberFormatter::formatNumber(double(progress.loaded)),
                                     NumberFormatter::formatNumber(double(progress.total))));
    else
        m_progress->setText(QStringLiteral("Đã tải %1 dòng").arg(NumberFormatter::formatNumber(double(progress.loaded))));
}

// Tells the failures apart by rethrowing the stored exception and catching it by type, the
// standard way to look inside an exception_ptr. `error` must hold an exception, since rethrowing a
// null one is undefined.
void showReportLoadFailure(LoadFailureView* view, const std::exception_ptr& error, const QString& tag,
                           const QString& title)
{
    try {
        std::rethrow_exception(error);
    } catch (const RangeTooLargeException&) {
        view->setMessage(QStringLiteral("Khoảng ngày này có hơn %1 dòng dữ liệu, nhiều hơn mức có thể hiện cùng lúc. "
                                        "Vui lòng chọn khoảng ngày ngắn hơn.")
                             .arg(NumberFormatter::formatNumber(double(SearchPager::kMaxRecords))),
                         title);
        // Returns here so that the general message below does not replace the one about the range.
        // Other exceptions are swallowed by the empty handler and reach setFailure through the
        // untouched `error`.
        return;
    } catch (...) {
    }
    view->setFailure(error, tag, title);
}

// The search starts from 0, so negative values never lower the top, and an empty list, or one of
// zeros, ends at 0.
double reportChartTop(const QList<ReportLineSeries>& series)
{
    double largest = 0;
    for (const ReportLineSeries& line : series) {
        for (double value : line.values)
            largest = std::max(largest, value);
    }
    // The extra fifth leaves room above the highest point: a largest value of 50 gives a top of
    // 60. The fallback of 1 matters because paintEvent divides by this number.
    const double top = largest * 1.2;
    return top <= 0 ? 1 : top;
}

// Takes the first step that is at least a quarter of the top, so no more than five lines result, 0
// included. A top of 60 gives raw 15 and magnitude 10; 10 is too small, 20 fits, and the lines are
// 0, 20, 40 and 60. A top of 4 or less keeps the step of 1, which avoids fractional labels.
QList<double> reportChartTicks(double top)
{
    // Whole steps of 1, 2 or 5 times a power of ten, about four of them.
    double step = 1;
    const double raw = top / 4;
    if (raw > 1) {
        const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
        for (double factor : {1.0, 2.0, 5.0, 10.0}) {
            step = factor * magnitude;
            if (step >= raw)
                break;
        }
    }
    QList<double> ticks;
    // The small allowance keeps a tick that should equal the top from being lost to rounding.
    for (double tick = 0; tick <= top + 1e-9; tick += step)
        ticks.append(tick);
    return ticks;
}

// For 31 positions the step is ceil(5.17) = 6, giving 0, 6, 12, 18, 24 and 30. For 30 the step is
// 5, the loop stops at 25, and 29 is added after it.
QList<int> reportChartLabelPositions(int count)
{
    QList<int> positions;
    // Leaving early also protects the last() call below, which needs a list that is not empty.
    if (count <= 0)
        return positions;
    const int step = std::clamp(int(std::ceil(count / 6.0)), 1, 99);
    for (int i = 0; i < count; i += step)
        positions.append(i);
    if (positions.last() != count - 1)
        positions.append(count - 1);
    return positions;
}

QStringList reportHourlyChartLabels()
{
    QStringList labels;
    for (int hour = 0; hour < 24; ++hour)
        labels.append(QStringLiteral("%1:00").arg(hour, 2, 10, QLatin1Char('0')));
    return labels;
}

// Unlike reportChartLabelPositions this does not add the final position, so hour 23 gets no label
// and the spacing stays even.
QList<int> reportHourlyChartLabelPositions()
{
    QList<int> positions;
    for (int hour = 0; hour < 24; hour += 3)
        positions.append(hour);
    return positions;
}

// The days are compared as formatted text, so two equal dates collapse into one.
QString reportDateLabelText(const QDate& from, const QDate& to)
{
    const QString first = from.toString(QStringLiteral("dd/MM/yyyy"));
    const QString last = to.toString(QStringLiteral("dd/MM/yyyy"));
    return first == last ? first : first + QStringLiteral(" - ") + last;
}

// The first date is appended directly to the prefix, so the prefix has to end where the value of
// the from parameter begins. Month and day are padded to two digits: month 3 and day 5 come out as
// 03-05.
QString reportFilterLocation(const QString& routePrefix, const ReportDateFilterResult& result)
{
    const auto day = [](const QDate& date) {
        return QStringLiteral("%1-%2-%3")
            .arg(date.year())
            .arg(date.month(), 2, 10, QLatin1Char('0'))
            .arg(date.day(), 2, 10, QLatin1Char('0'));
    };
    return routePrefix + day(result.from) + QStringLiteral("&to=") + day(result.to) + QStringLiteral("&device=")
           + reportDeviceScopeQuery(result.deviceScope);
}

ReportLineChart::ReportLineChart(const QString& title, QStringList categories, QList<ReportLineSeries> series,
                                 QList<int> labelPositions, QWidget* parent)
    : QWidget(parent), m_title(title), m_categories(std::move(categories)), m_series(std::move(series)),
      m_labelPositions(std::move(labelPositions))
{
    setMinimumHeight(240);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The colours are read anew at every paint, so a repaint is enough to follow a theme change.
    // Passing `this` as the context ends the connection when the chart is destroyed.
    connect(&ActiveTheme::instance(), &ActiveTheme::changed, this, qOverload<>(&QWidget::update));
}

// Points are grouped by the whole pixel their x falls in, and a group is a run of neighbours, so
// pointAt must give x values that never go backwards. Screen y grows downwards: the highest point
// is the one with the smallest y. A column with y values 10, 4, 12 and 9 keeps all four; any
// further values between 4 and 12 ahead of the 9 would be dropped.
QList<QPointF> reportChartDrawnPoints(qsizetype count, double plotWidth, const std::function<QPointF(qsizetype)>& pointAt)
{
    QList<QPointF> points;
    // With at most two points per pixel there is little to gain, so each point is kept. A plot 500
    // pixels wide passes up to 1,000 values through; 100,000 values shrink to about 2,000 points.
    if (count <= 2 * plotWidth) {
        points.reserve(count);
        for (qsizetype i = 0; i < count; ++i)
            points.append(pointAt(i));
        return points;
    }
    points.reserve(qsizetype(4 * plotWidth) + 8);
    for (qsizetype i = 0; i < count;) {
        const QPointF first = pointAt(i);
        const int column = int(std::floor(first.x()));
        qsizetype highest = i, lowest = i, last = i;
        QPointF high = first, low = first, end = first;
        qsizetype next = i + 1;
        // Walks to the first point of another column. `next` starts beyond `i`, so the outer loop
        // advances even when a column holds a single point.
        for (; next < count; ++next) {
            const QPointF point = pointAt(next);
            if (int(std::floor(point.x())) != column)
                break;
            // Strict comparisons keep the earliest of equal extremes. In a flat column both stay
            // at `i`, and the checks below then skip them.
            if (point.y() < high.y()) {
                high = point;
                highest = next;
            }
            if (point.y() > low.y()) {
                low = point;
                lowest = next;
            }
            end = point;
            last = next;
        }
        points.append(first);
        // The two extremes are added in the order they occur, otherwise the line would double back
        // inside the column.
        const bool highFirst = highest < lowest;
        for (const auto& [at, point] : {std::pair{highFirst ? highest : lowest, highFirst ? high : low},
                                        std::pair{highFirst ? lowest : highest, highFirst ? low : high}}) {
            // An extreme that is also the column's first or last point is left out here, as those
            // two are added on their own; this prevents double points.
            if (at != i && at != last && (points.isEmpty() || points.last() != point))
                points.append(point);
        }
        if (last != i)
            points.append(end);
        i = next;
    }
    return points;
}

void ReportLineChart::paintEvent(QPaintEvent*)
{
    const AppThemeData theme = AppThemeData::current();
    const AppColors colors = theme.colors();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QFont titleFont = font();
    titleFont.setBold(true);
    painter.setFont(titleFont);
    painter.setPen(colors.textPrimary);
    const int titleHeight = QFontMetrics(titleFont).height() + 8;
    painter.drawText(QRect(0, 0, width(), titleHeight), Qt::AlignLeft | Qt::AlignVCenter, m_title);

    QFont small = font();
    // One and a half points below the widget's font but never under 7: a 9 point font gives 7.5,
    // an 8 point font gives 7.
    small.setPointSizeF(std::max(7.0, small.pointSizeF() - 1.5));
    painter.setFont(small);
    const QFontMetrics metrics(small);
    const double top = reportChartTop(m_series);
    const QList<double> ticks = reportChartTicks(top);
    // The widest value label sets the left margin, so the ticks have to be worked out before the
    // plot rectangle.
    int leftWidth = 0;
    for (double tick : ticks)
        leftWidth = std::max(leftWidth, metrics.horizontalAdvance(NumberFormatter::formatNumber(tick)));
    // Leaves 10 pixels between the value labels' column and the plot, 14 at the right edge, and a
    // text line plus 12 below for the category labels.
    const QRectF plot(leftWidth + 10, titleHeight + 8, width() - leftWidth - 24, height() - titleHeight - 8 - metrics.height() - 12);
    // A widget too small for a plot still shows its title. Beyond this point both sizes are
    // positive, which the scaling and the thinning of points rely on.
    if (plot.width() <= 0 || plot.height() <= 0)
        return;

    for (double tick : ticks) {
        // Maps 0 to the bottom edge and `top` to the top edge. The series below use the same
        // formula, so a change here has to be made there too.
        const double y = plot.bottom() - plot.height() * tick / top;
        painter.setPen(QPen(colors.divider, 1));
        painter.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
        painter.setPen(colors.textSecondary);
        painter.drawText(QRectF(0, y - metrics.height() / 2.0, leftWidth + 4, metrics.height()),
                         Qt::AlignRight | Qt::AlignVCenter, NumberFormatter::formatNumber(tick));
    }
    // Is 0 for one category and for none; xAt then puts the point in the middle rather than
    // dividing by zero. With four categories and a plot 300 wide, index 1 lies 100 pixels from the
    // left.
    const int lastIndex = std::max<int>(0, int(m_categories.size()) - 1);
    const auto xAt = [&](int index) {
        return lastIndex == 0 ? plot.left() + plot.width() / 2 : plot.left() + plot.width() * index / lastIndex;
    };
    painter.setPen(colors.textSecondary);
    for (int position : m_labelPositions) {
        // The positions come from the caller and may not fit the categories, so those out of range
        // are skipped before at() is called.
        if (position < 0 || position >= m_categories.size())
            continue;
        const double x = xAt(position);
        const int textWidth = metrics.horizontalAdvance(m_categories.at(position)) + 4;
        // A label centred on the first or last point would stick out of the widget, so it is
        // shifted inwards.
        double left = std::clamp(x - textWidth / 2.0, 0.0, double(width() - textWidth));
        painter.drawText(QRectF(left, plot.bottom() + 6, textWidth, metrics.height()), Qt::AlignCenter,
                         m_categories.at(position));
    }
    for (const ReportLineSeries& line : m_series) {
        // Values beyond the last category have no place on the axis and are not drawn; a line with
        // fewer values simply ends early.
        const qsizetype count = std::min<qsizetype>(line.values.size(), lastIndex + 1);
        const QList<QPointF> points = reportChartDrawnPoints(count, plot.width(), [&](qsizetype i) {
            return QPointF(xAt(int(i)), plot.bottom() - plot.height() * line.values.at(i) / top);
        });
        QPainterPath path;
        for (qsizetype i = 0; i < points.size(); ++i) {
            if (i == 0)
                path.moveTo(points.at(i));
            else
                path.lineTo(points.at(i));
        }
        painter.setPen(QPen(line.color, 2));
        // drawPath fills with the current brush, and the dots of the previous series leave their
        // colour set. Without this reset, each line after the first would be painted as a filled
        // shape.
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(path);
        painter.setBrush(line.color);
        painter.setPen(Qt::NoPen);
        for (const QPointF& point : points)
            painter.drawEllipse(point, 3, 3);
    }
}

namespace {

// The ranking's rows as they are, each cell's text made when the view asks for it: a hostile
// back office's hundred thousand rows would otherwise be four hundred thousand items made on
// the loop.
class RankingTableModel final : public QAbstractTableModel {
public:
    RankingTableModel(QStringList columns, QList<ReportTableRow> rows, QObject* parent)
        : QAbstractTableModel(parent), m_columns(std::move(columns)), m_rows(std::move(rows))
    {
    }
    // A valid parent means a cell is being asked for children; the table is flat, so the answer is
    // 0 here and in columnCount.
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(m_rows.size()); }
    // Fixed at four to match the fields of ReportTableRow, whatever number of titles was given.
    // headerData leaves a missing title blank.
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : 4; }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid() || index.row() >= m_rows.size())
            return {};
        const ReportTableRow& row = m_rows.at(index.row());
        switch (role) {
        case Qt::DisplayRole:
            switch (index.column()) {
            case 0: return row.number;
            case 1: return row.name;
            case 2: return NumberFormatter::formatNumber(row.count);
            default: return NumberFormatter::formatNumber(row.value);
            }
        // The name column is the one that stretches and elides, so its full text is offered as a
        // tooltip.
        case Qt::ToolTipRole: return index.column() == 1 ? QVariant(row.name) : QVariant();
        case Qt::TextAlignmentRole: return QVariant::fromValue(alignment(index.column()));
        default: return {};
        }
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation != Qt::Horizontal || section < 0 || section >= 4)
            return QAbstractTableModel::headerData(section, orientation, role);
        if (role == Qt::DisplayRole)
            return section < m_columns.size() ? m_columns.at(section) : QString();
        if (role == Qt::TextAlignmentRole)
            return QVariant::fromValue(alignment(section));
        return QAbstractTableModel::headerData(section, orientation, role);
    }
    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
    }

private:
    // Shared by cells and headers, so that a title lines up with the values under it.
    static Qt::Alignment alignment(int column)
    {
        return column == 2 ? Qt::Alignment(Qt::AlignCenter)
               : column == 3 ? (Qt::AlignRight | Qt::AlignVCenter)
                             : (Qt::AlignLeft | Qt::AlignVCenter);
    }

    QStringList m_columns;
    QList<ReportTableRow> m_rows;
};

}  // namespace

namespace report_view {

// Builds the header, date label and tiles in a plain column, then lets sectionCard put the card
// around it. The returned card has no parent; whoever adds it to a layout takes it over.
QWidget* summaryCard(const QString& title, bool exportButton, std::function<void()> onFilter,
                     const std::optional<QString>& dateLabel, const QList<ReportMetric>& metrics)
{
    auto* column = new QWidget;
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(16, 12, 16, 16);
    layout->setSpacing(10);
    auto* header = new QHBoxLayout;
    header->addWidget(reportsLabel(title, "heading"), 1);
    auto* filter = new QPushButton(QStringLiteral("Lọc ngày"));
    filter->setObjectName(QStringLiteral("reportHeaderFilterButton"));
    filter->setProperty("variant", "outline");
    filter->setProperty("size", "small");
    filter->setCursor(Qt::PointingHandCursor);
    filter->setIcon(GlyphIcon::icon(Glyph::calendar, AppThemeData::current().colors().primary, 18));
    // The callback is moved into the connection and lives as long as the button. An empty one
    // makes the click do nothing.
    QObject::connect(filter, &QPushButton::clicked, filter, [onFilter = std::move(onFilter)] {
        if (onFilter)
            onFilter();
    });
    header->addWidget(filter);
    if (exportButton) {
        auto* exportExcel = new QPushButton(QStringLiteral("Xuất Excel"));
        exportExcel->setObjectName(QStringLiteral("reportExportButton"));
        exportExcel->setProperty("variant", "outline");
        exportExcel->setProperty("size", "small");
        exportExcel->setEnabled(false);
        header->addWidget(exportExcel);
    }
    layout->addLayout(header);
    if (dateLabel) {
        QLabel* date = reportsLabel(*dateLabel, "caption");
        date->setObjectName(QStringLiteral("reportDateLabel"));
        layout->addWidget(date);
    }
    auto* tiles = new QHBoxLayout;
    tiles->setSpacing(12);
    for (int i = 0; i < metrics.size(); ++i) {
        const ReportMetric& metric = metrics.at(i);
        auto* tile = new QWidget;
        auto* tileColumn = new QVBoxLayout(tile);
        tileColumn->setContentsMargins(0, 4, 0, 4);
        tileColumn->setSpacing(2);
        QLabel* value = reportsLabel(NumberFormatter::formatNumber(metric.value), "heading");
        // The number in the name is the metric's place in the list, so reordering the metrics
        // changes which tile a name finds.
        value->setObjectName(QStringLiteral("reportMetric_%1").arg(i));
        value->setStyleSheet(QStringLiteral("color: %1;").arg(metric.color.name(QColor::HexArgb)));
        tileColumn->addWidget(value);
        tileColumn->addWidget(reportsLabel(metric.label, "caption"));
        // Equal stretch gives the tiles equal shares of the row.
        tiles->addWidget(tile, 1);
    }
    layout->addLayout(tiles);
    return sectionCard({column});
}

// Adding the parts to the layout makes them children of the card, so each part can be used in one
// card only.
QWidget* sectionCard(const QList<QWidget*>& parts)
{
    auto* card = new QWidget;
    setReportsRole(card, "card");
    auto* layout = new QVBoxLayout(card);
    // Clear of the rounded corners.
    layout->setContentsMargins(10, 8, 10, 10);
    layout->setSpacing(8);
    for (QWidget* part : parts)
        layout->addWidget(part);
    return card;
}

QLabel* sectionTitle(const QString& text)
{
    QLabel* label = reportsLabel(text, "heading");
    label->setObjectName(QStringLiteral("reportSectionTitle"));
    label->setContentsMargins(12, 8, 12, 0);
    return label;
}

QWidget* legend(const QList<std::pair<QString, QColor>>& entries)
{
    auto* box = new QWidget;
    box->setObjectName(QStringLiteral("reportLegend"));
    auto* flow = new FlowLayout(16, 6, box);
    flow->setContentsMargins(12, 0, 12, 0);
    for (const auto& [name, color] : entries) {
        auto* entry = new QWidget;
        auto* row = new QHBoxLayout(entry);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(6);
        auto* dot = new QLabel;
        QPixmap pixmap(10, 10);
        // A new pixmap starts with undefined contents; clearing it keeps the corners around the
        // dot transparent.
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(color);
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(0, 0, 10, 10);
        dot->setPixmap(pixmap);
        row->addWidget(dot);
        row->addWidget(reportsLabel(name, "body", nullptr, false));
        flow->addWidget(entry);
    }
    return box;
}

// Rows the ranking table measures to size a column to its contents.
constexpr int kRankingTableMeasuredRows = 200;

QWidget* rankingTable(const QStringList& columns, const QList<ReportTableRow>& rows, const std::optional<QString>& emptyText)
{
    auto* box = new QWidget;
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // A view does not own its model, so the model is made a child of the box and goes away with
    // it.
    auto* model = new RankingTableModel(columns, rows, box);
    auto* view = new QTableView;
    view->setObjectName(QStringLiteral("reportTable"));
    view->setModel(model);
    view->setSelectionMode(QAbstractItemView::NoSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The table is for reading: it takes no selection, editing or focus.
    view->setFocusPolicy(Qt::NoFocus);
    view->setShowGrid(false);
    view->verticalHeader()->hide();
    // The table is as tall as its rows and scrolls with the page around it, so it needs no bars of
    // its own.
    view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setWordWrap(false);
    view->setTextElideMode(Qt::ElideRight);
    view->setFrameShape(QFrame::NoFrame);
    view->setStyleSheet(QStringLiteral("QTableView::item { border-bottom: 1px solid palette(midlight); padding: 0 8px; }"
                                       "QHeaderView::section { padding: 0 8px; border: none; }"));
    // The modes per column need the model set first, because the header has no sections until it
    // knows the columns. The name column takes the width the other three leave.
    QHeaderView* header = view->horizontalHeader();
    header->setSectionResizeMode(0, QHeaderView::Fixed);
    header->setSectionResizeMode(1, QHeaderView::Stretch);
    header->setSectionResizeMode(2, QHeaderView::ResizeToContents);
    header->setSectionResizeMode(3, QHeaderView::ResizeToContents);
    header->resizeSection(0, 56);
    header->setMinimumSectionSize(48);
    view->verticalHeader()->setDefaultSectionSize(40);
    // The columns sized to their contents measure the rows at the ends of the table each
    // time it is laid out, a thousand of them by default: a few hundred are as telling and
    // keep a table of 100,000 rows from holding the window each time.
    view->verticalHeader()->setResizeContentsPrecision(kRankingTableMeasuredRows);
    // The 40 is the row height set above and both must change together, or rows are cut off or a
    // gap appears. Ten rows need the header's height plus 402 pixels; the 2 is a little slack.
    view->setFixedHeight(header->sizeHint().height() + 40 * int(rows.size()) + 2);
    layout->addWidget(view);
    // The text appears under the header row, which stays in place. Without a text, an empty table
    // is the header alone.
    if (rows.isEmpty() && emptyText) {
        QLabel* empty = reportsLabel(*emptyText, "caption");
        empty->setObjectName(QStringLiteral("reportEmptyText"));
        empty->setAlignment(Qt::AlignCenter);
        empty->setContentsMargins(12, 24, 12, 24);
        layout->addWidget(empty);
    }
    return box;
}

QWidget* scrollingPage(const QList<QWidget*>& cards)
{
    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("reportLoadedView"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* page = new QWidget;
    setReportsRole(page, "page");
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(12, 12, 12, 16);
    column->setSpacing(12);
    for (QWidget* card : cards)
        column->addWidget(card);
    // Takes up the spare height, so a few cards stay at the top at their own size.
    column->addStretch(1);
    scroll->setWidget(page);
    return scroll;
}

}  // namespace report_view

// m_params reads the report id from m_spec, because `spec` has already been moved from. This works
// since m_spec is declared before m_params; swapping them in the class would break it.
ReportViewScreen::ReportViewScreen(ProviderContainer& container, Router* router, ReportScreenSpec spec,
                                   QString accountKey, qint64 locationId, QDate from, QDate to,
                                   ReportDeviceFilterScope scope, const QString& objectName, QWidget* parent)
    : QWidget(parent), m_container(container), m_router(router), m_spec(std::move(spec)),
      m_params{m_spec.reportId, std::move(accountKey), locationId, from, to}, m_scope(scope),
      m_states(new QStackedWidget), m_consumer(container, this, [this] { render(); })
{
    setObjectName(objectName);
    applyReportsStyle(this);
    const std::optional<ReportMenuItem> item = findReportMenuItem(m_spec.reportId);
    const QString title = item ? item->title : m_spec.fallbackTitle;

    m_loading = new ReportLoadingView(QStringLiteral("reportLoading"), 36);

    m_error = new LoadFailureView(QStringLiteral("reportError"));
    // The lambda needs no guard for a closed screen: `this` is the context, so the connection ends
    // with it.
    connect(m_error, &LoadFailureView::retryRequested, this, [this] { retry(); });
    m_states->addWidget(m_loading);
    m_states->addWidget(m_error);

    QWidget* body = m_states;
    QWidget* trailing = nullptr;
    // With a lookup tab the filter is opened through the callback given to the tabs, and the
    // shell's trailing slot holds just a blank of 48 pixels.
    if (m_spec.lookupTab) {
        QWidget* lookup = m_spec.lookupTab(container, router, m_params);
        body = new ReportHubWithTabs(m_states, lookup, [this] { openDateFilter(); });
        auto* spacer = new QWidget;
        spacer->setFixedWidth(48);
        trailing = spacer;
    } else {
        trailing = reportFilterIconButton(QStringLiteral("reportShellFilterButton"), [this] { openDateFilter(); });
    }
    auto* shell = new ReportHubScreenShell(router, title, body, trailing);
    auto* split = new DesktopReportsSplitLayout(router, shell, m_spec.reportId);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(split);
    // Comes last because render() uses the stack and both state widgets made above.
    m_consumer.renderNow();
}

// Checks for an error, then for a missing value, then shows the result; the first case that fits
// decides the widget.
void ReportViewScreen::render()
{
    const AsyncValue<ReportApiResult> value = m_consumer.watch(reportInvoicesProvider(m_params));
    if (value.hasError()) {
        showReportLoadFailure(m_error, value.error(), QStringLiteral("ReportViewScreen"),
                              QStringLiteral("Không tải được báo cáo"));
        m_states->setCurrentWidget(m_error);
        return;
    }
    const ReportApiResult* result = value.valueOrNull();
    if (!result) {
        // Progress is watched on this path alone, where there is no result yet.
        m_loading->setProgress(m_consumer.watch(reportPagesProgressProvider(reportPagesKey(m_params))));
        m_states->setCurrentWidget(m_loading);
        return;
    }
    // A render can come without a new result, so the figures are redone only when the result
    // differs from the one last taken up, or when there is neither a view nor a worker making one.
    if (!m_shown || !(*m_shown == *result) || (!m_loaded && !m_workingOutFigures)) {
        m_shown = *result;
        showFiguresOf(*result);
    }
    // A small result has its view by now. A large one keeps the loading view up, even over an
    // older loaded view, until its worker is done.
    if (m_workingOutFigures || !m_loaded)
        m_states->setCurrentWidget(m_loading);
    else
        m_states->setCurrentWidget(m_loaded);
}

void ReportViewScreen::showFiguresOf(const ReportApiResult& result)
{
    // Raised for small results too, so that a worker still busy with an earlier result finds its
    // ticket outdated.
    const quint64 ticket = ++m_figuresTicket;
    // The chart rows count as well: 1,900 rows with 31 days and 24 hours make 1,955 and stay on
    // the loop, while 1,950 rows make 2,005 and go to a worker.
    const qsizetype rows = result.rows.size() + result.chartByDay.size() + result.chartByHour.size();
    if (rows < kReportFiguresOffTheLoopRows) {
        m_workingOutFigures = false;
        placeLoadedView(m_spec.figures(result, m_params));
        return;
    }
    // Tens of thousands of rows: ranked and charted on a worker, the window answering meanwhile.
    m_workingOutFigures = true;
    // The coroutine gets everything as parameters and captures nothing. Parameters are kept in the
    // coroutine's frame, while captures would die with this lambda when the function returns,
    // before the worker has finished.
    auto work = [](QPointer<ReportViewScreen> self, quint64 ticket, ReportApiResult result, ReportScreenParams params,
                   std::function<std::any(const ReportApiResult&, const ReportScreenParams&)> figures) -> QCoro::Task<> {
        auto working = async::runOffTheLoop([result = std::move(result), params = std::move(params),
                                             figures = std::move(figures)] { return figures(result, params); });
        const std::any made = co_await working;
        // The screen may have been closed meanwhile, or a newer result may have come: a worker
        // with ticket 1 stops here once the ticket is 2. It leaves m_workingOutFigures alone, as
        // that flag then belongs to the newer result.
        if (!self || self->m_figuresTicket != ticket)
            co_return;
        self->m_workingOutFigures = false;
        self->placeLoadedView(made);
        // placeLoadedView does not change the visible widget, so a render is needed to replace the
        // loading view.
        self->m_consumer.renderNow();
    };
    async::detach(work(this, ticket, result, m_params, m_spec.figures), QStringLiteral("ReportViewScreen: figures"));
}

// Adds the new view to the stack without showing it; render() does that. `figures` must hold the
// type the spec's loadedView expects, which reportScreenSpec ensures by wrapping both functions
// for the same type.
void ReportViewScreen::placeLoadedView(const std::any& figures)
{
    QWidget* next = m_spec.loadedView(figures, m_params, [this] { openDateFilter(); });
    if (m_loaded) {
        // removeWidget takes the old view out of the stack without deleting it, so it is deleted
        // separately, once control is back in the event loop.
        m_states->removeWidget(m_loaded);
        m_loaded->deleteLater();
    }
    m_loaded = next;
    m_states->addWidget(m_loaded);
}

void ReportViewScreen::retry()
{
    // The parameters must equal those render() watches with, since they choose which provider is
    // dropped.
    m_container.invalidate(reportInvoicesProvider(m_params));
}

// Runs as a coroutine with its values passed as parameters, for the same reason as in
// showFiguresOf. The chosen range is not stored in m_params; it takes effect through the new
// location.
void ReportViewScreen::openDateFilter()
{
    auto run = [](QPointer<ReportViewScreen> self, QString prefix, ReportDeviceFilterScope scope, QDate from,
                  QDate to) -> QCoro::Task<> {
        auto dialog = showReportDateFilterModal(self, scope, from, to);
        const std::optional<ReportDateFilterResult> result = co_await dialog;
        // Stops when no range was chosen, or when the screen or its router has gone while the
        // dialog was open. `self` is tested before m_router is read through it.
        if (!result || !self || !self->m_router)
            co_return;
        self->m_router->go(reportFilterLocation(prefix, *result));
    };
    async::detach(run(QPointer<ReportViewScreen>(this), m_spec.routePrefix, m_scope, m_params.from, m_params.to),
                  QStringLiteral("ReportViewScreen: date filter"));
}

}  // namespace brix
