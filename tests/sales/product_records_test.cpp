#include "sales/data/datasources/product_rows.h"
#include "json_text.h"
#include "sales/data/dtos/product_dto.h"
#include "sales/domain/models/product.h"
#include "test_registry.h"

#include <QTest>

#include <cmath>
#include <limits>

using namespace brix;
using namespace brix::product_rows;

using brix::testing::parseJson;

namespace {

// Folds an optional text into one string, so that a QString column in a table can expect either a
// value or its absence. Absent and empty stay apart: no value prints as <null>, an empty text
// prints as nothing.
QString orNull(const std::optional<QString>& text)
{
    return text.value_or(QStringLiteral("<null>"));
}

}  // namespace

class ProductRecordsTest : public QObject {
    Q_OBJECT
private slots:
    // Ids arrive as numbers or texts and leave as trimmed text. A zero, a blank text and the word
    // null all mean no id, whether sent as a number or quoted: 0 and "0" both give no value, while
    // "  15 " gives 15.
    void idStringFromJson_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<QString>("expected");
        QTest::newRow("number 15") << QByteArray("15") << "15";
        QTest::newRow("text with blanks") << QByteArray(R"("  15 ")") << "15";
        QTest::newRow("number 0") << QByteArray("0") << "<null>";
        QTest::newRow("text 0") << QByteArray(R"("0")") << "<null>";
        QTest::newRow("empty text") << QByteArray(R"("  ")") << "<null>";
        QTest::newRow("text null") << QByteArray(R"("null")") << "<null>";
        QTest::newRow("null") << QByteArray("null") << "<null>";
        // An id need not be numeric, so turning ids into integers would lose this one.
        QTest::newRow("text id") << QByteArray(R"("U101S")") << "U101S";
    }
    void idStringFromJson()
    {
        QFETCH(QByteArray, value);
        QFETCH(QString, expected);
        // The brix:: prefix is needed because the slot has the same name and hides the free
        // function inside the class. The parse result is dereferenced unchecked, so each row of
        // the table must hold valid JSON; the word null is valid and parses to a JSON null.
        QCOMPARE(orNull(brix::idStringFromJson(*tryParseJson(value))), expected);
    }

    // Numbers may come as texts with blanks around them. What can't be read as a number gives 0
    // instead of an exception, and that includes true, which does not count as 1.
    void doubleFromJson_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<double>("expected");
        QTest::newRow("integer") << QByteArray("25000") << 25000.0;
        QTest::newRow("real") << QByteArray("12.5") << 12.5;
        QTest::newRow("text") << QByteArray(R"(" 12.5 ")") << 12.5;
        QTest::newRow("text not a number") << QByteArray(R"("abc")") << 0.0;
        QTest::newRow("null") << QByteArray("null") << 0.0;
        QTest::newRow("boolean") << QByteArray("true") << 0.0;
        QTest::newRow("list") << QByteArray("[1]") << 0.0;
    }
    void doubleFromJson()
    {
        QFETCH(QByteArray, value);
        QFETCH(double, expected);
        // QCOMPARE compares doubles with a relative tolerance, which shrinks to nothing at zero,
        // so the rows that expect 0.0 demand an exact zero.
        QCOMPARE(brix::doubleFromJson(*tryParseJson(value)), expected);
    }

    void productRowDefaults()
    {
        // This row mixes the loose fields: a price sent as text, a default size id sent as a
        // number, and sizes with missing, unreadable and null values. They must be read without
        // failing the row.
        const ProductDto dto = ProductDto::fromJson(parseJson(R"({
            "product_id": "101", "price": "12.5", "default_product_unit_id": 15,
            "units": [{"product_unit_id": "a"}, {"product_unit_id": "b", "quantity": "x", "price": null}]})"));
        QCOMPARE(dto.price, 12.5);
        QCOMPARE(dto.taxRate, 0.0);
        // The numeric 15 becomes the text 15. The product's own id is stricter: a number there
        // fails the row, as productRowWithMistypedFieldFails shows.
        QCOMPARE(dto.defaultProductUnitId, std::optional<QString>(QStringLiteral("15")));
        QVERIFY(!dto.isActive);
        QCOMPARE(dto.units.size(), 2);
        // A missing quantity and an unreadable one differ: size a has no such key and gets the
        // neutral rate 1, while size b sends "x" and gets 0.
        QCOMPARE(dto.units[0].conversionRate, 1.0);  // no quantity
        QCOMPARE(dto.units[1].conversionRate, 0.0);  // quantity that is not a number
        QCOMPARE(dto.units[1].price, 0.0);
        QCOMPARE(ProductDto::fromJson(parseJson(R"({"price": "abc"})")).price, 0.0);
        QCOMPARE(ProductDto::fromJson(parseJson("{}")).price, 0.0);
    }

    // The strict side of the reader. A wrong type in an id, name, flag, size or category throws,
    // whereas a bad price only turns into 0. The list readers rely on the exception to drop a
    // single row.
    void productRowWithMistypedFieldFails_data()
    {
        QTest::addColumn<QByteArray>("row");
        QTest::newRow("numeric product id") << QByteArray(R"({"product_id": 101})");
        QTest::newRow("numeric name") << QByteArray(R"({"product_name": 7})");
        QTest::newRow("flag as text") << QByteArray(R"({"is_active": "1"})");
        QTest::newRow("size that is not an object") << QByteArray(R"({"units": ["S"]})");
        QTest::newRow("numeric size id") << QByteArray(R"({"units": [{"product_unit_id": 3}]})");
        QTest::newRow("category as a list") << QByteArray(R"({"defaultCategory": []})");
    }
    void productRowWithMistypedFieldFails()
    {
        QFETCH(QByteArray, row);
        // Any exception derived from std::exception passes, so the test fixes that the row is
        // refused and leaves the type and message open.
        QVERIFY_THROWS_EXCEPTION(std::exception, ProductDto::fromJson(*tryParseJson(row)));
    }

    void imageCompletion_data()
    {
        QTest::addColumn<QByteArray>("row");
        // A QString column can't hold an absent base, so imageCompletion turns the empty text into
        // std::nullopt before the call.
        QTest::addColumn<QString>("baseUrl");  // "" for none
        QTest::addColumn<QString>("imageUrl");
        QTest::addColumn<QString>("avatar");
        // The avatar is trimmed on its way into image_url, but the avatar field itself keeps the
        // blanks it came with.
        QTest::newRow("avatar with blanks fills an empty image")
            << QByteArray(R"({"product_id": "7", "image_url": "", "avatar": "  banh-flan.jpg "})")
            << "http://bo.example" << "banh-flan.jpg" << "  banh-flan.jpg ";
        // With neither image nor avatar, the address is built from the base and the id and written
        // to both fields. The id " 7 " is trimmed to 7 and both trailing slashes of the base go,
        // so the path starts with one slash.
        QTest::newRow("no image, base with two slashes")
            << QByteArray(R"({"product_id": " 7 "})") << "http://bo.example//"
            << "http://bo.example/api/product/7/image" << "http://bo.example/api/product/7/image";
        // Without a base, or with an id that is blank after trimming, no address can be built, and
        // both keys stay out of the row.
        QTest::newRow("no image, no base") << QByteArray(R"({"product_id": "7"})") << "" << "<none>" << "<none>";
        QTest::newRow("blank product id") << QByteArray(R"({"product_id": "  "})") << "http://bo.example"
                                          << "<none>" << "<none>";
        // An image that is already there is left untouched, blanks included, and is not copied
        // into avatar.
        QTest::newRow("existing image keeps its blanks")
            << QByteArray(R"({"product_id": "7", "image_url": " a.png "})") << "http://bo.example"
            << " a.png " << "<none>";
    }
    void imageCompletion()
    {
        QFETCH(QByteArray, row);
        QFETCH(QString, baseUrl);
        QFETCH(QString, imageUrl);
        QFETCH(QString, avatar);
        const Json out = normalizeProductImageField(
            *tryParseJson(row), baseUrl.isEmpty() ? std::nullopt : std::optional<QString>(baseUrl));
        const auto text = [&](const char* key) {
            return out.contains(key) ? QString::fromStdString(out[key].get<std::string>())
                                     : QStringLiteral("<none>");
        };
        QCOMPARE(text("image_url"), imageUrl);
        QCOMPARE(text("avatar"), avatar);
    }

    void searchRowSizes()
    {
        // The row carries two size lists. The one in product_unit_products replaces units, so the
        // id "stale" must not survive.
        const ProductDto dto = productDtoFromSearchRow(parseJson(R"({
            "product_id": "103", "units": [{"product_unit_id": "stale"}],
            "product_unit_products": [
              {"product_unit_id": "U103M", "unit_name": "M", "unit": {"product_unit_id": "3", "unit_name": "Size M"}},
              {"product_unit_id": "U103L", "unit_name": "L", "unit": {"product_unit_id": "4"}}]})"),
            std::nullopt);
        QCOMPARE(dto.units.size(), 2);
        QCOMPARE(orNull(dto.units[0].id), QStringLiteral("3"));  // the nested unit wins
        QCOMPARE(orNull(dto.units[0].name), QStringLiteral("Size M"));
        // Each field falls back by itself: the second nested unit gives the id 4 but has no name,
        // so the name L comes from the size row.
        QCOMPARE(orNull(dto.units[1].id), QStringLiteral("4"));
        QCOMPARE(orNull(dto.units[1].name), QStringLiteral("L"));  // nested unit has no name

        // A present first key that is not a list gives no sizes and no fall-back.
        QVERIFY(productDtoFromSearchRow(parseJson(R"({"product_unit_products": {"a": 1},
            "productUnitProducts": [{"product_unit_id": "x"}]})"), std::nullopt).units.isEmpty());
        // Null counts as absent, so the camel-case list is read here, unlike the object above,
        // which blocks it.
        QCOMPARE(productDtoFromSearchRow(parseJson(R"({"product_unit_products": null,
            "productUnitProducts": [{"product_unit_id": "x"}]})"), std::nullopt).units.size(), 1);
        // A size that is not an object fails the row.
        QVERIFY_THROWS_EXCEPTION(std::exception,
                                 productDtoFromSearchRow(parseJson(R"({"product_unit_products": [1]})"), std::nullopt));
    }

    // The sizes step leaves one list of sizes, not the sent list beside the read one: a
    // product of 100,000 sizes is not held twice while it is read.
    void theSizesAreHeldOnce()
    {
        const Json row = withSizesAsUnits(parseJson(R"({"product_id": "103",
            "product_unit_products": [{"product_unit_id": "U103M", "unit_name": "M", "price": 29000,
                                       "unit": {"product_unit_id": "3", "unit_name": "Size M"}}]})"));
        QVERIFY(!row.contains("product_unit_products"));
        // The result is the merged size: id and name from the nested unit, price from the size
        // row, and the nested unit kept inside it.
        QCOMPARE(row["units"], parseJson(R"([{"product_unit_id": "3", "unit_name": "Size M", "price": 29000,
                                              "unit": {"product_unit_id": "3", "unit_name": "Size M"}}])"));
        // The camel-case list, and a first key that is no list (left as it came).
        QVERIFY(!withSizesAsUnits(parseJson(R"({"productUnitProducts": [{"product_unit_id": "x"}]})"))
                     .contains("productUnitProducts"));
        QCOMPARE(withSizesAsUnits(parseJson(R"({"product_unit_products": {"a": 1}})"))["product_unit_products"],
                 parseJson(R"({"a": 1})"));
    }

    void listReplyDropsUnreadableRows_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QString>("ids");
        // Of these four rows, the second fails on its numeric id and the third is no object. Both
        // are dropped without failing the reply, and the others keep their order.
        const QByteArray rows = R"([{"product_id": "101"}, {"product_id": 102}, "text", {"product_id": "103"}])";
        QTest::newRow("a list") << rows << "101,103";
        QTest::newRow("an object with a data list") << QByteArray(R"({"data": )" + rows + "}") << "101,103";
        QTest::newRow("an object without a list") << QByteArray(R"({"data": {"data": []}})") << "";
        QTest::newRow("null") << QByteArray("null") << "";
    }
    void listReplyDropsUnreadableRows()
    {
        QFETCH(QByteArray, data);
        QFETCH(QString, ids);
        QStringList read;
        for (const ProductDto& dto : parseProductSearchDataField(*tryParseJson(data)))
            read << orNull(dto.id);
        QCOMPARE(read.join(QLatin1Char(',')), ids);
    }

    void toDomain()
    {
        // An empty row still gives a usable product: id and name become empty texts and the tax
        // rate becomes a present 0. Product::fromJson differs here, leaving a missing tax rate
        // without a value.
        const Product empty = ProductDto{}.toDomain();
        QCOMPARE(empty.id, QString());
        QCOMPARE(empty.name, QString());
        QCOMPARE(empty.taxRate, std::optional<double>(0));

        // The category and maker are nested objects in the row but flat fields in the product. The
        // numeric maker id 4 turns into text and the tax text "8" into a number.
        const Product product = productDtoFromSearchRow(parseJson(R"({
            "product_id": "107", "product_name": "Bạc xỉu", "unit_name": "M", "tax_percent": "8",
            "defaultCategory": {"product_category_id": "C1", "category_name": "Cà phê"},
            "manufacture": {"manufacture_id": 4, "manufacture_name": "Rang Xay Sài Gòn"},
            "product_unit_products": [{"product_unit_id": "U107M", "quantity": 1, "price": 29000}]})"),
            std::nullopt).toDomain();
        QCOMPARE(product.productCategoryId, std::optional<QString>(QStringLiteral("C1")));
        QCOMPARE(product.categoryName, std::optional<QString>(QStringLiteral("Cà phê")));
        QCOMPARE(product.manufactureId, std::optional<QString>(QStringLiteral("4")));
        QCOMPARE(product.manufactureName, std::optional<QString>(QStringLiteral("Rang Xay Sài Gòn")));
        QCOMPARE(product.unit, std::optional<QString>(QStringLiteral("M")));
        QCOMPARE(product.taxRate, std::optional<double>(8));
        // The size has no name or code, so both become empty texts, and quantity ends up as the
        // conversion rate. The outer parentheses keep the commas in the braces from splitting the
        // macro's arguments.
        QCOMPARE(product.units, (QList<ProductUnit>{ProductUnit{"U107M", "", "", 1, 29000}}));
    }

    // The order is the row's own default id, then the default unit object, then the sizes. In the
    // first two places 0 means no id: "0" with a unit 9 gives 9.
    void resolvedDefaultProductUnitId_data()
    {
        QTest::addColumn<QByteArray>("row");
        QTest::addColumn<QString>("expected");
        QTest::newRow("own id") << QByteArray(R"({"default_product_unit_id": " 15 ", "defaultUnit": {"product_unit_id": 9}})")
                                << "15";
        QTest::newRow("default unit object") << QByteArray(R"({"default_product_unit_id": "0", "defaultUnit": {"product_unit_id": 9}})")
                                             << "9";
        // A size's id of "0" is accepted, unlike the same text in the default unit, so the last
        // step applies a looser rule than the first two.
        QTest::newRow("default unit 0 falls to sizes")
            << QByteArray(R"({"defaultUnit": {"product_unit_id": "0"}, "units": [{"product_unit_id": "0"}]})") << "0";
        // The first size is blank after trimming and is passed over; the second gives 42 without
        // its blanks.
        QTest::newRow("first size with an id")
            << QByteArray(R"({"units": [{"product_unit_id": "  "}, {"product_unit_id": " 42 "}]})") << "42";
        QTest::newRow("nothing") << QByteArray(R"({"units": [{"unit_name": "S"}]})") << "<null>";
    }
    void resolvedDefaultProductUnitId()
    {
        QFETCH(QByteArray, row);
        QFETCH(QString, expected);
        QCOMPARE(orNull(ProductDto::fromJson(*tryParseJson(row)).resolvedDefaultProductUnitId()), expected);
    }

    // Here the size row beats its nested unit, the reverse of productDtoFromSearchRow. A null
    // counts as missing, so the id is filled from the unit and stays the number 3, while the name
    // M is kept.
    void sizeRowOwnValuesWin()
    {
        const Json row = normalizeProductUnitProductRow(parseJson(R"({"product_unit_id": null, "unit_name": "M",
            "price": 35000, "unit": {"product_unit_id": 3, "unit_name": "Size M"}})"));
        QCOMPARE(row["product_unit_id"], Json(3));
        QCOMPARE(row["unit_name"], Json("M"));
        QCOMPARE(row["price"], Json(35000));
    }

    void catalogueRows()
    {
        // Rows without an id and rows that aren't objects are dropped, leaving two of four. A null
        // name isn't a reason to drop a row; it becomes an empty text.
        const Json reply = parseJson(R"({"data": [{"product_unit_id": 3, "unit_name": null},
            {"unit_name": "no id"}, "text", {"product_unit_id": "5", "unit_name": "Ly", "is_default": 1}]})");
        const QList<CatalogPickerItem> items = catalogRows(reply, "product_unit_id", "unit_name");
        QCOMPARE(items.size(), 2);
        QCOMPARE(items[0].id, QStringLiteral("3"));
        QCOMPARE(items[0].name, QString());
        QCOMPARE(items[0].isDefault, std::nullopt);
        QCOMPARE(items[1].name, QStringLiteral("Ly"));
        QCOMPARE(items[1].isDefault, std::optional<QString>(QStringLiteral("1")));
        // Both a list nested under data and a bare list come out as a plain list.
        QCOMPARE(flattenCatalogSearchList(parseJson(R"({"data": {"data": []}})")), Json::array());
        QCOMPARE(flattenCatalogSearchList(parseJson("[1]")), parseJson("[1]"));
    }

    void saleRecords()
    {
        // The product's own JSON uses camel-case names such as isActive, unlike the underscored
        // names of most wire fields.
        const Json json = parseJson(R"({"id": "101", "name": "Cà phê đen", "price": 20000, "isActive": true,
            "units": [{"id": "U101S", "name": "S", "code": "S"}]})");
        const Product product = Product::fromJson(json);
        QCOMPARE(product.units.first().conversionRate, 1.0);
        QCOMPARE(product.taxRate, std::nullopt);
        const Json written = product.toJson();
        // Five keys went in and 18 come out, so fields that were not given are written too. A new
        // field in toJson changes this count.
        QCOMPARE(written.size(), size_t(18));
        QCOMPARE(written.begin().key(), std::string("id"));
        QCOMPARE(written["units"][0], parseJson(R"({"id": "U101S", "name": "S", "code": "S", "conversionRate": 1.0, "price": 0.0})"));
        QCOMPARE(Product::fromJson(written), product);
        // Equal products must have equal hashes, or lookups in a QHash or QSet would miss them.
        QCOMPARE(qHash(Product::fromJson(written)), qHash(product));
        QVERIFY_THROWS_EXCEPTION(std::exception, Product::fromJson(parseJson(R"({"id": 1, "name": "x"})")));
        QVERIFY_THROWS_EXCEPTION(std::exception, Product::fromJson(parseJson(R"({"name": "x"})")));
        // A size without a code is refused, although a missing rate or price is filled with 1 or 0
        // as above.
        QVERIFY_THROWS_EXCEPTION(std::exception, ProductUnit::fromJson(parseJson(R"({"id": "1", "name": "x"})")));

        Product withNan = product;
        withNan.price = std::numeric_limits<double>::quiet_NaN();
        // NaN is unequal to itself, so a plain comparison of the prices would fail here; equality
        // must still hold for a product compared with itself.
        QCOMPARE(withNan, withNan);
        QVERIFY(!(withNan == product));
        QVERIFY(product.toString().startsWith(QStringLiteral("Product(id: 101, name: Cà phê đen, code: null")));
        QVERIFY(product.toString().contains(QStringLiteral("units: [ProductUnit(id: U101S, name: S, code: S, conversionRate: 1.0, price: 0.0)]")));
    }

    void wireRecordsRoundTrip()
    {
        const ProductDto dto = productDtoFromSearchRow(parseJson(R"({"product_id": "107", "product_name": "Bạc xỉu",
            "price": 29000, "is_active": true, "defaultCategory": {"product_category_id": "C1"},
            "product_unit_products": [{"product_unit_id": "U107M", "unit_name": "M", "quantity": 1, "price": 29000}]})"),
            std::nullopt);
        const Json written = dto.toJson();
        QCOMPARE(written.size(), size_t(20));
        QCOMPARE(written["units"][0]["product_unit_id"], Json("U107M"));
        QCOMPARE(ProductDto::fromJson(written), dto);
        QCOMPARE(qHash(ProductDto::fromJson(written)), qHash(dto));
        ProductDto other = dto;
        // The category is held as raw JSON and must take part in equality, since it is the one
        // field that differs here.
        other.defaultCategory = parseJson(R"({"product_category_id": "C2"})");
        QVERIFY(!(other == dto));
    }
};

// The class with Q_OBJECT is defined in a .cpp, so the .moc include below is required; without it
// the class's meta-object code is missing at link time.
BRIX_TEST_CLASS(ProductRecordsTest)
#include "product_records_test.moc"
