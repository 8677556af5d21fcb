/*
 * Checks the choices behind the product detail dialog without showing it. A
 * ProductDetailDialogState is built from a product, an optional order line, an edit flag and a
 * discount source; the tests call its setters and then read the result from the state or, as
 * finished wording, from ProductDetailTexts laid over it. Discount amounts and the discount list
 * arrive asynchronously, so the tests that use them settle the event loop or wait for the load
 * before they compare.
 */
#include "features/pos/presentation/table_pos/product_detail_dialog_state.h"
#include "features/pos/presentation/table_pos/product_detail_texts.h"
#include "features/pos/presentation/table_pos/table_pos_discount_source.h"
#include "core/utils/number_formatter.h"
#include "pos_order_lines.h"
#include "table_pos_test_support.h"
#include "task_wait.h"
#include "test_registry.h"

#include <QSignalSpy>
#include <QTest>

using namespace brix;

namespace {

// Sizes 20.000 (S), 25.000 (M, the default) and 30.000 (L); a named topping group and an
// unnamed one with an unnamed option; an empty group.
PosProduct stateTea()
{
    PosProduct product;
    product.productId = QStringLiteral("103");
    product.productCode = QStringLiteral("TS01");
    product.productName = QStringLiteral("Trà sữa");
    product.defaultProductUnitId = QStringLiteral("u-m");
    product.units = {{QStringLiteral("u-s"), QStringLiteral("S"), 20000, std::nullopt, false},
                     {QStringLiteral("u-m"), QStringLiteral("M"), 25000, std::nullopt, true},
                     {QStringLiteral("u-l"), QStringLiteral("L"), 30000, std::nullopt, false}};
    // Of the three groups two are shown: the empty one is left out, and a name of blanks counts as
    // no name.
    product.toppings = {
        {QStringLiteral("Thêm"),
         {{QStringLiteral("t1"), QStringLiteral("Thêm"), QStringLiteral("Trân châu"), 5000, 1},
          {QStringLiteral("t2"), QStringLiteral("Thêm"), QStringLiteral("Thạch"), 7000, 1}}},
        {QStringLiteral("Trống"), {}},
        {QStringLiteral("  "), {{QStringLiteral("t3"), QString(), QString(), 10000, 1}}}};
    return product;
}

}  // namespace

