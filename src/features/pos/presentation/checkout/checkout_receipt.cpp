/*
 * Turns a paid cart and its invoice into a receipt ready to print. The cart's lines, figures and
 * customer are gathered first as local fallback values, then handed to the shared composer
 * together with a small paid header built from the invoice. After composing, the invoice's
 * payments are sorted into the cash, voucher and bank figures of the receipt.
 */
#include "features/pos/presentation/checkout/checkout_receipt.h"

#include "printouts/invoice_print/printable_invoice_composer.h"

namespace brix {

PrintableInvoiceLocalFallback checkoutReceiptFallback(const Cart& paidCart, const Invoice& invoice)
{
    PrintableInvoiceLocalFallback fallback;
    for (const CartItem& item : paidCart.items) {
        PrintableInvoiceDetail line;
        line.productName = item.product.name;
        line.unitName = item.unitName.value_or(item.product.unit.value_or(QString()));
        line.quantity = item.quantity;
        line.unitPrice = item.unitPrice;
        // The printed total is net of the line's discount: an amount of 100000 with a discount of
        // 10000 gives 90000, and 10 percent below.
        line.lineTotal = item.amount() - item.discountAmount;
        if (item.note && !isBlank(*item.note))
            line.note = item.note->trimmed();
        line.discountAmount = item.discountAmount;
        // The amount is the divisor, so a line without a positive amount gets no percentage.
        if (item.discountAmount > 0 && item.amount() > 0)
            line.discountPercent = item.discountAmount / item.amount() * 100;
        fallback.details.push_back(line);
        fallback.totalQuantity += item.quantity;
    }
    fallback.subtotal = paidCart.subtotal;
    fallback.discount = paidCart.totalDiscount;
    fallback.tax = paidCart.totalTax;
    fallback.total = paidCart.grandTotal;
    if (paidCart.customer) {
        const QString name = paidCart.customer->name.trimmed();
        // The name is trimmed first, so one made of spaces also counts as missing. A cart with no
        // customer at all leaves both fields at their defaults.
        fallback.customerName = name.isEmpty() ? QStringLiteral("Khach le") : name;
        fallback.customerPhone = paidCart.customer->phone;
    }
    if (!invoice.invoiceNumber.trimmed().isEmpty())
        fallback.orderCode = invoice.invoiceNumber.trimmed();
    return fallback;
}

PrintableInvoice composeCheckoutReceipt(const Cart& paidCart, const Invoice& invoice,
                                        const InvoicePrintStoreProfile& profile, const Clock& clock)
{
    // A paid header: the invoice's own number is printed, whether the back office made it
    // or the sale is still queued under its reference.
    Json paid{{"invoice_code", toStd(invoice.invoiceNumber.trimmed())}, {"payment_status", "1"}};
    // The payment time wins over the creation time; with neither, or an invalid one, the header
    // carries no date.
    const std::optional<QDateTime> at = invoice.paidAt ? invoice.paidAt : invoice.createdAt;
    if (at && at->isValid())
        paid["invoice_date"] = toStd(at->toLocalTime().toString(Qt::ISODate));
    PrintableInvoice receipt = composePrintableInvoice(checkoutReceiptFallback(paidCart, invoice), profile, paid,
                                                       std::nullopt, clock);
    receipt.customerPaid = paidCart.grandTotal;
    for (const Payment& payment : invoice.payments) {
        switch (payment.method) {
        case PaymentMethod::cash: receipt.cash += payment.amount; break;
        case PaymentMethod::voucher: receipt.voucher += payment.amount; break;
        // Card, QR and transfer payments all add up in the bank figure, so two of them on one
        // invoice print as one sum.
        default: receipt.bank += payment.amount; break;
        }
    }
    return receipt;
}

}  // namespace brix
