#pragma once

#include "sales/domain/models/cart.h"
#include "sales/domain/models/invoice.h"
#include "printouts/invoice_print/invoice_print_store_profile.h"
#include "printouts/invoice_print/printable_invoice.h"
#include "platform/time/clock.h"

namespace brix {

// The seller-side values of a paid checkout sale: one receipt line per cart line, the cart's
// figures and customer ("Khach le" for a customer without a name), the invoice number as
// the order code.
PrintableInvoiceLocalFallback checkoutReceiptFallback(const Cart& paidCart, const Invoice& invoice);

// The paid receipt of a checkout sale: the cart's lines and figures under the invoice's
// number and date.
PrintableInvoice composeCheckoutReceipt(const Cart& paidCart, const Invoice& invoice,
                                        const InvoicePrintStoreProfile& profile,
                                        const Clock& clock = SystemClock::instance());

}  // namespace brix
