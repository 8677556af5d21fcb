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
#include <vector>

namespace brix::testing {

class SignedInOwnerBackOffice {
public:
    static inline const QString kAccountKey = QStringLiteral("1");
    static constexpr qint64 kAccountId = 1001;
    static constexpr qint64 kLocationId = 1;

    // False when the server could not listen. `extra` replaces providers.
    bool start(std::vector<Override> extra = {})
    {
        server = std::make_unique<FakeBackOffice>();
        if (server->listen() == 0)
            return false;
        return signInTo(server->baseUrl(), server->tokenFor(QStringLiteral("owner@demo.vn")), std::move(extra));
    }

    // The same account signed in to a back office that runs elsewhere (another process),
    // with a token it issued; no server of its own.
    bool signInTo(const QString& baseUrl, const QString& token, std::vector<Override> extra = {})
    {
        m_dir = std::make_unique<QTemporaryDir>();
        if (!m_dir->isValid())
            return false;
        Environment::setValuesForTesting({{QStringLiteral("API_URL_PRODUCTION"), baseUrl}});
        std::vector<Override> overrides{
            sharedPreferencesProvider.overrideWithValue(
                std::make_shared<PreferencesStore>(m_dir->filePath(QStringLiteral("prefs.json")))),
            secureStorageProvider.overrideWithValue(std::make_shared<InMemorySecureStore>())};
        for (auto& o : extra)
            overrides.push_back(std::move(o));
        container = std::make_unique<ProviderContainer>(std::move(overrides));
        UserAccount owner;
        owner.id = kAccountKey;
        owner.mail = QStringLiteral("owner@demo.vn");
        owner.name = QStringLiteral("Nguyễn Minh Chủ");
        owner.token = token;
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

    // The store chosen for the account, as the store pick saves it.
    void chooseStore(qint64 locationId = kLocationId)
    {
        AccountConfigUpdate store;
        store.locationId = locationId;
        wait(container->read(sessionManagerProvider)->saveAccountConfig(kAccountKey, store));
    }
    // The store chosen with the back-office account and the owner's user type, which the
    // selling screens read too.
    void chooseStoreAsOwner()
    {
        AccountConfigUpdate values;
        values.accountIdValue = kAccountId;
        values.locationId = kLocationId;
        values.userType = QStringLiteral("1");
        wait(container->read(sessionManagerProvider)->saveAccountConfig(kAccountKey, values));
    }

    std::shared_ptr<ApiClientRegistry> registry() { return container->read(apiClientRegistryProvider); }

    std::unique_ptr<FakeBackOffice> server;
    std::unique_ptr<ProviderContainer> container;

private:
    std::unique_ptr<QTemporaryDir> m_dir;
};

}  // namespace brix::testing
