/*
 * Drives the selling dialogs as a cashier would, on a real screen talking to a fake back office.
 * Each test opens the screen, selects a table, adds a free-entry product and then works through
 * dialogs, checking the controller's values, the panel's texts and the requests the server
 * received. The results arrive asynchronously, so every step waits for its effect before the next
 * one builds on it; the order of the steps matters. The fixture supplies the screen, the server
 * and the clock, and is set up and torn down around each run.
 */
#include "core/account/session_providers.h"
#include "features/pos/presentation/table_pos/dialogs/customer_picker_dialog.h"
#include "features/pos/presentation/table_pos/order_summary_panel.h"
#include "features/pos/presentation/table_pos/table_pos_area_tables_view.h"
#include "features/pos/presentation/table_pos/table_pos_screen.h"
#include "features/pos/presentation/table_pos/table_pos_screen_controller.h"
#include "features/pos/presentation/table_pos/table_pos_tiles.h"
#include "platform/async/detach.h"
#include "platform/time/fake_clock.h"
#include "signed_in_owner_back_office.h"
#include "table_pos_screen_fixture.h"
#include "table_pos_screen_support.h"
#include "test_registry.h"
#include "typing.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTest>
#include <QToolButton>

using namespace brix;
using brix::testing::SignedInOwnerBackOffice;

namespace {

using brix::testing::tablePosWaitFor;

// The first line's quantity, or none while the lines are being replaced.
std::optional<double> flowFirstQuantity(const QList<PosOrderItem>& lines)
{
    // An empty list gives no value instead of reading a first line that is not there. An empty
    // optional never equals a number, so a wait on this quantity simply goes on.
    return lines.isEmpty() ? std::nullopt : std::optional<double>(lines.first().quantity);
}

// Types text as key presses carrying it (Vietnamese letters included).
// Clicks the field through its window and types over what it holds.
void flowType(QWidget* widget, const QString& text)
{
    // A failed check returns from this helper only. The test is recorded as failed, but the caller
    // carries on with its next line.
    QVERIFY2(widget, "no such field");
    QVERIFY2(brix::testing::clickAndType(widget, text), qPrintable(widget->objectName()));
}

// Looks through all children of that name and takes a visible one, because a dialog that was
// closed may still exist under the host. Gives null when none is shown.
template <class T = QDialog>
T* flowShownDialog(QWidget* host, const QString& name)
{
    for (T* dialog : host->findChildren<T*>(name)) {
        if (dialog->isVisible())
            return dialog;
    }
    return nullptr;
}

}  // namespace

// The selling dialogs reached from the screen and the order panel, their results seen in
// the panel's totals and on the fake back office.
class SellingDialogsFlowTest : public QObject, private brix::testing::TablePosScreenFixture {
    Q_OBJECT

    QString panelText(const QString& name) const
    {
        // A missing or hidden label yields a text that names it, so a failed comparison tells
        // which label was absent. Visibility is judged relative to the screen, whether or not the
        // screen itself is showing.
        auto* label = screen->findChild<QLabel*>(name);
        return label && label->isVisibleTo(screen.get()) ? label->text() : QStringLiteral("<hidden %1>").arg(name);
    }
    // Finds a descendant by object name and type, or null. Buttons are the default; other widgets
    // need their type spelled out.
    template <class T = QAbstractButton>
    T* part(QWidget* root, const QString& name) const
    {
        return root->findChild<T*>(name);
    }
    void click(QWidget* root, const QString& name)
    {
        // The button must be visible as well as present, since a cashier could not press a hidden
        // one.
        auto* button = part(root, name);
        QVERIFY2(button && button->isVisible(), qPrintable(name));
        QTest::mouseClick(button, Qt::LeftButton);
        brix::testing::settle();
    }
    // Waits until a dialog of that name is shown below the screen, or below another dialog when
    // one is given. It returns null when the wait fails, so callers check the pointer; QVERIFY
    // cannot be used here because it returns without a value.
    QDialog* waitForDialog(const QString& name, QWidget* over = nullptr)
    {
        QDialog* dialog = nullptr;
        // The single "=" is intended: the lambda stores the dialog it finds and also uses it as
        // the condition.
        tablePosWaitFor([&] { return (dialog = flowShownDialog(over ? over : screen.get(), name)); });
        return dialog;
    }

