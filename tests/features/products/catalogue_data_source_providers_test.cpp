/*
 * Checks that the catalogue's remote data sources are kept between reads and built anew once the
 * session manager's provider is invalidated.
 */
#include "core/account/session_providers.h"
#include "features/products/presentation/providers/catalogue_data_source_providers.h"
#include "signed_in_owner_back_office.h"
#include "test_registry.h"

#include <QTest>

using namespace brix;
using brix::testing::SignedInOwnerBackOffice;

class CatalogueDataSourceProvidersTest : public QObject {
    Q_OBJECT

    SignedInOwnerBackOffice office;

private slots:
    void init() { QVERIFY(office.start()); }
    void cleanup() { office.stop(); }

    void rebuiltWithTheClientRegistry()
    {
        ProviderContainer& container = *office.container;
        const auto toppings = container.read(toppingRemoteDataSourceProvider);
        const auto discounts = container.read(discountRemoteDataSourceProvider);
        QVERIFY(toppings && discounts);
        // A repeated read gives the same instance, so the differences found below come from the
        // invalidation alone.
        QCOMPARE(container.read(toppingRemoteDataSourceProvider), toppings);
        // Neither data source is invalidated directly; both have to follow through what they
        // depend on.
        container.invalidate(sessionManagerProvider);
        QVERIFY(container.read(toppingRemoteDataSourceProvider) != toppings);
        QVERIFY(container.read(discountRemoteDataSourceProvider) != discounts);
    }
};

BRIX_TEST_CLASS(CatalogueDataSourceProvidersTest)
#include "catalogue_data_source_providers_test.moc"
