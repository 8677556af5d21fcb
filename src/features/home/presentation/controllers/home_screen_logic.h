#pragma once

#include "common_widgets/date_filter/overview_date_range_provider.h"

#include <QSize>
#include <QString>

namespace brix {

// "2025-03-07".
QString homeOverviewQueryDate(const QDate& date);
// "/sales-history?from=…&to=…" of the range.
QString homeSalesHistoryLocation(const OverviewDateRange& range);
// "/reports/products?from=…&to=…" of the range.
QString homeProductReportLocation(const OverviewDateRange& range);
// The floating refresh button shows when the window's shorter side is at least 600.
bool homeShowsRefreshButton(const QSize& window);

}  // namespace brix
