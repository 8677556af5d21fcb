/*
 * Checks the functions under the product forms directly, with no server and no controller. One
 * half covers reading: parameters, typed prices, default choices, picture addresses and stored
 * size rows turned into editable rows. The other half covers writing: edited rows and fields
 * turned into the JSON that a save sends. Input is mostly literal JSON in data rows, including the
 * odd shapes the readers have to bear, such as numbers sent as text, blank ids and the word
 * "null". Where the type of a number matters, values are compared as text.
 */
#include "core/model/lenient_number.h"
#include "core/model/record_json.h"
#include "features/products/presentation/product_forms/product_edit_rows.h"
#include "features/products/presentation/product_forms/product_form_support.h"
#include "test_registry.h"

#include <QTest>

using namespace brix;
using namespace brix::product_edit;
using namespace brix::product_forms;

namespace {

Json productFormJson(const char* text)
{
    return Json::parse(text);
}

ProductDto productFormListRow(const char* json)
{
    return ProductDto::fromJson(Json::parse(json));
}

// Flattens a row to "size|code|price|id", for example "L|893|25.000|U2", so that a whole split can
// be compared as a string list. A missing id shows as "-", and a row without a stored origin gets
// " no origin" at the end.
QString describeEditRow(const EditRow& row)
{
    return QStringLiteral("%1|%2|%3|%4%5").arg(row.text.sizeName, row.text.code, row.text.price,
                                               row.productUnitId.value_or(QStringLiteral("-")),
                                               row.origin ? QString() : QStringLiteral(" no origin"));
}

}  // namespace

// The readers both product forms share and the editor's row rules.
class ProductFormRowsTest : public QObject {
    Q_OBJECT
private slots:
    // A parameter may be stored as a bare value or as a record whose "param_value" holds it.
    // Anything that cannot be read as a number, or is absent, gives 0.0 instead of an error.
    void doubleParameters_data()
    {
        QTest::addColumn<QByteArray>("parameters");
        QTest::addColumn<QString>("vat");
        QTest::newRow("text 10") << QByteArray(R"({"SP_SELL_VAT_VALUE": "10"})") << "10.0";
        QTest::newRow("record with number 8") << QByteArray(R"({"SP_SELL_VAT_VALUE": {"param_value": 8}})") << "8.0";
        QTest::newRow("not a number") << QByteArray(R"({"SP_SELL_VAT_VALUE": "abc"})") << "0.0";
        QTest::newRow("missing") << QByteArray("{}") << "0.0";
        QTest::newRow("a list") << QByteArray(R"({"SP_SELL_VAT_VALUE": [1]})") << "0.0";
        QTest::newRow("fraction") << QByteArray(R"({"SP_SELL_VAT_VALUE": "12.5"})") << "12.5";
    }
    void doubleParameters()
    {
        QFETCH(QByteArray, parameters);
        QFETCH(QString, vat);
        const std::optional<SystemParameters> parsed = Json::parse(parameters.toStdString());
        // Compared as text through realText, which writes a whole number with its ".0", so the
        // expected column reads "10.0" for the stored "10".
        QCOMPARE(realText(doubleParameter(parsed, "SP_SELL_VAT_VALUE")), vat);
        // No parameters at all has to read the same as a missing key.
        QCOMPARE(realText(doubleParameter(std::nullopt, "SP_SELL_VAT_VALUE")), QStringLiteral("0.0"));
    }

