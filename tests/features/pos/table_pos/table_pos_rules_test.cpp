/*
 * Checks the selling screen's rules as plain functions and state objects, with no window and no
 * back office. Most cases build on one sample coffee, sold as S at 25000 or M at 30000 with two
 * toppings, and on order lines made for it, so the expected sums can be worked out by hand.
 * Layout, keyboard payment and starting unit are tables of rows, while the dialog states are
 * driven step by step. Discounts come from a scripted source whose loads wait until the test
 * answers them, which lets a test choose the order of the answers.
 */
#include "features/pos/presentation/table_pos/merge_tables_dialog_state.h"
#include "features/pos/presentation/table_pos/product_detail_dialog_state.h"
#include "features/pos/presentation/table_pos/table_pos_discount_source.h"
#include "features/pos/presentation/table_pos/table_pos_layout.h"
#include "sales/state/models/table_pos_order_state.h"
#include "features/pos/presentation/table_pos/table_pos_small_dialog_states.h"
#include "json_text.h"
#include "table_pos_test_support.h"
#include "task_wait.h"
#include "test_registry.h"
#include "pos_order_lines.h"

#include <QTest>

using namespace brix;

// QtTest stores addColumn and QFETCH values by meta type, so both types used as columns are
// declared to it. The macro has to stand outside any namespace, hence the full names.
Q_DECLARE_METATYPE(brix::TablePosLayout)
Q_DECLARE_METATYPE(brix::TablePosAreasState)

namespace {

// isDefault is false unless asked for, so a product built from these units has a default only
// where one is marked.
PosProductUnit rulesUnit(const QString& id, const QString& name, double price, bool isDefault = false)
{
    PosProductUnit unit;
    unit.productUnitId = id;
    unit.unitName = name;
    unit.price = price;
    unit.isDefault = isDefault;
    return unit;
}

// The default unit M is deliberately second in the list: a rule that simply took the first unit
// would give S and fail.
PosProduct rulesCoffee()
{
    PosProduct product;
    product.productId = QStringLiteral("101");
    product.productCode = QStringLiteral("CF01");
    product.productName = QStringLiteral("Cà phê sữa");
    product.defaultProductUnitId = QStringLiteral("u-m");
    product.units = {rulesUnit(QStringLiteral("u-s"), QStringLiteral("S"), 25000),
                     rulesUnit(QStringLiteral("u-m"), QStringLiteral("M"), 30000, true)};
    PosTopping pearls;
    pearls.toppingName = QStringLiteral("Thêm");
    // The last number is the option's count. The group and option names matter too, since a saved
    // topping without an id is matched by them.
    PosToppingOption jelly{QStringLiteral("t1"), QStringLiteral("Thêm"), QStringLiteral("Thạch"), 5000, 1};
    PosToppingOption pearl{QStringLiteral("t2"), QStringLiteral("Thêm"), QStringLiteral("Trân châu"), 7000, 1};
    pearls.options = {jelly, pearl};
    product.toppings = {pearls};
    return product;
}

// Quantity and discount are left at their defaults. The product id is that of rulesCoffee(), while
// unit id, name and price are free, so a test can make them disagree with the product.
PosOrderItem rulesLine(const QString& unitId, const QString& unitName, double price)
{
    PosOrderItem line;
    line.productId = QStringLiteral("101");
    line.productName = QStringLiteral("Cà phê sữa");
    line.productUnitId = unitId;
    line.unitName = unitName;
    line.price = price;
    return line;
}

// Discounts handed out by the test: loaded at once, or each load waiting for the test.
class RulesScriptedDiscounts final : public TablePosDiscountSource {
public:
    // Empty means not loaded yet. newestDiscountRecalculationWins leaves it so, which sends each
    // recalculation through load() and the gate.
    std::optional<QList<PosDiscount>> loadedList;
    // Keeps one waiting place per load(), numbered from 0 in call order; complete(1, ...) can
    // therefore answer the second load before the first.
    brix::testing::TablePosGate<QList<PosDiscount>> gate;

