/*
 * Tests the order menu at two depths. One slot carries a single order through the real screen and
 * compares the controller's state with the requests and stored rows of the fake server; each of
 * its steps builds on what the step before left. The other two slots show a dialog on a bare host
 * widget and look only at the answer it hands back. Dialogs answer through a pending result: the
 * test starts it, works the dialog, then waits for the value. Menus, dialogs and replies arrive
 * through the event loop, so the screen run polls for conditions.
 */
#include "core/account/session_providers.h"
#include "features/pos/presentation/table_pos/dialogs/merge_tables_dialog.h"
#include "features/pos/presentation/table_pos/dialogs/screen_level_dialogs.h"
#include "features/pos/presentation/table_pos/order_summary_panel.h"
#include "features/pos/presentation/table_pos/table_pos_area_tables_view.h"
#include "features/pos/presentation/table_pos/table_pos_screen.h"
#include "features/pos/presentation/table_pos/table_pos_screen_controller.h"
#include "features/pos/presentation/table_pos/table_pos_tiles.h"
#include "json_text.h"
#include "sales/data/open_order_rows.h"
#include "platform/time/fake_clock.h"
#include "signed_in_owner_back_office.h"
#include "table_pos_screen_fixture.h"
#include "table_pos_screen_support.h"
#include "test_registry.h"
#include "typing.h"
#include "visible_dialog.h"

#include <QAbstractButton>
#include <QAction>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QToolButton>

using namespace brix;
using brix::testing::visibleDialog;
using brix::testing::FakeDataStore;
using brix::testing::SignedInOwnerBackOffice;

namespace {

using brix::testing::tablePosWaitFor;

// Builds a row of the open order list as JSON. The amount is taken as Json so a test can pass a
// number, a text or null, as mergeDialogTicksInOrder does with 65000, "74000" and nullptr.
Json openOrderRow(const char* orderId, const char* tableId, const char* tableName, const char* code, Json amount)
{
    Json row{{"order_id", orderId}, {"table_id", tableId}, {"table_name", tableName}, {"amount", amount}};
    // A null code leaves the key out altogether, which is a different input from a key that holds
    // null.
    if (code)
        row["order_code"] = code;
    return row;
}

// Clicks a row by its position in the model. Item views take mouse events on their viewport, and
// visualRect() is in viewport coordinates, so the click must go there and not to the list itself.
void clickListRow(QListView* list, int row)
{
    const QRect rect = list->visualRect(list->model()->index(row, 0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center() + QPoint(40, 0));
}

}  // namespace

// The order action menu of the selling screen with its own dialogs: a cashier merges
// tables, moves the order to another table and cancels it, against the fake back office.
class OrderActionsScreenTest : public QObject, private brix::testing::TablePosScreenFixture {
    Q_OBJECT

    void addProductByCode(const QString& code)
    {
        auto* search = screen->findChild<QLineEdit*>(QStringLiteral("productSearchField"));
        QVERIFY(search);
        QVERIFY(tablePosWaitFor([&] { return search->isVisible(); }));
        // Counted before typing, so the wait below can ask for exactly one line more, whatever the
        // order already held.
        const int before = int(screen->controller().orderItems().size());
        QVERIFY(brix::testing::clickAndType(search, code));
        brix::testing::typeKey(Qt::Key_Return);
        QVERIFY(tablePosWaitFor([&] { return screen->controller().orderItems().size() == before + 1; }));
        // The order id is waited for apart from the line, because the caller dereferences
        // orderId() straight after this returns.
        QVERIFY(tablePosWaitFor([&] { return screen->controller().orderId().has_value(); }));
    }

