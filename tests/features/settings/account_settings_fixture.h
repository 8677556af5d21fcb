/*
 * Hosts widget tests of the account pages: the constructor seeds one or two accounts through the
 * session manager, open() builds a Router over blank login and home pages, a settings hub and
 * three account routes, and the other helpers click, type and read what is on screen. Session
 * state and recorded requests live in `office`, the widgets in `router`. `router` is null until
 * open() has run, so call it before any helper that goes through top().
 */
#pragma once

// The account pages on their routes, against the fake back office with demo accounts
// signed in through the real session manager.

#include "common_widgets/snack_bar.h"
#include "core/account/session_providers.h"
#include "features/settings/presentation/screens/account_management_settings_screen.h"
#include "features/settings/presentation/screens/change_password_screen.h"
#include "features/settings/presentation/screens/login_account_screen.h"
#include "features/settings/presentation/shared/settings_routes.h"
#include "features/settings/presentation/widgets/settings_logout_button.h"
#include "platform/routing/router.h"
#include "sign_in_back_office.h"
#include "task_wait.h"
#include "typing.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

namespace brix::testing {

// The settings hub stands in as a page ending with the sign-out control.
class AccountSettingsHubPage : public QWidget {
public:
    AccountSettingsHubPage(ProviderContainer& container, Router* router)
    {
        setObjectName(QStringLiteral("settingsHubPage"));
        auto* layout = new QVBoxLayout(this);
        // Takes up the free height, which pushes the button to the bottom edge.
        layout->addStretch(1);
        layout->addWidget(new SettingsLogoutButton(container, router, SettingsLogoutButtonStyle::footer, this));
    }
};

// `router` is declared after `office` and so is destroyed before it; the route builders keep a raw
// pointer to the office's container.
struct AccountPagesHost {
    // The keys double as account ids, and addAccount() picks the user type by comparing with this
    // one.
    static inline const QString kOwnerKey = QStringLiteral("1");
    static inline const QString kStaffKey = QStringLiteral("2");

    SignInBackOffice office;
    std::unique_ptr<Router> router;

    // The owner (store 1 unless `storeId` is none) and, when asked, the staff member too;
    // the owner is the active account.
    explicit AccountPagesHost(std::optional<qint64> storeId = 1, bool withStaff = false)
    {
        // The staff member gets store 1 whatever `storeId` says for the owner.
        if (withStaff)
            addAccount(kStaffKey, QStringLiteral("staff@demo.vn"), QStringLiteral("Trần Thị Thu Ngân"), 1);
        addAccount(kOwnerKey, QStringLiteral("owner@demo.vn"), QStringLiteral("Nguyễn Minh Chủ"), storeId);
        // Set outright, so that the active account does not hang on the order of the calls above.
        wait(office.manager()->setActiveAccount(kOwnerKey));
        // The accounts were written through the manager, so values these two providers may already
        // hold are dropped before a page reads them.
        office.container->invalidate(allAccountsProvider);
        office.container->invalidate(activeAccountProvider);
    }

    ~AccountPagesHost()
    {
        // Dialogs are windows of their own and may outlive the router's widget. Deletion is queued
        // because the loop walks a copied list of raw pointers: deleting on the spot could take
        // along a child dialog still to be visited.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<QDialog*>(w))
                w->deleteLater();
        // The pages go while the container they refer to is still alive.
        router.reset();
        settleAndDelete();
    }

    // Adds the account first and then saves its configuration under the same key. With no
    // `storeId` both location fields stay unset, which gives an account without a store.
    void addAccount(const QString& key, const QString& mail, const QString& name, std::optional<qint64> storeId)
    {
        UserAccount account;
        account.id = key;
        account.mail = mail;
        account.name = name;
        account.token = office.server->tokenFor(mail);
        account.refreshToken = account.token;
        wait(office.manager()->addAccount(account));
        AccountConfigUpdate values;
        values.accountIdValue = 1001;
        values.userType = key == kOwnerKey ? QStringLiteral("1") : QStringLiteral("2");
        if (storeId) {
            values.locationId = *storeId;
            values.locationName = QStringLiteral("Brix Coffee Lê Lợi");
        }
        wait(office.manager()->saveAccountConfig(key, values));
    }

