/*
 * Holds the amounts and methods of one payment, turns them into a request on demand and runs that
 * request through the pay callback. Setters store the input and emit changed(); typed amounts are
 * parsed from the stored text whenever they are asked for, so no parsed copy can go stale.
 * cashRequest() and splitRequest() check the input against the total and give either a request or
 * a refusal text, and pay() runs a request. m_paying locks the mode switch, both checks and pay(),
 * while m_payInFlight covers just the wait for the callback.
 */
#include "features/pos/presentation/table_pos/payment/unified_payment_state.h"

#include "core/exceptions/app_exception.h"
#include "core/utils/number_formatter.h"
#include "features/pos/presentation/table_pos/payment/unified_payment_texts.h"
#include "platform/async/detach.h"

#include <QDebug>
#include <QPointer>

#include <cmath>
#include <utility>

namespace brix {

UnifiedPaymentState::UnifiedPaymentState(double total, PayCallback onPay, QObject* parent)
    : QObject(parent),
      m_total(total),
      m_onPay(std::move(onPay)),
      m_quickAmounts(paymentQuickAmounts(total)),
      m_cashText(NumberFormatter::formatNumber(total)),
      m_splitFirstText(NumberFormatter::formatNumber(total))
{
}

void UnifiedPaymentState::setTotal(double total)
{
    // The same total again returns early, so an amount the cashier already typed survives.
    if (total == m_total)
        return;
    m_total = total;
    m_quickAmounts = paymentQuickAmounts(total);
    m_cashText = NumberFormatter::formatNumber(total);
    m_splitFirstText = NumberFormatter::formatNumber(total);
    // The signals go out after all four members are replaced, so a slot that reads several of them
    // gets values for the same total.
    emit totalChanged();
    emit changed();
}

void UnifiedPaymentState::setCashText(const QString& text)
{
    // Stopping on equal text keeps a changed() listener that writes the same text back from
    // starting another round.
    if (text == m_cashText)
        return;
    m_cashText = text;
    emit changed();
}

void UnifiedPaymentState::setCashAmount(double amount)
{
    m_cashText = NumberFormatter::formatNumber(amount);
    emit changed();
}

bool UnifiedPaymentState::quickAmountSelected(int index) const
{
    // Amounts match when less than 1 apart, not by exact double comparison: 50000.4 typed against
    // 50000 counts, 50001 does not. An index outside the list gives false.
    return index >= 0 && index < m_quickAmounts.size() && std::abs(cashEntered() - m_quickAmounts[index]) < 1;
}

double UnifiedPaymentState::cashDifference() const
{
    // The result is never negative, so cashEnough() has to say which kind it is: for a total of
    // 100000, 120000 entered gives 20000 change and 70000 gives 30000 missing.
    const double entered = cashEntered();
    return entered >= m_total ? entered - m_total : m_total - entered;
}

bool UnifiedPaymentState::setSplitMode(bool on)
{
    if (m_paying)
        return false;
    m_splitMode = on;
    emit changed();
    return true;
}

void UnifiedPaymentState::setSplitPrimaryMethod(OrderPaymentMethod method)
{
    m_splitPrimary = method;
    m_splitSecondary = paymentSplitSecondAfterFirst(method, m_splitSecondary);
    emit changed();
}

void UnifiedPaymentState::setSplitSecondaryMethod(OrderPaymentMethod method)
{
    // Stored as given, even if it equals the first method; splitRequest() refuses such a pair.
    m_splitSecondary = method;
    emit changed();
}

QList<OrderPaymentMethod> UnifiedPaymentState::splitSecondMethods() const
{
    QList<OrderPaymentMethod> methods;
    for (const OrderPaymentMethod method : kOrderPaymentMethods) {
        if (method != m_splitPrimary)
            methods << method;
    }
    return methods;
}

void UnifiedPaymentState::setSplitFirstText(const QString& text)
{
    if (text == m_splitFirstText)
        return;
    m_splitFirstText = text;
    emit changed();
}

void UnifiedPaymentState::applySplitPreset(double share)
{
    // The preset is written back as text, so splitFirst() reads it the same way as typed input.
    m_splitFirstText = NumberFormatter::formatNumber(paymentSplitPresetAmount(m_total, share));
    emit changed();
}

QString UnifiedPaymentState::splitPayText() const
{
    const double first = splitFirst();
    return unified_payment_texts::tr(unified_payment_texts::splitPay)
        .arg(NumberFormatter::formatNumber(first), NumberFormatter::formatNumber(m_total - first));
}

std::optional<UnifiedPaymentRequest> UnifiedPaymentState::cashRequest(QString* refusal) const
{
    if (m_paying)
        return std::nullopt;
    // The request carries the cash entered, not the total: 120000 for a total of 100000 is sent as
    // 120000. Exactly the total is enough.
    const double entered = cashEntered();
    if (entered >= m_total)
        return UnifiedPaymentRequest{OrderPaymentMethod::cash, entered, std::nullopt};
    if (refusal)
        *refusal = unified_payment_texts::tr(unified_payment_texts::cashShort);
    return std::nullopt;
}

std::optional<UnifiedPaymentRequest> UnifiedPaymentState::splitRequest(QString* refusal) const
{
    // While a payment runs the refusal text is left untouched, so an empty result does not imply
    // there is a message to show.
    if (m_paying)
        return std::nullopt;
    if (m_splitPrimary == m_splitSecondary) {
        if (refusal)
            *refusal = unified_payment_texts::tr(unified_payment_texts::sameMethods);
        return std::nullopt;
    }
    const double first = splitFirst();
    const double rest = m_total - first;
    // Both parts must be above 0. With a total of 100000, a first part of 0 or of 100000 leaves
    // one method with nothing and is refused, while 60000 passes with a rest of 40000.
    if (first > 0 && rest > 0) {
        const PaymentBreakdown breakdown = paymentSplitBreakdown(m_splitPrimary, m_splitSecondary, first, m_total);
        return UnifiedPaymentRequest{m_splitPrimary, breakdown.sum(), breakdown};
    }
    if (refusal)
        *refusal = unified_payment_texts::tr(unified_payment_texts::emptyShare);
    return std::nullopt;
}

void UnifiedPaymentState::pay(UnifiedPaymentRequest request)
{
    if (m_paying)
        return;
    // The lock is set before payStarted(), so a slot that calls pay() again returns at the check
    // above. During payStarted() isPayInFlight() is still false; by changed() both flags are true.
    m_paying = true;
    emit payStarted();
    m_payInFlight = true;
    emit changed();
    async::detach(runPay(std::move(request)), QStringLiteral("UnifiedPaymentSheet: pay"));
}

QCoro::Task<> UnifiedPaymentState::runPay(UnifiedPaymentRequest request)
{
    // This object can be destroyed while the callback is awaited, which the guard detects.
    QPointer<UnifiedPaymentState> guard(this);
    // Stays false when there is no callback or when it throws, so both cases end like a refusal.
    bool paid = false;
    try {
        if (m_onPay) {
            auto paying = m_onPay(request.method, request.amount, request.breakdown);
            paid = co_await paying;
        }
    } catch (...) {
        qWarning().noquote() << "UnifiedPaymentSheet: payment failed:" << exceptionText(std::current_exception());
    }
    // Nothing of this object may be touched once it is gone, so the coroutine ends without any
    // signal.
    if (!guard)
        co_return;
    m_payInFlight = false;
    if (paid) {
        // The sheet closes: it stays locked.
        emit payEnded(true);
        co_return;
    }
    // Unlocked before the signals, so their slots can already build a new request or pay again.
    m_paying = false;
    emit changed();
    emit payEnded(false);
}

}  // namespace brix
