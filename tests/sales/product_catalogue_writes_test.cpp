/*
 * Sends the product writes of ProductRemoteDataSource to a test back office that keeps a store and
 * records the requests it gets. A test calls a write, waits for it, and then looks at the last
 * recorded request, at the store, or at the outcome put into words by describeOutcome. As the last
 * request changes with each call, it has to be read before the next one. The answer table works
 * the other way round: it sets the server's reply first and then checks what one write makes of
 * it.
 */
#include "sales/data/datasources/product_remote_data_source.h"
#include "json_text.h"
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
using brix::testing::RecordedRequest;
using brix::testing::SignedInOwnerBackOffice;

using brix::testing::parseJson;

namespace {


// Four leading bytes, 64 filler bytes and two closing ones, 70 in all. There is no picture in it,
// which is enough here because the tests compare the bytes sent and never draw them. The lengths
// are given so that the bytes are taken by count.
const QByteArray kJpeg = QByteArray("\xFF\xD8\xFF\xE0", 4) + QByteArray(64, 'j') + QByteArray("\xFF\xD9", 2);

}  // namespace

// QObject has to stay the first base, as moc requires. The fixture supplies source, key and
// office, which the slots share.
class ProductCatalogueWritesTest : public QObject, private brix::testing::RemoteSourceFixture<ProductRemoteDataSource> {
    Q_OBJECT

    const Json* stored(const char* collection, const char* idKey, const std::string& id)
    {
        // Gives null when the store holds no such record. The lifecycle test relies on that to
        // prove a deletion, and elsewhere dereferences the result for a product it has just
        // created.
        return office.server->store().find(collection, idKey, id);
    }

    // One write of every kind, by name, for the answer-rule table.
    QString runWrite(const QString& operation)
    {
        const QList<MenuImageUpload> photos{{kJpeg, QStringLiteral("menu-1.jpg")}};
        // The entries are lambdas, so building the table sends nothing and just the chosen write
        // runs. They capture by reference, which holds because the call happens before photos goes
        // out of scope.
        const QHash<QString, std::function<QString()>> writes{
            {"createProduct", [&] { return describeOutcome(source->createProduct(key, SignedInOwnerBackOffice::kAccountId, parseJson(R"({"product_name": "Cà phê muối"})"), SignedInOwnerBackOffice::kLocationId)); }},
            {"updateProduct", [&] { return describeOutcome(source->updateProduct(key, SignedInOwnerBackOffice::kAccountId, parseJson(R"({"price": 21000})"), SignedInOwnerBackOffice::kLocationId, "101")); }},
            {"deleteProduct", [&] { return describeOutcome(source->deleteProduct(key, SignedInOwnerBackOffice::kLocationId, "106")); }},
            {"createCatalogProductUnit", [&] { return describeOutcome(source->createCatalogProductUnit(key, SignedInOwnerBackOffice::kAccountId, SignedInOwnerBackOffice::kLocationId, "Hũ")); }},
            {"createProductUnitProducts", [&] { return describeOutcome(source->createProductUnitProducts(key, SignedInOwnerBackOffice::kAccountId, SignedInOwnerBackOffice::kLocationId, parseJson(R"({"unit_name": "XL", "price": 30000})"), "101")); }},
            {"updateProductUnitProducts", [&] { return describeOutcome(source->updateProductUnitProducts(key, SignedInOwnerBackOffice::kAccountId, SignedInOwnerBackOffice::kLocationId, parseJson(R"({"product_unit_id": "U101L", "price": 26000})"), "101")); }},
            {"updateProductToppings", [&] { return describeOutcome(source->updateProductToppings(key, SignedInOwnerBackOffice::kAccountId, "ACC-1001", SignedInOwnerBackOffice::kLocationId, "101", {"T1"})); }},
            {"updateProductFavourites", [&] { return describeOutcome(source->updateProductFavourites(key, SignedInOwnerBackOffice::kAccountId, {"F2"}, SignedInOwnerBackOffice::kLocationId, "101")); }},
            {"updateProductImage", [&] { return describeOutcome(source->updateProductImage(key, QStringLiteral("den.jpg"), kJpeg, "101")); }},
            {"analyzeMenuImage", [&] { return describeOutcome(source->analyzeMenuImage(key, SignedInOwnerBackOffice::kAccountId, photos, SignedInOwnerBackOffice::kLocationId, std::nullopt)); }},
        };
        // An unknown name yields an empty std::function, and calling that throws
        // std::bad_function_call. An operation added to answerRules_data therefore needs an entry
        // of the same name in this table.
        return writes.value(operation)();
    }

private slots:
    // Qt Test runs init and cleanup around each test slot and around each row of a table, so every
    // row of answerRules starts its own source.
    void init() { startSource(); }
    void cleanup() { stopSource(); }