    // The item marked "1" wins wherever it stands, and without such a mark the first item is
    // taken. An empty list has no default, so callers must be ready for nullopt.
    void pickDefaults()
    {
        QCOMPARE(pickDefault({}), std::nullopt);
        const QList<CatalogPickerItem> noDefault{{"1", "Ly", std::nullopt}, {"2", "S", QStringLiteral("0")}};
        QCOMPARE(pickDefault(noDefault)->id, QStringLiteral("1"));
        const QList<CatalogPickerItem> laterDefault{{"1", "Ly", QStringLiteral("0")}, {"2", "S", QStringLiteral("1")}};
        QCOMPARE(pickDefault(laterDefault)->id, QStringLiteral("2"));
        // A category with a blank id is dropped, as a switch for it could not be saved. The others
        // start switched off.
        const QList<SwitchItem> menus = menusFromCategories({{" ", "Trống", std::nullopt}, {"7", "Trà", std::nullopt}});
        QCOMPARE(menus, (QList<SwitchItem>{{"7", "Trà", false}}));
    }

    // Prices are read as people type them and as the forms fill them.
    void typedPrices_data()
    {
        // A dot is read by what follows it: three digits make it a thousands mark, so "25.000" is
        // 25000, while "5.0" is 5 and "25000.00" is 25000. A comma starts the decimals.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<double>("value");  // -1: refused
        QTest::newRow("thousands dot") << "25.000" << 25000.0;
        QTest::newRow("decimal comma") << "12,5" << 12.5;
        QTest::newRow("form fill 5.0") << "5.0" << 5.0;
        QTest::newRow("form fill 25000.00") << "25000.00" << 25000.0;
        QTest::newRow("zero") << "0" << 0.0;
        QTest::newRow("blanks around") << " 25000 " << 25000.0;
        QTest::newRow("exponent") << "1e5" << -1.0;
        QTest::newRow("infinity") << "inf" << -1.0;
        QTest::newRow("not a number") << "nan" << -1.0;
        QTest::newRow("negative") << "-1" << -1.0;
        QTest::newRow("letters") << "abc" << -1.0;
        QTest::newRow("empty") << "" << -1.0;
    }
    void typedPrices()
    {
        QFETCH(QString, typed);
        QFETCH(double, value);
        const std::optional<double> read = parseTypedPrice(typed);
        // A negative number is never a valid price, so -1 can mark the refused rows. For those,
        // typedPriceOrZero gives 0 where parseTypedPrice gives nothing.
        if (value < 0) {
            QCOMPARE(read, std::nullopt);
            QCOMPARE(typedPriceOrZero(typed), 0.0);
        } else {
            QCOMPARE(read, std::optional<double>(value));
        }
    }

