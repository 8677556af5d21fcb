#pragma once

#include "localization/app_localizations.h"
#include "platform/state/state.h"

#include <QDateTime>

namespace brix {

// The dashboard's period.
struct OverviewDateRange {
    QDateTime from;
    QDateTime to;

    bool operator==(const OverviewDateRange&) const = default;
};

class OverviewDateRangeNotifier : public Notifier<OverviewDateRange> {
public:
    // Today to today.
    OverviewDateRange build(Ref& ref) override;
    void set(OverviewDateRange range) { setState(std::move(range)); }
};

extern const NotifierProvider<OverviewDateRangeNotifier> overviewDateRangeProvider;

// The period as the top bar shows it: "dd/MM/yyyy", one date when both are the same day,
// else the two joined by " – ".
QString overviewBarDateSubtitle(const AppLocalizations& l10n, const OverviewDateRange& range, const Locale& locale);

}  // namespace brix
