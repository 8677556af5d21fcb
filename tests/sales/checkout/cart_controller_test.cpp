/*
 * Checks which promotions apply to a cart and how the cart's state follows them, with time
 * supplied by a fake clock so that date and hour conditions give the same answer on every run. One
 * class hands JSON promotions and a ready-made cart straight to a PromotionEngine; the other
 * changes a cart through a CartController held in a ProviderContainer and reads the result back
 * from that container. Table tests pair a _data method, which fills the rows, with a method of the
 * same name that Qt Test runs once per row. Controller tests get a new container each, so lines,
 * promotions and parameters set in one do not reach the next.
 */
#include "sales/controllers/cart_controller.h"
#include "sales/controllers/promotion_engine.h"
#include "platform/time/fake_clock.h"
#include "checkout_metatypes.h"
#include "test_registry.h"

#include <QTest>

using namespace brix;

namespace {

// 5 April 2026, 09:30 in Vietnam.
const QTimeZone kSaleZone(7 * 3600);

// The seconds are fixed at 20, so saleTime(10, 0) is 10:00:20. Rows that expect a bound to hold
// "at" a minute therefore also prove that seconds past it are ignored.
QDateTime saleTime(int hour, int minute, int day = 5)
{
    return QDateTime(QDate(2026, 4, day), QTime(hour, minute, 20), kSaleZone);
}

// Without units, a line added from this product has an empty unit id and takes the product's own
// price.
Product menuProduct(const QString& id, double price, QList<ProductUnit> units = {})
{
    Product p;
    p.id = id;
    p.name = QStringLiteral("Món ") + id;
    p.price = price;
    p.units = std::move(units);
    return p;
}

Customer listedCustomer(const QString& id)
{
    Customer c;
    c.id = id;
    c.name = QStringLiteral("Trần Thị Mai");
    return c;
}

// A cart of 100000: 2 × 30000 of product "103" and 1 × 40000 of product "104".
Cart promotionCart(std::optional<Customer> who = std::nullopt)
{
    Cart cart;
    CartItem first;
    first.id = QStringLiteral("a");
    first.product = menuProduct(QStringLiteral("103"), 30000);
    first.quantity = 2;
    first.unitPrice = 30000;
    // The copy brings over every field of the first line, so id, product, quantity and price must
    // all be replaced. The cart's own subtotal is left unset, because the engine receives the
    // subtotal as a separate argument.
    CartItem second = first;
    second.id = QStringLiteral("b");
    second.product = menuProduct(QStringLiteral("104"), 40000);
    second.quantity = 1;
    second.unitPrice = 40000;
    cart.items = {first, second};
    cart.customer = std::move(who);
    return cart;
}

}  // namespace


class PromotionEngineTest : public QObject {
    Q_OBJECT

