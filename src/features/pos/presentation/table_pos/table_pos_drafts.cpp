#include "features/pos/presentation/table_pos/table_pos_drafts.h"

#include "features/pos/presentation/table_pos/payment/order_payment_rules.h"
#include "features/pos/presentation/table_pos/table_pos_invoice_editing.h"
#include "printouts/label_print/pos_label_print_order_utils.h"
#include "sales/state/models/pos_order_item_rules.h"

namespace brix {

std::optional<QString> TablePosDrafts::currentDraftKey() const
{
    return m_ctx.draftKey();
}

void TablePosDrafts::persistCurrentTableDraft()
{
    if (m_editing.isEditing() || !m_ctx.deps.scope)
        return;
    const auto key = currentDraftKey();
    if (!key)
        return;
    // A paid order (its payment recorded while it is still shown) is no order to keep.
    const bool paid = m_ctx.order.orderId && m_ctx.isPaidOrder(*m_ctx.order.orderId);
    if (m_ctx.order.isEmptyForDrafts() || paid)
        m_ctx.deps.scope->removeDraft(*key);
    else
        m_ctx.deps.scope->upsertDraft(*key, m_ctx.order);
}

void TablePosDrafts::applyDraftToState(const TablePosOrderState& draft)
{
    m_ctx.order = draft;
    for (PosOrderItem& line : m_ctx.order.orderItems)
        line = normalizePosOrderItem(line);
}

void TablePosDrafts::restoreNoTableDraftIfNeeded()
{
    const TablePosOrderState& order = m_ctx.order;
    if (m_ctx.tableManagementEnabled() || m_editing.isEditing() || !order.orderItems.isEmpty() || order.orderId)
        return;
    if (const auto draft = m_ctx.deps.scope->draft(kPosNoTableDraftKey)) {
        applyDraftToState(*draft);
        m_ctx.changed();
    }
}

std::optional<TablePosOrderState> TablePosDrafts::draftOfTable(const QString& tableId)
{
    auto draft = m_ctx.deps.scope->draft(tableId);
    // The kept draft of an order paid meanwhile (its screen closed while the receipt was
    // printing, or before the sale's answer) is no open order any more, deleted since or not.
    if (draft && draft->orderId && m_ctx.isPaidOrder(*draft->orderId)) {
        m_ctx.deps.scope->removeDraft(tableId);
        draft.reset();
    }
    return draft;
}

void TablePosDrafts::dropDraftsOfPaidOrders(const QString& deletedOrderId)
{
    const auto& scope = m_ctx.deps.scope;
    if (!scope)
        return;
    for (const QString& key : scope->draftKeys()) {
        const auto draft = scope->draft(key);
        if (!draft || !draft->orderId)
            continue;
        if ((!deletedOrderId.isEmpty() && *draft->orderId == deletedOrderId) || m_ctx.isPaidOrder(*draft->orderId))
            scope->removeDraft(key);
    }
}

QString TablePosDrafts::paymentReferenceFor(const std::optional<QString>& orderCode, qint64 accountId,
                                            const QDateTime& now)
{
    if (orderCode && !orderCode->trimmed().isEmpty())
        return paymentReferenceCode(orderCode, accountId, now);
    if (!m_ctx.order.paymentReference) {
        m_ctx.order.paymentReference = paymentReferenceCode(std::nullopt, accountId, now);
        persistCurrentTableDraft();
    }
    return *m_ctx.order.paymentReference;
}

void TablePosDrafts::resetCurrentOrder()
{
    const auto key = currentDraftKey();
    clearPrintedLabelSessions(m_ctx.table.table ? m_ctx.table.table->tableId : QString(), m_ctx.order.orderId);
    m_ctx.order = TablePosOrderState{};
    // The draft goes first: the floor plan reads the drafts when it hears of the change.
    if (key)
        m_ctx.deps.scope->removeDraft(*key);
    m_ctx.changed();
}

// The labels printed before the order had its id were counted under its table (or the
// screen without one): they move to the order's key whether or not its panel is shown now.
void TablePosDrafts::moveLabelsToOrder(const std::optional<QString>& draftKey, const QString& orderId)
{
    std::optional<QString> tableId;
    if (draftKey && *draftKey != kPosNoTableDraftKey)
        tableId = *draftKey;
    m_ctx.deps.scope->movePrintedLabelSession(resolvePosTableLabelPrintSessionKey(tableId),
                                              resolvePosOrderLabelPrintSessionKey(orderId, tableId));
}

void TablePosDrafts::clearPrintedLabelSessions(const QString& tableId, const std::optional<QString>& orderId)
{
    QStringList keys;
    if (orderId && !orderId->trimmed().isEmpty())
        keys << resolvePosOrderLabelPrintSessionKey(*orderId, tableId);
    keys << resolvePosTableLabelPrintSessionKey(tableId);
    m_ctx.deps.scope->clearPrintedLabelSessions(keys);
}

}  // namespace brix
