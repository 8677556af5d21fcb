/*
 * Checks the product side of the table screen in two ways. The first class calls free functions
 * directly with hand-built products, menu slots and drafts, mostly as data tables, and needs no
 * server. The second drives a TablePosProductSearch through typing, Enter and tab changes: its
 * requests go to a fake back office, its delay runs on a fake clock, and its results come back
 * through port callbacks that fill the lists and counters the tests compare. That state is set up
 * again before each test, and the search is destroyed before the clock and the office it was built
 * on.
 */
#include "sales/state/providers/pos_products_providers.h"
#include "sales/state/providers/pos_table_providers.h"
#include "features/pos/presentation/table_pos/table_pos_product_search.h"
#include "features/pos/presentation/table_pos/table_pos_screen.h"
#include "platform/time/fake_clock.h"
#include "signed_in_owner_back_office.h"
#include "test_registry.h"

#include <QTest>

using namespace brix;
using brix::testing::SignedInOwnerBackOffice;

namespace {

// Units stay empty, which tileTexts relies on for its price of 0; code and category are empty
// unless a test passes them.
PosProduct searchProduct(const QString& id, const QString& name, const QString& code = {},
                         const QString& category = {})
{
    PosProduct product;
    product.productId = id;
    product.productName = name;
    product.productCode = code;
    product.categoryId = category;
    return product;
}

// The name is made from the id and matches none of the products in these tests, so an expected
// result can only come from the id and type.
PosFavouriteItem searchItem(const QString& id, const QString& type, int position = 0)
{
    PosFavouriteItem item;
    item.itemId = id;
    item.itemName = QStringLiteral("Mục ") + id;
    item.itemType = type;
    item.position = position;
    return item;
}

// Comparing ids alone checks both membership and order, and a failed QCOMPARE then prints readable
// strings.
QStringList searchProductIds(const QList<PosProduct>& products)
{
    QStringList ids;
    for (const PosProduct& product : products)
        ids << product.productId;
    return ids;
}

// "P<id>" for a product slot, "D" for a discount slot, "-" for an empty place.
QStringList cellCodes(const PosFavouriteMenuGrid& cells)
{
    QStringList codes;
    for (const auto& cell : cells) {
        // The empty place has to be tested first, since the next branch dereferences the cell. A
        // filled slot without a product counts as a discount, even when it carries nothing but a
        // name.
        if (!cell)
            codes << QStringLiteral("-");
        else if (cell->product)
            codes << QStringLiteral("P") + cell->product->productId;
        else
            codes << QStringLiteral("D");
    }
    return codes;
}

}  // namespace

