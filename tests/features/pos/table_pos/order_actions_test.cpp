/*
 * Drives the order panel without the rest of the selling screen and checks its effects in the
 * controller, in the fake server's requests and stored rows, and in the feedback texts shown to
 * the cashier. Before each slot, init() starts the server, signs in and builds the controller; a
 * slot then shows the panel at a chosen size and either fills an order or opens invoice 1 for
 * editing. Slots with a _data partner run once per row of its table. Work that crosses the event
 * loop is polled for, while long presses run on a fake clock that the test moves by hand.
 */
#include "core/account/session_providers.h"
#include "features/pos/presentation/table_pos/actions/customer_selector.h"
#include "features/pos/presentation/table_pos/actions/edit_invoice_actions.h"
#include "features/pos/presentation/table_pos/dialogs/customer_picker_dialog.h"
#include "features/pos/presentation/table_pos/actions/order_action_menu.h"
#include "features/pos/presentation/table_pos/dialogs/selling_dialog_rules.h"
#include "features/pos/presentation/table_pos/order_summary_lines_view.h"
#include "features/pos/presentation/table_pos/order_summary_panel.h"
#include "features/pos/presentation/table_pos/phone/table_pos_phone_order_sheet.h"
#include "features/pos/presentation/table_pos/table_pos_screen_controller.h"
#include "sales/history/controllers/invoice_lookup_controller.h"
#include "sales/history/providers/invoice_providers.h"
#include "printouts/settings/invoice_print_settings_storage.h"
#include "json_text.h"
#include "platform/time/fake_clock.h"
#include "signed_in_owner_back_office.h"
#include "table_pos_screen_support.h"
#include "table_pos_test_support.h"
#include "test_registry.h"
#include "typing.h"
#include "order_panel_fixture.h"
#include "pos_order_lines.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

using namespace brix;
using brix::testing::SignedInOwnerBackOffice;

namespace {

// Makes an order line with the unit fixed to "Ly", so the tests spell out just what they vary: id,
// name, price and, where it matters, quantity.
PosOrderItem actionLine(const QString& id, const QString& name, double price, double quantity = 1)
{
    return brix::testing::numberedOrderLine(id, name, QStringLiteral("Ly"), price, quantity);
}

// Polls the condition while events keep being processed, and returns as soon as it holds or false
// after 5 seconds. A condition may return a pointer, where non-null counts as true; the dialog
// lookups below rely on that.
template <class F>
bool actionsWaitFor(F done)
{
    return QTest::qWaitFor([&] { return done(); }, 5000);
}

// The visible dialog of that name, shown by a flow the test started.
QDialog* shownDialog(const QWidget* root, const char* name)
{
    // A dialog that was closed earlier can still be a child with the same name, so the first match
    // by name is not enough and visibility decides.
    for (QDialog* dialog : root->findChildren<QDialog*>(QString::fromLatin1(name))) {
        if (dialog->isVisible())
            return dialog;
    }
    // Null while nothing is shown, which lets the lookup serve directly as a wait condition, both
    // for a dialog to appear and for one to go away.
    return nullptr;
}

}  // namespace

// The order panel's actions: the "more" menu by mode and table state, the edited invoice's
// save and delete, and forgetting the receipt printer with a long press, against the fake
// back office.
class OrderActionsTest : public QObject, private brix::testing::OrderPanelFixture {
    Q_OBJECT

    template <class T = QWidget>
    T* find(const char* name) const
    {
        // T defaults to QWidget, which is enough for checks of visibility, size and enabled state;
        // a test names the real class where it needs its text or other members.
        return panel->findChild<T*>(QString::fromLatin1(name));
    }

    // Stores the account values of a session. Without a name locationName is left unset, not set
    // to an empty text; the "store without a name" row depends on that. saveBodyInputs calls this
    // a second time to sign in with a name after init() has done so without one.
    void signIn(std::optional<QString> locationName)
    {
        AccountConfigUpdate values;
        if (locationName)
            values.locationName = *locationName;
        values.accountNo = QStringLiteral("ACC-1001");
        values.systemParameters = brix::testing::parseJson(R"({"SP_SELL_VAT_OPTION": "1", "SP_SELL_VAT_VALUE": "8"})");
        chooseStore(values);
    }

    // Places the panel at a window size, which also decides between the phone form and the wide
    // form, and settles so that geometry can be read straight after.
    void showPanel(QSize size)
    {
        placePanel(size);
        // From here the long press counts on the fake clock, so a hold lasts as long as the test
        // advances it and takes no real time.
        panel->setLongPressTimers(clock.get());
        window->show();
        brix::testing::settle();
    }

    // Invoice 1 of the demo store opened for editing: one "Bánh mì thịt" at 25.000.
    void editInvoiceOne()
    {
        // The invoice is not an argument of the call: it is left in the scope for the controller
        // to consume, so this assignment has to come first.
        scope->editInvoice = PendingEditInvoice{QStringLiteral("1"), SignedInOwnerBackOffice::kAccountKey,
                                                SignedInOwnerBackOffice::kLocationId};
        run(controller->consumePendingEditInvoice());
        QVERIFY(controller->isEditingInvoice());
        // One line at 25.000 is the base of the amounts worked out in saveBodyInputs_data();
        // another demo invoice would shift them all.
        QCOMPARE(controller->orderItems().size(), 1);
        brix::testing::settle();
    }

    // Opens the menu as a cashier would, with a click on the button, and returns it once visible.
    // If no menu turns up the result is null, and the callers check for that.
    QMenu* openMenu()
    {
        QTest::mouseClick(find<QToolButton>("orderSummaryActionsButton"), Qt::LeftButton);
        QMenu* menu = nullptr;
        actionsWaitFor([&] {
            menu = panel->findChild<QMenu*>(QStringLiteral("orderSummaryActionMenu"));
            return menu && menu->isVisible();
        });
        return menu;
    }

