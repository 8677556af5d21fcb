/*
 * Checks the readers that turn one JSON row into a sales record, and the small rules the records
 * carry themselves. readPosRecord<T> is given rows with odd kinds, missing keys and alternative
 * spellings, and its result is compared with a record built by hand. The later tests call methods
 * on the records: which unit is the default, what order line a scan gives, initials, line totals
 * and notes. Several of them start from scannedProduct, whose three units differ in just the
 * points those rules look at.
 */
#include "sales/data/pos_record_readers.h"
#include "sales/state/models/pos_discount.h"
#include "sales/state/models/pos_favourite.h"
#include "sales/state/models/pos_product.h"
#include "sales/state/models/pos_table.h"
#include "test_registry.h"

#include <QTest>

using namespace brix;

namespace {

// Takes the text of a single object; the tests hand its result straight to readPosRecord.
Json row(const QString& text)
{
    return Json::parse(text.toStdString());
}

// Units u1 (plain), u2 (barcode abc123), u3 (marked default).
PosProduct scannedProduct()
{
    // The default mark is on the last unit and the barcode on the middle one, so a rule that
    // simply took the first unit would show up at once.
    return readPosRecord<PosProduct>(row(QStringLiteral(R"({
        "product_id": "p1", "product_code": "CF01", "product_name": "Cà phê",
        "product_unit_products": [
            {"product_unit_id": "u1", "unit_name": "Nhỏ", "price": 20000},
            {"product_unit_id": "u2", "unit_name": "Vừa", "price": 25000, "barcode": "abc123"},
            {"product_unit_id": "u3", "unit_name": "Lớn", "price": 30000, "default_unit": 1}
        ]})")));
}

}  // namespace

class PosRecordsTest : public QObject {
    Q_OBJECT
private slots:
    void productReader()
    {
        // Each odd value here tests one rule: a numeric id, a null code, several category and
        // image keys, text prices and an element that is no unit.
        const PosProduct product = readPosRecord<PosProduct>(row(QStringLiteral(R"({
            "product_id": 12, "product_code": null, "product_name": "Trà đào",
            "default_product_category_id": null, "product_category_id": "", "category_id": "c9",
            "image_url": "   ", "avatar": " a.png ",
            "product_unit_products": [
                {"product_unit_id": "u1", "unit_name": "Ly", "retail_price": "15000", "barcode": " 89 ", "default_unit": "1"},
                "not a unit"
            ],
            "toppings": [{"topping_name": "Thạch", "options": [
                {"topping_option_id": 7, "topping_option_name": "Dừa", "price": "5000"}]}]
        })")));
        PosProduct expected;
        // The number 12 becomes text; the null product_code leaves that field at its empty
        // default.
        expected.productId = QStringLiteral("12");
        expected.productName = QStringLiteral("Trà đào");
        expected.categoryId = QString();  // first non-null wins even when empty
        // A blank image_url does not count, so avatar is used, trimmed. For the category an empty
        // value is enough to win.
        expected.imageUrl = QStringLiteral("a.png");
        // retail_price stands in for a missing price, and the barcode keeps its blanks. The string
        // element is dropped, so one unit is left.
        expected.units = {PosProductUnit{"u1", "Ly", 15000, QStringLiteral(" 89 "), true}};
        // The option takes over the name of the topping it belongs to, and its quantity starts at
        // 1.
        expected.toppings = {PosTopping{"Thạch", {PosToppingOption{"7", "Thạch", "Dừa", 5000, 1}}}};
        QCOMPARE(product, expected);
    }

    void productListFieldOfAnotherKindFailsTheRow()
    {
        // A stray element within a list is skipped, but a list field that is no list at all
        // throws, so the product does not pass for one without toppings.
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, readPosRecord<PosProduct>(row(R"({"toppings":"x"})")));
        // An empty object is refused as well; it is not read as an empty list.
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
                                 readPosRecord<PosProduct>(row(R"({"product_unit_products":{}})")));
    }