    void open(const QString& location, QSize size = {1280, 800})
    {
        // Captured by value in the hub's route builder, so it has to stay valid as long as
        // `router`.
        ProviderContainer* c = office.container.get();
        const QString settings = QStringLiteral("/home/settings");
        // Gives back a builder and not a page: the name is copied into the inner lambda, which
        // makes a new widget on each call.
        auto blank = [](const QString& name) {
            return [name](const RouterState&) -> QWidget* {
                auto* page = new QWidget;
                page->setObjectName(name);
                return page;
            };
        };
        std::vector<RouteNode> routes{
            RouteDef{QStringLiteral("/login"), blank(QStringLiteral("loginPage"))},
            RouteDef{QStringLiteral("/home"), blank(QStringLiteral("homePage"))},
            RouteDef{settings,
                     [c](const RouterState& state) -> QWidget* { return new AccountSettingsHubPage(*c, state.router); }},
        };
        // The account pages in their settings wrappers.
        const std::vector<SettingsRouteRow> rows = settingsRouteRows();
        // Each path needs a row in settingsRouteRows(), since the pointer looked up is
        // dereferenced as it is. "/login-account" is looked up as "/home/settings/login-account".
        for (const char* path : {"/login-account", "/login-account/change-password", "/account-management"})
            routes.push_back(settingsRouteNodes(*c, {*findSettingsRouteRow(rows, settings + QLatin1String(path))}).front());
        router = std::make_unique<Router>(std::move(routes), RouterOptions{location});
        router->widget()->resize(size);
        router->widget()->show();
        settle();
    }

    QWidget* top() const { return router->widget(); }

    // Prefers a visible match, as several pages may hold widgets of one name. Failing that it
    // gives a hidden one or null, so a result is no proof that the widget is shown.
    template <class W = QWidget>
    W* find(const QString& name) const
    {
        for (W* w : top()->findChildren<W*>(name))
            if (w->isVisible())
                return w;
        return top()->findChild<W*>(name);
    }

    void click(const QString& name) const
    {
        QWidget* w = find(name);
        // A failed check returns from this helper, not from the test that called it.
        QVERIFY2(w, qPrintable(name));
        QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(w->width() / 2, w->height() / 2));
        settle();
    }

    void type(const QString& name, const QString& text) const
    {
        auto* field = find<QLineEdit>(name);
        QVERIFY2(field, qPrintable(name));
        QVERIFY2(brix::testing::clickAndType(field, text), qPrintable(name));
    }

    QString snackText() const
    {
        // The newest one: a replaced bar lingers until deferred deletion.
        const auto bars = top()->findChildren<SnackBar*>();
        return bars.isEmpty() ? QString() : bars.last()->text();
    }

    // The open dialog with this name, if any.
    static QDialog* dialog(const QString& name)
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == name && w->isVisible())
                return qobject_cast<QDialog*>(w);
        return nullptr;
    }

    // Waits for the dialog by repeating the lookup, then clicks the child named by the dialog's
    // name followed by `button`.
    static void answer(const QString& dialogName, const QString& button)
    {
        QDialog* d = nullptr;
        QTRY_VERIFY((d = dialog(dialogName)));
        auto* b = d->findChild<QWidget*>(dialogName + button);
        QVERIFY2(b, qPrintable(button));
        QTest::mouseClick(b, Qt::LeftButton);
        settle();
    }

    QList<RecordedRequest> requests(const QString& method, const QString& path) const
    {
        return office.server->requests(method, path);
    }
};

}  // namespace brix::testing
