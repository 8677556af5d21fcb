/*
 * Puts the application's router on screen for a chosen kind of person, over a container the
 * fixture owns. The constructor gathers the overrides, builds the container and stores the
 * session, and only then reads the router, so the first screens already find the account and its
 * store. Tests then navigate with go(), which settles queued work before they look widgets up with
 * visible().
 */
#pragma once

#include "app/routing/app_router.h"
#include "core/account/session_providers.h"
#include "core/storage/storage_providers.h"
#include "platform/storage/preferences_store.h"
#include "platform/storage/secure_store.h"
#include "task_wait.h"

#include <QCoreApplication>
#include <QTest>
#include <QWidget>

#include <memory>
#include <optional>

namespace brix::testing {

// Both staff kinds get user type "2" and differ only in the "QLCH" role; both owners get "1" and
// differ only in having a store.
enum class Person { nobody, owner, ownerWithoutStore, staff, staffManager };

// The signed-in state of one person, with the root container the router builds its
// screens with.
struct ShellFixture {
    std::shared_ptr<PreferencesStore> prefs = std::make_shared<PreferencesStore>();
    std::optional<UserAccount> account;
    std::vector<Override> extraOverrides;
    std::unique_ptr<ProviderContainer> container;
    std::shared_ptr<Router> router;

    explicit ShellFixture(Person person, std::optional<SystemParameters> parameters = std::nullopt,
                          std::vector<Override> overrides = {})
        : extraOverrides(std::move(overrides))
    {
        // The root container override captures this and reads container when the provider is
        // built, since the container does not exist yet here.
        std::vector<Override> all{
            sharedPreferencesProvider.overrideWithValue(prefs),
            secureStorageProvider.overrideWithValue(std::make_shared<InMemorySecureStore>()),
            rootContainerProvider.overrideWith([this](Ref&) { return container.get(); }),
        };
        if (person != Person::nobody) {
            UserAccount user;
            user.id = QStringLiteral("41");
            user.name = QStringLiteral("Trần Thị Mai");
            user.roles = person == Person::staffManager ? Json::parse(R"(["QLCH"])") : Json::array();
            user.token = QStringLiteral("token-41");
            account = user;
        }
        all.push_back(activeAccountProvider.overrideWithValue(account));
        for (auto& o : extraOverrides)
            all.push_back(o);
        container = std::make_unique<ProviderContainer>(std::move(all));
        if (account) {
            AccountConfig config;
            config.id = account->id;
            const bool staff = person == Person::staff || person == Person::staffManager;
            config.userType = staff ? QStringLiteral("2") : QStringLiteral("1");
            if (person != Person::ownerWithoutStore) {
                config.locationId = 12;
                config.locationName = QStringLiteral("Cà phê Hạt Dẻ");
                Location store;
                store.locationId = 12;
                store.locationName = *config.locationName;
                store.address = QStringLiteral("  12 Lý Tự Trọng, Quận 1  ");
                config.locations = std::vector<Location>{store};
            }
            // Parameters reach only a signed-in person; for nobody no session is set and they are
            // dropped.
            config.systemParameters = parameters;
            container->read(sessionManagerProvider)->setSession(AccountSession(config, account->token, QStringLiteral("r")));
        }
        wait(container->readFuture(activeAccountProvider));
        router = container->read(routerProvider);
        router->widget()->resize(1280, 800);
        router->widget()->show();
        settle();
    }

    ~ShellFixture()
    {
        // The router goes first and its deferred deletions run while the container its screens use
        // is still alive.
        router.reset();
        settle();
    }

    static void settle()
    {
        // Deferred deletes are sent explicitly because processEvents() does not deliver them
        // outside an event loop; further rounds pick up what earlier ones queued.
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }

    void go(const QString& location, std::any extra = {})
    {
        router->go(location, std::move(extra));
        settle();
    }

    // The visible widget of that name, or nullptr.
    template <class W = QWidget>
    W* visible(const QString& name) const
    {
        for (QWidget* w : router->widget()->findChildren<QWidget*>(name))
            if (w->isVisible())
                return dynamic_cast<W*>(w);
        // Also null when the first visible match is not a W, even if a later one of that name is.
        return nullptr;
    }
};

}  // namespace brix::testing

Q_DECLARE_METATYPE(brix::testing::Person)
