#pragma once

// The orders parked on this device, one per table (and one for the screen without
// tables), and the item labels printed for them: the order taken is kept under its table's
// key as it changes, comes back when its table is chosen again, and leaves with its labels
// once paid, cancelled or deleted.

#include "features/pos/presentation/table_pos/table_pos_selling_context.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace brix {

class TablePosInvoiceEditing;

class TablePosDrafts {
public:
    TablePosDrafts(TablePosSellingContext& context, const TablePosInvoiceEditing& editing)
        : m_ctx(context), m_editing(editing)
    {
    }

    // The chosen table's key; the screen's own without table management; none else.
    std::optional<QString> currentDraftKey() const;
    // The order kept under its key, or dropped there once it holds nothing to keep or is paid.
    void persistCurrentTableDraft();
    void applyDraftToState(const TablePosOrderState& draft);
    void restoreNoTableDraftIfNeeded();
    // The table's kept order; none when there is none or its order was paid meanwhile.
    std::optional<TablePosOrderState> draftOfTable(const QString& tableId);
    // Drops the kept drafts of paid orders, and of the order just deleted.
    void dropDraftsOfPaidOrders(const QString& deletedOrderId = {});
    // The sale's reference: the server order's code, else the one made for this order the
    // first time it was asked for (kept with the order's draft).
    QString paymentReferenceFor(const std::optional<QString>& orderCode, qint64 accountId, const QDateTime& now);
    // The order and its labels forgotten, its draft first.
    void resetCurrentOrder();

    // Labels printed before the order had its id move to the order's key.
    void moveLabelsToOrder(const std::optional<QString>& draftKey, const QString& orderId);
    void clearPrintedLabelSessions(const QString& tableId, const std::optional<QString>& orderId = std::nullopt);

private:
    TablePosSellingContext& m_ctx;
    const TablePosInvoiceEditing& m_editing;
};

}  // namespace brix
