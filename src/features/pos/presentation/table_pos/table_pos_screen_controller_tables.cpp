/*
 * Moves the selling screen between orders: choosing a table, opening a listed order, loading an
 * invoice for editing and starting afresh after payment. The shown order lives in m_order and its
 * place in m_table, while unfinished work is parked in the scope's drafts under the key that
 * currentDraftKey derives from m_table. Choosing a table shows its draft at once and then asks the
 * server for the table's open order, whose content replaces the draft's when one is found. The
 * loaders suspend while the cashier can go on working, so they check after a wait that the
 * controller still exists. Paid orders still awaiting deletion are kept from being opened again.
 */
#include "features/pos/presentation/table_pos/table_pos_screen_controller.h"
#include "features/pos/presentation/table_pos/table_pos_screen_controller_internal.h"

#include "core/account/session_providers.h"
#include "core/exceptions/app_exception.h"
#include "localization/app_localizations.h"
#include "sales/state/providers/pos_table_providers.h"
#include "sales/domain/repositories/order_repository.h"
#include "printouts/label_print/pos_label_print_order_utils.h"
#include "sales/state/models/pos_json_readers.h"
#include "sales/state/models/pos_order_item_rules.h"
#include "sales/state/loaders/pos_invoice_edit_load_result.h"
#include "features/pos/presentation/table_pos/payment/order_payment_rules.h"
#include "features/pos/presentation/table_pos/payment/paid_order_deletions.h"
#include "features/pos/presentation/table_pos/table_pos_save_queue.h"
#include "platform/state/state.h"

#include <QPointer>

