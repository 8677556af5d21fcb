/*
 * Checks a table sale's payment, splits it into parts and records it through the invoice outbox.
 * checkTableSalePayment settles the effective amount, refuses a shortfall, computes the parts and
 * compares their sum with the total. writeTableSalePayment puts accepted parts into the sale and
 * stores it; recordTableSalePayment does the same and then sends what was stored. A refusal is a
 * returned value, while a missing outbox is an exception.
 */
#include "sales/data/table_sale_payment.h"

#include "core/exceptions/app_exception.h"

#include <algorithm>
#include <cmath>

namespace brix {

int orderPaymentMethodCode(OrderPaymentMethod method)
{
    switch (method) {
    case OrderPaymentMethod::cash:
        return 1;
    case OrderPaymentMethod::card:
        return 2;
    case OrderPaymentMethod::voucher:
        return 4;
    }
    // Reached only by a value outside the enumerators.
    return 1;
}

double paymentEffectiveAmount(OrderPaymentMethod method, double enteredAmount, double total)
{
    // Card is charged exactly the total, and a NaN or infinite entry also becomes the total, so
    // the later comparisons get no such entry.
    if (method == OrderPaymentMethod::card || !std::isfinite(enteredAmount))
        return total;
    return enteredAmount;
}

PaymentParts computePaymentParts(OrderPaymentMethod method, double enteredAmount, double total,
                                 const std::optional<PaymentBreakdown>& breakdown)
{
    PaymentParts parts;
    // With a breakdown each part is its own figure from it; otherwise the chosen method carries
    // the whole total and the others are 0.
    const auto part = [&](OrderPaymentMethod own, double fromBreakdown) {
        if (breakdown)
            return fromBreakdown;
        return method == own ? total : 0.0;
    };
    parts.cashPart = part(OrderPaymentMethod::cash, breakdown ? breakdown->cash : 0);
    parts.cardPart = part(OrderPaymentMethod::card, breakdown ? breakdown->card : 0);
    parts.voucherPart = part(OrderPaymentMethod::voucher, breakdown ? breakdown->voucher : 0);
    // One type must stand for a split, with cash before card before voucher: 50000 cash and 100000
    // card give type 1. When no part is positive, as with a total of 0, the chosen method decides.
    if (parts.cashPart > 0)
        parts.paymentType = 1;
    else if (parts.cardPart > 0)
        parts.paymentType = 2;
    else if (parts.voucherPart > 0)
        parts.paymentType = 4;
    else
        parts.paymentType = orderPaymentMethodCode(method);
    // For 200000 handed over on a total of 150000, cashAmount is 200000 and changeAmount 50000,
    // while cashPart stays 150000 without a breakdown. Exact cash gives no change.
    if (method == OrderPaymentMethod::cash) {
        parts.cashAmount = enteredAmount;
        parts.changeAmount = std::max(0.0, enteredAmount - total);
    } else {
        parts.cashAmount = 0;
        parts.changeAmount = 0;
    }
    return parts;
}

bool paymentPartsMismatch(const PaymentParts& parts, double total)
{
    // A difference of exactly 1 still passes: for a total of 100000, parts adding up to 99999 are
    // accepted and 99998 are not.
    return std::abs(parts.cashPart + parts.cardPart + parts.voucherPart - total) > 1;
}

std::variant<PaymentParts, TableSalePaymentRefusal> checkTableSalePayment(const TableSalePaymentChoice& choice,
                                                                          double total)
{
    const OrderPaymentMethod method = choice.method;
    const double entered = paymentEffectiveAmount(method, choice.enteredAmount, total);
    // The entered amount must cover the whole total even when a breakdown is given. Card cannot
    // fail here, since its effective amount is the total.
    if ((method == OrderPaymentMethod::cash || method == OrderPaymentMethod::voucher) && entered < total)
        return TableSalePaymentRefusal::belowTotal;
    const PaymentParts parts = computePaymentParts(method, entered, total, choice.breakdown);
    if (paymentPartsMismatch(parts, total))
        return TableSalePaymentRefusal::partsMismatch;
    return parts;
}

std::variant<RecordedInvoiceSale, TableSalePaymentRefusal> writeTableSalePayment(
    InvoiceOutboxService* outbox, const QString& accountKey, const TableSalePaymentChoice& choice,
    OrderInvoicePayloadInputs sale, std::optional<QString> paidOrderId)
{
    // Checked before the outbox is looked at, so a refused payment returns its reason even when
    // there is no outbox.
    const auto checked = checkTableSalePayment(choice, sale.grandTotal);
    if (const auto* refusal = std::get_if<TableSalePaymentRefusal>(&checked))
        return *refusal;
    // Replaces any parts the caller had set, so the payload built below carries the checked ones.
    sale.parts = std::get<PaymentParts>(checked);
    if (!outbox)
        throw StateError(QStringLiteral("Invoice outbox service is not available"));
    return outbox->recordInvoiceCreate(accountKey, buildOrderInvoicePayload(sale), sale.referenceCode,
                                       std::move(paidOrderId));
}

QCoro::Task<TableSalePaymentResult> recordTableSalePayment(std::shared_ptr<InvoiceOutboxService> outbox,
                                                           QString accountKey, TableSalePaymentChoice choice,
                                                           OrderInvoicePayloadInputs sale)
{
    TableSalePaymentResult result;
    // Passes no paid order id, so this path names no order as paid. A missing outbox throws in
    // this call, before the pointer is used for sending.
    auto written = writeTableSalePayment(outbox.get(), accountKey, choice, std::move(sale), std::nullopt);
    if (const auto* refusal = std::get_if<TableSalePaymentRefusal>(&written)) {
        result.refusal = *refusal;
        co_return result;
    }
    // Sending starts only after the sale has been written. The shared_ptr parameter keeps the
    // service alive while the task is suspended.
    auto sending = outbox->sendRecordedInvoice(accountKey, std::get<RecordedInvoiceSale>(std::move(written)));
    result.outcome = co_await sending;
    co_return result;
}

}  // namespace brix