    // Takes one product from creation to deletion. The order matters: later steps use the id 111
    // given by the first, the size update needs the size created before it, and the closing read
    // expects the product to be gone.
    void productLifecycle()
    {
        // The body claims account 7 and location 9 on purpose. The request must carry 1001 and 1,
        // so the arguments win over what the body says.
        const auto id = brix::testing::wait(source->createProduct(
            key, SignedInOwnerBackOffice::kAccountId, parseJson(R"({"product_name": "Cà phê muối", "price": 32000, "account_id": 7, "location_id": 9})"),
            SignedInOwnerBackOffice::kLocationId));
        // The rest of the test writes "111" out in full, so this check is what shows that those
        // steps speak of the product just created.
        QCOMPARE(id, std::optional<QString>(QStringLiteral("111")));
        RecordedRequest request = office.server->lastRequest();
        // The location travels twice, as a query item and inside the body.
        QCOMPARE(request.queryItems.value("locationId"), QStringLiteral("1"));
        QCOMPARE(request.jsonBody(), parseJson(R"({"product_name": "Cà phê muối", "price": 32000,
            "account_id": 1001, "location_id": 1})"));
        QCOMPARE((*stored("products", "product_id", "111"))["product_name"], Json("Cà phê muối"));

        // The body names product "1" while the call names "111". Both the path and the sent
        // product_id must be "111", so a stale id in the body cannot redirect the update.
        brix::testing::wait(source->updateProduct(key, SignedInOwnerBackOffice::kAccountId, parseJson(R"({"product_id": "1", "price": 35000})"), SignedInOwnerBackOffice::kLocationId, "111"));
        request = office.server->lastRequest();
        QCOMPARE(request.method, QStringLiteral("PUT"));
        QCOMPARE(request.path, QStringLiteral("/api/product/111"));
        QCOMPARE(request.jsonBody(), parseJson(R"({"product_id": "111", "price": 35000, "location_id": 1, "account_id": 1001})"));
        QCOMPARE((*stored("products", "product_id", "111"))["price"], Json(35000));

        brix::testing::wait(source->createProductUnitProducts(
            key, SignedInOwnerBackOffice::kAccountId, SignedInOwnerBackOffice::kLocationId, parseJson(R"({"unit_name": "M", "price": 32000, "default_unit": "1"})"), "111"));
        request = office.server->lastRequest();
        QCOMPARE(request.path, QStringLiteral("/api/product/111/units"));
        // A size is wrapped in "params" with accountId and locationId beside it, unlike the
        // product body, where account_id and location_id are merged among the product's own keys.
        QCOMPARE(request.jsonBody(), parseJson(R"({"params": {"unit_name": "M", "price": 32000, "default_unit": "1"},
            "accountId": 1001, "locationId": 1})"));
        // "U111-1" is the id of the size created in the step before. The list read afterwards
        // holds one size at 33000, which shows that the old one was changed and no second one
        // added.
        brix::testing::wait(source->updateProductUnitProducts(
            key, SignedInOwnerBackOffice::kAccountId, SignedInOwnerBackOffice::kLocationId, parseJson(R"({"product_unit_id": "U111-1", "price": 33000, "origin": {"price": 32000}})"), "111"));
        QCOMPARE(office.server->lastRequest().method, QStringLiteral("PUT"));
        const QList<Json> sizes = brix::testing::wait(source->getProductUnitProducts(key, SignedInOwnerBackOffice::kLocationId, "111"));
        QCOMPARE(sizes.size(), 1);
        QCOMPARE(sizes[0]["price"], Json(33000));

        // Of the four ids the blank and the empty one are dropped, and the two left are sent as
        // objects in their given order.
        brix::testing::wait(source->updateProductToppings(key, SignedInOwnerBackOffice::kAccountId, "ACC-1001", SignedInOwnerBackOffice::kLocationId, "111", {"T1", " ", "", "T2"}));
        QCOMPARE(office.server->lastRequest().jsonBody(), parseJson(R"({"accountId": 1001, "accountNo": "ACC-1001",
            "locationId": 1, "toppings": [{"topping_id": "T1"}, {"topping_id": "T2"}]})"));
        QCOMPARE(describeOutcome(source->getProductToppingIds(key, SignedInOwnerBackOffice::kLocationId, "111")), QStringLiteral("ids T1,T2"));
        // An empty list is still sent, as an empty array, because that is how the toppings are
        // cleared. If the call were skipped, the read below would still give T1 and T2.
        brix::testing::wait(source->updateProductToppings(key, SignedInOwnerBackOffice::kAccountId, "ACC-1001", SignedInOwnerBackOffice::kLocationId, "111", {}));
        QCOMPARE(office.server->lastRequest().jsonBody()["toppings"], Json::array());
        QCOMPARE(describeOutcome(source->getProductToppingIds(key, SignedInOwnerBackOffice::kLocationId, "111")), QStringLiteral("ids "));

        // Favourites drop blank ids as toppings do, but their body has no accountNo.
        brix::testing::wait(source->updateProductFavourites(key, SignedInOwnerBackOffice::kAccountId, {"F1", "  ", "F3"}, SignedInOwnerBackOffice::kLocationId, "111"));
        QCOMPARE(office.server->lastRequest().jsonBody(), parseJson(R"({"accountId": 1001, "locationId": 1,
            "favourites": [{"favourite_id": "F1"}, {"favourite_id": "F3"}]})"));
        QCOMPARE(describeOutcome(source->getProductFavouriteIds(key, SignedInOwnerBackOffice::kLocationId, "111")), QStringLiteral("ids F1,F3"));

        brix::testing::wait(source->deleteProduct(key, SignedInOwnerBackOffice::kLocationId, "111"));
        request = office.server->lastRequest();
        QCOMPARE(request.method, QStringLiteral("DELETE"));
        // The raw path includes the query, so this shows that the location of a deletion goes in
        // the address, and the next check that nothing goes in the body.
        QCOMPARE(request.rawPath, QByteArray("/api/product/111?locationId=1"));
        QVERIFY(request.body.isEmpty());
        QVERIFY(!stored("products", "product_id", "111"));
        // Reading the favourites of a deleted product is an error and not an empty list, so a
        // caller can tell "no favourites" from "no product".
        QCOMPARE(describeOutcome(source->getProductFavouriteIds(key, SignedInOwnerBackOffice::kLocationId, "111")),
                 QStringLiteral("NotFoundException: Product not found [NOT_FOUND]"));
    }

