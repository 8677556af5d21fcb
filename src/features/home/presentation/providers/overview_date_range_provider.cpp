/*
 * Supplies the period the dashboard starts with and writes a period as text for display.
 */
#include "features/home/presentation/providers/overview_date_range_provider.h"

#include "platform/time/clock.h"

namespace brix {

OverviewDateRange OverviewDateRangeNotifier::build(Ref&)
{
    // The system clock is read directly, so a clock put behind another provider does not change
    // this first value.
    const QDateTime today = SystemClock::instance().now().date().startOfDay();
    return {today, today};
}

const NotifierProvider<OverviewDateRangeNotifier> overviewDateRangeProvider{
    QStringLiteral("overviewDateRangeProvider")};

QString overviewBarDateSubtitle(const AppLocalizations& l10n, const OverviewDateRange& range, const Locale& locale)
{
    Q_UNUSED(l10n);
    const QLocale language = locale.toQLocale();
    const QString format = QStringLiteral("dd/MM/yyyy");
    const QString from = language.toString(range.from.date(), format);
    // Compares days, not times: 00:00 and 15:00 of one day still give a single date.
    if (range.from.date() == range.to.date())
        return from;
    return from + QStringLiteral(" – ") + language.toString(range.to.date(), format);
}

}  // namespace brix
