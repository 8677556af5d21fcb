/*
 * Runs the settings pages in a real Router against a fake back office. Construction signs the
 * owner in and makes that account active; open() then builds the routes and shows the window, and
 * has to come before anything that looks up widgets, clicks or resizes, since these use the
 * router's widget. Lookups go by object name and prefer or demand visible widgets.
 */
#pragma once

// The settings routes as the application has them, for the owner of the demo shop signed
// in to the fake back office with store 1, at a chosen window size.

#include "common_widgets/snack_bar.h"
#include "core/account/session_providers.h"
#include "core/theme/active_theme.h"
#include "core/theme/theme_registry.h"
#include "features/settings/presentation/shared/settings_routes.h"
#include "platform/routing/router.h"
#include "sign_in_back_office.h"
#include "task_wait.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QTest>

namespace brix::testing {

struct SettingsAreaHost {
    static inline const QString kOwnerKey = QStringLiteral("1");

    SignInBackOffice office;
    std::unique_ptr<Router> router;

    // The owner in store 1 with these store parameters; `extra` replaces providers.
    explicit SettingsAreaHost(std::optional<SystemParameters> parameters = Json::object(),
                              std::vector<Override> extra = {})
        : office(std::move(extra))
    {
        // The account has to exist before it can be made active, and the provider is invalidated
        // last so that its next read sees the finished sign-in.
        addOwner(kOwnerKey, parameters);
        wait(office.manager()->setActiveAccount(kOwnerKey));
        office.container->invalidate(activeAccountProvider);
    }

    ~SettingsAreaHost()
    {
        // Dialogs are top-level windows, so removing the router's widget need not remove them.
        // deleteLater only queues the deletion, and the router goes before the container in office
        // that its pages use.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<QDialog*>(w))
                w->deleteLater();
        router.reset();
        settleAndDelete();
    }

    void addOwner(const QString& key, std::optional<SystemParameters> parameters)
    {
        UserAccount account;
        account.id = key;
        account.mail = QStringLiteral("owner@demo.vn");
        account.name = QStringLiteral("Nguyễn Minh Chủ");
        account.token = office.server->tokenFor(QStringLiteral("owner@demo.vn"));
        account.refreshToken = account.token;
        // The account is stored first; the store, user type and parameters are then saved under
        // the same key.
        wait(office.manager()->addAccount(account));
        AccountConfigUpdate values;
        values.accountIdValue = 1001;
        values.userType = QStringLiteral("1");
        values.locationId = 1;
        values.locationName = QStringLiteral("Brix Coffee Lê Lợi");
        values.systemParameters = std::move(parameters);
        wait(office.manager()->saveAccountConfig(key, values));
    }

    // New store parameters for the owner's session, followed as an account refresh would.
    void setParameters(SystemParameters parameters)
    {
        // Only the parameters are filled in; the invalidation afterwards is what makes listeners
        // read them.
        AccountConfigUpdate values;
        values.systemParameters = std::move(parameters);
        wait(office.manager()->saveAccountConfig(kOwnerKey, values));
        office.container->invalidate(activeAccountProvider);
        settle();
    }

    void open(const QString& location, QSize size = {1366, 800})
    {
        // Login and home are empty named pages, enough for a redirect or a pop to land on.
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
        };
        for (RouteNode& node : settingsRouteNodes(*office.container))
            routes.push_back(std::move(node));
        router = std::make_unique<Router>(std::move(routes), RouterOptions{location});
        router->widget()->resize(size);
        router->widget()->show();
        settle();
        settle();
    }

    void resize(QSize size)
    {
        router->widget()->resize(size);
        settle();
    }

    QWidget* top() const { return router->widget(); }

    // The visible widget of that name, else any of that name.
    template <class W = QWidget>
    W* find(const QString& name) const
    {
        for (W* w : top()->findChildren<W*>(name))
            if (w->isVisible())
                return w;
        return top()->findChild<W*>(name);
    }

    // Unlike find(), gives null when each match is hidden, so a test can assert that something is
    // not shown.
    template <class W = QWidget>
    W* visible(const QString& name) const
    {
        for (W* w : top()->findChildren<W*>(name))
            if (w->isVisible())
                return w;
        return nullptr;
    }

    void click(const QString& name) const
    {
        // A failed QVERIFY2 returns from this helper only; the calling test goes on, though it is
        // recorded as failed.
        QWidget* w = visible(name);
        QVERIFY2(w, qPrintable(name));
        QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(w->width() / 2, w->height() / 2));
        settle();
        settle();
    }

    QString snackText() const
    {
        const auto bars = top()->findChildren<SnackBar*>();
        return bars.isEmpty() ? QString() : bars.last()->text();
    }

    std::shared_ptr<PreferencesStore> preferences() const { return office.preferences; }
};

// Draws the screens in one of the registry's themes ("light", "dark") while it lives.
struct SettingsThemeScope {
    explicit SettingsThemeScope(const QString& id)
    {
        ThemeRegistry::initialize();
        ActiveTheme::instance().apply(ThemeRegistry::getThemeByStringId(id)->themeData());
    }
    // Applies nullptr instead of the theme that was active before, so nested scopes would not
    // bring the outer theme back.
    ~SettingsThemeScope() { ActiveTheme::instance().apply(nullptr); }
};

}  // namespace brix::testing
