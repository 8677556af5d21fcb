/*
 * Runs ProductRemoteDataSource against a fake back office and checks both sides: the path, query
 * and body that were sent, and the value or exception that came back. The fixture supplies the
 * source, the office and the account key, and is started and stopped around each test. A test may
 * first script a bad answer with fail, then makes the read, then looks at the recorded requests.
 * The reads are asynchronous: wait hands over the value, while describeOutcome turns either a
 * value or a failure into one line of text that tables can compare.
 */
#include "sales/data/datasources/product_remote_data_source.h"
#include "remote_outcome.h"
#include "signed_in_owner_back_office.h"
#include "test_registry.h"
#include "remote_source_fixture.h"

#include <QTest>

#include <functional>

using namespace brix;
using brix::testing::Failure;
using brix::testing::FakeReply;
using brix::testing::describeOutcome;
using brix::testing::SignedInOwnerBackOffice;

namespace {


// Keeps the order of the products, since the tests check sorting as well as content. A product
// without an id shows as ? and so still takes its place in the list.
QStringList ids(const QList<ProductDto>& products)
{
    QStringList out;
    for (const ProductDto& p : products)
        out << p.id.value_or(QStringLiteral("?"));
    return out;
}

}  // namespace

// QObject has to be the first base class, because moc requires it when a class has several bases.
// The fixture is inherited privately and brings source, office and key into scope.
class ProductRemoteDataSourceTest : public QObject, private brix::testing::RemoteSourceFixture<ProductRemoteDataSource> {
    Q_OBJECT

    // One read of every kind, by name, for the answer-rule table.
    QString runRead(const QString& operation)
    {
        // The table holds closures, not results, so building it sends nothing and just the chosen
        // read runs. answerRules depends on this when it expects exactly one request.
        const QHash<QString, std::function<QString()>> reads{
            {"searchProducts", [&] { return describeOutcome(source->searchProducts(key, SignedInOwnerBackOffice::kLocationId, "cà phê")); }},
            {"searchProductByCode", [&] { return describeOutcome(source->searchProductByCode(key, SignedInOwnerBackOffice::kLocationId, "CF01")); }},
            {"searchProductsCatalog", [&] { return describeOutcome(source->searchProductsCatalog(key, SignedInOwnerBackOffice::kAccountId, SignedInOwnerBackOffice::kLocationId, {})); }},
            {"getProductById", [&] { return describeOutcome(source->getProductById(key, SignedInOwnerBackOffice::kLocationId, "101")); }},
            {"getProductUnitProducts", [&] { return describeOutcome(source->getProductUnitProducts(key, SignedInOwnerBackOffice::kLocationId, "101")); }},
            {"getProductToppingIds", [&] { return describeOutcome(source->getProductToppingIds(key, SignedInOwnerBackOffice::kLocationId, "101")); }},
            {"getProductFavouriteIds", [&] { return describeOutcome(source->getProductFavouriteIds(key, SignedInOwnerBackOffice::kLocationId, "101")); }},
            {"searchCatalogTaxCategories", [&] { return describeOutcome(source->searchCatalogTaxCategories(key, SignedInOwnerBackOffice::kAccountId, SignedInOwnerBackOffice::kLocationId)); }},
            {"searchCatalogProductCategories", [&] { return describeOutcome(source->searchCatalogProductCategories(key, SignedInOwnerBackOffice::kAccountId, SignedInOwnerBackOffice::kLocationId)); }},
            {"searchCatalogProductUnits", [&] { return describeOutcome(source->searchCatalogProductUnits(key, SignedInOwnerBackOffice::kAccountId, SignedInOwnerBackOffice::kLocationId)); }},
        };
        // An unknown name gives an empty std::function, and calling that throws
        // std::bad_function_call, so a misspelt operation in the table can't pass unnoticed.
        return reads.value(operation)();
    }

private slots:
    // Qt Test calls init and cleanup around each row of a table as well as each plain test, so
    // scripted failures and request counts start afresh for every row.
    void init() { startSource(); }
    void cleanup() { stopSource(); }

