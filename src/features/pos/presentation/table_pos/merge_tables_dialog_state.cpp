#include "features/pos/presentation/table_pos/merge_tables_dialog_state.h"

#include "core/utils/number_formatter.h"
#include "sales/state/models/pos_json_readers.h"

namespace brix {

namespace {

QString mergeRowText(const Json& row, const char* key)
{
    return pos_json::readText(row, {key}).trimmed();
}

}  // namespace

QList<Json> mergeTableCandidates(const QList<Json>& openOrders, const QString& currentOrderId,
                                 const QString& selectedTableId)
{
    QList<Json> candidates;
    for (const Json& row : openOrders) {
        const QString orderId = pos_json::readText(row, {"order_id"});
        const QString tableId = pos_json::readText(row, {"table_id"});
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
    const QString name = mergeRowText(row, "table_name");
    return name.isEmpty() ? QStringLiteral("Bàn chưa đặt tên") : name;
}

QString MergeTablesDialogState::rowSubtitle(const Json& row)
{
    QString code = mergeRowText(row, "order_code");
    if (code.isEmpty())
        code = QStringLiteral("Đơn đang mở");
    const double amount = pos_json::parseDecimal(pos_json::readText(row, {"amount"})).value_or(0);
    return code + QStringLiteral(" • ") + NumberFormatter::formatNumber(amount) + QStringLiteral("đ");
}

QString MergeTablesDialogState::rowOrderId(const Json& row)
{
    return pos_json::readText(row, {"order_id"});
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