    // Splits stored sizes into the primary row and the extras. In these cases the primary row's
    // code is the product code, while an extra row shows its own barcode. With no stored sizes the
    // primary row is made up from the list row's price and default id, and it has no origin.
    void splitRows_data()
    {
        QTest::addColumn<QByteArray>("rows");
        QTest::addColumn<QStringList>("expected");  // primary first, then the extra rows
        // Prices show as typed money, which the form's money reader reads back unchanged.
        QTest::newRow("no rows: the fallback row")
            << QByteArray("[]") << QStringList{"|CF01|5|U1 no origin"};
        // The row marked "1" becomes the primary although it is second in the list, and the other
        // one stays as an extra.
        QTest::newRow("default row and one extra")
            << QByteArray(R"([{"product_unit_id": "U2", "unit_name": "L", "price": 25000, "barcode": "893", "default_unit": "0"},
                             {"product_unit_id": "U1", "unit_name": "Nhỏ", "price": 20000, "default_unit": "1"}])")
            << QStringList{"Nhỏ|CF01|20.000|U1", "L|893|25.000|U2"};
        // With no mark the first row serves as the primary and also stays among the extras, so U1
        // appears twice. The second row has no price and shows "0".
        QTest::newRow("none marked: the first is both")
            << QByteArray(R"([{"product_unit_id": "U1", "unit_name": "S", "price": 1.5}, {"product_unit_id": "U2", "unit_name": "L"}])")
            << QStringList{"S|CF01|1,5|U1", "S||1,5|U1", "L||0|U2"};
        // 1.125 is shown as "1,125". With a dot it would be read back as 1125, since three digits
        // follow.
        QTest::newRow("three decimals, and a price the back office wrote as text")
            << QByteArray(R"([{"product_unit_id": "U1", "unit_name": "S", "price": 1.125, "default_unit": "1"},
                             {"product_unit_id": "U2", "unit_name": "L", "price": "27000.00"}])")
            << QStringList{"S|CF01|1,125|U1", "L||27.000|U2"};
        // The row has no price and no id of its own. The price falls back to the list row's 5, and
        // the id comes from the nested unit, where the number 9 becomes the text "9".
        QTest::newRow("name repeating its unit kept, id from the unit")
            << QByteArray(R"([{"unit_name": "Ly", "unit": {"product_unit_id": 9, "unit_name": "Ly"}, "default_unit": "1"}])")
            << QStringList{"Ly|CF01|5|9"};
        // The text "null" counts as no name, and the mark is recognised as the number 1 as well as
        // the text "1".
        QTest::newRow("unit name null text")
            << QByteArray(R"([{"product_unit_id": "U1", "unit_name": "null", "default_unit": 1, "price": "7"}])")
            << QStringList{"|CF01|7|U1"};
    }
    void splitRows()
    {
        QFETCH(QByteArray, rows);
        QFETCH(QStringList, expected);
        // Supplies the fallbacks seen in the expected rows: the price 5, the id U1 and the code,
        // whose blanks are trimmed.
        const ProductDto listRow = productFormListRow(
            R"({"product_id": "101", "product_code": " CF01 ", "price": 5, "default_product_unit_id": "U1"})");
        QList<Json> unitRows;
        for (const Json& row : Json::parse(rows.toStdString()))
            unitRows << row;
        const SplitRows split = splitPriceRows(unitRows, listRow, std::nullopt);
        QStringList shown{describeEditRow(split.primary)};
        for (const EditRow& extra : split.extras)
            shown << describeEditRow(extra);
        QCOMPARE(shown, expected);
        QList<EditRow> all{split.primary};
        all << split.extras;
        // Reads each shown price back and compares it with the stored one, so opening and saving a
        // product does not shift its prices.
        for (const EditRow& row : all) {
            const Json& stored = row.origin ? record_json::member(*row.origin, "price") : Json();
            // Without a stored price the primary row stands for the list row's 5 and an extra row
            // for 0, which matches the texts expected above.
            const double price = stored.is_null() ? (row.isPrimary ? 5.0 : 0.0) : lenientDoubleFromJson(stored);
            QCOMPARE(parseTypedPrice(row.text.price), std::optional<double>(price));
        }
    }

    // Tries the sources in turn and takes the first that gives an id: the row marked as default,
    // any size row, the list row's own sizes, then the list row's default id. Blank ids are passed
    // over.
    void defaultUnitChain_data()
    {
        QTest::addColumn<QByteArray>("rows");
        QTest::addColumn<QByteArray>("listRow");
        QTest::addColumn<QString>("expected");
        QTest::newRow("default row with an id") << QByteArray(R"([{"product_unit_id": "A"}, {"product_unit_id": "B", "default_unit": "1"}])")
                                                << QByteArray("{}") << "B";
        QTest::newRow("default row without id: the first with one")
            << QByteArray(R"([{"default_unit": "1"}, {"product_unit_id": "C"}])") << QByteArray("{}") << "C";
        QTest::newRow("no rows: the list row's sizes")
            << QByteArray("[]") << QByteArray(R"({"units": [{"product_unit_id": " "}, {"product_unit_id": "D"}]})") << "D";
        QTest::newRow("no rows, no sizes: the list row's default")
            << QByteArray("[]") << QByteArray(R"({"default_product_unit_id": "E"})") << "E";
        QTest::newRow("nothing") << QByteArray("[]") << QByteArray("{}") << "";
    }
    void defaultUnitChain()
    {
        QFETCH(QByteArray, rows);
        QFETCH(QByteArray, listRow);
        QFETCH(QString, expected);
        QList<Json> unitRows;
        for (const Json& row : Json::parse(rows.toStdString()))
            unitRows << row;
        const ProductDto product = ProductDto::fromJson(Json::parse(listRow.toStdString()));
        // nullopt is turned into an empty string, which is how the "nothing" row expects it.
        QCOMPARE(resolveDefaultProductUnitIdFromUnits(unitRows, product, std::nullopt).value_or(QString()), expected);
    }

    // The name is trimmed, and both a JSON null and the text "null" come out empty, so neither is
    // shown as a size name.
    void displayNames()
    {
        QCOMPARE(pupRowDisplayName(productFormJson(R"({"unit_name": " Lớn "})")), QStringLiteral("Lớn"));
        // Sizes the creation form made carry their unit's name: shown, so that a save keeps it.
        QCOMPARE(pupRowDisplayName(productFormJson(R"({"unit_name": "Ly", "unit": {"unit_name": "Ly"}})")), QStringLiteral("Ly"));
        QCOMPARE(pupRowDisplayName(productFormJson(R"({"unit_name": "Size L", "unit": {"unit_name": "L"}})")),
                 QStringLiteral("Size L"));
        QCOMPARE(pupRowDisplayName(productFormJson(R"({"unit_name": null})")), QString());
        QCOMPARE(pupRowDisplayName(productFormJson(R"({"unit_name": "null"})")), QString());
    }

    // An absolute address keeps its path and takes the host of the base, so the picture is fetched
    // from the server in use. Data and blob addresses carry no such host and pass through, trimmed
    // of blanks.
    void logoUrls_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("expected");
        QTest::newRow("absolute, rebased") << "https://cdn.example.vn/img/a.png" << "http://127.0.0.1:9/" << "http://127.0.0.1:9/img/a.png";
        QTest::newRow("relative") << "/api/product/5/image" << "http://h" << "http://h/api/product/5/image";
        // Slashes on both sides of the joint shrink to a single one.
        QTest::newRow("slashes both sides") << "///x.png" << "http://h///" << "http://h/x.png";
        // The scheme is matched regardless of case, and the address keeps its capitals.
        QTest::newRow("data address unchanged") << "DATA:image/png;base64,AA" << "http://h" << "DATA:image/png;base64,AA";
        QTest::newRow("blob unchanged") << " blob:abc " << "http://h" << "blob:abc";
        QTest::newRow("no base") << "/a.png" << "" << "/a.png";
        QTest::newRow("blank") << "  " << "http://h" << "";
    }
    void logoUrls()
    {
        QFETCH(QString, address);
        QFETCH(QString, base);
        QFETCH(QString, expected);
        QCOMPARE(logoUrl(address, base).value_or(QString()), expected);
    }

    // Covers the fields whose empty forms differ. Category "0" or one that is not a number becomes
    // null. An absent maker becomes null, but a blank one becomes "0". The tax text "3" is sent as
    // the number 3.
    void updateBodies_data()
    {
        QTest::addColumn<QByteArray>("listRow");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QByteArray>("expected");  // the keys that differ
        // The "-" is a mark for this test and not a value: with a blank code the key must be
        // missing from the body.
        QTest::newRow("category 0, tax none, maker absent, no code")
            << QByteArray(R"({"product_id": " 9 ", "default_product_category_id": "0"})") << " "
            << QByteArray(R"({"product_id": "9", "default_product_category_id": null, "manufacture_id": null,
                              "default_tax_category_id": null, "default_category": null, "product_code": "-"})");
        QTest::newRow("category 7, tax 3, maker blank, code")
            << QByteArray(R"({"product_id": "9", "default_product_category_id": "7", "default_tax_category_id": "3", "manufacture_id": " "})")
            << "TS01"
            << QByteArray(R"({"product_id": "9", "default_product_category_id": "7", "manufacture_id": "0",
                              "default_tax_category_id": 3,
                              "default_category": {"product_category_id": "7", "category_name": ""}, "product_code": "TS01"})");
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
        // The fields set below are the same for all rows. The blanks around the name and after the
        // description are there to be trimmed.
        UpdateInput input;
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
        // Values are compared as dumped text because JSON equality treats 3 and 3.0 as the same
        // number, while their dumps differ.
        for (const auto& [key, value] : wanted.items()) {
            if (key == "product_code" && value == Json("-"))
                QVERIFY(!body.contains("product_code"));
            else
                QCOMPARE(QString::fromStdString(body[key].dump()), QString::fromStdString(value.dump()));
        }
        QCOMPARE(body["product_name"], Json("Trà sữa"));
        QCOMPARE(body["description"], Json("Ngon"));
        // A whole price still goes out as a decimal number, "25000.0".
        QCOMPARE(QString::fromStdString(body["price"].dump()), QStringLiteral("25000.0"));
        QCOMPARE(body["default_product_unit_id"], Json("11"));
        QCOMPARE(body["account_id"], Json(1001));
        QCOMPARE(body["avatar"], Json(nullptr));
    }

    // Builds the three kinds of size object a save can send: a new size, a loaded size and the
    // default size.
    void sizeRowObjects()
    {
        EditRow added;
        added.text = {QStringLiteral(" Lớn "), QString(), QStringLiteral("abc")};
        added.isNew = true;
        // An unreadable price becomes 0.0 here without an error, so a price has to be checked
        // before this point. An empty code leaves the barcode out, and a new row has no id.
        QCOMPARE(sizeRowObject(added), Json::parse(R"({"unit_name": "Lớn", "price": 0.0, "quantity": 1, "default_unit": "0",
            "disp_status": "1", "wholesale_price": 0, "average_price": 0, "include_tax_price": 0})"));

        EditRow loaded;
        loaded.text = {QStringLiteral("L"), QStringLiteral("893"), QStringLiteral("25.000")};
        loaded.productUnitId = QStringLiteral(" U2 ");
        // The stored quantity 6 must survive the edit, while the null "disp_status" is replaced by
        // the default "1".
        loaded.origin = Json::parse(R"({"product_unit_id": "U2", "quantity": 6, "disp_status": null})");
        const Json object = sizeRowObject(loaded);
        QCOMPARE(object["quantity"], Json(6));
        QCOMPARE(object["disp_status"], Json("1"));
        QCOMPARE(object["price"], Json(25000.0));
        QCOMPARE(object["barcode"], Json("893"));
        QCOMPARE(object["product_unit_id"], Json("U2"));
        // The stored row travels along unchanged under "origin", next to the edited values.
        QCOMPARE(object["origin"], *loaded.origin);

        // With no stored rows to pick from, a minimal default row is made from the id, with the
        // same fallbacks as a new size.
        const Json origin = defaultOrigin({}, QStringLiteral("U1"));
        QCOMPARE(origin, Json::parse(R"({"product_unit_id": "U1", "default_unit": "1", "quantity": 1, "disp_status": "1",
            "wholesale_price": 0, "average_price": 0, "include_tax_price": 0})"));
        EditRow primary;
        primary.text = {QStringLiteral("Nhỏ"), QStringLiteral("TS01"), QStringLiteral("20000")};
        const Json defaultRow = defaultRowObject(primary, 20000, QStringLiteral("U1"), origin);
        // The code "TS01" does not become the barcode. The origin has none, so null is sent.
        QCOMPARE(defaultRow["barcode"], Json(nullptr));
        QCOMPARE(defaultRow["unit_name"], Json("Nhỏ"));
        QCOMPARE(defaultRow["default_unit"], Json("1"));
    }
};

// Registers the class with the test runner; the moc include after it is needed because the
// Q_OBJECT class lives in this .cpp.
BRIX_TEST_CLASS(ProductFormRowsTest)
#include "product_form_rows_test.moc"
