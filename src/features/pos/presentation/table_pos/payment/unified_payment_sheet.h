#pragma once

// The payment sheet of a table order: cash with suggested amounts and the change, or a
// payment split between two methods, and, always, full payment by card or by voucher. It is
// the view of a UnifiedPaymentState, which holds what is paid, with what, and the check
// against the total; the pay callback records it. Its widgets are built and styled by
// UnifiedPaymentSheetUi; the sheet wires them, places its card and takes keys, clicks and
// swipes. It covers its
// window (the dimmed rest closes it): a centred dialog, or a bottom sheet on phones.
// Esc (or a tap outside) leaves it even while a payment runs: the payment goes on and its
// outcome is told over the selling screen. While it runs, Enter and the pay buttons say that
// the order is being paid.
//
// Children by object name: paymentSheetCard, paymentSheetClose, paymentSheetTitle,
// paymentSheetTotal, paymentSplitSwitch, paymentCashField, paymentCashPay,
// paymentQuickAmount_<i>, paymentCashStatus (paymentCashStatusLabel, paymentCashStatusValue),
// paymentSplitPreset_<i>, paymentSplitMethod1, paymentSplitAmount1, paymentSplitMethod2,
// paymentSplitAmount2, paymentSplitPay, paymentCardTile, paymentVoucherTile,
// paymentSheetCustomer, paymentSheetFooterTotal; its messages are SnackBars named
// "paymentSheetMessage".

#include "features/pos/presentation/table_pos/payment/unified_payment_layout_spec.h"
#include "features/pos/presentation/table_pos/payment/unified_payment_state.h"

#include <QCoroTask>
#include <QDialog>
#include <QMargins>
#include <QPoint>

#include <functional>
#include <optional>

class QWidget;

namespace brix {

class OrderPanelPayment;
struct UnifiedPaymentSheetUi;

class UnifiedPaymentSheet : public QDialog {
    Q_OBJECT
public:
    using PayCallback = UnifiedPaymentState::PayCallback;

    // `parent`'s window is the one covered; `isPhoneSheet` shows the bottom sheet.
    UnifiedPaymentSheet(double total, QString customerName, bool isPhoneSheet, PayCallback onPay, QWidget* parent);
    ~UnifiedPaymentSheet() override;

    // What the sheet shows and pays.
    const UnifiedPaymentState& state() const { return *m_state; }
    double total() const { return m_state->total(); }
    bool isPhoneSheet() const { return m_spec.isPhone; }
    bool isPaying() const { return m_state->isPaying(); }
    // The pay callback has not answered yet.
    bool isPayInFlight() const { return m_state->isPayInFlight(); }
    bool isSplitMode() const { return m_state->isSplitMode(); }
    OrderPaymentMethod splitPrimaryMethod() const { return m_state->splitPrimaryMethod(); }
    OrderPaymentMethod splitSecondaryMethod() const { return m_state->splitSecondaryMethod(); }
    const UnifiedPaymentLayoutSpec& spec() const { return m_spec; }
    QWidget* card() const { return m_card; }

    void setSplitMode(bool on);
    void setSplitPrimaryMethod(OrderPaymentMethod method);
    void setSplitSecondaryMethod(OrderPaymentMethod method);
    void setCashAmount(double amount);
    // The order turned out to hold more: the sheet collects its new total.
    void setTotal(double total) { m_state->setTotal(total); }
    // The pay actions, as the buttons, the tiles and Enter run them.
    void payCash();
    void paySplit();
    void runPay(OrderPaymentMethod method, double amount, std::optional<PaymentBreakdown> breakdown = std::nullopt);

signals:
    // The pay callback answered (true: recorded), whether or not the sheet is still shown.
    void payEnded(bool paid);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void reject() override;

private:
    // The cashier's input to the state, and the state's changes to the widgets.
    void connectInput();
    void render();
    void placeCard();
    void refillSecondMethods();
    void warn(const QString& text);
    // While a payment runs, says so instead of paying again.
    bool refuseWhilePaying();
    void payEndedWith(bool paid);

    QString m_customerName;
    UnifiedPaymentState* m_state = nullptr;
    UnifiedPaymentLayoutSpec m_spec;
    QWidget* m_card = nullptr;
    std::optional<QPoint> m_swipeFrom;  // where a press on a phone sheet began
    UnifiedPaymentSheetUi* m_ui = nullptr;
};

// Says the payment's outcome, and what its printing said after it, over the selling screen
// of `anchor` for as long as `anchor` lives: the sheet is gone by then.
void showPaymentOutcomesOver(QWidget* anchor, OrderPanelPayment& payment);

// Opens the sheet for the payment's order (nothing without lines), waits until it closes,
// then shows the paid receipt's preview when one is waiting, or offers it on the panel when
// the cashier has gone on to another table by then. The sheet is a bottom sheet
// when `anchor`'s window is in the phone class.
QCoro::Task<> showUnifiedPaymentModal(QWidget* anchor, OrderPanelPayment& payment);

// A move on a phone sheet that closes it: at least 80 px down, mostly downward.
bool isPaymentSheetDismissSwipe(const QPoint& moved);

}  // namespace brix
