#pragma once

#include "features/home/domain/models/overview_snapshot.h"
#include "common_widgets/date_filter/overview_date_range_provider.h"
#include "platform/state/state.h"

#include <QScrollArea>

#include <functional>
#include <utility>
#include <vector>

namespace brix {

class HourlyRevenueChartView;

class OverviewDateTab;

// The five period choices as tabs in one rounded bar that scrolls sideways when too narrow;
// the chosen one drawn in the selection colour over an underline that grows in. Tapping
// any tab, the chosen one too, calls onSelected. Object names "overviewQuickFilter" and
// "overviewTab<Preset>".
class OverviewDateQuickFilter : public QScrollArea {
public:
    OverviewDateQuickFilter(OverviewDatePreset preset, const AppLocalizations& l10n, QWidget* parent = nullptr);

    // A new choice animates the underlines; new texts follow the language.
    void setPreset(OverviewDatePreset preset, const AppLocalizations& l10n);
    void applyTheme();
    QSize sizeHint() const override;

    std::function<void(OverviewDatePreset)> onSelected;

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::vector<std::pair<OverviewDatePreset, OverviewDateTab*>> m_tabs;
};

// The owners' dashboard of one period: metric cards (sales, open orders, cash), revenue by
// hour, the activity of the recent invoices, payments and best sellers; above them, when the
// dashboard itself is at least 980 wide, the quick date filter. One column at most 1420
// wide that can always be scrolled. Everything shown is worked out from the snapshot.
class OverviewDesktopDashboard : public QScrollArea {
public:
    OverviewDesktopDashboard(ProviderContainer& container, QWidget* parent = nullptr);

    void setSnapshot(const OverviewSnapshot& snapshot);
    bool isWide() const { return m_wide; }
    // Keeps a band of this height at the bottom free of content, for a button floating
    // over the dashboard: nothing, not even a link scrolled there, lies under it.
    void setBottomReserve(int height);

    std::function<void()> onOpenSalesHistory;
    std::function<void()> onOpenUnpaidOrders;
    std::function<void()> onOpenProductReport;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void render();
    void rebuild();
    void onSelectPreset(OverviewDatePreset preset);

    ProviderContainer& m_container;
    OverviewSnapshot m_snapshot;
    bool m_wide = false;
    int m_chartScroll = 0;
    HourlyRevenueChartView* m_chart = nullptr;
    // Kept across rebuilds, so that a new choice animates.
    OverviewDateQuickFilter* m_filter = nullptr;
    ProviderConsumer m_consumer;
};

}  // namespace brix
