/*
 * Checks the money arithmetic of a cart: tax per line, capped discounts, rounding to the nearest
 * thousand, the breakdown by tax category and the JSON form. Carts are built by hand and given to
 * recalculateTotals together with optional system parameters, and the returned cart is compared
 * with worked amounts. In these cases the grand total equals subtotal minus discount plus tax plus
 * rounding. A product's own tax rate goes before the default rate from the parameters, which
 * counts only while the VAT option is on.
 */
#include "sales/domain/models/cart.h"
#include "checkout_metatypes.h"
#include "test_registry.h"

#include <QTest>

using namespace brix;

namespace {

// An unset rate and a rate of 0 mean different things: without a rate the line pays the default
// VAT, while 0 exempts it.
Product taxedProduct(const QString& id, std::optional<double> taxRate = std::nullopt,
                std::optional<QString> taxCategory = std::nullopt, std::optional<QString> categoryName = std::nullopt)
{
    Product p;
    p.id = id;
    p.name = QStringLiteral("Sản phẩm ") + id;
    p.taxRate = taxRate;
    p.taxCategoryId = std::move(taxCategory);
    p.categoryName = std::move(categoryName);
    return p;
}

// Sets only what the totals are worked out from. The line's tax is left for recalculateTotals to
// fill in.
CartItem cartLine(const Product& p, double quantity, double unitPrice)
{
    CartItem item;
    item.id = QStringLiteral("line-") + p.id;
    item.product = p;
    item.quantity = quantity;
    item.unitPrice = unitPrice;
    return item;
}

AppliedPromotion appliedDiscount(double amount)
{
    AppliedPromotion applied;
    applied.id = QStringLiteral("KM");
    applied.name = QStringLiteral("Khuyến mãi");
    applied.type = QStringLiteral("invoice");
    applied.discountAmount = amount;
    applied.reason = QStringLiteral("Giảm giá theo hóa đơn");
    return applied;
}

// The rate is taken as Json so that callers can pass text, a number or even a list, to see how
// each form is read.
SystemParameters vatParameters(const Json& rate = "10")
{
    return Json{{"SP_SELL_VAT_OPTION", "1"}, {"SP_SELL_VAT_VALUE", rate}};
}

}  // namespace


class CartTotalsTest : public QObject {
    Q_OBJECT
private slots:
    // The expected value is the difference to add, not the rounded amount: 12500 goes to 13000,
    // which gives 500.
    void rounding_data()
    {
        QTest::addColumn<double>("amount");
        QTest::addColumn<double>("rounding");
        QTest::newRow("half up") << 12500.0 << 500.0;
        // One đồng below the half goes down to 12000, so the difference is negative.
        QTest::newRow("below half") << 12499.0 << -499.0;
        QTest::newRow("small half") << 1500.0 << 500.0;
        // -1500 goes to -2000, not to -1000.
        QTest::newRow("negative half away from zero") << -1500.0 << -500.0;
        QTest::newRow("exact") << 13000.0 << 0.0;
        QTest::newRow("fraction") << 13579.5 << 420.5;
        // As a double this product falls just below 31500, and plain rounding would go down to
        // 31000. It must still count as a half and go up to 32000. The expected value repeats the
        // same expression, so it carries the same tiny error.
        QTest::newRow("binary fraction of a half") << 0.7 * 45000 << 32000.0 - 0.7 * 45000;
    }
    void rounding()
    {
        QFETCH(double, amount);
        QFETCH(double, rounding);
        QCOMPARE(cart_totals::calculateRounding(amount), rounding);
    }

