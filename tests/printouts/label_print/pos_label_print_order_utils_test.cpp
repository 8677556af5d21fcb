/*
 * Pins down how many labels an order needs, which of them are still missing and how printed ones
 * are remembered. Labels are counted under a text key built from each order line, and lines with
 * equal keys share one count. The plan tests run the full cycle: plan from the order and the
 * printed counts, add the plan to the counts, then plan again and expect nothing. Plans are
 * compared as short strings, so a failing row shows the difference at once.
 */
#include "printouts/label_print/pos_label_print_order_utils.h"
#include "label_print_samples.h"
#include "test_registry.h"

#include <QTest>

#include <algorithm>

using namespace brix;
using brix::testing::labelOrderLine;
using brix::testing::labelTopping;

namespace {

// Bundles the order and the counts printed so far, so one data column can carry both.
struct LabelPlanInput {
    QList<PosOrderItem> items;
    PosLabelCounts printed;
};

// "<line>:<already>+<toPrint>@<start>" per plan line, joined by ";".
QString describeLabelPlan(const QList<PosOrderItem>& items, const QList<PosLabelPrintLine>& plan)
{
    QStringList parts;
    for (const PosLabelPrintLine& line : plan)
        parts.append(QStringLiteral("%1:%2+%3@%4")
                         .arg(items.indexOf(line.item))
                         .arg(line.alreadyPrinted)
                         .arg(line.toPrint)
                         .arg(line.startIndex));
    return parts.join(u';');
}

PosOrderItem labelCoffeeLine(double quantity, std::optional<QString> note = std::nullopt)
{
    return labelOrderLine(QStringLiteral("P01"), QStringLiteral("Cà phê sữa"), 25000, quantity,
                          {labelTopping(QStringLiteral("Đường"), QStringLiteral("Ít"))}, std::move(note));
}

// Same label key as labelCoffeeLine, another line all the same.
PosOrderItem labelDiscountedCoffeeLine(double quantity)
{
    PosOrderItem line = labelCoffeeLine(quantity);
    // The discount is not part of the label key but does make the line unequal to the plain one,
    // as describeLabelPlan needs to tell them apart.
    line.discount = 1000;
    return line;
}

PosOrderItem labelTeaLine(double quantity)
{
    return labelOrderLine(QStringLiteral("P02"), QStringLiteral("Trà đào"), 45000, quantity);
}

}  // namespace

// Needed for the data column below. The type lives in the unnamed namespace, yet the macro must be
// used at global scope, where the name is still visible.
Q_DECLARE_METATYPE(LabelPlanInput)

class PosLabelPrintOrderUtilsTest : public QObject {
    Q_OBJECT
private slots:
    // Fractions are cut off, but a line gets at least one label, even for zero or a negative
    // quantity. The upper end is 99999.
    void countsLabelsPerLine_data()
    {
        QTest::addColumn<double>("quantity");
        QTest::addColumn<int>("labels");
        QTest::newRow("3") << 3.0 << 3;
        QTest::newRow("2.5") << 2.5 << 2;
        QTest::newRow("0.5") << 0.5 << 1;
        QTest::newRow("0") << 0.0 << 1;
        QTest::newRow("-1") << -1.0 << 1;
        QTest::newRow("250000") << 250000.0 << 99999;
    }
    void countsLabelsPerLine()
    {
        QFETCH(double, quantity);
        QFETCH(int, labels);
        QCOMPARE(resolvePosLabelCountForItem(labelTeaLine(quantity)), labels);
    }

