#pragma once

#include "platform/state/state.h"

#include <QPointer>
#include <QWidget>

namespace brix {

class AppDrawer;
class GlobalAppBar;
class Router;

// The page around every signed-in screen: the top bar across the full width, the routed
// screen beneath it, and the navigation drawer sliding in from the left over a scrim.
class MainLayout : public QWidget {
    Q_OBJECT
public:
    MainLayout(ProviderContainer& container, Router* router, QWidget* pages, QWidget* parent = nullptr);

    void openDrawer();
    void closeDrawer();
    bool isDrawerOpen() const;

    // The theme settings page, over everything; its back arrow closes it.
    void openThemeSettings();

    GlobalAppBar* appBar() const { return m_appBar; }
    AppDrawer* drawer() const { return m_drawer; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void placeOverlays();

    ProviderContainer& m_container;
    GlobalAppBar* m_appBar;
    QWidget* m_scrim;
    AppDrawer* m_drawer;
    QPointer<QWidget> m_themeSettings;
};

}  // namespace brix