    // The account key and location select which lookup controller is meant, so lookupLists() has
    // to use the same pair to see the list loaded here. The returned pointer is borrowed and must
    // not be used after the container is gone.
    sales_history::InvoiceLookupController* lookup()
    {
        return office.container
            ->notifier(sales_history::invoiceLookupControllerProvider(
                sales_history::InvoiceLookupParams{SignedInOwnerBackOffice::kAccountKey,
                                                   SignedInOwnerBackOffice::kLocationId}))
            .get();
    }
    // Looks through the list the lookup holds at that moment and does not start a search;
    // refusedDeleteKeepsTheInvoice runs searchInvoices() first to fill it.
    bool lookupLists(const QString& invoiceId)
    {
        for (const auto& invoice : office.container
                                       ->read(sales_history::invoiceLookupControllerProvider(
                                           sales_history::InvoiceLookupParams{SignedInOwnerBackOffice::kAccountKey,
                                                                              SignedInOwnerBackOffice::kLocationId}))
                                       .invoices) {
            if (invoice.id == invoiceId)
                return true;
        }
        return false;
    }

private slots:
    void init()
    {
        // The server comes first because the sign-in and the container below depend on the office
        // being up.
        QVERIFY(office.start());
        signIn(std::nullopt);
        // The lambda captures this plain pointer by value, so it does not refer to a local that
        // ends with init(); the container must outlive the controller that keeps the lambda.
        ProviderContainer* container = office.container.get();
        makeController([container](TablePosScreenDependencies& deps) {
            // Editing loads the invoice through the real data source and the fake server, so
            // editInvoiceOne() also covers the request and the parsing of its reply.
            deps.loadRawInvoice = [container](QString key, qint64 location, QString id) -> QCoro::Task<Json> {
                // Named locals live in the coroutine frame, so the data source stays alive until
                // the reply has been awaited. The key and id are taken by value for the same
                // reason.
                auto source = container->read(invoiceRemoteDataSourceProvider);
                auto loading = source->getInvoiceRawMap(key, location, id);
                co_return co_await loading;
            };
        });
    }
    void cleanup() { closePanel(); }

    // The first four columns set up the panel; enabled and items are what it must show. The items
    // are the action values in menu order, joined by blanks, so a changed order fails as well as a
    // missing entry.
    void menuItemsByModeAndTableState_data()
    {
        QTest::addColumn<bool>("tables");
        QTest::addColumn<bool>("table");
        QTest::addColumn<bool>("lines");
        QTest::addColumn<bool>("editing");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QString>("items");
        // With tables in use but none chosen there is no order to act on: the button is disabled,
        // and the empty items text is not compared because the slot returns early.
        QTest::newRow("tables, nothing chosen") << true << false << false << false << false << QString();
        QTest::newRow("tables, empty table") << true << true << false << false << true
                                             << "note transfer surcharge invoiceDiscount cancel";
        // Lines make the difference for "merge": an empty table offers "transfer" but not "merge".
        QTest::newRow("tables, table with lines") << true << true << true << false << true
                                                  << "note transfer merge surcharge invoiceDiscount cancel";
        // Without tables both "transfer" and "merge" drop out, and adding lines in the next row
        // changes nothing.
        QTest::newRow("no tables, empty") << false << false << false << false << true
                                          << "note surcharge invoiceDiscount cancel";
        QTest::newRow("no tables, lines") << false << false << true << false << true
                                          << "note surcharge invoiceDiscount cancel";
        // Editing drops "transfer" and "merge" although tables are on, adds "tax", and puts
        // "voidInvoice" in the place of "cancel".
        QTest::newRow("editing an invoice") << true << false << true << true << true
                                            << "note surcharge invoiceDiscount tax voidInvoice";
    }
    void menuItemsByModeAndTableState()
    {
        QFETCH(bool, tables);
        QFETCH(bool, table);
        QFETCH(bool, lines);
        QFETCH(bool, editing);
        QFETCH(bool, enabled);
        QFETCH(QString, items);
        tablesOn = tables;
        showPanel({1366, 800});
        // The edited invoice brings its own line, so the table and lines columns play no part in
        // that row.
        if (editing) {
            editInvoiceOne();
        } else {
            if (table)
                run(controller->handleTableSelected(QStringLiteral("1"), QStringLiteral("Tầng trệt"),
                                                    PosTable{QStringLiteral("1"), QStringLiteral("Bàn 101"), 1}));
            if (lines)
                run(controller->handleProductAdded(actionLine(QStringLiteral("101"), QStringLiteral("Cà phê sữa"), 29000)));
        }
        brix::testing::settle();
        auto* button = find<QToolButton>("orderSummaryActionsButton");
        QCOMPARE(button->isEnabled(), enabled);
        QCOMPARE(button->toolTip(), QStringLiteral("Thao tác đơn"));
        QVERIFY(button->width() >= 36 && button->height() >= 36);
        if (!enabled) {
            // Calls the method directly because a disabled button would swallow the click; this
            // shows that the method itself opens nothing.
            panel->openOrderActionMenu();
            QVERIFY(!panel->findChild<QMenu*>(QStringLiteral("orderSummaryActionMenu")));
            return;
        }
        QMenu* menu = openMenu();
        QVERIFY(menu);
        QStringList shown;
        for (QAction* action : menu->actions()) {
            // The action's data holds the value, such as "note", that runOrderAction() takes in
            // other slots; the visible text is a separate thing.
            shown << action->data().toString();
            QVERIFY(action->isEnabled());
            QCOMPARE(menu->actionGeometry(action).height(), kOrderActionItemHeight);
        }
        QCOMPARE(shown.join(QLatin1Char(' ')), items);
        // The one destructive item is the one painted in the error colour.
        QVERIFY(menu->defaultAction());
        // The default action serves as the marker for the destructive item. It is "cancel" while
        // selling and "voidInvoice" while editing, and the shown text changes from "Hủy đơn" to
        // "Hủy" along with it.
        QCOMPARE(menu->defaultAction()->data().toString(), editing ? QStringLiteral("voidInvoice") : QStringLiteral("cancel"));
        QCOMPARE(menu->defaultAction()->text(), editing ? QStringLiteral("Hủy") : QStringLiteral("Hủy đơn"));
        menu->close();
    }

