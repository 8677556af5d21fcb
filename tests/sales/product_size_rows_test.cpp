/*
 * Checks how a product's stored size rows become the editor's price rows, and which unit id counts
 * as the product's default. A split gives one primary row and a list of extras; each is flattened
 * to a line of text, so that a whole split compares as a string list. The price texts are then
 * parsed back and must give the stored numbers. The remaining tests follow the default unit's
 * fallbacks from the size rows to the product's list row, and the name shown for a size.
 */
#include "core/model/lenient_number.h"
#include "core/model/record_json.h"
#include "sales/data/datasources/product_size_rows.h"
#include "test_registry.h"

#include <QTest>

using namespace brix;
using namespace brix::product_size_rows;
using brix::product_bodies::parseTypedPrice;

namespace {

Json productFormJson(const char* text)
{
    return Json::parse(text);
}

ProductDto productFormListRow(const char* json)
{
    return ProductDto::fromJson(Json::parse(json));
}

// Gives name|code|price|unit id, with "-" for a missing id and " no origin" for a row that was not
// read from a stored one. The arguments go into a single arg call, so a % sequence inside a value
// is not replaced in its turn.
QString describeEditRow(const EditRow& row)
{
    return QStringLiteral("%1|%2|%3|%4%5").arg(row.text.sizeName, row.text.code, row.text.price,
                                               row.productUnitId.value_or(QStringLiteral("-")),
                                               row.origin ? QString() : QStringLiteral(" no origin"));
}

}  // namespace

// A product's stored size rows read into the editor's price rows, and its default size.
class ProductSizeRowsTest : public QObject {
    Q_OBJECT
private slots:
    void splitRows_data()
    {
        QTest::addColumn<QByteArray>("rows");
        QTest::addColumn<QStringList>("expected");  // primary first, then the extra rows
        // Prices show as typed money, which the form's money reader reads back unchanged.
        QTest::newRow("no rows: the fallback row")
            << QByteArray("[]") << QStringList{"|CF01|5|U1 no origin"};
        // The marked row becomes primary although it is stored second. It shows the product's
        // code, while the extra row shows its own barcode.
        QTest::newRow("default row and one extra")
            << QByteArray(R"([{"product_unit_id": "U2", "unit_name": "L", "price": 25000, "barcode": "893", "default_unit": "0"},
                             {"product_unit_id": "U1", "unit_name": "Nhỏ", "price": 20000, "default_unit": "1"}])")
            << QStringList{"Nhỏ|CF01|20.000|U1", "L|893|25.000|U2"};
        // With no default marked, the first row serves as primary and stays among the extras,
        // hence S twice: with the product's code as primary, without one as extra. L has no price
        // and shows 0.
        QTest::newRow("none marked: the first is both")
            << QByteArray(R"([{"product_unit_id": "U1", "unit_name": "S", "price": 1.5}, {"product_unit_id": "U2", "unit_name": "L"}])")
            << QStringList{"S|CF01|1,5|U1", "S||1,5|U1", "L||0|U2"};
        // The dot groups thousands and the comma marks decimals, so 1.125 must show as "1,125";
        // "1.125" would read back as 1125. The text "27000.00" is read as a number first and shows
        // as "27.000".
        QTest::newRow("three decimals, and a price the back office wrote as text")
            << QByteArray(R"([{"product_unit_id": "U1", "unit_name": "S", "price": 1.125, "default_unit": "1"},
                             {"product_unit_id": "U2", "unit_name": "L", "price": "27000.00"}])")
            << QStringList{"S|CF01|1,125|U1", "L||27.000|U2"};
        // The row has no id of its own, so the nested unit's number 9 is used, as text. It has no
        // price either, and as primary it takes the product's 5.
        QTest::newRow("name repeating its unit kept, id from the unit")
            << QByteArray(R"([{"unit_name": "Ly", "unit": {"product_unit_id": 9, "unit_name": "Ly"}, "default_unit": "1"}])")
            << QStringList{"Ly|CF01|5|9"};
        // The text "null" counts as no name, the number 1 marks a default just as "1" does, and a
        // price may be text.
        QTest::newRow("unit name null text")
            << QByteArray(R"([{"product_unit_id": "U1", "unit_name": "null", "default_unit": 1, "price": "7"}])")
            << QStringList{"|CF01|7|U1"};
    }
    void splitRows()
    {
        QFETCH(QByteArray, rows);
        QFETCH(QStringList, expected);
        // Supplies what the rows lack: the code, trimmed to "CF01", the price 5 for the primary
        // row, and the id U1 when there are no rows at all.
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
        for (const EditRow& row : all) {
            // One branch is a fresh Json(), so the conditional yields a temporary, which the const
            // reference keeps alive to the end of the loop body.
            const Json& stored = row.origin ? record_json::member(*row.origin, "price") : Json();
            // A row without a stored price is expected to read 5 as primary, from the list row,
            // and 0 as extra.
            const double price = stored.is_null() ? (row.isPrimary ? 5.0 : 0.0) : lenientDoubleFromJson(stored);
            QCOMPARE(parseTypedPrice(row.text.price), std::optional<double>(price));
        }
    }

    void defaultUnitChain_data()
    {
        QTest::addColumn<QByteArray>("rows");
        QTest::addColumn<QByteArray>("listRow");
        QTest::addColumn<QString>("expected");
        // The mark outranks the order: B is chosen although A comes first.
        QTest::newRow("default row with an id") << QByteArray(R"([{"product_unit_id": "A"}, {"product_unit_id": "B", "default_unit": "1"}])")
                                                << QByteArray("{}") << "B";
        // A marked row without an id does not end the search; the other size rows are tried before
        // the list row.
        QTest::newRow("default row without id: the first with one")
            << QByteArray(R"([{"default_unit": "1"}, {"product_unit_id": "C"}])") << QByteArray("{}") << "C";
        // A blank id counts as missing, so the second size is taken.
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
        // An empty expected text stands for no value, which value_or turns into an empty string.
        QCOMPARE(resolveDefaultProductUnitIdFromUnits(unitRows, product, std::nullopt).value_or(QString()), expected);
    }

    void displayNames()
    {
        QCOMPARE(pupRowDisplayName(productFormJson(R"({"unit_name": " Lớn "})")), QStringLiteral("Lớn"));
        // Sizes the creation form made carry their unit's name: shown, so that a save keeps it.
        QCOMPARE(pupRowDisplayName(productFormJson(R"({"unit_name": "Ly", "unit": {"unit_name": "Ly"}})")), QStringLiteral("Ly"));
        // A name that merely contains its unit's name is kept whole.
        QCOMPARE(pupRowDisplayName(productFormJson(R"({"unit_name": "Size L", "unit": {"unit_name": "L"}})")),
                 QStringLiteral("Size L"));
        // JSON null and the text "null" both give an empty name, so neither shows up as a word in
        // the editor.
        QCOMPARE(pupRowDisplayName(productFormJson(R"({"unit_name": null})")), QString());
        QCOMPARE(pupRowDisplayName(productFormJson(R"({"unit_name": "null"})")), QString());
    }

};

BRIX_TEST_CLASS(ProductSizeRowsTest)
#include "product_size_rows_test.moc"
