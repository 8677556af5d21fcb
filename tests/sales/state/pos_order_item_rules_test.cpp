/*
 * Checks the arithmetic and matching rules for order lines: quantity limits and rounding, line and
 * invoice discounts, when two lines merge, what a list holds beyond a saved one, and how toppings
 * are read from and written to JSON. Most tests start from menuLine and price discounts against
 * kCatalogue. Merging and the beyond check receive a function that copies a line with a new
 * quantity, so the caller's choice of copier decides whether the discount follows the quantity.
 * Amounts are doubles, which QCOMPARE compares with a small relative tolerance.
 */
#include "sales/data/pos_record_readers.h"
#include "sales/data/pos_selling_bodies.h"
#include "sales/state/models/pos_order_item_rules.h"
#include "test_registry.h"

#include <QTest>

#include <cmath>
#include <limits>

using namespace brix;

namespace {

// Discount, note and toppings keep their defaults, so two lines with the same id and price differ
// at most in quantity and count as the same line for merging.
PosOrderItem menuLine(const QString& productId, double price, double quantity)
{
    PosOrderItem line;
    line.productId = productId;
    line.productName = QStringLiteral("Cà phê");
    line.productType = QStringLiteral("1");
    line.unitName = QStringLiteral("Ly");
    line.price = price;
    line.productUnitId = QStringLiteral("u1");
    line.quantity = quantity;
    return line;
}

// The last two entries lie outside the normal range, 150 percent and a negative amount, to reach
// the clamps. The lower-case "percent" also shows that the type is matched without regard to case.
const QList<PosDiscount> kCatalogue = {PosDiscount{"d10", "Giảm 10%", 10, "PERCENT"},
                                       PosDiscount{"d50k", "Giảm 50k", 50000, "AMOUNT"},
                                       PosDiscount{"big", "Giảm 150%", 150, "percent"},
                                       PosDiscount{"neg", "Âm", -5000, "AMOUNT"}};

}  // namespace

// Lets a list of lines be used as a test data column. The macro specialises a Qt template, so it
// has to stand outside any namespace.
Q_DECLARE_METATYPE(QList<brix::PosOrderItem>)

class PosOrderItemRulesTest : public QObject {
    Q_OBJECT
private slots:
    void clampQuantity_data()
    {
        QTest::addColumn<double>("quantity");
        QTest::addColumn<double>("expected");
        // The allowed range is 0.01 to 999 with two decimals, so a line can never drop to zero
        // through this function.
        QTest::newRow("zero") << 0.0 << 0.01;
        QTest::newRow("below a cent") << 0.004 << 0.01;
        QTest::newRow("negative") << -3.0 << 0.01;
        QTest::newRow("above the top") << 999.999 << 999.0;
        QTest::newRow("thousand") << 1000.0 << 999.0;
        QTest::newRow("kept") << 2.5 << 2.5;
        // The binary value decides: 1.005 is stored a hair below, 0.135 a hair above.
        QTest::newRow("1.005 binary below half") << 1.005 << 1.0;
        // In double arithmetic 2.675 * 100 comes out as exactly 267.5, so scaling first and
        // rounding after would give 2.68. To get 2.67 the stored value itself has to be judged.
        QTest::newRow("2.675 binary below half") << 2.675 << 2.67;
        QTest::newRow("1.015 binary below half") << 1.015 << 1.01;
        QTest::newRow("12.345 binary above half") << 12.345 << 12.35;
        QTest::newRow("0.135 binary above half") << 0.135 << 0.14;
        // Exact halves go away from zero.
        QTest::newRow("exact half 0.125") << 0.125 << 0.13;
        QTest::newRow("exact half 0.375") << 0.375 << 0.38;
        // Rounding halves to the even digit would give 2.62 here and 0.12 for 0.125; 0.375 gives
        // 0.38 under both rules.
        QTest::newRow("exact half 2.625") << 2.625 << 2.63;
        QTest::newRow("infinity") << std::numeric_limits<double>::infinity() << 999.0;
        // Ordered comparisons with NaN are false, so a plain pair of limit checks would let it
        // through. It has to end at the lowest quantity.
        QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << 0.01;
    }
    void clampQuantity()
    {
        QFETCH(double, quantity);
        QFETCH(double, expected);
        QCOMPARE(posOrderClampQuantity(quantity), expected);
    }

