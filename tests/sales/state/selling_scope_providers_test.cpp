/*
 * Runs the store data providers against a fake back office and checks both sides of the exchange:
 * the values that come out of the container and the requests that the server recorded. A test
 * signs in a store and an account, reads a provider's future, waits for it, then looks at the
 * recorded method, path, query or body. The session has to be in place before the reads, because
 * store and account ids in the requests come from it. Later tests plant failing or misshapen
 * replies, and switch or reset the scope to see what is reloaded and which drafts survive.
 */
#include "core/network/remote_error_mapper.h"
#include "sales/state/providers/pos_products_providers.h"
#include "sales/state/providers/pos_session_cache.h"
#include "sales/state/providers/pos_session_scope.h"
#include "sales/state/providers/pos_table_drafts_store.h"
#include "sales/state/providers/pos_table_providers.h"
#include "json_golden.h"
#include "signed_in_back_office.h"
#include "task_wait.h"
#include "test_registry.h"

#include <QTest>

#include <algorithm>

using namespace brix;
using brix::testing::Failure;
using brix::testing::SignedInBackOffice;

namespace {

// Signs the demo owner in with or without a numeric back-office id.
AccountSession signInSellingScope(SignedInBackOffice& office, qint64 storeId, std::optional<qint64> accountId)
{
    // Works in two steps, because the account id is not a parameter of the sign-in: the signed-in
    // session is copied with a changed config and set again. Passing nullopt removes the numeric
    // id, so requests then have to use the account's key.
    AccountSession session = office.signIn(storeId);
    AccountConfig config = session.config;
    config.accountId = accountId;
    office.container->read(sessionManagerProvider)->setSession(session.withConfig(config));
    // Comes after setSession, so results read under the earlier config are dropped and later reads
    // use the new account id.
    invalidatePosSessionCache(*office.container);
    // Returns the session as the manager now holds it, not the local copy, which still has the old
    // config.
    return *office.container->read(sessionManagerProvider)->currentSession();
}

// Joins area and table into one text per row, such as "Trệt/B1", and keeps the row order, so a
// single list comparison checks both the sorting and the pairing of tables with areas.
QStringList sellingScopeTableNames(const QList<PosTableWithArea>& rows)
{
    QStringList names;
    for (const PosTableWithArea& row : rows)
        names << row.areaName + QLatin1Char('/') + row.table.tableName;
    return names;
}

// Builds a draft with a single order line. The product text serves as id and name alike, since the
// tests only ask whether drafts are there.
PosTableOrderDraft sellingScopeDraft(const QString& product)
{
    PosTableOrderDraft draft;
    PosOrderItem line;
    line.productId = product;
    line.productName = product;
    draft.details = {line};
    return draft;
}

}  // namespace

// Each test works on its own office, so sessions, planted failures and recorded requests do not
// carry over from one test to the next.
class SellingScopeProvidersTest : public QObject {
    Q_OBJECT

    std::unique_ptr<SignedInBackOffice> office;

    // The reference is valid only while the current office lives, that is between init and
    // cleanup.
    ProviderContainer& container() { return *office->container; }

private slots:
    // Qt Test calls init and cleanup around each test function and also around each data row, so a
    // data-driven test starts signed out on every row.
    void init() { office = std::make_unique<SignedInBackOffice>(); }
    void cleanup()
    {
        office.reset();
        brix::testing::settleAndDelete();
    }

    void scopeKeyNeedsSessionAndStore()
    {
        // Nobody has signed in yet, so the provider gives the same empty key as the plain function
        // does for a missing session.
        QCOMPARE(container().read(posSessionScopeProvider), std::optional<QString>());
        QCOMPARE(posSessionScopeKey(std::nullopt), std::optional<QString>());
        AccountConfig config;
        config.id = QStringLiteral("7");
        // An account without a store has no scope either: id "7" alone gives no key, and with
        // location 12 the key becomes "7:12".
        QCOMPARE(posSessionScopeKey(AccountSession(config, {}, {})), std::optional<QString>());
        config.locationId = 12;
        QCOMPARE(posSessionScopeKey(AccountSession(config, {}, {})), std::optional<QString>(QStringLiteral("7:12")));
    }