// The rules of the products side of the large layouts, and the search behind the products
// grid against the fake back office.
class TablePosProductSearchTest : public QObject {
    Q_OBJECT

private slots:
    void productMatch_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("matches");
        // Text that is blank once trimmed filters nothing out, so the product matches.
        QTest::newRow("blank text") << "Cà phê sữa" << "CF02" << "   " << true;
        QTest::newRow("folded name") << "Cà phê sữa" << "CF02" << "ca phe SUA" << true;
        QTest::newRow("code, any case") << "Cà phê sữa" << "CF02" << "cf0" << true;
        // The letter đ has no Unicode decomposition, so stripping combining marks would leave it
        // as it is. It needs a mapping of its own, which this row guards.
        QTest::newRow("đ folds to d") << "Trà đào" << "TD01" << "dao" << true;
        QTest::newRow("trimmed") << "Bạc xỉu" << "CF03" << "  xiu " << true;
        QTest::newRow("neither") << "Bạc xỉu" << "CF03" << "tra" << false;
    }
    void productMatch()
    {
        QFETCH(QString, name);
        QFETCH(QString, code);
        QFETCH(QString, text);
        QFETCH(bool, matches);
        QCOMPARE(posProductMatchesSearch(searchProduct(QStringLiteral("1"), name, code), text), matches);
    }

    void productsById()
    {
        PosProduct newer = searchProduct(QStringLiteral("2"), QStringLiteral("Trà mới"));
        // The first list is the whole menu and the second the paged products. Id 2 is in both: it
        // keeps its place from the first list, between 1 and 3, but carries the name from the
        // second.
        const PosProductsById products =
            buildPosProductsById({searchProduct(QStringLiteral("1"), QStringLiteral("A")),
                                  searchProduct(QStringLiteral("2"), QStringLiteral("Trà cũ"))},
                                 {searchProduct(QStringLiteral("3"), QStringLiteral("C")), newer});
        // First-seen order; the paged product wins for an id found in both.
        QCOMPARE(searchProductIds(products.ordered()), (QStringList{"1", "2", "3"}));
        QCOMPARE(products.find(QStringLiteral("2"))->productName, QStringLiteral("Trà mới"));
        QVERIFY(!products.find(QStringLiteral("9")));
    }

    void favouriteProducts_data()
    {
        QTest::addColumn<QList<PosFavouriteItem>>("items");
        QTest::addColumn<QStringList>("expected");
        // The types "2" and "product" both name a single product. Id 99 is not in the menu and is
        // dropped without leaving a gap.
        QTest::newRow("items in order, unknown left out")
            << QList<PosFavouriteItem>{searchItem("3", "2"), searchItem("99", "2"), searchItem("1", "product")}
            << QStringList{"3", "1"};
        // CAT holds 1, 2 and 4. Product 2 is already there as an explicit item, so the category
        // adds only 1 and 4 after it.
        QTest::newRow("category after the explicit products, no duplicates")
            << QList<PosFavouriteItem>{searchItem("2", "2"), searchItem("CAT", "category")}
            << QStringList{"2", "1", "4"};
        // The type is compared trimmed and without regard to case. CAT gives 1, 2, 4 and OTHER
        // gives 3, yet the result is 1, 2, 3, 4: category products follow the order of the menu,
        // not that of the category items.
        QTest::newRow("type 1 and product_category are categories")
            << QList<PosFavouriteItem>{searchItem("CAT", " 1 "), searchItem("OTHER", "Product_Category")}
            << QStringList{"1", "2", "3", "4"};
        QTest::newRow("an empty category id names nothing")
            << QList<PosFavouriteItem>{searchItem("", "category")} << QStringList{};
    }
    void favouriteProducts()
    {
        QFETCH(QList<PosFavouriteItem>, items);
        QFETCH(QStringList, expected);
        // With no paged products, the order of this list is the menu order that the expected ids
        // depend on.
        const PosProductsById products = buildPosProductsById(
            {searchProduct("1", "Cà phê đen", "CF01", "CAT"), searchProduct("2", "Cà phê sữa", "CF02", "CAT"),
             searchProduct("3", "Trà đào", "TD01", "OTHER"), searchProduct("4", "Bạc xỉu", "CF03", "CAT")},
            {});
        QCOMPARE(searchProductIds(posProductsFromFavouriteItems(items, products)), expected);
    }

    void favouriteMenuCells_data()
    {
        QTest::addColumn<QString>("search");
        QTest::addColumn<int>("count");
        QTest::addColumn<QStringList>("head");
        // Items at 0, 7 and 30: 31 places, rounded up to 35 cells.
        QTest::newRow("no search keeps the places") << "" << 35 << QStringList{"P1", "-", "-", "-", "-", "-", "-", "P2"};
        // One match is moved to the front and the count is rounded up to a full five. The minimum
        // of 25 cells does not apply while searching.
        QTest::newRow("a search packs the matches") << "tra" << 5 << QStringList{"P3", "-", "-", "-", "-"};
        // The expected head is shorter than the five cells here; the count column covers the rest.
        QTest::newRow("a discount slot matches by its name") << "giam" << 5 << QStringList{"D", "-"};
        // No match gives no cells at all, not a row of empty ones.
        QTest::newRow("nothing matches") << "zzz" << 0 << QStringList{};
    }
    void favouriteMenuCells()
    {
        QFETCH(QString, search);
        QFETCH(int, count);
        QFETCH(QStringList, head);
        // The last index used below is 30, so 31 places is the smallest grid that holds every
        // slot.
        PosFavouriteMenuGrid places(31);
        places[0] = PosFavouriteMenuSlot{searchProduct("1", "Cà phê đen"), std::nullopt, {}};
        places[7] = PosFavouriteMenuSlot{searchProduct("2", "Cà phê sữa"), std::nullopt, {}};
        // This slot has neither a product nor a second member, so a search can find it only by the
        // name in its third.
        places[12] = PosFavouriteMenuSlot{std::nullopt, std::nullopt, QStringLiteral("Giảm giá khai trương")};
        places[30] = PosFavouriteMenuSlot{searchProduct("3", "Trà đào"), std::nullopt, {}};
        const QStringList codes = cellCodes(posFavouriteMenuCells(places, search));
        QCOMPARE(codes.size(), count);
        // Only the first cells are compared, as many as the row lists.
        QCOMPARE(codes.mid(0, head.size()), head);
        // Index 30 exists only in the row without a search; the others have at most five codes,
        // and at() would assert. It shows that the far slot stayed in its place, which the eight
        // codes of the head do not reach.
        if (search.isEmpty())
            QCOMPARE(codes.at(30), QStringLiteral("P3"));
    }

    void favouriteMenuMinimum()
    {
        // Without a search at least 25 cells.
        PosFavouriteMenuGrid places(3);
        // Three places would round up to five cells, so the 25 can only come from the minimum.
        places[1] = PosFavouriteMenuSlot{searchProduct("1", "Cà phê đen"), std::nullopt, {}};
        QCOMPARE(posFavouriteMenuCells(places, {}).size(), 25);
    }

    void tableColumns_data()
    {
        QTest::addColumn<int>("device");
        QTest::addColumn<double>("width");
        QTest::addColumn<int>("columns");
        // The desktop rows step from 4 columns at 1000 to 5 at 1200 and 6 at 1500, and stay at 6
        // for 2000.
        QTest::newRow("desktop 900") << int(PosDeviceType::desktop) << 900.0 << 4;
        QTest::newRow("desktop 1000") << int(PosDeviceType::desktop) << 1000.0 << 4;
        QTest::newRow("desktop 1200") << int(PosDeviceType::desktop) << 1200.0 << 5;
        QTest::newRow("desktop 1500") << int(PosDeviceType::desktop) << 1500.0 << 6;
        QTest::newRow("desktop 2000") << int(PosDeviceType::desktop) << 2000.0 << 6;
        // Both tablet rows expect 5 columns, although 1600 is wider than the desktop row that gets
        // 6 and 500 is narrower than the one that gets 4.
        QTest::newRow("tablet narrow") << int(PosDeviceType::tablet) << 500.0 << 5;
        QTest::newRow("tablet wide") << int(PosDeviceType::tablet) << 1600.0 << 5;
    }
    void tableColumns()
    {
        QFETCH(int, device);
        QFETCH(double, width);
        QFETCH(int, columns);
        QCOMPARE(posTableGridColumns(static_cast<PosDeviceType>(device), width), columns);
    }

    void loadMore_data()
    {
        QTest::addColumn<bool>("vertical");
        QTest::addColumn<double>("maxExtent");
        QTest::addColumn<double>("position");
        QTest::addColumn<bool>("expected");
        QTest::newRow("far from the end") << true << 2000.0 << 1000.0 << false;
        // What is left is maxExtent minus position, and the limit is strict: 1700 - 1000 = 700
        // does not load, while 1699 - 1000 = 699 in the next row does.
        QTest::newRow("exactly 700 left") << true << 1700.0 << 1000.0 << false;
        QTest::newRow("699 left") << true << 1699.0 << 1000.0 << true;
        // The position is past the end, so what is left is -200, which still counts as near the
        // end.
        QTest::newRow("overscrolled") << true << 1000.0 << 1200.0 << true;
        // Nothing is left here either, but a horizontal scroll must not load another page.
        QTest::newRow("horizontal") << false << 100.0 << 100.0 << false;
    }
    void loadMore()
    {
        QFETCH(bool, vertical);
        QFETCH(double, maxExtent);
        QFETCH(double, position);
        QFETCH(bool, expected);
        QCOMPARE(shouldLoadMorePosProducts(vertical ? Qt::Vertical : Qt::Horizontal, maxExtent, position), expected);
    }

    void tileTexts()
    {
        // The name is two spaces, so the tile must treat a blank name like a missing one and show
        // the fallback text.
        PosProduct product = searchProduct("1", "  ");
        QCOMPARE(posProductTilePrice(product), 0.0);
        QCOMPARE(posProductTileFallbackText(product), QStringLiteral("San pham"));
        // The default unit is placed last, so a price of 30000 proves that the flag decides and
        // not the order.
        product.units = {PosProductUnit{"U1", "Nhỏ", 20000, std::nullopt, false},
                         PosProductUnit{"U2", "Vừa", 25000, std::nullopt, false},
                         PosProductUnit{"U3", "Lớn", 30000, std::nullopt, true}};
        QCOMPARE(posProductTilePrice(product), 30000.0);
        // With no default left the price is 20000, that of the first unit, which is also the
        // lowest here.
        product.units[2].isDefault = false;
        QCOMPARE(posProductTilePrice(product), 20000.0);
        QCOMPARE(posMenuDiscountValueLabel(PosDiscount{"D", "Giảm", 12.5, "percent"}), QStringLiteral("-12.5%"));
        // The type is matched in any case, and a whole number shows no decimals, while 12.5 above
        // keeps its fraction.
        QCOMPARE(posMenuDiscountValueLabel(PosDiscount{"D", "Giảm", 10, "PERCENT"}), QStringLiteral("-10%"));
        // An amount is grouped in thousands with a dot and ends in đ.
        QCOMPARE(posMenuDiscountValueLabel(PosDiscount{"D", "Giảm", 20000, "AMOUNT"}), QStringLiteral("-20.000đ"));
    }

    void localPendingTables()
    {
        PosTableDrafts drafts;
        PosTableOrderDraft withLine;
        withLine.details = {PosOrderItem{}};
        PosTableOrderDraft withOrder;
        withOrder.orderId = QStringLiteral("O1");
        drafts.set(QStringLiteral("T1"), withLine);
        drafts.set(QStringLiteral("T2"), withOrder);
        // A draft with neither a line nor an order id does not make its table pending, so T3 is
        // missing from the expected sets.
        drafts.set(QStringLiteral("T3"), PosTableOrderDraft{});
        // This draft has a line, yet its key stands for no table and must not appear among the
        // table ids.
        drafts.set(kPosNoTableDraftKey, withLine);
        QCOMPARE(tablePosLocalPendingTableIds(drafts, QStringLiteral("T9"), false), (QSet<QString>{"T1", "T2"}));
        // The flag adds the given table even though T9 has no draft. In the next check the flag is
        // set but there is no table, so nothing is added.
        QCOMPARE(tablePosLocalPendingTableIds(drafts, QStringLiteral("T9"), true), (QSet<QString>{"T1", "T2", "T9"}));
        QCOMPARE(tablePosLocalPendingTableIds({}, std::nullopt, true), QSet<QString>{});
    }
};

