/*
 * Checks that the product and customer data sources are shared between reads of the container and
 * replaced once the session manager is invalidated. Each test gets a started back office, and its
 * container supplies both sources.
 */
#include "core/account/session_providers.h"
#include "sales/providers/repository_providers.h"
#include "signed_in_owner_back_office.h"
#include "test_registry.h"

#include <QTest>

using namespace brix;
using brix::testing::SignedInOwnerBackOffice;

class PosDataSourceProvidersTest : public QObject {
    Q_OBJECT

    SignedInOwnerBackOffice office;

private slots:
    void init() { QVERIFY(office.start()); }
    void cleanup() { office.stop(); }

    void rebuiltWithTheClientRegistry()
    {
        ProviderContainer& container = *office.container;
        const auto products = container.read(productRemoteDataSourceProvider);
        const auto customers = container.read(customerRemoteDataSourceProvider);
        // A second read must return the same object, not build another one.
        QCOMPARE(container.read(productRemoteDataSourceProvider), products);
        QCOMPARE(container.read(customerRemoteDataSourceProvider), customers);
        // A real search on the fake back office shows that the source works, not just that it
        // exists.
        QCOMPARE(brix::testing::wait(products->searchProducts(SignedInOwnerBackOffice::kAccountKey, 1, "trà")).size(), 2);

        // A refreshed session manager brings a new registry, and new services on it.
        container.invalidate(sessionManagerProvider);
        // Only the session manager was invalidated, so the change must reach both sources through
        // what they depend on.
        QVERIFY(container.read(productRemoteDataSourceProvider) != products);
        QVERIFY(container.read(customerRemoteDataSourceProvider) != customers);
    }
};

BRIX_TEST_CLASS(PosDataSourceProvidersTest)
#include "data_source_providers_test.moc"