    void catalogueSize()
    {
        // The blanks around the name are cut before sending, and the new id comes back as a
        // number. The caller gives just the name; description, unit_type and time_qty are filled
        // in by the source.
        QCOMPARE(describeOutcome(source->createCatalogProductUnit(key, SignedInOwnerBackOffice::kAccountId, SignedInOwnerBackOffice::kLocationId, "  Hũ  ")), QStringLiteral("id 11"));
        QCOMPARE(office.server->lastRequest().jsonBody(), parseJson(R"({"unit_name": "Hũ", "description": "",
            "unit_type": "1", "time_qty": "0", "locationId": 1, "accountId": 1001})"));
        QCOMPARE(office.server->lastRequest().queryItems.value("locationId"), QStringLiteral("1"));
        // The back office refuses a second size of the same name.
        QCOMPARE(describeOutcome(source->createCatalogProductUnit(key, SignedInOwnerBackOffice::kAccountId, SignedInOwnerBackOffice::kLocationId, "hũ")),
                 QStringLiteral("ServerException: Đơn vị tính đã tồn tại"));
    }

    void imageUploadBody()
    {
        const QByteArray png = QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(32, 'p');
        // A blank file name falls back to "product.jpg" whatever the bytes are: this upload has
        // other contents and still gets that name.
        QCOMPARE(describeOutcome(source->updateProductImage(key, QStringLiteral("   "), png, "107")), QStringLiteral("ok"));
        const RecordedRequest request = office.server->lastRequest();
        QCOMPARE(request.rawPath, QByteArray("/api/product/update-image/107"));
        // Only the start is compared because the header goes on with a boundary.
        QVERIFY(request.header("Content-Type").startsWith("multipart/form-data"));
        QCOMPARE(request.parts.size(), 1);
        QCOMPARE(request.parts[0].name, QStringLiteral("image"));
        QCOMPARE(request.parts[0].fileName, std::optional<QString>(QStringLiteral("product.jpg")));
        // The image part is sent with the general binary type, where the photos of a menu analysis
        // are sent as image/jpeg.
        QCOMPARE(request.parts[0].contentType, QStringLiteral("application/octet-stream"));
        QCOMPARE(request.parts[0].data, png);

        // A given name is kept, less the blanks around it. This upload also replaces the one
        // above, which the read at the end of the test depends on.
        QCOMPARE(describeOutcome(source->updateProductImage(key, QStringLiteral(" bac-xiu.jpg "), kJpeg, "107")), QStringLiteral("ok"));
        QCOMPARE(office.server->lastRequest().parts[0].fileName, std::optional<QString>(QStringLiteral("bac-xiu.jpg")));

        // The product's image address now serves the upload.
        const ProductDto product = brix::testing::wait(source->getProductById(key, SignedInOwnerBackOffice::kLocationId, "107"));
        HttpCallOptions picture;
        picture.wantsFile = true;
        const HttpResponse image =
            brix::testing::wait(office.registry()->clientFor(key)->get(*product.imageUrl, Json::object(), picture));
        // The address must give the second upload and not the first, so the bytes are compared
        // with kJpeg and not with png.
        QCOMPARE(image.rawBody, kJpeg);
    }

