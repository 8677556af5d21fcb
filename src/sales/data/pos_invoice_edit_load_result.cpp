/*
 * Rebuilds the editable state of the selling screen from a raw server invoice. The detail lines
 * are parsed first, because the invoice-level discount is worked out against them, and the
 * surcharge and tax steps then need that discount. Figures the invoice states above 0 win;
 * otherwise they are derived from its other amounts. The raw invoice is not altered, since the
 * surcharge step edits a copy.
 */
#include "sales/data/pos_invoice_edit_load_result.h"

#include "core/model/record_json.h"
#include "sales/data/invoice_api_readers.h"
#include "sales/data/pos_order_readers.h"
#include "sales/data/pos_json_readers.h"

#include <algorithm>

namespace brix {

namespace {

// surchargeOfInvoice fills at most one of the two, so an amount and a percent never stand for the
// same surcharge.
struct Surcharge {
    double amount = 0;
    double percent = 0;
};

// An amount wins over a percent; without either, what the invoice amounts imply, read with
// the invoice discount alone where "reduction_amount" held the lines' discounts too.
Surcharge surchargeOfInvoice(const Json& raw, double invoiceDiscount)
{
    const double percent = pos_json::readNumber(raw, {"surcharge_percent", "surchargePercent"});
    const double amount = parseInvoiceApiAmountByKeys(
        raw, {"surcharge_amount", "surchargeAmount", "surcharge_value", "surchargeValue"});
    if (amount > 0)
        return {amount, 0};
    if (percent > 0)
        return {0, percent};
    Json amounts = raw;
    // When the invoice-level discount differs from the stated reduction, it replaces it in the
    // copy. The other reduction keys are erased so that none contradicts it: a "reduction_amount"
    // of 30, of which 10 belongs to the lines, becomes 20.
    if (amounts.is_object() && invoiceDiscount != pos_json::readNumber(raw, {"reduction_amount", "reductionAmount"})) {
        amounts.erase("reductionAmount");
        amounts.erase("reduction_percent");
        amounts.erase("reductionPercent");
        amounts["reduction_amount"] = invoiceDiscount;
    }
    const double derived = resolveInvoicePrintSurcharge(amounts);
    return derived > 0 ? Surcharge{derived, 0} : Surcharge{};
}

// The invoice's own percent, else the first line's, else tax amount / taxable amount.
double taxPercentOfInvoice(const Json& raw, const QList<PosOrderItem>& lines, double invoiceDiscount)
{
    const double headerPercent = pos_json::readNumber(raw, {"tax_percent", "taxPercent"});
    if (headerPercent > 0)
        return headerPercent;

    const Json& details = record_json::member(raw, "details");
    const bool hasRows = details.is_array() && !details.empty();
    if (hasRows) {
        for (const Json& row : details) {
            if (!row.is_object())
                continue;
            // Rows of 0 percent are passed over: with rows of 0, 8 and 10 the answer is 8, taken
            // for the whole invoice.
            const double rowPercent = pos_json::readNumber(row, {"tax_percent", "taxPercent", "tax_rate", "taxRate"});
            if (rowPercent > 0)
                return rowPercent;
        }
    }

    double linesTotal = 0;
    for (const PosOrderItem& line : lines)
        linesTotal += line.lineTotal();
    // A discount larger than the lines leaves 0, and the return below then avoids dividing by it.
    const double taxable = std::max(0.0, linesTotal - invoiceDiscount);
    if (taxable == 0)
        return 0;

    double taxAmount = parseInvoiceApiAmountByKeys(raw, {"tax_amount", "taxAmount"});
    // The rows' tax is summed only when the invoice itself states none above 0.
    if (taxAmount <= 0 && hasRows) {
        taxAmount = 0;
        for (const Json& row : details) {
            if (row.is_object())
                taxAmount += parseInvoiceApiAmountByKeys(row, {"tax_amount", "taxAmount"});
        }
    }
    // Lines of 120 less an invoice discount of 20 leave 100 taxable, so a tax of 8 gives 8
    // percent.
    return taxAmount <= 0 ? 0 : taxAmount / taxable * 100;
}

}  // namespace

PosInvoiceEditLoadResult PosInvoiceEditLoadResult::fromRawInvoice(const Json& rawInvoice)
{
    PosInvoiceEditLoadResult result;
    // Details of another kind than a list count as no lines.
    result.details = parsePosOrderItemsFromOrderDetails(record_json::member(rawInvoice, "details"));

    result.invoiceDiscount = readPosInvoiceLevelDiscount(rawInvoice, result.details);

    const QString tableId = pos_json::readText(rawInvoice, {"table_id", "tableId"}).trimmed();
    const QString tableName = pos_json::readText(rawInvoice, {"table_name", "tableName"}).trimmed();
    result.areaId = pos_json::readText(rawInvoice, {"area_id", "areaId"}).trimmed();
    result.areaName = pos_json::readText(rawInvoice, {"area_name", "areaName"}).trimmed();
    // The id decides: an invoice with only a table name gets no table. The 0 is the position,
    // which is not read from the invoice.
    if (!tableId.isEmpty())
        result.table = PosTable{tableId, tableName, 0};  // a blank name is the screen's to word

    const Surcharge surcharge = surchargeOfInvoice(rawInvoice, result.invoiceDiscount);
    result.surchargeAmount = surcharge.amount;
    result.surchargePercent = surcharge.percent;
    result.customer = parsePosCustomerFromOrderData(rawInvoice);
    result.description = pos_json::readText(rawInvoice, {"description"});
    // A derived rate can leave the range: a tax of 30 on a taxable 20 gives 150, kept as 100.
    result.taxPercent = std::clamp(taxPercentOfInvoice(rawInvoice, result.details, result.invoiceDiscount), 0.0, 100.0);
    return result;
}

}  // namespace brix
