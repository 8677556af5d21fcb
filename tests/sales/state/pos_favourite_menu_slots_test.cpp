/*
 * Checks how a list of favourite items turns into the slot grid of the sales menu. The grid tests
 * build items and a product map with the small helpers, run buildPosFavouriteMenuSlots and read
 * the result back, either slot by slot or flattened to text through contents(). A function ending
 * in _data feeds its rows to the test of the same name, so a new case there is just a new row. The
 * last two tests work without a grid: one checks the text a single slot shows, the other which
 * item types count as products.
 */
#include "sales/state/models/pos_favourite_menu_slot.h"
#include "test_registry.h"

#include <QTest>

#include <algorithm>
#include <limits>

using namespace brix;

namespace {

PosProduct product(const QString& id, const QString& name, const QString& categoryId = {})
{
    PosProduct p;
    p.productId = id;
    p.productName = name;
    p.categoryId = categoryId;
    return p;
}

// Takes the type first, while PosFavouriteItem itself is filled in the order id, name, type,
// position. Swapping arguments still compiles, since three of them are strings.
PosFavouriteItem item(const QString& type, const QString& id, int position, const QString& name = {})
{
    return PosFavouriteItem{id, name, type, position};
}

QMap<QString, PosProduct> byId(const QList<PosProduct>& products)
{
    QMap<QString, PosProduct> map;
    // insert replaces an entry with the same key, so of two products with one id the later stays.
    for (const PosProduct& p : products)
        map.insert(p.productId, p);
    return map;
}

// The product id or discount label in each slot, "-" for an empty one.
QStringList contents(const PosFavouriteMenuGrid& grid)
{
    QStringList out;
    // displayName() is reached only for a slot without a product, so products show up by id and
    // discounts by their text.
    for (const auto& slot : grid)
        out << (!slot ? QStringLiteral("-") : slot->product ? slot->product->productId : slot->displayName());
    return out;
}

}  // namespace

class PosFavouriteMenuSlotsTest : public QObject {
    Q_OBJECT
private slots:
    void gridLength_data()
    {
        QTest::addColumn<QList<int>>("positions");
        QTest::addColumn<int>("length");
        // 25 is the smallest grid. It grows to the highest usable position plus one, so 30 gives
        // 31, and positions outside 0 to 999 do not count: {3, 1000} stays at 25.
        QTest::newRow("no items") << QList<int>{} << 25;
        QTest::newRow("below 25") << QList<int>{0, 24} << 25;
        QTest::newRow("position 30") << QList<int>{0, 30} << 31;
        QTest::newRow("only negative") << QList<int>{-3} << 25;
        // Positions from the server are bounded: the grid never passes 1000 slots.
        QTest::newRow("last slot") << QList<int>{3, 999} << 1000;
        QTest::newRow("first position beyond") << QList<int>{3, 1000} << 25;
        QTest::newRow("forty million") << QList<int>{40'000'000} << 25;
        // One more than this does not fit an int, so position + 1 worked out before the bound
        // check would overflow.
        QTest::newRow("largest int") << QList<int>{0, std::numeric_limits<int>::max()} << 25;
    }
    void gridLength()
    {
        QFETCH(QList<int>, positions);
        QFETCH(int, length);
        QList<PosFavouriteItem> items;
        for (int position : positions)
            items << item(QStringLiteral("2"), QStringLiteral("p1"), position);
        // The items all point at the one known product, so a missing slot can only come from its
        // position. One product may fill several slots.
        const PosFavouriteMenuGrid grid = buildPosFavouriteMenuSlots({}, items, byId({product("p1", "A")}));
        QCOMPARE(grid.size(), qsizetype(length));
        const auto inGrid = [](int p) { return p >= 0 && p < 1000; };
        for (int position : positions) {
            if (inGrid(position))
                QVERIFY(grid.at(position));
        }
        // Also proves that no extra slot is filled. The two counts agree only while a row does not
        // repeat a position, because two items on one position share a slot.
        QCOMPARE(std::count_if(grid.begin(), grid.end(), [](const auto& slot) { return slot.has_value(); }),
                 std::count_if(positions.begin(), positions.end(), inGrid));
    }