    // The keyboard reaches the menu: Space on the focused button opens it, arrows and Enter
    // choose "Ghi chú đơn", which asks the note dialog.
    void menuByKeyboard()
    {
        showPanel({1366, 800});
        run(controller->handleTableSelected(QStringLiteral("1"), QStringLiteral("Tầng trệt"),
                                            PosTable{QStringLiteral("1"), QStringLiteral("Bàn 101"), 1}));
        brix::testing::settle();
        auto* button = find<QToolButton>("orderSummaryActionsButton");
        QVERIFY(brix::testing::tabInto(button));
        brix::testing::typeKey(Qt::Key_Space);
        QMenu* menu = nullptr;
        QVERIFY(actionsWaitFor([&] {
            menu = panel->findChild<QMenu*>(QStringLiteral("orderSummaryActionMenu"));
            return menu && menu->isVisible();
        }));
        // The spy can be attached once the menu exists, and must be in place before the keys are
        // sent or the choice would go uncounted.
        QSignalSpy triggered(menu, &QMenu::triggered);
        // One press of Down lands on "note", the first item in each menu listed in the table
        // above.
        QTest::keyClick(menu, Qt::Key_Down);
        QTest::keyClick(menu, Qt::Key_Return);
        QCOMPARE(triggered.count(), 1);
        // The signal carries the QAction as a QVariant, so it is unpacked before its value can be
        // compared.
        QCOMPARE(triggered.first().first().value<QAction*>()->data().toString(), QStringLiteral("note"));
    }

    void editInvoiceButtonsReplaceThePaymentRow()
    {
        showPanel({1366, 800});
        // The payment row and the edit row take turns: one of them is visible before the invoice
        // opens, the other while it is edited, and the first again after leaving.
        QVERIFY(find("orderSummaryActions")->isVisible());
        QVERIFY(!find("orderSummaryEditActions")->isVisible());
        editInvoiceOne();
        QVERIFY(!find("orderSummaryActions")->isVisible());
        QVERIFY(find("orderSummaryEditActions")->isVisible());
        QCOMPARE(find<QPushButton>("orderSummaryEditSaveButton")->text(), QStringLiteral("Lưu"));
        QCOMPARE(find<QPushButton>("orderSummaryEditPrintButton")->text(), QStringLiteral("In hóa đơn"));
        QCOMPARE(find<QPushButton>("orderSummaryEditCancelButton")->text(), QStringLiteral("Hủy"));
        // Three equal buttons.
        QCOMPARE(find("orderSummaryEditSaveButton")->width(), find("orderSummaryEditCancelButton")->width());
        QVERIFY(find("orderSummaryEditSaveButton")->height() >= 40);
        // Every line removed: nothing to save or print, yet "Hủy" still leaves.
        run(controller->removeOrderItemAt(0, false));
        brix::testing::settle();
        QVERIFY(!find("orderSummaryEditSaveButton")->isEnabled());
        QVERIFY(!find("orderSummaryEditPrintButton")->isEnabled());
        QVERIFY(find("orderSummaryEditCancelButton")->isEnabled());
        QTest::mouseClick(find("orderSummaryEditCancelButton"), Qt::LeftButton);
        // Checked right after the click with no wait: leaving happens within the click, without a
        // question or a request in between.
        QVERIFY(!controller->isEditingInvoice());
        // Leaving sends no PUT, so removing the line stays a local change and the stored invoice
        // keeps it.
        QCOMPARE(office.server->requests(QStringLiteral("PUT"), QStringLiteral("/api/invoice/1")).size(), 0);
        QVERIFY(find("orderSummaryActions")->isVisible());
    }

