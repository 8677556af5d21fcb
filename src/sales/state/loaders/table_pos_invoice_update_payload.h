#pragma once

#include "sales/state/models/pos_order_item.h"
#include "platform/json/json.h"

#include <QList>
#include <QString>

#include <optional>

namespace brix {

// What the selling screen knows of an edited invoice when it is saved.
struct TablePosInvoiceUpdate {
    Json rawInvoice;           // the invoice as loaded for editing
    QString accountNo;         // "" when the account has none
    qint64 locationId = 0;
    QString locationName;
    std::optional<QString> areaId;
    std::optional<QString> areaName;
    std::optional<QString> tableId;
    std::optional<QString> tableName;
    std::optional<PosCustomer> customer;
    QList<PosOrderItem> details;
    std::optional<QString> note;
    double subtotal = 0;       // sum of lineTotal + discount over the lines
    double lineDiscountTotal = 0;
    double invoiceDiscountAmount = 0;
    double surchargeAmount = 0;
    double surchargePercent = 0;
    double taxPercent = 0;
    double taxAmount = 0;
    double grandTotal = 0;
};

// One invoice detail line of an order line (the invoice create and update bodies).
Json tablePosInvoiceDetailLine(const PosOrderItem& line);

// The body of the invoice update request. Identifiers, type and payment fields are copied
// from the raw invoice with their JSON types unchanged, so what was paid is sent back as it
// was; lines, customer, table, note, discounts, surcharge, tax and amount are the edited ones.
Json buildTablePosInvoiceUpdatePayload(const TablePosInvoiceUpdate& update);

}  // namespace brix
