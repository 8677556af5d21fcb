/*
 * Provides the dashboard's chosen preset and its date range, and writes the range as text for the
 * top bar. The two are separate states: setting one does not change the other. They start in
 * agreement, the preset at today and the range from today to today.
 */
#include "common_widgets/date_filter/overview_date_range_provider.h"

#include "core/utils/clock_provider.h"

namespace brix {

QString overviewDatePresetText(OverviewDatePreset preset)
{
    switch (preset) {
    case OverviewDatePreset::yesterday:
        return QStringLiteral("OverviewDatePreset.yesterday");
    case OverviewDatePreset::today:
        return QStringLiteral("OverviewDatePreset.today");
    case OverviewDatePreset::thisWeek:
        return QStringLiteral("OverviewDatePreset.thisWeek");
    case OverviewDatePreset::thisMonth:
        return QStringLiteral("OverviewDatePreset.thisMonth");
    case OverviewDatePreset::custom:
        return QStringLiteral("OverviewDatePreset.custom");
    }
    // Reached only by a value outside the enum; the switch has no default, so compilers can warn
    // about an unhandled preset.
    return {};
}

const NotifierProvider<OverviewDatePresetNotifier> overviewDatePresetProvider{
    QStringLiteral("overviewDatePresetProvider")};

OverviewDateRange OverviewDateRangeNotifier::build(Ref& ref)
{
    // startOfDay drops the time, so both ends begin as the same midnight.
    const QDateTime today = ref.read(clockProvider)->now().date().startOfDay();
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
    const QString to = language.toString(range.to.date(), format);
    // Compares the written dates, not the times: 08:00 and 20:00 on 5 March both read 05/03 of
    // that year and show as one date.
    if (from == to)
        return from;
    return from + QStringLiteral(" – ") + to;
}

}  // namespace brix
