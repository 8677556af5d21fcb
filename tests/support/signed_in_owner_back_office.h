#pragma once

// An in-process fake back office with one account signed in to it: the owner of the demo
// shop (account key "1", back-office account 1001, store 1), for tests of the services
// that talk to the back office through the account's client.

#include "backoffice/fake_back_office.h"
#include "core/account/session_expired_coordinator.h"
#include "core/account/session_providers.h"
#include "core/constants/environment.h"
#include "core/network/api_client_registry.h"
#include "core/storage/storage_providers.h"
#include "platform/state/state.h"
#include "platform/storage/preferences_store.h"
#include "platform/storage/secure_store.h"
#include "task_wait.h"

#include <QTemporaryDir>

#include <memory>

namespace brix::testing {

class SignedInOwnerBackOffice {
public:
    static inline const QString kAccountKey = QStringLiteral("1");
    static constexpr qint64 kAccountId = 1001;
    static constexpr qint64 kLocationId = 1;

    // False when the server could not listen. `overrides` replace more providers (fakes of
    // modules the tests keep away from).
    bool start(std::vector<Override> overrides = {})
    {
        m_dir = std::make_unique<QTemporaryDir>();
        server = std::make_unique<FakeBackOffice>();
        if (!m_dir->isValid() || server->listen() == 0)
            return false;
        Environment::setValuesForTesting({{QStringLiteral("API_URL_PRODUCTION"), server->baseUrl()}});
        overrides.push_back(sharedPreferencesProvider.overrideWithValue(
            std::make_shared<PreferencesStore>(m_dir->filePath(QStringLiteral("prefs.json")))));
        overrides.push_back(secureStorageProvider.overrideWithValue(std::make_shared<InMemorySecureStore>()));
        container = std::make_unique<ProviderContainer>(std::move(overrides));
        UserAccount owner;
        owner.id = kAccountKey;
        owner.mail = QStringLiteral("owner@demo.vn");
        owner.name = QStringLiteral("Nguyễn Minh Chủ");
        owner.token = server->tokenFor(QStringLiteral("owner@demo.vn"));
        owner.refreshToken = owner.token;
        wait(container->read(sessionManagerProvider)->addAccount(owner));
        return true;
    }

    void stop()
    {
        SessionExpiredCoordinator::instance().clearBind();
        container.reset();
        server.reset();
        m_dir.reset();
        Environment::setValuesForTesting({});
    }

    std::shared_ptr<ApiClientRegistry> registry() { return container->read(apiClientRegistryProvider); }

    std::unique_ptr<FakeBackOffice> server;
    std::unique_ptr<ProviderContainer> container;

private:
    std::unique_ptr<QTemporaryDir> m_dir;
};

}  // namespace brix::testing
