/*
 * Carries the cashier's commands on the current order: adding, changing and removing lines, the
 * note, surcharge and discount, moving to another table, cancelling, and deleting an invoice under
 * edit. Most commands take one path: they change m_order, announce it with changed(), park the
 * draft, then save to the server. When a removal leaves no lines, the server order is deleted
 * instead of saved. Waiting lets the controller be destroyed, so a coroutine that goes on to use
 * it holds a QPointer and checks it after the wait. Dialog and feedback ports may be null and are
 * tested before use.
 */
#include "features/pos/presentation/table_pos/table_pos_screen_controller.h"
#include "features/pos/presentation/table_pos/table_pos_screen_controller_internal.h"

#include "core/exceptions/app_exception.h"
#include "common_widgets/load_failure.h"
#include "core/utils/number_formatter.h"
#include "localization/app_localizations.h"
#include "sales/state/providers/pos_table_providers.h"
#include "sales/domain/repositories/order_repository.h"
#include "sales/state/models/pos_json_readers.h"
#include "sales/state/models/pos_order_item_rules.h"
#include "features/pos/presentation/table_pos/payment/paid_order_deletions.h"
#include "sales/state/providers/paid_order_ledger.h"
#include "sales/history/controllers/invoice_lookup_controller.h"
#include "sales/history/providers/invoice_providers.h"
#include "features/pos/presentation/table_pos/table_pos_discount_source.h"
#include "platform/state/state.h"

#include <QPointer>

#include <algorithm>
#include <cmath>

