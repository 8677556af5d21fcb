/*
 * Exercises how the selling screen keeps an unfinished order for a table and when it lets go of
 * it. Tests change the shared order state in the context, call the drafts object, then look into
 * the scope's draft map, which is keyed by table number as text. The fixture is started before and
 * stopped after every test function, so no draft or ledger entry is carried over by the tests
 * themselves.
 */
#include "sales/state/providers/paid_order_ledger.h"
#include "table_pos_parts_fixture.h"
#include "test_registry.h"

#include <QTest>

using namespace brix;
using brix::testing::SignedInOwnerBackOffice;

class TablePosDraftsTest : public QObject {
    Q_OBJECT

    brix::testing::TablePosParts parts;
    TablePosDrafts& drafts() { return *parts.drafts; }
    TablePosSellingContext& ctx() { return *parts.ctx; }

private slots:
    // Qt Test calls this before every data row as well as every plain test, and a failed QVERIFY
    // here keeps that test body from running.
    void init() { QVERIFY(parts.start()); }
    void cleanup() { parts.stop(); }

    void theDraftKeyFollowsTheTable_data()
    {
        QTest::addColumn<bool>("tablesOn");
        QTest::addColumn<bool>("seated");
        QTest::addColumn<QString>("key");
        QTest::newRow("table chosen") << true << true << QStringLiteral("3");
        QTest::newRow("no table chosen yet") << true << false << QString();
        QTest::newRow("store without tables") << false << false << kPosNoTableDraftKey;
    }
    void theDraftKeyFollowsTheTable()
    {
        QFETCH(bool, tablesOn);
        QFETCH(bool, seated);
        QFETCH(QString, key);
        parts.tablesOn = tablesOn;
        if (seated)
            parts.sitAt(3);
        // A missing key is folded into an empty string, which is how the row without a chosen
        // table expresses that there is no key to save under.
        QCOMPARE(drafts().currentDraftKey().value_or(QString()), key);
    }

    void anOrderIsKeptUntilItHoldsNothing()
    {
        parts.sitAt(1);
        ctx().order.orderItems = {parts.line(QStringLiteral("101"), 20000)};
        drafts().persistCurrentTableDraft();
        QCOMPARE(parts.scope->drafts.value(QStringLiteral("1")).orderItems.size(), 1);
        ctx().order.orderItems.clear();
        // The item list decides, not the amounts: with no lines left, persisting removes the entry
        // for table 1 instead of storing an order that holds only 5000 of surcharge.
        ctx().order.surchargeAmount = 5000;  // a surcharge alone is nothing to keep
        drafts().persistCurrentTableDraft();
        QVERIFY(!parts.scope->drafts.contains(QStringLiteral("1")));
    }

    void aPaidOrdersDraftIsNoOpenOrder()
    {
        // The same order 7 is stored under tables 2 and 4 to reach both ways of removal. Once the
        // ledger knows order 7 as paid, asking for table 2 returns nothing and also erases that
        // entry, while table 4 stays until dropDraftsOfPaidOrders goes through the map.
        TablePosOrderState kept;
        kept.orderItems = {parts.line(QStringLiteral("101"), 20000)};
        kept.orderId = QStringLiteral("7");
        parts.scope->drafts.insert(QStringLiteral("2"), kept);
        parts.scope->drafts.insert(QStringLiteral("4"), kept);
        QVERIFY(drafts().draftOfTable(QStringLiteral("2")).has_value());
        parts.paidLedger->remember(SignedInOwnerBackOffice::kAccountKey, SignedInOwnerBackOffice::kLocationId,
                                            QStringLiteral("7"), QStringLiteral("01JFSALE7"));
        QVERIFY(!drafts().draftOfTable(QStringLiteral("2")).has_value());
        QVERIFY(!parts.scope->drafts.contains(QStringLiteral("2")));
        drafts().dropDraftsOfPaidOrders();
        QVERIFY(parts.scope->drafts.isEmpty());
    }

    void thePaymentReferenceIsMadeOnceAndKept()
    {
        parts.sitAt(1);
        ctx().order.orderItems = {parts.line(QStringLiteral("101"), 20000)};
        // A fixed time makes the second call differ only by 60 seconds, so an equal result shows
        // that the reference is read back from the draft of table 1 and not built again from the
        // clock.
        const QDateTime now(QDate(2026, 12, 15), QTime(9, 30), QTimeZone::utc());
        const QString first = drafts().paymentReferenceFor(std::nullopt, 1001, now);
        QVERIFY(!first.isEmpty());
        QCOMPARE(drafts().paymentReferenceFor(std::nullopt, 1001, now.addSecs(60)), first);
        QCOMPARE(parts.scope->drafts.value(QStringLiteral("1")).paymentReference, std::optional<QString>(first));
        QVERIFY(drafts().paymentReferenceFor(QStringLiteral("DH000009"), 1001, now) != first);
    }

    void labelsFollowTheOrderAndLeaveWithIt()
    {
        parts.sitAt(1);
        drafts().moveLabelsToOrder(QStringLiteral("1"), QStringLiteral("9"));
        QCOMPARE(parts.scope->movedLabelSessions,
                 (QList<QPair<QString, QString>>{{QStringLiteral("table:1"), QStringLiteral("order:9")}}));
        ctx().order.orderItems = {parts.line(QStringLiteral("101"), 20000)};
        ctx().order.orderId = QStringLiteral("9");
        drafts().persistCurrentTableDraft();
        // Persisting above may already have raised the counter, so only the difference is
        // compared: one reset must announce exactly one change.
        const int changes = parts.changes;
        drafts().resetCurrentOrder();
        QVERIFY(ctx().order.orderItems.isEmpty() && !ctx().order.orderId);
        QVERIFY(parts.scope->drafts.isEmpty());
        // After a reset both label sessions are cleared, the order's first and then the table's,
        // because labels may sit under either name.
        QCOMPARE(parts.scope->clearedLabelSessions.last(),
                 (QStringList{QStringLiteral("order:9"), QStringLiteral("table:1")}));
        QCOMPARE(parts.changes, changes + 1);
    }
};

BRIX_TEST_CLASS(TablePosDraftsTest)
#include "table_pos_drafts_test.moc"