    std::optional<QList<PosDiscount>> loaded() const override { return loadedList; }
    // Suspends at the gate, so the caller gets its list only when the test completes that place.
    QCoro::Task<QList<PosDiscount>> load() override { co_return co_await gate.wait(); }
};

PosDiscount rulesDiscount(const QString& id, double value, const QString& type)
{
    return brix::testing::posDiscount(id, id, value, type);
}

}  // namespace

class TablePosRulesTest : public QObject {
    Q_OBJECT

private slots:
    // The rows fix which condition wins when several hold: a missing store comes before
    // everything, then editing or switched-off tables skip the area states, and only then do
    // loading, failed or empty areas count. Phone or desktop matters only for the layouts that
    // sell.
    void layoutChoice_data()
    {
        QTest::addColumn<bool>("store");
        QTest::addColumn<bool>("tables");
        QTest::addColumn<bool>("editing");
        QTest::addColumn<TablePosAreasState>("areas");
        QTest::addColumn<bool>("phone");
        QTest::addColumn<TablePosLayout>("expected");
        using A = TablePosAreasState;
        using L = TablePosLayout;
        // Tables are on and the areas loaded, yet without a store the page is still NoStorePage.
        QTest::newRow("no store") << false << true << false << A::Loaded << false << L::NoStorePage;
        QTest::newRow("areas loading") << true << true << false << A::Loading << false << L::AreasLoading;
        QTest::newRow("areas failed") << true << true << false << A::Error << true << L::AreasError;
        QTest::newRow("no areas") << true << true << false << A::Empty << false << L::NoAreas;
        QTest::newRow("tables, desktop") << true << true << false << A::Loaded << false << L::LargeWithTables;
        QTest::newRow("tables, phone") << true << true << false << A::Loaded << true << L::PhoneWithTables;
        QTest::newRow("editing an invoice") << true << true << true << A::Loaded << false << L::LargeProductsOnly;
        // An invoice being edited needs no table, so failed areas must not block it; compare
        // "areas failed", which differs only in editing.
        QTest::newRow("editing, areas failed") << true << true << true << A::Error << true << L::PhoneProductsOnly;
        QTest::newRow("no tables") << true << false << false << A::Empty << false << L::LargeProductsOnly;
    }
    void layoutChoice()
    {
        QFETCH(bool, store);
        QFETCH(bool, tables);
        QFETCH(bool, editing);
        QFETCH(TablePosAreasState, areas);
        QFETCH(bool, phone);
        QFETCH(TablePosLayout, expected);
        // The braces fill the fields by position, so a field added or moved in the struct changes
        // what these flags mean.
        const TablePosLayout layout = chooseTablePosLayout({true, store, tables, editing, areas, phone});
        QCOMPARE(layout, expected);
        // The Enter shortcut belongs to the two large layouts only; phone layouts and the message
        // pages must answer false.
        QCOMPARE(tablePosLayoutHasEnterShortcut(layout),
                 expected == TablePosLayout::LargeWithTables || expected == TablePosLayout::LargeProductsOnly);
        // With the first flag false the answer is NoStorePage on every row, even though the store
        // flag is true here.
        QCOMPARE(chooseTablePosLayout({false, true, tables, editing, areas, phone}), TablePosLayout::NoStorePage);
    }

    void layoutTexts()
    {
        QCOMPARE(tablePosLayoutText(TablePosLayout::NoAreas), QStringLiteral("Chưa có khu vực bàn nào được cấu hình."));
        QCOMPARE(tablePosLayoutText(TablePosLayout::NoStorePage),
                 QStringLiteral("Vui lòng chọn account và location để sử dụng màn hình bàn."));
    }

