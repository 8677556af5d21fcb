#pragma once

// A fake back office that nobody is signed in to yet, with a container whose stores live
// in a temporary folder (preferences, offline databases) and a secure store in memory:
// for the sign-in, the store choice and the screens that follow them.
//
// Demo users: "owner@demo.vn" (stores 1 and 2) and "staff@demo.vn" (store 1), both with
// the password kDemoPassword.

#include "backoffice/fake_back_office.h"
#include "core/account/session_expired_coordinator.h"
#include "core/account/session_providers.h"
#include "core/constants/environment.h"
#include "core/offline/offline_providers.h"
#include "core/storage/storage_providers.h"
#include "platform/state/state.h"
#include "platform/storage/app_paths.h"
#include "platform/storage/preferences_store.h"
#include "platform/storage/secure_store.h"
#include "task_wait.h"

#include <QTemporaryDir>

#include <memory>
#include <vector>

namespace brix::testing {

class SignInBackOffice {
public:
    static inline const QString kDemoPassword = QStringLiteral("demo123");
    static inline const QString kOwner = QStringLiteral("owner@demo.vn");
    static inline const QString kStaff = QStringLiteral("staff@demo.vn");

    explicit SignInBackOffice(std::vector<Override> extra = {})
    {
        server = std::make_unique<FakeBackOffice>();
        server->listen();
        AppPaths::setOverrideRoot(dir.path());
        // "pro" (the login screen's default) and "test" both reach the fake.
        Environment::setValuesForTesting({{QStringLiteral("API_URL_PRODUCTION"), server->baseUrl()},
                                          {QStringLiteral("API_URL_TEST"), server->baseUrl()}});
        preferences = std::make_shared<PreferencesStore>(dir.filePath(QStringLiteral("prefs.json")));
        secureStore = std::make_shared<InMemorySecureStore>();
        std::vector<Override> overrides{sharedPreferencesProvider.overrideWithValue(preferences),
                                        secureStorageProvider.overrideWithValue(secureStore)};
        for (auto& o : extra)
            overrides.push_back(std::move(o));
        container = std::make_unique<ProviderContainer>(std::move(overrides));
    }

    ~SignInBackOffice()
    {
        SessionExpiredCoordinator::instance().clearBind();
        if (container && container->exists(offlineModuleProvider))
            container->read(offlineModuleProvider)->dispose();
        container.reset();
        server.reset();
        settle();
        Environment::setValuesForTesting({});
        AppPaths::clearOverrideRoot();
    }

    std::shared_ptr<SessionManager> manager() { return container->read(sessionManagerProvider); }

    // The stored accounts (those whose tokens are in the secure store).
    std::vector<UserAccount> storedAccounts()
    {
        return wait(container->read(accountStorageProvider)->getAllAccounts());
    }

    // Requests the fake got for this path, any method.
    int requestsTo(const QString& path) const
    {
        int count = 0;
        for (const auto& request : server->requests())
            count += request.path == path ? 1 : 0;
        return count;
    }

    QTemporaryDir dir;
    std::unique_ptr<FakeBackOffice> server;
    std::shared_ptr<PreferencesStore> preferences;
    std::shared_ptr<InMemorySecureStore> secureStore;
    std::unique_ptr<ProviderContainer> container;
};

}  // namespace brix::testing