    // The key joins product id, unit id, price with two decimals, note and toppings by "::". Texts
    // are trimmed, and a topping shows its quantity only above one, as in "x2".
    void buildsTheLabelKey()
    {
        PosOrderItem line = labelCoffeeLine(1, QStringLiteral("  Ít đá "));
        line.productId = QStringLiteral(" P01 ");
        line.toppings = {labelTopping(QStringLiteral(" Topping "), QStringLiteral("Thạch"), 2),
                         labelTopping(QStringLiteral("Đường"), QStringLiteral(" Ít "))};
        QCOMPARE(buildPosOrderItemLabelKey(line),
                 QStringLiteral("P01::P01-M::25000.00::Ít đá::Topping:Thạchx2|Đường:Ít"));

        // Without a product id the key starts with "optional" and uses the product name to tell
        // lines apart. The empty note and topping parts keep their separators, hence the four
        // colons at the end.
        PosOrderItem freeEntry = labelOrderLine(QString(), QStringLiteral(" Bánh mì "), 15000.5, 1);
        QCOMPARE(buildPosOrderItemLabelKey(freeEntry), QStringLiteral("optional::Bánh mì::15000.50::::"));

        // The order of the toppings, the quantity and the discount must not change the key. If the
        // quantity did, raising it from 2 to 3 would forget the two labels already printed.
        PosOrderItem reordered = line;
        std::reverse(reordered.toppings.begin(), reordered.toppings.end());
        reordered.quantity = 7;
        reordered.discount = 3000;
        QCOMPARE(buildPosOrderItemLabelKey(reordered), buildPosOrderItemLabelKey(line));

        // Topping quantity does count, because it is printed on the label.
        PosOrderItem single = line;
        single.toppings[0].quantity = 1;
        QVERIFY(buildPosOrderItemLabelKey(single) != buildPosOrderItemLabelKey(line));
    }

    void plansTheMissingLabels_data()
    {
        QTest::addColumn<LabelPlanInput>("input");
        QTest::addColumn<bool>("reprintAll");
        QTest::addColumn<QString>("plan");
        QTest::addColumn<QString>("countsAfter");

        QTest::newRow("empty order") << LabelPlanInput{} << false << "" << "";
        QTest::newRow("nothing printed yet")
            << LabelPlanInput{{labelCoffeeLine(2), labelTeaLine(1)}, {}} << false << "0:0+2@0;1:0+1@2" << "2,1";
        // The coffee lines share a key with 3 printed labels. The first takes 2 of them and drops
        // out of the plan; the last takes the remaining 1 and prints 1 more. Its start is 3, the 2
        // + 1 labels of the lines before it, without its own printed one.
        QTest::newRow("same key, printed count spread over the earliest lines")
            << LabelPlanInput{{labelCoffeeLine(2), labelTeaLine(1), labelDiscountedCoffeeLine(2)},
                              {{buildPosOrderItemLabelKey(labelCoffeeLine(1)), 3}}}
            << false << "1:0+1@2;2:1+1@3" << "4,1";
        // The 5 is lowered to the 3 needed. Kept as it is, it would later hide labels of an order
        // that grows to 4 or 5.
        QTest::newRow("printed count above the need counts as the need")
            << LabelPlanInput{{labelCoffeeLine(3)}, {{buildPosOrderItemLabelKey(labelCoffeeLine(1)), 5}}} << false << ""
            << "3";
        QTest::newRow("count of a key no longer in the order is dropped")
            << LabelPlanInput{{labelTeaLine(1)}, {{QStringLiteral("gone::key"), 4}}} << false << "0:0+1@0" << "1";
        // The start stays 0 although 2 labels are printed: it marks where the line begins in the
        // order, and alreadyPrinted is the offset within the line.
        QTest::newRow("raised quantity prints one more after the printed ones")
            << LabelPlanInput{{labelCoffeeLine(3), labelTeaLine(1)},
                              {{buildPosOrderItemLabelKey(labelCoffeeLine(1)), 2}, {buildPosOrderItemLabelKey(labelTeaLine(1)), 1}}}
            << false << "0:2+1@0" << "3,1";
        // The note is part of the key, so the old count belongs to no line any more and both
        // labels are planned afresh.
        QTest::newRow("changed note plans the line again")
            << LabelPlanInput{{labelCoffeeLine(2, QStringLiteral("Ít đá"))}, {{buildPosOrderItemLabelKey(labelCoffeeLine(1)), 2}}}
            << false << "0:0+2@0" << "2";
        // Reprinting ignores the printed counts in the plan, yet the counts afterwards are 2 and
        // 1, not doubled.
        QTest::newRow("reprint all")
            << LabelPlanInput{{labelCoffeeLine(2), labelTeaLine(1)},
                              {{buildPosOrderItemLabelKey(labelCoffeeLine(1)), 2}, {buildPosOrderItemLabelKey(labelTeaLine(1)), 1}}}
            << true << "0:0+2@0;1:0+1@2" << "2,1";
    }
    void plansTheMissingLabels()
    {
        QFETCH(LabelPlanInput, input);
        QFETCH(bool, reprintAll);
        QFETCH(QString, plan);
        QFETCH(QString, countsAfter);
        const auto lines = planPosLabelPrintLines(input.items, input.printed, reprintAll);
        QCOMPARE(describeLabelPlan(input.items, lines), plan);

        // Printing the plan leaves every needed label counted, whatever was printed before.
        const PosLabelCounts after = printedPosLabelCountsAfterPrint(input.items, input.printed, lines);
        QStringList counts;
        for (const auto& entry : after.entries())
            counts.append(QString::number(entry.second));
        QCOMPARE(counts.join(u','), countsAfter);
        QCOMPARE(after, requiredPosLabelCountsByKey(input.items));
        // Planning again from the new counts must yield nothing; otherwise a second press of print
        // would repeat labels.
        QVERIFY(planPosLabelPrintLines(input.items, after, false).isEmpty());
    }