    // Lines are required and editing blocks payment. A focused text field blocks it too unless
    // allow is set, and with tables on both a table and its area are needed.
    void keyboardPayment_data()
    {
        QTest::addColumn<bool>("editing");
        QTest::addColumn<bool>("lines");
        QTest::addColumn<bool>("focused");
        QTest::addColumn<bool>("allow");
        QTest::addColumn<bool>("tables");
        QTest::addColumn<bool>("table");
        QTest::addColumn<bool>("area");
        QTest::addColumn<bool>("expected");
        QTest::newRow("table order") << false << true << false << false << true << true << true << true;
        QTest::newRow("no lines") << false << false << false << false << true << true << true << false;
        // The table flags are off so that editing alone is the reason for the refusal: "tables
        // off" has the same flags without editing and is accepted.
        QTest::newRow("editing an invoice") << true << true << false << false << false << false << false << false;
        QTest::newRow("text field focused") << false << true << true << false << true << true << true << false;
        // Differs from the row above only in allow, which lifts the block of the focused field.
        QTest::newRow("empty search field") << false << true << true << true << true << true << true << true;
        QTest::newRow("table without area") << false << true << false << false << true << true << false << false;
        QTest::newRow("no table chosen") << false << true << false << false << true << false << true << false;
        QTest::newRow("tables off") << false << true << false << false << false << false << false << true;
    }
    void keyboardPayment()
    {
        QFETCH(bool, editing);
        QFETCH(bool, lines);
        QFETCH(bool, focused);
        QFETCH(bool, allow);
        QFETCH(bool, tables);
        QFETCH(bool, table);
        QFETCH(bool, area);
        QFETCH(bool, expected);
        QCOMPARE(canOpenPaymentViaKeyboard({editing, lines, focused, allow, tables, table, area}), expected);
    }

    void quantityAndPercentTexts()
    {
        // Whole quantities show no decimals and fractions use a comma. 2.1 has no exact binary
        // form, so its case guards against stray digits.
        QCOMPARE(formatTablePosQuantityField(1), QStringLiteral("1"));
        QCOMPARE(formatTablePosQuantityField(3), QStringLiteral("3"));
        QCOMPARE(formatTablePosQuantityField(1.5), QStringLiteral("1,5"));
        QCOMPARE(formatTablePosQuantityField(0.25), QStringLiteral("0,25"));
        QCOMPARE(formatTablePosQuantityField(2.1), QStringLiteral("2,1"));
        QCOMPARE(parseTablePosQuantityField(QStringLiteral("1,5")), std::optional<double>(1.5));
        // Tax percents follow another form than quantities: a point, and at least one decimal, so
        // 10 gives "10.0" while 8.25 keeps both digits.
        QCOMPARE(formatTablePosTaxPercent(10), QStringLiteral("10.0"));
        QCOMPARE(formatTablePosTaxPercent(0), QStringLiteral("0.0"));
        QCOMPARE(formatTablePosTaxPercent(8.25), QStringLiteral("8.25"));
        QCOMPARE(TablePosCustomPriceDialogState::start(QStringLiteral("Cà phê"), 12.5).rawValue, QStringLiteral("12,5"));
    }

    // A line is matched to a unit by id, then by name, then by price. When the unit found by id or
    // name has another price, or nothing matches, the custom price unit carries the line's own
    // price.
    void initialUnit_data()
    {
        QTest::addColumn<QString>("unitId");
        QTest::addColumn<QString>("unitName");
        QTest::addColumn<double>("price");
        QTest::addColumn<QString>("expectedId");
        QTest::addColumn<double>("expectedPrice");
        const QString custom = kPosCustomPriceUnitId;
        // The name "?" fits no unit, so the id alone has to be enough.
        QTest::newRow("by id") << "u-s" << "?" << 25000.0 << "u-s" << 25000.0;
        // 25000.005 is off by 0.005, inside the tolerance; the result carries the unit's own
        // 25000, not the line's figure.
        QTest::newRow("by id, within 0.01") << "u-s" << "S" << 25000.005 << "u-s" << 25000.0;
        QTest::newRow("by id, price changed") << "u-s" << "S" << 20000.0 << custom << 20000.0;
        QTest::newRow("by name") << "gone" << "M" << 30000.0 << "u-m" << 30000.0;
        QTest::newRow("by name, price changed") << "gone" << "M" << 1000.0 << custom << 1000.0;
        // Neither the id nor the name "L" exists, but 25000 is the price of S, so that unit is
        // taken.
        QTest::newRow("by price") << "gone" << "L" << 25000.0 << "u-s" << 25000.0;
        QTest::newRow("nothing matches") << "gone" << "L" << 99000.0 << custom << 99000.0;
    }
    void initialUnit()
    {
        QFETCH(QString, unitId);
        QFETCH(QString, unitName);
        QFETCH(double, price);
        QFETCH(QString, expectedId);
        QFETCH(double, expectedPrice);
        const PosProductUnit unit = resolveInitialProductUnit(rulesCoffee(), rulesLine(unitId, unitName, price));
        QCOMPARE(unit.productUnitId, expectedId);
        QCOMPARE(unit.price, expectedPrice);
    }

