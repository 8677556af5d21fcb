/*
 * Checks how one topping's product links are brought from a previous choice to a new one. The sync
 * works out which products were added or removed, and for each it reads the product's current
 * toppings and writes back the changed list, additions before removals. The tests compare the
 * exact request lines the fake server recorded, so they clear its record after signing in and
 * before the sync runs.
 */
#include "core/exceptions/app_exception.h"
#include "sales/data/datasources/product_remote_data_source.h"
#include "sales/providers/repository_providers.h"
#include "features/toppings_discounts/presentation/utils/topping_link_sync.h"
#include "toppings_discounts_fixture.h"
#include "test_registry.h"

#include <QTest>

using namespace brix;
using brix::testing::Failure;
using brix::testing::SignedInBackOffice;

namespace {

// A body without "toppings" also yields an empty list, so an empty result alone does not prove
// that the key was sent.
QStringList linkSyncToppingIds(const brix::testing::RecordedRequest& request)
{
    QStringList ids;
    for (const Json& entry : request.jsonBody().value("toppings", Json::array()))
        ids << QString::fromStdString(entry.value("topping_id", std::string()));
    return ids;
}

}  // namespace

class ToppingLinkSyncTest : public QObject {
    Q_OBJECT

    QCoro::Task<> sync(SignedInBackOffice& office, QStringList previous, QStringList selected, QString topping)
    {
        // This is a plain function returning the task, not a coroutine, so its own parameters are
        // gone once it returns; the lists are therefore moved into the call. The office must
        // outlive the task, which holds as the tests finish it within the same statement.
        return syncToppingLinkedProducts(QStringLiteral("1"), 1001, QStringLiteral("1001"), 1, std::move(previous),
                                         *office.container, std::move(selected), std::move(topping));
    }

private slots:
    void addsAndRemovesOnlyTheChangedProducts()
    {
        SignedInBackOffice office;
        office.signIn();
        office.server->clearRequests();
        // "Độ ngọt" (T2) is on 101 and 102; it moves from 101 to 103, which carries T1.
        brix::testing::wait(sync(office, {"101", "102"}, {"102", "103"}, QStringLiteral(" T2 ")));
        // 102 is in both lists and gets neither a read nor a write. 103 is handled before 101, so
        // the topping is added to its new product before it leaves the old one.
        QCOMPARE(brix::testing::toppingDiscountRequestLines(*office.server),
                 (QStringList{"GET /api/product/103/toppings", "POST /api/product/103/toppings",
                              "GET /api/product/101/toppings", "POST /api/product/101/toppings"}));
        const auto writes = office.server->requests(QStringLiteral("POST"), QStringLiteral("/api/product/103/toppings"));
        // The write replaces the whole list, so the T1 already on 103 has to be sent along with
        // T2, which arrives here without its blanks.
        QCOMPARE(linkSyncToppingIds(writes.first()), (QStringList{"T1", "T2"}));
        // get<std::string>() throws if the account number was sent as a JSON number, so this
        // checks the type too.
        QCOMPARE(QString::fromStdString(writes.first().jsonBody()["accountNo"].get<std::string>()), QStringLiteral("1001"));
        const auto removal = office.server->requests(QStringLiteral("POST"), QStringLiteral("/api/product/101/toppings"));
        // Removing a product's last topping still sends a write, with an empty list.
        QCOMPARE(linkSyncToppingIds(removal.first()), QStringList());
    }

    // Both choices are cleaned before they are compared: " 101 " is trimmed and the empty id
    // dropped, which leaves 101 on either side.
    void equalChoicesSendNothing()
    {
        SignedInBackOffice office;
        office.signIn();
        office.server->clearRequests();
        brix::testing::wait(sync(office, {" 101 "}, {"101", ""}, QStringLiteral("T2")));
        QCOMPARE(office.server->requestCount(), 0);
    }

