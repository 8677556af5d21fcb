#pragma once

#include "sales/domain/models/cart.h"
#include "sales/domain/models/customer.h"
#include "platform/json/json.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace brix {

enum class InvoiceStatus { draft, paid, cancelled, refunded };
enum class PaymentMethod { cash, card, qr, voucher, transfer };

// JSON names: "draft", "paid", ...; "cash", "card", "qr", "voucher", "transfer".
QString invoiceStatusName(InvoiceStatus status);
QString paymentMethodName(PaymentMethod method);

// One payment of a checkout invoice. Money in đồng.
struct Payment {
    QString id;
    PaymentMethod method = PaymentMethod::cash;
    double amount = 0;
    std::optional<QString> reference;
    std::optional<QString> note;
    std::optional<QDateTime> paidAt;

    Json toJson() const;
    bool operator==(const Payment&) const = default;
};

// The checkout's invoice: what the "/pos" screen shows after a payment. Not the sales
// history's Invoice (sales/history/domain/models/invoice.h), which is a server invoice read
// back (its payments include the header's cash, bank and voucher amounts, its lines carry
// what the server says of their products, its status the server's); this one is the sale
// made here, from its own cart, before and after it is sent.
struct Invoice {
    QString id;
    QString invoiceNumber;
    InvoiceStatus status = InvoiceStatus::draft;
    Cart cart;
    QList<Payment> payments;
    std::optional<Customer> customer;
    double totalPaid = 0;
    double remainingAmount = 0;
    std::optional<QString> note;
    std::optional<QDateTime> createdAt;
    std::optional<QDateTime> paidAt;
    std::optional<QString> createdBy;
    std::optional<qint64> accountId;
    std::optional<qint64> locationId;
    // The sale as recorded in the outbox, not the back office's invoice read back: `id` is
    // then the outbox event's, and the sale's number is its reference (`invoiceNumber`).
    bool fromOutbox = false;
    // Recorded here and not yet stored by the back office: queued for the sync.
    bool queuedForSync = false;

    Json toJson() const;
    bool operator==(const Invoice&) const = default;
};

}  // namespace brix