BRIX_TEST_CLASS(TablePosProductSearchTest)

// The search state of the products grid, against the fake back office: the delayed query,
// Enter, the refusal without a table and the reset after an addition.
class TablePosProductSearchFlowTest : public QObject {
    Q_OBJECT

    SignedInOwnerBackOffice office;
    // Time moves only when a test advances it, so the query delay does not depend on the speed of
    // the machine. Declared between office and search, it also outlives search when the members
    // are destroyed in reverse order.
    std::unique_ptr<FakeClock> clock;
    std::unique_ptr<TablePosProductSearch> search;
    // This list and the members below are written only by the port callbacks set in init, and each
    // test reads them to see what the search asked of its screen.
    QList<PosOrderItem> added;
    QStringList warnings;
    QStringList infos;
    int tableRequests = 0;
    int emptySubmits = 0;
    int focusRequests = 0;

    int productSearches(const QString& text)
    {
        int count = 0;
        for (const auto& request : office.server->requests(QStringLiteral("POST"), QStringLiteral("/api/product/search-for-pos"))) {
            const Json body = request.jsonBody();
            const Json params = body.value("params", Json::object());
            // The text must be equal, not just contained, so a request for "cafe" is not counted
            // for "caf". A request without params or searchText counts as a search for the empty
            // text.
            if (QString::fromStdString(params.value("searchText", std::string())) == text)
                ++count;
        }
        return count;
    }

private slots:
    // Qt Test runs this before each test function and again for each data row, so no row sees the
    // requests or messages of another.
    void init()
    {
        QVERIFY(office.start());
        office.chooseStoreAsOwner();
        clock = std::make_unique<FakeClock>();
        // The same test object serves the whole class, so what an earlier test left in these
        // members has to be cleared by hand.
        added.clear();
        warnings.clear();
        infos.clear();
        tableRequests = emptySubmits = focusRequests = 0;
        TablePosProductSearchPorts ports;
        ports.warn = [this](const QString& text) { warnings << text; };
        ports.inform = [this](const QString& text) { infos << text; };
        ports.selectTable = [this] { ++tableRequests; };
        ports.productAdded = [this](PosOrderItem item) { added << item; };
        ports.emptySubmit = [this] { ++emptySubmits; };
        ports.focusSearch = [this] { ++focusRequests; };
        search = std::make_unique<TablePosProductSearch>(*office.container, *clock, ports);
        // The grid's list loads its first page as it is first read.
        office.container->read(posProductsPagingProvider);
        // Waiting here lets this load finish before the test body starts, so a failure set up by a
        // test does not hit it.
        brix::testing::wait(office.container->notifier(posProductsPagingProvider)->setSearchQuery(QString()));
    }
    // Qt Test also calls this after a failed test. The search goes first because it was built on
    // the clock and on the container of the office.
    void cleanup()
    {
        search.reset();
        clock.reset();
        office.stop();
    }

