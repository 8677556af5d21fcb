#pragma once

// The order being taken on the selling screen, its table context, and the amounts of the
// server sales order that mirrors it.

#include "sales/state/models/pos_order_item.h"
#include "sales/state/models/pos_table.h"

#include <QList>
#include <QString>

#include <optional>

namespace brix {

// The group that a table draft keeps.
struct TablePosOrderState {
    QList<PosOrderItem> orderItems;
    std::optional<PosCustomer> selectedCustomer;  // none: the walk-in customer
    std::optional<QString> orderId;               // the server sales order
    std::optional<QString> orderCode;
    QString orderNote;                            // kept trimmed
    double surchargeAmount = 0;                   // above 0 wins over the percent
    double surchargePercent = 0;
    double invoiceDiscountAmount = 0;
    double invoiceDiscountPercent = 0;            // above 0 wins over the amount
    // The sale's reference when the server order has no code: made once per order, so a
    // second attempt at paying it is recognised as the same sale.
    std::optional<QString> paymentReference;
    // The lines as the server order last held them (its last save or load): what a kept
    // order adds beyond them was never saved there.
    QList<PosOrderItem> savedItems;

    bool operator==(const TablePosOrderState&) const = default;

    // No server order, no lines and no customer: nothing worth a draft.
    bool isEmptyForDrafts() const { return !orderId && orderItems.isEmpty() && !selectedCustomer; }
    // Sum of the lines' gross amounts (line total + line discount).
    double subtotalBeforeLineDiscount() const;
    // Sum of the lines' totals after their own discounts.
    double netSubtotal() const;
};

struct TablePosTableContext {
    std::optional<QString> areaId;
    std::optional<QString> areaName;
    std::optional<PosTable> table;

    bool operator==(const TablePosTableContext&) const = default;
};

// S, L, I, Q, A, P, the net N and the order amount N + A.
struct TablePosOrderAmounts {
    double subtotal = 0;           // S
    double lineDiscounts = 0;      // L
    double invoiceDiscount = 0;    // I
    double quantity = 0;           // Q
    double surchargeAmount = 0;    // A
    double surchargePercent = 0;   // P
    double net = 0;                // N
    double orderAmount = 0;

    bool operator==(const TablePosOrderAmounts&) const = default;
};

// `invoiceDiscount` is the active invoice-level discount amount (I).
TablePosOrderAmounts computeTablePosOrderAmounts(const TablePosOrderState& order, double invoiceDiscount);

}  // namespace brix