    // The tea lines are first and last, yet their 2 + 1 labels are gathered under one key, listed
    // ahead of the coffee because tea appears first.
    void keepsKeysInTheOrderOfTheLines()
    {
        const QList<PosOrderItem> items{labelTeaLine(2), labelCoffeeLine(1), labelTeaLine(1)};
        const PosLabelCounts required = requiredPosLabelCountsByKey(items);
        QCOMPARE(required, (PosLabelCounts{{buildPosOrderItemLabelKey(labelTeaLine(1)), 3},
                                           {buildPosOrderItemLabelKey(labelCoffeeLine(1)), 1}}));
        QCOMPARE(totalPosLabelCount(items), 4);
        QCOMPARE(totalPosLabelCount({}), 0);
        // A count of zero disappears in normalizing, while 2 of the 3 needed tea labels stay as
        // they are.
        const PosLabelCounts printed{{buildPosOrderItemLabelKey(labelCoffeeLine(1)), 0},
                                     {buildPosOrderItemLabelKey(labelTeaLine(1)), 2}};
        QCOMPARE(normalizePrintedPosLabelCounts(items, printed),
                 (PosLabelCounts{{buildPosOrderItemLabelKey(labelTeaLine(1)), 2}}));
    }

    // The order id wins over the table, and the table over the fixed name "local". A blank text
    // counts as missing, so "  " falls through to the table.
    void namesTheSession_data()
    {
        QTest::addColumn<QString>("orderId");
        QTest::addColumn<QString>("tableId");
        QTest::addColumn<QString>("key");
        QTest::newRow("order id trimmed") << " SO-15 " << "T1" << "order:SO-15";
        QTest::newRow("blank order id, table") << "  " << " T1 " << "table:T1";
        QTest::newRow("neither") << "" << " " << "local";
    }
    void namesTheSession()
    {
        QFETCH(QString, orderId);
        QFETCH(QString, tableId);
        QFETCH(QString, key);
        QCOMPARE(resolvePosOrderLabelPrintSessionKey(orderId, tableId), key);
        QCOMPARE(resolvePosOrderLabelPrintSessionKey(std::nullopt, std::nullopt), QStringLiteral("local"));
    }
};

BRIX_TEST_CLASS(PosLabelPrintOrderUtilsTest)
#include "pos_label_print_order_utils_test.moc"