    FakeClock clock{saleTime(9, 30), kSaleZone};
    // Must stay declared after the clock: members are initialised in declaration order, and the
    // engine is built from it.
    PromotionEngine engine{clock};

private slots:
    // Each row sets only the condition it is about. A condition that is absent does not restrict
    // the promotion, as the first row shows, so a false result comes from the condition named in
    // that row.
    void applicability_data()
    {
        QTest::addColumn<Json>("promotion");
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<bool>("withCustomer");
        QTest::addColumn<double>("subtotal");
        QTest::addColumn<bool>("applicable");

        const QDateTime morning = saleTime(9, 30);
        QTest::newRow("no conditions") << Json::object() << morning << false << 100000.0 << true;
        QTest::newRow("begins tomorrow") << Json{{"begin_date", "2026-04-06"}} << morning << false << 100000.0 << false;
        // Only the day counts: 23:59:59 is still ahead at 09:30, yet the promotion already
        // applies.
        QTest::newRow("begins today") << Json{{"begin_date", "2026-04-05 23:59:59"}} << morning << false << 100000.0 << true;
        // The end date is inclusive for the whole day, even when its time part says midnight.
        QTest::newRow("ends today") << Json{{"end_date", "2026-04-05T00:00:00"}} << saleTime(23, 59) << false << 100000.0 << true;
        QTest::newRow("ended yesterday") << Json{{"end_date", "2026-04-04 23:59"}} << morning << false << 100000.0 << false;
        // 20:00 UTC on 4 April is already 03:00 on 5 April in the sale zone. The expected false
        // shows that the day is taken as written, 4 April, and not converted first.
        QTest::newRow("end date with zone is a UTC day") << Json{{"end_date", "2026-04-04T20:00:00Z"}} << morning << false << 100000.0 << false;
        // A date that can't be read drops its condition and leaves the promotion usable. The next
        // row does the same with a number in place of text.
        QTest::newRow("unreadable begin date skipped") << Json{{"begin_date", "sớm"}} << morning << false << 100000.0 << true;
        QTest::newRow("unreadable end date skipped") << Json{{"end_date", 20260101}} << morning << false << 100000.0 << true;

        // The date part lies months before the sale day, so these rows pass only if the hour and
        // minute alone are compared.
        const Json window{{"begin_time", "2026-01-01 08:00:00"}, {"end_time", "2026-01-01T10:00"}};
        QTest::newRow("window start") << window << saleTime(8, 0) << false << 100000.0 << true;
        // The clock stands at 10:00:20 here, past the written end, but the whole end minute
        // belongs to the window. One minute later it is closed.
        QTest::newRow("window end minute") << window << saleTime(10, 0) << false << 100000.0 << true;
        QTest::newRow("after window") << window << saleTime(10, 1) << false << 100000.0 << false;
        QTest::newRow("before window") << window << saleTime(7, 59) << false << 100000.0 << false;
        // Times with a zone are converted, unlike the dates above: 01:00 to 03:00 UTC becomes
        // 08:00 to 10:00 at +7, so 10:00 is the last minute that counts. Unconverted, it would
        // fall outside.
        QTest::newRow("window in UTC") << Json{{"begin_time", "2026-01-01T01:00:00Z"}, {"end_time", "2026-01-01T03:00:00Z"}}
                                       << saleTime(10, 0) << false << 100000.0 << true;
        // Both bounds are compared within one day, so 23:00 passes the 22:00 begin but fails the
        // 02:00 end. A begin later than its end can hold at no time of day.
        QTest::newRow("across midnight never") << Json{{"begin_time", "2026-01-01 22:00"}, {"end_time", "2026-01-01 02:00"}}
                                               << saleTime(23, 0) << false << 100000.0 << false;
        // A time without a date is not readable here, so both bounds are dropped and 23:00 passes
        // although it lies outside 08:00 to 10:00.
        QTest::newRow("bare clock time ignored") << Json{{"begin_time", "08:00"}, {"end_time", "10:00"}}
                                                 << saleTime(23, 0) << false << 100000.0 << true;
        // One unreadable bound does not refuse the promotion: 23:00 is past the 08:00 begin, and
        // the end is left out.
        QTest::newRow("begin passed, end unreadable") << Json{{"begin_time", "2026-01-01 08:00"}, {"end_time", "10:00"}}
                                                      << saleTime(23, 0) << false << 100000.0 << true;

        // The minimum may come as text or as a number, and it is inclusive: 99999 fails, while the
        // next row's 100000 passes.
        QTest::newRow("below minimum") << Json{{"buy_minimum_amount", "100000"}} << morning << false << 99999.0 << false;
        QTest::newRow("at minimum") << Json{{"buy_minimum_amount", 100000}} << morning << false << 100000.0 << true;

        QTest::newRow("listed customers, no customer") << Json{{"object_type", "1"}} << morning << false << 100000.0 << false;
        // The cart's customer is KH1, the second entry, so the search has to go past the first
        // one. The type may be the number 1 or the text "1".
        QTest::newRow("listed customer") << Json{{"object_type", 1}, {"objects", {{{"customer_id", "KH9"}}, {{"customer_id", "KH1"}}}}}
                                         << morning << true << 100000.0 << true;
        QTest::newRow("numeric customer id never matches") << Json{{"object_type", "1"}, {"objects", {{{"customer_id", 1}}}}}
                                                           << morning << true << 100000.0 << false;
        // Refused even though the cart has a customer.
        QTest::newRow("object type 2 never") << Json{{"object_type", "2"}} << morning << true << 100000.0 << false;
        // For type 3 the presence of a customer decides: no list of objects is given in either
        // row, and the same promotion applies once a customer is set.
        QTest::newRow("other type needs a customer") << Json{{"object_type", "3"}} << morning << false << 100000.0 << false;
        QTest::newRow("other type with a customer") << Json{{"object_type", "3"}} << morning << true << 100000.0 << true;

        // The id is the number 103 here while the cart holds the text "103", so product ids match
        // across the two forms.
        QTest::newRow("product in cart") << Json{{"discount_type", "1"}, {"details", {{{"product_id", 103}}}}}
                                         << morning << false << 100000.0 << true;
        QTest::newRow("product not in cart") << Json{{"discount_type", "1"}, {"details", {{{"product_id", "999"}}}}}
                                             << morning << false << 100000.0 << false;
        // With no products listed, no line can match, so the promotion is refused rather than
        // applied to the whole cart.
        QTest::newRow("product promotion without details") << Json{{"discount_type", 1}} << morning << false << 100000.0 << false;
    }
    void applicability()
    {
        QFETCH(Json, promotion);
        QFETCH(QDateTime, now);
        QFETCH(bool, withCustomer);
        QFETCH(double, subtotal);
        // The time has to be set before the call, because the engine takes the current time from
        // this clock and not from an argument.
        clock.setNow(now);
        const Cart cart = promotionCart(withCustomer ? std::optional<Customer>(listedCustomer("KH1")) : std::nullopt);
        // The row's subtotal goes in separately from the lines, which is how 99999 can be tried on
        // a cart whose lines add up to 100000.
        QTEST(engine.isApplicable(promotion, cart, subtotal), "applicable");
    }

