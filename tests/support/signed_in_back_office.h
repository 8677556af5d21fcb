#pragma once

// A fake back office with one account signed in through the real session manager and
// client registry, for tests of the back-office data sources of the features.

#include "backoffice/fake_back_office.h"
#include "core/account/account_session.h"
#include "core/account/session_expired_coordinator.h"
#include "core/account/session_providers.h"
#include "core/constants/environment.h"
#include "core/network/api_client_registry.h"
#include "core/storage/storage_providers.h"
#include "platform/state/state.h"
#include "platform/storage/preferences_store.h"
#include "platform/storage/secure_store.h"

#include <QTemporaryDir>

#include <memory>

namespace brix::testing {

class SignedInBackOffice {
public:
    // The environment name whose back-office URL is the fake's.
    static inline const QString kEnv = QStringLiteral("test");

    // `extra` replaces further providers (for example a client registry with short time-outs).
    explicit SignedInBackOffice(std::vector<Override> extra = {})
    {
        server = std::make_unique<FakeBackOffice>();
        server->listen();
        Environment::setValuesForTesting({{QStringLiteral("API_URL_TEST"), server->baseUrl()}});
        preferences = std::make_shared<PreferencesStore>(dir.filePath(QStringLiteral("prefs.json")));
        std::vector<Override> overrides{sharedPreferencesProvider.overrideWithValue(preferences),
                                        secureStorageProvider.overrideWithValue(std::make_shared<InMemorySecureStore>())};
        for (Override& o : extra)
            overrides.push_back(std::move(o));
        container = std::make_unique<ProviderContainer>(std::move(overrides));
    }

    ~SignedInBackOffice()
    {
        SessionExpiredCoordinator::instance().clearBind();
        container.reset();
        server.reset();
        Environment::setValuesForTesting({});
    }

    // The owner of the demo account (user 1, stores 1 and 2) working in `storeId`.
    AccountSession signIn(qint64 storeId = 1, std::optional<SystemParameters> parameters = std::nullopt)
    {
        AccountConfig config;
        config.id = QStringLiteral("1");
        config.userName = QStringLiteral("owner@demo.vn");
        config.fullName = QStringLiteral("Nguyễn Minh Chủ");
        config.orderFullname = config.fullName;
        config.env = kEnv;
        config.accountId = 1001;
        config.locationId = storeId;
        config.locationName = storeId == 1 ? QStringLiteral("Brix Coffee Lê Lợi")
                                           : QStringLiteral("Brix Coffee Võ Văn Tần");
        config.systemParameters = std::move(parameters);
        const QString token = server->tokenFor(QStringLiteral("owner@demo.vn"));
        AccountSession session(config, token, token);
        container->read(sessionManagerProvider)->setSession(session);
        return *container->read(sessionManagerProvider)->currentSession();
    }

    QTemporaryDir dir;
    std::unique_ptr<FakeBackOffice> server;
    std::shared_ptr<PreferencesStore> preferences;
    std::unique_ptr<ProviderContainer> container;
};

}  // namespace brix::testing
