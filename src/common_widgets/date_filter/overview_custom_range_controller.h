#pragma once

#include "common_widgets/date_filter/overview_date_range_provider.h"
#include "platform/time/clock.h"

#include <QDate>

#include <functional>
#include <optional>

namespace brix {

// The dates a custom period may take.
struct OverviewDateBounds {
    QDate first;
    QDate last;

    bool operator==(const OverviewDateBounds&) const = default;
};

// The desktop dashboard's custom dialog: 2020-01-01 to 730 days after today.
OverviewDateBounds overviewCustomDialogBounds(const Clock& clock);
// The period sheet's range picker: 1 January two years back to 31 December of next year.
OverviewDateBounds overviewRangePickerBounds(const Clock& clock);

// A custom period being chosen: two dates picked one at a time (the other stays, so from may
// lie after to), then applied the right way round, or closed without a result. The answer
// is given once.
class OverviewCustomRangeController {
public:
    OverviewCustomRangeController(const QDateTime& from, const QDateTime& to, OverviewDateBounds bounds);

    QDate from() const { return m_from; }
    QDate to() const { return m_to; }
    const OverviewDateBounds& bounds() const { return m_bounds; }

    // A date outside the bounds is brought to the nearest bound.
    void pickFrom(const QDate& date);
    void pickTo(const QDate& date);

    // The range from..to, swapped when from lies after to.
    OverviewDateRange range() const;
    // Answers with range(), or with nothing; only the first answer counts.
    void apply();
    void close();
    bool isFinished() const { return m_finished; }

    std::function<void(std::optional<OverviewDateRange>)> onFinished;
    std::function<void()> onChanged;

private:
    QDate bounded(const QDate& date) const;
    void finish(std::optional<OverviewDateRange> result);

    QDate m_from;
    QDate m_to;
    OverviewDateBounds m_bounds;
    bool m_finished = false;
};

}  // namespace brix
