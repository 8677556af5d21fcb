/*
 * Tests how the unpaid orders of a store are loaded through two providers, the hub's and the
 * report's, against the fixture's test server. Each test starts the office, picks a store where
 * one is needed, listens to a provider and waits for its future. It then compares three things:
 * the result, the copy kept in pendingOrdersStoreProvider, and the requests the server received.
 * The store has to be chosen before the provider is first read, since a hub read without one
 * answers with an empty result and sends nothing.
 */
#include "core/exceptions/app_exception.h"
#include "sales/state/providers/pos_table_drafts_store.h"
#include "features/reports/presentation/unpaid_orders/unpaid_orders_providers.h"
#include "json_text.h"
#include "signed_in_owner_back_office.h"
#include "unpaid_orders_fixture.h"
#include "test_registry.h"

#include <QStringList>
#include <QTest>

using namespace brix;
using brix::testing::Failure;
using brix::testing::parseJson;
using brix::testing::SignedInOwnerBackOffice;
using brix::testing::wait;

namespace {

// Used both to install a failure and to look requests up, so the two refer to the same path.
const QString kUnpaidSearchPath = QStringLiteral("/api/order/search-pending");

// Joins the codes in the order of the result, so a single compare checks which orders came and how
// they are sorted. An order without a code adds an empty entry, which shows up as an extra space.
QString unpaidLoadedCodes(const PendingOrdersSearchResult& result)
{
    QStringList codes;
    for (const Json& order : result.orders)
        codes << QString::fromStdString(order.value("order_code", std::string()));
    return codes.join(QLatin1Char(' '));
}

}  // namespace

class UnpaidOrdersLoadingTest : public QObject, private brix::testing::UnpaidOrdersFixture {
    Q_OBJECT

    std::optional<PendingOrdersSearchResult> stored() { return office.container->read(pendingOrdersStoreProvider); }

private slots:
    // QtTest calls init() before each test and skips that test if the check fails, so the tests
    // can use office without checking it again.
    void init() { QVERIFY(office.start()); }
    void cleanup() { office.stop(); }

