#pragma once

// What the unpaid-orders hub and the unpaid orders report make of the open order rows: the
// lookup lists' filter and the order times' text.

#include "features/reports/data/unpaid_order_records.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace brix {

// The rows of a lookup list for a query: the query trimmed and lower-cased; when not empty
// only rows whose order code, order name, customer name or table name contains it
// (lower-cased, accents kept). Rows with an order time first, later first; the rest after,
// in their order.
QList<UnpaidOrderRow> filterUnpaidLookupRows(const QList<UnpaidOrderRow>& orders, const QString& query);

// "HH:mm" of an order time.
QString unpaidOrderTimeText(const QDateTime& time);

}  // namespace brix