    // Every row runs against the same cart of 100000 with no customer, so the expected amounts can
    // be worked out from its two lines.
    void discounts_data()
    {
        QTest::addColumn<Json>("promotion");
        QTest::addColumn<double>("discount");  // 0: not applied
        QTest::addColumn<QString>("type");
        // A usable percentage takes precedence: 10% of 100000 is 10000, and the fixed 50000 is
        // ignored.
        QTest::newRow("percent wins") << Json{{"discount_percent", 10}, {"discount_amount", 50000}} << 10000.0 << "invoice";
        // A percentage of 0 counts as not given, so the fixed amount is used. It is read from text
        // and cut from 500000 to the 100000 it applies to.
        QTest::newRow("amount capped at base") << Json{{"discount_percent", 0}, {"discount_amount", "500000"}} << 100000.0 << "invoice";
        // Only the fixed amount is capped by the engine. A discount above the base can therefore
        // leave it, and the cart's totals limit the sum later.
        QTest::newRow("percent not capped") << Json{{"discount_percent", 150}} << 150000.0 << "invoice";
        // A percentage that is not a number counts as none. With no amount either, the promotion
        // is left out of the result instead of being listed with 0.
        QTest::newRow("nothing to grant") << Json{{"discount_percent", "abc"}} << 0.0 << "";
        // The base is the matching line alone: 2 × 30000 = 60000, and 10% of that is 6000.
        QTest::newRow("on products") << Json{{"discount_type", "1"}, {"details", {{{"product_id", "103"}}}}, {"discount_percent", 10}}
                                     << 6000.0 << "product";
        // Unlike type 1 this needs no details to apply, yet the result is still labelled
        // "product".
        QTest::newRow("other discount type takes the whole cart") << Json{{"discount_type", "2"}, {"discount_amount", 5000}}
                                                                  << 5000.0 << "product";
    }
    void discounts()
    {
        QFETCH(Json, promotion);
        QFETCH(double, discount);
        QFETCH(QString, type);
        const QList<AppliedPromotion> applied = engine.applicablePromotions({promotion}, promotionCart(), 100000);
        // An expected 0 means an empty list, so the method must return before it reads the first
        // element.
        if (discount == 0) {
            QVERIFY(applied.isEmpty());
            return;
        }
        QCOMPARE(applied.size(), 1);
        QCOMPARE(applied[0].discountAmount, discount);
        QCOMPARE(applied[0].type, type);
        QCOMPARE(applied[0].reason, type == QStringLiteral("invoice") ? QStringLiteral("Giảm giá theo hóa đơn")
                                                                      : QStringLiteral("Giảm giá theo sản phẩm"));
    }