    // What the save sends comes from the session and the order as edited.
    void saveBodyInputs_data()
    {
        // The columns mix what a test sets (storeNamed, the surcharge and tax inputs,
        // invoiceDiscount) with what must be sent (locationName and the columns starting with
        // "sent"). A row lists them in this order, so a new column has to be added to each row and
        // to the fetches below.
        QTest::addColumn<bool>("storeNamed");
        QTest::addColumn<double>("surchargeAmount");
        QTest::addColumn<double>("surchargePercent");
        QTest::addColumn<double>("taxPercent");
        QTest::addColumn<QString>("locationName");
        QTest::addColumn<double>("sentSurcharge");
        QTest::addColumn<double>("sentSurchargePercent");
        QTest::addColumn<double>("sentTax");
        QTest::addColumn<double>("invoiceDiscount");
        QTest::addColumn<double>("sentDiscount");
        // One 25.000 line; the tax is on the line total (after discounts) plus nothing else.
        QTest::newRow("named store, no surcharge")
            << true << 0.0 << 0.0 << 8.0 << "Brix Coffee Lê Lợi" << 0.0 << 0.0 << 2000.0 << 0.0 << 0.0;
        // With no store name in the session the body falls back to "Location 1", built from the
        // word and the location id. The tax percent is 0 here, so nothing else differs from zero.
        QTest::newRow("store without a name")
            << false << 0.0 << 0.0 << 0.0 << "Location 1" << 0.0 << 0.0 << 0.0 << 0.0 << 0.0;
        // The surcharge is 10 % of 25000 = 2500. The tax is 10 % of the same 25000, again 2500;
        // taxing the surcharge too would give 2750.
        QTest::newRow("percent surcharge")
            << true << 0.0 << 10.0 << 10.0 << "Brix Coffee Lê Lợi" << 2500.0 << 10.0 << 2500.0 << 0.0 << 0.0;
        // Both set: the fixed amount decides and the percent goes as 0.
        QTest::newRow("fixed and percent")
            << true << 5000.0 << 10.0 << 0.0 << "Brix Coffee Lê Lợi" << 5000.0 << 0.0 << 0.0 << 0.0 << 0.0;
        // A discount beyond the line is sent as the line's worth: nothing is left to tax.
        QTest::newRow("discount beyond the line")
            << true << 0.0 << 0.0 << 8.0 << "Brix Coffee Lê Lợi" << 0.0 << 0.0 << 0.0 << 40000.0 << 25000.0;
        // 7000.4 goes out as 7000, and the tax is 8 % of the remaining 18000 = 1440.
        QTest::newRow("discount with a part of a đồng")
            << true << 0.0 << 0.0 << 8.0 << "Brix Coffee Lê Lợi" << 0.0 << 0.0 << 1440.0 << 7000.4 << 7000.0;
    }
    void saveBodyInputs()
    {
        QFETCH(bool, storeNamed);
        QFETCH(double, surchargeAmount);
        QFETCH(double, surchargePercent);
        QFETCH(double, taxPercent);
        QFETCH(QString, locationName);
        QFETCH(double, sentSurcharge);
        QFETCH(double, sentSurchargePercent);
        QFETCH(double, sentTax);
        QFETCH(double, invoiceDiscount);
        QFETCH(double, sentDiscount);
        // Signs in again before the panel is shown, replacing the unnamed session that init()
        // made.
        if (storeNamed)
            signIn(QStringLiteral("Brix Coffee Lê Lợi"));
        showPanel({1366, 800});
        editInvoiceOne();
        // These come after the invoice has been opened because they change the order under edit,
        // not a default for the next one.
        controller->applyOrderSurcharge(surchargeAmount, surchargePercent);
        controller->setEditTaxPercent(taxPercent);
        // A zero in the column means no discount is applied at all, rather than one of zero being
        // set.
        if (invoiceDiscount > 0)
            controller->setInvoiceDiscount(invoiceDiscount, 0);
        brix::testing::settle();

        const auto session = office.container->read(sessionManagerProvider)->currentSession();
        // The first half checks the values gathered from controller, session and totals before
        // anything is sent, so a failure here is separate from a failure in the request.
        const TablePosInvoiceUpdate update = editedInvoiceUpdate(*controller, session->config, panel->totals());
        QCOMPARE(update.locationName, locationName);
        QCOMPARE(update.locationId, qint64(1));
        QCOMPARE(update.accountNo, QStringLiteral("ACC-1001"));
        QCOMPARE(update.surchargeAmount, sentSurcharge);
        QCOMPARE(update.surchargePercent, sentSurchargePercent);
        QCOMPARE(update.taxPercent, taxPercent);
        QCOMPARE(update.taxAmount, sentTax);
        // The subtotal stays at the full 25000 in every row, discounts included; the discount
        // first shows in preTaxAmount of the body below.
        QCOMPARE(update.subtotal, 25000.0);
        QCOMPARE(update.grandTotal, panel->totals().grandTotal);

        // The same reaches the back office with a click on "Lưu".
        QTest::mouseClick(find("orderSummaryEditSaveButton"), Qt::LeftButton);
        // A successful save ends edit mode, so that is the sign that the reply has been handled.
        QVERIFY(actionsWaitFor([&] { return !controller->isEditingInvoice(); }));
        const auto puts = office.server->requests(QStringLiteral("PUT"), QStringLiteral("/api/invoice/1"));
        QCOMPARE(puts.size(), 1);
        // The location travels in the query of the request, apart from the name that goes in the
        // body.
        QCOMPARE(puts.first().queryItems.value(QStringLiteral("locationId")), QStringLiteral("1"));
        const Json body = puts.first().jsonBody();
        QCOMPARE(QString::fromStdString(body["locationName"].get<std::string>()), locationName);
        QCOMPARE(body["surchargeAmount"].get<double>(), sentSurcharge);
        QCOMPARE(body["surchargePercent"].get<double>(), sentSurchargePercent);
        QCOMPARE(body["taxPercent"].get<double>(), taxPercent);
        QCOMPARE(body["taxAmount"].get<double>(), sentTax);
        QCOMPARE(body["reductionAmount"].get<double>(), sentDiscount);
        // For the discount of 7000 this is 25000 - 7000 = 18000. For the one of 40000, cut to
        // 25000, it is 0.
        QCOMPARE(body["preTaxAmount"].get<double>(), 25000.0 - sentDiscount);
        // The amount adds surcharge and tax to the discounted sum: 18000 + 0 + 1440 = 19440 in the
        // last row, and 25000 + 2500 + 2500 = 30000 in the percent surcharge row.
        QCOMPARE(body["amount"].get<double>(), 25000.0 - sentDiscount + sentSurcharge + sentTax);
        QCOMPARE(feedback.texts().last(), QStringLiteral("Đã lưu hóa đơn"));
    }

