#pragma once

#include "common_widgets/plain_page.h"
#include "features/home/presentation/controllers/home_screen_logic.h"
#include "localization/locale.h"
#include "platform/async/reentrancy_guard.h"

#include <QWidget>

#include <optional>
#include <vector>

class QLabel;
class QStackedWidget;
class QToolButton;

namespace brix {

class OverviewDesktopDashboard;
class LoadFailureView;
class ProgressRing;
class PullToRefresh;
class Router;

// "/home": the overview dashboard of the chosen period at every window size, a loading and
// a failure view (with "Thử lại"), a floating refresh button when the window's shorter side is
// at least 600, pull to refresh on all three, and one reload when the application comes
// back to the foreground. After its first frame, and again when its size, theme or language
// changes, it makes sure the current account's offline database is open and its sync runs.
// The cards push the sales history, the unpaid orders and the product report on top of
// "/home" with the period read at the moment of the tap. Object names: "homeScreen",
// "homeLoading", "homeError", "homeFailure" (with "homeFailureMessage", "homeFailureRetry"),
// "homeRefreshButton", "overviewDashboard".
class HomeScreen final : public QWidget {
public:
    HomeScreen(ProviderContainer& container, Router* router, QWidget* parent = nullptr);

    // An opening of the offline database started by this screen has not ended.
    bool isOpeningOffline() const { return m_offlineOpening.isBusy(); }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void applyTheme();
    void render();
    void refresh();
    void push(const QString& location);
    void placeRefreshButton();
    void scheduleOfflineStart();
    void ensureOfflineModuleOpen();

    ProviderContainer& m_container;
    Router* m_router;
    QStackedWidget* m_pages;
    QWidget* m_loading;
    ProgressRing* m_loadingRing;
    QWidget* m_error;
    LoadFailureView* m_failure;
    bool m_failedOnAccount = false;
    OverviewDesktopDashboard* m_dashboard;
    std::vector<PullToRefresh*> m_pulls;
    QToolButton* m_refreshButton;
    ProgressRing* m_refreshRing;
    async::ReentrancyGuard m_offlineOpening;
    bool m_offlineStartScheduled = false;
    bool m_firstFrameDrawn = false;
    std::optional<Locale> m_locale;
    ProviderConsumer m_consumer;
};

}  // namespace brix