namespace brix {

namespace {

// Floating notes stay for 2 seconds, half as long as kTablePosErrorDuration gives warnings.
constexpr std::chrono::milliseconds kTablePosSnackDuration{2000};

constexpr TextPair kLineProductFailedText{"Không tải được thông tin sản phẩm, chưa sửa được món.",
                                         "The product's details could not be loaded; the line was not edited."};
constexpr TextPair kTransferAreasFailedText{"Không tải được danh sách khu vực.", "Could not load the areas."};
constexpr TextPair kTransferTablesFailedText{"Không tải được danh sách bàn của một số khu vực.",
                                             "Could not load the tables of some areas."};

// A percent above zero wins over the amount. 10 reads "10%" and 12.5 reads "12.5%", while a
// percent of 0 falls through to the formatted amount with "đ" behind it.
QString menuDiscountLabel(const PosInvoiceDiscount& discount)
{
    if (discount.percent > 0) {
        const bool whole = discount.percent == std::trunc(discount.percent);
        return QString::number(discount.percent, 'f', whole ? 0 : 1) + QStringLiteral("%");
    }
    return NumberFormatter::formatNumber(discount.amount) + QStringLiteral("đ");
}

}  // namespace

// ---------------------------------------------------------------- lines and order commands

PosOrderItem TablePosScreenController::copyOrderItemWithQuantity(const PosOrderItem& line, double quantity) const
{
    // Without a discount source, or before its list has loaded, the copy is made against an empty
    // list rather than waiting.
    const QList<PosDiscount> discounts =
        m_deps.discounts ? m_deps.discounts->loaded().value_or(QList<PosDiscount>{}) : QList<PosDiscount>{};
    // The clamp sits here, so callers pass a raw sum: both the merge of an added product and a
    // quantity change come through this method.
    return copyPosOrderItemQuantityWithDiscount(line, discounts, posOrderClampQuantity(quantity));
}

// Returns true when adding may go on: while an invoice is edited, when table management is off, or
// when a table is chosen. Otherwise it warns, opens the table choice and returns false. The caller
// must then stop; the product is not added later by itself once a table is picked.
bool TablePosScreenController::ensureTableSelectedBeforeAdding(const std::optional<QString>& message)
{
    if (isEditingInvoice() || !tableManagementEnabled() || hasSelectedTable())
        return true;
    // The warning depends on the feedback port, but the table choice opens without it too.
    if (m_ports.feedback) {
        m_ports.feedback->hideCurrentMessage();
        m_ports.feedback->showMessage(TablePosMessageKind::Warning,
                                      message.value_or(QStringLiteral("Vui lòng chọn bàn trước khi thêm sản phẩm.")),
                                      kTablePosErrorDuration);
    }
    showTableChoice();
    return false;
}

QCoro::Task<> TablePosScreenController::handleProductAdded(PosOrderItem item)
{
    // The line is normalized before the merge, so what is compared and stored is the normalized
    // form, not the item as the caller built it.
    const PosOrderItem line = normalizePosOrderItem(item);
    if (!ensureTableSelectedBeforeAdding())
        co_return;
    // The callback rebuilds a line for a new quantity, so a merged line gets the same clamp and
    // discount handling as one changed by hand.
    addPosOrderItemMerging(m_order.orderItems, line,
                           [this](const PosOrderItem& l, double q) { return copyOrderItemWithQuantity(l, q); });
    changed();
    // The draft is parked before the request, so the new line is already kept locally while the
    // server is awaited.
    persistCurrentTableDraft();
    auto saving = syncOrderWithServer(true);
    co_await saving;
}

// Adds a signed delta to the line's quantity. With 1.5 and -0.5 the line stays at 1; with 1 and -1
// the result is 0 and the line is removed through removeOrderItemAt.
QCoro::Task<> TablePosScreenController::changeOrderItemQuantity(int index, double delta)
{
    // A zero delta stops here too, which spares a pointless redraw and save.
    if (index < 0 || index >= m_order.orderItems.size() || delta == 0)
        co_return;
    const double quantity = m_order.orderItems[index].quantity + delta;
    // Quantities are fractional doubles, so anything below 0.01 counts as gone. This also catches
    // the tiny remainder that repeated subtraction can leave instead of an exact zero.
    if (quantity >= 0.01) {
        m_order.orderItems[index] = copyOrderItemWithQuantity(m_order.orderItems[index], quantity);
        changed();
        persistCurrentTableDraft();
        auto saving = syncOrderWithServer(false);
        co_await saving;
        co_return;
    }
    // The false suppresses the "removed" note when a line disappears by counting down.
    auto removing = removeOrderItemAt(index, false);
    co_await removing;
}

// Takes the line out locally first, then lets saveOrDeleteAfterLineChange choose between saving
// the rest and deleting the order. The server's answer decides only whether the note is shown.
QCoro::Task<> TablePosScreenController::removeOrderItemAt(int index, bool showFeedback)
{
    QPointer<TablePosScreenController> guard(this);
    if (index < 0 || index >= m_order.orderItems.size())
        co_return;
    m_order.orderItems.removeAt(index);
    changed();
    persistCurrentTableDraft();
    auto saving = saveOrDeleteAfterLineChange(true);
    // This is also true when lines remain and the order was merely saved; it is false only when
    // deleting an emptied order did not succeed.
    const bool removed = co_await saving;
    // A failed delete keeps its own message.
    if (showFeedback && guard && removed)
        showPosOrderSnackBar(QStringLiteral("Đã xóa món khỏi đơn hàng."));
}

// With lines left it saves and returns true. With none left it deletes the server order, returns
// whether that worked, and on success clears the order's identity here. Call it after the line
// list has been changed, since the list alone decides the branch.
QCoro::Task<bool> TablePosScreenController::saveOrDeleteAfterLineChange(bool clearOrderFields)
{
    QPointer<TablePosScreenController> guard(this);
    if (!m_order.orderItems.isEmpty()) {
        auto saving = syncOrderWithServer(false);
        co_await saving;
        co_return true;
    }
    auto deleting = deleteCurrentOrderFromServer();
    const bool removed = co_await deleting;
    // After a failed delete the id and code stay, so the screen still refers to the order the
    // server may hold.
    if (!guard || !removed)
        co_return removed;
    // The id must go, or the next product added would be saved under an order that was just
    // deleted. The customer is dropped with it, whatever clearOrderFields says.
    m_order.orderId.reset();
    m_order.orderCode.reset();
    m_order.selectedCustomer.reset();
    // removeOrderItemAt passes true and starts afresh; editOrderItemAt passes false, so the note,
    // surcharge and invoice discount outlive the last line there.
    if (clearOrderFields) {
        m_order.orderNote.clear();
        m_order.surchargeAmount = 0;
        m_order.surchargePercent = 0;
        m_order.invoiceDiscountAmount = 0;
        m_order.invoiceDiscountPercent = 0;
    }
    changed();
    // The parked copy still names the deleted order.
    persistCurrentTableDraft();
    m_deps.scope->invalidatePendingTables();
    co_return true;
}

// An empty result means there is no product to configure, and a line without a product id gets it
// without a request. A failed load is thrown instead, which lets editOrderItemAt tell the two
// apart.
QCoro::Task<std::optional<PosProduct>> TablePosScreenController::resolveProductForOrderItem(PosOrderItem line)
{
    if (line.productId.isEmpty())
        co_return std::nullopt;
    auto looking = m_deps.scope->productById(line.productId);
    co_return co_await looking;
}

// Loads the line's product, opens the editor that fits, applies the answer to the local order and
// then saves. A load failure ends the edit before any dialog opens.
QCoro::Task<> TablePosScreenController::editOrderItemAt(int index)
{
    QPointer<TablePosScreenController> guard(this);
    if (index < 0 || index >= m_order.orderItems.size())
        co_return;
    // A copy, because the order's list can change during the waits below and a reference into it
    // could dangle.
    const PosOrderItem line = m_order.orderItems[index];
    // The plain editor for a product that failed to load would drop the line's sizes.
    std::optional<PosProduct> product;
    try {
        auto resolving = resolveProductForOrderItem(line);
        product = co_await resolving;
    } catch (...) {
        // The words are made inside the handler, where std::current_exception() still holds the
        // failure.
        const QString reason = describeActionFailure(std::current_exception(), QStringLiteral("TablePosScreenController"));
        if (guard)
            showError(AppLocalizations::of()(kLineProductFailedText) + QLatin1Char('\n') + reason);
        co_return;
    }
    if (!guard || !m_ports.dialogs)
        co_return;
    std::optional<OrderItemEditResult> answer;
    // With no product there are no options to offer, so the plain editor takes the line as it is.
    if (!product) {
        auto editing = m_ports.dialogs->editOrderItem(line);
        answer = co_await editing;
    } else {
        auto configuring = m_ports.dialogs->configureProductForEdit(line, *product);
        answer = co_await configuring;
    }
    if (!guard)
        co_return;
    // Focus goes back before the answer is looked at, so a cancelled dialog restores it as well.
    if (m_ports.navigation)
        m_ports.navigation->restoreKeyboardFocus();
    if (!answer)
        co_return;
    // The list may have shrunk while the dialog was open, so the index is tested again before it
    // is used.
    const bool inside = index < m_order.orderItems.size();
    if (answer->deleteItem) {
        if (inside)
            m_order.orderItems.removeAt(index);
    } else if (answer->item && inside) {
        m_order.orderItems[index] = *answer->item;
    }
    changed();
    persistCurrentTableDraft();
    // Deleting the only line here deletes the whole server order; in the other cases this is an
    // ordinary save.
    auto saving = saveOrDeleteAfterLineChange(false);
    const bool removedOnServer = co_await saving;
    if (!guard)
        co_return;
    if (answer->deleteItem) {
        if (removedOnServer)
            showPosOrderSnackBar(QStringLiteral("Đã xóa món khỏi đơn hàng."));
    } else if (answer->item) {
        showPosOrderSnackBar(QStringLiteral("Đã cập nhật món đã chọn."));
    }
}

// Stores the note trimmed. On an order without lines it stays in the local state and draft,
// because an empty order is not sent to the server.
QCoro::Task<> TablePosScreenController::setOrderNote(QString note)
{
    m_order.orderNote = note.trimmed();
    changed();
    persistCurrentTableDraft();
    if (!m_order.orderItems.isEmpty()) {
        auto saving = syncOrderWithServer(false);
        co_await saving;
    }
}

QCoro::Task<> TablePosScreenController::showMobileOrderNoteDialog()
{
    QPointer<TablePosScreenController> guard(this);
    if (!m_ports.dialogs)
        co_return;
    auto asking = m_ports.dialogs->orderNote(m_order.orderNote);
    const std::optional<QString> note = co_await asking;
    // A closed dialog gives no value and leaves the note alone; an empty text is an answer and
    // clears it.
    if (!guard || !note)
        co_return;
    auto setting = setOrderNote(*note);
    co_await setting;
}

// Asks, deletes on the server, then resets the screen and returns to the table choice. The order
// matters: if the delete fails, the current order stays on screen untouched.
QCoro::Task<> TablePosScreenController::cancelCurrentOrder()
{
    QPointer<TablePosScreenController> guard(this);
    if (!m_ports.dialogs)
        co_return;
    auto asking = m_ports.dialogs->confirmCancelOrder();
    const std::optional<bool> confirmed = co_await asking;
    // Both a "no" and a dialog closed without an answer differ from true, so both keep the order.
    if (!guard || confirmed != true)
        co_return;
    auto deleting = deleteCurrentOrderFromServer();
    const bool deleted = co_await deleting;
    if (!guard || !deleted)
        co_return;
    resetCurrentOrder();
    m_deps.scope->invalidatePendingTables();
    showTableChoice();
}

// Moves the current order to a free table. It checks the target's draft and then the server's open
// orders, switches m_table, saves, and finally drops the old table's draft. The parameters are
// taken by value because they are still needed after the waits.
QCoro::Task<> TablePosScreenController::transferOrderToTable(QString areaId, QString areaName, PosTable table)
{
    QPointer<TablePosScreenController> guard(this);
    if (m_table.table && m_table.table->tableId == table.tableId)
        co_return;

    // A table with an order of its own is joined through the merge flow, never overwritten.
    const auto targetDraft = m_deps.scope->draft(table.tableId);
    // A non-empty local draft already settles the matter, so the server is asked only when there
    // is none. Without session ids the draft check stands alone.
    bool busy = targetDraft && !targetDraft->isEmptyForDrafts();
    if (!busy) {
        if (const auto ids = sessionIds()) {
            // The words are kept and shown after the guard check, since the controller may be gone
            // by the time the request fails.
            std::optional<QString> failure;
            QList<Json> openOrders;
            try {
                auto loading = orders()->getPendingOrders(ids->accountKey, ids->locationId);
                openOrders = co_await loading;
                // A paid order the back office still holds leaves its table free.
                openOrders = m_paidOrders->ledger()->withoutPaid(ids->accountKey, std::move(openOrders));
            } catch (const AppException&) {
                failure = tablePosFailureWords(std::current_exception());
            }
            if (!guard)
                co_return;
            if (failure) {
                showError(QStringLiteral("Không chuyển được bàn: ") + *failure);
                co_return;
            }
            // This order's own row does not block the move. When the order has no id yet, the
            // empty optional differs from any row id, so any row on the target table counts as
            // busy.
            for (const Json& row : openOrders) {
                const QString rowOrderId = pos_json::readText(row, {"order_id"});
                if (pos_json::readText(row, {"table_id"}) == table.tableId && rowOrderId != m_order.orderId)
                    busy = true;
            }
        }
    }
    if (busy) {
        showError(QStringLiteral("Bàn ") + table.tableName +
                  QStringLiteral(" đang có đơn. Vui lòng dùng Gộp bàn để gộp hai đơn."));
        co_return;
    }

    persistCurrentTableDraft();
    // The old id is copied now because the next statement overwrites m_table.
    const std::optional<QString> previousTableId =
        m_table.table ? std::optional<QString>(m_table.table->tableId) : std::nullopt;
    m_table = TablePosTableContext{areaId, areaName, table};
    changed();
    if (!m_order.orderItems.isEmpty()) {
        // Saving comes after the switch, so the server order is written with the new table in
        // place.
        auto saving = syncOrderWithServer(true);
        co_await saving;
        if (!guard)
            co_return;
    }
    // Dropped only after the save has been awaited; otherwise the moved order would remain parked
    // under the table it left.
    if (previousTableId && *previousTableId != table.tableId)
        m_deps.scope->removeDraft(*previousTableId);
    // The earlier call ran with the old table in m_table; this one parks the order with the new
    // one.
    persistCurrentTableDraft();
    changed();
    m_deps.scope->invalidatePendingTables();
}

void TablePosScreenController::applyOrderSurcharge(double amount, double percent)
{
    // Negative input becomes 0, so -5 is stored as 0. Amount and percent are both kept, and no
    // upper limit is set here.
    m_order.surchargeAmount = std::max(0.0, amount);
    m_order.surchargePercent = std::max(0.0, percent);
    changed();
    persistCurrentTableDraft();
    // Like the discount: the server order keeps the surcharge for the next load.
    saveQuietlyInBackground(QStringLiteral("TablePosScreen: save after the surcharge"));
}

QCoro::Task<> TablePosScreenController::showOrderSurchargePicker()
{
    QPointer<TablePosScreenController> guard(this);
    if (!m_ports.dialogs)
        co_return;
    auto asking = m_ports.dialogs->orderSurcharge();
    const std::optional<TablePosSurchargeSelection> choice = co_await asking;
    // Closing the picker changes nothing; removing a surcharge takes an explicit choice of zeros.
    if (!guard || !choice)
        co_return;
    applyOrderSurcharge(choice->amount, choice->percent);
}

QCoro::Task<> TablePosScreenController::showEditInvoiceTaxDialog()
{
    QPointer<TablePosScreenController> guard(this);
    if (!m_ports.dialogs)
        co_return;
    auto asking = m_ports.dialogs->editInvoiceTaxPercent(m_editTaxPercent);
    const std::optional<double> percent = co_await asking;
    if (!guard || !percent)
        co_return;
    // Limited to 0 to 100 before it is stored: 120 becomes 100 and -3 becomes 0.
    setEditTaxPercent(std::clamp(*percent, 0.0, 100.0));
}

// Collects the areas and then each area's tables, one request after another, shows them in the
// dialog and hands the choice to transferOrderToTable. Load failures are passed to the dialog as
// text instead of ending the command.
QCoro::Task<> TablePosScreenController::showMobileTransferTableDialog()
{
    QPointer<TablePosScreenController> guard(this);
    if (!m_table.table || !m_ports.dialogs)
        co_return;
    const QString currentTableId = m_table.table->tableId;
    QList<PosArea> areas;
    QString failure;
    try {
        auto loadingAreas = m_deps.scope->areas();
        areas = co_await loadingAreas;
    } catch (const std::exception&) {
        // The dialog still opens, saying what failed; with no area it offers only "Đóng".
        failure = AppLocalizations::of()(kTransferAreasFailedText) + QLatin1Char('\n')
                  + describeLoadFailure(std::current_exception(), QStringLiteral("TablePosScreenController")).message;
        areas.clear();
    }
    if (!guard)
        co_return;
    // Each area's tables are one request: a floor of thousands of areas offers the first ones.
    if (areas.size() > posAllTablesAreaLimit)
        areas = areas.first(posAllTablesAreaLimit);
    // Runs parallel to areas: entry i holds the tables of area i. No value means the load failed,
    // which differs from an empty list, an area without tables.
    QList<std::optional<QList<PosTable>>> tables;
    for (const PosArea& area : areas) {
        std::optional<QList<PosTable>> list;
        // One area's failure does not stop the others, and only the first failure supplies the
        // text for the dialog.
        try {
            auto loadingTables = m_deps.scope->tables(area.areaId);
            list = co_await loadingTables;
        } catch (const std::exception&) {
            // The area says its tables could not be loaded.
            if (failure.isEmpty())
                failure = AppLocalizations::of()(kTransferTablesFailedText) + QLatin1Char('\n')
                          + describeLoadFailure(std::current_exception(), QStringLiteral("TablePosScreenController"))
                                .message;
        }
        if (!guard)
            co_return;
        // Appended after a failure too, or later lists would slide under the wrong area.
        tables.append(list);
    }
    auto asking = m_ports.dialogs->transferTable(areas, tables, currentTableId, failure);
    const std::optional<TablePosTransferChoice> choice = co_await asking;
    if (!guard || !choice)
        co_return;
    auto transferring = transferOrderToTable(choice->area.areaId, choice->area.areaName, choice->table);
    co_await transferring;
}

QCoro::Task<> TablePosScreenController::confirmAndDeleteEditedInvoice()
{
    QPointer<TablePosScreenController> guard(this);
    if (!m_editingInvoiceId || !m_ports.dialogs)
        co_return;
    auto asking = m_ports.dialogs->confirmDeleteEditedInvoice();
    const std::optional<bool> confirmed = co_await asking;
    if (!guard || confirmed != true)
        co_return;
    auto deleting = deleteEditedInvoice();
    co_await deleting;
}

// Returns true only once the server has deleted the invoice and the edit is closed. With no
// invoice under edit, no session or no container it returns false without a message.
QCoro::Task<bool> TablePosScreenController::deleteEditedInvoice()
{
    QPointer<TablePosScreenController> guard(this);
    if (!m_editingInvoiceId)
        co_return false;
    const auto ids = sessionIds();
    if (!ids || !m_deps.container)
        co_return false;
    // Copied so that the request and the list removal below name the same invoice, even if the
    // member changes during the wait.
    const QString invoiceId = *m_editingInvoiceId;
    std::optional<QString> failure;
    try {
        auto repository = m_deps.container->read(invoiceRepositoryProvider);
        auto deleting = repository->deleteInvoice(ids->accountKey, ids->locationId, invoiceId);
        co_await deleting;
    } catch (...) {
        failure = tablePosFailureWords(std::current_exception());
    }
    if (!guard)
        co_return false;
    // A refusal ("success" false included) leaves the invoice listed and the screen editing.
    if (failure) {
        showError(QStringLiteral("Không xóa được hóa đơn: ") + *failure);
        co_return false;
    }
    // Takes the invoice out of the loaded lookup list directly, after the server has confirmed.
    sales_history::removeInvoiceFromLookupList(*m_deps.container, ids->accountKey, invoiceId, ids->locationId);
    if (m_ports.feedback) {
        m_ports.feedback->hideCurrentMessage();
        m_ports.feedback->showMessage(TablePosMessageKind::Info, QStringLiteral("Đã xóa hóa đơn"),
                                      std::chrono::milliseconds(4000));
    }
    completeInvoiceEdit();
    co_return true;
}

// Turns a catalog discount into an invoice discount for the present order. The base is the
// subtotal before line discounts, and the note shows the discount as applied, not as listed.
void TablePosScreenController::applyMenuDiscount(const PosDiscount& discount)
{
    // An empty order has no subtotal to work from, so the cashier is told to add items first.
    if (m_order.orderItems.isEmpty()) {
        showPosOrderSnackBar(QStringLiteral("Thêm món vào đơn trước khi áp giảm giá."));
        return;
    }
    const PosInvoiceDiscount applied = posInvoiceDiscountFromCatalog(discount, orderSubtotalBeforeLineDiscount());
    setInvoiceDiscount(applied.amount, applied.percent);
    showPosOrderSnackBar(QStringLiteral("Đã áp giảm giá \"") + discount.name + QStringLiteral("\" (") +
                         menuDiscountLabel(applied) + QStringLiteral(")."));
}

void TablePosScreenController::showInvoiceDiscountFromProducts()
{
    // The dialog belongs to the summary panel, so nothing happens while that panel is absent or
    // hidden.
    if (m_ports.summaryPanel && m_ports.summaryPanel->isShown())
        m_ports.summaryPanel->openInvoiceDiscountDialog();
}

QCoro::Task<> TablePosScreenController::showOptionalProductDialog()
{
    QPointer<TablePosScreenController> guard(this);
    // Checked before the dialog so the cashier does not fill it in for nothing; handleProductAdded
    // checks again, as the table may have changed meanwhile.
    if (!ensureTableSelectedBeforeAdding(QStringLiteral("Vui lòng chọn bàn trước khi thêm sản phẩm tuỳ chọn.")))
        co_return;
    if (!m_ports.dialogs)
        co_return;
    auto asking = m_ports.dialogs->optionalProduct();
    const std::optional<PosOrderItem> line = co_await asking;
    if (!guard || !line)
        co_return;
    auto adding = handleProductAdded(*line);
    co_await adding;
}

void TablePosScreenController::showPosOrderSnackBar(const QString& text)
{
    if (!m_ports.feedback)
        return;
    // The current message is hidden first, so the new one replaces it.
    m_ports.feedback->hideCurrentMessage();
    m_ports.feedback->showMessage(TablePosMessageKind::Floating, text, kTablePosSnackDuration);
}

}  // namespace brix
