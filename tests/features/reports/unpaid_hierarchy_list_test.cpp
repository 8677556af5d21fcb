/*
 * Checks the collapsible list of unpaid orders by area and table, first through its model and then
 * through the widget with mouse and keys. The helpers build a small tree from the orders upwards,
 * so a table has its totals before its area sums them. The model flattens that tree into one
 * column of rows, and the tests address rows by position: fully expanded, the areas are rows 0 and
 * 4, the tables 1 and 5, the orders 2, 3 and 6. A collapse shifts the positions below it, so a row
 * number holds just for the state a test has reached.
 */
#include "features/reports/presentation/unpaid_orders/unpaid_order_hierarchy_list.h"
#include "test_registry.h"
#include "typing.h"

#include <QLabel>
#include <QTest>

using namespace brix;

namespace {

// hasOrderId is not set here and keeps its default even though an id is given, unlike in rows read
// from JSON.
UnpaidOrderRow unpaidListOrder(const QString& id, double amount, const QString& code = {}, const QString& customer = {},
                               const QString& name = {}, std::optional<QDateTime> time = std::nullopt)
{
    UnpaidOrderRow row;
    row.orderId = id;
    row.orderCode = code;
    row.customerName = customer;
    row.orderName = name;
    row.amount = amount;
    row.orderDate = time;
    return row;
}

UnpaidTableNode unpaidListTable(const QString& id, const QString& name, QList<UnpaidOrderRow> orders)
{
    // The initialisers are positional, so they must follow the field order. The amount starts at 0
    // and the loop adds to it.
    UnpaidTableNode table{id, name, int(orders.size()), 0, orders};
    for (const UnpaidOrderRow& order : orders)
        table.amount += order.amount;
    return table;
}

UnpaidAreaNode unpaidListArea(const QString& id, const QString& name, QList<UnpaidTableNode> tables)
{
    // Both sums come from the tables, so these must be complete. The count is one of orders: one
    // table with two orders adds 2.
    UnpaidAreaNode area{id, name, 0, 0, tables};
    for (const UnpaidTableNode& table : tables) {
        area.orderCount += table.orderCount;
        area.amount += table.amount;
    }
    return area;
}

// Two areas; table "5" in both.
QList<UnpaidAreaNode> unpaidListNodes()
{
    // The first area adds up to 74000 + 1250000 = 1324000 over 2 orders. Order 12 has no code,
    // customer or time, which gives the empty subtitle and time checked at row 3.
    return {unpaidListArea(QStringLiteral("1"), QStringLiteral("Sân vườn"),
                           {unpaidListTable(QStringLiteral("5"), QStringLiteral("Bàn 201"),
                                            {unpaidListOrder(QStringLiteral("11"), 74000, QStringLiteral("DH000011"),
                                                             QStringLiteral("Trần Thị Mai"), QString(),
                                                             QDateTime(QDate(2026, 12, 14), QTime(10, 5))),
                                             unpaidListOrder(QStringLiteral("12"), 1250000)})}),
            unpaidListArea(QStringLiteral("other"), QStringLiteral("Khác"),
                           {unpaidListTable(QStringLiteral("5"), QStringLiteral("Không có bàn"),
                                            {unpaidListOrder(QStringLiteral("13"), 30000, QString(), QString(),
                                                             QStringLiteral("Mang về"))})})};
}

// Reads what the model lists at this moment, so the children of a collapsed area or table are
// absent from the result.
QStringList unpaidShownRows(const UnpaidHierarchyModel& model)
{
    QStringList rows;
    for (int row = 0; row < model.rowCount(); ++row)
        rows << model.index(row, 0).data().toString();
    return rows;
}

}  // namespace

class UnpaidHierarchyListTest : public QObject {
    Q_OBJECT

private slots:
    void everythingStartsExpanded()
    {
        UnpaidHierarchyModel model;
        model.setNodes(unpaidListNodes());
        QCOMPARE(unpaidShownRows(model),
                 (QStringList{"Sân vườn", "Bàn 201", "74.000", "1.250.000", "Khác", "Không có bàn", "30.000"}));
        // The area holds one table with two orders, so 2 shows that orders are counted and not
        // tables.
        QCOMPARE(model.index(0, 0).data(UnpaidHierarchyModel::CountRole).toString(), QStringLiteral("2"));
        QCOMPARE(model.index(0, 0).data(UnpaidHierarchyModel::AmountRole).toString(), QStringLiteral("1.324.000"));
        QCOMPARE(model.index(2, 0).data(UnpaidHierarchyModel::SubtitleRole).toString(), QStringLiteral("DH000011 · Trần Thị Mai"));
        QCOMPARE(model.index(2, 0).data(UnpaidHierarchyModel::TimeRole).toString(), QStringLiteral("10:05"));
        QCOMPARE(model.index(3, 0).data(UnpaidHierarchyModel::SubtitleRole).toString(), QString());
        QCOMPARE(model.index(3, 0).data(UnpaidHierarchyModel::TimeRole).toString(), QString());
        // Order 13 has just a name, and the subtitle shows it without a separator.
        QCOMPARE(model.index(6, 0).data(UnpaidHierarchyModel::SubtitleRole).toString(), QStringLiteral("Mang về"));
    }