    void hubLoadsTheStoresOpenOrders()
    {
        office.chooseStore();
        // The subscription is held in a local until the test ends, so the hub has a listener for
        // the whole load.
        const ProviderSubscription watching =
            office.container->listen(unpaidOrdersHubProvider, [](const auto&, const auto&) {});
        const PendingOrdersSearchResult result = wait(office.container->readFuture(unpaidOrdersHubProvider));
        // DH000003 was paid (it has a transaction code); DH000004 is store 2's.
        QCOMPARE(unpaidLoadedCodes(result), QStringLiteral("DH000001 DH000002"));
        QCOMPARE(result.count, 2);
        QCOMPARE(result.subTotalAmount, 139000.0);
        // The tax is the sum over the two orders, 4815 + 5481.48 = 10296.48. QCOMPARE compares
        // doubles with a tolerance, so rounding in the addition does not matter.
        QCOMPARE(result.subTotalTaxAmount, 4815 + 5481.48);
        QCOMPARE(stored(), std::optional(result));
        QCOMPARE(searches(), 1);
        const Json body = office.server->requests(QStringLiteral("POST"), kUnpaidSearchPath).first().jsonBody();
        // The whole body is compared, so an added or missing key fails too. The types count as
        // well: accountId is a string and locationId a number.
        QCOMPARE(body, parseJson(R"({"params": {"filter": {"ref_transaction_code": {"equal": null}},
                                    "paging": {"pageNumber": 1, "pageSize": 99999}}, "accountId": "1", "locationId": 1})"));
    }

    void noStoreMeansTheEmptyResultWithoutRequest()
    {
        // chooseStore() is left out on purpose: that is the case under test.
        const PendingOrdersSearchResult result = wait(office.container->readFuture(unpaidOrdersHubProvider));
        QCOMPARE(result, PendingOrdersSearchResult{});
        // Counts requests to any path, not only searches.
        QCOMPARE(office.server->requestCount(), 0);
        QCOMPARE(stored(), std::nullopt);
    }

    void failedSearchPropagatesAndKeepsTheStore()
    {
        office.chooseStore();
        PendingOrdersSearchResult earlier;
        // A count of 7 tells this result from an empty one, so the last check can see whether the
        // failed load overwrote it.
        earlier.count = 7;
        office.container->notifier(pendingOrdersStoreProvider)->setState(earlier);
        // The failure is installed before anything listens to the hub, so the first search already
        // meets it.
        office.server->fail(QStringLiteral("POST"), kUnpaidSearchPath, Failure::status(500, QStringLiteral("Lỗi máy chủ")));
        const ProviderSubscription watching =
            office.container->listen(unpaidOrdersHubProvider, [](const auto&, const auto&) {});
        try {
            wait(office.container->readFuture(unpaidOrdersHubProvider));
            // Reached only if wait() does not throw. An exception of a type other than
            // ServerException is not caught here and fails the test as well.
            QFAIL("the load succeeded");
        } catch (const ServerException& error) {
            QCOMPARE(error.code(), QStringLiteral("500"));
            QCOMPARE(error.message(), QStringLiteral("Lỗi máy chủ"));
        }
        QCOMPARE(stored(), std::optional(earlier));
    }

    void reportMemberLoadsItsStore()
    {
        office.chooseStore();
        // Asks for store 2, while chooseStore() picks store 1, as the hub's request body shows.
        // The parameters must win over the chosen store.
        const UnpaidOrdersLocationParams params{SignedInOwnerBackOffice::kAccountKey, 2};
        const ProviderSubscription watching =
            office.container->listen(unpaidOrdersReportApiProvider(params), [](const auto&, const auto&) {});
        const PendingOrdersSearchResult result = wait(office.container->readFuture(unpaidOrdersReportApiProvider(params)));
        QCOMPARE(unpaidLoadedCodes(result), QStringLiteral("DH000004"));
        QCOMPARE(stored(), std::optional(result));
        QCOMPARE(office.server->requests(QStringLiteral("POST"), kUnpaidSearchPath).first().jsonBody()["locationId"], Json(2));
    }

    void equalParamsShareOneLoad()
    {
        const UnpaidOrdersLocationParams a{QStringLiteral("1"), 1};
        const UnpaidOrdersLocationParams b{QStringLiteral("1"), 1};
        // Equal parameters must also hash equally, or a hashed lookup would treat a and b as two
        // keys and load twice.
        QCOMPARE(a, b);
        QCOMPARE(qHash(a), qHash(b));
        QVERIFY(!(a == UnpaidOrdersLocationParams{QStringLiteral("1"), 2}));
        const ProviderSubscription first =
            office.container->listen(unpaidOrdersReportApiProvider(a), [](const auto&, const auto&) {});
        const ProviderSubscription second =
            office.container->listen(unpaidOrdersReportApiProvider(b), [](const auto&, const auto&) {});
        wait(office.container->readFuture(unpaidOrdersReportApiProvider(b)));
        // Two listeners and a read, made with separate but equal parameters, end in one search.
        QCOMPARE(searches(), 1);
    }

    void hubReloadsWithANewSessionManager()
    {
        office.chooseStore();
        const ProviderSubscription watching =
            office.container->listen(unpaidOrdersHubProvider, [](const auto&, const auto&) {});
        wait(office.container->readFuture(unpaidOrdersHubProvider));
        // Replacing the session manager must make the hub load again. The new manager's active
        // account is awaited first, so the second hub read does not run ahead of it.
        office.container->invalidate(sessionManagerProvider);
        wait(office.container->read(sessionManagerProvider)->getActiveAccount());
        wait(office.container->readFuture(unpaidOrdersHubProvider));
        // One search for each session manager.
        QCOMPARE(searches(), 2);
    }
};

BRIX_TEST_CLASS(UnpaidOrdersLoadingTest)
#include "unpaid_orders_loading_test.moc"