    void searchProductsForTheSale()
    {
        // The blanks around the search text are sent on purpose; the body checked below must hold
        // the trimmed text.
        const QList<ProductDto> found = brix::testing::wait(source->searchProducts(key, SignedInOwnerBackOffice::kLocationId, "  cà phê "));
        QCOMPARE(ids(found), (QStringList{"101", "102"}));
        const ProductDto& black = found.first();
        QCOMPARE(black.name, std::optional<QString>(QStringLiteral("Cà phê đen")));
        QCOMPARE(black.units.size(), 2);
        QCOMPARE(black.units[1].price, 25000.0);
        // The sale search completes a missing image from the server's base address and the product
        // id.
        QCOMPARE(black.imageUrl, std::optional<QString>(office.server->baseUrl() + "/api/product/101/image"));

        const auto request = office.server->lastRequest();
        QCOMPARE(request.path, QStringLiteral("/api/product/search"));
        // The location travels twice: as the text 1 in the query and as the number 1 in the body.
        QCOMPARE(request.queryItems.value("locationId"), QStringLiteral("1"));
        // The whole body is compared, so an extra or missing key fails the test as surely as a
        // wrong value.
        QCOMPARE(request.jsonBody(), *tryParseJson(QByteArray(R"({"params": {"searchText": "cà phê",
            "paging": {"pageNumber": 1, "pageSize": 50}, "sort": {"product_name": "asc"}}, "locationId": 1})")));

        // The earlier search is wiped from the record first, so that a count of 0 proves the blank
        // search sent nothing and was answered with an empty list on the spot.
        office.server->clearRequests();
        QVERIFY(brix::testing::wait(source->searchProducts(key, SignedInOwnerBackOffice::kLocationId, "   ")).isEmpty());
        QCOMPARE(office.server->requestCount(), 0);
    }

    void catalogueListKeepsRowsWithoutImages()
    {
        // A blank text means the whole catalogue here, whereas the sale search answers it with
        // nothing. The request goes out without a searchText key and asks for up to 500 rows,
        // against 50 for the sale.
        const QList<ProductDto> all = brix::testing::wait(source->searchProductsCatalog(key, SignedInOwnerBackOffice::kAccountId, SignedInOwnerBackOffice::kLocationId, "  "));
        QCOMPARE(all.size(), 10);
        QCOMPARE(all.first().name, std::optional<QString>(QStringLiteral("Bạc xỉu")));  // sorted by name
        QVERIFY(!all.first().imageUrl);
        QCOMPARE(office.server->lastRequest().jsonBody(), *tryParseJson(QByteArray(R"({"params": {
            "paging": {"pageNumber": 1, "pageSize": 500}, "sort": {"product_name": "asc"}},
            "accountId": 1001, "locationId": 1})")));

        const auto cakes = brix::testing::wait(source->searchProductsCatalog(key, SignedInOwnerBackOffice::kAccountId, SignedInOwnerBackOffice::kLocationId, " bánh "));
        // The ids are out of numeric order because the rows are sorted by product name.
        QCOMPARE(ids(cakes), (QStringList{"108", "105", "110"}));
        QCOMPARE(office.server->lastRequest().jsonBody()["params"]["searchText"], Json("bánh"));
    }

    void productByCodeAndById()
    {
        // A scan reads the first product of the answer, with its sizes, and gives an optional
        // result.
        const auto scanned = brix::testing::wait(source->searchProductByCode(key, SignedInOwnerBackOffice::kLocationId, "8930000000103"));
        QVERIFY(scanned);
        QCOMPARE(scanned->id, std::optional<QString>(QStringLiteral("103")));
        QCOMPARE(scanned->units.size(), 2);
        QVERIFY(!scanned->imageUrl);  // no image completion for a scan
        // The body holds nothing but the barcode; the location is sent in the query alone.
        QCOMPARE(office.server->lastRequest().jsonBody(), *tryParseJson(QByteArray(R"({"params": {"barcode": "8930000000103"}})")));
        QCOMPARE(office.server->lastRequest().queryItems.value("locationId"), QStringLiteral("1"));
        // A code that matches no product is an ordinary outcome without a value, not an exception,
        // so the caller must check the result before using it.
        QCOMPARE(describeOutcome(source->searchProductByCode(key, SignedInOwnerBackOffice::kLocationId, "0000")), QStringLiteral("none"));

        // Reading by id gives a plain ProductDto and not an optional, so a missing product has to
        // be reported as a failure. Unlike a scan, this read also completes the image.
        const ProductDto flan = brix::testing::wait(source->getProductById(key, SignedInOwnerBackOffice::kLocationId, "108"));
        QCOMPARE(flan.toDomain().categoryName, std::optional<QString>(QStringLiteral("Bánh ngọt")));
        QCOMPARE(flan.resolvedDefaultProductUnitId(), std::optional<QString>(QStringLiteral("U108")));
        QCOMPARE(flan.imageUrl, std::optional<QString>(office.server->baseUrl() + "/api/product/108/image"));

        // The completed address is one the back office serves.
        HttpCallOptions picture;
        // The flag is set before the call because the answer is a picture, and its bytes are then
        // read from rawBody.
        picture.wantsFile = true;
        HttpResponse image =
            brix::testing::wait(office.registry()->clientFor(key)->get(*flan.imageUrl, Json::object(), picture));
        // PNG data starts with the byte 0x89 followed by the letters PNG. The hex escape ends by
        // itself at P, which is not a hex digit.
        QVERIFY(image.rawBody.startsWith("\x89PNG"));
    }

