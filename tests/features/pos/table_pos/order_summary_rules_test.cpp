/*
 * Checks the figures and texts of an order summary, and the topping lines of a printed invoice,
 * against worked examples. Most checks are table driven: a data slot lists named rows, and the
 * slot of the same base name fetches one row, builds the input and compares the result with the
 * row's expected values. The lines behind the totals and the detail texts come from one small
 * helper, so a row needs only prices, a quantity and discounts. No state is kept between rows, so
 * they can be run singly or in another order.
 */
#include "printouts/invoice_print/printable_invoice_composer.h"
#include "features/pos/presentation/table_pos/order_summary_rules.h"
#include "json_text.h"
#include "test_registry.h"

#include <QTest>

using namespace brix;

namespace {

// One line: `price` × `quantity`, an optional topping of `topping` per unit and a line
// discount.
PosOrderItem summaryLine(double price, double quantity, double topping = 0, double discount = 0)
{
    PosOrderItem line;
    line.productId = QStringLiteral("p1");
    line.productName = QStringLiteral("Cà phê sữa");
    line.price = price;
    line.quantity = quantity;
    // Without a topping price the list stays empty, so the line has no option at all rather than
    // one that costs 0. The topping counts once per unit: 50000 with a 5000 topping at quantity 2
    // makes 110000.
    if (topping > 0)
        line.toppings = {{QStringLiteral("o1"), QStringLiteral("Thêm"), QStringLiteral("Trân châu"), topping, 1}};
    line.discount = discount;
    return line;
}

}  // namespace

