/*
 * Reads money amounts out of invoice maps and finds the surcharge to print, going from the most
 * direct source to the least. Lookups end in parseInvoiceApiAmount, so missing or unreadable
 * values count as 0 and let the next source have its turn. The remaining functions take the
 * created invoice out of a reply and measure how many list entries an invoice holds.
 */
#include "sales/data/invoice_api_readers.h"

#include "core/model/record_json.h"
#include "core/sync/sale_answer.h"
#include "sales/data/pos_json_readers.h"

namespace brix {

namespace {

// Amounts below this are rounding noise, not a surcharge.
constexpr double kSurchargeEpsilon = 0.0001;

}  // namespace

double parseInvoiceApiAmount(const Json& value)
{
    return pos_json::numberValue(value).value_or(0);
}

double parseInvoiceApiAmountByKeys(const Json& invoice, std::initializer_list<const char*> keys)
{
    if (!invoice.is_object())
        return 0;
    for (const char* key : keys) {
        const auto it = invoice.find(key);
        if (it == invoice.end())
            continue;
        const double amount = parseInvoiceApiAmount(*it);
        if (amount != 0)
            return amount;
    }
    return 0;
}

double deriveSurchargeFromInvoiceAmounts(const Json& invoice)
{
    const double goods = parseInvoiceApiAmountByKeys(invoice, {"product_amount", "productAmount"});
    const double lineDiscounts =
        parseInvoiceApiAmountByKeys(invoice, {"product_reduction_amount", "productReductionAmount"});
    double invoiceDiscount = parseInvoiceApiAmountByKeys(invoice, {"reduction_amount", "reductionAmount"});
    const double total = parseInvoiceApiAmountByKeys(invoice, {"total_amount", "totalAmount"});
    // The percent is the first non-null value, so a snake_case 0 is final here, whereas the key
    // lookups above go on past a 0.
    const double discountPercent =
        parseInvoiceApiAmount(pos_json::firstNonNull(invoice, {"reduction_percent", "reductionPercent"}));
    // A percent overrides the stated discount: with a total of 200 and 10 percent the discount is
    // 20, whatever reduction_amount says.
    if (discountPercent > 0 && total > 0)
        invoiceDiscount = total * discountPercent / 100;
    const double base = goods - lineDiscounts - invoiceDiscount;

    // Goods of 200 less 10 on lines and 20 on the invoice leave a base of 170, so a pre-tax amount
    // of 185 yields a surcharge of 15. A missing pre-tax amount reads as 0, makes this negative
    // and leads on to the second attempt.
    const double fromPreTax = parseInvoiceApiAmountByKeys(invoice, {"pre_tax_amount", "preTaxAmount"}) - base;
    if (fromPreTax > kSurchargeEpsilon)
        return fromPreTax;
    // The same 15 comes out of an amount of 203.5 with tax of 18.5, since 203.5 - 18.5 - 170 = 15.
    const double fromAmount = parseInvoiceApiAmountByKeys(invoice, {"amount"})
                              - parseInvoiceApiAmountByKeys(invoice, {"tax_amount", "taxAmount"}) - base;
    if (fromAmount > kSurchargeEpsilon)
        return fromAmount;
    return 0;
}

double resolveInvoicePrintSurcharge(const Json& invoice, double fallbackSurcharge)
{
    const double value = parseInvoiceApiAmount(record_json::member(invoice, "surcharge_value"));
    if (value > 0)
        return value;

    // A percent above 0 is applied to the pre-tax amount, 5 percent of 200 being 10; the stated
    // amounts are read just when there is no such percent.
    const double percent =
        parseInvoiceApiAmount(pos_json::firstNonNull(invoice, {"surcharge_percent", "surchargePercent"}));
    const double amount =
        percent > 0 ? parseInvoiceApiAmountByKeys(invoice, {"pre_tax_amount", "preTaxAmount"}) * percent / 100
                    : parseInvoiceApiAmountByKeys(
                          invoice, {"surcharge_amount", "surchargeAmount", "surcharge_value", "surchargeValue"});
    if (amount > 0)
        return amount;

    const double derived = deriveSurchargeFromInvoiceAmounts(invoice);
    if (derived > 0)
        return derived;
    return fallbackSurcharge > 0 ? fallbackSurcharge : 0;
}

std::optional<Json> extractInvoiceFromApiResponse(const Json& reply)
{
    const Json* invoice = invoiceInSaleAnswer(reply);
    return invoice ? std::optional<Json>(*invoice) : std::nullopt;
}

bool isLargeApiInvoice(const Json& invoice)
{
    if (!invoice.is_object())
        return false;
    size_t entries = 0;
    // Sums the lengths of the arrays directly under the invoice; lists nested inside their entries
    // are not counted. For example, 1200 lines and 800 payments reach the limit together.
    for (const auto& [key, value] : invoice.items()) {
        if (value.is_array())
            entries += value.size();
    }
    return entries >= 2000;
}

std::optional<Json> extractInvoiceFromApiResponse(Json&& reply)
{
    const Json* invoice = invoiceInSaleAnswer(reply);
    // The const_cast lets the invoice be moved out of a reply the caller has given up. The caller
    // must not read the invoice from that reply afterwards.
    return invoice ? std::optional<Json>(std::move(*const_cast<Json*>(invoice))) : std::nullopt;
}

}  // namespace brix