    // A hostile back office's product of thousands of sizes is read whole (off the loop), and
    // a large answer without the product still says it is not found.
    void aProductOfThousandsOfSizes()
    {
        using brix::testing::Failure;
        // The scripted answer is product 101 with its size list grown to 3000. The name and the
        // second size's price must be the same as in the ordinary answer, so growth must not
        // disturb the rest.
        office.server->fail(QStringLiteral("GET"), QStringLiteral("/api/product/:id"), Failure::hugeList(3000));
        const ProductDto black = brix::testing::wait(source->getProductById(key, SignedInOwnerBackOffice::kLocationId, "101"));
        QCOMPARE(black.name, std::optional<QString>(QStringLiteral("Cà phê đen")));
        QCOMPARE(black.units.size(), 3000);
        QCOMPARE(black.units[1].price, 25000.0);
        QCOMPARE(black.imageUrl, std::optional<QString>(office.server->baseUrl() + "/api/product/101/image"));

        // Scripts one body for the product route and reads the product again, so two answers can
        // be compared by their outcome text.
        const auto outcomeOf = [&](const Json& body) {
            office.server->fail(QStringLiteral("GET"), QStringLiteral("/api/product/:id"), Failure::body(body));
            return describeOutcome(source->getProductById(key, SignedInOwnerBackOffice::kLocationId, "101"));
        };
        // The answer reports success but has an empty list where the product should be.
        const Json noProduct{{"success", true}, {"data", Json::array()}};
        Json padded = noProduct;
        // Adds 204,800 characters in a key the reader has no use for, so size is the one thing
        // that separates the two answers.
        padded["padding"] = std::string(200 * 1024, 'x');
        const QString small = outcomeOf(noProduct);
        QVERIFY(small.contains(QStringLiteral("Product not found")));
        // Comparing with the small answer's outcome, and not with a fixed text, keeps the two ways
        // of reading in step: a change to the message in one must show up in the other.
        QCOMPARE(outcomeOf(padded), small);
    }

    void idsInPathsAreOneSegment()
    {
        // The id contains every character that could end or split a path segment. Sent as it
        // stands, its slashes and dots could lead to product 1, and the part after the question
        // mark would become a query.
        QCOMPARE(describeOutcome(source->getProductById(key, SignedInOwnerBackOffice::kLocationId, "10/../1?x=#")),
                 QStringLiteral("NotFoundException: Product not found [NOT_FOUND]"));
        // The slash becomes %2F, the question mark %3F, the equals sign %3D and the hash %23,
        // while the dots stay. The one bare question mark left starts the real query.
        QCOMPARE(office.server->lastRequest().rawPath,
                 QByteArray("/api/product/10%2F..%2F1%3Fx%3D%23?locationId=1"));
    }

    void sizesAndLinks()
    {
        // The sizes come back as JSON rows, not as typed records, so the forms can see fields such
        // as the nested unit.
        const QList<Json> sizes = brix::testing::wait(source->getProductUnitProducts(key, SignedInOwnerBackOffice::kLocationId, "101"));
        QCOMPARE(sizes.size(), 2);
        // The nested unit has the id 2 and is kept beside the row's own U101S. A product search
        // resolves the same conflict the other way and takes the nested id.
        QCOMPARE(sizes[0]["product_unit_id"], Json("U101S"));  // the row's own id wins
        QCOMPARE(sizes[0]["unit"]["product_unit_id"], Json(2));
        QCOMPARE(describeOutcome(source->getProductToppingIds(key, SignedInOwnerBackOffice::kLocationId, "103")), QStringLiteral("ids T1"));
        QCOMPARE(office.server->lastRequest().path, QStringLiteral("/api/product/103/toppings"));
        QCOMPARE(describeOutcome(source->getProductFavouriteIds(key, SignedInOwnerBackOffice::kLocationId, "102")), QStringLiteral("ids F3"));
        // Favourites are served under their own root and not below the product's path as toppings
        // are, so the two paths can't be built from one pattern.
        QCOMPARE(office.server->lastRequest().path, QStringLiteral("/api/favourite/product/102/favourites"));
    }

