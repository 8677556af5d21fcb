#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace brix {

// One entry of the reports menu; its page is "/reports/<id>". Titles are Vietnamese in
// both languages.
struct ReportMenuItem {
    QString id;
    QString title;
    QString route;
    QString description;

    bool operator==(const ReportMenuItem&) const = default;

    // The menu, in its order.
    static const QList<ReportMenuItem>& items();
    // The first entry whose route is exactly `path`.
    static std::optional<ReportMenuItem> forRoute(const QString& path);
};

// The menu entry of a report id.
std::optional<ReportMenuItem> findReportMenuItem(const QString& reportId);

}  // namespace brix
