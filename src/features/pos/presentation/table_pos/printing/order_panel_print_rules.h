#pragma once

// What the order panel's receipts and labels print, without printing: the receipt's title
// and lines, the labels' topping texts and the labels a run prints.

#include "printouts/invoice_print/printable_invoice.h"
#include "printouts/label_print/pos_label_item.h"
#include "sales/state/models/pos_order_item.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <vector>

namespace brix {

// "HÓA ĐƠN THANH TOÁN" with paid data, "HÓA ĐƠN BÁN HÀNG" for an edited invoice, else
// "PHIẾU TẠM TÍNH".
QString orderPanelReceiptTitle(bool paid, bool editingInvoice);

// One receipt line per order line, toppings grouped by topping name.
std::vector<PrintableInvoiceDetail> orderPanelPrintableDetails(const QList<PosOrderItem>& items);

// The lines under a label's product name: the unit, then one text per topping group with
// its named options ("mặc định", "mac dinh" and "default" are not named).
QStringList orderPanelLabelToppingTexts(const PosOrderItem& item);

// The lines a label printer prints: all, or those of the listed products.
QList<PosOrderItem> filterOrderItemsForLabelPrinting(const QList<PosOrderItem>& items, const QStringList& productIds);

// The labels of the planned lines, numbered among `items`.
struct OrderPanelLabelRun {
    QList<PosLabelItem> labels;
    QList<PosLabelPrintLine> planned;
};
OrderPanelLabelRun buildOrderPanelLabelItems(const QList<PosOrderItem>& items, const PosLabelCounts& printed,
                                             const QString& tableName, bool reprintAll, const QDateTime& printedAt);

}  // namespace brix
