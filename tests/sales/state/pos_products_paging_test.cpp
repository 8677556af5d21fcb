/*
 * Checks product paging, searching and look-up for the sales screen against a fake back office.
 * Each test gets a new office, signs in and works through its container; the paging tests take
 * their controller from signedInController, which has already read the first page. Answers are
 * scripted with fail(), which also serves for successful bodies, and a script has to be set before
 * the call that sends the request. The tests then look at the controller's state or the products
 * returned, and at the requests the server recorded.
 */
#include "sales/state/providers/pos_products_providers.h"
#include "sales/data/datasources/pos_product_remote_data_source.h"
#include "sales/state/providers/pos_session_cache.h"
#include "core/exceptions/app_exception.h"
#include "signed_in_back_office.h"
#include "task_wait.h"
#include "test_registry.h"

#include <QTest>

using namespace brix;
using brix::testing::Failure;
using brix::testing::FakeBackOffice;
using brix::testing::FakeReply;
using brix::testing::SignedInBackOffice;

namespace {

// The id doubles as the product code, so a row needs just an id and a name to be told apart.
Json pagingTestRow(const QString& id, const QString& name)
{
    return Json{{"product_id", id.toStdString()}, {"product_name", name.toStdString()}, {"product_code", id.toStdString()}};
}

// Numbers are padded to three digits: row 5 is "P005" / "Món 005", and pagingTestRows(1, 30) gives
// just "P030", the first product after a page of 30.
Json pagingTestRows(int count, int from = 0)
{
    // Starts as an array, so that a count of 0 gives an empty list and not null.
    Json rows = Json::array();
    for (int i = from; i < from + count; ++i)
        rows.push_back(pagingTestRow(QStringLiteral("P%1").arg(i, 3, 10, QLatin1Char('0')), QStringLiteral("Món %1").arg(i, 3, 10, QLatin1Char('0'))));
    return rows;
}

}  // namespace

class PosProductsPagingTest : public QObject {
    Q_OBJECT

    std::unique_ptr<SignedInBackOffice> office;

    // Returns only when refresh has finished, so a reply meant for the first page must be scripted
    // before this call, and one for a later request after it.
    std::shared_ptr<PosProductsPagingController> signedInController()
    {
        office->signIn(1);
        // Comes after the sign-in and before the first load, so that the load does not work with
        // session data cached earlier.
        invalidatePosSessionCache(*office->container);
        auto controller = office->container->notifier(posProductsPagingProvider);
        brix::testing::wait(controller->refresh());
        return controller;
    }

private slots:
    // QTest runs init and cleanup around every data row as well, so scripted replies and recorded
    // requests do not carry over from one row to the next.
    void init() { office = std::make_unique<SignedInBackOffice>(); }
    void cleanup()
    {
        // The office is released first, so that what its release leaves pending can still be
        // settled before the next test starts.
        office.reset();
        brix::testing::settleAndDelete();
    }

    void pagesThroughTheDemoCatalogue()
    {
        auto controller = signedInController();
        // The demo catalogue has 35 products for this search: 30 on the first page and 5 on the
        // second.
        QCOMPARE(controller->state().products.size(), 30);
        QVERIFY(controller->state().hasMore);
        QVERIFY(!controller->state().isInitialLoading);
        // Read before loadMore, which would replace the last request with that of page two.
        const Json body = office->server->lastRequest().jsonBody();
        // The search sends its ids as text; the detail request further down sends accountId as a
        // number.
        QVERIFY(body["accountId"] == Json("1001"));
        QVERIFY(body["locationId"] == Json("1"));
        QVERIFY(body["params"]["paging"]["pageSize"] == Json(30));
        brix::testing::wait(controller->loadMore());
        QCOMPARE(controller->state().products.size(), 35);
        QVERIFY(!controller->state().hasMore);
        // Page two has been read, so the next would be 3, even though hasMore says there is none.
        QCOMPARE(controller->state().nextPage, 3);
    }

