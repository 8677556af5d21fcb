/*
 * Saves or deletes the invoice the controller has open for editing. A save gathers the
 * controller's state, the session and the panel's totals into one update, sends it and reports the
 * outcome; a delete is handed to the controller. Both run between begin() and end(), which keep
 * the count behind isBusy() and busyChanged. Each wait may outlive this object, so a guard is
 * checked before members are used again.
 */
#include "features/pos/presentation/table_pos/actions/edit_invoice_actions.h"

#include "features/pos/presentation/pos_failure_words.h"
#include "core/account/session_providers.h"
#include "core/exceptions/app_exception.h"
#include "features/pos/presentation/table_pos/table_pos_screen_controller.h"
#include "sales/history/providers/invoice_providers.h"
#include "platform/state/state.h"

#include <QPointer>

#include <chrono>

namespace brix {

TablePosInvoiceUpdate editedInvoiceUpdate(const TablePosScreenController& controller, const AccountConfig& session,
                                          const OrderSummaryTotals& totals)
{
    TablePosInvoiceUpdate update;
    // The raw record is the base of the update. The empty object only matters to other callers, as
    // saveEditedInvoice stops earlier without a record.
    update.rawInvoice = controller.editingRawInvoice().value_or(Json::object());
    update.accountNo = session.accountNo.value_or(QString());
    update.locationId = session.locationId.value_or(0);
    // An empty name counts as missing: store 7 without a name is sent as "Location 7".
    update.locationName = session.locationName && !session.locationName->isEmpty()
                              ? *session.locationName
                              : QStringLiteral("Location ") + QString::number(update.locationId);
    update.areaId = controller.areaId();
    update.areaName = controller.areaName();
    // Without a table the update keeps its default table id and name.
    if (const auto& table = controller.selectedTable()) {
        update.tableId = table->tableId;
        update.tableName = table->tableName;
    }
    update.customer = controller.selectedCustomer();
    update.details = controller.orderItems();
    update.note = controller.orderNote();
    update.subtotal = totals.subtotal;
    update.lineDiscountTotal = totals.lineDiscount;
    update.invoiceDiscountAmount = totals.invoiceDiscount;
    update.surchargeAmount = totals.surcharge;
    // With a fixed 20000 and a 5 percent both held, the fixed one wins and the percent goes out as
    // 0; the amount itself comes from the totals.
    update.surchargePercent = controller.surchargeAmount() > 0 ? 0 : controller.surchargePercent();
    update.taxPercent = controller.editTaxPercent();
    update.taxAmount = totals.tax;
    update.grandTotal = totals.grandTotal;
    return update;
}

EditInvoiceActions::EditInvoiceActions(TablePosScreenController& controller, QObject* parent)
    : QObject(parent), m_controller(controller)
{
}

void EditInvoiceActions::begin()
{
    // Only the step from 0 to 1 is announced. A delete started during a save raises the count to
    // 2, and busyChanged(false) waits until both have ended.
    if (++m_running == 1)
        emit busyChanged(true);
}

void EditInvoiceActions::end()
{
    if (--m_running == 0)
        emit busyChanged(false);
}

QCoro::Task<> EditInvoiceActions::saveEditedInvoice(OrderSummaryTotals totals)
{
    QPointer<EditInvoiceActions> guard(this);
    // Remembered before the wait, so that the end can tell whether this invoice is still the one
    // being edited.
    const auto invoiceId = m_controller.editingInvoiceId();
    if (isBusy() || !invoiceId || !m_controller.editingRawInvoice() || m_controller.orderItems().isEmpty())
        co_return;
    ProviderContainer* container = m_controller.providerContainer();
    if (!container)
        co_return;
    const auto session = container->read(sessionManagerProvider)->currentSession();
    if (!session || session->config.id.isEmpty() || !session->config.locationId)
        co_return;
    const QString accountKey = session->config.id;
    const qint64 locationId = *session->config.locationId;
    begin();
    std::optional<QString> failure;
    try {
        // Built inside the try, so an exception while building the body is reported like a failed
        // request.
        const Json body = buildTablePosInvoiceUpdatePayload(editedInvoiceUpdate(m_controller, session->config, totals));
        auto repository = container->read(invoiceRepositoryProvider);
        auto saving = repository->updateInvoice(accountKey, locationId, *invoiceId, body);
        co_await saving;
    } catch (...) {
        // The back office's own words when it refused, else the shop's words for the kind.
        failure = posFailureWords(std::current_exception(), QStringLiteral("EditInvoiceActions"));
    }
    // Once this object is gone, the controller reference must not be used either.
    if (!guard)
        co_return;
    TablePosFeedback* feedback = m_controller.feedback();
    if (feedback) {
        feedback->hideCurrentMessage();
        if (failure)
            feedback->showMessage(TablePosMessageKind::Error, QStringLiteral("Không lưu được hóa đơn: ") + *failure,
                                  std::chrono::milliseconds(4000));
        else
            feedback->showMessage(TablePosMessageKind::Info, QStringLiteral("Đã lưu hóa đơn"),
                                  std::chrono::milliseconds(4000));
    }
    // Runs after success and failure alike, or the panel would stay busy. Edit mode is left
    // afterwards, and only if the saved invoice is still open, so an invoice opened during the
    // wait is not closed.
    end();
    // Only a save the server took ends edit mode.
    if (!failure && m_controller.editingInvoiceId() == invoiceId)
        m_controller.completeInvoiceEdit();
}

QCoro::Task<> EditInvoiceActions::deleteEditedInvoice()
{
    QPointer<EditInvoiceActions> guard(this);
    if (!m_controller.editingInvoiceId())
        co_return;
    // Does not ask isBusy() first, so a delete can overlap a running save; the count in begin()
    // allows for that.
    begin();
    auto deleting = m_controller.deleteEditedInvoice();
    co_await deleting;
    if (guard)
        end();
}

}  // namespace brix