    // While the back office holds the save back, "Lưu" and "Hủy" are disabled and a ring
    // turns; "In hóa đơn" and the menu stay usable. The flag clears with the answer.
    void busyWhileSaving()
    {
        showPanel({1366, 800});
        editInvoiceOne();
        // The reply is held back for 400 ms but is still a success. The checks of the busy state
        // have to run inside that time, so slow steps should not be put between the click and the
        // last of them.
        office.server->fail(QStringLiteral("PUT"), QStringLiteral("/api/invoice/1"), brix::testing::Failure::delay(400));
        QTest::mouseClick(find("orderSummaryEditSaveButton"), Qt::LeftButton);
        // Read before any event processing: the flag is raised within the click itself, which
        // leaves no gap for a second press.
        QVERIFY(panel->isEditInvoiceBusy());
        brix::testing::settle();
        QVERIFY(!find("orderSummaryEditSaveButton")->isEnabled());
        QVERIFY(!find("orderSummaryEditCancelButton")->isEnabled());
        QVERIFY(find("orderSummaryEditPrintButton")->isEnabled());
        QVERIFY(find("orderSummaryActionsButton")->isEnabled());
        QVERIFY(find("orderSummaryEditSaveProgress")->isVisible());
        // A second press starts no second save.
        panel->saveEditedInvoice();
        QVERIFY(actionsWaitFor([&] { return !panel->isEditInvoiceBusy(); }));
        // The direct call went past the disabled button, so it was the method itself that turned
        // down a second save while one was running.
        QCOMPARE(office.server->requests(QStringLiteral("PUT"), QStringLiteral("/api/invoice/1")).size(), 1);
        QVERIFY(!controller->isEditingInvoice());
    }

    // Two ways for a save to fail: an HTTP 500, and a reply that arrives normally but says
    // "success": false. Both must leave the edit as it was.
    void failedSaveKeepsTheEditedOrder_data()
    {
        QTest::addColumn<bool>("refused");
        QTest::newRow("server error") << false;
        QTest::newRow("success false") << true;
    }
    void failedSaveKeepsTheEditedOrder()
    {
        QFETCH(bool, refused);
        showPanel({1366, 800});
        editInvoiceOne();
        // Adds a second line, so the order under edit differs from the stored invoice and a reload
        // from the server would be noticed.
        run(controller->handleProductAdded(actionLine(QStringLiteral("101"), QStringLiteral("Cà phê sữa"), 29000)));
        // A copy, taken before the save, so that it cannot change along with the controller's own
        // list.
        const QList<PosOrderItem> before = controller->orderItems();
        office.server->fail(QStringLiteral("PUT"), QStringLiteral("/api/invoice/1"),
                            refused ? brix::testing::Failure::successFalse(QStringLiteral("Hóa đơn đã khóa sổ"))
                                    : brix::testing::Failure::status(500, QStringLiteral("Lỗi máy chủ")));
        QTest::mouseClick(find("orderSummaryEditSaveButton"), Qt::LeftButton);
        QVERIFY(actionsWaitFor([&] { return !panel->isEditInvoiceBusy(); }));
        brix::testing::settle();
        QVERIFY(controller->isEditingInvoice());
        QCOMPARE(controller->orderItems(), before);
        QVERIFY(feedback.texts().last().startsWith(QStringLiteral("Không lưu được hóa đơn: ")));
        // A refusal in the back office's words; a server failure (5xx) in the shop's words, as
        // every screen says it, whatever its body holds.
        QCOMPARE(feedback.texts().last(),
                 QStringLiteral("Không lưu được hóa đơn: ")
                     + (refused ? QStringLiteral("Hóa đơn đã khóa sổ")
                                : QStringLiteral("Máy chủ từ chối yêu cầu. Vui lòng thử lại sau.")));
        // The button has to come back and the ring has to stop, or the cashier could not try the
        // save again.
        QVERIFY(find("orderSummaryEditSaveButton")->isEnabled());
        QVERIFY(!find("orderSummaryEditSaveProgress")->isVisible());
    }

    // A delete the back office refuses, even with a 2xx "success": false, is no deletion:
    // the sales history keeps listing the invoice and the screen keeps editing it.
    void refusedDeleteKeepsTheInvoice()
    {
        // Fills the sales history before the panel is shown, so there is a loaded list that the
        // deletion has to keep or to update.
        brix::testing::wait(lookup()->searchInvoices());
        // Without this the check at the end that the invoice is no longer listed could pass on a
        // list that never had it.
        QVERIFY(lookupLists(QStringLiteral("1")));
        showPanel({1366, 800});
        editInvoiceOne();

        // The refusal is used up by one request: the third round below sends the same DELETE and
        // is accepted.
        office.server->fail(QStringLiteral("DELETE"), QStringLiteral("/api/invoice/1"),
                            brix::testing::Failure::successFalse(QStringLiteral("Không thể xóa hóa đơn đã xuất")));
        // Runs the action by its value without opening the menu; the question before deleting
        // still appears, because it belongs to the action.
        panel->runOrderAction(QStringLiteral("voidInvoice"));
        QDialog* confirm = nullptr;
        QVERIFY(actionsWaitFor([&] { return (confirm = shownDialog(panel, "tablePosDeleteInvoiceConfirm")); }));
        QTest::mouseClick(confirm->findChild<QAbstractButton*>(QStringLiteral("deleteInvoiceYes")), Qt::LeftButton);
        // The request is awaited before the busy flag, since a flag that is not up could also mean
        // that the deletion has not started.
        QVERIFY(actionsWaitFor([&] { return office.server->requests(QStringLiteral("DELETE"), QStringLiteral("/api/invoice/1")).size() == 1; }));
        QVERIFY(actionsWaitFor([&] { return !panel->isEditInvoiceBusy(); }));
        QVERIFY(controller->isEditingInvoice());
        QVERIFY(lookupLists(QStringLiteral("1")));
        QCOMPARE(feedback.texts().last(), QStringLiteral("Không xóa được hóa đơn: Không thể xóa hóa đơn đã xuất"));
        QVERIFY(find("orderSummaryEditActions")->isVisible());

        // "Không" deletes nothing.
        panel->runOrderAction(QStringLiteral("voidInvoice"));
        QVERIFY(actionsWaitFor([&] { return (confirm = shownDialog(panel, "tablePosDeleteInvoiceConfirm")); }));
        QTest::mouseClick(confirm->findChild<QAbstractButton*>(QStringLiteral("deleteInvoiceNo")), Qt::LeftButton);
        brix::testing::settle();
        // Still the one request of the refused round, so answering "Không" sent nothing.
        QCOMPARE(office.server->requests(QStringLiteral("DELETE"), QStringLiteral("/api/invoice/1")).size(), 1);

        // Accepted: gone from the server and from the lookup, edit mode left.
        panel->runOrderAction(QStringLiteral("voidInvoice"));
        QVERIFY(actionsWaitFor([&] { return (confirm = shownDialog(panel, "tablePosDeleteInvoiceConfirm")); }));
        QTest::mouseClick(confirm->findChild<QAbstractButton*>(QStringLiteral("deleteInvoiceYes")), Qt::LeftButton);
        // Edit mode ends when the deletion is accepted, so the list, the store and the message are
        // checked after this wait.
        QVERIFY(actionsWaitFor([&] { return !controller->isEditingInvoice(); }));
        QVERIFY(!lookupLists(QStringLiteral("1")));
        QVERIFY(!office.server->store().find("invoices", "invoice_id", Json(1)));
        QCOMPARE(feedback.texts().last(), QStringLiteral("Đã xóa hóa đơn"));
        QVERIFY(!panel->isEditInvoiceBusy());
    }

