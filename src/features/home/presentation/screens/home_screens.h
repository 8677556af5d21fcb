#pragma once

#include "common_widgets/plain_page.h"
#include "features/home/presentation/controllers/home_screen_logic.h"

#include <QWidget>

class QLabel;
class QStackedWidget;
class QToolButton;

namespace brix {

class OverviewDesktopDashboard;
class ProgressRing;
class Router;

// "/home": the overview dashboard of the chosen period at every window size, a loading and
// an error view (with a retry), a floating refresh button when the window's shorter side is
// at least 600, and one reload when the application comes back to the foreground. The cards
// push the sales history, the unpaid orders and the product report on top of "/home" with
// the period read at the moment of the tap. Object names: "homeScreen", "homeLoading",
// "homeError", "homeErrorText", "homeRetryButton", "homeRefreshButton", "overviewDashboard".
class HomeScreen final : public QWidget {
public:
    HomeScreen(ProviderContainer& container, Router* router, QWidget* parent = nullptr);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void render();
    void refresh();
    void push(const QString& location);
    void placeRefreshButton();

    ProviderContainer& m_container;
    Router* m_router;
    HomeLifecycleRefresh m_lifecycle;
    QStackedWidget* m_pages;
    QWidget* m_loading;
    QWidget* m_error;
    QLabel* m_errorText;
    QWidget* m_retry;
    OverviewDesktopDashboard* m_dashboard;
    QToolButton* m_refreshButton;
    ProgressRing* m_refreshRing;
    ProviderConsumer m_consumer;
};

class UnpaidOrdersScreen final : public PlainPage {
public:
    explicit UnpaidOrdersScreen(ProviderContainer& container, QWidget* parent = nullptr);
};

}  // namespace brix
