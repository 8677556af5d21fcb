/*
 * Checks moving an order to another table and merging other orders into the current one, using the
 * fixture's table moves object directly. Each test seats the fixture at a table, adds a line where
 * an order is needed, runs the operation to its end, then reads the shared selling context, the
 * drafts and the last message.
 */
#include "table_pos_parts_fixture.h"
#include "test_registry.h"

#include <QTest>

using namespace brix;

class TablePosTableMovesTest : public QObject {
    Q_OBJECT

    brix::testing::TablePosParts parts;
    TablePosTableMoves& moves() { return *parts.moves; }
    TablePosSellingContext& ctx() { return *parts.ctx; }
    void takeAnOrderAt(int table)
    {
        parts.sitAt(table);
        parts.run(parts.lines->handleProductAdded(parts.line(QStringLiteral("101"), 20000)));
    }

private slots:
    void init() { QVERIFY(parts.start()); }
    void cleanup() { parts.stop(); }

    void theOrderMovesOnlyToAFreeTable()
    {
        takeAnOrderAt(1);
        parts.run(moves().transferOrderToTable(QStringLiteral("1"), QStringLiteral("Tầng trệt"), parts.table(2)));
        QCOMPARE(ctx().table.table->tableId, QStringLiteral("1"));  // table 2 holds order 1
        QVERIFY(parts.feedback.shown.last().text.contains(QStringLiteral("Gộp bàn")));
        parts.run(moves().transferOrderToTable(QStringLiteral("1"), QStringLiteral("Tầng trệt"), parts.table(3)));
        QCOMPARE(ctx().table.table->tableId, QStringLiteral("3"));
        // A move must carry the draft from key 1 to key 3; a leftover under 1 would show the order
        // at both tables.
        QVERIFY(!parts.scope->drafts.contains(QStringLiteral("1")));
        QVERIFY(parts.scope->drafts.contains(QStringLiteral("3")));
    }

    void otherTablesMergeIntoThisOne()
    {
        // Sitting down without adding a line leaves nothing saved, so this merge must stop with a
        // message.
        parts.sitAt(1);
        parts.run(moves().showMergeTablesDialog());
        QCOMPARE(parts.feedback.shown.last().text, QStringLiteral("Đơn hiện tại chưa được lưu để gộp bàn."));
        takeAnOrderAt(1);
        parts.dialogs.mergeAnswers = {QStringList{QStringLiteral("1")}};
        parts.run(moves().showMergeTablesDialog());
        QVERIFY(!moves().isMergingTables());
        // Two merge calls were made, but just the second may reach the server.
        QCOMPARE(parts.requests("POST", "/api/order/merge-tables").size(), 1);
        QCOMPARE(ctx().order.orderItems.size(), 3);
        QCOMPARE(parts.feedback.shown.last().text, QStringLiteral("Đã gộp 1 bàn vào Bàn 101."));
    }
};

BRIX_TEST_CLASS(TablePosTableMovesTest)
#include "table_pos_table_moves_test.moc"
