/*
 * Exercises the part that keeps a table's order in step with the back office, away from the
 * screen. A test picks a table, puts lines into the shared context, runs one of the mirror's tasks
 * to its end, then compares the context, the drafts and the requests the fake server recorded.
 * Table 1 starts without an open order and table 2 with order 1, so the choice of table decides
 * between the create path and the load path. The thread through the tests is that a table must not
 * end up with two open orders, even when an answer is lost.
 */
#include "backoffice/fake_back_office.h"
#include "table_pos_parts_fixture.h"
#include "test_registry.h"

#include <QTest>

using namespace brix;

// One set of parts lives as long as the class and is started again for each test, so nothing a
// test leaves in the context carries over.
class TablePosOrderMirrorTest : public QObject {
    Q_OBJECT

    brix::testing::TablePosParts parts;
    TablePosOrderMirror& mirror() { return *parts.mirror; }
    TablePosSellingContext& ctx() { return *parts.ctx; }

private slots:
    // When this fails QtTest skips the test body, so the pointers in parts are not used before
    // they are built.
    void init() { QVERIFY(parts.start()); }
    void cleanup() { parts.stop(); }

    void createdThenUpdatedThenDeleted()
    {
        parts.sitAt(1);
        QVERIFY(!parts.run(mirror().syncOrderWithServer(true)));  // nothing to save without lines
        ctx().order.orderItems = {parts.line(QStringLiteral("101"), 20000)};
        QVERIFY(parts.run(mirror().syncOrderWithServer(true)));
        QCOMPARE(parts.requests("POST", "/api/order").size(), 1);
        QVERIFY(ctx().order.orderId.has_value());
        // The new id has to reach the table's draft as well as the context, or coming back to the
        // table would lose the link to the saved order.
        QCOMPARE(parts.scope->drafts.value(QStringLiteral("1")).orderId, ctx().order.orderId);
        ctx().order.orderNote = QStringLiteral("Ít đá");
        // With an id in the context the same call updates instead of creating: one PUT.
        QVERIFY(parts.run(mirror().syncOrderWithServer(false)));
        QCOMPARE(parts.requests("PUT", "/api/order/:id").size(), 1);

        ctx().order.orderItems.clear();
        // Without lines the save becomes a delete, which also clears the id, the note and the
        // table's draft.
        QVERIFY(parts.run(mirror().saveOrDeleteAfterLineChange(true)));
        QCOMPARE(parts.requests("DELETE", "/api/order/:id").size(), 1);
        QVERIFY(!ctx().order.orderId && ctx().order.orderNote.isEmpty());
        QVERIFY(!parts.scope->drafts.contains(QStringLiteral("1")));
    }

    void theTablesOpenOrderIsLoaded()
    {
        parts.sitAt(2);  // table 2 holds order 1
        parts.run(mirror().loadForChosenTable(QStringLiteral("2")));
        QCOMPARE(ctx().order.orderId, std::optional<QString>(QStringLiteral("1")));
        QCOMPARE(ctx().order.orderItems.size(), 2);
        // The id is already known, so the reference comes back without a create.
        const TablePosSavedOrderRef saved = parts.run(mirror().ensurePendingOrderSaved());
        QCOMPARE(saved.orderId, std::optional<QString>(QStringLiteral("1")));
        QVERIFY(parts.requests("POST", "/api/order").isEmpty());
    }

    void anUnknownOpenOrderBlocksASecondOne()
    {
        // Two failures are set: one for the load below and one for the load the first sync
        // retries. The third search gets through.
        parts.office.server->fail(QStringLiteral("POST"), QStringLiteral("/api/order/search-pending"),
                                  brix::testing::Failure::status(500), 2);
        parts.sitAt(2);
        parts.run(mirror().loadPendingOrderForTable(QStringLiteral("2")));
        QVERIFY(mirror().isOpenOrderUnknown(QStringLiteral("2")));
        QCOMPARE(parts.feedback.shown.last().kind, TablePosMessageKind::Error);
        ctx().order.orderItems = {parts.line(QStringLiteral("777"), 5000)};
        QVERIFY(!parts.run(mirror().syncOrderWithServer(false)));  // the retried load fails too
        QVERIFY(parts.requests("POST", "/api/order").isEmpty());
        QVERIFY(parts.run(mirror().syncOrderWithServer(false)));  // found: the line joins order 1
        QVERIFY(!mirror().isOpenOrderUnknown(QStringLiteral("2")));
        QCOMPARE(ctx().order.orderId, std::optional<QString>(QStringLiteral("1")));
        // Order 1's two lines plus the local 777 make 3, so loading joins the lines rather than
        // replacing them.
        QCOMPARE(ctx().order.orderItems.size(), 3);
        QVERIFY(parts.requests("POST", "/api/order").isEmpty());
    }