// Qt Test runs the private slots and pairs each one with the slot that has its name plus _data. As
// the Q_OBJECT class is defined in a .cpp file, its generated moc code has to be included after
// it.
class OrderSummaryRulesTest : public QObject {
    Q_OBJECT

private slots:
    void totals_data()
    {
        // Each row must stream its values in the order of these columns and with their exact
        // types. That is why zeros are written 0.0: Qt Test stops on an int given to a double
        // column.
        QTest::addColumn<double>("price");  // 0: no line
        QTest::addColumn<double>("quantity");
        QTest::addColumn<double>("topping");
        QTest::addColumn<double>("lineDiscount");
        QTest::addColumn<double>("invoiceDiscount");
        QTest::addColumn<double>("surchargeAmount");
        QTest::addColumn<double>("surchargePercent");
        QTest::addColumn<bool>("vatOn");
        QTest::addColumn<double>("vatPercent");
        QTest::addColumn<bool>("editing");
        QTest::addColumn<double>("editTax");
        // Expected: subtotal, line discount, net, discount row, surcharge, tax, grand total.
        QTest::addColumn<QList<double>>("expected");

        // The fixed surcharge is charged even with nothing ordered, and the 8 percent VAT finds no
        // base, so the total is the 10000 alone.
        QTest::newRow("no lines, fixed surcharge") << 0.0 << 0.0 << 0.0 << 0.0 << 0.0 << 10000.0 << 0.0 << true << 8.0
                                                   << false << 0.0 << QList<double>{0, 0, 0, 0, 10000, 0, 10000};
        // A percentage needs a subtotal to work on: 5 percent of 0 adds nothing, unlike the fixed
        // amount above.
        QTest::newRow("no lines, percent surcharge") << 0.0 << 0.0 << 0.0 << 0.0 << 0.0 << 0.0 << 5.0 << true << 8.0
                                                     << false << 0.0 << QList<double>{0, 0, 0, 0, 0, 0, 0};
        // (50000 + 5000) × 2 = 110000, less 10000 on the line leaves 100000. The fourth figure,
        // the discount row, shows the line discount too, so it must not be subtracted again from
        // the net.
        QTest::newRow("subtotal with line discount") << 50000.0 << 2.0 << 5000.0 << 10000.0 << 0.0 << 0.0 << 0.0
                                                     << false << 8.0 << false << 0.0
                                                     << QList<double>{110000, 10000, 100000, 10000, 0, 0, 100000};
        // The net 100000 less 20000 leaves 80000, and 8 percent of that is 6400, giving 86400. The
        // discount row is the sum of both discounts, 10000 + 20000.
        QTest::newRow("VAT base after both discounts")
            << 50000.0 << 2.0 << 5000.0 << 10000.0 << 20000.0 << 0.0 << 0.0 << true << 8.0 << false << 0.0
            << QList<double>{110000, 10000, 100000, 30000, 0, 6400, 86400};
        QTest::newRow("VAT option off") << 50000.0 << 2.0 << 5000.0 << 10000.0 << 20000.0 << 0.0 << 0.0 << false
                                        << 8.0 << false << 0.0
                                        << QList<double>{110000, 10000, 100000, 30000, 0, 0, 80000};
        // 5 percent is taken of 110000, not of the 80000 left after discounts: 5500 rather than
        // 4000, so the total is 80000 + 5500.
        QTest::newRow("percent surcharge on the subtotal before discounts")
            << 50000.0 << 2.0 << 5000.0 << 10000.0 << 20000.0 << 0.0 << 5.0 << false << 0.0 << false << 0.0
            << QList<double>{110000, 10000, 100000, 30000, 5500, 0, 85500};
        // The 5 percent would have given 5500. Only the fixed 10000 is added, and the two are not
        // summed.
        QTest::newRow("fixed surcharge wins over a percent")
            << 50000.0 << 2.0 << 5000.0 << 10000.0 << 0.0 << 10000.0 << 5.0 << false << 0.0 << false << 0.0
            << QList<double>{110000, 10000, 100000, 10000, 10000, 0, 110000};
        // 10 percent of 100000 is 10000. Had the surcharge been in the base, the tax would be
        // 11000 and the total 121000.
        QTest::newRow("surcharge is not taxed") << 100000.0 << 1.0 << 0.0 << 0.0 << 0.0 << 10000.0 << 0.0 << true
                                                << 10.0 << false << 0.0
                                                << QList<double>{100000, 0, 100000, 0, 10000, 10000, 120000};
        // The invoice's own 10 percent is used and the store's 8 is not, so the tax is 10000
        // instead of 8000 or nothing.
        QTest::newRow("edited invoice taxes at its own percent, VAT option off")
            << 100000.0 << 1.0 << 0.0 << 0.0 << 0.0 << 0.0 << 0.0 << false << 8.0 << true << 10.0
            << QList<double>{100000, 0, 100000, 0, 0, 10000, 110000};
        // A zero percent on an edited invoice means no tax. Falling back to the store's 8 percent
        // would add 8000 to the total.
        QTest::newRow("edited invoice without a percent ignores the store's")
            << 100000.0 << 1.0 << 0.0 << 0.0 << 0.0 << 0.0 << 0.0 << true << 8.0 << true << 0.0
            << QList<double>{100000, 0, 100000, 0, 0, 0, 100000};
        // The invoice discount is held within what the lines still cost.
        QTest::newRow("invoice discount capped at the net subtotal")
            << 50000.0 << 1.0 << 0.0 << 0.0 << 80000.0 << 0.0 << 0.0 << true << 8.0 << false << 0.0
            << QList<double>{50000, 0, 50000, 50000, 0, 0, 0};
        // 40000 less 50000 is held at a net of 0, and the expected subtotal is 50000, the net plus
        // the line discount, not the price. Nothing is left for the invoice discount of 10000, so
        // the discount row stays at 50000.
        QTest::newRow("line discount above its base and an invoice discount")
            << 40000.0 << 1.0 << 0.0 << 50000.0 << 10000.0 << 0.0 << 0.0 << false << 0.0 << false << 0.0
            << QList<double>{50000, 50000, 0, 50000, 0, 0, 0};
        // The discount takes at most the 50000 of the lines, so the part above it does not eat
        // into the 7000 surcharge.
        QTest::newRow("surcharge still counts after a capped discount")
            << 50000.0 << 1.0 << 0.0 << 0.0 << 90000.0 << 7000.0 << 0.0 << true << 8.0 << false << 0.0
            << QList<double>{50000, 0, 50000, 50000, 7000, 0, 7000};
        // Whole đồng, half away from zero; the VAT is rounded on its own so that the parts
        // sent add up to the amount.
        QTest::newRow("half a đồng rounds up") << 10001.0 << 1.5 << 0.0 << 0.0 << 0.0 << 0.0 << 0.0 << false << 0.0
                                               << false << 0.0
                                               << QList<double>{15001.5, 0, 15001.5, 0, 0, 0, 15002};
        // 8 percent of 12345 is 987.6, which becomes 988 before it is added: 12345 + 988 = 13333.
        QTest::newRow("VAT rounds to whole đồng") << 12345.0 << 1.0 << 0.0 << 0.0 << 0.0 << 0.0 << 0.0 << true << 8.0
                                                  << false << 0.0
                                                  << QList<double>{12345, 0, 12345, 0, 0, 988, 13333};
        QTest::newRow("below half a đồng rounds down") << 10000.0 << 1.0 << 0.0 << 0.0 << 0.0 << 0.0 << 0.0 << true
                                                       << 0.004 << false << 0.0
                                                       << QList<double>{10000, 0, 10000, 0, 0, 0, 10000};
    }
    void totals()
    {
        QFETCH(double, price);
        QFETCH(double, quantity);
        QFETCH(double, topping);
        QFETCH(double, lineDiscount);
        QFETCH(double, invoiceDiscount);
        QFETCH(double, surchargeAmount);
        QFETCH(double, surchargePercent);
        QFETCH(bool, vatOn);
        QFETCH(double, vatPercent);
        QFETCH(bool, editing);
        QFETCH(double, editTax);
        QFETCH(QList<double>, expected);
        OrderSummaryTotalsInputs inputs;
        // The "no lines" rows have a price of 0 and must leave the details empty, since a line
        // priced at 0 would be a different case.
        if (price > 0)
            inputs.details = {summaryLine(price, quantity, topping, lineDiscount)};
        inputs.invoiceDiscountAmount = invoiceDiscount;
        inputs.surchargeAmount = surchargeAmount;
        inputs.surchargePercent = surchargePercent;
        inputs.sellVatOn = vatOn;
        inputs.sellVatPercent = vatPercent;
        inputs.isEditingInvoice = editing;
        inputs.editTaxPercent = editTax;
        const OrderSummaryTotals totals = computeOrderSummaryTotals(inputs);
        // The order must match the expected lists, as the figures are compared by position and a
        // failure names only the index.
        const QList<double> actual{totals.subtotal,  totals.lineDiscount, totals.netSubtotal, totals.discount,
                                   totals.surcharge, totals.tax,          totals.grandTotal};
        // qFuzzyCompare is relative and does not work when one value is 0, which many rows expect,
        // so both sides are shifted by 1.
        for (int i = 0; i < expected.size(); ++i)
            QVERIFY2(qFuzzyCompare(1 + actual.at(i), 1 + expected.at(i)),
                     qPrintable(QStringLiteral("figure %1: %2 != %3").arg(i).arg(actual.at(i)).arg(expected.at(i))));
        QCOMPARE(totals.grandTotal, std::round(totals.grandTotal));
        QVERIFY(totals.grandTotal >= 0);
    }