    // Checks the fallbacks for missing fields and that results keep the order of the promotions
    // passed in. A missing id becomes an empty string, a missing name a general one, and a missing
    // description stays unset, while the numeric id 7 is turned into text.
    void appliedPromotionFields()
    {
        const QList<AppliedPromotion> applied = engine.applicablePromotions(
            {Json{{"discount_amount", 1000}},
             Json{{"promotion_program_id", 7}, {"promotion_name", "Giờ vàng"}, {"description", "Giảm 5%"}, {"discount_percent", 5}}},
            promotionCart(), 100000);
        QCOMPARE(applied.size(), 2);
        QCOMPARE(applied[0].id, QString());
        QCOMPARE(applied[0].name, QStringLiteral("Khuyến mãi"));
        QCOMPARE(applied[0].description, std::nullopt);
        QCOMPARE(applied[1].id, QStringLiteral("7"));
        QCOMPARE(applied[1].name, QStringLiteral("Giờ vàng"));
        QCOMPARE(applied[1].description, QStringLiteral("Giảm 5%"));
        QCOMPARE(applied[1].discountAmount, 5000.0);
    }
};

class CartControllerTest : public QObject {
    Q_OBJECT

    FakeClock clock{saleTime(9, 30), kSaleZone};
    // Declared after the clock, so it is destroyed before the clock its controller was built with.
    std::unique_ptr<ProviderContainer> container;

    std::shared_ptr<CartController> controller() { return container->notifier(cartControllerProvider); }
    // Returns a copy of the cart as it is now. A copy taken earlier does not follow later changes,
    // so the tests call this again after each step.
    Cart cart() { return container->read(cartControllerProvider).cart; }

private slots:
    // Qt Test calls this before every test and cleanup() after it. The override makes the provider
    // build its controller on the fake clock.
    void init()
    {
        container = std::make_unique<ProviderContainer>(std::vector<Override>{
            cartControllerProvider.overrideWith([this] { return std::make_shared<CartController>(clock); })});
    }
    void cleanup() { container.reset(); }

    void startsEmptyWithAnId()
    {
        const Cart first = cart();
        // 36 characters is the length of a UUID written with hyphens and without braces.
        QCOMPARE(first.id.size(), 36);
        QVERIFY(first.items.isEmpty());
        QCOMPARE(first.grandTotal, 0.0);
    }

    // A product with a unit is added in that unit, and a unit priced 0 falls back to the product's
    // price. The loose product, added twice, becomes one line: 25000 + 2 × 12000 = 49000.
    void addingChoosesUnitAndPrice()
    {
        ProductUnit freeUnit{QStringLiteral("U1"), QStringLiteral("Ly lớn"), QStringLiteral("L"), 1, 0};
        controller()->addProduct(menuProduct(QStringLiteral("1"), 25000, {freeUnit}));
        Product loose = menuProduct(QStringLiteral("2"), 12000);
        controller()->addProduct(loose);
        controller()->addProduct(loose);

        const Cart c = cart();
        QCOMPARE(c.items.size(), 2);
        QCOMPARE(c.items[0].unitId, QStringLiteral("U1"));
        QCOMPARE(c.items[0].unitName, QStringLiteral("Ly lớn"));
        QCOMPARE(c.items[0].unitPrice, 25000.0);  // the unit's price is 0
        QCOMPARE(c.items[1].unitId, QString());
        QCOMPARE(c.items[1].unitName, QString());
        QCOMPARE(c.items[1].quantity, 2.0);  // the same product in the same unit combines
        QCOMPARE(c.subtotal, 49000.0);
        QCOMPARE(c.grandTotal, 49000.0);
        // Lines are found by id when they are changed, so two lines must not share one.
        QVERIFY(c.items[0].id != c.items[1].id);
    }

