/*
 * Wires the sending side of sales: the order data source and repository, the invoice outbox
 * service, and the worker that is handed to the sync module. The first three watch their
 * dependencies and are rebuilt with them. The worker only reads its own, stays one object, and
 * reaches the current order repository through a shared holder.
 */
#include "sales/providers/sales_data_providers.h"

#include "core/network/api_client_registry.h"
#include "core/offline/offline_providers.h"
#include "core/sync/sync_providers.h"
#include "core/exceptions/app_exception.h"
#include "core/sync/sync_module.h"
#include "sales/data/repositories/order_repository_impl.h"
#include "platform/async/detach.h"
#include "platform/time/clock.h"
#include "platform/time/timer_factory.h"

#include <QDebug>

namespace brix {

const Provider<std::shared_ptr<OrderRemoteDataSource>> orderRemoteDataSourceProvider{
    QStringLiteral("orderRemoteDataSourceProvider"), [](Ref& ref) {
        return std::make_shared<OrderRemoteDataSource>(ref.watch(apiClientRegistryProvider));
    }};

const Provider<std::shared_ptr<OrderRepository>> orderRepositoryProvider{
    QStringLiteral("orderRepositoryProvider"), [](Ref& ref) -> std::shared_ptr<OrderRepository> {
        // Builds its own data source instead of watching orderRemoteDataSourceProvider, so the two
        // providers share only the registry.
        return std::make_shared<OrderRepositoryImpl>(
            std::make_shared<OrderRemoteDataSource>(ref.watch(apiClientRegistryProvider)));
    }};

const Provider<std::shared_ptr<InvoiceOutboxService>> invoiceOutboxServiceProvider{
    QStringLiteral("invoiceOutboxServiceProvider"), [](Ref& ref) {
        return std::make_shared<InvoiceOutboxService>(ref.watch(offlineModuleProvider), ref.watch(syncModuleProvider),
                                                      ref.watch(syncApiProvider));
    }};

namespace {

// Both parameters are taken by value: the coroutine runs detached, and its frame must keep the
// module and the account id alive after the worker's callback has returned.
QCoro::Task<> pushSales(std::shared_ptr<SyncModule> sync, QString accountId)
{
    try {
        auto pushing = sync->pushOnly(accountId);
        co_await pushing;
    } catch (const std::exception& error) {
        // Nobody awaits the detached push, so a failure ends here as a log line instead of leaving
        // the coroutine.
        qDebug().noquote() << "SaleWorker: push not started:" << exceptionText(error);
    }
}

}  // namespace

const Provider<std::shared_ptr<SaleWorker>> saleWorkerProvider{
    QStringLiteral("saleWorkerProvider"), [](Ref& ref) {
        // The repository is rebuilt with the client registry: the worker asks for the current one.
        auto orders = std::make_shared<std::shared_ptr<OrderRepository>>(ref.read(orderRepositoryProvider));
        // Swaps the content of the holder that the worker's getter also captures, so its next call
        // gets the new repository without the worker being rebuilt.
        ref.listen(orderRepositoryProvider,
                   [orders](const std::optional<std::shared_ptr<OrderRepository>>&,
                            const std::shared_ptr<OrderRepository>& next) { *orders = next; });
        const std::shared_ptr<SyncModule> sync = ref.read(syncModuleProvider);
        // The module is handed the worker below, so a strong pointer in the worker's callback
        // could keep both alive in a cycle. Once the module is gone, a push request does nothing.
        std::weak_ptr<SyncModule> weakSync = sync;
        auto worker = std::make_shared<SaleWorker>(
            ref.read(offlineModuleProvider), [orders] { return *orders; },
            [weakSync](const QString& accountId) {
                if (const auto module = weakSync.lock())
                    async::detach(pushSales(module, accountId), QStringLiteral("SaleWorker: push"));
            },
            SystemClock::instance(), QtTimerFactory::instance());
        sync->setAccountWorker(worker);
        // The worker stops first, then the module, if it still exists, lets go of it.
        ref.onDispose([worker, weakSync] {
            worker->stop();
            if (const auto module = weakSync.lock())
                module->setAccountWorker(nullptr);
        });
        return worker;
    }};

}  // namespace brix