    void newProductStartsOnTheDefaultUnit()
    {
        QCOMPARE(resolveInitialProductUnit(rulesCoffee(), std::nullopt).productUnitId, QStringLiteral("u-m"));
        // A product without units gives a blank unit at price 0, so callers must be ready for an
        // empty id.
        const PosProductUnit none = resolveInitialProductUnit(PosProduct{}, std::nullopt);
        QVERIFY(none.productUnitId.isEmpty() && none.price == 0);
    }

    void editedLineRestoresItsChoice()
    {
        PosOrderItem line = rulesLine(QStringLiteral("u-s"), QStringLiteral("S"), 25000);
        line.quantity = 2;
        line.description = QStringLiteral("Ít đá");
        // The first topping matches t1 by id and its 0 counts as 1; the second has no id and
        // matches by names, adding 2. The third fits no option of the product and is dropped,
        // price included.
        line.toppings = {{QStringLiteral("t1"), QStringLiteral("Thêm"), QStringLiteral("Thạch"), 5000, 0},
                         {QString(), QStringLiteral("Thêm"), QStringLiteral("Thạch"), 5000, 2},
                         {QStringLiteral("zz"), QStringLiteral("Khác"), QStringLiteral("Không có"), 1000, 1}};
        auto discounts = std::make_shared<RulesScriptedDiscounts>();
        ProductDetailDialogState state(rulesCoffee(), line, true, discounts);
        QVERIFY(state.isEditMode());
        QCOMPARE(state.quantityText(), QStringLiteral("2"));
        QCOMPARE(state.note(), QStringLiteral("Ít đá"));
        // A count of 0 restores 1; two options matching the same product option add up.
        QCOMPARE(state.toppingCounts().value(QStringLiteral("t1")), 3);
        QCOMPARE(state.toppingCounts().size(), 1);
        // Three jellies at 5000 are added to the unit price before the quantity applies: (25000 +
        // 15000) * 2 = 80000.
        QCOMPARE(state.calculateCurrentTotal(), (25000.0 + 15000.0) * 2);
        // Three steps take the count from 3 to 0, and at 0 the topping leaves the selection
        // instead of staying with an empty count.
        state.decreaseTopping(QStringLiteral("t1"));
        state.decreaseTopping(QStringLiteral("t1"));
        state.decreaseTopping(QStringLiteral("t1"));
        QVERIFY(state.selectedToppings().isEmpty());
    }

    void savedLineOfACustomPrice()
    {
        ProductDetailDialogState state(rulesCoffee(), std::nullopt, false, std::make_shared<RulesScriptedDiscounts>());
        state.selectCustomPrice(42000);
        state.increaseTopping(QStringLiteral("t2"));
        state.setQuantityText(QStringLiteral("1,5"));
        state.setNote(QStringLiteral("  nóng "));
        // save() is a coroutine, so wait() runs it to its end. No discount is chosen and the gate
        // is never opened, so saving must not depend on a discount load.
        const PosOrderItem line = brix::testing::wait(state.save());
        QCOMPARE(line.unitName, QStringLiteral("Giá tùy chỉnh"));
        QCOMPARE(line.productUnitId, QStringLiteral("u-m"));  // the product's default unit
        // The price stays at 42000 without the 7000 of the topping, which travels separately in
        // the line's toppings.
        QCOMPARE(line.price, 42000.0);
        QCOMPARE(line.quantity, 1.5);
        // The blanks around the note are trimmed when the line is saved.
        QCOMPARE(line.description, std::optional<QString>(QStringLiteral("nóng")));
        QCOMPARE(line.toppings.size(), 1);
        QCOMPARE(line.productType, QStringLiteral("1"));
    }