    void itemsByKind()
    {
        const QMap<QString, PosDiscount> discounts{{"d1", PosDiscount{"d1", "Giảm 10%", 10, "PERCENT"}}};
        const QList<PosFavouriteItem> items{
            item(" Product ", "p1", 0),               // product kind, any case and blanks
            item("kind-x", "p2", 1),                  // other kind, known product
            item("kind-x", "nope", 2),                // other kind, unknown: ignored
            item("2", "missing", 3),                  // product not loaded: no slot
            item("discount", "d1", 5, "KM tháng"),    // active discount
            item("3", "d9", 6, "KM cũ"),              // inactive discount keeps the item name
            item("promotion", "", 7, "Không id"),     // discount without id: skipped
            item("2", "p1", 4), item("2", "p2", 4),   // the later item wins slot 4
        };
        const PosFavouriteMenuGrid grid =
            buildPosFavouriteMenuSlots(discounts, items, byId({product("p1", "Cà phê"), product("p2", "Trà")}));
        // Slot 5 shows the discount's own label, not the item name. Slots 2, 3 and 7 stay empty
        // for the unknown, unloaded and id-less items.
        QCOMPARE(contents(grid).mid(0, 8),
                 QStringList({"p1", "p2", "-", "-", "p2", "Giảm 10%", "KM cũ", "-"}));
        QVERIFY(!grid.at(6)->discount);
        // The item name is kept in label even where displayName() prefers the discount's text.
        QCOMPARE(grid.at(5)->label, QStringLiteral("KM tháng"));
        QCOMPARE(grid.at(0)->label, QString());
    }

    void categoryFill_data()
    {
        QTest::addColumn<int>("takenSlots");
        QTest::addColumn<QStringList>("expectedStart");
        // Category c has Bánh mì (b), Cà phê (a), Xôi (x); x is already placed at slot 2.
        QTest::newRow("fills the lowest empty slots by name") << 0 << QStringList{"b", "a", "x", "-"};
        // x takes all 25 slots, so the category finds no room and must not make the grid longer.
        QTest::newRow("no empty slot left") << 25 << QStringList{"x", "x", "x", "x"};
    }
    void categoryFill()
    {
        QFETCH(int, takenSlots);
        QFETCH(QStringList, expectedStart);
        const QMap<QString, PosProduct> products =
            byId({product("a", "Cà phê", "c"), product("b", "Bánh mì", "c"), product("x", "Xôi", "c"),
                  product("o", "Ốc", "other")});
        // The category item and the item without an id both carry position 0, yet slot 0 is
        // expected to hold b, the first product by name.
        QList<PosFavouriteItem> items{item("category", "c", 0), item("1", "", 0), item("2", "x", 2)};
        for (int i = 0; i < takenSlots; ++i)
            items << item("2", "x", i);
        const PosFavouriteMenuGrid grid = buildPosFavouriteMenuSlots({}, items, products);
        QCOMPARE(grid.size(), qsizetype(25));
        QCOMPARE(contents(grid).mid(0, 4), expectedStart);
        QVERIFY(!contents(grid).contains(QStringLiteral("o")));
    }

    void displayName()
    {
        // A product decides the text even when its name is empty; the label is not used as a
        // fallback. The extra parentheses keep the commas inside the braces from splitting the
        // macro arguments.
        QCOMPARE((PosFavouriteMenuSlot{product("p", ""), std::nullopt, "nhãn"}.displayName()), QString());
        QCOMPARE((PosFavouriteMenuSlot{std::nullopt, PosDiscount{"d", "KM", 1, ""}, "nhãn"}.displayName()),
                 QStringLiteral("KM"));
        // A discount label of blanks only counts as missing, so the slot's label takes over.
        QCOMPARE((PosFavouriteMenuSlot{std::nullopt, PosDiscount{"d", "  ", 1, ""}, "nhãn"}.displayName()),
                 QStringLiteral("nhãn"));
        QCOMPARE((PosFavouriteMenuSlot{std::nullopt, std::nullopt, "nhãn"}.displayName()), QStringLiteral("nhãn"));
    }

    void productItemKind_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<bool>("isProduct");
        QTest::newRow("2") << "2" << true;
        QTest::newRow("Product with blanks") << " Product " << true;
        QTest::newRow("products") << "products" << true;
        QTest::newRow("ITEM") << "ITEM" << true;
        QTest::newRow("category") << "category" << false;
        QTest::newRow("discount") << "3" << false;
        QTest::newRow("other") << "x" << false;
    }
    void productItemKind()
    {
        QFETCH(QString, type);
        QFETCH(bool, isProduct);
        QCOMPARE(isPosProductFavouriteItem(item(type, "p", 0)), isProduct);
    }
};

BRIX_TEST_CLASS(PosFavouriteMenuSlotsTest)
#include "pos_favourite_menu_slots_test.moc"