    void linesChangeAndGo()
    {
        controller()->addProduct(menuProduct(QStringLiteral("1"), 10000));
        const QString id = cart().items[0].id;
        // Quantities may be fractions: 2.5 × 10000 = 25000.
        controller()->updateItemQuantity(id, 2.5);
        QCOMPARE(cart().items[0].quantity, 2.5);
        QCOMPARE(cart().subtotal, 25000.0);
        controller()->updateItemNote(id, QStringLiteral("ít đá"));
        QCOMPARE(cart().items[0].note, QStringLiteral("ít đá"));
        controller()->updateItemNote(id, std::nullopt);
        QCOMPARE(cart().items[0].note, std::nullopt);
        // An unknown line id changes nothing and adds no line.
        controller()->updateItemQuantity(QStringLiteral("missing"), 4);
        QCOMPARE(cart().items.size(), 1);
        // A quantity of 0 removes the line, so the id held here no longer refers to anything in
        // the cart.
        controller()->updateItemQuantity(id, 0);
        QVERIFY(cart().items.isEmpty());
        QCOMPARE(cart().subtotal, 0.0);
    }

    // Fixes how many notifications each call sends. A listener must cope with the state between
    // the two sent by addProduct, where the lines are new but the totals are not yet worked out.
    void everyChangeIsHeard()
    {
        int changes = 0;
        auto subscription = container->listen(cartControllerProvider,
                                              [&changes](const std::optional<CartState>&, const CartState&) { ++changes; });
        controller()->addProduct(menuProduct(QStringLiteral("1"), 10000));
        QCOMPARE(changes, 2);  // the new lines, then the recalculated cart
        // Replacing an empty list with another empty one is still reported, once.
        controller()->setActivePromotions({});
        QCOMPARE(changes, 3);
        controller()->updateItemNote(cart().items[0].id, QStringLiteral("x"));
        QCOMPARE(changes, 4);
    }

    void promotionsFollowTheCart()
    {
        controller()->updateSystemParameters(Json{{"SP_SELL_VAT_OPTION", "1"}, {"SP_SELL_VAT_VALUE", "10"}});
        // The first promotion waits for a subtotal of 50000 and the second for customer KH1, so
        // each step below meets one more condition.
        controller()->setActivePromotions(
            {Json{{"promotion_program_id", "KM01"}, {"buy_minimum_amount", 50000}, {"discount_percent", 10}},
             Json{{"promotion_program_id", "KM02"}, {"object_type", "1"}, {"objects", {{{"customer_id", "KH1"}}}},
                  {"discount_amount", 5000}}});
        controller()->addProduct(menuProduct(QStringLiteral("1"), 30000));
        QVERIFY(cart().appliedPromotions.isEmpty());
        // 30000 is below the minimum and no customer is set, so only the 10% tax is added: 30000 +
        // 3000.
        QCOMPARE(cart().grandTotal, 33000.0);

        // The line grows to 2 × 30000 = 60000, which passes the minimum and gives 10%, or 6000.
        controller()->addProduct(menuProduct(QStringLiteral("1"), 30000));
        QCOMPARE(cart().appliedPromotions.size(), 1);
        QCOMPARE(cart().totalDiscount, 6000.0);
        // Setting the customer must evaluate the promotions again by itself, since no line changes
        // here. The discounts add up to 6000 + 5000.
        controller()->setCustomer(listedCustomer(QStringLiteral("KH1")));
        QCOMPARE(cart().appliedPromotions.size(), 2);
        QCOMPARE(cart().totalDiscount, 11000.0);
        QCOMPARE(cart().grandTotal, 55000.0);  // 60000 - 11000 + 6000 tax

        const QString oldId = cart().id;
        // Clearing starts a new cart with a new id and no customer, but the active promotions and
        // system parameters stay, so the next cart is priced by the same rules.
        controller()->clearCart();
        QVERIFY(cart().id != oldId);
        QVERIFY(cart().items.isEmpty());
        QCOMPARE(cart().customer, std::nullopt);
        QCOMPARE(cart().grandTotal, 0.0);
        QCOMPARE(controller()->activePromotions().size(), 2);
        QVERIFY(controller()->systemParameters().has_value());
    }

