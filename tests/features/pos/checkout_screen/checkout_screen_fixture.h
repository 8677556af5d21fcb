#pragma once

// The "/pos" checkout against the in-process fake back office: the demo owner signed in to
// store 1 (or to no store), the checkout's reads sent to the back office rather than the
// offline database, and the sync API bound to the account for the invoice's online check.
// The offline database (outbox, kept cart) lives in the fixture's own folder.

#include "core/storage/account_storage.h"
#include "platform/storage/app_paths.h"
#include "core/sync/sync_providers.h"
#include "sales/controllers/cart_controller.h"
#include "sales/providers/repository_providers.h"
#include "signed_in_back_office.h"
#include "task_wait.h"

#include <QTest>

namespace brix::testing {

struct CheckoutOffice {
    SignedInBackOffice office;

    // `extra` replaces further providers (a client registry with short time-outs).
    explicit CheckoutOffice(bool withStore = true, std::vector<Override> extra = {}) : office(std::move(extra))
    {
        AppPaths::setOverrideRoot(office.dir.path());
        office.preferences->setBool(QString::fromLatin1(AccountStorage::useOfflineDataKey), false);
        if (withStore)
            office.signIn(1);
        office.container->read(syncApiProvider)->setAccountId(QStringLiteral("1"));
    }

    ~CheckoutOffice()
    {
        office.container.reset();
        AppPaths::clearOverrideRoot();
    }

    // As after a restart of the application: a new container over the same disk and back
    // office, signed in again; nothing held in memory survives.
    void restart()
    {
        settle();
        office.container.reset();
        office.container = std::make_unique<ProviderContainer>(
            std::vector<Override>{sharedPreferencesProvider.overrideWithValue(office.preferences),
                                  secureStorageProvider.overrideWithValue(std::make_shared<InMemorySecureStore>())});
        office.signIn(1);
        container().read(syncApiProvider)->setAccountId(QStringLiteral("1"));
    }

    ProviderContainer& container() { return *office.container; }
    FakeBackOffice& server() { return *office.server; }
    Cart cart() { return container().read(cartControllerProvider).cart; }
    std::shared_ptr<CartController> cartController() { return container().notifier(cartControllerProvider); }
    int count(const QString& method, const QString& path) { return int(server().requests(method, path).size()); }
    int invoicePosts() { return count(QStringLiteral("POST"), QStringLiteral("/api/invoice")); }
    // Every request but the online check and the sign-in's.
    int checkoutRequests()
    {
        int n = 0;
        for (const RecordedRequest& request : server().requests())
            n += request.path.startsWith(QStringLiteral("/api/auth")) ? 0 : 1;
        return n;
    }

    // A product of the demo catalogue, by its code.
    Product product(const QString& code)
    {
        auto found = wait(container().read(productRepositoryProvider)->searchProductByCode(QStringLiteral("1"), 1, code));
        if (!found)
            qFatal("no demo product %s", qPrintable(code));
        return *found;
    }
};

}  // namespace brix::testing
