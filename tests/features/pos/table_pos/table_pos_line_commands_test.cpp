/*
 * Drives the commands that add, change and remove order lines, and checks their effects in four
 * places: the order state, the table's draft, the requests sent to the test server and the
 * messages or tab changes shown. Commands that return a task are passed to parts.run, so that
 * their effects can be checked on the next line.
 */
#include "table_pos_parts_fixture.h"
#include "test_registry.h"

#include <QTest>

using namespace brix;

class TablePosLineCommandsTest : public QObject {
    Q_OBJECT

    brix::testing::TablePosParts parts;
    TablePosLineCommands& lines() { return *parts.lines; }
    TablePosSellingContext& ctx() { return *parts.ctx; }

private slots:
    void init() { QVERIFY(parts.start()); }
    void cleanup() { parts.stop(); }

    void aTableComesFirst()
    {
        // With tables on and none chosen, the product is refused with a warning and a switch to
        // main tab 0. The same call is accepted once tables are off.
        parts.run(lines().handleProductAdded(parts.line(QStringLiteral("101"), 20000)));
        QVERIFY(ctx().order.orderItems.isEmpty());
        QCOMPARE(parts.feedback.shown.last().kind, TablePosMessageKind::Warning);
        QCOMPARE(parts.navigation.mainTabs, QList<int>{0});
        parts.tablesOn = false;
        parts.run(lines().handleProductAdded(parts.line(QStringLiteral("101"), 20000)));
        QCOMPARE(ctx().order.orderItems.size(), 1);
    }

    void linesMergeAndTheLastOneTakesTheOrderAway()
    {
        parts.sitAt(1);
        parts.run(lines().handleProductAdded(parts.line(QStringLiteral("101"), 20000)));
        // Adding the same product at the same price raises the quantity to 2 instead of adding a
        // line, and the order is still created on the server only once.
        parts.run(lines().handleProductAdded(parts.line(QStringLiteral("101"), 20000)));
        QCOMPARE(ctx().order.orderItems.size(), 1);
        QCOMPARE(ctx().order.orderItems[0].quantity, 2.0);
        QCOMPARE(parts.requests("POST", "/api/order").size(), 1);
        // The number is a change, not a new quantity: 2 - 0.5 leaves 1.5.
        parts.run(lines().changeOrderItemQuantity(0, -0.5));
        QCOMPARE(ctx().order.orderItems[0].quantity, 1.5);
        // Removing the only line also deletes the server order and clears its id, so a later
        // product does not attach to an order that is gone.
        parts.run(lines().removeOrderItemAt(0));
        QVERIFY(ctx().order.orderItems.isEmpty() && !ctx().order.orderId);
        QCOMPARE(parts.requests("DELETE", "/api/order/:id").size(), 1);
        QCOMPARE(parts.feedback.shown.last().text, QStringLiteral("Đã xóa món khỏi đơn hàng."));
    }

    void orderFieldsAreKeptInTheDraft()
    {
        parts.sitAt(1);
        // A negative amount is raised to 0 while the 5 percent beside it is kept.
        lines().applyOrderSurcharge(-1000, 5);
        QCOMPARE(ctx().order.surchargeAmount, 0.0);
        QCOMPARE(ctx().order.surchargePercent, 5.0);
        // This has to run while the order is still empty, because the message expected here is the
        // refusal to discount an order without lines.
        lines().applyMenuDiscount(PosDiscount{});
        QCOMPARE(parts.feedback.shown.last().text, QStringLiteral("Thêm món vào đơn trước khi áp giảm giá."));
        parts.run(lines().handleProductAdded(parts.line(QStringLiteral("101"), 20000)));
        // The surrounding blanks are trimmed before the note is stored, and the trimmed text
        // reaches the order, the draft of table 1 and the description sent by PUT.
        parts.run(lines().setOrderNote(QStringLiteral("  Mang về ")));
        QCOMPARE(ctx().order.orderNote, QStringLiteral("Mang về"));
        QCOMPARE(parts.scope->drafts.value(QStringLiteral("1")).orderNote, QStringLiteral("Mang về"));
        QCOMPARE(parts.requests("PUT", "/api/order/:id").last().jsonBody()["description"].get<std::string>(),
                 std::string("Mang về"));
    }

    void cancellingAsksFirst()
    {
        parts.sitAt(1);
        parts.run(lines().handleProductAdded(parts.line(QStringLiteral("101"), 20000)));
        // Answers are scripted before the command runs. A refusal keeps the line, and the single
        // DELETE counted at the end belongs to the confirmed second attempt.
        parts.dialogs.cancelAnswers = {false};
        parts.run(lines().cancelCurrentOrder());
        QCOMPARE(ctx().order.orderItems.size(), 1);
        parts.dialogs.cancelAnswers = {true};
        parts.run(lines().cancelCurrentOrder());
        QVERIFY(ctx().order.orderItems.isEmpty());
        QCOMPARE(parts.requests("DELETE", "/api/order/:id").size(), 1);
        QCOMPARE(parts.navigation.mainTabs.last(), 0);
    }
};

BRIX_TEST_CLASS(TablePosLineCommandsTest)
#include "table_pos_line_commands_test.moc"
