/*
 * Reduces a full invoice to its summary, copying the totals from its cart and choosing the main
 * payment in one pass.
 */
#include "sales/history/domain/models/invoice_summary.h"

namespace brix::sales_history {

InvoiceSummary InvoiceSummary::of(const Invoice& invoice)
{
    InvoiceSummary summary;
    summary.id = invoice.id;
    summary.invoiceNumber = invoice.invoiceNumber;
    summary.status = invoice.status;
    summary.grandTotal = invoice.cart.grandTotal;
    summary.totalTax = invoice.cart.totalTax;
    summary.createdAt = invoice.createdAt;
    summary.paidAt = invoice.paidAt;
    if (invoice.customer)
        summary.customerName = invoice.customer->name;
    // The first payment is taken whatever its amount, and a later one must be strictly larger to
    // replace it: 50000 cash followed by 50000 card stays cash.
    const Payment* main = nullptr;
    for (const Payment& payment : invoice.payments) {
        if (!main || payment.amount > main->amount)
            main = &payment;
    }
    if (main)
        summary.mainPaymentMethod = main->method;
    return summary;
}

}  // namespace brix::sales_history