    // Holding "In", even disabled on an empty order, offers to forget the receipt printer.
    void holdingPrintForgetsTheReceiptPrinter()
    {
        // The printer is saved before the panel is shown and under the account key, the same key
        // that each later load uses.
        auto storage = office.container->read(invoicePrintSettingsStorageProvider);
        const PosInvoicePrinterSnapshot printer{QStringLiteral("p1"), QStringLiteral("Quầy"), QStringLiteral("192.168.1.50"),
                                                QStringLiteral("1")};
        storage->saveSelectedPosInvoicePrinter(SignedInOwnerBackOffice::kAccountKey, printer);
        showPanel({1366, 800});
        auto* print = find<QPushButton>("orderSummaryPrintButton");
        // No line has been added, so the presses and the key event below all go to a disabled
        // button.
        QVERIFY(!print->isEnabled());

        // "Hủy" keeps it.
        QTest::mousePress(print, Qt::LeftButton);
        // 600 ms is enough for a hold while the 300 ms press further down is not, so the threshold
        // lies between the two.
        clock->advance(std::chrono::milliseconds(600));
        QDialog* confirm = nullptr;
        QVERIFY(actionsWaitFor([&] { return (confirm = shownDialog(panel, "clearPrinterConfirm")); }));
        // The button is released after the question is open, which ends the press before the
        // dialog is answered.
        QTest::mouseRelease(print, Qt::LeftButton);
        QCOMPARE(confirm->findChild<QLabel*>()->text(), QStringLiteral("Bỏ chọn máy in hoá đơn?"));
        QTest::mouseClick(confirm->findChild<QAbstractButton*>(QStringLiteral("clearPrinterNo")), Qt::LeftButton);
        brix::testing::settle();
        // Compared as a whole snapshot, so a kept printer with a changed field would fail too.
        QCOMPARE(storage->loadSelectedPosInvoicePrinter(SignedInOwnerBackOffice::kAccountKey), std::optional(printer));

        // A short press is no hold.
        QTest::mousePress(print, Qt::LeftButton);
        clock->advance(std::chrono::milliseconds(300));
        QTest::mouseRelease(print, Qt::LeftButton);
        // Time goes on after the release, to 900 ms since the press, so a timer that the release
        // had failed to stop would open the question here.
        clock->advance(std::chrono::milliseconds(600));
        brix::testing::settle();
        QVERIFY(!shownDialog(panel, "clearPrinterConfirm"));

        // "Xác nhận" forgets it; the context-menu key reaches the same question.
        QContextMenuEvent menuKey(QContextMenuEvent::Keyboard, QPoint(4, 4));
        // Sent straight to the button, and the clock is not moved in this round: the question
        // comes without any hold.
        QApplication::sendEvent(print, &menuKey);
        QVERIFY(actionsWaitFor([&] { return (confirm = shownDialog(panel, "clearPrinterConfirm")); }));
        QTest::mouseClick(confirm->findChild<QAbstractButton*>(QStringLiteral("clearPrinterYes")), Qt::LeftButton);
        QVERIFY(actionsWaitFor([&] { return !storage->loadSelectedPosInvoicePrinter(SignedInOwnerBackOffice::kAccountKey); }));
        QCOMPARE(feedback.texts().last(), QStringLiteral("Đã bỏ chọn máy in. Chọn lại trong Cài đặt > In hóa đơn."));
    }

    // An invoice discount chosen as a percent reaches the order as its amount of the subtotal.
    void invoiceDiscountPercentBecomesAnAmount_data()
    {
        QTest::addColumn<double>("amount");
        QTest::addColumn<double>("percent");
        QTest::addColumn<double>("expectedAmount");
        QTest::addColumn<double>("expectedPercent");
        // Given as a percent, the amount is worked out from the subtotal, 10 % of 200000 = 20000,
        // and the percent is kept beside it.
        QTest::newRow("10 % of 200.000") << 0.0 << 10.0 << 20000.0 << 10.0;
        QTest::newRow("12.5 % of 200.000") << 0.0 << 12.5 << 25000.0 << 12.5;
        // An amount is capped at the subtotal: 250000 on an order of 200000 becomes 200000, so the
        // order cannot drop below zero.
        QTest::newRow("amount above the subtotal") << 250000.0 << 0.0 << 200000.0 << 0.0;
        QTest::newRow("plain amount") << 15000.0 << 0.0 << 15000.0 << 0.0;
        // Zero for both is a valid choice and means that the discount is taken away.
        QTest::newRow("removed") << 0.0 << 0.0 << 0.0 << 0.0;
    }
    void invoiceDiscountPercentBecomesAnAmount()
    {
        QFETCH(double, amount);
        QFETCH(double, percent);
        QFETCH(double, expectedAmount);
        QFETCH(double, expectedPercent);
        // Checks the rule by itself, with no panel or dialog shown; the slot that follows takes
        // one such value through the dialog.
        const TablePosInvoiceDiscountSelection applied = tablePosInvoiceDiscountToApply({amount, percent}, 200000);
        QCOMPARE(applied.amount, expectedAmount);
        QCOMPARE(applied.percent, expectedPercent);
    }

