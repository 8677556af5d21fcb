#pragma once

#include "localization/app_localizations.h"
#include "platform/state/state.h"

#include <QDateTime>

namespace brix {

// The dashboard's period: two local calendar dates at 00:00:00; requests widen it to the
// whole days.
struct OverviewDateRange {
    QDateTime from;
    QDateTime to;

    bool operator==(const OverviewDateRange&) const = default;
};

// The period choices, in the order the quick filter shows them.
enum class OverviewDatePreset { yesterday, today, thisWeek, thisMonth, custom };

// "OverviewDatePreset.yesterday", ...
QString overviewDatePresetText(OverviewDatePreset preset);

// Which choice the controls show as chosen; the loading reads only the range.
class OverviewDatePresetNotifier : public Notifier<OverviewDatePreset> {
public:
    OverviewDatePreset build(Ref&) override { return OverviewDatePreset::today; }
    void set(OverviewDatePreset preset) { setState(preset); }
};

extern const NotifierProvider<OverviewDatePresetNotifier> overviewDatePresetProvider;

// The period the figures are loaded for. Neither it nor the preset follows the clock: a
// period chosen before midnight names the same days after it.
class OverviewDateRangeNotifier : public Notifier<OverviewDateRange> {
public:
    // Today to today, by clockProvider when first read.
    OverviewDateRange build(Ref& ref) override;
    void set(OverviewDateRange range) { setState(std::move(range)); }
};

extern const NotifierProvider<OverviewDateRangeNotifier> overviewDateRangeProvider;

// The period as the top bar shows it: "dd/MM/yyyy", one date when both are the same day,
// else the two joined by " – ".
QString overviewBarDateSubtitle(const AppLocalizations& l10n, const OverviewDateRange& range, const Locale& locale);

}  // namespace brix