    // Opens the panel's menu with a click and chooses the item.
    void chooseMenuItem(const QString& value)
    {
        auto* panel = screen->findChild<OrderSummaryPanel*>(QStringLiteral("orderSummaryPanel"));
        QVERIFY(panel);
        QTest::mouseClick(panel->findChild<QToolButton*>(QStringLiteral("orderSummaryActionsButton")), Qt::LeftButton);
        // Declared outside the lambda because it is used after the wait; every poll looks the menu
        // up again, since it may not exist yet right after the click.
        QMenu* menu = nullptr;
        QVERIFY(tablePosWaitFor([&] {
            menu = panel->findChild<QMenu*>(QStringLiteral("orderSummaryActionMenu"));
            return menu && menu->isVisible();
        }));
        // Actions are named by their value, so "merge" is looked up as "orderAction_merge".
        QAction* action = menu->findChild<QAction*>(QStringLiteral("orderAction_") + value);
        QVERIFY2(action, qPrintable(value));
        // Return triggers whichever action is active, so setting it first picks the item without
        // working out where it is drawn.
        menu->setActiveAction(action);
        QTest::keyClick(menu, Qt::Key_Return);
    }

private slots:
    // Qt Test calls init() before and cleanup() after each test slot, so the two slots that show a
    // dialog alone run inside the fixture as well.
    void init() { begin(); }
    void cleanup() { end(); }

    // Bàn 101 takes a coffee, joins the orders of Bàn 102 and Bàn 201, moves to Bàn 104, and
    // is finally cancelled: every step from the action menu.
    void mergeTransferAndCancelFromTheMenu()
    {
        openScreen({1366, 800});
        chooseTable(QStringLiteral("Bàn 101"));
        addProductByCode(QStringLiteral("CF03"));
        // Copied now because the same id is checked three more times: as the merge target, as the
        // order that survives the merge, and in the path of the final DELETE.
        const QString orderId = *screen->controller().orderId();

        chooseMenuItem(QStringLiteral("merge"));
        QDialog* dialog = nullptr;
        // The single equals sign is meant: the lambda stores the dialog it found, and the pointer
        // itself is the condition.
        QVERIFY(tablePosWaitFor([&] { return (dialog = visibleDialog(screen.get(), "tablePosMergeTablesDialog")); }));
        auto* list = dialog->findChild<QListView*>(QStringLiteral("mergeTablesList"));
        QStringList tables;
        // Names are collected in model order, so an index in this list is also the row number to
        // click.
        for (int row = 0; row < list->model()->rowCount(); ++row)
            tables << list->model()->index(row, 0).data().toString();
        // The table that receives the merge is not offered as a source for it.
        QVERIFY(!tables.contains(QStringLiteral("Bàn 101")));
        QVERIFY(tables.contains(QStringLiteral("Bàn 102")));
        QVERIFY(tables.contains(QStringLiteral("Bàn 201")));
        QCOMPARE(dialog->findChild<QLabel*>(QStringLiteral("mergeTablesIntro"))->text(),
                 QStringLiteral("Chọn các bàn cần gộp vào Bàn 101. Các bàn được chọn sẽ được giải phóng sau khi gộp."));
        // Bàn 201 is clicked ahead of Bàn 102 so that the request can prove the order of ticking:
        // it must carry 2, 1, where sorting by id would give 1, 2.
        clickListRow(list, int(tables.indexOf(QStringLiteral("Bàn 201"))));
        clickListRow(list, int(tables.indexOf(QStringLiteral("Bàn 102"))));
        auto* confirm = dialog->findChild<QPushButton*>(QStringLiteral("mergeTablesConfirm"));
        QCOMPARE(confirm->text(), QStringLiteral("Gộp 2 bàn"));
        brix::testing::saveTablePosGrab(dialog->grab(), QStringLiteral("actions-merge-dialog-1366x800"));
        QTest::mouseClick(confirm, Qt::LeftButton);
        QVERIFY(tablePosWaitFor([&] {
            return office.server->requests(QStringLiteral("POST"), QStringLiteral("/api/order/merge-tables")).size() == 1;
        }));
        const Json merge = office.server->requests(QStringLiteral("POST"), QStringLiteral("/api/order/merge-tables"))
                               .first()
                               .jsonBody();
        // In the order they were ticked: Bàn 201's order, then Bàn 102's.
        QCOMPARE(merge["sourceOrderIds"].size(), size_t(2));
        QCOMPARE(FakeDataStore::keyText(merge["sourceOrderIds"][0]), std::string("2"));
        QCOMPARE(FakeDataStore::keyText(merge["sourceOrderIds"][1]), std::string("1"));
        QCOMPARE(FakeDataStore::keyText(merge["targetOrderId"]), orderId.toStdString());
        // The source order is gone from the fake store, so the merge took effect there and was not
        // just sent.
        QVERIFY(!office.server->store().find("orders", "order_id", Json(1)));
        // The order held one coffee before, so more than one line means the lines of the other
        // tables have arrived.
        QVERIFY(tablePosWaitFor([&] { return screen->controller().orderItems().size() > 1; }));
        QCOMPARE(screen->controller().orderId(), std::optional<QString>(orderId));

        chooseMenuItem(QStringLiteral("transfer"));
        QVERIFY(tablePosWaitFor([&] { return (dialog = visibleDialog(screen.get(), "tablePosTransferTableDialog")); }));
        // Buttons are named by table id. The order's present table, 1, is not among the targets,
        // while 4 is.
        QVERIFY(!dialog->findChild<QAbstractButton*>(QStringLiteral("transferTable_1")));
        auto* target = dialog->findChild<QAbstractButton*>(QStringLiteral("transferTable_4"));
        QVERIFY(target);
        QTest::mouseClick(target, Qt::LeftButton);
        QVERIFY(tablePosWaitFor([&] {
            return screen->controller().selectedTable() && screen->controller().selectedTable()->tableId == QStringLiteral("4");
        }));
        // The screen's table and the stored order are waited for separately, as one can change
        // before the other. The controller keeps the id as text and the store is searched by
        // number, hence toLongLong().
        QVERIFY(tablePosWaitFor([&] {
            const Json* order = office.server->store().find("orders", "order_id", Json(orderId.toLongLong()));
            return order && FakeDataStore::keyText(order->value("table_id", Json())) == "4";
        }));

        // "Không" keeps the order; "Hủy đơn" deletes it on the back office.
        chooseMenuItem(QStringLiteral("cancel"));
        QVERIFY(tablePosWaitFor([&] { return (dialog = visibleDialog(screen.get(), "tablePosCancelOrderConfirm")); }));
        QTest::mouseClick(dialog->findChild<QAbstractButton*>(QStringLiteral("cancelOrderNo")), Qt::LeftButton);
        // Nothing is expected to happen after "Không", so there is no condition to wait for;
        // letting the event loop run gives an unwanted deletion the chance to show up.
        brix::testing::settle();
        QVERIFY(!screen->controller().orderItems().isEmpty());
        chooseMenuItem(QStringLiteral("cancel"));
        QVERIFY(tablePosWaitFor([&] { return (dialog = visibleDialog(screen.get(), "tablePosCancelOrderConfirm")); }));
        brix::testing::saveTablePosGrab(dialog->grab(), QStringLiteral("actions-cancel-confirm-1366x800"));
        QTest::mouseClick(dialog->findChild<QAbstractButton*>(QStringLiteral("cancelOrderYes")), Qt::LeftButton);
        QVERIFY(tablePosWaitFor([&] { return screen->controller().orderItems().isEmpty(); }));
        // Exactly one DELETE in the whole run also proves that the earlier "Không" sent none.
        QCOMPARE(office.server->requests(QStringLiteral("DELETE"), QStringLiteral("/api/order/") + orderId).size(), 1);
        QVERIFY(!screen->controller().orderId());
    }

