#pragma once

// What a table order's payment computes, without widgets: the methods, the suggested cash
// amounts, the typed-amount formatting of the payment sheet, the split presets, the sale's
// reference and date. The parts, the check of the amount and the invoice body are the
// sales side's.

#include "sales/data/table_sale_payment.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace brix {

inline const QList<OrderPaymentMethod> kOrderPaymentMethods{OrderPaymentMethod::cash, OrderPaymentMethod::card,
                                                            OrderPaymentMethod::voucher};

// "Thanh toán tiền mặt", "Thanh toán bằng thẻ", "Thanh toán bằng voucher".
QString orderPaymentMethodLabel(OrderPaymentMethod method);
// The label without its leading "Thanh toán " (the split drop-downs).
QString orderPaymentMethodShortLabel(OrderPaymentMethod method);
// "OrderPaymentMethod.cash" ...
QString orderPaymentMethodName(OrderPaymentMethod method);

// The suggested cash amounts for a total: the total, then the next multiple of 5000, 10000
// and 20000 strictly above it, each once, smallest first; none for a total not above 0.
QList<double> paymentQuickAmounts(double total);
// At most this many suggestions.
constexpr int kPaymentQuickAmountsMax = 4;

// The digits of a typed amount read as a number; 0 when there are none.
double parsePaymentAmount(const QString& text);
// A typed amount as the sheet shows it: its digits grouped by "."; "" without digits; a
// digit string too long for a 64-bit integer reads as 0.
QString formatPaymentAmountInput(const QString& text);

// The first amount a split preset gives: the share of the total in whole đồng.
double paymentSplitPresetAmount(double total, double share);
// The first split amount as used: clamped to 0..total.
double paymentSplitFirstAmount(const QString& text, double total);
// The second method after the first changed: kept unless equal, else the first method of
// cash, card, voucher that differs.
OrderPaymentMethod paymentSplitSecondAfterFirst(OrderPaymentMethod first, OrderPaymentMethod second);
// The parts of a split: P for the first method, total - P for the second.
PaymentBreakdown paymentSplitBreakdown(OrderPaymentMethod first, OrderPaymentMethod second, double firstAmount,
                                       double total);

// The sale's reference: the sales order code trimmed, when not blank; else the reference of a
// sale made here (saleReferenceCode) for the account id.
QString paymentReferenceCode(const std::optional<QString>& orderCode, qint64 accountId, const QDateTime& now);
// "yyyy-MM-dd HH:mm:ss" of the payment's local time.
QString paymentInvoiceDate(const QDateTime& now);

// What a second payment of an order is told while its payment runs, in the active language.
QString orderBeingPaidText();

}  // namespace brix