    void vatOption_data()
    {
        QTest::addColumn<QString>("parameters");
        QTest::addColumn<bool>("on");
        // The text is plain UTF-8, which Qt Test turns into the QString of the column. A missing
        // key counts as off.
        QTest::newRow("absent") << "{}" << false;
        QTest::newRow("text 0") << "{\"SP_SELL_VAT_OPTION\": \"0\"}" << false;
        QTest::newRow("false") << "{\"SP_SELL_VAT_OPTION\": false}" << false;
        QTest::newRow("no") << "{\"SP_SELL_VAT_OPTION\": \"no\"}" << false;
        QTest::newRow("text 1") << "{\"SP_SELL_VAT_OPTION\": \"1\"}" << true;
        QTest::newRow("TRUE") << "{\"SP_SELL_VAT_OPTION\": \"TRUE\"}" << true;
        QTest::newRow("boolean") << "{\"SP_SELL_VAT_OPTION\": true}" << true;
        // The value may also sit inside a record, under param_value, and is then read like the
        // plain text "1".
        QTest::newRow("record") << "{\"SP_SELL_VAT_OPTION\": {\"param_value\": \"1\"}}" << true;
    }
    void vatOption()
    {
        QFETCH(QString, parameters);
        QFETCH(bool, on);
        QCOMPARE(isSellVatOptionOn(brix::testing::parseJson(parameters.toUtf8().constData())), on);
        // No parameters at all must also read as off, whatever the row holds.
        QVERIFY(!isSellVatOptionOn(std::nullopt));
    }

