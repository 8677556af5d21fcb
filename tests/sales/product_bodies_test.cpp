/*
 * Checks how product forms become JSON for saving: typed prices are read as numbers, and rows and
 * inputs turn into product and size bodies, with no server involved. Most tests come in pairs,
 * where a slot ending in _data fills a table and Qt Test runs the slot of the same name once per
 * row. The JSON columns hold text that is parsed just before the comparison. The two tests for a
 * created product compare whole values through goldenDifference, where an empty text means a
 * match, while the update test goes key by key.
 */
#include "sales/data/datasources/product_bodies.h"
#include "json_golden.h"
#include "json_text.h"
#include "test_registry.h"

#include <QTest>

using namespace brix;
using namespace brix::product_bodies;
using brix::testing::goldenDifference;
using brix::testing::parseJson;

namespace {

// Turns the text of a JSON array into the list form that the stored sizes are passed in. Each
// element becomes one row in the same order, and "[]" gives an empty list, the case of a product
// with nothing stored.
QList<Json> jsonRows(const QString& text)
{
    QList<Json> rows;
    for (const Json& row : parseJson(text.toUtf8().constData()))
        rows << row;
    return rows;
}

}  // namespace

// The editor's bodies, a created product's sent again the editor's way, and the prices the
// product forms read.
class ProductBodiesTest : public QObject {
    Q_OBJECT
private slots:
    // Prices are read as people type them and as the forms fill them.
    void typedPrices_data()
    {
        // Names and types of the columns have to match the QFETCH lines in typedPrices, or Qt Test
        // aborts on the fetch.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<double>("value");  // -1: refused
        // Three digits after the dot make it a thousands mark, so "25.000" is 25000, while the one
        // or two digits in "5.0" and "25000.00" are decimals.
        QTest::newRow("thousands dot") << "25.000" << 25000.0;
        QTest::newRow("decimal comma") << "12,5" << 12.5;
        QTest::newRow("form fill 5.0") << "5.0" << 5.0;
        QTest::newRow("form fill 25000.00") << "25000.00" << 25000.0;
        // Zero is a price like others, which is why a refusal is marked with a negative number and
        // not with 0.
        QTest::newRow("zero") << "0" << 0.0;
        QTest::newRow("blanks around") << " 25000 " << 25000.0;
        // Common number parsers such as strtod accept "1e5", "inf" and "nan", so a plain
        // conversion would let these three through as prices.
        QTest::newRow("exponent") << "1e5" << -1.0;
        QTest::newRow("infinity") << "inf" << -1.0;
        QTest::newRow("not a number") << "nan" << -1.0;
        // Here -1 is the refusal mark and not the number read: the test expects no value at all
        // for "-1".
        QTest::newRow("negative") << "-1" << -1.0;
        QTest::newRow("letters") << "abc" << -1.0;
        QTest::newRow("empty") << "" << -1.0;
    }
    void typedPrices()
    {
        QFETCH(QString, typed);
        QFETCH(double, value);
        const std::optional<double> read = parseTypedPrice(typed);
        // For a refused text parseTypedPrice gives no value and typedPriceOrZero gives 0, so a
        // caller of the second cannot tell "abc" from a typed "0".
        if (value < 0) {
            QCOMPARE(read, std::nullopt);
            QCOMPARE(typedPriceOrZero(typed), 0.0);
        } else {
            QCOMPARE(read, std::optional<double>(value));
        }
    }