    void typingSendsOneDelayedQuery()
    {
        // Each text arrives 200 ms after the one before and must restart the delay. When the loop
        // ends "cafe" has waited only 200 ms; the next advance brings it to 400 ms, by which time
        // the query must have gone out.
        for (const QString& text : {QStringLiteral("c"), QStringLiteral("ca"), QStringLiteral("caf"), QStringLiteral("cafe")}) {
            search->onSearchChanged(text);
            clock->advance(std::chrono::milliseconds(200));
        }
        // The text itself is taken over at once; only the query waits for the delay.
        QCOMPARE(search->searchText(), QStringLiteral("cafe"));
        QCOMPARE(productSearches(QStringLiteral("caf")), 0);
        clock->advance(std::chrono::milliseconds(200));
        brix::testing::settle();
        // The reply does not come from the fake clock, so this runs the real event loop for up to
        // five seconds. Both conditions are needed, as the state for the earlier empty query can
        // also be finished loading.
        QVERIFY(QTest::qWaitFor([&] {
            const PosProductsPagingState state = office.container->read(posProductsPagingProvider);
            return state.query == QStringLiteral("cafe") && !state.isInitialLoading;
        }, 5000));
        QCOMPARE(productSearches(QStringLiteral("cafe")), 1);
        QCOMPARE(productSearches(QStringLiteral("c")), 0);
    }

