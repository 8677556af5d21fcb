/*
 * Checks which page or tab the selling screen's navigation picks on a phone and in a large window,
 * when it counts the product search as active, and that it keeps the chosen filters. The tests set
 * the phone and tablesOn flags of the shared parts, call the navigation, then read its state, the
 * main tabs it asked for and the number of changes it reported.
 */
#include "table_pos_parts_fixture.h"
#include "test_registry.h"

#include <QTest>

using namespace brix;

class TablePosScreenNavigationTest : public QObject {
    Q_OBJECT

    brix::testing::TablePosParts parts;
    TablePosScreenNavigation& pages() { return *parts.pages; }

private slots:
    void init() { QVERIFY(parts.start()); }
    void cleanup() { parts.stop(); }

    void theChosenTablesOrderIsShown_data()
    {
        QTest::addColumn<bool>("phone");
        QTest::addColumn<int>("page");
        QTest::addColumn<QList<int>>("tabs");
        QTest::newRow("phone: the order page") << true << 1 << QList<int>{};
        QTest::newRow("large window: the order tab") << false << 0 << QList<int>{1};
    }
    void theChosenTablesOrderIsShown()
    {
        QFETCH(bool, phone);
        QFETCH(int, page);
        QFETCH(QList<int>, tabs);
        parts.navigation.phone = phone;
        pages().showOrder();
        QCOMPARE(pages().bottomNavIndex(), page);
        QCOMPARE(parts.navigation.mainTabs, tabs);
        // Counted before showTableChoice(), so this is showOrder() alone: one change even in the
        // large window, where the page index stays 0.
        QCOMPARE(parts.changes, 1);
        pages().showTableChoice();
        QCOMPARE(pages().bottomNavIndex(), 0);
        // On the phone showOrder() left this list empty, and last() needs at least one entry.
        if (!phone)
            QCOMPARE(parts.navigation.mainTabs.last(), 0);
    }

    void theProductSearchIsOnTheProductsPage()
    {
        QVERIFY(!pages().isProductSearchActive());  // a large window has no pages
        parts.navigation.phone = true;
        pages().setBottomNavIndex(1);
        QVERIFY(pages().isProductSearchActive());  // tables first, then products
        // The page index is still 1: it meant products while the tables took page 0, and no longer
        // does without them.
        parts.tablesOn = false;
        QVERIFY(!pages().isProductSearchActive());
        pages().setBottomNavIndex(0);
        QVERIFY(pages().isProductSearchActive());  // without tables the products come first
    }

    void filtersAreKept()
    {
        pages().setAreaFilterId(QStringLiteral("2"));
        pages().setFavouriteFilterId(QStringLiteral("5"));
        QCOMPARE(pages().areaFilterId(), std::optional<QString>(QStringLiteral("2")));
        QCOMPARE(pages().favouriteFilterId(), std::optional<QString>(QStringLiteral("5")));
        // Two setters, one reported change each.
        QCOMPARE(parts.changes, 2);
    }
};

BRIX_TEST_CLASS(TablePosScreenNavigationTest)
#include "table_pos_screen_navigation_test.moc"
