/*
 * Signs the active account out after a confirmation, and provides the button that starts it. A
 * click detaches confirmAndLogout(), which asks through SettingsConfirmDialog, has the session
 * manager log out, refreshes the account state and goes to "/login". The page, the router or the
 * container can disappear during either wait, so they are watched from the start and checked
 * before they are used again. An exception during the sign-out becomes a red snack bar if the page
 * still exists.
 */
#include "features/settings/presentation/widgets/settings_logout_button.h"

#include "common_widgets/load_failure.h"

#include "common_widgets/snack_bar.h"
#include "core/account/session_providers.h"
#include "core/exceptions/app_exception.h"
#include "core/sync/sync_providers.h"
#include "sales/state/providers/pos_session_cache.h"
#include "features/settings/presentation/account_settings_texts.h"
#include "features/settings/presentation/widgets/account_icons.h"
#include "features/settings/presentation/widgets/settings_confirm_dialog.h"
#include "core/locale/localization_extension.h"
#include "platform/async/detach.h"
#include "platform/routing/router.h"
#include "platform/time/timer_factory.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>

namespace brix {

namespace accountTexts = account_settings_texts;

namespace {

const QColor kLogoutOrange = QColor::fromRgba(0xFFFF9800u);
const QColor kLogoutDarkOrange = QColor::fromRgba(0xFFE65100u);
const QColor kLogoutBlue = QColor::fromRgba(0xFF2196F3u);
const QColor kLogoutGreen = QColor::fromRgba(0xFF4CAF50u);
const QColor kLogoutRed = QColor::fromRgba(0xFFF44336u);

}  // namespace

QString settingsLogoutButtonStyleName(SettingsLogoutButtonStyle style)
{
    return QStringLiteral("SettingsLogoutButtonStyle.")
           + (style == SettingsLogoutButtonStyle::sidebar ? QStringLiteral("sidebar") : QStringLiteral("footer"));
}

// `timers` is a plain reference that nothing here watches, so it must outlive both waits.
QCoro::Task<> confirmAndLogout(QWidget* context, ProviderContainer& container, Router* router, TimerFactory& timers)
{
    // The guards are taken before the first co_await: a QPointer turns null when its object is
    // destroyed, and the liveness token does the same job for the container, which is held only by
    // reference.
    QPointer<QWidget> page(context);
    QPointer<Router> navigator(router);
    const ContainerLiveness alive = container.liveness();
    const AppLocalizations& t = AppLocalizations::of();
    SettingsConfirmDialog::Content question{t(accountTexts::logout), t(accountTexts::logoutQuestion), t(accountTexts::cancel),
                                            t(accountTexts::logout), kLogoutOrange, {}};
    auto asking = SettingsConfirmDialog::ask(QStringLiteral("logoutDialog"), std::move(question), context);
    const bool confirmed = co_await asking;
    // A refusal, a closed page or a gone container ends here, before anything has been signed out.
    if (!confirmed || !page || !alive)
        co_return;

    QString failure;
    try {
        auto manager = container.read(sessionManagerProvider);
        // The account logout() signs out: the stored active one.
        const std::optional<QString> signingOutKey = manager->storage()->getActiveAccountId();
        auto signingOut = manager->logout();
        co_await signingOut;
        // Tests the container, not the page: the sign-out has already happened, so the shared
        // state must be refreshed even if the user left the page meanwhile.
        if (alive) {
            // The key was read before logout(), so it names the account that has just left; when
            // none was stored, an empty key is passed.
            stopSyncOfSignedOutAccount(container, signingOutKey.value_or(QString()));
            // These values still describe the signed-out account. They are dropped before the
            // navigation below, whose redirect depends on whether another account remains.
            container.invalidate(sessionManagerProvider);
            container.invalidate(allAccountsProvider);
            container.invalidate(activeAccountProvider);
            invalidatePosSessionCache(container);
        }
        if (!page)
            co_return;
        // Shown on the window rather than the page, and before go(), because the navigation may
        // take the page away.
        SnackBar::show(page->window(), t(accountTexts::logoutDone), kLogoutGreen, Qt::white, timers);
        if (navigator)
            navigator->go(QStringLiteral("/login"));
        co_return;
    } catch (...) {
        // std::current_exception() gives the exception only while it is being handled, so the text
        // is made here and shown after the handler. Errors from the refresh steps that follow
        // logout() arrive here as well.
        failure = describeActionFailure(std::current_exception(), QStringLiteral("SettingsLogoutButton"));
    }
    // The page is checked again because the exception may have come after the wait, when the page
    // could already be closed.
    if (page)
        SnackBar::show(page->window(), t(accountTexts::error) + QStringLiteral(": ") + failure, kLogoutRed, Qt::white, timers);
}

// m_button is declared, and so created, before m_consumer, whose callback render() writes to the
// button. Keep that order.
SettingsLogoutButton::SettingsLogoutButton(ProviderContainer& container, Router* router,
                                           SettingsLogoutButtonStyle style, QWidget* parent)
    : QWidget(parent),
      m_container(container),
      m_router(router),
      m_style(style),
      m_button(new QPushButton(this)),
      m_consumer(container, this, [this] { render(); })
{
    setObjectName(QStringLiteral("settingsLogout_") + (style == SettingsLogoutButtonStyle::sidebar
                                                           ? QStringLiteral("sidebar")
                                                           : QStringLiteral("footer")));
    m_button->setObjectName(QStringLiteral("settingsLogoutButton"));
    m_button->setCursor(Qt::PointingHandCursor);
    m_button->setFlat(true);
    auto* row = new QHBoxLayout(this);
    // The sidebar button fills the width with its text at the left; the footer button keeps its
    // natural width between two equal stretches, which centres it.
    if (style == SettingsLogoutButtonStyle::sidebar) {
        row->setContentsMargins(8, 8, 8, 8);
        m_button->setIcon(accountIcon(AccountIcon::logout, kLogoutDarkOrange, 20));
        m_button->setStyleSheet(QStringLiteral("QPushButton { color: %1; text-align: left; padding: 8px 12px; "
                                               "border: none; font-weight: 600; }")
                                    .arg(kLogoutDarkOrange.name()));
        row->addWidget(m_button, 1);
    } else {
        row->setContentsMargins(0, 8, 0, 8);
        m_button->setStyleSheet(QStringLiteral("QPushButton { color: %1; padding: 8px 16px; border: none; "
                                               "font-weight: 600; }")
                                    .arg(kLogoutBlue.name()));
        row->addStretch(1);
        row->addWidget(m_button);
        row->addStretch(1);
    }
    // Nobody waits for the detached task, so it may outlive this widget; after each wait
    // confirmAndLogout() reaches the widget only through its QPointer.
    connect(m_button, &QPushButton::clicked, this, [this] {
        async::detach(confirmAndLogout(this, m_container, m_router, QtTimerFactory::instance()),
                      QStringLiteral("settings sign-out"));
    });
    // Gives the button its first label, as the constructor sets no text itself.
    m_consumer.renderNow();
}

// Changes only the label; the icon and the style sheet stay as the constructor set them.
void SettingsLogoutButton::render()
{
    m_button->setText(l10n(m_consumer)(accountTexts::logout));
}

}  // namespace brix
