/*
 * Reads the sales providers from the container of a signed-in owner and checks what they build and
 * when they build it anew. The tests change that container: one invalidates the session, another
 * creates the worker. So init starts the office before each test and cleanup stops it after.
 */
#include "core/account/session_providers.h"
#include "core/sync/sync_module.h"
#include "sales/data/queue/invoice_outbox_service.h"
#include "sales/data/queue/sale_worker.h"
#include "sales/data/repositories/order_repository_impl.h"
#include "sales/providers/sales_data_providers.h"
#include "signed_in_owner_back_office.h"
#include "test_registry.h"

#include <QTest>

using namespace brix;
using brix::testing::SignedInOwnerBackOffice;

class SalesDataProvidersTest : public QObject {
    Q_OBJECT

    SignedInOwnerBackOffice office;

private slots:
    void init() { QVERIFY(office.start()); }
    void cleanup() { office.stop(); }

    void ordersFollowTheRegistry()
    {
        ProviderContainer& container = *office.container;
        // Both old pointers are held to the end of the test: the old objects stay alive, so a
        // rebuilt one cannot land at the same address and look unchanged.
        const auto repository = container.read(orderRepositoryProvider);
        const auto source = container.read(orderRemoteDataSourceProvider);
        QCOMPARE(container.read(orderRepositoryProvider), repository);
        QVERIFY(std::dynamic_pointer_cast<OrderRepositoryImpl>(repository));
        QCOMPARE(brix::testing::wait(repository->getPendingOrders(SignedInOwnerBackOffice::kAccountKey, 1)).size(), 2);

        container.invalidate(sessionManagerProvider);
        QVERIFY(container.read(orderRepositoryProvider) != repository);
        QVERIFY(container.read(orderRemoteDataSourceProvider) != source);
    }

    void theOutboxServiceIsBuilt()
    {
        ProviderContainer& container = *office.container;
        const auto service = container.read(invoiceOutboxServiceProvider);
        QVERIFY(service);
        QCOMPARE(container.read(invoiceOutboxServiceProvider), service);
    }

    // The selling screen reaches the account's worker through the sync its sales go
    // through: the one the application started.
    void theSalesSyncHoldsTheAccountsWorker()
    {
        ProviderContainer& container = *office.container;
        const auto service = container.read(invoiceOutboxServiceProvider);
        // Has to come before saleWorkerProvider is read: that read ties the worker to the sync,
        // and until then saleWorkerOf gives null.
        QVERIFY(!saleWorkerOf(service->syncModule().get()));
        const auto worker = container.read(saleWorkerProvider);
        QCOMPARE(saleWorkerOf(service->syncModule().get()), worker.get());
    }
};

BRIX_TEST_CLASS(SalesDataProvidersTest)
#include "sales_data_providers_test.moc"