    void enter_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("addedId");
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("one match is added") << "Bạc xỉu" << "107" << QStringList{};
        // A code that matches exactly is enough to choose the product, even when the search
        // returns others with it.
        QTest::newRow("exact code among candidates") << "CF02" << "102" << QStringList{};
        // An empty addedId means nothing is added. Several candidates give no message either,
        // unlike the row without a match.
        QTest::newRow("several candidates: nothing") << "Trà" << "" << QStringList{};
        QTest::newRow("no match") << "Không có món này" << ""
                                  << QStringList{QStringLiteral("Không tìm thấy sản phẩm phù hợp.")};
    }
    void enter()
    {
        QFETCH(QString, text);
        QFETCH(QString, addedId);
        QFETCH(QStringList, messages);
        search->onSearchChanged(text);
        // The clock is never advanced here, so the submit has to do its own search instead of
        // waiting for the delayed query that the line above started.
        brix::testing::wait(search->handleSearchSubmit(text));
        QCOMPARE(infos, messages);
        if (addedId.isEmpty()) {
            QVERIFY(added.isEmpty());
            QCOMPARE(search->searchText(), text.trimmed());
            // Leaving here keeps first() below from being called on an empty list.
            return;
        }
        QCOMPARE(added.size(), 1);
        QCOMPARE(added.first().productId, addedId);
        QCOMPARE(added.first().quantity, 1.0);
        // The search empties, the list goes back to every product and the box gets the focus.
        QCOMPARE(search->searchText(), QString());
        QCOMPARE(focusRequests, 1);
        // The query delayed by onSearchChanged must be gone too, or it would later filter the list
        // by a text that is no longer in the box.
        QVERIFY(!search->isQueryPending());
    }

    // A search that failed is said as a failure in the shop's words, never as "no match".
    void enterWhenTheSearchFails_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("said");
        // Both rows share the first line of the message; the second line tells a refusal by the
        // server from a missing connection.
        QTest::newRow("refused") << 500 << "Không tìm được sản phẩm.\nMáy chủ từ chối yêu cầu. Vui lòng thử lại sau.";
        QTest::newRow("no connection") << 0 << "Không tìm được sản phẩm.\nKhông có kết nối tới máy chủ. Kiểm tra mạng rồi thử lại.";
    }
    void enterWhenTheSearchFails()
    {
        QFETCH(int, status);
        QFETCH(QString, said);
        // Status 0 in the table stands for a dropped connection. Always keeps the failure in place
        // for repeated requests, so a second attempt cannot succeed and hide it.
        office.server->fail(QStringLiteral("POST"), QStringLiteral("/api/product/search-for-pos"),
                            status ? brix::testing::Failure::status(status) : brix::testing::Failure::drop(),
                            brix::testing::FakeBackOffice::Always);
        search->onSearchChanged(QStringLiteral("Bạc xỉu"));
        brix::testing::wait(search->handleSearchSubmit(QStringLiteral("Bạc xỉu")));
        QVERIFY(added.isEmpty());
        QVERIFY(infos.isEmpty());
        // Comparing the whole list also proves that the failure is reported once.
        QCOMPARE(warnings, QStringList{said});
    }

    // On a favourite menu too: its items or the whole menu it is built from failing is said
    // as a failure, never as "no match".
    void enterOnAFavouriteMenuThatFailed_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("path");
        // Choosing on a favourite tab needs two answers, the items of the menu and the products
        // they refer to, and each row makes one of them fail.
        QTest::newRow("the menu's items") << "GET" << "/api/favourite/F2/items";
        QTest::newRow("the whole menu") << "POST" << "/api/product/search-for-pos";
    }
    void enterOnAFavouriteMenuThatFailed()
    {
        QFETCH(QString, method);
        QFETCH(QString, path);
        // The favourites are loaded before the failure is set, because tab 2 can be resolved to F2
        // only once the list is known.
        brix::testing::wait(office.container->readFuture(posFavouritesProvider));
        office.server->fail(method, path, brix::testing::Failure::status(500), brix::testing::FakeBackOffice::Always);
        // Drops the menu already held, so that the next read sends a request and meets the
        // failure.
        office.container->invalidate(posProductsProvider);
        search->setSelectedTab(2);
        QCOMPARE(search->selectedFavouriteId(), std::optional<QString>(QStringLiteral("F2")));
        // The grid has the whole menu loaded (or failed) by the time Enter is pressed.
        (void)brix::testing::outcome<std::exception>(office.container->readFuture(posProductsProvider));
        // This text matches no product, so a lost failure would show up as the "no match" message
        // in infos.
        brix::testing::wait(search->handleSearchSubmit(QStringLiteral("Không có món này")));
        QVERIFY(added.isEmpty());
        QVERIFY(infos.isEmpty());
        QCOMPARE(warnings, QStringList{QStringLiteral("Không tìm được sản phẩm.\nMáy chủ từ chối yêu cầu. Vui lòng thử lại sau.")});
    }

    void enterWithoutTable()
    {
        search->setCanAddProducts(false);
        // Counted after init has made its own requests, so the comparison at the end shows that
        // the refusal came before any search was sent.
        const int before = office.server->requests().size();
        brix::testing::wait(search->handleSearchSubmit(QStringLiteral("Bạc xỉu")));
        QCOMPARE(warnings, QStringList{QStringLiteral("Vui lòng chọn bàn trước khi thêm sản phẩm.")});
        QCOMPARE(tableRequests, 1);
        QVERIFY(added.isEmpty());
        QCOMPARE(office.server->requests().size(), before);
    }

    void enterKeyOnBlankText()
    {
        // Nothing is waited for, so the emptySubmit port must be called before handleEnterKey
        // returns.
        search->handleEnterKey(QStringLiteral("   "));
        QCOMPARE(emptySubmits, 1);
        QVERIFY(added.isEmpty());
    }

    void enterOnFavouriteTabChoosesFromTheMenu()
    {
        // "Đồ uống mát": Trà đào cam sả and Nước suối; "trà" names only one of them there.
        brix::testing::wait(office.container->readFuture(posFavouritesProvider));
        search->setSelectedTab(2);
        QCOMPARE(search->selectedFavouriteId(), std::optional<QString>(QStringLiteral("F2")));
        // The same word adds nothing in enter_data, where it has several candidates in the whole
        // menu. Here only the items of F2 are candidates, so one match remains and is added.
        brix::testing::wait(search->handleSearchSubmit(QStringLiteral("trà")));
        QCOMPARE(added.size(), 1);
        QCOMPARE(added.first().productId, QStringLiteral("104"));
    }
};

// The moc include after this is needed because the Q_OBJECT classes are defined in a .cpp file and
// not in a header.
BRIX_TEST_CLASS(TablePosProductSearchFlowTest)
#include "table_pos_product_search_test.moc"
