#include "common_widgets/bounded_tab_bar.h"
#include "test_registry.h"
#include "typing.h"

#include <QComboBox>
#include <QSignalSpy>
#include <QTabBar>
#include <QTest>
#include <QVBoxLayout>

using namespace brix;

namespace {

QStringList numberedItems(int count)
{
    QStringList items;
    for (int i = 0; i < count; ++i)
        items << QStringLiteral("Khu %1").arg(i);
    return items;
}

}  // namespace

// The tab row of the areas and menus: a few tabs however many items, the rest picked from
// the drop-down beside them by mouse or keyboard.
class BoundedTabBarTest : public QObject {
    Q_OBJECT

private slots:
    void tabsStayFew_data()
    {
        QTest::addColumn<int>("items");
        QTest::addColumn<int>("tabs");
        QTest::addColumn<int>("inList");  // entries of the drop-down; 0: hidden
        QTest::newRow("none") << 0 << 0 << 0;
        QTest::newRow("one") << 1 << 1 << 0;
        QTest::newRow("as many as the limit") << 4 << 4 << 0;
        QTest::newRow("one more than the limit") << 5 << 4 << 2;
        QTest::newRow("a hundred thousand") << 100000 << 4 << 99997;
    }
    void tabsStayFew()
    {
        QFETCH(int, items);
        QFETCH(int, tabs);
        QFETCH(int, inList);
        QWidget window;
        auto* bar = new BoundedTabBar(QStringLiteral("areas"), 4, &window);
        window.show();
        bar->setItems(numberedItems(items));
        QCOMPARE(bar->tabBar()->count(), tabs);
        QCOMPARE(bar->tabCount(), tabs);
        QCOMPARE(bar->moreBox()->isVisible(), inList > 0);
        QCOMPARE(bar->moreBox()->count(), inList);
        QCOMPARE(bar->currentItem(), items > 0 ? 0 : -1);
        for (int tab = 0; tab < tabs; ++tab)
            QCOMPARE(bar->tabBar()->tabText(tab), QStringLiteral("Khu %1").arg(tab));
    }

    // A tab click names its item; a pick from the list shows that item in the last tab.
    void pickingReachesEveryItem()
    {
        QWidget window;
        auto* bar = new BoundedTabBar(QStringLiteral("areas"), 4, &window);
        (new QVBoxLayout(&window))->addWidget(bar);
        window.resize(900, 120);
        window.show();
        bar->setItems(numberedItems(10));
        QSignalSpy changed(bar, &BoundedTabBar::currentItemChanged);

        QVERIFY(brix::testing::clickTab(bar->tabBar(), 2));
        QCOMPARE(changed.takeLast().first().toInt(), 2);

        QVERIFY(brix::testing::tabInto(bar->moreBox()));
        brix::testing::typeKey(Qt::Key_End);
        QCOMPARE(changed.takeLast().first().toInt(), 9);
        QCOMPARE(bar->tabBar()->currentIndex(), 3);
        QCOMPARE(bar->tabBar()->tabText(3), QStringLiteral("Khu 9"));
        QCOMPARE(bar->itemAt(3), 9);
        QCOMPARE(bar->tabOf(9), 3);
        QCOMPARE(bar->tabOf(5), -1);

        // Another pick while the last tab is current still says which item it shows.
        brix::testing::typeKey(Qt::Key_Up);
        QCOMPARE(changed.takeLast().first().toInt(), 8);
        QCOMPARE(bar->currentItem(), 8);

        bar->setCurrentItem(1);
        QCOMPARE(changed.takeLast().first().toInt(), 1);
        QCOMPARE(bar->tabBar()->tabText(3), QStringLiteral("Khu 8"));

        // New items keep the asked-for current one, given a tab, without a signal.
        bar->setItems(numberedItems(10), 6);
        QCOMPARE(bar->currentItem(), 6);
        QCOMPARE(bar->tabBar()->tabText(3), QStringLiteral("Khu 6"));
        QVERIFY(changed.isEmpty());
    }

    // Texts of megabytes are cut before any tab or entry lays them out.
    void longTextsAreCut()
    {
        QWidget window;
        auto* bar = new BoundedTabBar(QStringLiteral("areas"), 2, &window);
        const QString huge(10 * 1024 * 1024, QLatin1Char('x'));
        bar->setItems({huge, QStringLiteral("Sân vườn"), huge});
        const QString shown = BoundedTabBar::shownText(huge);
        QCOMPARE(shown.size(), BoundedTabBar::kMaxItemTextLength + 1);
        QVERIFY(shown.endsWith(QStringLiteral("…")));
        QCOMPARE(bar->tabBar()->tabText(0), shown);
        QCOMPARE(bar->moreBox()->itemText(1), shown);
        QCOMPARE(BoundedTabBar::shownText(QStringLiteral("Tầng trệt")), QStringLiteral("Tầng trệt"));
    }
};

BRIX_TEST_CLASS(BoundedTabBarTest)
#include "bounded_tab_bar_test.moc"
