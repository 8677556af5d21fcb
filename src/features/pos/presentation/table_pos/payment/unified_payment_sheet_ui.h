#pragma once

// The widgets of the payment sheet, built and styled: the header with the total, the split
// switch, the cash section (field, pay button, suggestions, change or missing amount), the
// split section (presets, two methods, the first amount, the rest), the card and voucher
// tiles and the footer with the customer. The sheet wires them to its state.

#include "features/pos/presentation/table_pos/payment/unified_payment_layout_spec.h"

#include <QList>
#include <QString>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QWidget;

namespace brix {

class PaymentMethodTile;
class ProgressRing;
class ToggleSwitch;

struct UnifiedPaymentSheetUi {
    // What the widgets are built for.
    UnifiedPaymentLayoutSpec spec;
    double total = 0;
    QString customerName;

    // The card and everything on it, children of `sheet`; nothing is connected yet.
    void build(QWidget* sheet);
    // The theme's colours and fonts, at the sizes of the device's layout.
    void applyStyle();
    // The total shown in the header and the footer, and the cash suggestions for it.
    void showTotal(double amountDue);

    QWidget* card = nullptr;
    QWidget* header = nullptr;
    QPushButton* close = nullptr;
    QLabel* title = nullptr;
    QLabel* totalLabel = nullptr;
    QScrollArea* scroll = nullptr;
    QWidget* body = nullptr;
    QWidget* switchRow = nullptr;
    QLabel* switchLabel = nullptr;
    ToggleSwitch* splitSwitch = nullptr;

    QWidget* cashSection = nullptr;
    QLabel* cashTitle = nullptr;
    QWidget* cashBox = nullptr;
    QLabel* cashIcon = nullptr;
    QLineEdit* cashField = nullptr;
    QPushButton* cashPay = nullptr;
    ProgressRing* cashPayRing = nullptr;
    QWidget* chipRow = nullptr;
    QList<QPushButton*> chips;
    QList<double> chipAmounts;
    QWidget* status = nullptr;
    QLabel* statusIcon = nullptr;
    QLabel* statusLabel = nullptr;
    QLabel* statusValue = nullptr;

    QWidget* splitSection = nullptr;
    QLabel* splitTitle = nullptr;
    QWidget* splitBox = nullptr;
    QList<QPushButton*> presets;
    QList<double> presetShares;  // of the total for the first method
    QLabel* method1Caption = nullptr;
    QComboBox* method1 = nullptr;
    QLabel* amount1Caption = nullptr;
    QLineEdit* amount1 = nullptr;
    QLabel* amount1Suffix = nullptr;
    QLabel* method2Caption = nullptr;
    QComboBox* method2 = nullptr;
    QLabel* amount2Caption = nullptr;
    QLabel* amount2 = nullptr;
    QPushButton* splitPay = nullptr;
    ProgressRing* splitPayRing = nullptr;
    QString splitPayText;

    QLabel* otherTitle = nullptr;
    QWidget* otherBox = nullptr;
    PaymentMethodTile* cardTile = nullptr;
    PaymentMethodTile* voucherTile = nullptr;
    QFrame* otherDivider = nullptr;

    QWidget* footer = nullptr;
    QLabel* customer = nullptr;
    QLabel* footerTotal = nullptr;
    QList<QFrame*> dividers;

private:
    void showQuickAmounts(double amountDue);
    QWidget* buildHeader();
    QWidget* buildCashSection(QWidget* parent);
    QWidget* buildSplitSection(QWidget* parent);
    QWidget* buildOtherSection(QWidget* parent);
    QWidget* buildFooter();
};

}  // namespace brix