    void signedOutProvidersAreEmptyWithoutRequests()
    {
        // Signed out, the futures complete with empty lists instead of failing. The request count
        // of 0 at the end shows that these answers were given without asking the server.
        QVERIFY(brix::testing::wait(container().readFuture(posAreasProvider)).isEmpty());
        QVERIFY(brix::testing::wait(container().readFuture(posFavouritesProvider)).isEmpty());
        QVERIFY(brix::testing::wait(container().readFuture(posDiscountsProvider)).isEmpty());
        QVERIFY(brix::testing::wait(container().readFuture(posPendingTablesProvider)).isEmpty());
        QCOMPARE(office->server->requestCount(), 0);
    }

    void loadsTheStoreDataWithTheNumericAccountId()
    {
        signInSellingScope(*office, 1, 1001);
        const QList<PosArea> areas = brix::testing::wait(container().readFuture(posAreasProvider));
        QCOMPARE(areas.size(), 2);
        QCOMPARE(areas.first().areaName, QStringLiteral("Tầng trệt"));
        const auto search = office->server->requests(QStringLiteral("POST"), QStringLiteral("/api/area/search"));
        // One read must cause one search. The filter and sort checked below are part of the
        // request, so the server is asked for areas with status "1" in ascending position.
        QCOMPARE(search.size(), 1);
        const Json body = search.first().jsonBody();
        // Compared as a number here. In the discount query at the end of this test the same id is
        // the text "1001".
        QVERIFY(body["accountId"] == Json(1001));
        QVERIFY(body["locationId"] == Json(1));
        QVERIFY(body["params"]["filter"]["disp_status"]["equal"] == Json("1"));
        QVERIFY(body["params"]["sort"]["position"] == Json("asc"));

        const QList<PosTable> tables = brix::testing::wait(container().readFuture(posTablesProvider(areas.first().areaId)));
        QVERIFY(!tables.isEmpty());
        // Compares neighbours, starting at 1 so that i - 1 is valid. Equal positions are accepted,
        // since the order between such tables is not fixed here.
        for (int i = 1; i < tables.size(); ++i)
            QVERIFY(tables[i - 1].position <= tables[i].position);
        const QList<PosFavourite> favourites = brix::testing::wait(container().readFuture(posFavouritesProvider));
        QVERIFY(!favourites.isEmpty());
        QVERIFY(!brix::testing::wait(container().readFuture(posFavouriteItemsProvider(favourites.first().favouriteId))).isEmpty());
        const QList<PosDiscount> discounts = brix::testing::wait(container().readFuture(posDiscountsProvider));
        QCOMPARE(discounts.size(), 2);  // the store's active ones
        // Relies on the discounts being the last thing loaded; a read added between the two lines
        // would change what lastRequest returns.
        const auto discountRequest = office->server->lastRequest();
        QVERIFY(discountRequest.query["accountId"] == Json("1001"));
    }