    // Only the integer 1 and the text "1" mark a default unit. The values are JSON source, so the
    // quotes in them decide between number and text.
    void unitDefaultFlag_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("isDefault");
        QTest::newRow("number 1") << "1" << true;
        QTest::newRow("text 1") << R"("1")" << true;
        QTest::newRow("text true") << R"("true")" << false;
        // Written with a decimal point it is a real number in JSON, and that does not count as the
        // integer 1.
        QTest::newRow("number 1.0") << "1.0" << false;
        QTest::newRow("boolean") << "true" << false;
        QTest::newRow("null") << "null" << false;
    }
    void unitDefaultFlag()
    {
        QFETCH(QString, value);
        QFETCH(bool, isDefault);
        // The value is pasted in unquoted, so that each row keeps its own JSON kind.
        QCOMPARE(readPosRecord<PosProductUnit>(row(QStringLiteral(R"({"default_unit":%1})").arg(value))).isDefault,
                 isDefault);
    }

    void otherRecordReaders()
    {
        // A position sent as text is read. The outer parentheses keep the commas inside the braces
        // from splitting the macro's arguments.
        QCOMPARE(readPosRecord<PosArea>(row(R"({"area_id":1,"area_name":"Tầng 1","position":"3"})")),
                 (PosArea{"1", "Tầng 1", 3}));
        // A real number is not accepted as a position, so 3.0 gives the default 0.
        QCOMPARE(readPosRecord<PosTable>(row(R"({"table_id":"t1","table_name":"Bàn 1","position":3.0})")),
                 (PosTable{"t1", "Bàn 1", 0}));
        QCOMPARE(readPosRecord<PosFavourite>(row(R"({"favourite_id":"f","favourite_name":"Món hot"})")),
                 (PosFavourite{"f", "Món hot", 0}));
        // Without a type, the position fills two fields: as the text "2" and as the number 2.
        QCOMPARE(readPosRecord<PosFavouriteItem>(row(R"({"product_id":"p1","product_name":"Bạc xỉu","position":2})")),
                 (PosFavouriteItem{"p1", "Bạc xỉu", "2", 2}));
        // Discount keys serve in place of product keys. Here the type gives the text "3", and the
        // position, which is absent, stays 0.
        QCOMPARE(readPosRecord<PosFavouriteItem>(row(R"({"discount_id":"d","discount_name":"Giảm","type":3})")),
                 (PosFavouriteItem{"d", "Giảm", "3", 0}));
        // The promotion keys stand in when the discount keys are absent, and the text "10.5" is
        // read as a number.
        QCOMPARE(readPosRecord<PosDiscount>(row(
                     R"({"promotion_program_id":"k","promotion_name":"KM","promotion_value":"10.5","promotion_type":"percent"})")),
                 (PosDiscount{"k", "KM", 10.5, "percent"}));
        // An unreadable first value gives the default; the later key is not consulted.
        QCOMPARE(readPosRecord<PosDiscount>(row(R"({"discount_value":"abc","promotion_value":5})")).value, 0.0);
    }

    void defaultUnit()
    {
        const auto unitsOf = [](const char* json) { return readPosRecord<PosProduct>(row(json)); };
        QCOMPARE(scannedProduct().defaultUnit().productUnitId, QStringLiteral("u3"));
        // No unit is marked, so the first one serves.
        QCOMPARE(unitsOf(R"({"product_unit_products":[{"product_unit_id":"a"},{"product_unit_id":"b"}]})")
                     .defaultUnit().productUnitId,
                 QStringLiteral("a"));
        // Two units are marked; the first of them wins, not the last, and not the unmarked "a"
        // before them.
        QCOMPARE(unitsOf(R"({"product_unit_products":[{"product_unit_id":"a"},{"product_unit_id":"b","default_unit":1},
                           {"product_unit_id":"c","default_unit":1}]})")
                     .defaultUnit().productUnitId,
                 QStringLiteral("b"));
        // Without units a default-made unit comes back, so callers get empty fields and need no
        // check for absence.
        QCOMPARE(unitsOf("{}").defaultUnit(), PosProductUnit{});
    }

    void defaultOrderItem_data()
    {
        QTest::addColumn<QString>("scanCode");
        QTest::addColumn<QString>("unitId");
        QTest::addColumn<QString>("unitName");
        QTest::addColumn<double>("price");
        // The code is trimmed and compared without regard to case, so it finds u2, although u3 is
        // the marked default.
        QTest::newRow("barcode, trimmed, any case") << " ABC123 " << "u2" << "Vừa" << 25000.0;
        QTest::newRow("product code gives the default unit") << "cf01" << "u3" << "Lớn" << 30000.0;
        // An unknown code still gives a line, the same one as the product code does; the result
        // does not tell the caller that nothing matched.
        QTest::newRow("no match gives the default unit") << "zzz" << "u3" << "Lớn" << 30000.0;
        // Once trimmed the code is empty. It must not match u1, which has no barcode, or the
        // cheaper unit would be sold.
        QTest::newRow("blank code") << "  " << "u3" << "Lớn" << 30000.0;
    }
    void defaultOrderItem()
    {
        QFETCH(QString, scanCode);
        QFETCH(QString, unitId);
        QFETCH(QString, unitName);
        QFETCH(double, price);
        PosOrderItem expected;
        expected.productId = QStringLiteral("p1");
        expected.productName = QStringLiteral("Cà phê");
        expected.productCode = QStringLiteral("CF01");
        // The sample has no product type; "1" is what the line gets then.
        expected.productType = QStringLiteral("1");
        expected.unitName = unitName;
        expected.price = price;
        expected.productUnitId = unitId;
        expected.quantity = 1;
        // Compares the whole line, so toppings, note and discount have to be at their defaults as
        // well.
        QCOMPARE(scannedProduct().toDefaultOrderItem(scanCode), expected);
    }

    void defaultOrderItemUnitNameFallbacks()
    {
        // With no unit at all the line is named "Món" and costs 0.
        const PosOrderItem withoutUnits = readPosRecord<PosProduct>(row(R"({"product_id":"p"})")).toDefaultOrderItem({});
        QCOMPARE(withoutUnits.unitName, QStringLiteral("Món"));
        QCOMPARE(withoutUnits.price, 0.0);
        QCOMPARE(withoutUnits.productUnitId, QString());
        // A unit that exists but has an empty name gets a different fallback, "Đơn vị".
        const PosOrderItem unnamedUnits =
            readPosRecord<PosProduct>(row(R"({"product_unit_products":[{"product_unit_id":"u","unit_name":""}]})"))
                .toDefaultOrderItem({});
        QCOMPARE(unnamedUnits.unitName, QStringLiteral("Đơn vị"));
    }

    void resolvedDefaultProductUnitId()
    {
        PosProduct product = scannedProduct();
        QCOMPARE(product.resolvedDefaultProductUnitId(), QStringLiteral("u3"));
        // The product's own field goes before the unit marked as default: u1 is returned although
        // u3 has the mark.
        product.defaultProductUnitId = QStringLiteral("u1");
        QCOMPARE(product.resolvedDefaultProductUnitId(), QStringLiteral("u1"));
        QCOMPARE(PosProduct{}.resolvedDefaultProductUnitId(), QString());
    }

    void displayInitials_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("initials");
        // A code goes before the name and gives its first two characters.
        QTest::newRow("code") << "CF01" << "Cà phê" << "CF";
        QTest::newRow("one-letter code") << "a" << "" << "A";
        // Without a code, the first letters of the first two words are used; the third word is
        // ignored.
        QTest::newRow("three words") << "" << "cà phê sữa" << "CP";
        QTest::newRow("one word") << "" << "trà" << "T";
        // The empty piece between the two blanks takes the second word's place, so "sữa" adds no
        // letter.
        QTest::newRow("two blanks in a row") << "" << "trà  sữa" << "T";
        // Blanks on the outside are trimmed first and do not have that effect.
        QTest::newRow("blanks around") << "" << "  đá me " << "ĐM";
        // The c and its accent are two code units but one visible letter. Taking a single QChar
        // would lose the accent.
        QTest::newRow("combining accent stays whole") << "" << QStringLiteral("c\u0300a phe") << QStringLiteral("C\u0300P");
        QTest::newRow("nothing") << "" << "" << "";
    }
    void displayInitials()
    {
        QFETCH(QString, code);
        QFETCH(QString, name);
        QFETCH(QString, initials);
        PosProduct product;
        product.productCode = code;
        product.productName = name;
        QCOMPARE(product.displayInitials(), initials);
    }

    void lineTotalNeverNegative_data()
    {
        QTest::addColumn<double>("discount");
        QTest::addColumn<double>("lineTotal");
        // (20000 + 5000 × 2) × 3 = 90000
        QTest::newRow("no discount") << 0.0 << 90000.0;
        QTest::newRow("discount") << 10000.0 << 80000.0;
        // 90000 − 100000 would be −10000; the total stops at 0.
        QTest::newRow("discount above the line") << 100000.0 << 0.0;
    }
    void lineTotalNeverNegative()
    {
        QFETCH(double, discount);
        QFETCH(double, lineTotal);
        PosOrderItem line;
        line.price = 20000;
        line.quantity = 3;
        // The topping's quantity is per unit sold: 2 × 5000 is added to the price before it is
        // multiplied by the line's 3.
        line.toppings = {PosToppingOption{"o", "Topping", "Trân châu", 5000, 2}};
        line.discount = discount;
        QCOMPARE(line.lineTotal(), lineTotal);
    }

    void trimmedNoteAndDisplayName()
    {
        PosOrderItem line;
        QCOMPARE(line.trimmedNote(), std::optional<QString>());
        // The loader keeps a note of blanks as it came; here it counts as no note.
        line.description = QStringLiteral("   ");
        QCOMPARE(line.trimmedNote(), std::optional<QString>());
        line.description = QStringLiteral(" ít đá ");
        QCOMPARE(line.trimmedNote(), std::optional<QString>(QStringLiteral("ít đá")));

        QCOMPARE((PosCustomer{"c", "", ""}.displayName()), QStringLiteral("Khach le"));
        QCOMPARE((PosCustomer{"c", " ", ""}.displayName()), QStringLiteral(" "));
        QCOMPARE((PosCustomer{"c", "Lan", ""}.displayName()), QStringLiteral("Lan"));
    }
};

BRIX_TEST_CLASS(PosRecordsTest)
#include "pos_records_test.moc"
