#pragma once

// The money path of the payment sheet, without widgets: what the cashier typed (cash, or the
// first part of a split), with which methods, the check against the total, and the pay run
// through the pay callback. The sheet shows it and forwards the cashier's input; what is
// sent is what this state computed, so the amount sent is the amount shown.

#include "features/pos/presentation/table_pos/payment/order_payment_rules.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

namespace brix {

// One payment handed to the pay callback.
struct UnifiedPaymentRequest {
    OrderPaymentMethod method = OrderPaymentMethod::cash;
    double amount = 0;
    std::optional<PaymentBreakdown> breakdown;

    bool operator==(const UnifiedPaymentRequest&) const = default;
};

class UnifiedPaymentState : public QObject {
    Q_OBJECT
public:
    using PayCallback =
        std::function<QCoro::Task<bool>(OrderPaymentMethod, double, std::optional<PaymentBreakdown>)>;

    // The cash and the first split part start at the total.
    UnifiedPaymentState(double total, PayCallback onPay, QObject* parent = nullptr);

    double total() const { return m_total; }
    // The order turned out to hold more than the sheet was opened for: the sheet collects
    // the new total, the cash and the first split part start at it again.
    void setTotal(double total);

    // ---- cash
    const QString& cashText() const { return m_cashText; }
    // The cash as typed (the sheet's field); its grouping is the sheet's business.
    void setCashText(const QString& text);
    // A suggestion chosen: the cash becomes the amount, grouped.
    void setCashAmount(double amount);
    double cashEntered() const { return parsePaymentAmount(m_cashText); }
    // The suggested amounts, and whether the typed cash is one of them.
    const QList<double>& quickAmounts() const { return m_quickAmounts; }
    bool quickAmountSelected(int index) const;
    // The cash covers the total; the change to give back, or the amount still missing.
    bool cashEnough() const { return cashEntered() >= m_total; }
    double cashDifference() const;

    // ---- split between two methods
    bool isSplitMode() const { return m_splitMode; }
    // False (nothing changes) while a payment runs.
    bool setSplitMode(bool on);
    OrderPaymentMethod splitPrimaryMethod() const { return m_splitPrimary; }
    OrderPaymentMethod splitSecondaryMethod() const { return m_splitSecondary; }
    // The first method; the second is kept unless it became the same.
    void setSplitPrimaryMethod(OrderPaymentMethod method);
    void setSplitSecondaryMethod(OrderPaymentMethod method);
    // What the second method may be: every method but the first.
    QList<OrderPaymentMethod> splitSecondMethods() const;
    const QString& splitFirstText() const { return m_splitFirstText; }
    void setSplitFirstText(const QString& text);
    // A preset's share of the total for the first method, in whole đồng.
    void applySplitPreset(double share);
    // The first part as used (0..total) and the rest for the second method.
    double splitFirst() const { return paymentSplitFirstAmount(m_splitFirstText, m_total); }
    double splitRest() const { return m_total - splitFirst(); }
    // "Thanh toán <first>đ + <rest>đ".
    QString splitPayText() const;

    // ---- paying
    bool isPaying() const { return m_paying; }
    // The pay callback has not answered yet.
    bool isPayInFlight() const { return m_payInFlight; }
    // What the typed cash or the split pays, or why it cannot be paid (said to the cashier);
    // neither while a payment runs.
    std::optional<UnifiedPaymentRequest> cashRequest(QString* refusal = nullptr) const;
    std::optional<UnifiedPaymentRequest> splitRequest(QString* refusal = nullptr) const;
    // The whole total by one method (card and voucher).
    UnifiedPaymentRequest wholeRequest(OrderPaymentMethod method) const { return {method, m_total, std::nullopt}; }
    // Starts the pay callback with the request; nothing while a payment runs.
    void pay(UnifiedPaymentRequest request);

signals:
    // Anything shown changed.
    void changed();
    // The total changed (and with it the cash, the first split part and the suggestions).
    void totalChanged();
    // A payment started (the cashier acted: what the last attempt said goes).
    void payStarted();
    // The pay callback answered (true: recorded). After a refusal the sheet is usable again.
    void payEnded(bool paid);

private:
    QCoro::Task<> runPay(UnifiedPaymentRequest request);

    double m_total;
    PayCallback m_onPay;
    QList<double> m_quickAmounts;
    QString m_cashText;
    QString m_splitFirstText;
    OrderPaymentMethod m_splitPrimary = OrderPaymentMethod::cash;
    OrderPaymentMethod m_splitSecondary = OrderPaymentMethod::card;
    bool m_splitMode = false;
    bool m_paying = false;
    bool m_payInFlight = false;
};

}  // namespace brix