    void newestDiscountRecalculationWins()
    {
        auto discounts = std::make_shared<RulesScriptedDiscounts>();
        ProductDetailDialogState state(rulesCoffee(), std::nullopt, false, discounts);
        state.toggleDiscount(QStringLiteral("d10"));  // first load waits (total 30000)
        state.setQuantity(2);                         // second load waits (total 60000)
        // The change of quantity must start its own load and not join the one still waiting, since
        // the total it works from is different.
        QCOMPARE(discounts->gate.count(), 2);
        const QList<PosDiscount> list{rulesDiscount(QStringLiteral("d10"), 10, QStringLiteral("PERCENT"))};
        // The second load is answered first: 10 percent of 60000 is 6000. settle() then lets the
        // resumed recalculation finish before the amount is read.
        discounts->gate.complete(1, list);
        brix::testing::settle();
        QCOMPARE(state.lineDiscountAmount(), 6000.0);
        // This recalculation began at a total of 30000, so accepting it would put 3000 over the
        // right 6000. The state has to ignore any answer that is not from its latest
        // recalculation.
        discounts->gate.complete(0, list);  // the older answer arrives late
        brix::testing::settle();
        QCOMPARE(state.lineDiscountAmount(), 6000.0);
        QCOMPARE(state.shownTotal(), 54000.0);
        // Removing the last discount clears the amount at once.
        state.toggleDiscount(QStringLiteral("d10"));
        // No gate is completed in between, so the amount has to drop to 0 without waiting for a
        // load.
        QCOMPARE(state.lineDiscountAmount(), 0.0);
    }

    void smallDialogs()
    {
        PosOrderItem line = rulesLine(QStringLiteral("u-s"), QStringLiteral("S"), 25000);
        line.quantity = 2;
        // The discount is for the whole line, so 10000 on two pieces means 5000 each; at quantity
        // 3 the saved line must carry 15000.
        line.discount = 10000;
        OrderItemEditDialogState edit = OrderItemEditDialogState::start(line);
        QCOMPARE(edit.quantityText, QStringLiteral("2"));
        edit.quantityText = QStringLiteral("3");
        // A note of blanks only is saved as no description at all, not as an empty string.
        edit.note = QStringLiteral("   ");
        const OrderItemEditResult result = edit.save({});
        QVERIFY(!result.deleteItem);
        QCOMPARE(result.item->quantity, 3.0);
        QCOMPARE(result.item->discount, 15000.0);
        QVERIFY(!result.item->description);

        TablePosOptionalProductDialogState optional;
        // submit() gives either a message or an order line. The name is checked before the amount,
        // so with both missing the message is about the name.
        QCOMPARE(std::get<QString>(optional.submit()), QStringLiteral("Vui lòng nhập tên sản phẩm."));
        optional.name = QStringLiteral("Bánh mì");
        QCOMPARE(std::get<QString>(optional.submit()), QStringLiteral("Vui lòng nhập số tiền hợp lệ."));
        optional.amountText = QStringLiteral("15000");
        // std::get throws if submit() still answered with a message, so a refused input cannot
        // pass unnoticed here.
        const PosOrderItem typed = std::get<PosOrderItem>(optional.submit());
        QCOMPARE(typed.unitName, QStringLiteral("Món"));
        QCOMPARE(typed.description, std::optional<QString>(QStringLiteral("Nhập từ bảng tính")));
        // A typed product belongs to no catalogue entry, so both ids stay empty.
        QVERIFY(typed.productId.isEmpty() && typed.productUnitId.isEmpty());
        // A note over the limit is cut when the dialog starts: of 300 characters 240 remain.
        QCOMPARE(OrderNoteDialogState::start(QString(300, QLatin1Char('a'))).text.size(), 240);
    }

