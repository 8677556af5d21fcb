#pragma once

// A till that sells table orders without any selling screen, over the fake back office: the
// offline database, the sync, the invoice outbox service, the order repository, the paid
// orders' ledger and the account's sale worker, as the application puts them together.

#include "core/offline/offline_module.h"
#include "core/sync/sync_api.h"
#include "core/sync/sync_module.h"
#include "sales/data/datasources/order_remote_data_source.h"
#include "sales/data/queue/invoice_outbox_service.h"
#include "sales/data/queue/sale_worker.h"
#include "sales/data/repositories/order_repository_impl.h"
#include "sales/state/providers/paid_order_ledger.h"
#include "platform/storage/preferences_store.h"
#include "platform/time/timer_factory.h"
#include "signed_in_owner_back_office.h"
#include "task_wait.h"

#include <memory>

namespace brix::testing {

// The sale of two iced milk coffees on "Bàn 1" of store 1 under the reference.
inline Json tableSaleBody(const QString& reference)
{
    return Json{{"locationId", 1},
                {"tableId", "1"},
                {"refTransactionCode", reference.toStdString()},
                {"customerName", "Khách lẻ"},
                {"paymentType", 1},
                {"amount", 50000},
                {"payAmount", 50000},
                {"details", Json::array({Json{{"productId", "101"}, {"productName", "Cà phê sữa đá"},
                                              {"quantity", 2}, {"price", 25000}, {"amount", 50000}}})}};
}

struct TableSaleTill {
    SignedInOwnerBackOffice office;
    const QString key = SignedInOwnerBackOffice::kAccountKey;
    std::shared_ptr<OfflineModule> offline;
    std::shared_ptr<BrixSyncApi> syncApi;
    std::shared_ptr<SyncModule> sync;
    std::shared_ptr<InvoiceOutboxService> service;
    std::shared_ptr<OrderRepository> orders;
    std::shared_ptr<PreferencesStore> preferences;
    std::unique_ptr<SaleWorker> worker;
    std::unique_ptr<PaidOrderLedger> ledger;

    // Signed in already (office); the account's database opened, no scheduled sync.
    void open(const QString& preferencesPath, const Clock& clock, TimerFactory& timers)
    {
        office.chooseStoreAsOwner();
        offline = std::make_shared<OfflineModule>(clock);
        syncApi = std::make_shared<BrixSyncApi>(office.registry(), QtTimerFactory::instance());
        sync = std::make_shared<SyncModule>(syncApi, offline, clock, timers);
        service = std::make_shared<InvoiceOutboxService>(offline, sync, syncApi, clock);
        orders = std::make_shared<OrderRepositoryImpl>(std::make_shared<OrderRemoteDataSource>(office.registry()));
        preferences = std::make_shared<PreferencesStore>(preferencesPath);
        worker = std::make_unique<SaleWorker>(offline, [orders = orders] { return orders; }, nullptr, clock, timers);
        ledger = std::make_unique<PaidOrderLedger>(preferences, offline);
        offline->openForAccount(key);
        syncApi->setAccountId(key);
        sync->ensureEngineInitialized();
    }

    void close()
    {
        worker.reset();
        ledger.reset();
        service.reset();
        if (sync)
            sync->dispose();
        sync.reset();
        syncApi.reset();
        if (offline)
            offline->dispose();
        offline.reset();
        preferences.reset();
    }

    // A new open order of "Bàn 1" on the back office; its id.
    QString openOrder()
    {
        const auto created = wait(orders->createOrder(
            key, Json{{"locationId", 1}, {"table_id", "1"}, {"table_name", "Bàn 1"}, {"details", Json::array()}}));
        return created ? created->orderId : QString();
    }
};

}  // namespace brix::testing
