/*
 * Keeps two dates inside fixed bounds and gives them back as one ordered range. A pick is clamped,
 * stored and then reported through onChanged; apply and close both end in finish(), which answers
 * through onFinished. Once m_finished is set, later picks and answers do nothing.
 */
#include "common_widgets/date_filter/overview_custom_range_controller.h"

#include <algorithm>

namespace brix {

OverviewDateBounds overviewCustomDialogBounds(const Clock& clock)
{
    return {QDate(2020, 1, 1), clock.now().date().addDays(730)};
}

OverviewDateBounds overviewRangePickerBounds(const Clock& clock)
{
    const int year = clock.now().date().year();
    return {QDate(year - 2, 1, 1), QDate(year + 1, 12, 31)};
}

// The starting dates are stored as given; only picks pass through bounded().
OverviewCustomRangeController::OverviewCustomRangeController(const QDateTime& from, const QDateTime& to,
                                                             OverviewDateBounds bounds)
    : m_from(from.date()), m_to(to.date()), m_bounds(std::move(bounds))
{
}

QDate OverviewCustomRangeController::bounded(const QDate& date) const
{
    if (!date.isValid())
        return date;
    // std::clamp needs first <= last, so the bounds must come in order.
    return std::clamp(date, m_bounds.first, m_bounds.last);
}

void OverviewCustomRangeController::pickFrom(const QDate& date)
{
    if (m_finished || !date.isValid())
        return;
    m_from = bounded(date);
    if (onChanged)
        onChanged();
}

void OverviewCustomRangeController::pickTo(const QDate& date)
{
    if (m_finished || !date.isValid())
        return;
    m_to = bounded(date);
    if (onChanged)
        onChanged();
}

OverviewDateRange OverviewCustomRangeController::range() const
{
    // From 10 May and to 3 May give 3 May to 10 May; the stored dates stay as picked.
    const QDate first = std::min(m_from, m_to);
    const QDate last = std::max(m_from, m_to);
    return {first.startOfDay(), last.startOfDay()};
}

void OverviewCustomRangeController::apply()
{
    finish(range());
}

void OverviewCustomRangeController::close()
{
    finish(std::nullopt);
}

void OverviewCustomRangeController::finish(std::optional<OverviewDateRange> result)
{
    if (m_finished)
        return;
    // Set before the callback, so a close() made from inside it returns at once.
    m_finished = true;
    if (onFinished)
        onFinished(std::move(result));
}

}  // namespace brix
