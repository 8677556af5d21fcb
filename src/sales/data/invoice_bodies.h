#pragma once

// The bodies of the three invoice requests: a table sale paid, a "/pos" checkout sale paid
// and an edited invoice saved. Each carries its own wire fields, types included (the table
// sale sends "invoiceType" 3 and "paymentStatus" 1, the checkout "3" and "2"), as the back
// office has always received them; only what is written the same way is shared.

#include "sales/domain/models/cart.h"
#include "sales/domain/models/invoice.h"
#include "sales/state/models/pos_order_item.h"
#include "sales/state/models/pos_table.h"
#include "platform/json/json.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace brix {

// The reference of a sale made here, table or checkout: "DH.<yyMMdd>.<account>.<epoch
// milliseconds>" from the sale's local time. The full milliseconds keep two sales of one
// account apart (they name the outbox event and its idempotency key, on which the server
// drops repeats).
QString saleReferenceCode(const QString& accountKey, const QDateTime& now);

// How the money of a table sale was taken, as the invoice records it.
struct PaymentParts {
    double cashPart = 0;
    double cardPart = 0;
    double voucherPart = 0;
    int paymentType = 1;
    Json cashAmount = 0;    // the entered amount for cash, the integer 0 otherwise
    Json changeAmount = 0;  // max(0, entered - total) for cash, the integer 0 otherwise

    bool operator==(const PaymentParts&) const = default;
};

// Everything the invoice body of a paid table sale is made of.
struct OrderInvoicePayloadInputs {
    qint64 accountId = 0;
    std::optional<QString> accountNo;
    qint64 locationId = 0;
    std::optional<QString> locationName;
    QString orderFullname;
    std::optional<PosTable> table;
    std::optional<QString> areaId;
    std::optional<QString> areaName;
    std::optional<PosCustomer> customer;
    QList<PosOrderItem> details;
    QString note;
    QString referenceCode;
    double subtotal = 0;
    double lineDiscount = 0;
    double invoiceDiscountAmount = 0;
    double surcharge = 0;
    double tax = 0;
    double grandTotal = 0;
    PaymentParts parts;
    QString invoiceDate;
};

// The invoice create body of a paid table sale, keys in the back office's order.
Json buildOrderInvoicePayload(const OrderInvoicePayloadInputs& inputs);

// "Khách lẻ" without a customer, else its name ("Khach le" when empty).
QString paymentCustomerName(const std::optional<PosCustomer>& customer);

// What the selling screen knows of an edited invoice when it is saved.
struct TablePosInvoiceUpdate {
    Json rawInvoice;           // the invoice as loaded for editing
    QString accountNo;         // "" when the account has none
    qint64 locationId = 0;
    QString locationName;
    std::optional<QString> areaId;
    std::optional<QString> areaName;
    std::optional<QString> tableId;
    std::optional<QString> tableName;  // as shown; the invoice's own table is sent as it came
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

// The body of the invoice update request. Identifiers, type and payment fields are copied
// from the raw invoice with their JSON types unchanged, so what was paid is sent back as it
// was; lines, customer, table, note, discounts, surcharge, tax and amount are the edited ones.
Json buildTablePosInvoiceUpdatePayload(const TablePosInvoiceUpdate& update);

// One invoice detail line of a table order line (the table sale and the edited invoice).
Json tablePosInvoiceDetailLine(const PosOrderItem& line);

namespace checkout {

// The invoice body of a paid checkout cart; `now` is the local invoice date.
Json buildCheckoutInvoiceBody(qint64 locationId, const Cart& cart, const QList<Payment>& payments,
                              const QDateTime& now);

}  // namespace checkout

}  // namespace brix
