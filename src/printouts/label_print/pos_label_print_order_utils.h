#pragma once

#include "printouts/label_print/pos_label_item.h"

#include <QList>
#include <QString>

#include <optional>

namespace brix {

// Labels one line needs: one per whole unit, 1..99999 (a quantity of 0 or less needs 1).
int resolvePosLabelCountForItem(const PosOrderItem& item);
int totalPosLabelCount(const QList<PosOrderItem>& items);

// What makes two lines share one printed count: product and unit (or the name of a
// free-entry line), unit price, note and toppings; not the quantity nor the discount.
QString buildPosOrderItemLabelKey(const PosOrderItem& item);

// Labels needed per key.
PosLabelCounts requiredPosLabelCountsByKey(const QList<PosOrderItem>& items);

// The printed counts of keys still in the order, each capped at what the key needs;
// counts of 0 or less are dropped.
PosLabelCounts normalizePrintedPosLabelCounts(const QList<PosOrderItem>& items, const PosLabelCounts& printed);

// The labels still to print, printed ones attributed to the earliest lines of their key
// first; every label keeps its number among all lines. With `reprintAll` every line is
// planned in full.
QList<PosLabelPrintLine> planPosLabelPrintLines(const QList<PosOrderItem>& items, const PosLabelCounts& printed,
                                                bool reprintAll);

// The counts to remember once `printedLines` went out, never above what a key needs.
PosLabelCounts printedPosLabelCountsAfterPrint(const QList<PosOrderItem>& items, const PosLabelCounts& printedBefore,
                                               const QList<PosLabelPrintLine>& printedLines);

// "table:<id>", or "local" without a table id.
QString resolvePosTableLabelPrintSessionKey(const std::optional<QString>& tableId);
// "order:<id>" once the order has a server id, else the table's key.
QString resolvePosOrderLabelPrintSessionKey(const std::optional<QString>& orderId,
                                            const std::optional<QString>& tableId);

}  // namespace brix