    // A free-entry product from the products toolbar; the order then holds `lines` lines.
    void addFreeEntryProduct(const QString& name, const QString& price, int lines)
    {
        click(screen.get(), QStringLiteral("optionalProductButton"));
        QDialog* optional = waitForDialog(QStringLiteral("tablePosOptionalProductDialog"));
        QVERIFY(optional);
        flowType(part<QLineEdit>(optional, QStringLiteral("optionalProductName")), name);
        QLineEdit* amount = part<QLineEdit>(optional, QStringLiteral("optionalProductAmount"));
        flowType(amount, price);
        // Return in the amount field submits the dialog, without its button being pressed.
        QTest::keyClick(amount, Qt::Key_Return);
        // The count is the total after adding, not the number added: a second product needs 2
        // here.
        QVERIFY(tablePosWaitFor([&] { return screen->controller().orderItems().size() == lines; }));
    }

    void openScreenAtTable()
    {
        // The window has to be wide enough for the layout that shows the tables beside the order,
        // which the next line waits for.
        showScreen({1366, 800});
        QVERIFY(tablePosWaitFor([&] { return screen->currentLayout() == TablePosLayout::LargeWithTables; }));
        // The area's page and its tiles come with the areas' answer; the tiles are laid out a
        // turn of the loop after they are shown.
        TablePosAreaTablesView* view = nullptr;
        // The conditions build on each other: the view must exist before its model is asked, and a
        // tile needs a valid rectangle before it can be clicked.
        QVERIFY(tablePosWaitFor([&] {
            view = screen->findChild<TablePosAreaTablesView*>(QStringLiteral("areaTablesView_1"));
            return view && view->tablesModel()->rowCount() > 0 && view->gridView()->isVisible()
                && view->gridView()->visualRect(view->gridView()->model()->index(0, 0)).isValid();
        }));
        auto* grid = view->gridView();
        const QRect rect = grid->visualRect(grid->model()->index(0, 0));
        // The click goes to the viewport because visualRect() gives its coordinates there, not in
        // the grid widget itself.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, rect.center());
        QVERIFY(tablePosWaitFor([&] { return screen->controller().selectedTable().has_value(); }));
    }

private slots:
    // Qt Test calls this pair around every test function and around every row of a data table, so
    // no order carries over from one run to the next.
    void init() { begin(); }
    void cleanup() { end(); }