    void mergeDialog()
    {
        using brix::testing::parseJson;
        // The ids are JSON numbers and the amount is text, while the ids to leave out are passed
        // as strings, so the comparison has to work across both forms.
        const QList<Json> rows{
            parseJson("{\"order_id\": 1, \"table_id\": 2, \"table_name\": \" Bàn 102 \", \"order_code\": \"DH1\", "
                      "\"amount\": \"65000\"}"),
            parseJson("{\"order_id\": 7, \"table_id\": 9}"),      // the selected table itself
            parseJson("{\"order_id\": 8, \"table_id\": null}"),   // no table
            parseJson("{\"order_id\": 3, \"table_id\": 5}"),      // the current order
            parseJson("{\"order_id\": 4, \"table_id\": 6, \"table_name\": \"\"}")};
        // Order 3 and table 9 are left out along with the row without a table, which leaves orders
        // 1 and 4 in their original sequence.
        const QList<OpenOrderRowTexts> candidates = mergeTableCandidates(rows, QStringLiteral("3"), QStringLiteral("9"));
        QCOMPARE(candidates.size(), 2);
        MergeTablesDialogState dialog(candidates, QStringLiteral("Bàn 201"));
        QCOMPARE(MergeTablesDialogState::rowTitle(candidates[0]), QStringLiteral("Bàn 102"));
        QCOMPARE(MergeTablesDialogState::rowSubtitle(candidates[0]), QStringLiteral("DH1 • 65.000đ"));
        QCOMPARE(MergeTablesDialogState::rowTitle(candidates[1]), QStringLiteral("Bàn chưa đặt tên"));
        QCOMPARE(MergeTablesDialogState::rowSubtitle(candidates[1]), QStringLiteral("Đơn đang mở • 0đ"));
        QVERIFY(!dialog.canConfirm());
        QCOMPARE(dialog.confirmText(), QStringLiteral("Gộp bàn"));
        dialog.toggle(candidates[1]);
        dialog.toggle(candidates[0]);
        QCOMPARE(dialog.confirmText(), QStringLiteral("Gộp 2 bàn"));
        // The ids follow the order of choosing, not of the list: order 4 was toggled first.
        QCOMPARE(dialog.chosenOrderIds(), (QStringList{QStringLiteral("4"), QStringLiteral("1")}));
        // A second toggle takes the row out again, and with none left confirming is refused as at
        // the start.
        dialog.toggle(candidates[1]);
        dialog.toggle(candidates[0]);
        QVERIFY(!dialog.canConfirm());
    }

    void orderAmounts()
    {
        TablePosOrderState order;
        PosOrderItem a = rulesLine(QStringLiteral("u-s"), QStringLiteral("S"), 20000);
        PosOrderItem b = rulesLine(QStringLiteral("u-m"), QStringLiteral("M"), 30000);
        b.quantity = 2;
        b.discount = 5000;
        order.orderItems = {a, b};
        order.surchargePercent = 5;
        // Subtotal 20000 + 2 * 30000 = 80000. The line discount is 5000 once, not per piece. The 5
        // percent surcharge is taken from the subtotal before discounts, 4000, so the order comes
        // to 80000 - 5000 - 8000 + 4000 = 71000.
        TablePosOrderAmounts amounts = computeTablePosOrderAmounts(order, 8000);
        QCOMPARE(amounts.subtotal, 80000.0);
        QCOMPARE(amounts.lineDiscounts, 5000.0);
        QCOMPARE(amounts.surchargeAmount, 4000.0);
        QCOMPARE(amounts.orderAmount, 71000.0);
        // A fixed surcharge wins over the percent still set on the order, and the percent is then
        // reported as 0 so the two are not shown together.
        order.surchargeAmount = 15000;
        amounts = computeTablePosOrderAmounts(order, 8000);
        QCOMPARE(amounts.surchargeAmount, 15000.0);
        QCOMPARE(amounts.surchargePercent, 0.0);
        // Discounts above the subtotal leave the surcharge alone.
        amounts = computeTablePosOrderAmounts(order, 500000);
        // 80000 less 505000 of discounts stops at 0 instead of going negative, and the 15000
        // surcharge is added after that.
        QCOMPARE(amounts.orderAmount, 15000.0);
    }
};

BRIX_TEST_CLASS(TablePosRulesTest)
#include "table_pos_rules_test.moc"
