#pragma once

#include "common_widgets/date_filter/overview_date_range_provider.h"
#include "platform/time/clock.h"

#include <functional>
#include <optional>

namespace brix {

// The ranges of the period choices, from the clock's local date (read once per call).
// Days are counted on the calendar, so a daylight-saving change never shifts them.
OverviewDateRange overviewRangeToday(const Clock& clock);
OverviewDateRange overviewRangeYesterday(const Clock& clock);
// Monday of this week to today.
OverviewDateRange overviewRangeThisWeek(const Clock& clock);
// The 1st of this month to today.
OverviewDateRange overviewRangeThisMonth(const Clock& clock);

namespace OverviewDatePresetX {
// The preset's range; `custom` gives the custom range, or today's without one.
OverviewDateRange resolve(OverviewDatePreset preset, const Clock& clock,
                          const std::optional<OverviewDateRange>& customRange = std::nullopt);
// "Tổng hôm nay" / "Total today", ...
QString revenueTotalLabel(OverviewDatePreset preset, const AppLocalizations& l10n);
}  // namespace OverviewDatePresetX

// Stores the preset, then its resolved range.
void applyOverviewDateFilter(OverviewDatePreset preset, const std::function<void(OverviewDatePreset)>& setPreset,
                             const std::function<void(OverviewDateRange)>& setRange, const Clock& clock,
                             const std::optional<OverviewDateRange>& customRange = std::nullopt);
// The same into overviewDatePresetProvider and overviewDateRangeProvider, by clockProvider.
void applyOverviewDateFilter(ProviderContainer& container, OverviewDatePreset preset,
                             const std::optional<OverviewDateRange>& customRange = std::nullopt);

}  // namespace brix
