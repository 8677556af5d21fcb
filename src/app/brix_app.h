#pragma once

#include "platform/state/state.h"

#include <QPointer>
#include <QWidget>

#include <memory>

namespace brix {

class AppCloseLogoutGuard;
class AppThemeBinding;
class DesktopWindow;
class LocalizationBinding;
class Router;

// The running application: the router of the active account in the active theme and
// language, every page inside the desktop window chrome and the sign-out-on-close guard,
// and, from the end of the first frame, the session-expiry handling bound to the router.
// Placed in the main window by the start-up, inside the root provider container.
class BrixApp : public QWidget {
    Q_OBJECT
public:
    // `desktopWindow` is the main window's close hook; without one closing signs nobody out.
    BrixApp(ProviderContainer& container, DesktopWindow* desktopWindow = nullptr, QWidget* parent = nullptr);
    ~BrixApp() override;

    static QString title() { return QStringLiteral("Brix"); }

    Router* router() const { return m_router.get(); }
    AppCloseLogoutGuard& closeGuard() const { return *m_guard; }
    // "material_app_" and the current theme id; a new id builds every page anew.
    QString appKey() const { return m_appKey; }
    bool isExpiryBound() const { return m_expiryBound; }

private:
    void showRouter(std::shared_ptr<Router> router);
    void onThemeChanged();
    void bindSessionExpiredCoordinator();

    ProviderContainer& m_container;
    std::unique_ptr<LocalizationBinding> m_localization;
    std::unique_ptr<AppThemeBinding> m_theme;
    AppCloseLogoutGuard* m_guard;
    QWidget* m_pageHost = nullptr;
    std::shared_ptr<Router> m_router;
    ProviderSubscription m_routerSubscription;
    ProviderSubscription m_themeSubscription;
    QString m_appKey;
    bool m_expiryBound = false;
};

}  // namespace brix