    // The cart kept across a stop is read back as it was written, and comes back with its
    // own id; its totals are worked out again with the promotions active now.
    void aKeptCartComesBackWithItsId()
    {
        controller()->updateSystemParameters(Json{{"SP_SELL_VAT_OPTION", "1"}, {"SP_SELL_VAT_VALUE", "10"}});
        controller()->setActivePromotions({Json{{"promotion_program_id", "KM01"}, {"discount_percent", 10}}});
        ProductUnit large{QStringLiteral("U1"), QStringLiteral("Ly lớn"), QStringLiteral("L"), 1, 35000};
        controller()->addProduct(menuProduct(QStringLiteral("1"), 30000, {large}));
        controller()->addProduct(menuProduct(QStringLiteral("2"), 12500));
        // Together these steps give the cart a unit, a fractional quantity, a note and a customer,
        // so the comparisons below cover more than plain lines.
        controller()->updateItemQuantity(cart().items[1].id, 1.5);
        controller()->updateItemNote(cart().items[0].id, QStringLiteral("ít đá, không đường"));
        controller()->setCustomer(listedCustomer(QStringLiteral("KH1")));
        const Cart kept = cart();
        QCOMPARE(kept.appliedPromotions.size(), 1);
        QCOMPARE(Cart::fromJson(kept.toJson()), kept);
        // The second round trip goes through text, so fractional numbers and Vietnamese letters
        // must also survive being written out and parsed.
        QCOMPARE(Cart::fromJson(Json::parse(kept.toJson().dump())), kept);

        // Clearing first makes sure that the restored cart, and not the one still held, is
        // compared. The totals match because promotions and parameters are the same as when it was
        // kept.
        controller()->clearCart();
        controller()->restoreCart(Cart::fromJson(kept.toJson()));
        QCOMPARE(cart(), kept);

        // Without promotions now, the same lines cost their full price.
        controller()->setActivePromotions({});
        controller()->clearCart();
        // This copy loses its list of promotions but still carries the old discount and total, so
        // a discount of 0 after restoring proves that the totals are worked out afresh.
        Cart stale = kept;
        stale.appliedPromotions.clear();
        controller()->restoreCart(stale);
        QCOMPARE(controller()->activePromotions().size(), 0);
        QCOMPARE(cart().id, kept.id);
        QCOMPARE(cart().totalDiscount, 0.0);
        QVERIFY(cart().grandTotal > kept.grandTotal);
    }

    // Each row is valid JSON, so the exception comes from Cart::fromJson and not from the parser.
    void unreadableKeptCartsAreRefused_data()
    {
        QTest::addColumn<QString>("json");
        QTest::newRow("not an object") << "[1, 2]";
        QTest::newRow("no id") << R"({"items": []})";
        QTest::newRow("a line without its product") << R"({"id": "c", "items": [{"id": "l", "quantity": 1}]})";
        // Stricter than promotions, where a number may come as text: a kept line must hold its
        // quantity as a number.
        QTest::newRow("a quantity as text")
            << R"({"id": "c", "items": [{"id": "l", "product": {"id": "1", "name": "Cà phê"}, "quantity": "1"}]})";
    }
    void unreadableKeptCartsAreRefused()
    {
        QFETCH(QString, json);
        QVERIFY_THROWS_EXCEPTION(std::exception, Cart::fromJson(Json::parse(json.toStdString())));
    }

    // Each promotion gives 60% of the full 100000, not of what the other leaves. The sum of 120000
    // is cut to the subtotal, while each entry keeps its own 60000, so the entries can add up to
    // more than totalDiscount.
    void stackedPromotionsNeverMakeTheTotalNegative()
    {
        controller()->setActivePromotions({Json{{"discount_percent", 60}}, Json{{"discount_percent", 60}}});
        controller()->addProduct(menuProduct(QStringLiteral("1"), 100000));
        QCOMPARE(cart().appliedPromotions.size(), 2);
        QCOMPARE(cart().appliedPromotions[0].discountAmount, 60000.0);
        QCOMPARE(cart().totalDiscount, 100000.0);
        QCOMPARE(cart().grandTotal, 0.0);
    }
};

// Classes with Q_OBJECT defined in a .cpp need their moc output included in the same file, after
// the definitions.
BRIX_TEST_CLASS(PromotionEngineTest)
BRIX_TEST_CLASS(CartControllerTest)
#include "cart_controller_test.moc"