    void panelSize_data()
    {
        QTest::addColumn<QSize>("window");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("inset");
        QTest::newRow("tablet 1000") << QSize(1000, 700) << 320 << 16;
        // The tablet rows fit 32 percent of the window width, cut to a whole pixel: 1024 gives
        // 327.68, so 327. For 800 that would be 256, and the expected 300 shows a lower limit.
        QTest::newRow("tablet 1024") << QSize(1024, 768) << 327 << 16;
        QTest::newRow("narrow tablet") << QSize(800, 600) << 300 << 16;
        QTest::newRow("wide tablet") << QSize(1199, 1600) << 383 << 16;
        QTest::newRow("desktop 1366") << QSize(1366, 800) << 420 << 18;
        QTest::newRow("desktop 1920") << QSize(1920, 1080) << 480 << 18;
        QTest::newRow("desktop 2560") << QSize(2560, 1440) << 560 << 18;
        QTest::newRow("phone: the sheet's whole width") << QSize(390, 844) << 390 << 14;
    }
    void panelSize()
    {
        QFETCH(QSize, window);
        QFETCH(int, width);
        QFETCH(int, inset);
        QCOMPARE(orderSummaryPanelWidth(window), width);
        QCOMPARE(orderPanelInsetH(PosViewport::fromSize(window)), inset);
    }

    void rowTexts()
    {
        QCOMPARE(formatVnd(0), QStringLiteral("0đ"));
        QCOMPARE(formatVnd(1234567), QStringLiteral("1.234.567đ"));
        // Without a table the area is left out, even when one is given.
        QCOMPARE(orderSummaryTableLabel(std::nullopt, QStringLiteral("Tầng 1")), QStringLiteral("Chưa chọn bàn"));
        const PosTable table{QStringLiteral("t1"), QStringLiteral("Bàn 1"), 1};
        // An area of blanks counts as none, so no dangling dash follows the table's name.
        QCOMPARE(orderSummaryTableLabel(table, QStringLiteral("  ")), QStringLiteral("Bàn 1"));
        QCOMPARE(orderSummaryTableLabel(table, QStringLiteral(" Tầng 1 ")), QStringLiteral("Bàn 1 - Tầng 1"));
        QCOMPARE(orderSummarySurchargeLabel(0, 7.5), QStringLiteral("Phụ thu (7.5%)"));
        QCOMPARE(orderSummarySurchargeLabel(0, 5), QStringLiteral("Phụ thu (5%)"));
        QCOMPARE(orderSummarySurchargeLabel(10000, 0), QStringLiteral("Phụ thu"));
        // The percent is shown only when it is the one charged. With a fixed amount it is hidden,
        // in step with the totals, where the fixed amount wins.
        QCOMPARE(orderSummarySurchargeLabel(10000, 5), QStringLiteral("Phụ thu"));
    }