    void catalogueLookUps()
    {
        // The retired rate is left out through the filter in the request, which is why the body is
        // checked together with the number of rows.
        const auto taxes = brix::testing::wait(source->searchCatalogTaxCategories(key, SignedInOwnerBackOffice::kAccountId, SignedInOwnerBackOffice::kLocationId));
        QCOMPARE(taxes.size(), 4);  // the retired rate is filtered out
        QCOMPARE(taxes[2].id, QStringLiteral("3"));
        QCOMPARE(taxes[2].name, QStringLiteral("Thuế GTGT 8%"));
        // The default flag is kept as the text 1, not as a boolean.
        QCOMPARE(taxes[2].isDefault, std::optional<QString>(QStringLiteral("1")));
        QCOMPARE(office.server->lastRequest().jsonBody(), *tryParseJson(QByteArray(R"({"params": {
            "filter": {"disp_status": {"equal": "1"}}, "paging": {"pageNumber": 1, "pageSize": 500}},
            "accountId": 1001, "locationId": 1})")));

        const auto categories = brix::testing::wait(source->searchCatalogProductCategories(key, SignedInOwnerBackOffice::kAccountId, SignedInOwnerBackOffice::kLocationId));
        QCOMPARE(categories.size(), 6);
        QCOMPARE(categories.first().name, QStringLiteral("Bánh ngọt"));
        // Categories are asked for sorted by name; the tax request above has no sort at all.
        QCOMPARE(office.server->lastRequest().jsonBody()["params"]["sort"], Json({{"category_name", "asc"}}));

        const auto units = brix::testing::wait(source->searchCatalogProductUnits(key, SignedInOwnerBackOffice::kAccountId, SignedInOwnerBackOffice::kLocationId));
        QStringList names;
        for (const CatalogPickerItem& unit : units)
            names << unit.name;
        // The order follows letters and not code points: by code point Chai would come before Cái,
        // and Ổ would come after S.
        QCOMPARE(names, (QStringList{"Cái", "Chai", "L", "Ly", "M", "Ổ", "Phần", "S"}));
        // Units need a second condition on unit_type besides the status filter used for taxes.
        QCOMPARE(office.server->lastRequest().jsonBody()["params"]["filter"],
                 *tryParseJson(QByteArray(R"({"disp_status": {"equal": "1"}, "unit_type": {"equal": "1"}})")));
        // Units ask for 1000 rows a page, twice the page size of the tax look-up.
        QCOMPARE(office.server->lastRequest().jsonBody()["params"]["paging"]["pageSize"], Json(1000));
    }

    // What each read gives for each kind of answer.
    void answerRules_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");  // served as JSON when it parses, else as text
        // Expected texts are in the form describeOutcome gives: a count for lists, the joined ids
        // for id reads, or the exception's name, message and code.
        QTest::addColumn<QString>("expected");