    // The switch and the rate are read separately, so a row can have VAT on with a rate of 0.
    void vatSwitch_data()
    {
        QTest::addColumn<std::optional<SystemParameters>>("parameters");
        QTest::addColumn<bool>("on");
        QTest::addColumn<double>("rate");
        QTest::newRow("no parameters") << std::optional<SystemParameters>() << false << 0.0;
        QTest::newRow("number 1") << std::optional<SystemParameters>(Json{{"SP_SELL_VAT_OPTION", 1}, {"SP_SELL_VAT_VALUE", 8}}) << true << 8.0;
        QTest::newRow("text 1") << std::optional<SystemParameters>(vatParameters("8.5")) << true << 8.5;
        // A parameter may also be a record that holds its value under param_value. The second
        // record has no param_name, so the name is not needed.
        QTest::newRow("records") << std::optional<SystemParameters>(Json{
            {"SP_SELL_VAT_OPTION", {{"param_name", "SP_SELL_VAT_OPTION"}, {"param_value", "1"}}},
            {"SP_SELL_VAT_VALUE", {{"param_value", "10"}}}}) << true << 10.0;
        QTest::newRow("text 0") << std::optional<SystemParameters>(Json{{"SP_SELL_VAT_OPTION", "0"}}) << false << 0.0;
        // Only 1, as a number or as text, turns VAT on. Other values that might look like "on"
        // leave it off.
        QTest::newRow("true is not on") << std::optional<SystemParameters>(Json{{"SP_SELL_VAT_OPTION", "true"}}) << false << 0.0;
        QTest::newRow("2 is not on") << std::optional<SystemParameters>(Json{{"SP_SELL_VAT_OPTION", 2}}) << false << 0.0;
        // An unreadable rate becomes 0 and does not switch VAT off or throw. The list in the next
        // row is treated alike.
        QTest::newRow("rate not a number") << std::optional<SystemParameters>(vatParameters("mười")) << true << 0.0;
        QTest::newRow("rate a list") << std::optional<SystemParameters>(vatParameters(Json::array())) << true << 0.0;
    }
    void vatSwitch()
    {
        QFETCH(std::optional<SystemParameters>, parameters);
        QFETCH(bool, on);
        QFETCH(double, rate);
        QCOMPARE(cart_totals::isVatEnabled(parameters), on);
        QCOMPARE(cart_totals::defaultVatRate(parameters), rate);
    }

    void totals_data()
    {
        QTest::addColumn<Cart>("cart");
        QTest::addColumn<std::optional<SystemParameters>>("parameters");
        QTest::addColumn<double>("subtotal");
        QTest::addColumn<double>("discount");
        QTest::addColumn<double>("tax");
        QTest::addColumn<double>("rounding");
        QTest::addColumn<double>("grandTotal");

        QTest::newRow("empty") << Cart{} << std::optional<SystemParameters>(vatParameters()) << 0.0 << 0.0 << 0.0 << 0.0 << 0.0;

        Cart oneLine;
        oneLine.items = {cartLine(taxedProduct("1"), 1, 12345)};
        // 10% of 12345 is 1234.5, and tax is rounded to whole đồng, 1235. The sum 13580 then goes
        // to 14000, which leaves 420 as rounding.
        QTest::newRow("default rate") << oneLine << std::optional<SystemParameters>(vatParameters())
                                      << 12345.0 << 0.0 << 1235.0 << 420.0 << 14000.0;
        QTest::newRow("vat off") << oneLine << std::optional<SystemParameters>(Json{{"SP_SELL_VAT_OPTION", "0"}})
                                 << 12345.0 << 0.0 << 0.0 << -345.0 << 12000.0;

        Cart ownRates;
        // The first line is exempt through its own rate of 0, and the second pays 8% of 50000 =
        // 4000. The 10% default is used for neither.
        ownRates.items = {cartLine(taxedProduct("1", 0.0), 2, 20000), cartLine(taxedProduct("2", 8.0), 1, 50000)};
        QTest::newRow("product rates win, 0 pays none") << ownRates << std::optional<SystemParameters>(vatParameters())
                                                        << 90000.0 << 0.0 << 4000.0 << 0.0 << 94000.0;

        Cart nonPositive;
        // The negative line still lowers the subtotal, 0 - 5000 + 20000 = 15000, but brings no
        // negative tax. Only the last line is taxed, with 2000.
        nonPositive.items = {cartLine(taxedProduct("1"), 0, 30000), cartLine(taxedProduct("2"), 1, -5000), cartLine(taxedProduct("3"), 1, 20000)};
        QTest::newRow("non-positive lines pay no tax") << nonPositive << std::optional<SystemParameters>(vatParameters())
                                                       << 15000.0 << 0.0 << 2000.0 << 0.0 << 17000.0;

        Cart discounted = oneLine;
        discounted.items = {cartLine(taxedProduct("1"), 2, 50000)};
        // Tax is taken on the full 100000, before the discount: 100000 - 15500 + 10000 = 94500,
        // which rounds up to 95000.
        discounted.appliedPromotions = {appliedDiscount(10000), appliedDiscount(5500)};
        QTest::newRow("promotions after tax") << discounted << std::optional<SystemParameters>(vatParameters())
                                              << 100000.0 << 15500.0 << 10000.0 << 500.0 << 95000.0;

        Cart overDiscounted = discounted;
        // The two discounts sum to 120000 and are cut to the subtotal of 100000, so the total
        // without tax is 0 and not negative.
        overDiscounted.appliedPromotions = {appliedDiscount(60000), appliedDiscount(60000)};
        QTest::newRow("discount capped at subtotal") << overDiscounted << std::optional<SystemParameters>()
                                                     << 100000.0 << 100000.0 << 0.0 << 0.0 << 0.0;
        // The cap leaves the tax alone: the goods cost nothing after the discount, but the 10000
        // of tax is still due.
        QTest::newRow("capped discount keeps the tax") << overDiscounted << std::optional<SystemParameters>(vatParameters())
                                                       << 100000.0 << 100000.0 << 10000.0 << 0.0 << 10000.0;
    }
    void totals()
    {
        QFETCH(Cart, cart);
        QFETCH(std::optional<SystemParameters>, parameters);
        cart.id = QStringLiteral("cart-1");
        const Cart result = cart.recalculateTotals(parameters);
        QTEST(result.subtotal, "subtotal");
        QTEST(result.totalDiscount, "discount");
        QTEST(result.totalTax, "tax");
        QTEST(result.rounding, "rounding");
        QTEST(result.grandTotal, "grandTotal");
        QVERIFY(result.grandTotal >= 0);
        QCOMPARE(result.id, cart.id);
        // Recalculation reads the applied promotions but does not choose or drop them; selecting
        // them happens elsewhere, before this call.
        QCOMPARE(result.appliedPromotions, cart.appliedPromotions);
        // Recalculating a finished cart must change nothing. Totals are worked out from the lines
        // each time and not added to the old ones, so callers may repeat the call.
        QCOMPARE(result.recalculateTotals(parameters), result);
    }

