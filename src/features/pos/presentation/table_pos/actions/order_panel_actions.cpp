/*
 * Carries out what the cashier starts in the order panel: menu actions, discount, customer, line
 * edits, the edited invoice and the saved printers. Work that waits is a coroutine handed to
 * async::detach, so the calls from the panel return without waiting for its end. State lives in
 * the controller; totals and shown lines are fetched through callbacks when needed. Menu tasks and
 * line edits pass through tellWhenDone, which emits actionFinished so the panel can react.
 */
#include "features/pos/presentation/table_pos/actions/order_panel_actions.h"

#include "features/pos/presentation/table_pos/actions/edit_invoice_actions.h"
#include "features/pos/presentation/table_pos/actions/printer_preference_actions.h"
#include "features/pos/presentation/table_pos/dialogs/customer_picker_dialog.h"
#include "features/pos/presentation/table_pos/dialogs/order_adjustment_dialog.h"
#include "features/pos/presentation/table_pos/dialogs/screen_level_dialogs.h"
#include "features/pos/presentation/table_pos/dialogs/selling_dialog_rules.h"
#include "features/pos/presentation/table_pos/table_pos_screen_controller.h"
#include "platform/async/detach.h"

#include <QPointer>
#include <QWidget>

#include <algorithm>
#include <utility>

