/*
 * Shows the grid view in a real window and checks the positions it gives to cells, and that it
 * asks for more rows when nothing can be scrolled. Each test builds its own view and model, and
 * measures only after the window is exposed, since item rectangles depend on the final viewport
 * size.
 */
#include "features/pos/presentation/table_pos/table_pos_product_search.h"
#include "features/pos/presentation/table_pos/table_pos_tiles.h"
#include "test_registry.h"

#include <QScrollBar>
#include <QSignalSpy>
#include <QStringListModel>
#include <QTest>

using namespace brix;

// The wrapping grid puts exactly the rule's number of cells in a row, whatever the width.
class TablePosGridViewTest : public QObject {
    Q_OBJECT
private slots:
    // A padding of 0 doubles as the mark of the phone row: the test then fixes two columns and
    // hides the vertical scroll bar. The other rows take their column count from the desktop rule
    // for the given width.
    void rowHoldsTheColumnsOfTheRule_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("spacing");
        QTest::addColumn<int>("padding");
        QTest::newRow("tables 946 (1366 window)") << 946 << 20 << 30;
        QTest::newRow("tables 900") << 900 << 20 << 30;
        QTest::newRow("tables 1200") << 1200 << 20 << 30;
        QTest::newRow("tables 1500") << 1500 << 20 << 30;
        QTest::newRow("tables 2000") << 2000 << 20 << 30;
        QTest::newRow("products 700") << 700 << 10 << 16;
        QTest::newRow("phone tables 376") << 376 << 10 << 0;
    }
    void rowHoldsTheColumnsOfTheRule()
    {
        QFETCH(int, width);
        QFETCH(int, spacing);
        QFETCH(int, padding);
        TablePosGridView view;
        QStringList names;
        for (int i = 0; i < 20; ++i)
            names << QStringLiteral("Bàn %1").arg(i + 1);
        QStringListModel model(names);
        view.setModel(&model);
        // setItemDelegate does not take ownership, so the view is passed as parent to have the
        // delegate deleted with it.
        view.setItemDelegate(new TablePosTableDelegate(&view, PosDeviceType::desktop));
        if (padding == 0)
            view.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        TablePosGridView::Geometry geometry;
        // The expected count is computed by the same function that the rule lives in, so this test
        // covers how the view lays out a given count, not which count the rule picks.
        geometry.columns = padding == 0 ? 2 : posTableGridColumns(PosDeviceType::desktop, width);
        geometry.aspect = 1.0;
        geometry.spacing = spacing;
        geometry.paddingLeft = geometry.paddingRight = geometry.paddingTop = geometry.paddingBottom = padding;
        view.setGeometryRules(geometry);
        view.resize(width, 2000);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        // Lets pending resize and layout events run before rectangles are read.
        QTest::qWait(10);
        const int columns = geometry.columns;
        const int firstTop = view.visualRect(model.index(0)).top();
        // With 2 columns, index 1 must share the top of index 0, while index 2 must lie lower and
        // start at the same left edge. Together these checks catch both a row that wraps too early
        // and one that takes an extra cell.
        QCOMPARE(view.visualRect(model.index(columns - 1)).top(), firstTop);
        QVERIFY(view.visualRect(model.index(columns)).top() > firstTop);
        QCOMPARE(view.visualRect(model.index(columns)).left(), view.visualRect(model.index(0)).left());
    }

    // A first page that fits without scrolling is the end of what shows: the next one is
    // asked for without a scroll, or the rest of the menu would never show.
    void rowsThatAllFitAskForMore()
    {
        TablePosGridView view;
        QSignalSpy nearEnd(&view, &TablePosGridView::nearEnd);
        QStringList names;
        for (int i = 0; i < 10; ++i)
            names << QStringLiteral("Món %1").arg(i + 1);
        QStringListModel model;
        view.setModel(&model);
        view.setItemDelegate(new TablePosTableDelegate(&view, PosDeviceType::desktop));
        view.resize(900, 2000);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        // Showing the empty view may already have emitted the signal; clearing the spy makes the
        // count below depend on what happens once the rows arrive.
        nearEnd.clear();
        model.setStringList(names);
        QTRY_VERIFY(nearEnd.count() > 0);
        // A maximum of 0 confirms that all ten rows fit, so the signal cannot have come from
        // scrolling.
        QCOMPARE(view.verticalScrollBar()->maximum(), 0);
    }
};

BRIX_TEST_CLASS(TablePosGridViewTest)

#include "table_pos_grid_view_test.moc"
