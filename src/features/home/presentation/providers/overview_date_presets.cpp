/*
 * Turns a period choice into a pair of dates and stores both. The range functions read the clock
 * once, count on its calendar date and pass two days to one helper, which makes them midnights;
 * resolve() picks among them by preset. applyOverviewDateFilter() writes the preset and then the
 * resolved range, either through callbacks or, in the container form, into the two providers by
 * way of those same callbacks.
 */
#include "features/home/presentation/providers/overview_date_presets.h"

#include "core/utils/clock_provider.h"

namespace brix {

namespace {

// Both ends are the start of their day, so `to` names the last day of the period and not its last
// moment: today alone gives two equal times.
OverviewDateRange overviewDays(const QDate& from, const QDate& to)
{
    return {from.startOfDay(), to.startOfDay()};
}

QDate clockToday(const Clock& clock)
{
    return clock.now().date();
}

}  // namespace

OverviewDateRange overviewRangeToday(const Clock& clock)
{
    const QDate today = clockToday(clock);
    return overviewDays(today, today);
}

OverviewDateRange overviewRangeYesterday(const Clock& clock)
{
    // Calendar arithmetic crosses month and year ends: 1 January gives 31 December of the year
    // before.
    const QDate yesterday = clockToday(clock).addDays(-1);
    return overviewDays(yesterday, yesterday);
}

OverviewDateRange overviewRangeThisWeek(const Clock& clock)
{
    const QDate today = clockToday(clock);
    // dayOfWeek() runs from 1 (Monday) to 7 (Sunday): on a Wednesday 1 - 3 goes back two days, on
    // a Sunday 1 - 7 goes back six, and on a Monday the range is that one day.
    return overviewDays(today.addDays(1 - today.dayOfWeek()), today);
}

OverviewDateRange overviewRangeThisMonth(const Clock& clock)
{
    const QDate today = clockToday(clock);
    return overviewDays(QDate(today.year(), today.month(), 1), today);
}

OverviewDateRange OverviewDatePresetX::resolve(OverviewDatePreset preset, const Clock& clock,
                                               const std::optional<OverviewDateRange>& customRange)
{
    switch (preset) {
    case OverviewDatePreset::yesterday:
        return overviewRangeYesterday(clock);
    case OverviewDatePreset::today:
        return overviewRangeToday(clock);
    case OverviewDatePreset::thisWeek:
        return overviewRangeThisWeek(clock);
    case OverviewDatePreset::thisMonth:
        return overviewRangeThisMonth(clock);
    case OverviewDatePreset::custom:
        return customRange ? *customRange : overviewRangeToday(clock);
    }
    // Reached only by a value outside the named presets, since each case above returns.
    return overviewRangeToday(clock);
}

QString OverviewDatePresetX::revenueTotalLabel(OverviewDatePreset preset, const AppLocalizations& l10n)
{
    switch (preset) {
    case OverviewDatePreset::yesterday:
        return l10n({"Tổng hôm qua", "Total yesterday"});
    case OverviewDatePreset::today:
        return l10n({"Tổng hôm nay", "Total today"});
    case OverviewDatePreset::thisWeek:
        return l10n({"Tổng tuần này", "Total this week"});
    case OverviewDatePreset::thisMonth:
        return l10n({"Tổng tháng này", "Total this month"});
    case OverviewDatePreset::custom:
        return l10n({"Tổng kỳ đã chọn", "Total for period"});
    }
    // As in resolve(), only an unnamed value gets here; it gives a null string.
    return {};
}

void applyOverviewDateFilter(OverviewDatePreset preset, const std::function<void(OverviewDatePreset)>& setPreset,
                             const std::function<void(OverviewDateRange)>& setRange, const Clock& clock,
                             const std::optional<OverviewDateRange>& customRange)
{
    // Between these two calls the new preset stands beside the old range, so code reacting to the
    // preset alone must not expect the matching dates yet.
    setPreset(preset);
    setRange(OverviewDatePresetX::resolve(preset, clock, customRange));
}

void applyOverviewDateFilter(ProviderContainer& container, OverviewDatePreset preset,
                             const std::optional<OverviewDateRange>& customRange)
{
    // The local shared pointer keeps the clock alive while the call below uses it by reference.
    const std::shared_ptr<const Clock> clock = container.read(clockProvider);
    applyOverviewDateFilter(
        preset, [&container](OverviewDatePreset chosen) { container.notifier(overviewDatePresetProvider)->set(chosen); },
        [&container](OverviewDateRange range) { container.notifier(overviewDateRangeProvider)->set(std::move(range)); },
        *clock, customRange);
}

}  // namespace brix
