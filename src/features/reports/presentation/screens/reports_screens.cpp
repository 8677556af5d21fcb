#include "features/reports/presentation/screens/reports_screens.h"

#include "features/reports/domain/report_menu_item.h"

namespace brix {

AdaptiveReportsMenuScreen::AdaptiveReportsMenuScreen(ProviderContainer& container, QWidget* parent)
    : PlainPage(container, QStringLiteral("adaptiveReportsMenuScreen"), {"Báo cáo", "Reports"}, parent)
{
}

ReportDetailEntryScreen::ReportDetailEntryScreen(ProviderContainer& container, QString reportId, QWidget* parent)
    : PlainPage(container, QStringLiteral("reportDetailEntryScreen"), {"Báo cáo", "Report"}, parent),
      m_reportId(std::move(reportId))
{
    if (const auto item = ReportMenuItem::forRoute(QStringLiteral("/reports/") + m_reportId)) {
        m_title = item->title.toUtf8();
        setTitle(TextPair::same(m_title.constData()));
    }
}

}  // namespace brix
