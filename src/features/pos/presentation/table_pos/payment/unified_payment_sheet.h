#pragma once

// The payment sheet of a table order: cash with suggested amounts and the change, or a
// payment split between two methods, and, always, full payment by card or by voucher. It
// only collects the cashier's choice; the pay callback checks and records it. It covers its
// window (the dimmed rest closes it): a centred dialog, or a bottom sheet on phones.
// Esc (or a tap outside) leaves it even while a payment runs: the payment goes on and its
// outcome is told over the selling screen.
//
// Children by object name: paymentSheetCard, paymentSheetClose, paymentSheetTitle,
// paymentSheetTotal, paymentSplitSwitch, paymentCashField, paymentCashPay,
// paymentQuickAmount_<i>, paymentCashStatus (paymentCashStatusLabel, paymentCashStatusValue),
// paymentSplitPreset_<i>, paymentSplitMethod1, paymentSplitAmount1, paymentSplitMethod2,
// paymentSplitAmount2, paymentSplitPay, paymentCardTile, paymentVoucherTile,
// paymentSheetCustomer, paymentSheetFooterTotal; its messages are SnackBars named
// "paymentSheetMessage".

#include "sales/state/models/pos_viewport.h"
#include "features/pos/presentation/table_pos/payment/order_payment_rules.h"

#include <QCoroTask>
#include <QDialog>
#include <QMargins>
#include <QPoint>

#include <functional>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QWidget;

namespace brix {

class OrderPanelPayment;
class ToggleSwitch;

// Sizes of the sheet per device class.
struct UnifiedPaymentLayoutSpec {
    PosDeviceType device = PosDeviceType::desktop;
    bool isPhone = false;
    int sheetRadius = 24;
    int cashRowHeight = 54;
    int quickChipRowHeight = 46;
    int contentPaddingH = 20;
    int contentPaddingV = 18;
    QMargins headerPadding{12, 12, 16, 12};
    int footerPaddingH = 20;
    int footerPaddingV = 14;
    int headerAmountSize = 30;
    int sectionTitleSize = 20;
    int cashInputFontSize = 22;
    int footerNameSize = 18;
    int closeIconSize = 28;
    int cashIconBox = 40;
    int cashIconSize = 24;
    int tileIconBox = 44;
    int tileIconSize = 26;
    int chipFontSize = 15;
    int chipVerticalPadding = 10;
    int chipGap = 10;
    int headerTrailing = 48;

    static UnifiedPaymentLayoutSpec of(PosDeviceType device);
};

class UnifiedPaymentSheet : public QDialog {
    Q_OBJECT
public:
    using PayCallback =
        std::function<QCoro::Task<bool>(OrderPaymentMethod, double, std::optional<PaymentBreakdown>)>;

    // `parent`'s window is the one covered; `isPhoneSheet` shows the bottom sheet.
    UnifiedPaymentSheet(double total, QString customerName, bool isPhoneSheet, PayCallback onPay, QWidget* parent);
    ~UnifiedPaymentSheet() override;

    double total() const { return m_total; }
    bool isPhoneSheet() const { return m_spec.isPhone; }
    bool isPaying() const { return m_isPaying; }
    // The pay callback has not answered yet.
    bool isPayInFlight() const { return m_payInFlight; }
    bool isSplitMode() const { return m_isSplitMode; }
    OrderPaymentMethod splitPrimaryMethod() const { return m_splitPrimary; }
    OrderPaymentMethod splitSecondaryMethod() const { return m_splitSecondary; }
    const UnifiedPaymentLayoutSpec& spec() const { return m_spec; }
    QWidget* card() const { return m_card; }

    void setSplitMode(bool on);
    void setSplitPrimaryMethod(OrderPaymentMethod method);
    void setSplitSecondaryMethod(OrderPaymentMethod method);
    void setCashAmount(double amount);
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
    struct Ui;
    void build();
    QWidget* buildHeader();
    QWidget* buildCashSection(QWidget* parent);
    QWidget* buildSplitSection(QWidget* parent);
    QWidget* buildOtherSection(QWidget* parent);
    QWidget* buildFooter();
    void applyStyle();
    void render();
    void placeCard();
    void refillSecondMethods();
    void warn(const QString& text);
    QCoro::Task<> runPayTask(OrderPaymentMethod method, double amount, std::optional<PaymentBreakdown> breakdown);

    double m_total;
    QString m_customerName;
    PayCallback m_onPay;
    UnifiedPaymentLayoutSpec m_spec;
    OrderPaymentMethod m_splitPrimary = OrderPaymentMethod::cash;
    OrderPaymentMethod m_splitSecondary = OrderPaymentMethod::card;
    bool m_isSplitMode = false;
    bool m_isPaying = false;
    bool m_payInFlight = false;
    QWidget* m_card = nullptr;
    std::optional<QPoint> m_swipeFrom;  // where a press on a phone sheet began
    Ui* m_ui = nullptr;
};

// Opens the sheet for the payment's order (nothing without lines), waits until it closes,
// then shows the paid receipt's preview when one is waiting. The sheet is a bottom sheet
// when `anchor`'s window is in the phone class.
QCoro::Task<> showUnifiedPaymentModal(QWidget* anchor, OrderPanelPayment& payment);

// A move on a phone sheet that closes it: at least 80 px down, mostly downward.
bool isPaymentSheetDismissSwipe(const QPoint& moved);

}  // namespace brix