    // A create that may have made the order without saying so leaves the table's open order
    // unknown; picking the table again reads it, and the lines sent are not added twice.
    void aCreateWithoutAnAnswerIsReadBeforeAnother_data()
    {
        QTest::addColumn<brix::testing::Failure>("failure");
        QTest::addColumn<bool>("mayHaveLanded");
        brix::testing::Failure withoutId;
        // The answer reports success but names no order, so the client knows neither its id nor
        // whether to create again.
        withoutId.reshape = [](Json& body) { body["data"].erase("order_id"); };
        // The order is stored before the 502 goes out, so the server holds an order the client was
        // not told about.
        QTest::newRow("server failing after storing it") << brix::testing::Failure::statusAfterHandling(502) << true;
        QTest::newRow("taken without an order id") << withoutId << true;
        // A refusal is a definite answer: nothing was stored, and posting again is right.
        QTest::newRow("refused") << brix::testing::Failure::successFalse(QStringLiteral("Bàn đang khóa")) << false;
    }
    void aCreateWithoutAnAnswerIsReadBeforeAnother()
    {
        QFETCH(brix::testing::Failure, failure);
        QFETCH(bool, mayHaveLanded);
        parts.sitAt(1);
        ctx().order.orderItems = {parts.line(QStringLiteral("101"), 20000)};
        parts.office.server->fail(QStringLiteral("POST"), QStringLiteral("/api/order"), failure);
        QVERIFY(!parts.run(mirror().syncOrderWithServer(true)));
        QCOMPARE(mirror().isOpenOrderUnknown(QStringLiteral("1")), mayHaveLanded);
        // Added meanwhile; then the table is picked again.
        ctx().order.orderItems.append(parts.line(QStringLiteral("102"), 30000));
        parts.run(mirror().loadForChosenTable(QStringLiteral("1")));
        QVERIFY(!mirror().isOpenOrderUnknown(QStringLiteral("1")));
        // The reload finds the stored order and takes its id; after a refusal there is none to
        // find.
        QCOMPARE(ctx().order.orderId.has_value(), mayHaveLanded);
        QVERIFY(parts.run(mirror().syncOrderWithServer(true)));

        // If the first create landed, the last sync is an update and one POST remains the total;
        // after a refusal the second POST makes the order.
        QCOMPARE(parts.requests("POST", "/api/order").size(), mayHaveLanded ? 1 : 2);
        // Counts table 1's orders without a ref_transaction_code in the server's own store, where
        // a duplicate would show as 2.
        int open = 0;
        for (const Json& order : parts.office.server->store().collection("orders"))
            open += brix::testing::FakeDataStore::keyText(order["table_id"]) == "1" && order["ref_transaction_code"].is_null();
        QCOMPARE(open, 1);
        QCOMPARE(ctx().order.orderItems.size(), 2);
        for (const PosOrderItem& line : ctx().order.orderItems)
            QCOMPARE(line.quantity, 1.0);
    }

    void theServersDiscountPercentStaysOnlyWhileItMatches()
    {
        Json order = Json::object();
        order["order_id"] = 7;
        order["order_code"] = "DH000007";
        order["reduction_percent"] = 10;
        order["reduction_amount"] = 2000;
        ctx().order.orderId = QStringLiteral("7");
        // Equal to the order's 10 percent, so the first apply keeps it.
        ctx().order.invoiceDiscountPercent = 10;
        // Without a code passed in, the order's own order_code is taken.
        mirror().applyOrderDataFromServer(order, std::nullopt, QStringLiteral("7"));
        QCOMPARE(ctx().order.invoiceDiscountPercent, 10.0);
        QCOMPARE(ctx().order.orderCode, std::optional<QString>(QStringLiteral("DH000007")));
        // Now 5 against the local 10: the local percent falls to 0, it is not replaced by 5.
        order["reduction_percent"] = 5;
        // A code passed in wins over the order's DH000007.
        mirror().applyOrderDataFromServer(order, QStringLiteral("DH-GIVEN"), QStringLiteral("7"));
        QCOMPARE(ctx().order.invoiceDiscountPercent, 0.0);
        QCOMPARE(ctx().order.orderCode, std::optional<QString>(QStringLiteral("DH-GIVEN")));
    }
};

BRIX_TEST_CLASS(TablePosOrderMirrorTest)
#include "table_pos_order_mirror_test.moc"
