#pragma once

// Readers of the back office's invoice maps as receipts read them. Keys may come in
// snake_case or camelCase; every reader tries its keys in a fixed order and never fails.

#include "platform/json/json.h"

#include <initializer_list>
#include <optional>

namespace brix {

// An amount: null gives 0, a number its value, anything else its text parsed (blanks around
// allowed), 0 when that does not parse.
double parseInvoiceApiAmount(const Json& value);

// The first of `keys` that the map contains whose amount is not 0; else 0. A present key
// holding 0, null or unparsable text passes on to the next key.
double parseInvoiceApiAmountByKeys(const Json& invoice, std::initializer_list<const char*> keys);

// The surcharge hidden in the invoice amounts: what the pre-tax amount (else amount − tax)
// holds beyond goods − line discounts − invoice discount; 0 when nothing is left.
double deriveSurchargeFromInvoiceAmounts(const Json& invoice);

// The surcharge of a server invoice in đồng: "surcharge_value", else the surcharge amount
// (or pre-tax amount × surcharge percent), else the derived surcharge, else the fallback;
// the first of these above 0 wins, 0 when none is.
double resolveInvoicePrintSurcharge(const Json& invoice, double fallbackSurcharge = 0);

// The created invoice in an invoice-create reply: "data" when it holds "invoice_id" or
// "invoice_code", else "data"."data" when that is an object; std::nullopt otherwise (a null
// reply included).
std::optional<Json> extractInvoiceFromApiResponse(const Json& reply);
// The same, taken out of the reply rather than copied.
std::optional<Json> extractInvoiceFromApiResponse(Json&& reply);

// A server invoice whose lists (lines, payments, ...) hold thousands of entries, as a
// hostile back office answers: composing, copying and freeing it belongs off the loop.
bool isLargeApiInvoice(const Json& invoice);

}  // namespace brix
