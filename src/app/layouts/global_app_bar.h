#pragma once

#include "localization/app_localizations.h"
#include "platform/state/state.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QStackedWidget;
class QToolButton;

namespace brix {

class AppBarTitleLabel;
class CustomTitleBar;
class Router;
class ThemeSwitcher;

// The bar's title for a path (without the query); nothing for the overview title of
// "/home" and for paths without a title. Report titles are Vietnamese in both languages.
std::optional<TextPair> appBarTitle(const QString& path);

// The period button shows only on "/home" in a window narrower than 980.
bool showsPeriodButton(const QString& path, int windowWidth);

// The overview title: "Tổng quan" / "Overview" above the dashboard's period.
class HomeOverviewTitle : public QWidget {
    Q_OBJECT
public:
    HomeOverviewTitle(ProviderContainer& container, QWidget* parent = nullptr);
    void setForeground(const QColor& color);

private:
    void render();

    QLabel* m_title;
    QLabel* m_period;
    QColor m_foreground;
    ProviderConsumer m_consumer;
};

// The top bar of every signed-in screen, also the window's title bar: the menu (or back)
// button, the title of the current path and the actions (period, theme, settings).
class GlobalAppBar : public QWidget {
    Q_OBJECT
public:
    GlobalAppBar(ProviderContainer& container, Router* router, std::function<void()> openDrawer,
                 std::function<void()> openThemeSettings, QWidget* parent = nullptr);

    // The theme's toolbar height, 48 without one.
    static int barHeight();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void render();
    void leadingPressed();

    ProviderContainer& m_container;
    QPointer<Router> m_router;
    std::function<void()> m_openDrawer;
    CustomTitleBar* m_titleBar;
    QToolButton* m_leading;
    QStackedWidget* m_titles;
    AppBarTitleLabel* m_title;
    HomeOverviewTitle* m_overviewTitle;
    QToolButton* m_period;
    ThemeSwitcher* m_themeSwitcher;
    QToolButton* m_settings;
    QColor m_background;
    QColor m_border;
    bool m_backMode = false;
    ProviderConsumer m_consumer;
};

}  // namespace brix