    // One long walk in which each dialog changes the same order. The totals at the end depend on
    // all the steps before them.
    void aCashierAdjustsTheOrderThroughTheDialogs()
    {
        openScreenAtTable();
        TablePosScreenController& controller = screen->controller();

        // A free-entry product of 25.000 from the products toolbar.
        click(screen.get(), QStringLiteral("optionalProductButton"));
        QDialog* optional = waitForDialog(QStringLiteral("tablePosOptionalProductDialog"));
        QVERIFY(optional);
        flowType(part<QLineEdit>(optional, QStringLiteral("optionalProductName")), QStringLiteral("Bánh bông lan"));
        QLineEdit* amount = part<QLineEdit>(optional, QStringLiteral("optionalProductAmount"));
        flowType(amount, QStringLiteral("25.000"));
        QTest::keyClick(amount, Qt::Key_Return);
        // The field was filled with "25.000", so the price check below also shows that the point
        // was read as grouping.
        QVERIFY(tablePosWaitFor([&] { return controller.orderItems().size() == 1; }));
        QCOMPARE(controller.orderItems().first().price, 25000.0);
        // Adding the first product must also create the order on the server, not only in the
        // controller.
        QVERIFY(tablePosWaitFor([&] { return !office.server->requests(QStringLiteral("POST"), QStringLiteral("/api/order")).isEmpty(); }));

        // The line has no catalogue product: the line edit dialog makes it two.
        brix::async::detach(controller.editOrderItemAt(0), QStringLiteral("flow test: edit line"));
        // The edit call is detached rather than waited for, because the test itself has to operate
        // the dialog that it opens.
        QDialog* edit = waitForDialog(QStringLiteral("tablePosOrderItemEditDialog"));
        QVERIFY(edit);
        click(edit, QStringLiteral("lineEditPlus"));
        click(edit, QStringLiteral("lineEditSave"));
        // One press of plus takes the quantity from 1 to 2, and 2 × 25.000 gives the subtotal of
        // 50.000 below.
        QVERIFY(tablePosWaitFor([&] { return flowFirstQuantity(controller.orderItems()) == 2.0; }));
        QVERIFY(tablePosWaitFor([&] { return panelText(QStringLiteral("orderSummarySubtotalValue")) == QStringLiteral("50.000đ"); }));

        // A surcharge of 7,5 % from the panel's action menu.
        click(screen.get(), QStringLiteral("orderSummaryActionsButton"));
        QMenu* menu = nullptr;
        QVERIFY(tablePosWaitFor([&] { return (menu = screen->findChild<QMenu*>(QStringLiteral("orderSummaryActionMenu"))); }));
        QStringList actions;
        for (QAction* action : menu->actions())
            actions << action->objectName();
        // "merge" belongs in the list because the order is already open at a table.
        QCOMPARE(actions, (QStringList{QStringLiteral("orderAction_note"), QStringLiteral("orderAction_transfer"),
                                       QStringLiteral("orderAction_merge"), QStringLiteral("orderAction_surcharge"),
                                       QStringLiteral("orderAction_invoiceDiscount"), QStringLiteral("orderAction_cancel")}));
        // Triggering the action directly does not hide the popup as a mouse click would, so the
        // menu is closed by hand before the dialog is used.
        menu->findChild<QAction*>(QStringLiteral("orderAction_surcharge"))->trigger();
        menu->close();
        QDialog* surcharge = waitForDialog(QStringLiteral("tablePosSurchargeDialog"));
        QVERIFY(surcharge);
        click(surcharge, QStringLiteral("surchargePercentOther"));
        // The entry opens on top of the surcharge dialog, so it is searched for below that dialog.
        QDialog* entry = waitForDialog(QStringLiteral("tablePosCustomEntry"), surcharge);
        QVERIFY(entry);
        flowType(part<QLineEdit>(entry, QStringLiteral("customEntryField")), QStringLiteral("7,5"));
        click(entry, QStringLiteral("customEntryApply"));
        QVERIFY(tablePosWaitFor([&] { return controller.surchargePercent() == 7.5; }));
        // Setting a percent must leave the fixed amount at zero, as an order keeps one kind of
        // surcharge.
        QCOMPARE(controller.surchargeAmount(), 0.0);

        // An invoice discount of 20.000 from the products toolbar's discount button.
        click(screen.get(), QStringLiteral("invoiceDiscountButton"));
        QDialog* discount = waitForDialog(QStringLiteral("tablePosInvoiceDiscountDialog"));
        QVERIFY(discount);
        click(discount, QStringLiteral("invoiceDiscountAmount_1"));
        // The second amount button stands for 20.000. That is below the subtotal of 50.000, so the
        // cap does not alter it.
        QVERIFY(tablePosWaitFor([&] { return controller.invoiceDiscountAmount() == 20000.0; }));
        QCOMPARE(controller.invoiceDiscountPercent(), 0.0);

        // The order note, from the menu too.
        screen->findChild<OrderSummaryPanel*>(QStringLiteral("orderSummaryPanel"))->runOrderAction(QStringLiteral("note"));
        QDialog* note = waitForDialog(QStringLiteral("tablePosOrderNoteDialog"));
        QVERIFY(note);
        // This quick note puts "Mang đi" into the empty note; nothing is typed by hand.
        click(note, QStringLiteral("orderNoteQuick_4"));
        click(note, QStringLiteral("orderNoteSave"));
        QVERIFY(tablePosWaitFor([&] { return controller.orderNote() == QStringLiteral("Mang đi"); }));

        // A customer found in the store's directory.
        click(screen.get(), QStringLiteral("orderSummaryCustomerButton"));
        // The cast gives access to the picker's own rows and search text. It yields null for a
        // null or different dialog, so one check covers both cases.
        auto* picker = qobject_cast<TablePosCustomerPickerDialog*>(waitForDialog(QStringLiteral("tablePosCustomerPickerDialog")));
        QVERIFY(picker);
        flowType(part<QLineEdit>(picker, QStringLiteral("customerPickerSearch")), QStringLiteral("Bình"));
        // The search waits for a pause in typing, measured on the fake clock. Moving that clock on
        // starts it without any real delay.
        clock->advance(std::chrono::milliseconds(350));
        // Both conditions are needed: the search text may already be the new one while the rows
        // are still those of the opening list.
        QVERIFY(tablePosWaitFor([&] { return picker->searchText() == QStringLiteral("Bình") && picker->rows().size() == 1; }));
        const auto searches = office.server->requests(QStringLiteral("POST"), QStringLiteral("/api/customer/searchByNameAndPhone"));
        QCOMPARE(searches.size(), 2);  // the opening list and the one debounced search
        picker->chooseRow(0);
        QVERIFY(tablePosWaitFor([&] { return controller.selectedCustomer().has_value(); }));
        QCOMPARE(controller.selectedCustomer()->customerName, QStringLiteral("Phạm Thị Bình"));

        // 50.000 − 20.000 + 7,5 % of 50.000 (3.750), tax as the store sets it.
        QCOMPARE(panelText(QStringLiteral("orderSummaryDiscountValue")), QStringLiteral("-20.000đ"));
        // The surcharge is taken from the full subtotal. Taken after the discount, 7,5 % of 30.000
        // would be 2.250.
        QCOMPARE(panelText(QStringLiteral("orderSummarySurchargeValue")), QStringLiteral("3.750đ"));
        QVERIFY(panelText(QStringLiteral("orderSummaryNote")).contains(QStringLiteral("Mang đi")));
        QVERIFY(part<QAbstractButton>(screen.get(), QStringLiteral("orderSummaryCustomerButton"))->text().contains(QStringLiteral("Bình")));
        brix::testing::saveTablePosGrab(screen->grab(), QStringLiteral("selling_flow_after_dialogs"));
    }

