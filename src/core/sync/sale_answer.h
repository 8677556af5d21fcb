#pragma once

// What the back office handed back for a sale it says it holds. Its key (account, store,
// reference) is shared by every till of the account: a till that sells an order another one
// paid first gets that other sale's invoice back, stored before it.

#include "platform/json/json.h"

#include <optional>

namespace brix {

// The invoice in the answer to a sale's create: its envelope's "data" when that holds
// "invoice_id" or "invoice_code", else "data"."data" when that is an object; null otherwise.
const Json* invoiceInSaleAnswer(const Json& answer);

// Whether the invoice in the answer to a sale's create (invoiceInSaleAnswer) is another
// sale than `sentPayload`: its date, amount or payments differ from the body sent, which
// every resend carries unchanged. A field that either side does not carry decides nothing,
// and an answer without an invoice is never another sale.
bool answerHoldsAnotherSale(const Json& sentPayload, const std::optional<Json>& answer);

}  // namespace brix