    // From the menu: "10%" on a 200.000 order is handed to the order as 20.000 and 10.
    void invoiceDiscountFromTheMenu()
    {
        showPanel({1366, 800});
        run(controller->handleTableSelected(QStringLiteral("1"), QStringLiteral("Tầng trệt"),
                                            PosTable{QStringLiteral("1"), QStringLiteral("Bàn 101"), 1}));
        // Four at 50000 make the subtotal of 200000 on which the 10 % is counted.
        run(controller->handleProductAdded(actionLine(QStringLiteral("101"), QStringLiteral("Trà sen vàng"), 50000, 4)));
        brix::testing::settle();
        panel->runOrderAction(QStringLiteral("invoiceDiscount"));
        QDialog* dialog = nullptr;
        QVERIFY(actionsWaitFor([&] { return (dialog = shownDialog(panel, "tablePosInvoiceDiscountDialog")); }));
        // The suffix is a position and not the percent, so the button's text is checked before it
        // is clicked.
        auto* tenPercent = dialog->findChild<QAbstractButton*>(QStringLiteral("invoiceDiscountPercent_1"));
        QVERIFY(tenPercent);
        QCOMPARE(tenPercent->text(), QStringLiteral("10%"));
        QTest::mouseClick(tenPercent, Qt::LeftButton);
        // The click on the percent is the whole choice: no confirming button follows before the
        // discount reaches the order.
        QVERIFY(actionsWaitFor([&] { return controller->invoiceDiscountAmount() == 20000.0; }));
        QCOMPARE(controller->invoiceDiscountPercent(), 10.0);
        brix::testing::settle();
        QCOMPARE(panel->findChild<QLabel*>(QStringLiteral("orderSummaryDiscountValue"))->text(), QStringLiteral("-20.000đ"));
    }

    // On phones the customer is a full-width row under the header (no chip); Enter on it opens
    // the picker, the chosen customer's name shows in it, and it stays while an invoice is
    // edited.
    void phoneCustomerRowPicksTheCustomer()
    {
        showPanel({400, 860});
        auto* row = find<PhoneCustomerSelector>("orderSummaryCustomerRow");
        QVERIFY(row && row->isVisible());
        QVERIFY(!find("orderSummaryCustomerButton")->isVisible());
        QCOMPARE(row->text(), QStringLiteral("Khách lẻ"));
        // The row must fill the panel's width apart from 14 px on each side and 2 px of tolerance:
        // at a width of 400 that is at least 370.
        QVERIFY(row->width() >= panel->width() - 2 * 14 - 2);
        QCOMPARE(row->height(), PhoneCustomerSelector::kHeight);

        QVERIFY(brix::testing::tabInto(row));
        brix::testing::typeKey(Qt::Key_Return);
        TablePosCustomerPickerDialog* picker = nullptr;
        // The rows may come after the dialog is visible, so the wait asks for both; choosing row 0
        // of an empty list would pick nobody.
        QVERIFY(actionsWaitFor([&] {
            picker = qobject_cast<TablePosCustomerPickerDialog*>(shownDialog(panel, "tablePosCustomerPickerDialog"));
            return picker && !picker->rows().isEmpty();
        }));
        picker->chooseRow(0);
        QVERIFY(actionsWaitFor([&] { return controller->selectedCustomer().has_value(); }));
        brix::testing::settle();
        // Compared with the controller's own customer, so the test does not depend on who comes
        // first in the demo data.
        QCOMPARE(row->text(), controller->selectedCustomer()->displayName());

        // A dismissed picker keeps the chosen customer.
        QTest::mouseClick(row, Qt::LeftButton);
        QVERIFY(actionsWaitFor([&] { return shownDialog(panel, "tablePosCustomerPickerDialog"); }));
        QTest::keyClick(shownDialog(panel, "tablePosCustomerPickerDialog"), Qt::Key_Escape);
        // Waits for the picker to be gone before looking at the customer, so that the dismissal
        // has been dealt with.
        QVERIFY(actionsWaitFor([&] { return !shownDialog(panel, "tablePosCustomerPickerDialog"); }));
        QVERIFY(controller->selectedCustomer().has_value());

        editInvoiceOne();
        QVERIFY(row->isVisible() && row->isEnabled());
    }

