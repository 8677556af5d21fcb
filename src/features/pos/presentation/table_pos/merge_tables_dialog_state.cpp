#include "features/pos/presentation/table_pos/merge_tables_dialog_state.h"

#include "core/utils/number_formatter.h"
#include "sales/data/open_order_rows.h"

namespace brix {

QList<Json> mergeTableCandidates(const QList<Json>& openOrders, const QString& currentOrderId,
                                 const QString& selectedTableId)
{
    QList<Json> candidates;
    for (const Json& row : openOrders) {
        const OpenOrderRowTexts texts = readOpenOrderRowTexts(row);
        const QString& orderId = texts.orderId;
        const QString& tableId = texts.tableId;
        if (!orderId.isEmpty() && orderId != currentOrderId && !tableId.isEmpty() && tableId != selectedTableId)
            candidates.append(row);
    }
    return candidates;
}

MergeTablesDialogState::MergeTablesDialogState(QList<Json> candidates, QString targetTableName)
    : m_rows(std::move(candidates)), m_targetTableName(std::move(targetTableName))
{
}

QString MergeTablesDialogState::intro() const
{
    return QStringLiteral("Chọn các bàn cần gộp vào ") + m_targetTableName +
           QStringLiteral(". Các bàn được chọn sẽ được giải phóng sau khi gộp.");
}

QString MergeTablesDialogState::rowTitle(const Json& row)
{
    const QString name = readOpenOrderRowTexts(row).tableName.trimmed();
    return name.isEmpty() ? QStringLiteral("Bàn chưa đặt tên") : name;
}

QString MergeTablesDialogState::rowSubtitle(const Json& row)
{
    const OpenOrderRowTexts texts = readOpenOrderRowTexts(row);
    QString code = texts.orderCode.trimmed();
    if (code.isEmpty())
        code = QStringLiteral("Đơn đang mở");
    return code + QStringLiteral(" • ") + NumberFormatter::formatNumber(texts.amount) + QStringLiteral("đ");
}

QString MergeTablesDialogState::rowOrderId(const Json& row)
{
    return readOpenOrderRowTexts(row).orderId;
}

void MergeTablesDialogState::toggle(const Json& row)
{
    const QString id = rowOrderId(row);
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