    void otherToppingsAreKeptTrimmedWithoutRepeats()
    {
        SignedInBackOffice office;
        office.signIn();
        office.server->clearRequests();
        // A successful canned answer: the product carries t1, t1 and " t2". Adding t3 must write
        // t1, t2, t3.
        office.server->fail(QStringLiteral("GET"), QStringLiteral("/api/product/105/toppings"),
                            Failure::body(Json{{"success", true},
                                               {"data", Json::array({Json{{"topping_id", "t1"}}, Json{{"topping_id", "t1"}},
                                                                     Json{{"topping_id", " t2"}}})}}));
        office.server->fail(QStringLiteral("POST"), QStringLiteral("/api/product/105/toppings"),
                            Failure::body(Json{{"success", true}}));
        brix::testing::wait(sync(office, {}, {"105"}, QStringLiteral("t3")));
        const auto write = office.server->requests(QStringLiteral("POST"), QStringLiteral("/api/product/105/toppings"));
        QCOMPARE(linkSyncToppingIds(write.first()), (QStringList{"t1", "t2", "t3"}));
    }

    void theFirstFailureEndsTheSync()
    {
        SignedInBackOffice office;
        office.signIn();
        office.server->clearRequests();
        office.server->fail(QStringLiteral("POST"), QStringLiteral("/api/product/106/toppings"),
                            Failure::status(500, QStringLiteral("Lỗi máy chủ")));
        // outcome() hands the exception back as a value, so the requests made up to the failure
        // can still be checked.
        const auto result = brix::testing::outcome<ServerException>(sync(office, {}, {"105", "106", "107"}, QStringLiteral("T1")));
        QVERIFY(result.error);
        QCOMPARE(result.error->message(), QStringLiteral("Lỗi máy chủ"));
        // Products are handled one after the other, and a failure undoes nothing: 105 stays
        // written, 106 was read but its write failed, and 107 is never reached.
        QCOMPARE(brix::testing::toppingDiscountRequestLines(*office.server),
                 (QStringList{"GET /api/product/105/toppings", "POST /api/product/105/toppings",
                              "GET /api/product/106/toppings", "POST /api/product/106/toppings"}));
        // 105 carries the topping now; 107 was not touched.
        const auto linked = brix::testing::wait(office.container->read(productRemoteDataSourceProvider)
                                                    ->getProductToppingIds(QStringLiteral("1"), 1, QStringLiteral("105")));
        // This read goes through the data source and adds a request of its own, so it has to come
        // after the comparison of request lines.
        QCOMPARE(linked, QStringList{"T1"});
    }

    // A refused read of a product's toppings is not an empty list: the product is not
    // written (its other toppings stay) and the sync fails there.
    void aRefusedReadWritesNothingAndFails_data()
    {
        // Both directions are covered because each starts with a read. Taking the refusal for an
        // empty list would make the addition write T9 alone.
        QTest::addColumn<QStringList>("previous");
        QTest::addColumn<QStringList>("selected");
        QTest::newRow("removal") << QStringList{"101"} << QStringList{};
        QTest::newRow("addition") << QStringList{} << QStringList{"101"};
    }
    void aRefusedReadWritesNothingAndFails()
    {
        QFETCH(QStringList, previous);
        QFETCH(QStringList, selected);
        SignedInBackOffice office;
        office.signIn();
        office.server->clearRequests();
        office.server->fail(QStringLiteral("GET"), QStringLiteral("/api/product/101/toppings"),
                            Failure::body(Json{{"success", false}, {"message", "busy"}}));
        const auto result = brix::testing::outcome<ServerException>(sync(office, previous, selected, QStringLiteral("T9")));
        QVERIFY(result.error);
        // The single GET shows that no write followed.
        QCOMPARE(brix::testing::toppingDiscountRequestLines(*office.server), QStringList{"GET /api/product/101/toppings"});
    }

    // A missing and a blank account number both give the id as text, 1001; a real one is used
    // trimmed.
    void accountNumberFallsBackToTheAccountId()
    {
        QCOMPARE(toppingLinkAccountNo(std::nullopt, 1001), QStringLiteral("1001"));
        QCOMPARE(toppingLinkAccountNo(QStringLiteral("  "), 1001), QStringLiteral("1001"));
        QCOMPARE(toppingLinkAccountNo(QStringLiteral(" AC-7 "), 1001), QStringLiteral("AC-7"));
    }

};

// As the class carries Q_OBJECT and lives in a .cpp file, the moc output has to be included after
// it.
BRIX_TEST_CLASS(ToppingLinkSyncTest)
#include "topping_link_sync_test.moc"