    void menuAnalysisBody()
    {
        // The second photo is one byte longer than the first, so the check of its data below would
        // catch the same photo being sent twice.
        const QList<MenuImageUpload> photos{{kJpeg, QStringLiteral("menu-1.jpg")},
                                            {kJpeg + "2", QStringLiteral("menu-2.jpg")}};
        const QList<Json> rows =
            brix::testing::wait(source->analyzeMenuImage(key, SignedInOwnerBackOffice::kAccountId, photos, SignedInOwnerBackOffice::kLocationId, QStringLiteral(" gemini ")));
        QCOMPARE(rows.size(), 4);
        QCOMPARE(rows[0]["product_name"], Json("Cà phê muối"));
        const RecordedRequest request = office.server->lastRequest();
        // Unlike the creation of a product, an analysis puts nothing in the query: account and
        // location are form fields and so arrive as text.
        QVERIFY(request.rawQuery.isEmpty());
        QCOMPARE(request.formField("accountId"), std::optional<QString>(QStringLiteral("1001")));
        QCOMPARE(request.formField("locationId"), std::optional<QString>(QStringLiteral("1")));
        QCOMPARE(request.formField("provider"), std::optional<QString>(QStringLiteral("gemini")));
        // Both photos share the field name "images[]", so their order in the request is what tells
        // them apart, and it has to follow the list passed in.
        const auto images = request.files("images[]");
        QCOMPARE(images.size(), 2);
        QCOMPARE(images[0].fileName, std::optional<QString>(QStringLiteral("menu-1.jpg")));
        QCOMPARE(images[1].fileName, std::optional<QString>(QStringLiteral("menu-2.jpg")));
        QCOMPARE(images[0].contentType, QStringLiteral("image/jpeg"));
        QCOMPARE(images[1].data, kJpeg + "2");

        // A blank provider leaves the field out altogether instead of sending it empty. A name
        // with blanks around it, as in the call above, is trimmed and sent.
        brix::testing::wait(source->analyzeMenuImage(key, SignedInOwnerBackOffice::kAccountId, photos, SignedInOwnerBackOffice::kLocationId, QStringLiteral("   ")));
        QVERIFY(!office.server->lastRequest().formField("provider"));

        // Cleared so that the count below covers just the next call. With no photos the source
        // answers with an empty list and sends no request, even though a provider is given.
        office.server->clearRequests();
        QCOMPARE(describeOutcome(source->analyzeMenuImage(key, SignedInOwnerBackOffice::kAccountId, {}, SignedInOwnerBackOffice::kLocationId, QStringLiteral("openai"))),
                 QStringLiteral("list 0"));
        QCOMPARE(office.server->requestCount(), 0);
    }

    // What each write gives for each kind of answer.
    void answerRules_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");  // served as JSON when it parses, else as text
        QTest::addColumn<QString>("expected");

