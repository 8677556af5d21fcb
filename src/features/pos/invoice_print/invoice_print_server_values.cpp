/*
 * Reads two things out of loosely shaped server JSON: the surcharge to print for an invoice,
 * through a chain of fallbacks, and the invoice object inside a reply, which may sit one level
 * deeper.
 */
#include "features/pos/invoice_print/invoice_print_server_values.h"

#include "core/account/record_json.h"
#include "features/pos/invoice_print/printable_invoice_composer.h"

namespace brix {

double resolveInvoicePrintSurcharge(const Json& invoice, double fallbackSurcharge)
{
    const double value = parseInvoiceApiAmount(record_json::member(invoice, "surcharge_value"));
    if (value > 0)
        return value;
    double amount = parseInvoiceApiAmountByKeys(
        invoice, {"surcharge_amount", "surchargeAmount", "surcharge_value", "surchargeValue"});
    const Json& percentValue = record_json::member(invoice, "surcharge_percent").is_null()
                                   ? record_json::member(invoice, "surchargePercent")
                                   : record_json::member(invoice, "surcharge_percent");
    const double percent = parseInvoiceApiAmount(percentValue);
    // A percent replaces the amount read above: a pre-tax amount of 200000 at 5 percent gives
    // 10000. When the product is not positive, the search moves on to the derived surcharge.
    if (percent > 0)
        amount = parseInvoiceApiAmountByKeys(invoice, {"pre_tax_amount", "preTaxAmount"}) * percent / 100;
    if (amount > 0)
        return amount;
    const double derived = deriveSurchargeFromInvoiceAmounts(invoice);
    if (derived > 0)
        return derived;
    return fallbackSurcharge > 0 ? fallbackSurcharge : 0;
}

std::optional<Json> extractInvoiceFromApiResponse(const Json& response)
{
    const Json& data = record_json::member(response, "data");
    if (!data.is_object())
        return std::nullopt;
    // Either key marks this object as the invoice itself. A nested object is returned without a
    // look at its keys.
    if (data.contains("invoice_id") || data.contains("invoice_code"))
        return data;
    const Json& inner = record_json::member(data, "data");
    if (inner.is_object())
        return inner;
    return std::nullopt;
}

}  // namespace brix
