/*
 * Turns a dashboard date range into the in-app addresses of the sales history and the product
 * report, with one formatter for their dates, and decides from the window's size whether the
 * refresh button shows.
 */
#include "features/home/presentation/controllers/home_screen_logic.h"

#include <algorithm>

namespace brix {

QString homeOverviewQueryDate(const QDate& date)
{
    return date.toString(QStringLiteral("yyyy-MM-dd"));
}

QString homeSalesHistoryLocation(const OverviewDateRange& range)
{
    return QStringLiteral("/sales-history?from=") + homeOverviewQueryDate(range.from.date()) + QStringLiteral("&to=")
           + homeOverviewQueryDate(range.to.date());
}

QString homeProductReportLocation(const OverviewDateRange& range)
{
    return QStringLiteral("/reports/products?from=") + homeOverviewQueryDate(range.from.date()) + QStringLiteral("&to=")
           + homeOverviewQueryDate(range.to.date());
}

bool homeShowsRefreshButton(const QSize& window)
{
    // 1024 by 599 gives false, 600 by 960 gives true.
    return std::min(window.width(), window.height()) >= 600;
}

}  // namespace brix
