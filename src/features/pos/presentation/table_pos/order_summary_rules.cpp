/*
 * Works out an order's money figures and the texts and sizes the panel shows with them. The totals
 * are computed in one pass in which later figures rest on earlier ones: line sums, discounts,
 * surcharge, tax, then the rounded total. The text functions share `formatVnd` and
 * `formatOrderSummaryPercent`, so amounts and percents look alike throughout. These are free
 * functions that keep no state of their own.
 */
#include "features/pos/presentation/table_pos/order_summary_rules.h"

#include "core/utils/number_formatter.h"
#include "printouts/invoice_print/invoice_print_store_profile.h"
#include "printouts/invoice_print/printable_invoice_composer.h"
#include "sales/state/models/pos_order_item_rules.h"
#include "features/pos/presentation/table_pos/product_detail_dialog_state.h"

#include <algorithm>
#include <cmath>

namespace brix {

// Example: one line with `lineTotal()` 90.000 and discount 10.000, invoice discount 20.000,
// surcharge 5%, tax 8%. Subtotal 100.000, discount 30.000, after discount 70.000, surcharge 5.000,
// tax 5.600, grand total 80.600.
OrderSummaryTotals computeOrderSummaryTotals(const OrderSummaryTotalsInputs& inputs)
{
    OrderSummaryTotals totals;
    for (const PosOrderItem& line : inputs.details) {
        const double lineTotal = line.lineTotal();
        // `lineTotal()` is already net of the line's discount, so adding it back gives the price
        // before discount.
        totals.subtotal += lineTotal + line.discount;
        totals.lineDiscount += line.discount;
        totals.netSubtotal += lineTotal;
    }
    // An invoice discount beyond what the lines still cost would make the order negative.
    totals.invoiceDiscount = capPosInvoiceLevelDiscount(inputs.invoiceDiscountAmount, totals.netSubtotal);
    totals.discount = totals.lineDiscount + totals.invoiceDiscount;
    totals.afterDiscount = totals.netSubtotal - totals.invoiceDiscount;

    // Surcharge and tax are whole đồng like the amount they add up to, so that the parts
    // sent beside the amount sum to it.
    if (inputs.surchargeAmount > 0)
        totals.surcharge = std::round(inputs.surchargeAmount);
    else if (inputs.surchargePercent > 0)
        totals.surcharge = std::round(std::max(0.0, totals.subtotal) * inputs.surchargePercent / 100);

    // Filled in even when the sell VAT is off; `tax` then stays 0, so a percent above 0 does not
    // prove that tax was charged.
    totals.taxPercent = inputs.isEditingInvoice ? inputs.editTaxPercent : inputs.sellVatPercent;
    if (inputs.isEditingInvoice || inputs.sellVatOn) {
        // The surcharge is not taxed.
        const double base = std::max(0.0, totals.subtotal - totals.discount);
        totals.tax = std::round(base * (totals.taxPercent / 100));
    }

    // Rounded once more for lines with parts of a đồng, half away from zero as the formatter
    // writes it, so that the amount on screen is the amount paid and sent.
    const double grand = totals.subtotal - totals.discount + totals.tax + totals.surcharge;
    totals.grandTotal = std::max(0.0, std::round(grand));
    return totals;
}

bool isSellVatOptionOn(const std::optional<SystemParameters>& parameters)
{
    return invoicePrintBoolSystemParam(parameters, false);
}

QString formatVnd(double amount)
{
    return NumberFormatter::formatNumber(amount) + QStringLiteral("đ");
}

// 10 gives "10" and 7.5 gives "7.5"; 9.96 is not whole and rounds to "10.0".
QString formatOrderSummaryPercent(double percent)
{
    const bool whole = percent == std::trunc(percent);
    return QString::number(percent, 'f', whole ? 0 : 1);
}

int orderSummaryPanelWidth(const QSize& windowSize)
{
    const double width = windowSize.width();
    // On phones the panel is the order sheet: the window's whole width.
    if (PosViewport::fromSize(windowSize) == PosDeviceType::mobile)
        return windowSize.width();
    if (PosViewport::fromSize(windowSize) == PosDeviceType::tablet)
        return int(std::clamp(width * 0.32, 300.0, 460.0));
    return int(std::clamp(width * 0.25, 420.0, 560.0));
}

int orderPanelInsetH(PosDeviceType device)
{
    switch (device) {
    case PosDeviceType::mobile:
        return 14;
    case PosDeviceType::tablet:
        return 16;
    case PosDeviceType::desktop:
        break;
    }
    return 18;
}

QString orderSummaryTableLabel(const std::optional<PosTable>& table, const std::optional<QString>& areaName)
{
    if (!table)
        return QString::fromUtf8("Chưa chọn bàn");
    const QString area = areaName.value_or(QString()).trimmed();
    return area.isEmpty() ? table->tableName : table->tableName + QStringLiteral(" - ") + area;
}

std::optional<double> orderItemLineDiscountPercent(const PosOrderItem& line)
{
    const double base = (line.price + line.toppingsPerUnit()) * line.quantity;
    if (!(line.discount > 0) || !(base > 0))
        return std::nullopt;
    return line.discount / base * 100;
}

QString orderItemDiscountLabel(const PosOrderItem& line)
{
    const auto percent = orderItemLineDiscountPercent(line);
    if (percent && *percent > 0)
        return QString::fromUtf8("- Giảm giá (") + formatOrderSummaryPercent(*percent) + QStringLiteral("%)");
    return QString::fromUtf8("- Giảm giá");
}

// The price line is added unconditionally, so the list is never empty. The price is for one unit
// without toppings, while the discount is for the whole line.
QStringList orderItemDetailLines(const PosOrderItem& line)
{
    QStringList lines;
    const QString unit = line.unitName.trimmed();
    if (!unit.isEmpty())
        lines.append(QStringLiteral("Size ") + unit);
    lines.append(QString::fromUtf8("Giá ") + formatVnd(line.price));
    for (const PrintableInvoiceToppingLine& topping : composeInvoiceToppingLines(line.toppings))
        lines.append(QStringLiteral("+ ") + topping.text + QStringLiteral(" ") + formatVnd(topping.amount));
    if (line.discount > 0)
        lines.append(orderItemDiscountLabel(line) + QStringLiteral(" -") + formatVnd(line.discount));
    return lines;
}

QString orderSummarySurchargeLabel(double surchargeAmount, double surchargePercent)
{
    if (surchargePercent > 0 && !(surchargeAmount > 0))
        return QString::fromUtf8("Phụ thu (") + formatOrderSummaryPercent(surchargePercent) + QStringLiteral("%)");
    return QString::fromUtf8("Phụ thu");
}

}  // namespace brix
