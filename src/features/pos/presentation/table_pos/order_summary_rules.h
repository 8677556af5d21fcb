#pragma once

// The order panel's money figures and texts, without widgets: the totals of an order with
// the store's sell VAT, the panel's size per device class and the texts of its rows.

#include "core/model/system_parameters.h"
#include "sales/state/models/pos_order_item.h"
#include "sales/state/models/pos_table.h"
#include "sales/state/models/pos_viewport.h"
#include "platform/json/json.h"

#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>

#include <optional>

namespace brix {

struct OrderSummaryTotalsInputs {
    QList<PosOrderItem> details;
    double surchargeAmount = 0;        // above 0 wins over the percent
    double surchargePercent = 0;       // of the subtotal before any discount
    double invoiceDiscountAmount = 0;  // already resolved from a percent
    bool isEditingInvoice = false;
    double editTaxPercent = 0;
    double sellVatPercent = 0;
    bool sellVatOn = false;            // "SP_SELL_VAT_OPTION"; editing always taxes
};

struct OrderSummaryTotals {
    double subtotal = 0;         // lines before any discount
    double lineDiscount = 0;
    double netSubtotal = 0;      // after line discounts
    double invoiceDiscount = 0;  // whole đồng, held within the net subtotal
    double discount = 0;         // line discounts and invoice discount
    double afterDiscount = 0;    // net subtotal less the invoice discount ("Sau giảm")
    double surcharge = 0;        // whole đồng
    double taxPercent = 0;
    double tax = 0;              // whole đồng
    // Whole đồng, never below 0: the one figure shown, checked at payment and sent. With
    // whole-đồng lines it is exactly subtotal - discount + surcharge + tax.
    double grandTotal = 0;

    bool operator==(const OrderSummaryTotals&) const = default;
};

OrderSummaryTotals computeOrderSummaryTotals(const OrderSummaryTotalsInputs& inputs);

// "SP_SELL_VAT_OPTION": true, "1" or "true" in any case turn the sell VAT on.
bool isSellVatOptionOn(const std::optional<SystemParameters>& parameters);

// An amount with Vietnamese grouping and "đ" right after it: 1234567 gives 1.234.567đ.
QString formatVnd(double amount);

// A percent of a label: whole when integral, else one decimal with "." (7.5, 12.5).
QString formatOrderSummaryPercent(double percent);

// The panel's width in a window of this size: the whole width on phones (the order sheet),
// tablet 0.32 × width within 300..460, else
// 0.25 × width within 420..560.
int orderSummaryPanelWidth(const QSize& windowSize);
// The panel rows' inset on both sides: phone 14, tablet 16, desktop 18.
int orderPanelInsetH(PosDeviceType device);

// The header's table: "Chưa chọn bàn", "Bàn 1 - Tầng 1" or the table name alone when the
// area name is blank.
QString orderSummaryTableLabel(const std::optional<PosTable>& table, const std::optional<QString>& areaName);

// The line discount as a percent of the line before discount; none unless both are above 0.
std::optional<double> orderItemLineDiscountPercent(const PosOrderItem& line);
// "- Giảm giá (10%)" or "- Giảm giá" without a percent.
QString orderItemDiscountLabel(const PosOrderItem& line);
// The lines under a line's name: size, unit price, toppings, discount (the note apart).
QStringList orderItemDetailLines(const PosOrderItem& line);

// "Phụ thu (7.5%)" for a percent surcharge alone, else "Phụ thu".
QString orderSummarySurchargeLabel(double surchargeAmount, double surchargePercent);

}  // namespace brix
