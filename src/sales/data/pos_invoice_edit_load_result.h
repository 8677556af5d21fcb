#pragma once

#include "sales/state/models/pos_order_item.h"
#include "sales/state/models/pos_table.h"
#include "platform/json/json.h"

#include <QList>
#include <QString>

#include <optional>

namespace brix {

// A server invoice opened on the selling screen for editing.
struct PosInvoiceEditLoadResult {
    QList<PosOrderItem> details;
    std::optional<PosCustomer> customer;
    std::optional<PosTable> table;  // its name as the invoice gives it, blank when it gives none
    QString areaId;
    QString areaName;
    QString description;
    double surchargeAmount = 0;   // 0 when the surcharge is a percent
    double surchargePercent = 0;  // 0 when the surcharge is an amount
    double invoiceDiscount = 0;   // invoice-level only, line discounts excluded; at least 0
    double taxPercent = 0;        // 0..100

    bool operator==(const PosInvoiceEditLoadResult&) const = default;

    // Reads the raw invoice of the sales history. Throws std::invalid_argument when a
    // detail row's "toppings" is not a list.
    static PosInvoiceEditLoadResult fromRawInvoice(const Json& rawInvoice);
};

}  // namespace brix