    // Each store data request as the back office receives it: the area search's body, the
    // other lists' query (a query's values are texts on the wire).
    void storeDataRequestsAreTheGoldenOnes_data()
    {
        // Produces ten rows: five lists, each once with the numeric id 1001 and once with the
        // account key "1". The golden column holds the expected JSON as text, which the test
        // parses.
        QTest::addColumn<bool>("numericId");
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("golden");
        // The account placeholder has no quotes in this body template, because the value may be a
        // JSON number or a text. The query template below quotes it in both cases.
        const QString search = QStringLiteral(R"({"accountId": %1, "locationId": 1,
            "params": {"filter": {"disp_status": {"equal": "1"}}, "sort": {"position": "asc"}}})");
        const QString query = QStringLiteral(R"({"accountId": "%1", "locationId": "1"})");
        for (const bool numeric : {true, false}) {
            const char* const account = numeric ? "numeric id" : "account key";
            const QString id = numeric ? QStringLiteral("1001") : QStringLiteral("1");
            // For the numeric account the placeholder becomes 1001, a number. For the key, the
            // quotes are added first, so the body reads "accountId": "1".
            QTest::addRow("areas, %s", account) << numeric << "areas" << "POST" << "/api/area/search"
                                                << search.arg(numeric ? id : QStringLiteral("\"%1\"").arg(id));
            QTest::addRow("tables, %s", account) << numeric << "tables" << "GET" << "/api/area/1/tables" << query.arg(id);
            QTest::addRow("favourites, %s", account) << numeric << "favourites" << "GET" << "/api/favourite"
                                                     << query.arg(id);
            QTest::addRow("favourite items, %s", account) << numeric << "favourite items" << "GET"
                                                          << "/api/favourite/F1/items" << query.arg(id);
            QTest::addRow("discounts, %s", account) << numeric << "discounts" << "GET" << "/api/discount/active"
                                                    << query.arg(id);
        }
    }
    void storeDataRequestsAreTheGoldenOnes()
    {
        QFETCH(bool, numericId);
        QFETCH(QString, list);
        QFETCH(QString, method);
        QFETCH(QString, path);
        QFETCH(QString, golden);
        // The store is 1 in every row, matching the locationId written into both templates.
        signInSellingScope(*office, 1, numericId ? std::optional<qint64>(1001) : std::nullopt);
        if (list == QLatin1String("areas"))
            brix::testing::wait(container().readFuture(posAreasProvider));
        else if (list == QLatin1String("tables"))
            brix::testing::wait(container().readFuture(posTablesProvider(QStringLiteral("1"))));
        else if (list == QLatin1String("favourites"))
            brix::testing::wait(container().readFuture(posFavouritesProvider));
        else if (list == QLatin1String("favourite items"))
            brix::testing::wait(container().readFuture(posFavouriteItemsProvider(QStringLiteral("F1"))));
        else
            brix::testing::wait(container().readFuture(posDiscountsProvider));
        // Selected by method and path, so other requests that a provider may send along the way do
        // not disturb the count.
        const auto received = office->server->requests(method, path);
        // A failed QCOMPARE leaves the function, so received[0] below is read only when there is
        // exactly one entry.
        QCOMPARE(received.size(), 1);
        const Json expected = Json::parse(golden.toStdString());
        if (method == QLatin1String("POST")) {
            // goldenDifference gives an empty text when both sides match. Comparing with QString()
            // therefore makes a failing test print the difference itself.
            QCOMPARE(brix::testing::goldenDifference(received[0].jsonBody(), expected), QString());
        } else {
            // A GET must carry its ids in the query alone, so a body of any length fails the row.
            QVERIFY(received[0].body.isEmpty());
            QCOMPARE(brix::testing::goldenDifference(received[0].query, expected), QString());
        }
    }

    void accountWithoutNumericIdSendsItsKey()
    {
        signInSellingScope(*office, 1, std::nullopt);
        brix::testing::wait(container().readFuture(posAreasProvider));
        brix::testing::wait(container().readFuture(posFavouritesProvider));
        const Json body = office->server->requests(QStringLiteral("POST"), QStringLiteral("/api/area/search")).first().jsonBody();
        // Without a numeric id the account's key "1" is sent, and it stays a text in the JSON body
        // instead of being turned into a number.
        QVERIFY(body["accountId"] == Json("1"));
        QVERIFY(office->server->lastRequest().query["accountId"] == Json("1"));
    }

    void flatTablesSortByAreaThenTable()
    {
        // The input is deliberately out of order: the area with position 2 comes first, and B2
        // stands before B1 in the shared table list.
        const PosArea second{QStringLiteral("a2"), QStringLiteral("Lầu"), 2};
        const PosArea first{QStringLiteral("a1"), QStringLiteral("Trệt"), 1};
        const QList<PosTable> tables{{QStringLiteral("t2"), QStringLiteral("B2"), 2}, {QStringLiteral("t1"), QStringLiteral("B1"), 1}};
        // The third area has position 0 and would sort first, but it has no tables and so adds no
        // row. The two others give two rows each, four in all.
        const auto flat = posFlattenTables({{second, tables}, {first, tables}, {PosArea{QStringLiteral("a3"), QStringLiteral("Trống"), 0}, {}}});
        QCOMPARE(sellingScopeTableNames(flat),
                 QStringList({QStringLiteral("Trệt/B1"), QStringLiteral("Trệt/B2"), QStringLiteral("Lầu/B1"), QStringLiteral("Lầu/B2")}));
        // Each row carries both positions, so it can be sorted on its own without looking up its
        // area.
        QCOMPARE(flat.first().areaPosition, 1);
        QCOMPARE(flat.first().tablePosition, 1);

        signInSellingScope(*office, 1, 1001);
        // The same flattening through the provider, which takes areas and tables from the server
        // instead of from literals.
        const auto all = brix::testing::wait(container().readFuture(posAllTablesFlatProvider));
        QVERIFY(all.size() > 4);
        QCOMPARE(all.first().areaName, QStringLiteral("Tầng trệt"));
    }

    void flatTablesOfABigFloorKeepEveryTableInOrder()
    {
        // Thousands of tables in the first area: flattened off the loop, all of them, sorted.
        signInSellingScope(*office, 1, 1001);
        office->server->fail(QStringLiteral("GET"), QStringLiteral("/api/area/:id/tables"),
                             brix::testing::Failure::hugeList(5000));
        const auto all = brix::testing::wait(container().readFuture(posAllTablesFlatProvider));
        // At least 5000 and not exactly, because the store has a second area whose tables are
        // counted as well.
        QVERIFY(all.size() >= 5000);
        QCOMPARE(all.first().areaName, QStringLiteral("Tầng trệt"));
        // The table position decides only within one area. For example, area 1 with table 9 comes
        // before area 2 with table 1. Equal pairs pass, as is_sorted only rejects a row that is
        // less than the one before it.
        QVERIFY(std::is_sorted(all.begin(), all.end(), [](const PosTableWithArea& a, const PosTableWithArea& b) {
            return a.areaPosition != b.areaPosition ? a.areaPosition < b.areaPosition : a.tablePosition < b.tablePosition;
        }));
        // A set drops repeated ids, so equal sizes mean that no table appears twice in the
        // flattened list.
        QSet<QString> ids;
        for (const PosTableWithArea& row : all)
            ids.insert(row.table.tableId);
        QCOMPARE(ids.size(), all.size());
    }

    void listRepliesReadOnlyADataArray()
    {
        // The array has to sit directly under "data". One nested a level deeper, or a bare array
        // without the surrounding object, gives no rows.
        QVERIFY(posListReplyRows(Json{{"data", {{"data", Json::array({Json{{"area_id", 1}}})}}}}).isEmpty());
        QVERIFY(posListReplyRows(Json::array()).isEmpty());
        // Entries that are not objects are skipped without losing the rest: of the object, 3 and
        // "x", one row remains.
        QCOMPARE(posListReplyRows(Json{{"data", Json::array({Json{{"area_id", 1}}, 3, "x"})}}).size(), 1);
    }

    void pendingTableIdsAsText()
    {
        // The number 12 and the text "12" name the same table and become one id. A missing or null
        // table_id adds nothing, so five orders lead to two ids.
        const QList<Json> orders{Json{{"table_id", 12}}, Json{{"table_id", "12"}}, Json{{"order_id", "o"}},
                                 Json{{"table_id", nullptr}}, Json{{"table_id", "B7"}}};
        QCOMPARE(posPendingTableIds(orders), QSet<QString>({QStringLiteral("12"), QStringLiteral("B7")}));
    }

    void pendingTablesFillTheStore()
    {
        signInSellingScope(*office, 1, 1001);
        // Reading the open tables has a side effect: the orders behind them are put into
        // pendingOrdersStoreProvider, which is read straight afterwards.
        brix::testing::wait(container().readFuture(posPendingTablesProvider));
        const auto stored = container().read(pendingOrdersStoreProvider);
        QVERIFY(stored.has_value());
        // This search is sent with the account key "1" even though the session has the numeric id
        // 1001, unlike the area search.
        QVERIFY(office->server->requests(QStringLiteral("POST"), QStringLiteral("/api/order/search-pending")).first().jsonBody()["accountId"] == Json("1"));
    }

    // A failed load of the areas, tables, open tables, favourite menus or discounts is an
    // error, not an empty answer.
    void transportFailuresOfTablesAreErrors()
    {
        signInSellingScope(*office, 1, 1001);
        // Loaded once while the server still answers, so the store holds a value that the failed
        // reload further down could overwrite.
        brix::testing::wait(container().readFuture(posPendingTablesProvider));
        const auto before = container().read(pendingOrdersStoreProvider);
        // Always keeps the failure in force for all the reads below; a planted failure without it
        // is used up by a request.
        office->server->fail(Failure::status(500), brix::testing::FakeBackOffice::Always);
        // The open tables already have a result. Without this they would be answered from it and
        // never meet the failing server.
        invalidatePosSessionCache(container());
        const auto areas = brix::testing::outcome<std::exception>(container().readFuture(posAreasProvider));
        QVERIFY(!areas.succeeded());
        const auto tables = brix::testing::outcome<std::exception>(container().readFuture(posTablesProvider(QStringLiteral("1"))));
        QVERIFY(!tables.succeeded());
        const auto pending = brix::testing::outcome<std::exception>(container().readFuture(posPendingTablesProvider));
        QVERIFY(!pending.succeeded());
        // The failed reload leaves the orders from the last successful load in place instead of
        // emptying them.
        QCOMPARE(container().read(pendingOrdersStoreProvider), before);
        QVERIFY(!brix::testing::outcome<std::exception>(container().readFuture(posFavouritesProvider)).succeeded());
        QVERIFY(!brix::testing::outcome<std::exception>(container().readFuture(posFavouriteItemsProvider(QStringLiteral("1"))))
                     .succeeded());
        QVERIFY(!brix::testing::outcome<std::exception>(container().readFuture(posDiscountsProvider)).succeeded());

        // The next read retries once the server answers again; nothing else invalidates.
        office->server->clearFailures();
        QCOMPARE(brix::testing::wait(readPosRetryingFailure(container(), posAreasProvider)).size(), 2);
        QVERIFY(!brix::testing::wait(readPosRetryingFailure(container(), posTablesProvider(QStringLiteral("1")))).isEmpty());
        // Only success is asked for here, as a store without open tables is a valid answer.
        QVERIFY(brix::testing::outcome<std::exception>(readPosRetryingFailure(container(), posPendingTablesProvider))
                    .succeeded());
        QVERIFY(!brix::testing::wait(readPosRetryingFailure(container(), posFavouritesProvider)).isEmpty());
        QVERIFY(!brix::testing::wait(readPosRetryingFailure(container(), posDiscountsProvider)).isEmpty());
        // Counted after the failures and retries above, so the comparison concerns just the one
        // read in between: it must add no search.
        const int areaSearches = office->server->requests(QStringLiteral("POST"), QStringLiteral("/api/area/search")).size();
        brix::testing::wait(readPosRetryingFailure(container(), posAreasProvider));  // a value is kept
        QCOMPARE(office->server->requests(QStringLiteral("POST"), QStringLiteral("/api/area/search")).size(), areaSearches);
    }

    // A list reply without its "data" array is an unreadable answer, never an empty list;
    // the whole menu behind the favourite menus keeps its failure as well.
    void wrongShapesAndAFailedWholeMenuAreErrors()
    {
        signInSellingScope(*office, 1, 1001);
        // This reply has an array, but one level too deep, and the discount reply below has no
        // "data" at all. Both say success, so the loader has to judge by the shape, not by that
        // flag.
        office->server->fail(QStringLiteral("GET"), QStringLiteral("/api/favourite"),
                             Failure::body(Json{{"success", true}, {"data", Json{{"data", Json::array()}}}}));
        office->server->fail(QStringLiteral("GET"), QStringLiteral("/api/discount/active"), Failure::body(Json{{"success", true}}));
        const auto menus = brix::testing::outcome<std::exception>(container().readFuture(posFavouritesProvider));
        QVERIFY(!menus.succeeded());
        QVERIFY(isUnreadableReply(menus.failure));
        const auto discounts = brix::testing::outcome<std::exception>(container().readFuture(posDiscountsProvider));
        QVERIFY(isUnreadableReply(discounts.failure));

        // Planted without Always, so it hits one request. That is why the reload at the end
        // succeeds without clearFailures.
        office->server->fail(QStringLiteral("POST"), QStringLiteral("/api/product/search-for-pos"), Failure::status(500));
        QVERIFY(!brix::testing::outcome<std::exception>(container().readFuture(posProductsProvider)).succeeded());
        QVERIFY(container().read(posProductsProvider).hasError());
        // The provider keeps its error after the future has delivered it, and has to be
        // invalidated before a plain readFuture loads again.
        container().invalidate(posProductsProvider);
        QVERIFY(!brix::testing::wait(container().readFuture(posProductsProvider)).isEmpty());
    }

    void anotherStoreReloadsAndEmptiesTheDrafts()
    {
        signInSellingScope(*office, 1, 1001);
        // Keeps the drafts provider listened to during the switch. The callback is empty because
        // only the subscription matters, and it must live until the end of the test.
        auto keep = container().listen(posTableDraftsStoreProvider, [](const auto&, const auto&) {});
        container().notifier(posTableDraftsStoreProvider)->upsert(QStringLiteral("1"), sellingScopeDraft(QStringLiteral("101")));
        QCOMPARE(brix::testing::wait(container().readFuture(posAreasProvider)).first().areaName, QStringLiteral("Tầng trệt"));

        // An account switch: the active account provider is refreshed.
        AccountSession session = *container().read(sessionManagerProvider)->currentSession();
        AccountConfig config = session.config;
        // Only the store changes, with the account left as it is. That moves the scope key from
        // "1:1" to "1:2", which is enough to count as another scope.
        config.locationId = 2;
        container().read(sessionManagerProvider)->setSession(session.withConfig(config));
        container().invalidate(activeAccountProvider);
        // Gives the change time to travel from the active account through the scope key to the
        // drafts before they are read.
        brix::testing::settle();
        QVERIFY(container().read(posTableDraftsStoreProvider).isEmpty());
        // No provider of store data was invalidated by hand: the areas of store 2 arrive because
        // the areas follow the scope.
        QCOMPARE(brix::testing::wait(container().readFuture(posAreasProvider)).first().areaName, QStringLiteral("Trong nhà"));
    }

    void resetEmptiesDraftsAndReloadsEveryProvider()
    {
        signInSellingScope(*office, 1, 1001);
        container().notifier(posTableDraftsStoreProvider)->upsert(QStringLiteral("1"), sellingScopeDraft(QStringLiteral("101")));
        // A draft that belongs to no table sits under its own key and must be emptied along with
        // the table drafts.
        container().notifier(posTableDraftsStoreProvider)->upsert(kPosNoTableDraftKey, sellingScopeDraft(QStringLiteral("102")));
        brix::testing::wait(container().readFuture(posAreasProvider));
        brix::testing::wait(container().readFuture(posDiscountsProvider));
        brix::testing::wait(container().readFuture(posPendingTablesProvider));
        brix::testing::wait(container().readFuture(posTablesProvider(QStringLiteral("1"))));
        // Forgets the requests of the first round, so the later count covers only what the reset
        // causes.
        office->server->clearRequests();

        invalidatePosSessionCache(container());
        // Read without settling first: the drafts must already be gone when
        // invalidatePosSessionCache returns.
        QVERIFY(container().read(posTableDraftsStoreProvider).isEmpty());
        brix::testing::wait(container().readFuture(posAreasProvider));
        brix::testing::wait(container().readFuture(posDiscountsProvider));
        brix::testing::wait(container().readFuture(posPendingTablesProvider));
        brix::testing::wait(container().readFuture(posTablesProvider(QStringLiteral("1"))));
        // One request for each of the four providers read again. A provider that had kept its
        // value would bring the count below 4.
        QCOMPARE(office->server->requestCount(), 4);
        QVERIFY(container().read(pendingOrdersStoreProvider).has_value());  // not reset
    }
};

// The class with Q_OBJECT is defined in a .cpp file, so its moc file has to be included here,
// after the class.
BRIX_TEST_CLASS(SellingScopeProvidersTest)
#include "selling_scope_providers_test.moc"