namespace brix {

// The dialog parent is also the QObject parent, so these actions are deleted with that widget,
// possibly while a dialog is still awaited.
OrderPanelActions::OrderPanelActions(TablePosScreenController& controller, QWidget* dialogParent,
                                     std::function<OrderSummaryTotals()> totals,
                                     std::function<const QList<PosOrderItem>*()> shownLines)
    : QObject(dialogParent),
      m_controller(controller),
      m_dialogParent(dialogParent),
      m_totals(std::move(totals)),
      m_shownLines(std::move(shownLines))
{
    m_editInvoice = new EditInvoiceActions(m_controller, this);
    connect(m_editInvoice, &EditInvoiceActions::busyChanged, this, &OrderPanelActions::editBusyChanged);
}

void OrderPanelActions::runOrderAction(const QString& value)
{
    // Wraps a task so that actionFinished carries the menu value once it ends; `what` is only the
    // label given to detach. The invoice discount and the invoice delete do not go through here
    // and send no actionFinished.
    const auto start = [this, value](QCoro::Task<> task, const char* what) {
        async::detach(tellWhenDone(std::move(task), value), QStringLiteral("OrderSummaryPanel: ") + QString::fromLatin1(what));
    };
    // The strings must match the `value` of the menu items exactly. An unknown value starts
    // nothing and emits nothing.
    if (value == QStringLiteral("note"))
        start(m_controller.showMobileOrderNoteDialog(), "note");
    else if (value == QStringLiteral("transfer"))
        start(m_controller.showMobileTransferTableDialog(), "transfer");
    else if (value == QStringLiteral("merge"))
        start(m_controller.showMergeTablesDialog(), "merge");
    else if (value == QStringLiteral("surcharge"))
        start(m_controller.showOrderSurchargePicker(), "surcharge");
    else if (value == QStringLiteral("invoiceDiscount"))
        openInvoiceDiscountDialog();
    else if (value == QStringLiteral("tax"))
        start(m_controller.showEditInvoiceTaxDialog(), "tax");
    else if (value == QStringLiteral("voidInvoice"))
        confirmDeleteEditedInvoice();
    else if (value == QStringLiteral("cancel"))
        start(m_controller.cancelCurrentOrder(), "cancel");
}

void OrderPanelActions::openInvoiceDiscountDialog()
{
    async::detach(showInvoiceDiscountDialog(), QStringLiteral("OrderSummaryPanel: invoice discount"));
}

QCoro::Task<> OrderPanelActions::showInvoiceDiscountDialog()
{
    QPointer<OrderPanelActions> guard(this);
    // Asked before the dialog opens, so the cashier does not fill in a discount for an order that
    // is refusing changes.
    if (m_controller.refuseChangeWhileBeingPaid())
        co_return;
    // A negative subtotal counts as 0. The same base serves the dialog and the later calculation,
    // so both work on one figure even if the order changes in between.
    const double base = std::max(0.0, m_totals().subtotal);
    auto asking = showTablePosInvoiceDiscountDialog(m_dialogParent, m_controller.activeInvoiceLevelDiscount(),
                                                    m_controller.activeInvoiceDiscountPercent(), base);
    const std::optional<TablePosInvoiceDiscountSelection> choice = co_await asking;
    // A dismissed dialog returns no choice and leaves the present discount alone.
    if (!guard || !choice)
        co_return;
    const TablePosInvoiceDiscountSelection applied = tablePosInvoiceDiscountToApply(*choice, base);
    m_controller.setInvoiceDiscount(applied.amount, applied.percent);
}

void OrderPanelActions::openCustomerPicker()
{
    async::detach(selectCustomer(), QStringLiteral("OrderSummaryPanel: customer"));
}

QCoro::Task<> OrderPanelActions::selectCustomer()
{
    QPointer<OrderPanelActions> guard(this);
    ProviderContainer* container = m_controller.providerContainer();
    // The container is tested first: without one the picker has no directory to search, and the
    // payment check is not made.
    if (!container || m_controller.refuseChangeWhileBeingPaid())
        co_return;
    auto picking = showTablePosCustomerPicker(m_dialogParent, m_controller.selectedCustomer(),
                                              tablePosCustomerDirectory(*container), m_customerSearchTimers);
    const std::optional<PosCustomer> customer = co_await picking;
    // A closed picker never clears the chosen customer.
    if (!guard || !customer)
        co_return;
    // Reached only after a real pick, so closing the picker emits no actionFinished.
    m_controller.setSelectedCustomer(*customer);
    emit actionFinished(QStringLiteral("customer"));
}

// Task and action are taken by value because the coroutine outlives the call that started it;
// references could dangle by the time the task ends.
QCoro::Task<> OrderPanelActions::tellWhenDone(QCoro::Task<> task, QString action)
{
    QPointer<OrderPanelActions> guard(this);
    try {
        co_await task;
    } catch (...) {
        // Failure is announced too, so a panel waiting for the action is not left hanging.
        if (guard)
            emit actionFinished(action);
        // Passed on so that the failure still reaches async::detach under its label.
        throw;
    }
    if (guard)
        emit actionFinished(action);
}

void OrderPanelActions::editLine(int row)
{
    // A shown copy that no longer matches the order there is only refreshed by its owner.
    if (!shownLineIsCurrent(row)) {
        // Nothing is edited, yet the signal goes out, as it is what prompts the owner to refresh
        // its stale rows.
        emit actionFinished(QStringLiteral("editLine"));
        return;
    }
    async::detach(tellWhenDone(m_controller.editOrderItemAt(row), QStringLiteral("editLine")),
                  QStringLiteral("OrderSummaryPanel edit line"));
}

void OrderPanelActions::removeLine(int row)
{
    // Row numbers shift when lines are added or removed, so without this check a tap on an old row
    // could remove a different product.
    if (!shownLineIsCurrent(row)) {
        emit actionFinished(QStringLiteral("removeLine"));
        return;
    }
    async::detach(tellWhenDone(m_controller.removeOrderItemAt(row, true), QStringLiteral("removeLine")),
                  QStringLiteral("OrderSummaryPanel remove line"));
}

// Compares the line the cashier sees with the order's line at the same row. If A and B are shown
// but the order now holds only B, row 0 fails because B is not A, and row 1 fails because it is
// past the end of the order.
bool OrderPanelActions::shownLineIsCurrent(int row) const
{
    const QList<PosOrderItem>* shown = m_shownLines ? m_shownLines() : nullptr;
    // Without a shown copy there is nothing to compare, so the row goes to the controller as it
    // is.
    if (!shown)
        return true;
    const QList<PosOrderItem>& current = m_controller.orderItems();
    return row >= 0 && row < shown->size() && row < current.size() && current.at(row) == shown->at(row);
}

// ---------------------------------------------------------------- the edited invoice

bool OrderPanelActions::isEditInvoiceBusy() const
{
    return m_editInvoice->isBusy();
}

void OrderPanelActions::saveEditedInvoice()
{
    if (isEditInvoiceBusy())
        return;
    // The totals are taken at the press and passed by value, so the save sends the figures of that
    // moment.
    async::detach(m_editInvoice->saveEditedInvoice(m_totals()), QStringLiteral("OrderSummaryPanel: save invoice"));
}

void OrderPanelActions::cancelInvoiceEdit()
{
    // The same call that ends a successful save, but with no request to save made here first.
    m_controller.completeInvoiceEdit();
}

void OrderPanelActions::confirmDeleteEditedInvoice()
{
    async::detach(confirmAndDeleteEditedInvoice(), QStringLiteral("OrderSummaryPanel: delete invoice"));
}

QCoro::Task<> OrderPanelActions::confirmAndDeleteEditedInvoice()
{
    QPointer<OrderPanelActions> guard(this);
    if (!m_controller.editingInvoiceId())
        co_return;
    auto asking = showTablePosDeleteInvoiceConfirm(m_dialogParent);
    const std::optional<bool> confirmed = co_await asking;
    // Both an empty answer, from a closed dialog, and an explicit no stop here; only true goes on.
    if (!guard || confirmed != true)
        co_return;
    // Checks again that an invoice is being edited, since that may have changed while the question
    // was open.
    auto deleting = m_editInvoice->deleteEditedInvoice();
    co_await deleting;
}

// ---------------------------------------------------------------- saved printers

void OrderPanelActions::clearLabelPrinterPreference()
{
    // The brix:: is needed: inside the class the plain name finds this member, which takes no
    // arguments, and hides the free function.
    async::detach(brix::clearLabelPrinterPreference(m_dialogParent, m_controller.providerContainer(),
                                                    m_controller.feedback()),
                  QStringLiteral("OrderSummaryPanel: clear label printer"));
}

void OrderPanelActions::clearInvoicePrinterPreference()
{
    // Qualified for the same reason as the label printer's call.
    async::detach(brix::clearInvoicePrinterPreference(m_dialogParent, m_controller.providerContainer(),
                                                      m_controller.feedback()),
                  QStringLiteral("OrderSummaryPanel: clear receipt printer"));
}

}  // namespace brix