    void lineDiscountFromCatalogue_data()
    {
        QTest::addColumn<QStringList>("ids");
        QTest::addColumn<double>("base");
        QTest::addColumn<double>("expected");
        // 10 % of 200000 is 20000, plus the fixed 50000.
        QTest::newRow("percent and amount") << QStringList{"d10", "d50k"} << 200000.0 << 70000.0;
        // The parts would add up to 4000 + 50000, more than the line costs, so the result stops at
        // 40000.
        QTest::newRow("sum clamped to the base") << QStringList{"d10", "d50k"} << 40000.0 << 40000.0;
        // Percentages are taken from the full base, not from what an earlier discount left: 10000
        // + 10000, not 10000 + 9000.
        QTest::newRow("repeated id counts twice") << QStringList{"d10", "d10"} << 100000.0 << 20000.0;
        QTest::newRow("unknown id adds nothing") << QStringList{"zz", "d10"} << 100000.0 << 10000.0;
        QTest::newRow("part clamped to the base") << QStringList{"big"} << 100000.0 << 100000.0;
        // Adding -5000 as it stands would give 45000; a negative entry must not eat into the other
        // discounts.
        QTest::newRow("negative part counts 0") << QStringList{"neg", "d50k"} << 100000.0 << 50000.0;
        QTest::newRow("no ids") << QStringList{} << 100000.0 << 0.0;
        QTest::newRow("no base") << QStringList{"d50k"} << 0.0 << 0.0;
    }
    void lineDiscountFromCatalogue()
    {
        QFETCH(QStringList, ids);
        QFETCH(double, base);
        QFETCH(double, expected);
        QCOMPARE(computePosLineDiscountAmount(kCatalogue, ids, base), expected);
    }

    void quantityChangeRecomputesTheDiscount_data()
    {
        QTest::addColumn<QStringList>("ids");
        QTest::addColumn<bool>("catalogueLoaded");
        QTest::addColumn<double>("oldQuantity");
        QTest::addColumn<double>("newQuantity");
        QTest::addColumn<double>("expectedQuantity");
        QTest::addColumn<double>("expectedDiscount");
        // Line: price 50000, discount 10000 on the old quantity.
        QTest::newRow("scaled per unit") << QStringList{} << true << 2.0 << 3.0 << 3.0 << 15000.0;
        // 10 % of 50000 × 3 is 15000, the same figure the row without ids reaches as 10000 / 2 ×
        // 3.
        QTest::newRow("from the catalogue") << QStringList{"d10"} << true << 2.0 << 3.0 << 3.0 << 15000.0;
        // The fixed amount is looked up again and replaces the 10000 on the line; it does not grow
        // with the quantity.
        QTest::newRow("amount discount stays one amount") << QStringList{"d50k"} << true << 2.0 << 4.0 << 4.0 << 50000.0;
        // With no catalogue to look in, the stored discount is scaled instead: 10000 / 2 × 4 =
        // 20000.
        QTest::newRow("catalogue not loaded: per unit") << QStringList{"d50k"} << false << 2.0 << 4.0 << 4.0 << 20000.0;
        // The discount must use the clamped quantity: 10000 / 2 × 999 = 4995000. With the raw 5000
        // it would belong to a quantity the line does not have.
        QTest::newRow("quantity clamped first") << QStringList{} << true << 2.0 << 5000.0 << 999.0 << 4995000.0;
        // There is no discount per unit to derive from a quantity of 0, so the division has to be
        // avoided and the discount becomes 0.
        QTest::newRow("old quantity 0") << QStringList{} << true << 0.0 << 2.0 << 2.0 << 0.0;
    }
    void quantityChangeRecomputesTheDiscount()
    {
        QFETCH(QStringList, ids);
        QFETCH(bool, catalogueLoaded);
        QFETCH(double, oldQuantity);
        QFETCH(double, newQuantity);
        QFETCH(double, expectedQuantity);
        QFETCH(double, expectedDiscount);
        PosOrderItem line = menuLine(QStringLiteral("p1"), 50000, oldQuantity);
        line.discount = 10000;
        line.discountIds = ids;
        // An empty list stands for a catalogue that is not loaded yet.
        const PosOrderItem copy =
            copyPosOrderItemQuantityWithDiscount(line, catalogueLoaded ? kCatalogue : QList<PosDiscount>{}, newQuantity);
        QCOMPARE(copy.quantity, expectedQuantity);
        QCOMPARE(copy.discount, expectedDiscount);
        // The ids stay on the line even when they could not be looked up, so a later change can
        // use them once the catalogue is there.
        QCOMPARE(copy.discountIds, ids);
        QCOMPARE(copy.productId, line.productId);
    }

