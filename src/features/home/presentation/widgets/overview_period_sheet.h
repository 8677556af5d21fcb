#pragma once

#include "platform/state/state.h"

#include <QCoroTask>

class QWidget;

namespace brix {

// The sheet "Kỳ báo cáo": today, yesterday, this week, this month or a custom range for
// the dashboard. Completes when the sheet closes.
QCoro::Task<> showOverviewPeriodSheet(QWidget* parent, ProviderContainer& container);

}  // namespace brix
