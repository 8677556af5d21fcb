#pragma once

// The payment of a table sale: how the money taken splits into the invoice's parts, the
// one check of the amount against the total, and the recording of the sale through the
// invoice outbox (created at once or queued under the same idempotency key).

#include "sales/data/invoice_bodies.h"
#include "sales/data/queue/invoice_outbox_service.h"

#include <QCoroTask>
#include <QString>

#include <memory>
#include <optional>
#include <variant>

namespace brix {

enum class OrderPaymentMethod { cash, card, voucher };

// The invoice payment type of the method alone: 1 cash, 2 card, 4 voucher.
int orderPaymentMethodCode(OrderPaymentMethod method);

// The parts of a split payment; the method not chosen is 0.
struct PaymentBreakdown {
    double cash = 0;
    double card = 0;
    double voucher = 0;

    bool operator==(const PaymentBreakdown&) const = default;
    double sum() const { return cash + card + voucher; }
};

// `enteredAmount` as the payment uses it: the total for card, and for any method when it is
// not a finite number.
double paymentEffectiveAmount(OrderPaymentMethod method, double enteredAmount, double total);
PaymentParts computePaymentParts(OrderPaymentMethod method, double enteredAmount, double total,
                                 const std::optional<PaymentBreakdown>& breakdown);
// The parts miss the total by more than 1 đồng.
bool paymentPartsMismatch(const PaymentParts& parts, double total);

// What the cashier chose on the payment sheet.
struct TableSalePaymentChoice {
    OrderPaymentMethod method = OrderPaymentMethod::cash;
    double enteredAmount = 0;
    std::optional<PaymentBreakdown> breakdown;
};

// Why a payment is not taken; nothing is recorded.
enum class TableSalePaymentRefusal {
    belowTotal,     // cash or voucher short of the total
    partsMismatch,  // the parts of a split miss the total
};

// The parts of the payment of `total`, or why it is not taken.
std::variant<PaymentParts, TableSalePaymentRefusal> checkTableSalePayment(const TableSalePaymentChoice& choice,
                                                                          double total);

struct TableSalePaymentResult {
    std::optional<TableSalePaymentRefusal> refusal;  // set: nothing was sent
    InvoiceCreateOutcome outcome;                     // without a refusal: the sale is recorded
};

// Checks the choice against `sale.grandTotal`; when it is taken, writes the sale's invoice
// body with its parts to the outbox under `sale.referenceCode`, paying `paidOrderId` (the
// order is paid from that write on), and sends nothing. Throws StateError without an
// outbox, OrderPaidAlready for an order paid already, and what the outbox throws when the
// sale cannot be stored.
std::variant<RecordedInvoiceSale, TableSalePaymentRefusal> writeTableSalePayment(
    InvoiceOutboxService* outbox, const QString& accountKey, const TableSalePaymentChoice& choice,
    OrderInvoicePayloadInputs sale, std::optional<QString> paidOrderId);

// Checks the choice against `sale.grandTotal`; when it is taken, writes the sale's invoice
// body with its parts and creates the invoice at once or queues it under
// `sale.referenceCode`. Throws what the outbox throws, and StateError without an outbox:
// then nothing is recorded.
QCoro::Task<TableSalePaymentResult> recordTableSalePayment(std::shared_ptr<InvoiceOutboxService> outbox,
                                                           QString accountKey, TableSalePaymentChoice choice,
                                                           OrderInvoicePayloadInputs sale);

}  // namespace brix