    // Quantities with fractions times prices in thousands: every amount is whole đồng
    // before the total goes to the nearest thousand (0.7 x 45,000 is 31,500, not 31,499.99...).
    void fractionalQuantities_data()
    {
        QTest::addColumn<double>("quantity");
        QTest::addColumn<double>("price");
        QTest::addColumn<double>("vatRate");
        QTest::addColumn<double>("subtotal");
        QTest::addColumn<double>("tax");
        QTest::addColumn<double>("grandTotal");
        QTest::newRow("0.7 x 45,000") << 0.7 << 45000.0 << 0.0 << 31500.0 << 0.0 << 32000.0;
        QTest::newRow("0.7 x 85,000") << 0.7 << 85000.0 << 0.0 << 59500.0 << 0.0 << 60000.0;
        QTest::newRow("0.3 x 45,000") << 0.3 << 45000.0 << 0.0 << 13500.0 << 0.0 << 14000.0;
        QTest::newRow("1.5 x 33,000") << 1.5 << 33000.0 << 0.0 << 49500.0 << 0.0 << 50000.0;
        QTest::newRow("2.675 x 180,000") << 2.675 << 180000.0 << 0.0 << 481500.0 << 0.0 << 482000.0;
        QTest::newRow("2.675 x 1,000") << 2.675 << 1000.0 << 0.0 << 2675.0 << 0.0 << 3000.0;
        // 31500 + 3150 = 34650 goes up to 35000. In the next row 57500 + 4600 = 62100 goes down to
        // 62000.
        QTest::newRow("0.7 x 45,000 with 10% VAT") << 0.7 << 45000.0 << 10.0 << 31500.0 << 3150.0 << 35000.0;
        QTest::newRow("1.15 x 50,000 with 8% VAT") << 1.15 << 50000.0 << 8.0 << 57500.0 << 4600.0 << 62000.0;
    }
    void fractionalQuantities()
    {
        QFETCH(double, quantity);
        QFETCH(double, price);
        QFETCH(double, vatRate);
        QFETCH(double, subtotal);
        QFETCH(double, tax);
        QFETCH(double, grandTotal);
        Cart cart;
        cart.items = {cartLine(taxedProduct("1"), quantity, price)};
        // A rate of 0 in the table stands for no parameters at all, so VAT is off in those rows.
        const std::optional<SystemParameters> parameters =
            vatRate > 0 ? std::optional<SystemParameters>(vatParameters(vatRate)) : std::nullopt;
        const Cart result = cart.recalculateTotals(parameters);
        // Exact comparisons: a total off by a binary fraction is the fault.
        QCOMPARE(QString::number(result.subtotal, 'g', 17), QString::number(subtotal, 'g', 17));
        // 17 significant digits tell any two different doubles apart, whereas QCOMPARE on doubles
        // accepts a small relative difference and would let the error through.
        QCOMPARE(QString::number(result.totalTax, 'g', 17), QString::number(tax, 'g', 17));
        QCOMPARE(QString::number(result.grandTotal, 'g', 17), QString::number(grandTotal, 'g', 17));
        // No discount is set here, so the three parts must add up to the total exactly, with no
        // stray fraction left in the rounding.
        QCOMPARE(QString::number(result.subtotal + result.totalTax + result.rounding, 'g', 17),
                 QString::number(grandTotal, 'g', 17));
    }

