#include "features/pos/presentation/table_pos/table_pos_order_mirror.h"
#include "features/pos/presentation/table_pos/table_pos_screen_controller_internal.h"

#include "common_widgets/load_failure.h"
#include "core/exceptions/app_exception.h"
#include "core/network/remote_error_mapper.h"
#include "localization/app_localizations.h"
#include "features/pos/presentation/table_pos/payment/paid_orders_view.h"
#include "features/pos/presentation/table_pos/table_pos_drafts.h"
#include "features/pos/presentation/table_pos/table_pos_invoice_editing.h"
#include "features/pos/presentation/table_pos/table_pos_save_queue.h"
#include "platform/async/detach.h"
#include "sales/data/sales_order_bodies.h"
#include "sales/data/sales_order_replies.h"
#include "sales/domain/repositories/order_repository.h"
#include "sales/data/pos_order_readers.h"
#include "sales/state/models/pos_order_item_rules.h"

#include <QDebug>
#include <QPointer>

#include <cmath>
#include <utility>

namespace brix {

namespace {

constexpr TextPair kOpenOrderUnknown{
    "Không tải được đơn đang mở của bàn này. Đơn chưa được lưu lên hệ thống cho đến khi tải lại được.",
    "The open order of this table could not be loaded. The order is not saved to the system until it loads."};
constexpr TextPair kKeptOrderGone{
    "Đơn của bàn này không còn trên hệ thống (đã được thanh toán hoặc đóng ở máy khác).",
    "This table's order is no longer on the system (it was paid or closed on another till)."};
constexpr TextPair kKeptOrderGoneLinesKept{
    "Đơn của bàn này không còn trên hệ thống (đã được thanh toán hoặc đóng ở máy khác). Các món chưa được lưu "
    "lên đơn đó được giữ lại thành đơn mới.",
    "This table's order is no longer on the system (it was paid or closed on another till). The items that were "
    "never saved to it are kept as a new order."};
constexpr TextPair kStoreMissing{"Thiếu thông tin cửa hàng. Vui lòng đăng xuất và đăng nhập lại.",
                                 "The store's details are missing. Please sign out and sign in again."};
constexpr TextPair kOrderNotCreated{"Không tạo được đơn hàng trên hệ thống.", "The order could not be created on the system."};
// Followed by what failed, in the shop's words.
constexpr TextPair kOrderNotSaved{"Không lưu được đơn hàng lên hệ thống: ", "Could not save the order to the system: "};
constexpr TextPair kOrderNotDeleted{"Không thể xóa đơn hàng trên hệ thống: ", "Could not delete the order on the system: "};

QString mirrorText(const TextPair& pair)
{
    return AppLocalizations::of()(pair);
}

// Whether a failed create may still have made the order: no answer came (a lost
// connection, a time-out), the answer could not be read, or the server failed (5xx) after
// perhaps storing it. Only the back office's refusal says that nothing was made.
bool createMayHaveLanded(const std::exception_ptr& error)
{
    if (isUnreadableReply(error))
        return true;
    switch (loadFailureKind(error)) {
    case LoadFailureKind::refused:
        break;
    case LoadFailureKind::sessionEnded:
        return false;
    default:
        return true;
    }
    try {
        std::rethrow_exception(error);
    } catch (const ServerException& e) {
        return e.code() && e.code()->toInt() >= 500;
    } catch (...) {
    }
    return false;
}

// Whether `lines` hold every one of `part`, each at least in its quantity.
bool holdsOrderLines(const QList<PosOrderItem>& lines, const QList<PosOrderItem>& part)
{
    for (const PosOrderItem& wanted : part) {
        double held = 0;
        for (const PosOrderItem& line : lines) {
            if (posOrderItemsAreMergeable(line, wanted))
                held += line.quantity;
        }
        if (held + 0.005 < wanted.quantity)
            return false;
    }
    return true;
}

}  // namespace

TablePosOrderMirror::TablePosOrderMirror(TablePosSellingContext& context, TablePosDrafts& drafts,
                                         const TablePosInvoiceEditing& editing)
    : m_ctx(context), m_drafts(drafts), m_editing(editing)
{
    m_saves = new TablePosSaveQueue([this](bool feedback) { return saveOnce(feedback); }, this);
}

TablePosOrderMirror::~TablePosOrderMirror() = default;

bool TablePosOrderMirror::isSaving() const
{
    return m_saves->isSaving();
}

bool TablePosOrderMirror::isLoading() const
{
    return m_pendingOrderLoad && !m_pendingOrderLoad->isSettled();
}

QCoro::Task<bool> TablePosOrderMirror::syncOrderWithServer(bool showFeedbackOnError)
{
    auto saving = m_saves->save(showFeedbackOnError);
    co_return co_await saving;
}

void TablePosOrderMirror::saveQuietlyInBackground(const QString& what)
{
    if (m_ctx.order.orderItems.isEmpty())
        return;
    brix::async::detach(
        [](QPointer<TablePosOrderMirror> self) -> QCoro::Task<> {
            if (!self)
                co_return;
            auto saving = self->syncOrderWithServer(false);
            co_await saving;
        }(this),
        what);
}

QCoro::Task<bool> TablePosOrderMirror::saveOnce(bool showFeedbackOnError)
{
    QPointer<TablePosOrderMirror> guard(this);
    TablePosOrderState& order = m_ctx.order;
    const TablePosTableContext& table = m_ctx.table;
    if (m_editing.isEditing() || order.orderItems.isEmpty())
        co_return false;
    if (m_ctx.tableManagementEnabled() && (!table.table || !table.areaId))
        co_return false;
    const auto ids = m_ctx.sessionIds();
    if (!ids)
        co_return false;
    if (!ids->config.accountId) {
        if (showFeedbackOnError)
            m_ctx.showError(mirrorText(kStoreMissing));
        co_return false;
    }

    // A table whose open order could not be loaded gets no second order: load it first.
    if (!order.orderId && table.table && isOpenOrderUnknown(table.table->tableId)) {
        const QString tableId = table.table->tableId;
        // Under a payment's wait the payment says what counts.
        auto retry = loadPendingOrderForTable(tableId, true, m_quietWaits == 0);
        co_await retry;
        if (!guard)
            co_return false;
        // The failed load has said so already.
        if (!order.orderId && table.table && isOpenOrderUnknown(table.table->tableId))
            co_return false;
        auto again = saveOnce(showFeedbackOnError);
        co_return co_await again;
    }

    const std::shared_ptr<OrderRepository> repository = m_ctx.orders();
    const std::optional<QString> sentDraftKey = m_drafts.currentDraftKey();
    const QList<PosOrderItem> sentLines = order.orderItems;
    const double invoiceDiscount = m_editing.activeInvoiceLevelDiscount();
    // A create that may have made the order without saying so leaves its table's open order
    // unknown: the next save reads it before creating anything.
    const bool creatingOrder = !order.orderId;
    const QString sentTableId = table.table ? table.table->tableId : QString();
    bool createUnanswered = false;
    std::optional<QString> failure;
    try {
        if (!order.orderId) {
            const Json body = buildTablePosCreateOrderBody(ids->config, table, order, invoiceDiscount, m_ctx.today());
            auto creating = repository->createOrder(ids->accountKey, body);
            const std::optional<CreateOrderResult> created = co_await creating;
            if (!guard)
                co_return false;
            if (!created) {
                // Taken without an order id: the order may well be there.
                markCreateUnanswered(sentTableId, sentLines);
                if (showFeedbackOnError && m_quietWaits == 0)
                    m_ctx.showError(mirrorText(kOrderNotCreated));
                co_return false;
            }
            if (m_drafts.currentDraftKey() == sentDraftKey && !order.orderId) {
                order.orderId = created->orderId;
                if (created->orderCode)
                    order.orderCode = created->orderCode;
                order.savedItems = sentLines;
                m_drafts.moveLabelsToOrder(sentDraftKey, created->orderId);
                m_ctx.changed();
                m_drafts.persistCurrentTableDraft();
            } else if (sentDraftKey) {
                // The cashier moved on meanwhile: the created order belongs to the order
                // parked under the key it was sent for.
                if (auto parked = m_ctx.deps.scope->draft(*sentDraftKey); parked && !parked->orderId) {
                    parked->orderId = created->orderId;
                    if (created->orderCode)
                        parked->orderCode = created->orderCode;
                    parked->savedItems = sentLines;
                    m_ctx.deps.scope->upsertDraft(*sentDraftKey, *parked);
                    m_drafts.moveLabelsToOrder(sentDraftKey, created->orderId);
                }
            }
        } else {
            const QString orderIdText = *order.orderId;
            const bool withTable = m_ctx.tableManagementEnabled() && table.table.has_value();
            const Json body = buildTablePosUpdateOrderBody(ids->config, table, withTable, order, invoiceDiscount);
            auto updating = repository->updateOrder(ids->accountKey, ids->locationId, orderIdText, body);
            co_await updating;
            if (!guard)
                co_return false;
            if (m_drafts.currentDraftKey() == sentDraftKey) {
                if (order.orderId == orderIdText)
                    order.savedItems = sentLines;
            } else if (sentDraftKey) {
                if (auto parked = m_ctx.deps.scope->draft(*sentDraftKey); parked && parked->orderId == orderIdText) {
                    parked->savedItems = sentLines;
                    m_ctx.deps.scope->upsertDraft(*sentDraftKey, *parked);
                }
            }
            m_drafts.persistCurrentTableDraft();
        }
    } catch (...) {
        createUnanswered = creatingOrder && createMayHaveLanded(std::current_exception());
        // The back office's own words when it refused, else what failed in the shop's words.
        const QString words = tablePosFailureWords(std::current_exception());
        failure = !backOfficeReason(std::current_exception())
                      ? mirrorText(kOrderNotSaved) + words
                      : words;
    }
    if (!guard)
        co_return false;
    if (failure) {
        if (createUnanswered)
            markCreateUnanswered(sentTableId, sentLines);
        if (showFeedbackOnError && m_quietWaits == 0)
            m_ctx.showError(*failure);
        co_return false;
    }
    m_ctx.deps.scope->invalidatePendingTables();
    co_return true;
}

void TablePosOrderMirror::markCreateUnanswered(const QString& tableId, const QList<PosOrderItem>& sentLines)
{
    // Without a table there is no open order to read it by.
    if (tableId.isEmpty())
        return;
    m_unknownOpenOrderTables.insert(tableId);
    m_unansweredCreates.insert(tableId, sentLines);
    m_ctx.changed();
}

QCoro::Task<> TablePosOrderMirror::saveKeptOrder(TablePosTableContext place, TablePosOrderState kept)
{
    QPointer<TablePosOrderMirror> guard(this);
    if (!kept.orderId || kept.orderItems.isEmpty())
        co_return;
    const auto ids = m_ctx.sessionIds();
    if (!ids || !ids->config.accountId)
        co_return;
    const double invoiceDiscount = capPosInvoiceLevelDiscount(
        resolvePosInvoiceLevelDiscount(kept.invoiceDiscountAmount, kept.invoiceDiscountPercent,
                                       kept.subtotalBeforeLineDiscount()),
        kept.netSubtotal());
    const bool withTable = m_ctx.tableManagementEnabled() && place.table.has_value();
    const Json body = buildTablePosUpdateOrderBody(ids->config, place, withTable, kept, invoiceDiscount);
    const std::shared_ptr<OrderRepository> repository = m_ctx.orders();
    try {
        auto updating = repository->updateOrder(ids->accountKey, ids->locationId, *kept.orderId, body);
        co_await updating;
    } catch (...) {
        qDebug().noquote() << "TablePosOrderMirror: kept order not saved:" << exceptionText(std::current_exception());
        co_return;
    }
    if (!guard)
        co_return;
    m_ctx.deps.scope->invalidatePendingTables();
}

QCoro::Task<TablePosSavedOrderRef> TablePosOrderMirror::ensurePendingOrderSaved(TablePosSaveFeedback feedback)
{
    QPointer<TablePosOrderMirror> guard(this);
    const bool quiet = feedback == TablePosSaveFeedback::quiet;
    struct QuietWait {
        QPointer<TablePosOrderMirror> mirror;
        explicit QuietWait(TablePosOrderMirror* m, bool on) : mirror(on ? m : nullptr)
        {
            if (mirror)
                ++mirror->m_quietWaits;
        }
        ~QuietWait()
        {
            if (mirror)
                --mirror->m_quietWaits;
        }
        QuietWait(const QuietWait&) = delete;
        QuietWait& operator=(const QuietWait&) = delete;
    } quietWait(this, quiet);
    // The order saved is the one shown now; the cashier may open another table meanwhile.
    const std::optional<QString> savedKey = m_drafts.currentDraftKey();
    if (auto load = m_pendingOrderLoad) {
        try {
            auto waiting = load->wait();
            co_await waiting;
        } catch (const AppException&) {
        }
        if (!guard)
            co_return TablePosSavedOrderRef{};
    }
    if (!m_ctx.order.orderItems.isEmpty()) {
        auto saving = syncOrderWithServer(!quiet);
        co_await saving;
        if (!guard)
            co_return TablePosSavedOrderRef{};
    }
    if (m_drafts.currentDraftKey() != savedKey) {
        // Another table is shown by now: the order saved is the one kept under its table.
        const std::optional<TablePosOrderState> kept = savedKey ? m_ctx.deps.scope->draft(*savedKey) : std::nullopt;
        co_return kept ? TablePosSavedOrderRef{kept->orderCode, kept->orderId} : TablePosSavedOrderRef{};
    }
    co_return TablePosSavedOrderRef{m_ctx.order.orderCode, m_ctx.order.orderId};
}

QCoro::Task<bool> TablePosOrderMirror::deleteCurrentOrderFromServer()
{
    QPointer<TablePosOrderMirror> guard(this);
    // A create still on its way would otherwise leave an order behind on the server.
    if (m_saves->isSaving()) {
        auto settling = m_saves->save(false);
        co_await settling;
        if (!guard)
            co_return false;
    }
    const QString tableId = m_ctx.table.table ? m_ctx.table.table->tableId : QString();
    if (!m_ctx.order.orderId) {
        m_drafts.clearPrintedLabelSessions(tableId);
        co_return true;
    }
    const auto ids = m_ctx.sessionIds();
    if (!ids)
        co_return false;
    const QString orderIdText = *m_ctx.order.orderId;
    std::optional<QString> failure;
    try {
        auto deleting = m_ctx.orders()->deleteOrder(ids->accountKey, ids->locationId, orderIdText);
        co_await deleting;
    } catch (...) {
        // The back office's own words when it refused, else what failed in the shop's words.
        const QString words = tablePosFailureWords(std::current_exception());
        failure = !backOfficeReason(std::current_exception())
                      ? mirrorText(kOrderNotDeleted) + words
                      : words;
    }
    if (!guard)
        co_return !failure;
    if (failure) {
        m_ctx.showError(*failure);
        co_return false;
    }
    m_drafts.clearPrintedLabelSessions(tableId, orderIdText);
    co_return true;
}

QCoro::Task<bool> TablePosOrderMirror::saveOrDeleteAfterLineChange(bool clearOrderFields)
{
    QPointer<TablePosOrderMirror> guard(this);
    TablePosOrderState& order = m_ctx.order;
    if (!order.orderItems.isEmpty()) {
        auto saving = syncOrderWithServer(false);
        co_await saving;
        co_return true;
    }
    auto deleting = deleteCurrentOrderFromServer();
    const bool removed = co_await deleting;
    if (!guard || !removed)
        co_return removed;
    order.orderId.reset();
    order.orderCode.reset();
    order.selectedCustomer.reset();
    if (clearOrderFields) {
        order.orderNote.clear();
        order.surchargeAmount = 0;
        order.surchargePercent = 0;
        order.invoiceDiscountAmount = 0;
        order.invoiceDiscountPercent = 0;
    }
    m_ctx.changed();
    // The parked copy still names the deleted order.
    m_drafts.persistCurrentTableDraft();
    m_ctx.deps.scope->invalidatePendingTables();
    co_return true;
}

void TablePosOrderMirror::applyOrderDataFromServer(const Json& order, const std::optional<QString>& orderCode,
                                                   const QString& orderId)
{
    TablePosOrderState& shown = m_ctx.order;
    const PosServerOrder read = readPosServerOrder(order);
    const QString code = orderCode ? *orderCode : read.orderCode;
    // How the invoice discount was given is known only where it was given: the kept draft of
    // this same order. Its percent stays while the server's order carries that percent, so
    // that the discount keeps following the lines.
    double discountPercent = 0;
    if (shown.orderId == orderId && shown.invoiceDiscountPercent > 0) {
        const double serverPercent = readPosServerOrderReductionPercent(order);
        if (std::abs(serverPercent - shown.invoiceDiscountPercent) < 0.0005)
            discountPercent = shown.invoiceDiscountPercent;
    }

    if (shown.orderId != orderId)
        shown.paymentReference.reset();
    shown.orderId = orderId;
    shown.orderCode = code.isEmpty() ? std::nullopt : std::optional<QString>(code);
    shown.orderItems.clear();
    for (const PosOrderItem& line : read.lines)
        shown.orderItems.append(normalizePosOrderItem(line));
    shown.savedItems = shown.orderItems;
    shown.selectedCustomer = read.customer;
    shown.orderNote = read.note;
    // A surcharge given as a percent goes out with its percent and its amount of the moment;
    // given as an amount, with no percent. The percent read back wins again.
    shown.surchargePercent = read.surchargePercent;
    shown.surchargeAmount = read.surchargePercent > 0 ? 0 : read.surchargeAmount;
    shown.invoiceDiscountAmount = read.invoiceDiscount;
    shown.invoiceDiscountPercent = discountPercent;
    m_ctx.changed();
    m_drafts.persistCurrentTableDraft();
}

void TablePosOrderMirror::offerUnsavedLinesAsNewOrder(const QString& tableId)
{
    TablePosOrderState& shown = m_ctx.order;
    const QString goneOrderId = shown.orderId.value_or(QString());
    // Both sides as the shown lines are kept (a restored draft's lines are normalised).
    QList<PosOrderItem> saved;
    for (const PosOrderItem& line : shown.savedItems)
        saved.append(normalizePosOrderItem(line));
    TablePosOrderState fresh;
    fresh.orderItems = posOrderItemsBeyond(shown.orderItems, std::move(saved), [this](const PosOrderItem& l, double q) {
        return m_ctx.lineWithQuantity(l, q);
    });
    if (fresh.orderItems.isEmpty())
        m_drafts.clearPrintedLabelSessions(tableId, goneOrderId);
    shown = fresh;
    m_ctx.changed();
    m_drafts.persistCurrentTableDraft();
    if (m_ctx.ports.feedback) {
        m_ctx.ports.feedback->hideCurrentMessage();
        m_ctx.ports.feedback->showMessage(TablePosMessageKind::Warning,
                                          mirrorText(shown.orderItems.isEmpty() ? kKeptOrderGone : kKeptOrderGoneLinesKept),
                                          kTablePosErrorDuration);
    }
}

QCoro::Task<> TablePosOrderMirror::loadForChosenTable(QString tableId)
{
    auto pending = std::make_shared<TablePosPendingResult>();
    m_pendingOrderLoad = pending;
    // What was added while the table's open order was unknown joins it once it is read.
    const bool keepShownLines = isOpenOrderUnknown(tableId);
    std::exception_ptr failure;
    try {
        auto loading = loadPendingOrderForTable(tableId, keepShownLines);
        co_await loading;
    } catch (...) {
        failure = std::current_exception();
    }
    pending->settle(!failure, failure);
    if (failure)
        std::rethrow_exception(failure);
}

QCoro::Task<> TablePosOrderMirror::loadPendingOrderForTable(QString tableId, bool keepShownLines, bool tellFailure)
{
    QPointer<TablePosOrderMirror> guard(this);
    const auto ids = m_ctx.sessionIds();
    if (!ids)
        co_return;
    const PaidOrdersView& paidOrders = *m_ctx.paidOrders;
    // The kept order this read can speak of: one the back office held before it was asked.
    const std::optional<QString> keptOrderId = m_ctx.order.orderId;
    std::optional<Json> order;
    bool failed = false;
    try {
        auto loading = m_ctx.orders()->getPendingOrderWithDetailsForTable(ids->accountKey, ids->locationId, tableId,
                                                                          paidOrders.awaitingDeletion(ids->accountKey));
        order = co_await loading;
    } catch (const AppException&) {
        failed = true;
    }
    if (!guard || !m_ctx.table.table || m_ctx.table.table->tableId != tableId)
        co_return;
    if (failed) {
        // Until the table's open order is known no order is created for it.
        m_unknownOpenOrderTables.insert(tableId);
        m_ctx.changed();
        if (tellFailure)
            m_ctx.showError(mirrorText(kOpenOrderUnknown));
        co_return;
    }
    if (m_unknownOpenOrderTables.remove(tableId))
        m_ctx.changed();
    // The lines of a create that got no answer, which the order read may hold already.
    const std::optional<QList<PosOrderItem>> unanswered =
        m_unansweredCreates.contains(tableId) ? std::optional(m_unansweredCreates.take(tableId)) : std::nullopt;
    // Paid orders the back office still holds were passed over (the table's next open
    // order, if any, is the one shown); the account's worker deletes them.
    if (order) {
        const QString found = readPosServerOrderPlace(*order).orderId;
        if (!found.isEmpty() && paidOrders.isAwaitingDeletion(ids->accountKey, found))
            order.reset();
    }
    TablePosOrderState& shownOrder = m_ctx.order;
    if (!order) {
        // The kept order is no longer open there (another till paid, closed or moved it):
        // it is not this table's order to pay.
        if (keptOrderId && shownOrder.orderId == keptOrderId && !m_ctx.isPaidOrder(*keptOrderId)) {
            offerUnsavedLinesAsNewOrder(tableId);
            co_return;
        }
        if (shownOrder.orderItems.isEmpty() && !shownOrder.orderId)
            m_drafts.clearPrintedLabelSessions(tableId);
        co_return;
    }
    const QString orderIdText = readPosServerOrderPlace(*order).orderId;
    if (orderIdText.isEmpty())
        co_return;
    // Lines added while the open order was unknown join it rather than being lost.
    QList<PosOrderItem> shown =
        keepShownLines && !shownOrder.orderId ? shownOrder.orderItems : QList<PosOrderItem>{};
    applyOrderDataFromServer(*order, std::nullopt, orderIdText);
    const PosOrderItemQuantityCopy withQuantity = [this](const PosOrderItem& l, double q) {
        return m_ctx.lineWithQuantity(l, q);
    };
    // An order holding the lines of the unanswered create is the one it made: only what
    // came after them joins.
    if (unanswered && holdsOrderLines(shownOrder.orderItems, *unanswered))
        shown = posOrderItemsBeyond(shown, *unanswered, withQuantity);
    if (!shown.isEmpty()) {
        for (const PosOrderItem& line : shown)
            addPosOrderItemMerging(shownOrder.orderItems, line, withQuantity);
        m_ctx.changed();
        m_drafts.persistCurrentTableDraft();
    }
}

}  // namespace brix