    // Works the merge dialog with hand-made rows and no selling screen, so that the ticks, the
    // button text and the returned order of ids can be checked by mouse and by keyboard.
    void mergeDialogTicksInOrder()
    {
        brix::testing::applyTablePosTheme(QStringLiteral("dark"));
        QWidget host;
        host.resize(1024, 768);
        host.show();
        QList<OpenOrderRowTexts> rows;
        // The rows differ on purpose: a complete one, one with a blank name, no code and a text
        // amount, and one with a null amount. The blank name is what turns into "Bàn chưa đặt tên"
        // in row 1 below.
        for (const Json& row : {openOrderRow("11", "2", "Bàn 102", "DH000011", 65000),
                                openOrderRow("12", "5", "  ", nullptr, "74000"),
                                openOrderRow("13", "3", "Bàn 103", "DH000013", nullptr)})
            rows.append(readOpenOrderRowTexts(row));
        // The result stays pending while the test works the dialog, and is read with wait() after
        // the dialog has been answered.
        auto choosing = showTablePosMergeTablesDialog(&host, rows, QStringLiteral("Bàn 101"));
        QDialog* dialog = visibleDialog(&host, "tablePosMergeTablesDialog");
        QVERIFY(dialog);
        auto* list = dialog->findChild<QListView*>(QStringLiteral("mergeTablesList"));
        auto* confirm = dialog->findChild<QPushButton*>(QStringLiteral("mergeTablesConfirm"));
        QCOMPARE(list->model()->index(1, 0).data().toString(), QStringLiteral("Bàn chưa đặt tên"));
        QCOMPARE(confirm->text(), QStringLiteral("Gộp bàn"));
        QVERIFY(!confirm->isEnabled());
        // A tap on a row, then Space on the focused row.
        clickListRow(list, 2);
        QVERIFY(brix::testing::tabInto(list));
        QVERIFY(brix::testing::arrowTo(list, 0));
        brix::testing::typeKey(Qt::Key_Space);
        clickListRow(list, 1);
        QCOMPARE(confirm->text(), QStringLiteral("Gộp 3 bàn"));
        // Row 0 was ticked with Space alone, so its check state shows that the keyboard reached
        // it.
        QCOMPARE(list->model()->index(0, 0).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
        // Unticking every row disables the button again.
        for (int row : {0, 1, 2})
            clickListRow(list, row);
        QCOMPARE(confirm->text(), QStringLiteral("Gộp bàn"));
        QVERIFY(!confirm->isEnabled());
        // Row 2 is ticked before row 0, so the answer must be 13, 11; the order of the list would
        // give 11, 13.
        for (int row : {2, 0})
            clickListRow(list, row);
        brix::testing::saveTablePosGrab(dialog->grab(), QStringLiteral("actions-merge-dialog-1024x768"));
        // Enter merges what is ticked, in the order it was ticked.
        QTest::keyClick(list, Qt::Key_Return);
        const auto chosen = brix::testing::wait(std::move(choosing));
        QVERIFY(chosen);
        QCOMPARE(*chosen, (QStringList{QStringLiteral("13"), QStringLiteral("11")}));

        // "Hủy" merges nothing.
        auto dismissing = showTablePosMergeTablesDialog(&host, rows, QStringLiteral("Bàn 101"));
        dialog = visibleDialog(&host, "tablePosMergeTablesDialog");
        QVERIFY(dialog);
        // A row is ticked first so that "Hủy" has a choice to drop; the result must still hold no
        // value.
        clickListRow(dialog->findChild<QListView*>(QStringLiteral("mergeTablesList")), 0);
        QTest::mouseClick(dialog->findChild<QAbstractButton*>(QStringLiteral("mergeTablesCancel")), Qt::LeftButton);
        QVERIFY(!brix::testing::wait(std::move(dismissing)));
    }

    void cancelConfirmationAnswers()
    {
        brix::testing::applyTablePosTheme(QStringLiteral("light"));
        QWidget host;
        host.resize(400, 860);
        host.show();
        auto asking = showTablePosCancelOrderConfirm(&host);
        QDialog* alert = visibleDialog(&host, "tablePosCancelOrderConfirm");
        QVERIFY(alert);
        QCOMPARE(alert->findChild<QAbstractButton*>(QStringLiteral("cancelOrderYes"))->text(), QStringLiteral("Hủy đơn"));
        // The safe answer has the focus.
        QCOMPARE(alert->focusWidget(), alert->findChild<QWidget*>(QStringLiteral("cancelOrderNo")));
        brix::testing::saveTablePosGrab(alert->grab(), QStringLiteral("actions-cancel-confirm-400x860"));
        QTest::mouseClick(alert->findChild<QAbstractButton*>(QStringLiteral("cancelOrderYes")), Qt::LeftButton);
        QCOMPARE(brix::testing::wait(std::move(asking)), std::optional<bool>(true));

        auto dismissing = showTablePosCancelOrderConfirm(&host);
        alert = visibleDialog(&host, "tablePosCancelOrderConfirm");
        QVERIFY(alert);
        QTest::keyClick(alert, Qt::Key_Escape);
        // Escape gives an empty optional, not false. A caller has to look for a value that is true
        // before it cancels an order, or a dismissed question could be taken for an answer.
        QCOMPARE(brix::testing::wait(std::move(dismissing)), std::optional<bool>());
    }
};

// The .moc include below has to stay: the Q_OBJECT class is declared in this .cpp, so the code moc
// generates for it must be compiled here.
BRIX_TEST_CLASS(OrderActionsScreenTest)
#include "order_actions_screen_test.moc"