    // A count from the server that no int holds is no count, not a wrapped or undefined one.
    void responseCount_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("count");  // -1: none
        QTest::newRow("integer") << QByteArray(R"({"count": 31})") << 31;
        // The fraction is cut off, not rounded to 32.
        QTest::newRow("real") << QByteArray(R"({"count": 31.9})") << 31;
        QTest::newRow("text") << QByteArray(R"({"count": "31"})") << 31;
        QTest::newRow("absent") << QByteArray(R"({})") << -1;
        // 4294967327 is 2^32 + 31, so cutting it to 32 bits would give a believable 31.
        QTest::newRow("integer beyond int") << QByteArray(R"({"count": 4294967327})") << -1;
        // Converting a real that the target type can't hold is undefined in C++, so the range has
        // to be checked before the conversion.
        QTest::newRow("huge real") << QByteArray(R"({"count": 1e300})") << -1;
        // Below even the smallest 64-bit integer, about −9.2e18.
        QTest::newRow("huge negative real") << QByteArray(R"({"count": -1e19})") << -1;
        // 2^64 − 1, which would turn into −1 if it were read as a signed number.
        QTest::newRow("largest unsigned") << QByteArray(R"({"count": 18446744073709551615})") << -1;
    }
    void responseCount()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, count);
        // The * relies on each body in the table being valid JSON. A negative count in the table
        // stands for no value.
        QCOMPARE(parsePosResponseCount(*tryParseJson(body)), count < 0 ? std::nullopt : std::optional<int>(count));
    }

    // The rows of an answer are read where they are, not copied: a hostile answer of
    // 100,000 products would otherwise be held twice while its first page is read.
    void searchRowsAreTheAnswersOwn_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("count");  // -1: none
        // The 7 is no product and is left out, so two rows remain of three elements.
        QTest::newRow("a list") << QByteArray(R"({"data": [{"product_id": "P1"}, 7, {"product_id": "P2"}], "count": 2})") << 2;
        // The list may also sit one level deeper, with the count beside it. That count is reported
        // as sent: 9, although only two rows are there.
        QTest::newRow("a list in data") << QByteArray(R"({"data": {"data": [{"product_id": "P1"}, 7, {"product_id": "P2"}], "count": 9}})") << 9;
    }
    void searchRowsAreTheAnswersOwn()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, count);
        // Must stay alive as long as reply is used, because the reply's rows point into it.
        const Json answer = *tryParseJson(body);
        // Both branches are lvalues of the same type, so the reference binds to the list inside
        // the answer and not to a copy.
        const Json& list = answer["data"].is_array() ? answer["data"] : answer["data"]["data"];
        const PosSearchReply reply = parsePosSearchForPosBody(answer);
        QCOMPARE(reply.count, std::optional<int>(count));
        QCOMPARE(reply.rows.size(), 2);
        // Compares addresses, not contents: a copied row would be equal in value and still fail
        // here.
        QCOMPARE(reply.rows[0], &list[0]);
        // Index 2 in the list, since the 7 at index 1 was skipped.
        QCOMPARE(reply.rows[1], &list[2]);
    }

    // A count settles the question when there is one. Without it a full page of 30 suggests more,
    // and a shorter page is the last.
    void hasMoreWithAndWithoutCount_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("count");  // -1: no count
        QTest::addColumn<bool>("hasMore");
        QTest::newRow("30 rows, no count") << 30 << -1 << true;
        QTest::newRow("29 rows, no count") << 29 << -1 << false;
        QTest::newRow("30 of 31") << 30 << 31 << true;
        // The page is full, yet the count of 30 says that nothing is left.
        QTest::newRow("30 of 30") << 30 << 30 << false;
    }
    void hasMoreWithAndWithoutCount()
    {
        QFETCH(int, rows);
        QFETCH(int, count);
        QFETCH(bool, hasMore);
        Json body{{"success", true}, {"data", pagingTestRows(rows)}};
        // For −1 the key is left out altogether, which is not the same as sending a count of 0.
        if (count >= 0)
            body["count"] = count;
        // Set before signedInController, whose refresh is the request under test.
        office->server->fail(QStringLiteral("POST"), QStringLiteral("/api/product/search-for-pos"), Failure::body(body),
                             brix::testing::FakeBackOffice::Always);
        auto controller = signedInController();
        QCOMPARE(controller->state().hasMore, hasMore);
    }

    // Pages that moved while they were read bring a held product again: it keeps its place,
    // once. Another product under a held id would take that tile and sell in its place: the
    // list is unreadable, dropped whole, and the grid offers "Thử lại".
    void furtherPageMergesById_data()
    {
        QTest::addColumn<QString>("again");
        QTest::addColumn<bool>("readable");
        QTest::newRow("the same product again") << QStringLiteral("Món 005") << true;
        QTest::newRow("another product under its id") << QStringLiteral("Món 005 mới") << false;
    }
    void furtherPageMergesById()
    {
        QFETCH(QString, again);
        QFETCH(bool, readable);
        // 30 of 31 products, so one is still to come and loadMore has a reason to ask.
        office->server->fail(QStringLiteral("POST"), QStringLiteral("/api/product/search-for-pos"),
                             Failure::body(Json{{"data", pagingTestRows(30)}, {"count", 31}}));
        auto controller = signedInController();
        // A copy, taken while the first page is the only one, to compare with after the list has
        // changed.
        const QString held = controller->state().products[5].productName;
        // Page two holds the new P030 and then P005 again, which the first page already has.
        Json second = pagingTestRows(1, 30);
        second.push_back(pagingTestRow(QStringLiteral("P005"), again));
        // Uses the nested form with the count as text, so that paging is also tried with that
        // shape.
        office->server->fail(QStringLiteral("POST"), QStringLiteral("/api/product/search-for-pos"),
                             Failure::body(Json{{"data", {{"data", second}, {"count", "31"}}}}));
        brix::testing::wait(controller->loadMore());
        // Holds for both rows: no further page is offered, whether the merge worked or the list
        // was dropped.
        QVERIFY(!controller->state().hasMore);
        QVERIFY(!controller->state().isLoadingMore);
        if (!readable) {
            // The thirty products of page one go as well, not just the page that clashed.
            QVERIFY(controller->state().products.isEmpty());
            QCOMPARE(controller->state().error, std::optional<QString>(QStringLiteral("Không đọc được dữ liệu máy chủ trả về.")));
            // The checks below describe a merged list and do not apply to a dropped one.
            return;
        }
        // Confirms that the row really repeats the held name, otherwise the checks below would
        // prove nothing.
        QCOMPARE(held, again);
        // 30 held plus the new P030 makes 31; the repeated P005 adds nothing.
        QCOMPARE(controller->state().products.size(), 31);
        QCOMPARE(controller->state().products[5].productName, again);
        QVERIFY(!controller->state().error);
    }

    // Starts a slow search and a fast one after it; the slow answer arrives last and must not
    // replace the fast one's products.
    void supersededAnswerIsDropped()
    {
        auto controller = signedInController();
        // Set after the first page has been read, so the delay falls on the search for "cà phê".
        office->server->fail(QStringLiteral("POST"), QStringLiteral("/api/product/search-for-pos"), Failure::delay(300));
        auto slow = controller->setSearchQuery(QStringLiteral("cà phê"));
        // Asked for while a first page is still loading, this sends no request, as the count at
        // the end shows.
        auto loadMoreWhileLoading = controller->loadMore();
        brix::testing::wait(std::move(loadMoreWhileLoading));
        auto fast = controller->setSearchQuery(QStringLiteral("trà"));
        brix::testing::wait(std::move(fast));
        // The late answer has to be in before the state is checked; otherwise the test could pass
        // simply because it had not arrived.
        brix::testing::wait(std::move(slow));
        QCOMPARE(controller->state().query, QStringLiteral("trà"));
        for (const PosProduct& p : controller->state().products)
            QVERIFY2(p.productName.contains(QStringLiteral("Trà")) || p.productName.contains(QStringLiteral("trà")), qPrintable(p.productName));
        // The three are the refresh in signedInController, the slow search and the fast one.
        QCOMPARE(office->server->requests(QStringLiteral("POST"), QStringLiteral("/api/product/search-for-pos")).size(), 3);
    }

    void failedFirstPageShowsTheMessage()
    {
        // A good first page comes first, so the empty list below shows that the failure cleared
        // products already held.
        auto controller = signedInController();
        office->server->fail(QStringLiteral("POST"), QStringLiteral("/api/product/search-for-pos"), Failure::status(500));
        brix::testing::wait(controller->setSearchQuery(QStringLiteral("x")));
        // The user gets a readable message, not the status code.
        QCOMPARE(controller->state().error, std::optional<QString>(QStringLiteral("Máy chủ từ chối yêu cầu. Vui lòng thử lại sau.")));
        QVERIFY(!controller->state().hasMore);
        QVERIFY(controller->state().products.isEmpty());
    }

    void imageAddressesFollowTheBackOffice()
    {
        const QString env = SignedInBackOffice::kEnv;
        const QString base = office->server->baseUrl();
        // A doubled leading slash would make "uploads" the host under the usual URL rules; here it
        // is treated as a path on the back office.
        QCOMPARE(normalizePosProductImageUrl(env, Json{{"image_url", "//uploads/a.png"}}), std::optional<QString>(base + "/uploads/a.png"));
        // The foreign host is replaced by the back office's and only the path is kept.
        QCOMPARE(normalizePosProductImageUrl(env, Json{{"image_url", "https://cdn.example.vn/x/a.png"}}), std::optional<QString>(base + "/x/a.png"));
        // A data address carries the image in itself and stays as it is.
        QCOMPARE(normalizePosProductImageUrl(env, Json{{"image_url", "data:image/png;base64,AA"}}), std::optional<QString>("data:image/png;base64,AA"));
        // product_image serves when image_url is absent, and a bare file name gets the missing
        // slash.
        QCOMPARE(normalizePosProductImageUrl(env, Json{{"product_image", "b.png"}}), std::optional<QString>(base + "/b.png"));
        // A blank address counts as no image, not as the bare base address.
        QCOMPARE(normalizePosProductImageUrl(env, Json{{"image_url", "  "}}), std::optional<QString>());
    }

    void enterPicksByTheRuleChain()
    {
        office->signIn(1);
        ProviderContainer& container = *office->container;
        // Matches the typed "CF01" by its code, whatever the case, while a and b below match only
        // through their names.
        PosProduct byCode;
        byCode.productId = QStringLiteral("101");
        byCode.productCode = QStringLiteral("cf01");
        byCode.units = {PosProductUnit{QStringLiteral("U"), QStringLiteral("S"), 1, std::nullopt, true}};
        PosProduct a = byCode, b = byCode;
        a.productId = QStringLiteral("a"); a.productCode = QStringLiteral("x1"); a.productName = QStringLiteral("CF01 đá");
        b.productId = QStringLiteral("b"); b.productCode = QStringLiteral("x2"); b.productName = QStringLiteral("CF01 nóng");
        // The code match stands between the name matches, so neither the first nor the last place
        // would pick it by chance.
        const auto picked = brix::testing::wait(pickSingleProductForQuickAdd(container, QStringLiteral("CF01"), {a, byCode, b}));
        QVERIFY(picked);
        QCOMPARE(picked->productId, QStringLiteral("101"));

        // Two barcode hits: none, without a text search.
        office->server->fail(QStringLiteral("POST"), QStringLiteral("/api/product/search-by-code"),
                             Failure::body(Json{{"data", Json::array({pagingTestRow("1", "A"), pagingTestRow("2", "B")})}}));
        // Clears the record, so that the count of text searches below covers this look-up alone.
        office->server->clearRequests();
        // Two products under one barcode are ambiguous, and no choice is made between them.
        QVERIFY(!brix::testing::wait(resolvePosProductForSearchEnter(container, QStringLiteral("8930000000101"))));
        QCOMPARE(office->server->requests(QStringLiteral("POST"), QStringLiteral("/api/product/search-for-pos")).size(), 0);

        // One barcode hit without units: the detail brings them.
        office->server->fail(QStringLiteral("POST"), QStringLiteral("/api/product/search-by-code"),
                             Failure::body(Json{{"data", Json::array({pagingTestRow("101", "Cà phê đen")})}}));
        // The scripted row has no units, which a sale needs, so a further request fetches the
        // product's detail.
        const auto withUnits = brix::testing::wait(resolvePosProductForSearchEnter(container, QStringLiteral("8930000000101")));
        QVERIFY(withUnits);
        QVERIFY(!withUnits->units.isEmpty());
        // The detail request comes after the barcode search, so it is the last one recorded and
        // must ask for the id of the hit.
        const Json detail = office->server->lastRequest().jsonBody();
        QVERIFY(detail["params"]["filter"]["product_id"]["equal"] == Json("101"));
        QVERIFY(detail["accountId"] == Json(1001));
    }

    // A look-up that found nothing is empty; one that failed throws, and Enter's look-up
    // says it failed rather than "no product".
    void lookUpsTellAFailureFromNoHits()
    {
        office->signIn(1);
        ProviderContainer& container = *office->container;
        // Unknown to the demo catalogue: the server answers properly and the result is just empty.
        QVERIFY(brix::testing::wait(searchPosProductsByBarcode(container, QStringLiteral("0000000000000"))).isEmpty());
        QVERIFY(brix::testing::wait(searchPosProductsByText(container, QStringLiteral("không có món này"))).isEmpty());

        // Claims success but has no data, which counts as a failure and not as "no hits". Always
        // is needed because two look-ups below must get this answer.
        office->server->fail(QStringLiteral("POST"), QStringLiteral("/api/product/search-by-code"),
                             Failure::body(Json{{"success", true}}), FakeBackOffice::Always);
        QVERIFY_THROWS_EXCEPTION(ServerException,
                                 brix::testing::wait(searchPosProductsByBarcode(container, QStringLiteral("893"))));
        // The same failure reaches Enter's look-up as its own exception type, which its caller can
        // tell from an empty result.
        QVERIFY_THROWS_EXCEPTION(PosProductLookUpFailure,
                                 brix::testing::wait(resolvePosProductForSearchEnter(container, QStringLiteral("893"))));

        // Now the barcode search answers properly with no hits, so Enter's look-up moves on to the
        // text search, and that is what fails.
        office->server->fail(QStringLiteral("POST"), QStringLiteral("/api/product/search-by-code"),
                             Failure::body(Json{{"success", true}, {"data", Json::array()}}), FakeBackOffice::Always);
        office->server->fail(QStringLiteral("POST"), QStringLiteral("/api/product/search-for-pos"), Failure::successFalse(),
                             FakeBackOffice::Always);
        QVERIFY_THROWS_EXCEPTION(ServerException,
                                 brix::testing::wait(searchPosProductsByText(container, QStringLiteral("CF01"))));
        // The failure in the second step is reported too; the empty barcode result before it does
        // not turn it into "no product".
        QVERIFY_THROWS_EXCEPTION(PosProductLookUpFailure,
                                 brix::testing::wait(resolvePosProductForSearchEnter(container, QStringLiteral("893"))));
    }
};

// Stays after the class together with the .moc include, for the reason given at the end of the
// loader tests: QTest needs the meta-object to find the slots.
BRIX_TEST_CLASS(PosProductsPagingTest)
#include "pos_products_paging_test.moc"