    void taxBreakdownGroupsByCategory()
    {
        Cart cart;
        // Two lines share TAX10 with different rates and names, one has neither category nor rate,
        // and one is exempt.
        cart.items = {cartLine(taxedProduct("1", 10.0, "TAX10", "Đồ uống"), 1, 30000),
                      cartLine(taxedProduct("2"), 2, 10000),
                      cartLine(taxedProduct("3", 5.0, "TAX10", "Bánh"), 1, 40000),
                      cartLine(taxedProduct("4", 0.0, "TAX0"), 1, 10000)};
        cart.items[1].discountAmount = 500;  // never kept
        // Neither value may affect the result: tax stays 8% of 2 × 10000 = 1600, while the
        // override price would have given 1440. Recalculation also resets both fields.
        cart.items[1].overridePrice = 9000;
        const Cart result = cart.recalculateTotals(vatParameters("8"));

        // The exempt line pays no tax and so makes no entry of its own. Entries stand in the order
        // in which their category first appears among the lines.
        QCOMPARE(result.taxBreakdown.size(), 2);
        const TaxBreakdown& drinks = result.taxBreakdown[0];
        QCOMPARE(drinks.taxCategoryId, QStringLiteral("TAX10"));
        QCOMPARE(drinks.taxCategoryName, QStringLiteral("Đồ uống"));  // the first line's name and rate
        QCOMPARE(drinks.taxRate, 10.0);
        // Each line is taxed at its own rate, 10% of 30000 and 5% of 40000. The amount is
        // therefore not the shown rate times the taxable amount, which would be 7000.
        QCOMPARE(drinks.taxAmount, 3000.0 + 2000.0);
        QCOMPARE(drinks.taxableAmount, 70000.0);
        const TaxBreakdown& vat = result.taxBreakdown[1];
        // A line without a category is grouped under this id, with the default rate from the
        // parameters.
        QCOMPARE(vat.taxCategoryId, QStringLiteral("VAT"));
        QCOMPARE(vat.taxCategoryName, QStringLiteral("Thuế VAT"));
        QCOMPARE(vat.taxRate, 8.0);
        QCOMPARE(vat.taxAmount, 1600.0);
        QCOMPARE(result.items[1].taxAmount, 1600.0);
        QCOMPARE(result.items[1].discountAmount, 0.0);
        QCOMPARE(result.items[1].overridePrice, std::nullopt);
        QCOMPARE(result.items[3].taxAmount, 0.0);
    }

    // A line with a tax category but no category name is shown as "VAT", which differs from the
    // "Thuế VAT" used for a line without a category.
    void categoryWithoutNameIsVat()
    {
        Cart cart;
        cart.items = {cartLine(taxedProduct("1", 10.0, "TAX10"), 1, 10000)};
        QCOMPARE(cart.recalculateTotals(vatParameters()).taxBreakdown.at(0).taxCategoryName, QStringLiteral("VAT"));
    }

    // Iterating must return the keys in the order they were written, so Json has to be a type that
    // keeps insertion order; a map that sorts its keys would fail here.
    void jsonFormKeepsKeyOrder()
    {
        Cart cart;
        cart.id = QStringLiteral("c");
        cart.items = {cartLine(taxedProduct("1"), 1, 1000)};
        const Json json = cart.recalculateTotals(std::nullopt).toJson();
        QStringList keys;
        for (auto it = json.begin(); it != json.end(); ++it)
            keys << QString::fromStdString(it.key());
        // Fields without a value are written too, so the list of keys is the same for an unset
        // customer or coupon code. Adding, renaming or moving a field in toJson has to be matched
        // here.
        QCOMPARE(keys.join(','), QStringLiteral("id,items,customer,subtotal,totalDiscount,totalTax,grandTotal,rounding,"
                                                "couponCode,appliedPromotions,taxBreakdown,loyaltyPointsToRedeem,"
                                                "loyaltyDiscount,createdAt,updatedAt"));
        // A default Json is null, so an unset date is stored as null and not as an empty string.
        QCOMPARE(json["createdAt"], Json());
        QCOMPARE(json["items"][0]["unitPrice"], Json(1000.0));
    }
};

BRIX_TEST_CLASS(CartTotalsTest)
#include "cart_totals_test.moc"