    void updateBodies_data()
    {
        QTest::addColumn<QByteArray>("listRow");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QByteArray>("expected");  // the keys that differ
        // A category of "0" means none, so both the id and the nested category are null. The
        // product id loses its blanks, and a code made of one blank counts as no code.
        QTest::newRow("category 0, tax none, maker absent, no code")
            << QByteArray(R"({"product_id": " 9 ", "default_product_category_id": "0"})") << " "
            << QByteArray(R"({"product_id": "9", "default_product_category_id": null, "manufacture_id": null,
                              "default_tax_category_id": null, "default_category": null, "product_code": "-"})");
        // A blank maker becomes "0", whereas the absent maker of the row above becomes null. The
        // tax id changes from the text "3" to the number 3, but the category id stays text.
        QTest::newRow("category 7, tax 3, maker blank, code")
            << QByteArray(R"({"product_id": "9", "default_product_category_id": "7", "default_tax_category_id": "3", "manufacture_id": " "})")
            << "TS01"
            << QByteArray(R"({"product_id": "9", "default_product_category_id": "7", "manufacture_id": "0",
                              "default_tax_category_id": 3,
                              "default_category": {"product_category_id": "7", "category_name": ""}, "product_code": "TS01"})");
        // "C1" is dropped like category "0" because it is not a number. The maker is under no such
        // rule, so "M2" passes through.
        QTest::newRow("category not a number, maker kept")
            << QByteArray(R"({"product_id": "9", "default_product_category_id": "C1", "manufacture_id": "M2"})") << "X"
            << QByteArray(R"({"product_id": "9", "default_product_category_id": null, "manufacture_id": "M2",
                              "default_tax_category_id": null, "default_category": null, "product_code": "X"})");
    }
    void updateBodies()
    {
        QFETCH(QByteArray, listRow);
        QFETCH(QString, code);
        QFETCH(QByteArray, expected);
        UpdateInput input;
        // The row goes through ProductDto first, so the difference between an absent and a blank
        // maker has to survive that step to reach the body.
        input.listRow = ProductDto::fromJson(Json::parse(listRow.toStdString()));
        input.name = QStringLiteral(" Trà sữa ");
        input.description = QStringLiteral("Ngon ");
        input.price = 25000;
        input.primaryCode = code;
        input.defaultUnitId = QStringLiteral("11");
        input.accountId = 1001;
        input.locationId = 1;
        const Json body = productUpdateBody(input);
        const Json wanted = Json::parse(expected.toStdString());
        for (const auto& [key, value] : wanted.items()) {
            // "-" in the table is a marker, not a code: the key must be absent from the body,
            // which a null value would not satisfy.
            if (key == "product_code" && value == Json("-"))
                QVERIFY(!body.contains("product_code"));
            else
                QCOMPARE(QString::fromStdString(body[key].dump()), QString::fromStdString(value.dump()));
        }
        QCOMPARE(body["product_name"], Json("Trà sữa"));
        QCOMPARE(body["description"], Json("Ngon"));
        // The dumped text is compared because the JSON values 25000 and 25000.0 are equal as
        // numbers, and only the text shows that a real number is sent.
        QCOMPARE(QString::fromStdString(body["price"].dump()), QStringLiteral("25000.0"));
        QCOMPARE(body["default_product_unit_id"], Json("11"));
        QCOMPARE(body["account_id"], Json(1001));
        QCOMPARE(body["avatar"], Json(nullptr));
    }

    void sizeRowObjects()
    {
        EditRow added;
        // The three texts are name, barcode and price. An empty barcode leaves its key out of the
        // object, and the unreadable price "abc" is sent as 0.
        added.text = {QStringLiteral(" Lớn "), QString(), QStringLiteral("abc")};
        added.isNew = true;
        QCOMPARE(sizeRowObject(added), Json::parse(R"({"unit_name": "Lớn", "price": 0.0, "quantity": 1, "default_unit": "0",
            "disp_status": "1", "wholesale_price": 0, "average_price": 0, "include_tax_price": 0})"));

        EditRow loaded;
        loaded.text = {QStringLiteral("L"), QStringLiteral("893"), QStringLiteral("25.000")};
        loaded.productUnitId = QStringLiteral(" U2 ");
        // Values of the loaded size win over the defaults, so quantity stays 6 instead of 1, but a
        // null disp_status still falls back to "1". The whole origin is sent along unchanged.
        loaded.origin = Json::parse(R"({"product_unit_id": "U2", "quantity": 6, "disp_status": null})");
        const Json object = sizeRowObject(loaded);
        QCOMPARE(object["quantity"], Json(6));
        QCOMPARE(object["disp_status"], Json("1"));
        QCOMPARE(object["price"], Json(25000.0));
        QCOMPARE(object["barcode"], Json("893"));
        QCOMPARE(object["product_unit_id"], Json("U2"));
        QCOMPARE(object["origin"], *loaded.origin);

        // With nothing stored, an origin is made up for the given unit. It is marked "1" as
        // default, where an added size carries "0".
        const Json origin = defaultOrigin({}, QStringLiteral("U1"));
        QCOMPARE(origin, Json::parse(R"({"product_unit_id": "U1", "default_unit": "1", "quantity": 1, "disp_status": "1",
            "wholesale_price": 0, "average_price": 0, "include_tax_price": 0})"));
        EditRow primary;
        primary.text = {QStringLiteral("Nhỏ"), QStringLiteral("TS01"), QStringLiteral("20000")};
        const Json defaultRow = defaultRowObject(primary, 20000, QStringLiteral("U1"), origin);
        // The typed "TS01" does not become the barcode of the default size. That value comes from
        // the origin, which has none here, hence null.
        QCOMPARE(defaultRow["barcode"], Json(nullptr));
        QCOMPARE(defaultRow["unit_name"], Json("Nhỏ"));
        QCOMPARE(defaultRow["default_unit"], Json("1"));
    }

    // A created product saved again: each size of its creation body meets the stored sizes by
    // name, whatever the letter case, but never the default one.
    void sizeWritesOfACreatedProduct_data()
    {
        QTest::addColumn<QString>("sizes");   // the creation body's sizes
        QTest::addColumn<QString>("stored");  // the sizes the back office holds
        QTest::addColumn<QString>("writes");  // {"create": ..., "row": ...} in order
        // "m " is lower case with a trailing blank, so meeting the name "M" takes both trimming
        // and ignoring case.
        const QString stored = QStringLiteral(R"([
            {"product_unit_id": "U1", "unit_name": "Nhỏ", "default_unit": "1"},
            {"product_unit_id": "U2", "unit_name": "m ", "default_unit": "0", "quantity": 2, "wholesale_price": 5}])");
        // The match turns the write into an update: the id 3 of the creation body gives way to the
        // stored "U2", quantity 2 and wholesale price 5 are kept, and name, price and barcode come
        // from the body.
        QTest::newRow("a stored size in another case: updated, its values kept")
            << R"([{"unit_name": "M", "product_unit_id": 3, "price": 21000.0, "barcode": "893"}])" << stored
            << R"([{"create": false, "row": {"unit_name": "M", "price": 21000.0, "quantity": 2, "default_unit": "0",
                   "disp_status": "1", "wholesale_price": 5, "average_price": 0, "include_tax_price": 0, "barcode": "893",
                   "product_unit_id": "U2", "origin": {"product_unit_id": "U2", "unit_name": "m ", "default_unit": "0",
                   "quantity": 2, "wholesale_price": 5}}}])";
        // "nhỏ" matches just the default U1, which is passed over, so a size is created. The
        // body's unit id 4 is left out of the row, since no stored size has it.
        QTest::newRow("only the default of that name: a new size, still without a barcode")
            << R"([{"unit_name": "nhỏ", "product_unit_id": 4, "price": 1.5}])" << stored
            << R"([{"create": true, "row": {"unit_name": "nhỏ", "price": 1.5, "quantity": 1, "default_unit": "0",
                   "disp_status": "1", "wholesale_price": 0, "average_price": 0, "include_tax_price": 0}}])";
        // Typed text reads "25.000" as thousands, so a price sent through text could turn 1.125
        // into 1125. The number has to reach the row as it is.
        QTest::newRow("a price of three decimals keeps its value")
            << R"([{"unit_name": "XL", "product_unit_id": 5, "price": 1.125, "barcode": "894"}])" << stored
            << R"([{"create": true, "row": {"unit_name": "XL", "price": 1.125, "quantity": 1, "default_unit": "0",
                   "disp_status": "1", "wholesale_price": 0, "average_price": 0, "include_tax_price": 0,
                   "barcode": "894"}}])";
        QTest::newRow("no sizes") << "[]" << stored << "[]";
    }
    void sizeWritesOfACreatedProduct()
    {
        QFETCH(QString, sizes);
        QFETCH(QString, stored);
        QFETCH(QString, writes);
        Json body = Json::object();
        body["product_name"] = "Trà";
        body["extra_product_unit_products"] = parseJson(sizes.toUtf8().constData());
        Json sent = Json::array();
        // Each write becomes an object with its create flag and row, collected in an array, so the
        // comparison covers the order of the writes too.
        for (const SizeRowWrite& write : sizeWritesOfCreateBody(body, jsonRows(stored)))
            sent.push_back(Json{{"create", write.create}, {"row", write.row}});
        const QString difference = goldenDifference(sent, parseJson(writes.toUtf8().constData()));
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
    }

    // Its default size: the stored default's id and values, else one made up for the form's unit.
    void defaultRowOfACreatedProduct_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("row");
        // The default is found by its "1" mark and not by position: U1 comes second and is still
        // chosen. Its barcode "893" and quantity 3 stay, while name and price come from the form.
        QTest::newRow("stored default")
            << R"([{"product_unit_id": "U2", "unit_name": "L"}, {"product_unit_id": "U1", "unit_name": "S", "default_unit": "1", "barcode": "893", "quantity": 3}])"
            << R"({"product_unit_id": "U1", "origin": {"product_unit_id": "U1", "unit_name": "S", "default_unit": "1",
                   "barcode": "893", "quantity": 3}, "unit_name": "Nhỏ", "barcode": "893", "price": 18000.0, "quantity": 3,
                   "default_unit": "1", "disp_status": "1", "wholesale_price": 0, "average_price": 0, "include_tax_price": 0})";
        // The form's unit 7 becomes the text id "7", used both in the row and in the made-up
        // origin.
        QTest::newRow("nothing stored")
            << "[]"
            << R"({"product_unit_id": "7", "origin": {"product_unit_id": "7", "default_unit": "1", "quantity": 1,
                   "disp_status": "1", "wholesale_price": 0, "average_price": 0, "include_tax_price": 0},
                   "unit_name": "Nhỏ", "barcode": null, "price": 18000.0, "quantity": 1, "default_unit": "1",
                   "disp_status": "1", "wholesale_price": 0, "average_price": 0, "include_tax_price": 0})";
    }
    void defaultRowOfACreatedProduct()
    {
        QFETCH(QString, stored);
        QFETCH(QString, row);
        const PriceRowText primary{QStringLiteral(" Nhỏ "), QStringLiteral("TS01"), QStringLiteral("18.000")};
        const QString difference =
            goldenDifference(defaultRowOfCreatedProduct(primary, 18000, 7, jsonRows(stored)), parseJson(row.toUtf8().constData()));
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
    }
};

// The class uses Q_OBJECT inside a .cpp file, so the generated .moc has to be included after it,
// or its meta-object is undefined at link time.
BRIX_TEST_CLASS(ProductBodiesTest)
#include "product_bodies_test.moc"
