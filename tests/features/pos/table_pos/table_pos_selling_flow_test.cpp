/*
 * Drives the table selling controller through one long scenario: an order on table 1, another on
 * table 3, a return to table 1 and a merge of the second order into the first. Each step is
 * awaited before the next, because later checks reuse the order ids captured earlier. Results are
 * read from the controller, the draft store in the office's container, the scripted feedback and
 * the requests the fake server received.
 */
#include "core/account/session_providers.h"
#include "sales/state/providers/pos_table_drafts_store.h"
#include "features/pos/presentation/table_pos/table_pos_provider_scope.h"
#include "features/pos/presentation/table_pos/table_pos_screen_controller.h"
#include "signed_in_owner_back_office.h"
#include "table_pos_test_support.h"
#include "test_registry.h"
#include "pos_order_lines.h"

#include <QTest>

using namespace brix;
using brix::testing::SignedInOwnerBackOffice;

namespace {

// The product id also builds the name and the fifth argument, so "101" gives "Món 101" and "U101",
// and lines with different ids stay distinct.
PosOrderItem flowLine(const QString& productId, double price)
{
    return brix::testing::posOrderLine(productId, QStringLiteral("Món ") + productId, QString(), QStringLiteral("Ly"),
                                       QStringLiteral("U") + productId, price);
}

}  // namespace

// The controller over the real selling scope, against the fake back office: an order taken
// on a table from its first line to a saved server order, a table switch and back, a merge.
class TablePosSellingFlowTest : public QObject {
    Q_OBJECT

    SignedInOwnerBackOffice office;

private slots:
    void init()
    {
        QVERIFY(office.start());
        office.chooseStoreAsOwner();
    }
    void cleanup() { office.stop(); }

    void takeSwitchAndMerge()
    {
        auto scope = std::make_shared<TablePosProviderScope>(*office.container);
        brix::testing::ScriptedTablePosFeedback feedback;
        brix::testing::ScriptedTablePosNavigation navigation;
        brix::testing::ScriptedTablePosDialogs dialogs;
        // The scope is both the selling scope and the discount source, so the two share one
        // object. The ports are passed as raw pointers; declaring them before the controller means
        // they are destroyed after it.
        TablePosScreenDependencies deps;
        deps.container = office.container.get();
        deps.scope = scope;
        deps.discounts = scope;
        deps.tableManagementEnabled = [] { return true; };
        deps.openOfflineModule = false;
        TablePosScreenController pos(deps, TablePosScreenPorts{&feedback, &navigation, &dialogs, nullptr});

        const PosTable tableOne{QStringLiteral("1"), QStringLiteral("Bàn 101"), 1};
        const PosTable tableThree{QStringLiteral("3"), QStringLiteral("Bàn 103"), 3};
        brix::testing::wait(pos.handleTableSelected(QStringLiteral("1"), QStringLiteral("Tầng trệt"), tableOne));
        brix::testing::wait(pos.handleProductAdded(flowLine(QStringLiteral("101"), 20000)));
        // A missing id becomes an empty string, so one check covers both no order and a blank id.
        const QString firstOrder = pos.orderId().value_or(QString());
        QVERIFY(!firstOrder.isEmpty());

        brix::testing::wait(pos.handleTableSelected(QStringLiteral("1"), QStringLiteral("Tầng trệt"), tableThree));
        QVERIFY(pos.orderItems().isEmpty());
        brix::testing::wait(pos.handleProductAdded(flowLine(QStringLiteral("102"), 30000)));
        const QString secondOrder = pos.orderId().value_or(QString());
        QVERIFY(!secondOrder.isEmpty() && secondOrder != firstOrder);

        brix::testing::wait(pos.handleTableSelected(QStringLiteral("1"), QStringLiteral("Tầng trệt"), tableOne));
        // Coming back must restore the order already saved for table 1, with the same id and its
        // single line.
        QCOMPARE(pos.orderId(), std::optional<QString>(firstOrder));
        QCOMPARE(pos.orderItems().size(), 1);
        // Drafts are keyed by table id, and table 3 keeps its own while table 1 is on screen.
        QVERIFY(office.container->read(posTableDraftsStoreProvider).contains(QStringLiteral("3")));

        dialogs.mergeAnswers = {QStringList{secondOrder}};
        brix::testing::wait(pos.showMergeTablesDialog());
        // One line from each order gives 1 + 1 = 2, under the id of the order that was on screen.
        QCOMPARE(pos.orderItems().size(), 2);
        QCOMPARE(pos.orderId(), std::optional<QString>(firstOrder));
        QVERIFY(!office.container->read(posTableDraftsStoreProvider).contains(QStringLiteral("3")));
        QCOMPARE(feedback.shown.last().text, QStringLiteral("Đã gộp 1 bàn vào Bàn 101."));
        // One post per order taken: a switch or merge that created an order again would raise the
        // count.
        QCOMPARE(office.server->requests(QStringLiteral("POST"), QStringLiteral("/api/order")).size(), 2);
    }
};

BRIX_TEST_CLASS(TablePosSellingFlowTest)
#include "table_pos_selling_flow_test.moc"