    void lineDetails_data()
    {
        QTest::addColumn<double>("price");
        QTest::addColumn<double>("discount");
        QTest::addColumn<QStringList>("lines");
        // The percent is worked out from the amount and the line with its toppings: 40000 + 2 ×
        // 5000 = 50000, of which 5000 is 10 percent. On the price alone it would be 12.5.
        QTest::newRow("10 percent") << 40000.0 << 5000.0
                                    << QStringList{"Size Lớn", "Giá 40.000đ", "+ Thêm: Trân châu x2 10.000đ",
                                                   "+ Đá 0đ", "- Giảm giá (10%) -5.000đ"};
        // 5000 of 30000 + 10000 is 12.5 percent, so a fraction is kept in the text.
        QTest::newRow("12.5 percent") << 30000.0 << 5000.0
                                      << QStringList{"Size Lớn", "Giá 30.000đ", "+ Thêm: Trân châu x2 10.000đ",
                                                     "+ Đá 0đ", "- Giảm giá (12.5%) -5.000đ"};
        QTest::newRow("no discount") << 30000.0 << 0.0
                                     << QStringList{"Size Lớn", "Giá 30.000đ", "+ Thêm: Trân châu x2 10.000đ",
                                                    "+ Đá 0đ"};
    }
    void lineDetails()
    {
        QFETCH(double, price);
        QFETCH(double, discount);
        QFETCH(QStringList, lines);
        PosOrderItem line = summaryLine(price, 1, 0, discount);
        // The blanks around the unit name, and around the second group's name below, must not
        // reach the texts.
        line.unitName = QStringLiteral(" Lớn ");
        // A named option with its count; a group whose only option is the default shows
        // the group's name alone.
        line.toppings = {{QStringLiteral("o1"), QStringLiteral("Thêm"), QStringLiteral("Trân châu"), 5000, 2},
                         {QStringLiteral("o2"), QStringLiteral(" Đá "), QStringLiteral("Mặc định"), 0, 1}};
        QCOMPARE(orderItemDetailLines(line), lines);
    }

    void toppingLines()
    {
        // The two options of the first group are split by another group on purpose: they must come
        // out together, at the place where the group first appears. The last option has neither a
        // group nor a name and gives no line, although it costs 2000.
        const QList<PosToppingOption> options{
            {QStringLiteral("a"), QStringLiteral("Thêm"), QStringLiteral("Thạch"), 5000, 1},
            {QStringLiteral("b"), QStringLiteral("Đường"), QStringLiteral("default"), 0, 1},
            {QStringLiteral("c"), QStringLiteral("Thêm"), QStringLiteral("Kem"), 7000, 3},
            {QStringLiteral("d"), QString(), QStringLiteral("Nóng"), 0, 1},
            {QStringLiteral("e"), QString(), QString(), 2000, 1}};
        const std::vector<PrintableInvoiceToppingLine> lines = composeInvoiceToppingLines(options);
        // Each price covers the whole count, 7000 × 3 = 21000. An option without a group shows its
        // own name alone.
        const std::vector<PrintableInvoiceToppingLine> expected{{QStringLiteral("Thêm: Thạch"), 5000},
                                                                {QStringLiteral("Thêm: Kem x3"), 21000},
                                                                {QStringLiteral("Đường"), 0},
                                                                {QStringLiteral("Nóng"), 0}};
        // QCOMPARE leaves the slot on a mismatch, so the loop below never reads past the end of
        // the shorter list.
        QCOMPARE(lines.size(), expected.size());
        for (size_t i = 0; i < lines.size(); ++i)
            QCOMPARE(lines.at(i), expected.at(i));
        QVERIFY(composeInvoiceToppingLines({}).empty());
    }
};

BRIX_TEST_CLASS(OrderSummaryRulesTest)
#include "order_summary_rules_test.moc"