        // The names are plain C strings because QTest::addRow formats its row title in the manner
        // of printf, which cannot take a QString.
        struct Rule {
            const char* operation;
            const char* failureCode;
        };
        // The failure code is the text a caller sees when the server refuses without giving a
        // message. Each operation here must also be a name that runWrite knows.
        const Rule rules[] = {
            {"createProduct", "create_product_failed"},
            {"updateProduct", "update_product_failed"},
            {"deleteProduct", "delete_product_failed"},
            {"createCatalogProductUnit", "create_product_unit_failed"},
            {"createProductUnitProducts", "create_product_unit_products_failed"},
            {"updateProductUnitProducts", "update_product_unit_products_failed"},
            {"updateProductToppings", "update_product_toppings_failed"},
            {"updateProductFavourites", "update_product_favourites_failed"},
            {"updateProductImage", "update_product_image_failed"},
            {"analyzeMenuImage", "analyze_menu_image_failed"},
        };
        // Gives nine rows to each of the ten writes, 90 in all, so a new write gets the common
        // rules by one entry in the array above.
        for (const Rule& rule : rules) {
            const QString op = QLatin1String(rule.operation);
            // Not the back office's envelope saying so: nobody knows whether it was saved.
            // Only a deletion may be answered with nothing.
            const QString unreadable = QStringLiteral("ServerException: Invalid response format");
            QTest::addRow("%s: list answer", rule.operation) << op << 200 << QByteArray("[]") << unreadable;
            QTest::addRow("%s: empty object", rule.operation) << op << 200 << QByteArray("{}") << unreadable;
            QTest::addRow("%s: object without success", rule.operation)
                << op << 200 << QByteArray(R"({"message": "ok", "data": {}})") << unreadable;
            // The flag has to be a JSON boolean. The text "true" does not count as success, and
            // the answer is treated like one without the flag.
            QTest::addRow("%s: success as text", rule.operation)
                << op << 200 << QByteArray(R"({"success": "true"})") << unreadable;
            QTest::addRow("%s: text answer", rule.operation) << op << 200 << QByteArray("OK") << unreadable;
            QTest::addRow("%s: empty answer", rule.operation)
                << op << 200 << QByteArray() << (op == QLatin1String("deleteProduct") ? QStringLiteral("ok") : unreadable);
            // Status 200 is not enough: a false flag makes the write fail. Without a message the
            // write's own code is shown, and with one, as in the next row, the message takes its
            // place.
            QTest::addRow("%s: success false", rule.operation)
                << op << 200 << QByteArray(R"({"success": false})")
                << QStringLiteral("ServerException: ") + QLatin1String(rule.failureCode);
            QTest::addRow("%s: success false with message", rule.operation)
                << op << 200 << QByteArray(R"({"success": false, "message": "Sản phẩm đang được dùng"})")
                << "ServerException: Sản phẩm đang được dùng";
            // The answer is an empty object, so the wording and the code in brackets come from the
            // client side. They are the same for each write, also for those that name no product.
            QTest::addRow("%s: 404", rule.operation) << op << 404 << QByteArray("{}")
                                                     << "NotFoundException: Product not found [NOT_FOUND]";
        }
        // The id of a product is handed on as text, so the number 77 is accepted and converted.
        QTest::newRow("createProduct: numeric id") << "createProduct" << 200
                                                   << QByteArray(R"({"success": true, "data": {"product_id": 77}})")
                                                   << "id 77";
        // The save itself succeeded, so an absent id is reported as no value and not as an
        // exception. The empty id in the next row is treated the same way.
        QTest::newRow("createProduct: no data") << "createProduct" << 200 << QByteArray(R"({"success": true})")
                                                << "none";
        QTest::newRow("createProduct: empty id") << "createProduct" << 200 << QByteArray(R"({"success": true, "data": {"product_id": ""}})")
                                                 << "none";
        // A message that is not text is still shown, here as "42", and does not give way to the
        // failure code.
        QTest::newRow("createProduct: message that is a number")
            << "createProduct" << 200 << QByteArray(R"({"success": false, "message": 42})") << "ServerException: 42";
        QTest::newRow("unit id as text") << "createCatalogProductUnit" << 200
                                         << QByteArray(R"({"success": true, "data": {"product_unit_id": "12"}})") << "id 12";
        // Unlike a product id, this one is a whole number: the text "12" is parsed, and 12.7 loses
        // its fraction and gives 12.
        QTest::newRow("unit id as a real") << "createCatalogProductUnit" << 200
                                           << QByteArray(R"({"success": true, "data": {"product_unit_id": 12.7}})") << "id 12";
        // 1e30 is far above the largest 64-bit integer, about 9.2e18, and converting such a real
        // in C++ is undefined, so the range has to be checked before the cast.
        QTest::newRow("unit id beyond 64 bits") << "createCatalogProductUnit" << 200
                                                << QByteArray(R"({"success": true, "data": {"product_unit_id": 1e30}})") << "none";
        // This is 2^64 - 1, which fits an unsigned 64-bit integer but not a signed one. A bare
        // cast would give -1 as the id, so no value is expected.
        QTest::newRow("unit id largest unsigned") << "createCatalogProductUnit" << 200
                                                  << QByteArray(R"({"success": true, "data": {"product_unit_id": 18446744073709551615}})")
                                                  << "none";
        QTest::newRow("unit id not a number") << "createCatalogProductUnit" << 200
                                              << QByteArray(R"({"success": true, "data": {"product_unit_id": "abc"}})") << "none";
        QTest::newRow("unit without data") << "createCatalogProductUnit" << 200 << QByteArray(R"({"success": true})")
                                           << "none";
        QTest::newRow("update ignores data") << "updateProduct" << 200 << QByteArray(R"({"success": true, "data": 1})") << "ok";
        // An analysis whose data is not a list counts as having found nothing; it does not throw,
        // since the flag says success.
        QTest::newRow("analysis: data object") << "analyzeMenuImage" << 200
                                               << QByteArray(R"({"success": true, "data": {"rows": []}})") << "list 0";
        // The bare 1 is dropped, but the empty object stays, so two of the three elements are
        // left. A caller must be ready for rows without a product name.
        QTest::newRow("analysis: only objects kept") << "analyzeMenuImage" << 200
                                                     << QByteArray(R"({"success": true, "data": [{"product_name": "a"}, 1, {}]})")
                                                     << "list 2";
        // With an error status the number is added in brackets after the message, which the
        // refusals answered with 200 do not have.
        QTest::newRow("write 500") << "updateProductToppings" << 500 << QByteArray(R"({"message": "Lỗi máy chủ"})")
                                   << "ServerException: Lỗi máy chủ [500]";
    }
    void answerRules()
    {
        QFETCH(QString, operation);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, expected);
        // The reply has to be set before the write runs. A body that parses is served as JSON with
        // its bytes unchanged; "OK" and the empty body do not parse and go out as text.
        office.server->fail(tryParseJson(body) ? Failure{FakeReply::raw(body, "application/json", status)}
                                               : Failure::text(QString::fromUtf8(body), status));
        QCOMPARE(runWrite(operation), expected);
        // A write is sent once, whatever the answer. Repeating it after an unclear reply could
        // save the same thing twice, as the first request may have gone through.
        QCOMPARE(office.server->requestCount(), 1);
    }

    void failurePrefixes()
    {
        // Account 42 has no session, so the calls below fail on the client side. Each write then
        // puts its own "Failed to ..." in front of the cause, while the refusals in answerRules
        // come without such a prefix.
        const QString missing = QStringLiteral("Bad state: No active session for account 42");
        const QString other = QStringLiteral("42");
        QCOMPARE(describeOutcome(source->createProduct(other, SignedInOwnerBackOffice::kAccountId, Json::object(), SignedInOwnerBackOffice::kLocationId)),
                 "ServerException: Failed to create product: " + missing);
        QCOMPARE(describeOutcome(source->deleteProduct(other, SignedInOwnerBackOffice::kLocationId, "1")), "ServerException: Failed to delete product: " + missing);
        // An empty list of favourites does not cut the call short: the session is still looked up
        // and its absence reported.
        QCOMPARE(describeOutcome(source->updateProductFavourites(other, SignedInOwnerBackOffice::kAccountId, {}, SignedInOwnerBackOffice::kLocationId, "1")),
                 "ServerException: Failed to update product favourites: " + missing);
        QCOMPARE(describeOutcome(source->updateProductImage(other, std::nullopt, kJpeg, "1")),
                 "ServerException: Failed to update product image: " + missing);
        // A photo is passed because an analysis without one can answer with an empty list and send
        // nothing, as menuAnalysisBody shows, which would not exercise the prefix.
        QCOMPARE(describeOutcome(source->analyzeMenuImage(other, SignedInOwnerBackOffice::kAccountId, {{kJpeg, "a.jpg"}}, SignedInOwnerBackOffice::kLocationId, std::nullopt)),
                 "ServerException: Failed to analyze menu image: " + missing);
    }
};

BRIX_TEST_CLASS(ProductCatalogueWritesTest)
#include "product_catalogue_writes_test.moc"
