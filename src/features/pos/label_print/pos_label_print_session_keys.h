#pragma once

#include <QString>

namespace brix {

// Keys of the printed-label memory: labels already printed for an order or for a table.
// "table:" and the trimmed id, or "local" without a table id.
QString resolvePosTableLabelPrintSessionKey(const QString& tableId);
// "order:" and the trimmed id; an empty id falls back to the table key.
QString resolvePosOrderLabelPrintSessionKey(const QString& orderId, const QString& tableId = {});

}  // namespace brix