    void plainQuantityCopiesKeepTheDiscount()
    {
        PosOrderItem line = menuLine(QStringLiteral("p1"), 50000, 2);
        line.discount = 10000;
        // This copier clamps and rounds the quantity but leaves the discount alone, unlike the
        // WithDiscount one.
        const PosOrderItem copy = copyPosOrderItemQuantity(line, 1.005);
        QCOMPARE(copy.quantity, 1.0);
        QCOMPARE(copy.discount, 10000.0);
        line.quantity = 0;
        QCOMPARE(normalizePosOrderItem(line).quantity, 0.01);
        line.toppings = {PosToppingOption{"o", "T", "Kem", 5000, 2}};
        // Toppings are charged per unit of the line: (50000 + 2 × 5000) × 3 = 180000. The 3 passed
        // in is used, not the line's own quantity, which is 0 here.
        QCOMPARE(posOrderItemBaseTotalBeforeDiscount(line, 3), 180000.0);
    }

    void mergeRule_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("mergeable");
        QTest::newRow("equal") << "" << true;
        QTest::newRow("other product") << "product" << false;
        QTest::newRow("other unit") << "unit" << false;
        QTest::newRow("other price") << "price" << false;
        QTest::newRow("note differs by a trailing blank") << "note blank" << true;
        QTest::newRow("blank note equals no note") << "blank note" << true;
        QTest::newRow("other note") << "note" << false;
        QTest::newRow("toppings in another order") << "toppings order" << true;
        QTest::newRow("topping quantity differs") << "topping quantity" << false;
        // These fields change together in one row, so none of them may take part in the
        // comparison.
        QTest::newRow("quantity, discount, code, type, unit name ignored") << "ignored" << true;
        QTest::newRow("free entry, same trimmed name") << "free same name" << true;
        QTest::newRow("free entry, other name") << "free other name" << false;
    }
    void mergeRule()
    {
        QFETCH(QString, change);
        QFETCH(bool, mergeable);
        const PosToppingOption pearl{"o1", "Topping", "Trân châu", 5000, 1};
        const PosToppingOption jelly{"o2", "Topping", "Thạch", 4000, 1};
        PosOrderItem existing = menuLine(QStringLiteral("p1"), 30000, 1);
        existing.description = QStringLiteral("ít đá");
        existing.toppings = {pearl, jelly};
        // Both lines start out equal and the row's change is applied to them. A change name
        // without a branch below leaves them equal, so a new row needs a matching branch.
        PosOrderItem added = existing;
        if (change == QLatin1String("product"))
            added.productId = QStringLiteral("p2");
        else if (change == QLatin1String("unit"))
            added.productUnitId = QStringLiteral("u2");
        else if (change == QLatin1String("price"))
            added.price = 30000.5;
        else if (change == QLatin1String("note blank"))
            added.description = QStringLiteral("ít đá ");
        else if (change == QLatin1String("blank note")) {
            // Compares a note that is not set with one made of blanks; the two have to count as
            // the same.
            existing.description.reset();
            added.description = QStringLiteral("   ");
        } else if (change == QLatin1String("note"))
            added.description = QStringLiteral("nhiều đá");
        else if (change == QLatin1String("toppings order"))
            added.toppings = {jelly, pearl};
        else if (change == QLatin1String("topping quantity"))
            added.toppings = {pearl, PosToppingOption{"o2", "Topping", "Thạch", 4000, 2}};
        else if (change == QLatin1String("ignored")) {
            added.quantity = 3;
            added.discount = 500;
            added.discountIds = {"d10"};
            added.productCode = QStringLiteral("X");
            added.productType = QStringLiteral("2");
            added.unitName = QStringLiteral("Cốc");
        } else if (change.startsWith(QLatin1String("free"))) {
            // A blank product id marks a free entry. Such lines have no id to tell them apart, so
            // the trimmed name decides instead.
            existing.productId = QStringLiteral(" ");
            existing.productName = QStringLiteral("Bánh");
            added.productId = existing.productId;
            added.productName = change.endsWith(QLatin1String("same name")) ? QStringLiteral(" Bánh ")
                                                                            : QStringLiteral("Kẹo");
        }
        QCOMPARE(posOrderItemsAreMergeable(existing, added), mergeable);
    }

    void toppingListsWithDifferentLengthsDiffer()
    {
        const PosToppingOption pearl{"o1", "Topping", "Trân châu", 5000, 1};
        QVERIFY(posOrderToppingListsEqual({}, {}));
        QVERIFY(!posOrderToppingListsEqual({pearl}, {}));
        // Finding each topping in the other list is not enough: pearl twice must differ from pearl
        // once.
        QVERIFY(!posOrderToppingListsEqual({pearl, pearl}, {pearl}));
    }

    void addMergingAppendsOrMerges()
    {
        // Merging calls this with the summed quantity, and the line's discount is then worked out
        // again from the catalogue.
        const PosOrderItemQuantityCopy copy = [](const PosOrderItem& line, double quantity) {
            return copyPosOrderItemQuantityWithDiscount(line, kCatalogue, posOrderClampQuantity(quantity));
        };
        // 500 pieces at 100 with 10 % off, hence the discount of 5000 set below.
        PosOrderItem first = menuLine(QStringLiteral("p1"), 100, 500);
        first.discountIds = {"d10"};
        first.discount = 5000;
        QList<PosOrderItem> lines{first, menuLine(QStringLiteral("p2"), 100, 1)};

        PosOrderItem added = menuLine(QStringLiteral("p1"), 100, 600);
        added.discountIds = {"d50k"};
        added.discount = 123;
        QCOMPARE(findMergeableOrderItemIndex(lines, added), std::optional<qsizetype>(0));
        // The list is changed in place, and the result is the index of the line that took the
        // item. 500 + 600 = 1100 is cut to 999.
        QCOMPARE(addPosOrderItemMerging(lines, added, copy), qsizetype(0));
        QCOMPARE(lines.size(), qsizetype(2));
        QCOMPARE(lines.at(0).quantity, 999.0);
        // The line already in the order keeps its own discount ids; d50k and the 123 on the added
        // item are dropped.
        QCOMPARE(lines.at(0).discountIds, QStringList{"d10"});
        QCOMPARE(lines.at(0).discount, 9990.0);  // 10 % of 100 × 999

        const PosOrderItem other = menuLine(QStringLiteral("p3"), 100, 1);
        QCOMPARE(findMergeableOrderItemIndex(lines, other), std::optional<qsizetype>());
        // Nothing matches p3, so the item goes to the end and the result is its new index, 2.
        QCOMPARE(addPosOrderItemMerging(lines, other, copy), qsizetype(2));
        QCOMPARE(lines.last(), other);
    }

    // What a kept order holds beyond the lines its server order last held.
    void linesBeyondTheSavedOnes_data()
    {
        QTest::addColumn<QList<PosOrderItem>>("lines");
        QTest::addColumn<QList<PosOrderItem>>("saved");
        QTest::addColumn<QList<PosOrderItem>>("beyond");
        const PosOrderItem coffee = menuLine(QStringLiteral("p1"), 30000, 2);
        const PosOrderItem tea = menuLine(QStringLiteral("p2"), 25000, 1);
        const PosOrderItem moreCoffee = menuLine(QStringLiteral("p1"), 30000, 3.5);
        // The saved lines are in another order here: they are matched by the merge rule, not by
        // position.
        QTest::newRow("all saved") << QList{coffee, tea} << QList{tea, coffee} << QList<PosOrderItem>{};
        QTest::newRow("a line never saved") << QList{coffee, tea} << QList{coffee} << QList{tea};
        QTest::newRow("nothing saved") << QList{coffee, tea} << QList<PosOrderItem>{} << QList{coffee, tea};
        // Only the surplus is reported, as a copy of the line with quantity 3.5 - 2 = 1.5.
        QTest::newRow("more of a saved line") << QList{moreCoffee, tea} << QList{coffee, tea}
                                              << QList{menuLine(QStringLiteral("p1"), 30000, 1.5)};
        // A reduced quantity gives no entry at all, not one with a negative or minimum quantity.
        QTest::newRow("less of a saved line") << QList{coffee} << QList{moreCoffee} << QList<PosOrderItem>{};
        // The check runs one way: a line that only the saved list has is not reported.
        QTest::newRow("a saved line removed since") << QList{tea} << QList{coffee, tea} << QList<PosOrderItem>{};
    }
    void linesBeyondTheSavedOnes()
    {
        QFETCH(QList<PosOrderItem>, lines);
        QFETCH(QList<PosOrderItem>, saved);
        QFETCH(QList<PosOrderItem>, beyond);
        // Takes the plain copier, so a reported surplus would carry the line's discount unscaled.
        QCOMPARE(posOrderItemsBeyond(lines, saved, copyPosOrderItemQuantity), beyond);
    }

    void invoiceLevelDiscount_data()
    {
        QTest::addColumn<double>("amount");
        QTest::addColumn<double>("percent");
        QTest::addColumn<double>("base");
        QTest::addColumn<double>("expected");
        QTest::newRow("amount") << 25000.0 << 0.0 << 100000.0 << 25000.0;
        // A percent above 0 replaces the amount, the two are not added: 10 % of 100000 is 10000
        // and the 25000 is ignored.
        QTest::newRow("percent wins") << 25000.0 << 10.0 << 100000.0 << 10000.0;
        QTest::newRow("percent clamped to 100") << 0.0 << 150.0 << 100000.0 << 100000.0;
        QTest::newRow("negative base") << 0.0 << 10.0 << -5000.0 << 0.0;
        // The amount passes through even above the base, unlike in posInvoiceDiscountFromCatalog,
        // so a caller that needs a limit has to apply it.
        QTest::newRow("amount not clamped") << 500000.0 << 0.0 << 100000.0 << 500000.0;
    }
    void invoiceLevelDiscount()
    {
        QFETCH(double, amount);
        QFETCH(double, percent);
        QFETCH(double, base);
        QFETCH(double, expected);
        QCOMPARE(resolvePosInvoiceLevelDiscount(amount, percent, base), expected);
    }

    void catalogueDiscountOnTheOrder_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("base");
        QTest::addColumn<double>("amount");
        QTest::addColumn<double>("percent");
        QTest::newRow("percent") << "Percent" << 10.0 << 200000.0 << 20000.0 << 10.0;
        // The percent itself is cut to 100 as well, so the amount and the percent in the result
        // still agree.
        QTest::newRow("percent above 100") << "PERCENT" << 150.0 << 300000.0 << 300000.0 << 100.0;
        // A fixed amount is cut to the base and reports percent 0. Any percent above 0 would win
        // over the amount in resolvePosInvoiceLevelDiscount.
        QTest::newRow("amount above the base") << "AMOUNT" << 500000.0 << 300000.0 << 300000.0 << 0.0;
        QTest::newRow("negative base") << "AMOUNT" << 5000.0 << -100.0 << 0.0 << 0.0;
    }
    void catalogueDiscountOnTheOrder()
    {
        QFETCH(QString, type);
        QFETCH(double, value);
        QFETCH(double, base);
        QFETCH(double, amount);
        QFETCH(double, percent);
        QCOMPARE(posInvoiceDiscountFromCatalog(PosDiscount{"d", "D", value, type}, base),
                 (PosInvoiceDiscount{amount, percent}));
    }

    void toppingOptionFromServerLine_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<int>("quantity");
        QTest::addColumn<double>("price");
        QTest::newRow("text 2.5 rounds up") << R"({"quantity":"2.5","price":1})" << 3 << 1.0;
        // 0.4 rounds to 0 and is then raised to 1, since a topping on a line counts at least once.
        QTest::newRow("0.4 counts 1") << R"({"quantity":0.4})" << 1 << 0.0;
        QTest::newRow("no quantity") << R"({})" << 1 << 0.0;
        // The first key that is not null decides even when it is unreadable: the 4 under
        // topping_quantity is not used and the quantity falls to 1.
        QTest::newRow("letters") << R"({"quantity":"x","topping_quantity":4})" << 1 << 0.0;
        QTest::newRow("second key") << R"({"quantity":null,"topping_quantity":4})" << 4 << 0.0;
        QTest::newRow("qty") << R"({"qty":2})" << 2 << 0.0;
        // Prices follow another rule than quantities: an unreadable topping_amount does not end
        // the search, and price is tried next.
        QTest::newRow("unreadable amount falls to price") << R"({"topping_amount":"n/a","price":5000})" << 1 << 5000.0;
        QTest::newRow("amount wins") << R"({"topping_amount":"6000","price":5000})" << 1 << 6000.0;
        QTest::newRow("boolean amount falls to price") << R"({"topping_amount":true,"price":"5000"})" << 1 << 5000.0;
    }
    void toppingOptionFromServerLine()
    {
        QFETCH(QString, json);
        QFETCH(int, quantity);
        QFETCH(double, price);
        const PosToppingOption option = posToppingOptionFromApiJson(Json::parse(json.toStdString()));
        QCOMPARE(option.quantity, quantity);
        QCOMPARE(option.price, price);
    }

    void toppingOptionWireForm()
    {
        // The id arrives as a number and is kept as text, and the missing quantity is read as 1.
        const PosToppingOption read = posToppingOptionFromApiJson(Json::parse(
            R"({"topping_id":7,"topping_name":"Topping","topping_option_name":"Trân châu","topping_amount":5000})"));
        QCOMPARE(read, (PosToppingOption{"7", "Topping", "Trân châu", 5000, 1}));
        // Compares the serialised text, so key order and number form count too: 5000.0 shows that
        // the price is written as a floating number. Id, price and quantity are each written under
        // two keys.
        QCOMPARE(QString::fromStdString(posToppingOptionToApiJson(PosToppingOption{"7", "Topping", "Trân châu", 5000, 2}).dump()),
                 QStringLiteral(R"({"topping_id":"7","topping_option_id":"7","topping_name":"Topping",)"
                                R"("topping_option_name":"Trân châu","topping_amount":5000.0,"price":5000.0,)"
                                R"("quantity":2,"topping_quantity":2})"));
    }

    void freeEntryLine()
    {
        // Blanks count as no product id, the same condition that makes mergeRule compare names.
        QVERIFY(isPosOptionalOrderItem(menuLine(QStringLiteral("  "), 1, 1)));
        QVERIFY(!isPosOptionalOrderItem(menuLine(QStringLiteral("p"), 1, 1)));
    }
};

BRIX_TEST_CLASS(PosOrderItemRulesTest)
#include "pos_order_item_rules_test.moc"