    // The phone sheet's panel: a header with the table, its area, the order menu and the
    // close button; no "Sau giảm"; the note under the total; rows without a remove button;
    // the hint under the buttons.
    void phonePanelTakesTheSheetForm()
    {
        // The order is filled before the panel is placed at phone size, so the header, totals and
        // note have to be drawn from state that is already there and not from later change
        // signals.
        run(controller->handleTableSelected(QStringLiteral("1"), QStringLiteral("Tầng trệt"),
                                            PosTable{QStringLiteral("1"), QStringLiteral("Bàn 101"), 1}));
        run(controller->handleProductAdded(actionLine(QStringLiteral("101"), QStringLiteral("Trà sen vàng"), 50000, 2)));
        // A discount of 10000 makes the discount row appear, which is when the absence of the net
        // row below means something.
        controller->setInvoiceDiscount(10000, 0);
        run(controller->setOrderNote(QStringLiteral("Ít đá")));
        showPanel({400, 860});
        QCOMPARE(find<QLabel>("orderSummaryPhoneTableName")->text(), QStringLiteral("Bàn 101"));
        QCOMPARE(find<QLabel>("orderSummaryPhoneAreaName")->text(), QStringLiteral("Tầng trệt"));
        QVERIFY(!find("orderSummaryTopBar")->isVisible());
        QWidget* header = find("orderSummaryPhoneHeader");
        QVERIFY(header->isVisible());
        // The actions button keeps its object name in both forms; here it has to sit inside the
        // phone header.
        QVERIFY(header->isAncestorOf(find("orderSummaryActionsButton")));
        QWidget* close = find("phoneOrderSheetClose");
        QVERIFY(close && header->isAncestorOf(close) && close->isVisible());
        QVERIFY(find("orderSummaryDiscountRow")->isVisible());
        QVERIFY(!find("orderSummaryNetRow")->isVisible());
        auto* note = find<QLabel>("orderSummaryNote");
        QVERIFY(note->isVisible());
        // Both geometries are compared as they stand, so the note must start below the bottom edge
        // of the total row.
        QVERIFY(note->geometry().top() > find("orderSummaryGrandTotalRow")->geometry().bottom());
        QVERIFY(find("orderSummaryPhoneHint")->isVisible());
        auto* lines = find<OrderSummaryLinesView>("orderSummaryLines");
        QVERIFY(lines->phoneRows());
        // An empty rectangle is how the view says that a row has no remove button, so there is
        // also no spot to hit.
        QVERIFY(lines->removeButtonRect(lines->visualRect(lines->model()->index(0, 0))).isEmpty());
        brix::testing::saveTablePosGrab(window->grab(), QStringLiteral("panel-phone-sheet-form"));
        QTest::mouseClick(close, Qt::LeftButton);
        QVERIFY(actionsWaitFor([&] { return !window->isVisible(); }));
    }

    // Desktop and tablet keep the compact chip.
    void wideWindowsKeepTheCustomerChip()
    {
        // Both sizes run on the same controller, so the second pass also shows that going from
        // desktop to tablet size does not bring up the phone row.
        for (const QSize size : {QSize(1366, 800), QSize(1024, 768)}) {
            showPanel(size);
            QVERIFY(find("orderSummaryCustomerButton")->isVisible());
            QVERIFY(!find("orderSummaryCustomerRow")->isVisible());
        }
    }

    // Three sizes, two themes and selling or editing give 12 rows, named like "1366x800 light" and
    // "1366x800 light editing".
    void actionMenuLooks_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("theme");
        QTest::addColumn<bool>("editing");
        for (const QSize size : {QSize(1366, 800), QSize(1024, 768), QSize(400, 860)}) {
            for (const char* theme : {"light", "dark"}) {
                const QString name = QStringLiteral("%1x%2 %3").arg(size.width()).arg(size.height()).arg(QLatin1String(theme));
                QTest::newRow(qPrintable(name)) << size << QString::fromLatin1(theme) << false;
                QTest::newRow(qPrintable(name + QStringLiteral(" editing"))) << size << QString::fromLatin1(theme) << true;
            }
        }
    }
    void actionMenuLooks()
    {
        QFETCH(QSize, size);
        QFETCH(QString, theme);
        QFETCH(bool, editing);
        // The theme is applied before the panel is shown, so that the first layout and the texts
        // measured below already use it.
        brix::testing::applyTablePosTheme(theme);
        showPanel(size);
        if (editing) {
            editInvoiceOne();
        } else {
            run(controller->handleTableSelected(QStringLiteral("1"), QStringLiteral("Tầng trệt"),
                                                PosTable{QStringLiteral("1"), QStringLiteral("Bàn 101"), 1}));
            run(controller->handleProductAdded(actionLine(QStringLiteral("101"), QStringLiteral("Cà phê sữa đá"), 29000, 2)));
            // The long customer name is there to strain the layout: it is the text most likely to
            // be cut at a width of 400.
            controller->setSelectedCustomer(
                PosCustomer{QStringLiteral("KH002"), QStringLiteral("Lê Văn Hùng Nguyễn Thị Minh Khai"), QString()});
        }
        brix::testing::settle();
        // The helper returns the texts that do not fit, so comparing with an empty list names the
        // offenders when it fails.
        QCOMPARE(brix::testing::clippedTablePosLabels(panel), QStringList());
        // The bottom buttons show their whole text at every width.
        for (const char* row : {"orderSummaryActions", "orderSummaryEditActions"}) {
            // Both rows are searched although one of them is hidden, and hidden buttons are
            // skipped, so the same loop serves selling and editing.
            for (QPushButton* button : find(row)->findChildren<QPushButton*>()) {
                if (button->isVisible())
                    QVERIFY2(button->sizeHint().width() <= button->width(), qPrintable(button->text()));
            }
        }
        // Size, theme and mode go into the picture name, for instance
        // "actions-400x860-dark-editing" plus "-panel" or "-menu", so the 12 rows do not overwrite
        // each other.
        const QString prefix = QStringLiteral("actions-%1x%2-%3%4")
                                   .arg(size.width())
                                   .arg(size.height())
                                   .arg(theme, editing ? QStringLiteral("-editing") : QString());
        // The panel is grabbed before the menu opens, so its picture shows the button at rest.
        brix::testing::saveTablePosGrab(window->grab(), prefix + QStringLiteral("-panel"));
        QMenu* menu = openMenu();
        QVERIFY(menu);
        // Every item's text fits its row.
        for (QAction* action : menu->actions())
            QVERIFY(menu->fontMetrics().horizontalAdvance(action->text()) < menu->actionGeometry(action).width());
        brix::testing::saveTablePosGrab(menu->grab(), prefix + QStringLiteral("-menu"));
        menu->close();
    }
};

BRIX_TEST_CLASS(OrderActionsTest)
#include "order_actions_test.moc"