    // The order's invoice discount and surcharge given in percent come back with it: left
    // for another page and opened again, the order totals as one never left, and both still
    // read as percents.
    void percentsComeBackWithTheOrder_data()
    {
        QTest::addColumn<bool>("leaves");
        // This row is the control: both rows go through the same final checks, so a reopened order
        // must match one that stayed open.
        QTest::newRow("never left") << false;
        QTest::newRow("left and opened again") << true;
    }
    void percentsComeBackWithTheOrder()
    {
        QFETCH(bool, leaves);
        openScreenAtTable();
        addFreeEntryProduct(QStringLiteral("Bánh bông lan"), QStringLiteral("25.000"), 1);
        QVERIFY(tablePosWaitFor([&] { return !office.server->requests(QStringLiteral("POST"), QStringLiteral("/api/order")).isEmpty(); }));

        // The action is run on the panel directly; opening it through the menu is covered by the
        // test above.
        screen->findChild<OrderSummaryPanel*>(QStringLiteral("orderSummaryPanel"))->runOrderAction(QStringLiteral("surcharge"));
        QDialog* surcharge = waitForDialog(QStringLiteral("tablePosSurchargeDialog"));
        QVERIFY(surcharge);
        // The fourth percent button stands for 5 %, and the discount button pressed further down
        // for 10 %.
        click(surcharge, QStringLiteral("surchargePercent_3"));
        QVERIFY(tablePosWaitFor([&] { return screen->controller().surchargePercent() == 5.0; }));
        click(screen.get(), QStringLiteral("invoiceDiscountButton"));
        QDialog* discount = waitForDialog(QStringLiteral("tablePosInvoiceDiscountDialog"));
        QVERIFY(discount);
        click(discount, QStringLiteral("invoiceDiscountPercent_1"));
        QVERIFY(tablePosWaitFor([&] { return screen->controller().invoiceDiscountPercent() == 10.0; }));
        // The server's order holds both before the screen goes.
        QVERIFY(tablePosWaitFor([&] {
            // The last update is examined because an earlier one may carry the surcharge without
            // the discount. A missing field counts as 0.0 and keeps the wait going.
            const auto puts = office.server->requests(QStringLiteral("PUT"), QStringLiteral("/api/order/:id"));
            return !puts.isEmpty() && puts.last().jsonBody().value("reduction_percent", 0.0) == 10.0
                && puts.last().jsonBody().value("surcharge_percent", 0.0) == 5.0;
        }));
        brix::testing::settle();

        if (leaves) {
            // Destroying the screen drops its controller's state while the fake server lives on,
            // so whatever shows up later must have come from the server.
            screen.reset();
            brix::testing::settleAndDelete();
            const auto loads = [&] { return office.server->requests(QStringLiteral("GET"), QStringLiteral("/api/order/:id")).size(); };
            // The count is taken before the screen opens again; taken afterwards, it could already
            // include the load that the test waits for.
            const auto before = loads();
            openScreenAtTable();
            QVERIFY(tablePosWaitFor([&] { return loads() > before; }));
            // A counted request has only reached the server; its answer still needs turns of the
            // event loop to reach the panel.
            brix::testing::settle();
            brix::testing::settle();
        }
        QCOMPARE(screen->controller().orderItems().size(), 1);
        // The percent in the label shows that the surcharge returned as a percent and not as a
        // fixed sum.
        QCOMPARE(panelText(QStringLiteral("orderSummarySurchargeLabel")), QStringLiteral("Phụ thu (5%)"));
        QCOMPARE(screen->controller().invoiceDiscountPercent(), 10.0);

        // The second product tells percents from amounts: fixed sums would stay at 2.500 and 1.250
        // from the first 25.000, while percents grow with the new subtotal of 45.000.
        addFreeEntryProduct(QStringLiteral("Bánh mì"), QStringLiteral("20.000"), 2);
        // 45.000 − 10 % (4.500) + 5 % (2.250).
        QVERIFY(tablePosWaitFor([&] { return panelText(QStringLiteral("orderSummarySubtotalValue")) == QStringLiteral("45.000đ"); }));
        QCOMPARE(panelText(QStringLiteral("orderSummaryDiscountValue")), QStringLiteral("-4.500đ"));
        QCOMPARE(panelText(QStringLiteral("orderSummarySurchargeValue")), QStringLiteral("2.250đ"));
        QCOMPARE(panelText(QStringLiteral("orderSummarySurchargeLabel")), QStringLiteral("Phụ thu (5%)"));
        // 45.000 − 4.500 + 2.250 = 42.750, with both percents taken from the subtotal.
        QCOMPARE(panelText(QStringLiteral("orderSummaryGrandTotalValue")), QStringLiteral("42.750đ"));
        // The discount dialog marks the percent, not "Khác".
        click(screen.get(), QStringLiteral("invoiceDiscountButton"));
        discount = waitForDialog(QStringLiteral("tablePosInvoiceDiscountDialog"));
        QVERIFY(discount);
        // The marked button is read from its "selected" property. Checking the other button as
        // well rules out both being marked.
        QVERIFY(part(discount, QStringLiteral("invoiceDiscountPercent_1"))->property("selected").toBool());
        QVERIFY(!part(discount, QStringLiteral("invoiceDiscountPercentOther"))->property("selected").toBool());
        // Escape closes the dialog without choosing anything, and the wait makes sure that none is
        // left open when the run is cleaned up.
        QTest::keyClick(discount, Qt::Key_Escape);
        QVERIFY(tablePosWaitFor([&] { return !flowShownDialog(screen.get(), QStringLiteral("tablePosInvoiceDiscountDialog")); }));
    }
};

// As in other tests that declare their class in a source file, the moc output has to come after
// the class definition.
BRIX_TEST_CLASS(SellingDialogsFlowTest)
#include "selling_dialogs_flow_test.moc"
