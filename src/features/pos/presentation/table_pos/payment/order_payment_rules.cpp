/*
 * Turns a table order's total and the amounts typed on the payment sheet into the figures and
 * texts a sale carries, as free functions that keep no state between calls. Typed text is reduced
 * to its digits, the result is clamped to the total, and the remainder goes to a second payment
 * method. The current time comes in as an argument wherever a reference or a date is built.
 */
#include "features/pos/presentation/table_pos/payment/order_payment_rules.h"

#include "core/utils/number_formatter.h"
#include "localization/app_localizations.h"
#include "sales/data/invoice_bodies.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace brix {

QString orderPaymentMethodLabel(OrderPaymentMethod method)
{
    switch (method) {
    case OrderPaymentMethod::cash:
        return QStringLiteral("Thanh toán tiền mặt");
    case OrderPaymentMethod::card:
        return QStringLiteral("Thanh toán bằng thẻ");
    case OrderPaymentMethod::voucher:
        return QStringLiteral("Thanh toán bằng voucher");
    }
    return {};
}

QString orderPaymentMethodShortLabel(OrderPaymentMethod method)
{
    QString label = orderPaymentMethodLabel(method);
    const QString prefix = QStringLiteral("Thanh toán ");
    // A label that lacks the prefix is returned whole rather than cut.
    if (label.startsWith(prefix))
        label.remove(0, prefix.size());
    return label;
}

QString orderPaymentMethodName(OrderPaymentMethod method)
{
    switch (method) {
    case OrderPaymentMethod::cash:
        return QStringLiteral("OrderPaymentMethod.cash");
    case OrderPaymentMethod::card:
        return QStringLiteral("OrderPaymentMethod.card");
    case OrderPaymentMethod::voucher:
        return QStringLiteral("OrderPaymentMethod.voucher");
    }
    return {};
}

QList<double> paymentQuickAmounts(double total)
{
    // Written as a negated comparison so that NaN gives no suggestions either.
    if (!(total > 0))
        return {};
    QList<double> amounts{total};
    for (const double step : {5000.0, 10000.0, 20000.0}) {
        // A total of 23000 leaves 3000 over a 5000 step, so 23000 + 5000 - 3000 = 25000; the other
        // steps give 30000 and 40000. An exact multiple moves up a full step, and 17000 reaches
        // 20000 by all three steps but lists it once.
        const double rest = std::fmod(total, step);
        const double next = rest == 0 ? total + step : total + step - rest;
        if (!amounts.contains(next))
            amounts.append(next);
    }
    std::sort(amounts.begin(), amounts.end());
    return amounts.mid(0, kPaymentQuickAmountsMax);
}

double parsePaymentAmount(const QString& text)
{
    QString digits;
    for (const QChar c : text) {
        // Everything but ASCII digits is dropped, separators and signs alike, so "1.500" reads as
        // 1500.
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digits.append(c);
    }
    return digits.isEmpty() ? 0 : digits.toDouble();
}

QString formatPaymentAmountInput(const QString& text)
{
    QString digits;
    for (const QChar c : text) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digits.append(c);
    }
    if (digits.isEmpty())
        return {};
    bool ok = false;
    const qint64 value = digits.toLongLong(&ok);
    return NumberFormatter::formatNumber(ok ? double(value) : 0.0);
}

double paymentSplitPresetAmount(double total, double share)
{
    // Going through the display text yields the number that parsing the sheet's formatted amount
    // gives back.
    return parsePaymentAmount(NumberFormatter::formatNumber(total * share));
}

double paymentSplitFirstAmount(const QString& text, double total)
{
    // The inner max keeps the upper bound from falling below 0, as std::clamp is undefined when
    // its bounds are reversed.
    return std::clamp(parsePaymentAmount(text), 0.0, std::max(0.0, total));
}

OrderPaymentMethod paymentSplitSecondAfterFirst(OrderPaymentMethod first, OrderPaymentMethod second)
{
    if (first != second)
        return second;
    for (const OrderPaymentMethod method : kOrderPaymentMethods) {
        if (method != first)
            return method;
    }
    return second;
}

PaymentBreakdown paymentSplitBreakdown(OrderPaymentMethod first, OrderPaymentMethod second, double firstAmount,
                                       double total)
{
    // With a total of 100000 and 30000 in cash first, card gets 70000 and voucher 0. The amount is
    // not clamped here, so a first amount above the total makes the rest negative. If both methods
    // are the same, the two parts add up to the total.
    const double rest = total - firstAmount;
    const auto part = [&](OrderPaymentMethod method) {
        return (method == first ? firstAmount : 0.0) + (method == second ? rest : 0.0);
    };
    return PaymentBreakdown{part(OrderPaymentMethod::cash), part(OrderPaymentMethod::card),
                            part(OrderPaymentMethod::voucher)};
}

QString paymentReferenceCode(const std::optional<QString>& orderCode, qint64 accountId, const QDateTime& now)
{
    if (orderCode && !orderCode->trimmed().isEmpty())
        return orderCode->trimmed();
    return saleReferenceCode(QString::number(accountId), now);
}

QString paymentInvoiceDate(const QDateTime& now)
{
    return now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QString orderBeingPaidText()
{
    return AppLocalizations::of()({"Đơn hàng này đang được thanh toán. Vui lòng chờ kết quả.",
                                   "This order is being paid. Please wait for the outcome."});
}

}  // namespace brix
