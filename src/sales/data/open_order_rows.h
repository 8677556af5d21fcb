#pragma once

// The fields of an open sales order row as the back office lists it (its order search). The
// rows are kept as they came (PendingOrdersSearchResult) and read field by field here.

#include "platform/json/json.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace brix {

// "order_id" and "table_id" as text; none when absent or null.
std::optional<QString> openOrderRowId(const Json& row);
std::optional<QString> openOrderRowTableId(const Json& row);

// The open order of table `tableId` among the rows of that table's search: the first row's
// "order_id" not in `passOver` (paid orders the back office still holds), "" when none. A
// row without an order id, or naming another table, leaves the table's open order unknown,
// never absent: throws the unreadable answer.
QString tableOpenOrderId(const QList<Json>& rows, const QString& tableId, const QStringList& passOver);

// "amount" and "tax_amount" as the search's totals count them: numbers as they are, texts
// read as a real or an integer, anything else 0.
double openOrderRowAmount(const Json& row);
double openOrderRowTaxAmount(const Json& row);

// An open order row as a list of them shows it: texts as given ("" when absent or null),
// the amount parsed from its text as a decimal (0 when it does not parse).
struct OpenOrderRowTexts {
    QString orderId;
    QString tableId;
    QString tableName;
    QString orderCode;
    double amount = 0;

    bool operator==(const OpenOrderRowTexts&) const = default;
};
OpenOrderRowTexts readOpenOrderRowTexts(const Json& row);

}  // namespace brix
