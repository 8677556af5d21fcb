/*
 * Turns the detail rows, customer and discounts of a server order or invoice back into the selling
 * screen's own values. Each row becomes a line carrying its own discount. Those lines then feed
 * readPosInvoiceLevelDiscount, which decides whether the stated reduction already includes the
 * line discounts. For that reason the lines must be parsed before the invoice discount is read, as
 * readPosServerOrder does.
 */
#include "sales/data/pos_order_readers.h"

#include "core/model/record_json.h"
#include "sales/data/invoice_api_readers.h"
#include "sales/data/pos_json_readers.h"
#include "sales/data/pos_record_readers.h"
#include "sales/state/models/pos_order_item_rules.h"

#include <cmath>

namespace brix {

namespace {

// The discount of one detail row whose price and toppings `line` already holds, q being the
// row's raw quantity. The first rule that applies wins; an explicit reduction amount, 0
// included, ends the search.
double lineDiscountOfDetail(const Json& row, const PosOrderItem& line, double q)
{
    // The fallback of -1 tells a missing amount from a stated 0: the first falls through to the
    // next rules, the second is returned as no discount.
    const double amount = pos_json::readNumber(row, {"reduction_amount", "reductionAmount"}, -1);
    if (amount >= 0)
        return amount;
    const double perUnit = pos_json::readNumber(row, {"reduction_price", "reductionPrice"});
    if (perUnit > 0)
        return perUnit * q;
    const double base = posOrderItemBaseTotalBeforeDiscount(line, q);
    const double percent = pos_json::readNumber(row, {"reduction_percent", "reductionPercent"});
    if (percent > 0 && base > 0)
        return base * percent / 100;
    // A missing "amount" falls back to the base and so gives no discount. With a base of 100, an
    // amount of 85 gives 15, and one of 110 gives 0, not -10.
    const double lineAmount = pos_json::readNumber(row, {"amount"}, base);
    return base - lineAmount > 0 ? base - lineAmount : 0;
}

PosOrderItem orderItemOfDetail(const Json& row)
{
    PosOrderItem line;
    const double rawQuantity = pos_json::readNumber(row, {"quantity", "base_quantity"});
    line.price = pos_json::readNumber(row, {"price", "product_price"});
    line.toppings = pos_json::readObjectList<PosToppingOption>(row, "toppings", posToppingOptionFromApiJson);
    // Needs the price and toppings set above, from which the base is computed. The raw quantity is
    // passed because line.quantity is set only later, and clamped, while the row's amounts belong
    // to the quantity the server sent.
    line.discount = lineDiscountOfDetail(row, line, rawQuantity);
    line.productId = pos_json::readText(row, {"product_id"});
    line.productName = pos_json::readText(row, {"product_name"});
    line.productCode = pos_json::readText(row, {"product_code"});
    line.productType = pos_json::readText(row, {"product_type"});
    line.unitName = pos_json::readText(row, {"unit_name"});
    line.productUnitId = pos_json::readText(row, {"product_unit_id"});
    line.quantity = posOrderClampQuantity(rawQuantity);
    const QString note = pos_json::readText(row, {"description"});
    if (!note.isEmpty())
        line.description = note;
    return line;
}

// The invoice discount the order's amounts imply, given its line discounts; std::nullopt
// when it carries nothing to tell by.
std::optional<double> impliedInvoiceDiscount(const Json& order, double lineDiscounts, double linesBase)
{
    // The stated goods total is preferred; the lines' own total before discounts steps in when it
    // is not above 0. If that is not above 0 either, there is nothing to compare with.
    double goods = parseInvoiceApiAmountByKeys(order, {"product_amount", "productAmount", "total_amount", "totalAmount"});
    if (!(goods > 0))
        goods = linesBase;
    if (!(goods > 0))
        return std::nullopt;
    // What is left of the goods after both discounts, when something is: an amount of 0 is
    // also what a back office that keeps no amount answers.
    if (const std::optional<double> amount = pos_json::numberValue(pos_json::firstNonNull(order, {"amount"}))) {
        const double surcharge = parseInvoiceApiAmountByKeys(
            order, {"surcharge_amount", "surchargeAmount", "surcharge_value", "surchargeValue"});
        const double tax = parseInvoiceApiAmountByKeys(order, {"tax_amount", "taxAmount"});
        // Surcharge and tax were added after the discounts, so they come off first. Goods of 100,
        // line discounts of 10, an amount of 75 and a surcharge of 5 leave a net of 70, which
        // implies an invoice discount of 20.
        const double net = *amount - surcharge - tax;
        if (net > 0)
            return goods - lineDiscounts - net;
    }
    // Reached when the amount is missing, unparsable or leaves no positive net. The percent is
    // taken of the full goods: 20 percent of 100 gives 20.
    if (const std::optional<double> percent =
            pos_json::numberValue(pos_json::firstNonNull(order, {"reduction_percent", "reductionPercent"})))
        return goods * *percent / 100;
    return std::nullopt;
}

}  // namespace

double readPosInvoiceLevelDiscount(const Json& order, const QList<PosOrderItem>& lines)
{
    double linesDiscount = 0;
    double linesBase = 0;
    for (const PosOrderItem& line : lines) {
        linesDiscount += line.discount;
        // lineTotal() already has the discount taken off, so adding it back gives the goods before
        // discounts.
        linesBase += line.lineTotal() + line.discount;
    }
    const double reduction = pos_json::readNumber(order, {"reduction_amount", "reductionAmount"});
    // A line discount total stated by the order wins over the sum of the parsed lines, even when
    // it is 0.
    const double lineDiscounts =
        pos_json::readNumber(order, {"product_reduction_amount", "productReductionAmount"}, linesDiscount);
    if (!(reduction > 0))
        return 0;
    const double alone = reduction;
    // The two candidates: `alone` takes the reduction as purely invoice-level, `together` takes
    // the line discounts out of it. A reduction of 30 with line discounts of 10 gives 30 or 20.
    const double together = reduction - lineDiscounts;
    // Without line discounts both readings agree; below them it cannot hold them.
    if (!(lineDiscounts > 0) || together < 0)
        return alone;
    // The candidate nearer the implied discount wins, a tie going to `alone`. The implied value
    // only chooses and is not returned itself, so rounding in the order's amounts does not leak
    // into the discount. For goods of 100 in the case above, an amount of 70 implies 20 and picks
    // `together`; 60 implies 30 and picks `alone`.
    if (const std::optional<double> implied = impliedInvoiceDiscount(order, lineDiscounts, linesBase))
        return std::abs(*implied - alone) <= std::abs(*implied - together) ? alone : together;
    return together;
}

std::optional<PosCustomer> parsePosCustomerFromOrderData(const Json& order)
{
    const QString customerId = pos_json::readText(order, {"customer_id"});
    // The id decides: an order that carries only a name or phone has no customer.
    if (customerId.isEmpty())
        return std::nullopt;
    return PosCustomer{customerId, pos_json::readText(order, {"customer_name"}),
                       pos_json::readText(order, {"customer_phone"})};
}

QList<PosOrderItem> parsePosOrderItemsFromOrderDetails(const Json& details)
{
    QList<PosOrderItem> lines;
    if (!details.is_array())
        return lines;
    for (const Json& row : details) {
        if (row.is_object())
            lines.append(orderItemOfDetail(row));
    }
    return lines;
}

PosServerOrder readPosServerOrder(const Json& order)
{
    PosServerOrder read;
    read.lines = parsePosOrderItemsFromOrderDetails(record_json::member(order, "details"));
    read.invoiceDiscount = readPosInvoiceLevelDiscount(order, read.lines);
    read.orderCode = pos_json::readText(order, {"order_code"});
    read.customer = parsePosCustomerFromOrderData(order);
    read.note = pos_json::readText(order, {"description", "note"}).trimmed();
    // Only stated surcharges are read here; nothing is derived from the order's other amounts, and
    // both fields may be set at once.
    read.surchargeAmount = pos_json::readNumber(order, {"surcharge_amount", "surchargeAmount"}, 0);
    read.surchargePercent = pos_json::readNumber(order, {"surcharge_percent", "surchargePercent"}, 0);
    return read;
}

}  // namespace brix
