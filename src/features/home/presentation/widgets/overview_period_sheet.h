#pragma once

#include "platform/state/state.h"

#include <QCoroTask>

class QWidget;

namespace brix {

// The sheet "Kỳ báo cáo" over the window of `host`: today, yesterday, this week and this
// month apply their period and close it; "Tùy chọn khoảng ngày" closes it and opens the
// range picker (two calendars, 1 January two years back to 31 December of next year), whose
// range is applied as a custom period while `host` is still there. Completes when the sheet
// has closed (before the range picker). Object names: "overviewPeriodSheet",
// "periodTodayButton", "periodYesterdayButton", "periodThisWeekButton",
// "periodThisMonthButton", "periodCustomButton".
QCoro::Task<> showOverviewPeriodSheet(QWidget* host, ProviderContainer& container);

}  // namespace brix
