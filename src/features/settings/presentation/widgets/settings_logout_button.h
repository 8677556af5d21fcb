#pragma once

#include "platform/routing/router.h"
#include "platform/state/state.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

class QPushButton;

namespace brix {

class TimerFactory;

enum class SettingsLogoutButtonStyle { sidebar, footer };

// "SettingsLogoutButtonStyle.sidebar" / "SettingsLogoutButtonStyle.footer".
QString settingsLogoutButtonStyleName(SettingsLogoutButtonStyle style);

// Asks, then signs the active account out of this device: the session manager forgets it,
// the account and selling-state providers are refreshed and the page goes to "/login"
// (the redirect takes the user on when another account remains). Failures show
// "Lỗi: <text>" and leave the page where it is. `context` is the calling page.
QCoro::Task<> confirmAndLogout(QWidget* context, ProviderContainer& container, Router* router,
                               TimerFactory& timers);

// The settings' sign-out control, "settingsLogoutButton": a centred blue text button at the
// end of a settings list (footer) or an orange icon-and-text row under a menu (sidebar).
class SettingsLogoutButton : public QWidget {
    Q_OBJECT
public:
    SettingsLogoutButton(ProviderContainer& container, Router* router,
                         SettingsLogoutButtonStyle style = SettingsLogoutButtonStyle::footer,
                         QWidget* parent = nullptr);

    SettingsLogoutButtonStyle style() const { return m_style; }

private:
    void render();

    ProviderContainer& m_container;
    QPointer<Router> m_router;
    SettingsLogoutButtonStyle m_style;
    QPushButton* m_button;
    ProviderConsumer m_consumer;
};

}  // namespace brix