namespace brix {

namespace {

constexpr TextPair kTableMayHaveOrderText{
    "Chưa tải được danh sách bàn đang có đơn: bàn này có thể đã có đơn. Kiểm tra trước khi gọi món mới.",
    "The tables with open orders could not be loaded: this table may have an order. Check before starting a new one."};

constexpr TextPair kPaidOrderOpenedText{
    "Đơn hàng này đã được thanh toán trên máy này và đang chờ xoá khỏi hệ thống.",
    "This order was paid on this device and is waiting to be removed from the system."};

// saveOnce adds no message of its own when its retried load fails, so this text must also say that
// saving is on hold.
const QString kOpenOrderUnknownText =
    QStringLiteral("Không tải được đơn đang mở của bàn này. Đơn chưa được lưu lên hệ thống cho đến khi tải lại được.");

}  // namespace

// ---------------------------------------------------------------- tables, drafts, reset

std::optional<QString> TablePosScreenController::currentDraftKey() const
{
    // A chosen table gives the key even when table management is off; the shared key serves only a
    // screen without a table.
    if (m_table.table && !m_table.table->tableId.isEmpty())
        return m_table.table->tableId;
    if (!tableManagementEnabled())
        return kPosNoTableDraftKey;
    // Tables are in use but none is chosen, so the order has no place to be parked and
    // persistCurrentTableDraft keeps nothing.
    return std::nullopt;
}

// Parks the whole order under its current key. An invoice being edited is left out, since it would
// otherwise overwrite the open order kept for the same table.
void TablePosScreenController::persistCurrentTableDraft()
{
    if (isEditingInvoice() || !m_deps.scope)
        return;
    const auto key = currentDraftKey();
    if (!key)
        return;
    // An emptied order removes its draft, so that its old lines do not come back when the table is
    // chosen again.
    if (m_order.isEmptyForDrafts())
        m_deps.scope->removeDraft(*key);
    else
        m_deps.scope->upsertDraft(*key, m_order);
}

// Replaces the whole order, its id and payment reference included, and tells no one: the callers
// call changed() themselves.
void TablePosScreenController::applyDraftToState(const TablePosOrderState& draft)
{
    m_order = draft;
    for (PosOrderItem& line : m_order.orderItems)
        line = normalizePosOrderItem(line);
}

void TablePosScreenController::restoreNoTableDraftIfNeeded()
{
    // Restores only onto a screen with no lines and no order id, so that a kept draft cannot
    // replace an order already in progress.
    if (tableManagementEnabled() || isEditingInvoice() || !m_order.orderItems.isEmpty() || m_order.orderId)
        return;
    if (const auto draft = m_deps.scope->draft(kPosNoTableDraftKey)) {
        applyDraftToState(*draft);
        changed();
    }
}

// An order with a code gets its reference worked out from that code on each call. Without a code
// the reference is made once and kept in m_order, so later calls return the same one whatever time
// they pass; applyOrderDataFromServer drops it when another order takes the screen.
QString TablePosScreenController::paymentReferenceFor(const std::optional<QString>& orderCode, qint64 accountId,
                                                     const QDateTime& now)
{
    if (orderCode && !orderCode->trimmed().isEmpty())
        return paymentReferenceCode(orderCode, accountId, now);
    if (!m_order.paymentReference) {
        m_order.paymentReference = paymentReferenceCode(std::nullopt, accountId, now);
        // Parked at once, so that the reference is still the same after the cashier leaves the
        // table and comes back.
        persistCurrentTableDraft();
    }
    return *m_order.paymentReference;
}

// Empties only the order in memory; the draft, the table and the telling of the change are left to
// the caller.
void TablePosScreenController::clearOrderState()
{
    m_order = TablePosOrderState{};
}

QCoro::Task<> TablePosScreenController::handleTableSelected(QString areaId, QString areaName, PosTable table)
{
    // Must run before m_table changes, because the draft key is taken from it: later, the old
    // table's lines would be parked under the new table.
    persistCurrentTableDraft();
    auto draft = m_deps.scope->draft(table.tableId);
    // The kept draft of an order paid meanwhile (its screen closed while the receipt was
    // printing) is no open order any more.
    if (draft && draft->orderId) {
        const auto ids = sessionIds();
        if (ids && m_paidOrders->isAwaitingDeletion(ids->accountKey, *draft->orderId)) {
            m_deps.scope->removeDraft(table.tableId);
            draft.reset();
        }
    }
    m_table = TablePosTableContext{areaId, areaName, table};
    if (draft)
        applyDraftToState(*draft);
    else
        clearOrderState();
    const bool phone = m_ports.navigation && m_ports.navigation->isPhoneLayout();
    // The phone's page is set before changed(), so that one notice carries both the table and the
    // page; the large window switches its tab afterwards.
    if (phone)
        m_mobileBottomNavIndex = 1;
    changed();
    if (!phone && m_ports.navigation)
        m_ports.navigation->setMainTab(1);
    // The floor plan could not say whether this table is busy: say so before a second
    // order is started on it.
    if (m_order.orderItems.isEmpty() && !m_order.orderId && m_deps.scope && m_deps.scope->openOrdersUnknown() && m_ports.feedback) {
        m_ports.feedback->hideCurrentMessage();
        m_ports.feedback->showMessage(TablePosMessageKind::Warning, AppLocalizations::of()(kTableMayHaveOrderText),
                                      kTablePosErrorDuration);
    }

    // ensurePendingOrderSaved waits on this result before it saves, so that no order is created
    // while the table's open order is still being fetched. The local pointer keeps each load tied
    // to its own result when another table is chosen meanwhile and m_pendingOrderLoad is replaced.
    auto pending = std::make_shared<TablePosPendingResult>();
    m_pendingOrderLoad = pending;
    std::exception_ptr failure;
    try {
        auto loading = loadPendingOrderForTable(table.tableId);
        co_await loading;
    } catch (...) {
        failure = std::current_exception();
    }
    // Settled on success and failure alike, or a waiter would never go on. Only local values are
    // used from here, so the controller may be gone by now.
    pending->settle(!failure, failure);
    if (failure)
        std::rethrow_exception(failure);
}

// The server's lines replace those of the draft here; saveOnce calls the Impl with true to keep
// the lines already shown.
QCoro::Task<> TablePosScreenController::loadPendingOrderForTable(QString tableId)
{
    auto loading = loadPendingOrderForTableImpl(tableId, false);
    co_await loading;
}

// Ends in one of three ways: a failed load marks the table as unknown, which makes saveOnce load
// again before creating an order; an answer without an order lifts the mark and leaves the screen
// as it is; an order found is put on the screen. The table id is taken by value because the
// coroutine still needs it after suspending.
QCoro::Task<> TablePosScreenController::loadPendingOrderForTableImpl(QString tableId, bool keepShownLines)
{
    QPointer<TablePosScreenController> guard(this);
    const auto ids = sessionIds();
    if (!ids)
        co_return;
    std::optional<Json> order;
    bool failed = false;
    try {
        auto loading = orders()->getPendingOrderWithDetailsForTable(ids->accountKey, ids->locationId, tableId,
                                                                    m_paidOrders->awaitingDeletion(ids->accountKey));
        order = co_await loading;
    } catch (const AppException&) {
        // Other kinds of exception pass through to the caller, without the table being marked.
        failed = true;
    }
    // The cashier may have chosen another table during the wait. An answer for table T5 that
    // arrives while T7 is shown is dropped whole, its failure included, so it can neither fill T7
    // nor raise a message there.
    if (!guard || !m_table.table || m_table.table->tableId != tableId)
        co_return;
    if (failed) {
        // Until the table's open order is known no order is created for it.
        m_unknownOpenOrderTables.insert(tableId);
        showError(kOpenOrderUnknownText);
        co_return;
    }
    m_unknownOpenOrderTables.remove(tableId);
    // Paid orders the back office still holds were passed over (the table's next open
    // order, if any, is the one shown); their deletions are tried again.
    m_paidOrders->retryAllInBackground(orders(), ids->accountKey);
    if (order) {
        // Checked once more after the wait, since the order may have been paid after the list of
        // passed-over orders was handed to the request.
        const QString found = pos_json::readText(*order, {"order_id"});
        if (!found.isEmpty() && m_paidOrders->isAwaitingDeletion(ids->accountKey, found))
            order.reset();
    }
    if (!order) {
        // With no lines and no order id the table starts afresh, so its label counts go. Draft
        // lines keep theirs, as labels may already have been printed for them.
        if (m_order.orderItems.isEmpty() && !m_order.orderId)
            clearPrintedLabelSessions(tableId);
        co_return;
    }
    const QString orderIdText = pos_json::readText(*order, {"order_id"});
    // Without an id the order could be neither updated nor deleted later, so it is not shown.
    if (orderIdText.isEmpty())
        co_return;
    // Lines added while the open order was unknown join it rather than being lost.
    const QList<PosOrderItem> shown = keepShownLines && !m_order.orderId ? m_order.orderItems : QList<PosOrderItem>{};
    // This clears m_order.orderItems, so the shown lines had to be copied first.
    applyOrderDataFromServer(*order, std::nullopt, orderIdText);
    if (!shown.isEmpty()) {
        for (const PosOrderItem& line : shown)
            addPosOrderItemMerging(m_order.orderItems, line,
                                   [this](const PosOrderItem& l, double q) { return copyOrderItemWithQuantity(l, q); });
        // applyOrderDataFromServer has already told and parked the order without the joined lines,
        // so both steps are repeated. The server gets these lines when saveOnce runs again and
        // finds an order id.
        changed();
        persistCurrentTableDraft();
    }
}

// Opens one requested order on its table. Areas, tables and the order are all loaded before
// m_table or m_order is touched, so a failed load leaves the screen as it was.
QCoro::Task<> TablePosScreenController::consumePendingOpenOrder()
{
    QPointer<TablePosScreenController> guard(this);
    const std::optional<PendingOpenOrder> record = m_deps.scope->takePendingOpenOrder();
    if (!record)
        co_return;
    const auto ids = sessionIds();
    if (!ids)
        co_return;
    // Opened from a list loaded before its payment: it is paid, never payable again.
    if (m_paidOrders->isAwaitingDeletion(ids->accountKey, record->orderId)) {
        if (m_ports.feedback)
            m_ports.feedback->showMessage(TablePosMessageKind::Info, AppLocalizations::of()(kPaidOrderOpenedText),
                                          kTablePosErrorDuration);
        co_return;
    }
    std::optional<QString> failure;
    try {
        auto loadingAreas = m_deps.scope->areas();
        const QList<PosArea> areas = co_await loadingAreas;
        if (!guard)
            co_return;
        std::optional<PosArea> area;
        // An empty recorded id matches no area. The first area stands in when none matches, and
        // with no areas at all the throw below ends in the error message.
        for (const PosArea& candidate : areas) {
            if (!record->areaId.isEmpty() && candidate.areaId == record->areaId) {
                area = candidate;
                break;
            }
        }
        if (!area && !areas.isEmpty())
            area = areas.first();
        if (!area)
            throw std::runtime_error("Không có khu vực");
        auto loadingTables = m_deps.scope->tables(area->areaId);
        const QList<PosTable> tables = co_await loadingTables;
        if (!guard)
            co_return;
        std::optional<PosTable> table;
        for (const PosTable& candidate : tables) {
            if (!record->tableId.isEmpty() && candidate.tableId == record->tableId) {
                table = candidate;
                break;
            }
        }
        auto loadingOrder = orders()->getOrderWithDetails(ids->accountKey, ids->locationId, record->orderId);
        const std::optional<Json> order = co_await loadingOrder;
        if (!guard)
            co_return;
        if (!order)
            throw std::runtime_error("Không tải được chi tiết đơn hàng");
        // The table is missing from the list, so one is built from the order first and the record
        // second. With recorded id T9 and no table id or names elsewhere, the id becomes T9 and
        // the name "Bàn T9".
        if (!table) {
            const QString recordName = record->tableName.value_or(QString());
            QString serverTableId = pos_json::readText(*order, {"table_id"}).trimmed();
            if (serverTableId.isEmpty())
                serverTableId = record->tableId.trimmed();
            const QString serverTableName = pos_json::readText(*order, {"table_name"}).trimmed();
            if (!serverTableId.isEmpty()) {
                const QString name = !serverTableName.isEmpty() ? serverTableName
                                     : !recordName.isEmpty()     ? recordName
                                                                 : QStringLiteral("Bàn ") + serverTableId;
                table = PosTable{serverTableId, name, 0};
            } else {
                // The empty id gives no table key, so the order is parked only when table
                // management is off, under the shared key.
                table = PosTable{QString(), recordName.isEmpty() ? QStringLiteral("Không có bàn") : recordName, 0};
            }
        }
        m_table = TablePosTableContext{area->areaId, area->areaName, *table};
        m_order.orderItems.clear();
        m_order.selectedCustomer.reset();
        // With the old id gone, applyOrderDataFromServer treats the order as a new one: it drops
        // the earlier payment reference and does not carry over the earlier discount percent.
        m_order.orderId.reset();
        m_order.orderCode.reset();
        const bool phone = m_ports.navigation && m_ports.navigation->isPhoneLayout();
        if (phone)
            m_mobileBottomNavIndex = 1;
        changed();
        if (!phone && m_ports.navigation)
            m_ports.navigation->setMainTab(1);
        const QString serverOrderId = pos_json::readText(*order, {"order_id"});
        applyOrderDataFromServer(*order, record->orderCode, serverOrderId.isEmpty() ? record->orderId : serverOrderId);
    } catch (...) {
        failure = tablePosFailureWords(std::current_exception());
    }
    // The exception may arrive after the controller is gone, so the guard is asked before
    // showError.
    if (failure && guard)
        showError(QStringLiteral("Không thể mở đơn trên màn bán hàng. Vui lòng thử lại.\n") + *failure);
}

QCoro::Task<> TablePosScreenController::consumePendingEditInvoice()
{
    QPointer<TablePosScreenController> guard(this);
    const std::optional<PendingEditInvoice> record = m_deps.scope->takePendingEditInvoice();
    if (!record)
        co_return;
    const auto session =
        m_deps.container ? m_deps.container->read(sessionManagerProvider)->currentSession() : std::nullopt;
    // A missing session is refused just like a user who is not the owner.
    if (!session || !session->config.isOwnerUser()) {
        if (m_ports.feedback)
            m_ports.feedback->showMessage(TablePosMessageKind::Info, kOnlyOwnerEditsInvoiceText, kTablePosErrorDuration);
        co_return;
    }
    std::optional<QString> failure;
    try {
        // Thrown into the handler below, so a missing loader ends in the same message as a failed
        // load.
        if (!m_deps.loadRawInvoice)
            throw std::runtime_error("no invoice source");
        auto loading = m_deps.loadRawInvoice(record->accountKey, record->locationId, record->invoiceId);
        const Json raw = co_await loading;
        if (!guard)
            co_return;
        // Parsed before any field is set: if it throws, the screen keeps what it showed.
        const PosInvoiceEditLoadResult result = PosInvoiceEditLoadResult::fromRawInvoice(raw);
        m_editingInvoiceId = record->invoiceId;
        m_editingRawInvoice = raw;
        m_editInvoiceDiscountAmount = result.invoiceDiscount;
        // The invoice comes with its discount as an amount; a percent chosen earlier is not its.
        m_editInvoiceDiscountPercent = 0;
        // A positive percent on the invoice stays, so 8 remains 8; 0 takes the session's default.
        m_editTaxPercent = result.taxPercent > 0 ? result.taxPercent : defaultSellVatPercentFromSession();
        m_table.areaId = result.areaId.isEmpty() ? std::nullopt : std::optional<QString>(result.areaId);
        m_table.areaName = result.areaName.isEmpty() ? std::nullopt : std::optional<QString>(result.areaName);
        m_table.table = result.table;
        m_order.orderItems.clear();
        for (const PosOrderItem& line : result.details)
            m_order.orderItems.append(normalizePosOrderItem(line));
        m_order.selectedCustomer = result.customer;
        m_order.orderNote = result.description;
        m_order.surchargeAmount = result.surchargeAmount;
        m_order.surchargePercent = result.surchargePercent;
        // An id left over from the order shown before would tie the invoice's lines to that order.
        m_order.orderId.reset();
        m_order.orderCode.reset();
        // The products come at index 0 during an invoice edit, as isProductSearchActive in
        // TablePosScreenNavigation also counts them.
        if (m_ports.navigation && m_ports.navigation->isPhoneLayout())
            m_mobileBottomNavIndex = 0;
        changed();
    } catch (...) {
        failure = tablePosFailureWords(std::current_exception());
    }
    if (failure && guard)
        showError(QStringLiteral("Không thể mở hóa đơn để sửa. Vui lòng thử lại.\n") + *failure);
}

void TablePosScreenController::completeInvoiceEdit()
{
    m_editingInvoiceId.reset();
    m_editingRawInvoice.reset();
    m_editInvoiceDiscountAmount = 0;
    m_editInvoiceDiscountPercent = 0;
    m_editTaxPercent = 0;
    clearOrderState();
    m_table = TablePosTableContext{};
    changed();
    // Comes after the edit fields and lines are cleared, since it does nothing while an invoice is
    // edited or lines are shown.
    restoreNoTableDraftIfNeeded();
    if (m_ports.navigation && m_ports.navigation->canPop())
        m_ports.navigation->pop();
}

void TablePosScreenController::resetCurrentOrder()
{
    const auto key = currentDraftKey();
    // Needs the order id, so it runs before clearOrderState. The table itself stays chosen.
    clearPrintedLabelSessions(m_table.table ? m_table.table->tableId : QString(), m_order.orderId);
    clearOrderState();
    // The draft goes first: the floor plan reads the drafts when it hears of the change.
    if (key)
        m_deps.scope->removeDraft(*key);
    changed();
}

QCoro::Task<> TablePosScreenController::clearOrderAfterPayment()
{
    resetCurrentOrder();
    co_return;
}

void TablePosScreenController::invalidatePendingTables()
{
    m_deps.scope->invalidatePendingTables();
}

// The labels printed before the order had its id were counted under its table (or the
// screen without one): they move to the order's key whether or not its panel is shown now.
void TablePosScreenController::moveLabelsToOrder(const std::optional<QString>& draftKey, const QString& orderId)
{
    // A null key and the shared key both leave the table id unset, so the counts are then taken
    // from the screen without a table.
    std::optional<QString> tableId;
    if (draftKey && *draftKey != kPosNoTableDraftKey)
        tableId = *draftKey;
    m_deps.scope->movePrintedLabelSession(resolvePosTableLabelPrintSessionKey(tableId),
                                          resolvePosOrderLabelPrintSessionKey(orderId, tableId));
}

void TablePosScreenController::clearPrintedLabelSessions(const QString& tableId, const std::optional<QString>& orderId)
{
    QStringList keys;
    if (orderId && !orderId->trimmed().isEmpty())
        keys << resolvePosOrderLabelPrintSessionKey(*orderId, tableId);
    // The table's key is cleared even when an order id is given, because labels printed before the
    // order had its id are counted there.
    keys << resolvePosTableLabelPrintSessionKey(tableId);
    m_deps.scope->clearPrintedLabelSessions(keys);
}

}  // namespace brix
