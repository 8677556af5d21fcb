/*
 * Builds the string keys under which printed labels are remembered, an order id taking precedence
 * over a table id.
 */
#include "features/pos/label_print/pos_label_print_session_keys.h"

namespace brix {

QString resolvePosTableLabelPrintSessionKey(const QString& tableId)
{
    const QString id = tableId.trimmed();
    return id.isEmpty() ? QStringLiteral("local") : QStringLiteral("table:") + id;
}

QString resolvePosOrderLabelPrintSessionKey(const QString& orderId, const QString& tableId)
{
    // An order id of blanks alone counts as missing.
    const QString id = orderId.trimmed();
    return id.isEmpty() ? resolvePosTableLabelPrintSessionKey(tableId) : QStringLiteral("order:") + id;
}

}  // namespace brix
