#pragma once

// The frame of the revenue report screens: the routed screen with its loading, error and
// loaded states, the date-filter and retry actions, and the parts of a loaded view
// (summary and section cards, metric tiles, legend, ranking table, line charts).

#include "features/reports/presentation/providers/report_providers.h"
#include "common_widgets/date_filter/report_date_filter.h"
#include "platform/state/state.h"

#include <QColor>
#include <QList>
#include <QPointF>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <any>
#include <functional>
#include <optional>

class QLabel;
class QPushButton;
class QStackedWidget;
class QStandardItemModel;
class QTableView;

namespace brix {

class LoadFailureView;

class Router;
class ProgressRing;

// The loading state of a report or lookup: the ring, and under it how many rows the pages
// of a long range have brought. Object names: "<name>" and "<name>Progress".
class ReportLoadingView : public QWidget {
public:
    ReportLoadingView(const QString& objectName, int ringSize, QWidget* parent = nullptr);
    void setProgress(const ReportPagesProgress& progress);

private:
    QLabel* m_progress;
};

// A failed report or lookup load on its view: a range with more rows than a screen holds
// says so and asks for a shorter one; any other failure shows by its kind.
void showReportLoadFailure(LoadFailureView* view, const std::exception_ptr& error, const QString& tag,
                           const QString& title);

// One line of a chart: a value per category.
struct ReportLineSeries {
    QColor color;
    QList<double> values;
};

// The top of the Y axis: 1.2 times the largest value, 1 when that is not above 0.
double reportChartTop(const QList<ReportLineSeries>& series);
// Value lines from 0 to `top` in whole steps of 1, 2 or 5 times a power of ten.
QList<double> reportChartTicks(double top);
// Bottom label positions of the multi-line and single-line charts: every k-th position
// from 0 (k = ceil(count / 6), between 1 and 99) and the last one.
QList<int> reportChartLabelPositions(int count);
// The hourly chart's 24 labels "00:00" … "23:00" and its label positions 0, 3, …, 21.
QStringList reportHourlyChartLabels();
QList<int> reportHourlyChartLabelPositions();

// The points a line of `count` values (the i-th at pointAt(i), left to right) is drawn
// through: all of them, or, past two per pixel column of the plot, each column's first,
// highest, lowest and last (in their order), which draw the same line.
QList<QPointF> reportChartDrawnPoints(qsizetype count, double plotWidth, const std::function<QPointF(qsizetype)>& pointAt);

// "dd/MM/yyyy", and " - dd/MM/yyyy" of `to` when it is another day.
QString reportDateLabelText(const QDate& from, const QDate& to);
// The location a chosen range leads to: prefix, from, "&to=", to, "&device=", scope.
QString reportFilterLocation(const QString& routePrefix, const ReportDateFilterResult& result);

// A line chart with its title: straight segments with a dot at every point, horizontal
// grid lines, value labels on the left and category labels at `labelPositions`.
// Object name given by the caller.
class ReportLineChart : public QWidget {
public:
    ReportLineChart(const QString& title, QStringList categories, QList<ReportLineSeries> series,
                    QList<int> labelPositions, QWidget* parent = nullptr);

    const QStringList& categories() const { return m_categories; }
    const QList<ReportLineSeries>& series() const { return m_series; }
    const QList<int>& labelPositions() const { return m_labelPositions; }
    double top() const { return reportChartTop(m_series); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_title;
    QStringList m_categories;
    QList<ReportLineSeries> m_series;
    QList<int> m_labelPositions;
};

struct ReportMetric {
    QString label;
    double value = 0;
    QColor color;
};

struct ReportTableRow {
    QString number;
    QString name;
    double count = 0;
    double value = 0;
};

// The cards and parts of a loaded view.
namespace report_view {
// The summary card: header (title, "Lọc ngày", optional disabled "Xuất Excel"), optional
// date label, one row of tiles. Object names: "reportHeaderFilterButton", "reportExportButton",
// "reportDateLabel", "reportMetric_<index>" (the value label).
QWidget* summaryCard(const QString& title, bool exportButton, std::function<void()> onFilter,
                     const std::optional<QString>& dateLabel, const QList<ReportMetric>& metrics);
// A card around a column of parts.
QWidget* sectionCard(const QList<QWidget*>& parts);
// "reportSectionTitle".
QLabel* sectionTitle(const QString& text);
// Entries of a small dot and a name, wrapping. "reportLegend".
QWidget* legend(const QList<std::pair<QString, QColor>>& entries);
// The ranking table (a model shown by a view sized to its rows) or the empty text.
// "reportTable" (the view), "reportEmptyText".
QWidget* rankingTable(const QStringList& columns, const QList<ReportTableRow>& rows,
                      const std::optional<QString>& emptyText);
// A scrolling page of cards. "reportLoadedView".
QWidget* scrollingPage(const QList<QWidget*>& cards);
}  // namespace report_view

// What a report screen fills into the frame.
struct ReportScreenSpec {
    using LookupTab = std::function<QWidget*(ProviderContainer&, Router*, const ReportScreenParams&)>;