// The choice of the product detail dialog without its widgets: what the cards and the save
// button say while the cashier picks, the quantity field, and the discount list's reading.
class ProductDetailDialogStateTest : public QObject {
    Q_OBJECT

private slots:
    void cardsFollowTheChoice()
    {
        auto discounts = std::make_shared<brix::testing::FailingTablePosDiscounts>();
        // This source fails its loads until told otherwise, so the switch comes before the state
        // can read from it.
        discounts->failing = false;
        discounts->list = {brix::testing::posDiscount(QStringLiteral("d10"), QStringLiteral("Giảm 10%"), 10,
                                                      QStringLiteral("PERCENT")),
                           brix::testing::posDiscount(QStringLiteral("d5k"), QStringLiteral("Giảm 5.000đ"), 5000,
                                                      QStringLiteral("AMOUNT"))};
        // The list is both what is already loaded and what a load returns, so the discount has a
        // value either way.
        discounts->loadedList = discounts->list;
        ProductDetailDialogState state(stateTea(), std::nullopt, false, discounts);
        // Made once and asked again after each change, so it has to read the state live and not
        // keep a copy.
        const ProductDetailTexts texts(state);
        const PosProduct tea = stateTea();
        QCOMPARE(texts.basePriceText(), QStringLiteral("Giá gốc 25.000đ"));
        // Extra prices count from the default size at 25.000. S is 5.000 cheaper but reads as
        // free, with no minus amount; L shows 30.000 − 25.000.
        QCOMPARE(texts.unitCard(tea.units.at(0)), (ProductDetailCardContent{QStringLiteral("S"), QStringLiteral("Miễn phí"), false}));
        QCOMPARE(texts.unitCard(tea.units.at(1)), (ProductDetailCardContent{QStringLiteral("M"), QStringLiteral("Miễn phí"), true}));
        QCOMPARE(texts.unitCard(tea.units.at(2)), (ProductDetailCardContent{QStringLiteral("L"), QStringLiteral("+5.000đ"), false}));
        QCOMPARE(texts.customPriceCard(),
                 (ProductDetailCardContent{QStringLiteral("Giá tùy chỉnh"), QStringLiteral("Nhập giá"), false}));
        QCOMPARE(texts.saveLabel(), QStringLiteral("Thêm vào đơn"));
        QCOMPARE(texts.totalText(), QStringLiteral("25.000đ"));
        QVERIFY(texts.struckTotalText().isEmpty());

        // Groups with options, an unnamed one counted among the listed ones.
        const QList<ProductDetailToppingGroup> groups = texts.toppingGroups();
        QCOMPARE(groups.size(), 2);
        // The group is third in the product but second among those shown, hence the 2. Its option
        // has no name either and takes the group's.
        QCOMPARE(groups.at(1).name, QStringLiteral("Topping 2"));
        QCOMPARE(groups.at(1).options.first().optionName, QStringLiteral("Topping 2"));
        const PosToppingOption pearls = groups.at(0).options.at(0);
        QCOMPARE(texts.toppingCard(pearls), (ProductDetailCardContent{QStringLiteral("Trân châu"), QStringLiteral("+5.000đ"), false}));

        state.selectUnit(tea.units.at(2));
        // Each call adds one portion, and from the first one on the card shows the count in place
        // of the price.
        state.increaseTopping(QStringLiteral("t1"));
        state.increaseTopping(QStringLiteral("t1"));
        state.stepQuantity(1);
        state.toggleDiscount(QStringLiteral("d10"));
        // The discount is worked out in an asynchronous recalculation, which must finish before
        // the totals are read.
        brix::testing::settle();
        QCOMPARE(texts.unitCard(tea.units.at(2)).highlighted, true);
        QCOMPARE(texts.unitCard(tea.units.at(1)).highlighted, false);
        QCOMPARE(texts.toppingCard(pearls), (ProductDetailCardContent{QStringLiteral("Trân châu"), QStringLiteral("x2"), true}));
        QCOMPARE(texts.discountCard(discounts->list.at(0)),
                 (ProductDetailCardContent{QStringLiteral("Giảm 10%"), QStringLiteral("10%"), true}));
        QCOMPARE(texts.discountCard(discounts->list.at(1)).highlighted, false);
        QCOMPARE(texts.discountCard(discounts->list.at(1)).secondary, NumberFormatter::formatCurrency(5000));
        // (30.000 + 2 × 5.000) × 2 = 80.000, less 10 %.
        QCOMPARE(texts.struckTotalText(), QStringLiteral("80.000đ"));
        QCOMPARE(texts.totalText(), QStringLiteral("72.000đ"));

        state.selectCustomPrice(42000);
        QCOMPARE(texts.customPriceCard(),
                 (ProductDetailCardContent{QStringLiteral("Giá tùy chỉnh"), QStringLiteral("42.000đ"), true}));
        // Once a custom price is chosen, the starting amount is that price and no longer the
        // 30.000 of the size.
        QCOMPARE(state.customPriceStart(), 42000.0);
        QVERIFY(!texts.unitCard(tea.units.at(2)).highlighted);
    }

