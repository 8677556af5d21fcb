/*
 * Picks the open orders that can join the current one and holds which of them are ticked.
 * Candidates are filtered once, before the state is built, and the rows then stay fixed. Ticking
 * changes only the list of order ids, from which the confirm text and the enabled state are
 * derived.
 */
#include "features/pos/presentation/table_pos/merge_tables_dialog_state.h"

#include "core/utils/number_formatter.h"

namespace brix {

QList<OpenOrderRowTexts> mergeTableCandidates(const QList<Json>& openOrders, const QString& currentOrderId,
                                              const QString& selectedTableId)
{
    QList<OpenOrderRowTexts> candidates;
    for (const Json& row : openOrders) {
        OpenOrderRowTexts texts = readOpenOrderRowTexts(row);
        // Both references point into `texts`, so they must not be read after it is moved into the
        // list.
        const QString& orderId = texts.orderId;
        const QString& tableId = texts.tableId;
        if (!orderId.isEmpty() && orderId != currentOrderId && !tableId.isEmpty() && tableId != selectedTableId)
            candidates.append(std::move(texts));
    }
    return candidates;
}

MergeTablesDialogState::MergeTablesDialogState(QList<OpenOrderRowTexts> candidates, QString targetTableName)
    : m_rows(std::move(candidates)), m_targetTableName(std::move(targetTableName))
{
}

QString MergeTablesDialogState::intro() const
{
    return QStringLiteral("Chọn các bàn cần gộp vào ") + m_targetTableName +
           QStringLiteral(". Các bàn được chọn sẽ được giải phóng sau khi gộp.");
}

QString MergeTablesDialogState::rowTitle(const OpenOrderRowTexts& row)
{
    const QString name = row.tableName.trimmed();
    return name.isEmpty() ? QStringLiteral("Bàn chưa đặt tên") : name;
}

QString MergeTablesDialogState::rowSubtitle(const OpenOrderRowTexts& row)
{
    QString code = row.orderCode.trimmed();
    if (code.isEmpty())
        code = QStringLiteral("Đơn đang mở");
    return code + QStringLiteral(" • ") + NumberFormatter::formatNumber(row.amount) + QStringLiteral("đ");
}

// removeOne() returns false when the id was not there, so one call both tests and unticks. An
// order ticked again goes to the end: ticking A, B, A, A leaves B, A.
void MergeTablesDialogState::toggle(const OpenOrderRowTexts& row)
{
    const QString& id = row.orderId;
    if (!m_chosen.removeOne(id))
        m_chosen.append(id);
}

QString MergeTablesDialogState::confirmText() const
{
    if (m_chosen.isEmpty())
        return QStringLiteral("Gộp bàn");
    return QStringLiteral("Gộp %1 bàn").arg(m_chosen.size());
}

}  // namespace brix