    void collapsingKeepsTheTablesOwnFlags()
    {
        UnpaidHierarchyModel model;
        model.setNodes(unpaidListNodes());
        // Row 1 is a table, so the tap toggles it and the empty order callback is not needed.
        model.trigger(1, {});  // table 5 of area 1
        QCOMPARE(unpaidShownRows(model), (QStringList{"Sân vườn", "Bàn 201", "Khác", "Không có bàn", "30.000"}));
        // The same table id in another area keeps its own flag.
        QVERIFY(model.isTableExpanded(UnpaidHierarchyModel::tableKey(QStringLiteral("other"), QStringLiteral("5"))));
        // Collapsing the area hides its table but must leave the table's own flag alone. Expanding
        // it again therefore brings back "Bàn 201" still collapsed, without its two orders.
        model.trigger(0, {});
        QCOMPARE(unpaidShownRows(model), (QStringList{"Sân vườn", "Khác", "Không có bàn", "30.000"}));
        model.trigger(0, {});
        QCOMPARE(unpaidShownRows(model), (QStringList{"Sân vườn", "Bàn 201", "Khác", "Không có bàn", "30.000"}));
        // A missing flag counts as collapsed: its first toggle expands.
        model.toggleArea(QStringLiteral("unknown"));
        QVERIFY(model.isAreaExpanded(QStringLiteral("unknown")));
        // New nodes expand everything again.
        model.setNodes(unpaidListNodes());
        QCOMPARE(model.rowCount(), 7);
    }

    void orderTapHandsOverTheAreaItIsListedUnder()
    {
        UnpaidHierarchyModel model;
        model.setNodes(unpaidListNodes());
        QList<std::pair<UnpaidOrderRow, UnpaidAreaNode>> opened;
        // Row 6 is the order in the second area. The callback gets the area node as well, since
        // the row built here carries no area id of its own.
        model.trigger(6, [&](const UnpaidOrderRow& order, const UnpaidAreaNode& area) { opened.append({order, area}); });
        QCOMPARE(opened.size(), 1);
        QCOMPARE(opened.first().first.orderId, QStringLiteral("13"));
        QCOMPARE(opened.first().second.areaId, QStringLiteral("other"));
        // A tap on an order opens it and must not expand or collapse anything.
        QCOMPARE(model.rowCount(), 7);
    }

    void listShowsTheEmptyTextOrTheRows()
    {
        QWidget window;
        auto* list = new UnpaidOrderHierarchyList(QStringLiteral("testHierarchy"), &window);
        list->setEmptyText(QStringLiteral("Không có đơn chưa thanh toán"));
        window.resize(500, 700);
        list->resize(500, 700);
        // A child widget counts as visible only once its window is shown, so this has to come
        // before the visibility checks.
        window.show();
        // The label is found by the name given to the list plus "Empty"; renaming either part
        // makes this lookup return null.
        auto* empty = window.findChild<QLabel*>(QStringLiteral("testHierarchyEmpty"));
        QVERIFY(empty->isVisible());
        QCOMPARE(empty->text(), QStringLiteral("Không có đơn chưa thanh toán"));

        QList<QString> opened;
        list->setOnOpenOrder([&](const UnpaidOrderRow& order, const UnpaidAreaNode&) { opened << order.orderId; });
        list->setNodes(unpaidListNodes());
        QVERIFY(!empty->isVisible());
        UnpaidAutoHeightListView* view = list->view();
        QVERIFY(view->isVisible());
        const int fullHeight = view->height();
        // Seven rows of at least 44 pixels each, so 308 or more without scrolling.
        QVERIFY(fullHeight >= 7 * 44);
        // A click on the area collapses it and the list shrinks to its rows.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(list->model()->index(0, 0)).center());
        // The area's table and two orders are gone: 7 - 3 = 4 rows.
        QCOMPARE(list->model()->rowCount(), 4);
        QVERIFY(view->height() < fullHeight);
        // Enter on an order opens it.
        QVERIFY(brix::testing::tabInto(view));
        // With the first area collapsed, order 13 has moved up from row 6 to row 3.
        QVERIFY(brix::testing::arrowTo(view, 3));
        brix::testing::typeKey(Qt::Key_Return);
        QCOMPARE(opened, QList<QString>{QStringLiteral("13")});
        // Space on the area expands it again.
        QVERIFY(brix::testing::arrowTo(view, 0));
        brix::testing::typeKey(Qt::Key_Space);
        // The click collapsed just the area, so its table is still expanded and all seven rows
        // return.
        QCOMPARE(list->model()->rowCount(), 7);
    }
};

BRIX_TEST_CLASS(UnpaidHierarchyListTest)
#include "unpaid_hierarchy_list_test.moc"