    void editModeAndAProductWithoutUnits()
    {
        PosOrderItem line;
        line.productId = QStringLiteral("103");
        line.productUnitId = QStringLiteral("u-s");
        line.unitName = QStringLiteral("S");
        line.price = 20000;
        line.quantity = 1;
        // The true selects edit mode, which changes the save label. Without a source the discount
        // list has nothing to hold.
        ProductDetailDialogState edit(stateTea(), line, true, nullptr);
        const ProductDetailTexts editTexts(edit);
        QCOMPARE(editTexts.saveLabel(), QStringLiteral("Lưu thay đổi"));
        QVERIFY(!edit.discountList().hasSource());
        QVERIFY(!edit.discountList().held());

        PosProduct bare = stateTea();
        bare.units.clear();
        ProductDetailDialogState state(bare, std::nullopt, false, nullptr);
        const ProductDetailTexts texts(state);
        // No size means no price to start from, so it is 0, and the custom card stays unmarked
        // until a price is chosen.
        QCOMPARE(state.customPriceStart(), 0.0);
        QCOMPARE(texts.basePriceText(), QStringLiteral("Giá gốc 0đ"));
        QCOMPARE(texts.customPriceCard().highlighted, false);
        state.selectCustomPrice(15000);
        // Its typed price is the base price and shows on the custom card.
        QCOMPARE(texts.basePriceText(), QStringLiteral("Giá gốc 15.000đ"));
        QCOMPARE(texts.customPriceCard().secondary, QStringLiteral("15.000đ"));
    }

    void quantityField_data()
    {
        QTest::addColumn<QString>("typed");
        // Typing changes the quantity at once but leaves the text alone; finishing rewrites the
        // text from the quantity.
        QTest::addColumn<double>("whileTyping");
        QTest::addColumn<QString>("textWhileTyping");
        QTest::addColumn<double>("finished");
        QTest::addColumn<QString>("textFinished");
        QTest::newRow("decimal comma") << "2,5" << 2.5 << "2,5" << 2.5 << "2,5";
        // The quantity is capped at 999 while the field still reads 1000.
        QTest::newRow("above the limit") << "1000" << 999.0 << "1000" << 999.0 << "999";
        // The text arrives whole in one call, so no readable beginning such as 1.2 is ever taken
        // and the opening 1 stays.
        QTest::newRow("unreadable keeps the last quantity") << "1.2.3" << 1.0 << "1.2.3" << 1.0 << "1";
        // Empty text is no quantity: the 1 stays and comes back into the field on finishing.
        QTest::newRow("emptied") << "" << 1.0 << "" << 1.0 << "1";
    }
    void quantityField()
    {
        QFETCH(QString, typed);
        QFETCH(double, whileTyping);
        QFETCH(QString, textWhileTyping);
        QFETCH(double, finished);
        QFETCH(QString, textFinished);
        ProductDetailDialogState state(stateTea(), std::nullopt, false, nullptr);
        state.typeQuantity(typed);
        QCOMPARE(state.quantity(), whileTyping);
        QCOMPARE(state.quantityText(), textWhileTyping);
        state.finishQuantity(typed);
        QCOMPARE(state.quantity(), finished);
        QCOMPARE(state.quantityText(), textFinished);
    }

    void discountListReading()
    {
        auto discounts = std::make_shared<brix::testing::FailingTablePosDiscounts>();
        discounts->list = {brix::testing::posDiscount(QStringLiteral("d10"), QStringLiteral("Giảm 10%"), 10,
                                                      QStringLiteral("PERCENT"))};
        ProductDetailDialogState state(stateTea(), std::nullopt, false, discounts);
        ProductDetailDiscountList& list = state.discountList();
        // Connected before the first load so that both readings are counted. The argument is true
        // for a failed reading.
        QSignalSpy read(&list, &ProductDetailDiscountList::read);
        QVERIFY(list.hasSource());
        QVERIFY(!list.held());
        // The source still fails here; the error is kept in failure(), and held() stays empty.
        brix::testing::wait(list.load());
        QCOMPARE(read.size(), 1);
        QCOMPARE(read.at(0).at(0).toBool(), true);
        QVERIFY(list.failure());
        QVERIFY(!list.held());

        discounts->failing = false;
        // A reading that succeeds clears the earlier failure.
        brix::testing::wait(list.load());
        QCOMPARE(read.size(), 2);
        QCOMPARE(read.at(1).at(0).toBool(), false);
        QVERIFY(!list.failure());
        QCOMPARE(list.held()->size(), 1);
        QVERIFY(!list.stale());
        // stale() follows the source: raising its flag changes the answer with no new load.
        discounts->held = true;
        QVERIFY(list.stale());
    }
};

BRIX_TEST_CLASS(ProductDetailDialogStateTest)

#include "product_detail_dialog_state_test.moc"
