/*
 * Builds the root widget and keeps the current router's page inside it. The constructor nests the
 * page host in the window chrome, then subscribes to two providers: a new router goes through
 * showRouter, which swaps the page widget, and a theme change goes through onThemeChanged, which
 * navigates again when the theme id differs. Session-expiry handling is bound from the event loop
 * after construction and released in the destructor.
 */
#include "app/brix_app.h"

#include "app/routing/app_router.h"
#include "common_widgets/desktop_window_chrome.h"
#include "core/account/app_close_logout_guard.h"
#include "core/account/session_expired_coordinator.h"
#include "core/account/session_expiry_actions.h"
#include "core/desktop/desktop_window_providers.h"
#include "core/network/api_client_registry.h"
#include "core/theme/app_theme_binding.h"
#include "core/theme/controller/theme_controller.h"
#include "sales/providers/sales_data_providers.h"
#include "core/locale/localization_binding.h"
#include "platform/routing/router.h"

#include <QTimer>
#include <QVBoxLayout>

namespace brix {

namespace {

QString appKeyFor(ProviderContainer& container)
{
    return QStringLiteral("material_app_") + container.read(appThemeControllerProvider)->currentThemeId();
}

}  // namespace

BrixApp::BrixApp(ProviderContainer& container, DesktopWindow* desktopWindow, QWidget* parent)
    : QWidget(parent),
      m_container(container),
      m_localization(std::make_unique<LocalizationBinding>(container)),
      m_theme(std::make_unique<AppThemeBinding>(container)),
      m_guard(new AppCloseLogoutGuard(container, this))
{
    setObjectName(QStringLiteral("brixApp"));
    setWindowTitle(title());

    // The page, inside the caption overlay, inside the chrome sync; the close guard
    // stands around all of it.
    m_pageHost = new QWidget;
    m_pageHost->setObjectName(QStringLiteral("brixAppPageHost"));
    auto* pageLayout = new QVBoxLayout(m_pageHost);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    auto windowManager = container.read(windowManagerProvider);
    auto* overlay = new DesktopWindowCaptionOverlay(m_pageHost, windowManager);
    auto* chrome = new DesktopWindowChromeSync(overlay, windowManager, container.read(windowChromeChannelProvider), this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(chrome);
    // Without a window the guard still exists, so closeGuard() has something to return, but it is
    // bound to neither a window nor the application lifecycle.
    if (desktopWindow) {
        m_guard->bindWindow(desktopWindow);
        m_guard->bindApplicationLifecycle();
    }

    // The sales of the signed-in account are driven to their end whatever screen is open.
    container.read(saleWorkerProvider);

    m_appKey = appKeyFor(container);
    m_themeSubscription =
        container.listen(appThemeControllerProvider, [this](const auto&, const auto&) { onThemeChanged(); });
    m_routerSubscription = container.listen(routerProvider, [this](const auto&, const std::shared_ptr<Router>& router) {
        showRouter(router);
    });
    // The first router is shown by hand; if the subscription has already delivered the same one,
    // showRouter returns early.
    showRouter(container.read(routerProvider));

    QPointer<BrixApp> self(this);
    QTimer::singleShot(0, this, [self] {
        if (self)
            self->bindSessionExpiredCoordinator();
    });
}

BrixApp::~BrixApp()
{
    // The coordinator is shared by the whole process, so an app destroyed before its zero timer
    // fired must not clear a binding it did not make.
    if (m_expiryBound)
        SessionExpiredCoordinator::instance().clearBind();
    // Both callbacks capture this, so they are dropped before the router they work on.
    m_routerSubscription = {};
    m_themeSubscription = {};
    m_router.reset();
}

void BrixApp::showRouter(std::shared_ptr<Router> router)
{
    if (router == m_router)
        return;
    std::shared_ptr<Router> previous = std::move(m_router);
    m_router = std::move(router);
    // removeWidget neither hides nor deletes the page, so it is hidden first to keep it from
    // staying visible over the new one.
    if (previous && previous->widget()) {
        previous->widget()->hide();
        m_pageHost->layout()->removeWidget(previous->widget());
    }
    if (m_router && m_router->widget())
        m_pageHost->layout()->addWidget(m_router->widget());
    // The old router goes once the navigation that replaced it has unwound.
    if (previous)
        QTimer::singleShot(0, [previous] {});
}

void BrixApp::onThemeChanged()
{
    const QString key = appKeyFor(m_container);
    if (key == m_appKey)
        return;
    // Stored before navigating, so a nested notification with the same id stops at the comparison
    // above.
    m_appKey = key;
    // A new theme id builds every page anew at the current location.
    if (m_router)
        m_router->go(m_router->location());
}

void BrixApp::bindSessionExpiredCoordinator()
{
    ProviderContainer& container = m_container;
    // The router is read at each call, so an expiry reaches the router current at that moment and
    // not the one from binding time.
    auto go = [&container](const QString& location) { container.read(routerProvider)->go(location); };
    auto dropClient = [&container](const QString& accountKey) {
        container.read(apiClientRegistryProvider)->invalidate(accountKey);
    };
    SessionExpiredCoordinator::instance().bind(sessionExpiryNavigation(container, go),
                                               sessionExpiryHandler(container, dropClient));
    m_expiryBound = true;
}

}  // namespace brix
