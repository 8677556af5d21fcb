#pragma once

// Values read from the server's invoice records that the sales-data layer shares with the
// receipts.

#include "platform/json/json.h"

#include <optional>

namespace brix {

// The surcharge of a server invoice: "surcharge_value"; else the surcharge amount (the
// pre-tax amount × the surcharge percent when a percent is set); else the surcharge its
// amounts imply; else `fallbackSurcharge`; the first positive value wins, else 0.
double resolveInvoicePrintSurcharge(const Json& invoice, double fallbackSurcharge = 0);

// The created invoice in a reply: the reply's "data" object when it has "invoice_id" or
// "invoice_code", else that object's own "data" object; none otherwise (a null reply too).
std::optional<Json> extractInvoiceFromApiResponse(const Json& response);

}  // namespace brix