        const QByteArray refused = R"({"success": false, "message": "Không có quyền"})";
        const QByteArray notJson = "<html>maintenance</html>";
        const QStringList lists{"searchProducts", "searchProductsCatalog", "getProductUnitProducts",
                                "getProductToppingIds", "getProductFavouriteIds",
                                "searchCatalogTaxCategories", "searchCatalogProductCategories",
                                "searchCatalogProductUnits"};
        // Each of the eight list reads gets the same three answers, making 24 rows. A new list
        // read has to be added both here and in runRead.
        for (const QString& op : lists) {
            // An id read without results prints as "ids " with its trailing blank, because nothing
            // follows the prefix.
            const QString empty = op.startsWith("getProduct") && op.endsWith("Ids") ? "ids " : "list 0";
            // The lists the forms and the catalogue show: a refusal or an unreadable answer is
            // a failure, never an empty catalogue or a product without sizes.
            const bool catalogue = op == QLatin1String("searchProductsCatalog") || op == QLatin1String("searchProducts")
                                   || op == QLatin1String("getProductUnitProducts")
                                   || op.startsWith(QLatin1String("searchCatalog"));
            // The toppings and favourites reads take a refusal as an empty list; the other six
            // pass on the server's message as a ServerException.
            QTest::addRow("%s: success false", qPrintable(op))
                << op << 200 << refused << (catalogue ? QStringLiteral("ServerException: Không có quyền") : empty);
            // A body that is not the back office's JSON is unreadable for every list.
            QTest::addRow("%s: not JSON", qPrintable(op))
                << op << 200 << notJson << QStringLiteral("ServerException: Invalid response format");
            // The server's own text, "no route", is replaced: a 404 gives the fixed product
            // message with its code, even for tax, category and unit look-ups.
            QTest::addRow("%s: 404", qPrintable(op)) << op << 404 << QByteArray(R"({"message": "no route"})")
                                                     << "NotFoundException: Product not found [NOT_FOUND]";
        }
        // The scan goes by the data alone, so a product is accepted even though the answer says it
        // failed.
        QTest::newRow("searchProductByCode ignores success false")
            << "searchProductByCode" << 200
            << QByteArray(R"({"success": false, "data": [{"product_id": "101"}]})") << "product 101";
        QTest::newRow("searchProductByCode: empty list") << "searchProductByCode" << 200
                                                          << QByteArray(R"({"data": []})") << "none";
        // An object where a list is expected counts as no match, even if it looks like a product.
        QTest::newRow("searchProductByCode: object data") << "searchProductByCode" << 200
                                                           << QByteArray(R"({"data": {"product_id": "1"}})") << "none";
        QTest::newRow("searchProductByCode: not JSON") << "searchProductByCode" << 200 << notJson
                                                       << "ServerException: Invalid response format";
        // Searches drop a bad row and go on, but a scan wants the first row itself, so a bad one
        // is a failure and not a missing product.
        QTest::newRow("searchProductByCode: first row not an object")
            << "searchProductByCode" << 200 << QByteArray(R"({"data": ["101"]})")
            << "ServerException: Failed to search product: the first product row is not an object";
        // The reader's own message, naming the field and the type it got, is kept behind a prefix
        // that tells which read failed.
        QTest::newRow("searchProductByCode: unreadable row")
            << "searchProductByCode" << 200 << QByteArray(R"({"data": [{"product_id": 101}]})")
            << "ServerException: Failed to search product: \"product_id\" must be a text or null, got number";
        QTest::newRow("getProductById ignores success false")
            << "getProductById" << 200 << QByteArray(R"({"success": false, "data": {"product_id": "101"}})")
            << "product 101";
        // A null product has the same wording as a 404 but is a ServerException without a code, so
        // callers that tell the two apart must look at the type.
        QTest::newRow("getProductById: data null") << "getProductById" << 200 << QByteArray(R"({"data": null})")
                                                    << "ServerException: Product not found";
        // A bare {} is no word of the back office: unreadable, not a missing product.
        QTest::newRow("getProductById: {}") << "getProductById" << 200 << QByteArray("{}")
                                            << "ServerException: Invalid response format";
        QTest::newRow("getProductById: not JSON") << "getProductById" << 200 << notJson
                                                  << "ServerException: Invalid response format";
        QTest::newRow("getProductById: unreadable row")
            << "getProductById" << 200 << QByteArray(R"({"data": {"product_id": 101}})")
            << "ServerException: Failed to get product: \"product_id\" must be a text or null, got number";
        // The numeric id and the bare 3 are both unreadable, which leaves one product of three.
        QTest::newRow("searchProducts drops unreadable rows")
            << "searchProducts" << 200
            << QByteArray(R"({"data": [{"product_id": 1}, {"product_id": "2"}, 3]})") << "list 1";
        // The list may sit two levels deep. The number 5 becomes text, the blank id and the bare
        // text T9 are dropped, and " 6" is trimmed, giving 5 and 6.
        QTest::newRow("toppings: nested list, blank and text rows")
            << "getProductToppingIds" << 200
            << QByteArray(R"({"data": {"data": [{"topping_id": 5}, {"topping_id": ""}, "T9", {"topping_id": " 6"}]}})")
            << "ids 5, 6";
        // Look-up lists are also found two levels deep, and the row without a tax_category_id is
        // left out.
        QTest::newRow("tax look-up: nested data list")
            << "searchCatalogTaxCategories" << 200
            << QByteArray(R"({"data": {"data": [{"tax_category_id": "T"}, {"category_name": "no id"}]}})")
            << "list 1";
        // For a 500, a readable message is shown as sent, with the status number as the code.
        QTest::newRow("500 with a message") << "getProductUnitProducts" << 500
                                            << QByteArray(R"({"message": "Lỗi cơ sở dữ liệu"})")
                                            << "ServerException: Lỗi cơ sở dữ liệu [500]";
        // A body that isn't JSON has no message to take, so the general text is used; the page's
        // own words are not shown.
        QTest::newRow("502 with a text body") << "searchProducts" << 502 << QByteArray("Bad gateway")
                                              << "ServerException: Server error [502]";
        // A message that isn't text is ignored, and the error field is not used in its place.
        QTest::newRow("500 with a number as message") << "getProductById" << 500
                                                      << QByteArray(R"({"message": 42, "error": "x"})")
                                                      << "ServerException: Server error [500]";
        // A 401 has its own exception type and the code UNAUTHORIZED in place of the number, so
        // callers can tell a lost session from a server fault.
        QTest::newRow("401 without message") << "searchCatalogProductUnits" << 401 << QByteArray("{}")
                                             << "UnauthorizedException: Server error [UNAUTHORIZED]";
        // The server's wording replaces the general text, while the type and code stay as in the
        // row above.
        QTest::newRow("401 with message") << "getProductById" << 401
                                          << QByteArray(R"({"message": "Phiên đăng nhập đã hết hạn"})")
                                          << "UnauthorizedException: Phiên đăng nhập đã hết hạn [UNAUTHORIZED]";
    }
    void answerRules()
    {
        QFETCH(QString, operation);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, expected);
        // Bodies that parse are served byte for byte as JSON with the row's status; the others are
        // served as text. The first branch names Failure outright so that both sides of the
        // conditional have one type.
        office.server->fail(tryParseJson(body) ? Failure{FakeReply::raw(body, "application/json", status)}
                                               : Failure::text(QString::fromUtf8(body), status));
        QCOMPARE(runRead(operation), expected);
        // One request for each read means no silent repeat, even after a 401 or a 5xx answer.
        QCOMPARE(office.server->requestCount(), 1);
    }

    void transportFailures()
    {
        // Account 99 has no session. That error must reach the caller as the read's own
        // ServerException with its prefix, not as a raw internal exception.
        QCOMPARE(describeOutcome(source->getProductToppingIds(QStringLiteral("99"), SignedInOwnerBackOffice::kLocationId, "101")),
                 QStringLiteral("ServerException: Failed to get product toppings: Bad state: No active session for account 99"));
        QCOMPARE(describeOutcome(source->searchCatalogProductUnits(QStringLiteral("99"), SignedInOwnerBackOffice::kAccountId, SignedInOwnerBackOffice::kLocationId)),
                 QStringLiteral("ServerException: Catalog search failed: Bad state: No active session for account 99"));

        // Always keeps the fault in place for each request, so a repeated attempt could not slip
        // through to a good answer.
        office.server->fail(Failure::drop(), brix::testing::FakeBackOffice::Always);
        QCOMPARE(describeOutcome(source->searchProducts(key, SignedInOwnerBackOffice::kLocationId, "trà")),
                 QStringLiteral("NetworkException: No internet connection"));
        // The dropped connection has to be lifted first, or the next read would end in a network
        // failure before any time-out.
        office.server->clearFailures();

        // A client with short time-outs against an answer held back.
        auto quick = std::make_shared<ApiClientRegistry>(office.registry()->sessionManager(), nullptr,
                                                         BrixApiTimeouts{std::chrono::milliseconds(150),
                                                                         std::chrono::milliseconds(150)});
        // The new registry shares the session manager, so the same key still finds its session and
        // the time-outs are what changes.
        ProductRemoteDataSource slow(quick);
        // The answer is held for 2000 ms against a limit of 150 ms, a gap wide enough for the
        // time-out to come first on a slow machine too.
        office.server->fail(Failure::delay(2000));
        QCOMPARE(describeOutcome(slow.getProductById(key, SignedInOwnerBackOffice::kLocationId, "101")),
                 QStringLiteral("TimeoutException: Request timeout [TIMEOUT]"));
    }
};

BRIX_TEST_CLASS(ProductRemoteDataSourceTest)
#include "product_remote_data_source_test.moc"
