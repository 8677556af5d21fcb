#pragma once

#include "common_widgets/date_filter/report_date_filter.h"
#include "features/reports/presentation/shared/report_frames.h"
#include "platform/state/state.h"

#include <QDate>
#include <QPointer>
#include <QWidget>

#include <optional>

class QStackedWidget;
class QLabel;

namespace brix {

class Router;
struct RouterState;

// The list of the eight reports: a heading and descriptions except on phones; a tile
// pushes its report. Object names: "reportsMenuHeading", "reportsMenuTile_<id>".
class ReportsMenuScreen : public QWidget {
public:
    ReportsMenuScreen(ReportsDeviceType type, Router* router, QWidget* parent = nullptr);
    void setDeviceType(ReportsDeviceType type);

private:
    QPointer<Router> m_router;
    QLabel* m_heading;
    QList<QLabel*> m_descriptions;
    ReportsPageFrame* m_frame;
    ReportsSurfaceCard* m_card;
};

// "/reports": on desktop the split layout with "Chon bao cao o ben trai", elsewhere the
// menu list; picks again when the window changes class. Object names:
// "adaptiveReportsMenuScreen", "desktopReportsMenu", "reportsMenuList".
class AdaptiveReportsMenuScreen final : public QWidget {
public:
    AdaptiveReportsMenuScreen(ProviderContainer& container, Router* router, QWidget* parent = nullptr);
    ReportsDeviceType deviceType() const { return m_type; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void pick();

    QStackedWidget* m_forms;
    QWidget* m_desktop;
    ReportsMenuScreen* m_menu;
    ReportsDeviceType m_type = ReportsDeviceType::mobile;
};

// A report no screen serves yet. Object names: "reportCategoryPlaceholder",
// "reportPlaceholderBack", "reportPlaceholderTitle".
class ReportCategoryPlaceholderScreen final : public QWidget {
public:
    ReportCategoryPlaceholderScreen(Router* router, const QString& reportId, bool showBackButton, QWidget* parent = nullptr);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* m_back = nullptr;
};

// The query of a report page.
struct ReportEntryQuery {
    QDate from;
    QDate to;
    ReportDeviceFilterScope scope = ReportDeviceFilterScope::allSalesDevices;

    bool operator==(const ReportEntryQuery&) const = default;
};
// A date written as three integers joined by "-" (out-of-range months and days roll over).
std::optional<QDate> parseReportQueryDate(const std::optional<QString>& text);
// From (today when absent or unreadable), to (from when absent or unreadable), scope.
ReportEntryQuery readReportEntryQuery(const std::optional<QString>& from, const std::optional<QString>& to,
                                      const std::optional<QString>& device, const QDate& today);

// "/reports/<id>": opens the report of the id with the range and scope of the query, and
// reloads the reports when the application comes back to the foreground. Object names:
// "reportDetailEntryScreen", "reportSessionMissing".
class ReportDetailEntryScreen final : public QWidget {
public:
    ReportDetailEntryScreen(ProviderContainer& container, const RouterState& state, QWidget* parent = nullptr);
    const QString& reportId() const { return m_reportId; }
    QWidget* content() const { return m_content; }

private:
    QString m_reportId;
    QWidget* m_content = nullptr;
};

}  // namespace brix
