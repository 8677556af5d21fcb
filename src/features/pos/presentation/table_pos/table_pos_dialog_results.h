#pragma once

// What the selling screen's dialogs answer.

#include "sales/state/models/pos_order_item.h"
#include "sales/state/models/pos_table.h"

#include <optional>

namespace brix {

// The answer of the line edit dialog and of the product detail dialog opened for a line.
struct OrderItemEditResult {
    std::optional<PosOrderItem> item;  // the updated line
    bool deleteItem = false;           // the line is to be removed

    bool operator==(const OrderItemEditResult&) const = default;
};

// Invoice discount dialog: 0 and 0 remove the discount.
struct TablePosInvoiceDiscountSelection {
    double amount = 0;
    double percent = 0;

    bool operator==(const TablePosInvoiceDiscountSelection&) const = default;
};

// Surcharge dialog: one of the two is 0.
struct TablePosSurchargeSelection {
    double amount = 0;
    double percent = 0;

    bool operator==(const TablePosSurchargeSelection&) const = default;
};

// Transfer dialog: the table the order moves to, with its area.
struct TablePosTransferChoice {
    PosArea area;
    PosTable table;

    bool operator==(const TablePosTransferChoice&) const = default;
};

}  // namespace brix
