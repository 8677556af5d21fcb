#pragma once

#include "common_widgets/date_filter/overview_date_range_provider.h"
#include "localization/app_localizations.h"
#include "platform/time/clock.h"

#include <QCoroTask>
#include <QDateTime>

#include <optional>

class QWidget;

namespace brix {

// The desktop dashboard's "Chọn khoảng ngày" dialog over the window of `host`, at most 460
// wide: a close button, the title and "Áp dụng" above the hint, the fields "Từ ngày" and
// "Đến ngày" (each opens a calendar from 2020-01-01 to 730 days ahead), then "Hủy" and
// "Lọc dữ liệu". Applying gives the range the right way round; the close button, "Hủy", Esc
// and a press beside the dialog give nothing. Object names: "overviewCustomRangeDialog",
// "…CloseButton", "…ApplyButton", "…FromField", "…ToField", "…CancelButton", "…FilterButton".
QCoro::Task<std::optional<OverviewDateRange>> showOverviewCustomDateRangeDialog(QWidget* host, QDateTime from,
                                                                                QDateTime to,
                                                                                const AppLocalizations& l10n,
                                                                                const Clock& clock);

}  // namespace brix