    QString reportId;
    QString routePrefix;
    QString fallbackTitle;
    // None: the body goes straight into the shell, whose trailing slot opens the filter.
    LookupTab lookupTab;
    // The figures of a result. Worked out on a worker for a large result: they touch no
    // widget and nothing of the loop's.
    std::function<std::any(const ReportApiResult&, const ReportScreenParams&)> figures;
    // The loaded view of the figures; `onFilter` runs the date filter.
    std::function<QWidget*(const std::any& figures, const ReportScreenParams&, std::function<void()> onFilter)> loadedView;
};

// A report screen whose figures are a `Figures`, worked out by `figures` and shown by `loadedView`.
template <class Figures>
ReportScreenSpec reportScreenSpec(QString reportId, QString routePrefix, QString fallbackTitle,
                                  ReportScreenSpec::LookupTab lookupTab,
                                  Figures (*figures)(const ReportApiResult&, const ReportScreenParams&),
                                  QWidget* (*loadedView)(const Figures&, const ReportScreenParams&, std::function<void()>))
{
    return {std::move(reportId), std::move(routePrefix), std::move(fallbackTitle), std::move(lookupTab),
            [figures](const ReportApiResult& result, const ReportScreenParams& params) {
                return std::any(figures(result, params));
            },
            [loadedView](const std::any& made, const ReportScreenParams& params, std::function<void()> onFilter) {
                return loadedView(std::any_cast<const Figures&>(made), params, std::move(onFilter));
            }};
}

// From this many rows (its chart rows included) a report's figures are worked out on a worker.
inline constexpr qsizetype kReportFiguresOffTheLoopRows = 2000;

// A report screen: watches its report, shows loading / error ("Thử lại") / the loaded
// view, in the header shell and, on desktop, beside the reports menu. Object names:
// "<objectName>", "reportLoading" (with "reportLoadingProgress"), "reportError" (with
// "reportErrorMessage" and "reportErrorRetry").
class ReportViewScreen : public QWidget {
public:
    ReportViewScreen(ProviderContainer& container, Router* router, ReportScreenSpec spec, QString accountKey,
                     qint64 locationId, QDate from, QDate to, ReportDeviceFilterScope scope,
                     const QString& objectName, QWidget* parent = nullptr);

    const ReportScreenParams& params() const { return m_params; }
    ReportDeviceFilterScope deviceScope() const { return m_scope; }
    // Opens the date filter; a chosen range replaces the location.
    void openDateFilter();
    void retry();

private:
    void render();
    // Works out the figures of the result (on a worker when large) and shows their view.
    void showFiguresOf(const ReportApiResult& result);
    void placeLoadedView(const std::any& figures);

    ProviderContainer& m_container;
    QPointer<Router> m_router;
    ReportScreenSpec m_spec;
    ReportScreenParams m_params;
    ReportDeviceFilterScope m_scope;
    QStackedWidget* m_states;
    ReportLoadingView* m_loading;
    LoadFailureView* m_error;
    QWidget* m_loaded = nullptr;
    // The result shown, or whose figures a worker is working out (the newest wins).
    std::optional<ReportApiResult> m_shown;
    quint64 m_figuresTicket = 0;
    bool m_workingOutFigures = false;
    ProviderConsumer m_consumer;
};

}  // namespace brix
