#pragma once

#include "common_widgets/date_filter/overview_custom_range_controller.h"
#include "localization/app_localizations.h"

#include <QCoroTask>
#include <QDate>

#include <optional>

class QWidget;

namespace brix {

// A calendar over the window of `host` for one date within `bounds`, starting at `initial`,
// with `helpText` above it. The chosen date, or nothing when cancelled (Esc, "Hủy", a press
// beside it). Object names: "overviewDatePicker", "…Calendar", "…OkButton", "…CancelButton".
QCoro::Task<std::optional<QDate>> showOverviewDatePicker(QWidget* host, QDate initial, OverviewDateBounds bounds,
                                                         QString helpText, const AppLocalizations& l10n);

// Two calendars over the window of `host` (from and to, `current` preselected) for a range
// within `bounds`. The range the right way round, or nothing when cancelled. Object names:
// "overviewRangePicker", "…FromCalendar", "…ToCalendar", "…ApplyButton", "…CancelButton".
QCoro::Task<std::optional<OverviewDateRange>> showOverviewDateRangePicker(QWidget* host, OverviewDateRange current,
                                                                          OverviewDateBounds bounds,
                                                                          const AppLocalizations& l10n);

}  // namespace brix
