#pragma once

// The order panel's widgets, built and styled: the top bar (table, customer, order menu),
// the phone header and customer row, the lines and their empty state, the tablet's scroll,
// the totals with the VAT failure, note and paid state, and the two rows of buttons (order,
// edited invoice). The panel lays them out per device, fills them and wires them.

#include "sales/state/models/pos_viewport.h"

#include <QLabel>

#include <optional>

class QFrame;
class QHBoxLayout;
class QPushButton;
class QScrollArea;
class QToolButton;
class QVBoxLayout;

namespace brix {

class OrderSummaryEmptyState;
class OrderSummaryLinesView;
class PhoneCustomerSelector;
class ProgressRing;
class TablePosFailureStrip;

// A one-line label that ends in "…" when it is too narrow, instead of widening its column.
class OrderSummaryElidedLabel : public QLabel {
public:
    using QLabel::QLabel;

    QSize minimumSizeHint() const override { return {0, QLabel::minimumSizeHint().height()}; }

protected:
    void paintEvent(QPaintEvent* event) override;
};

struct OrderSummaryTotalsRow {
    QWidget* row = nullptr;
    QLabel* label = nullptr;
    QLabel* value = nullptr;
};

struct OrderSummaryPanelUi {
    // The widgets, children of `panel`, in no layout of a device yet; nothing is connected.
    void build(QWidget* panel);
    // The theme's colours and fonts for the device class laid out (none yet: the desktop's).
    void applyTheme(QWidget* panel, std::optional<PosDeviceType> device);

    QVBoxLayout* root = nullptr;
    QWidget* topBar = nullptr;
    QHBoxLayout* topBarLayout = nullptr;
    OrderSummaryElidedLabel* tableLabel = nullptr;
    QWidget* topBarSpacer = nullptr;
    QPushButton* customerButton = nullptr;
    QToolButton* actionsButton = nullptr;
    QWidget* customerRowHost = nullptr;
    PhoneCustomerSelector* customerRow = nullptr;
    // Phones: the handle, the table and its area, the order menu and the sheet's close button.
    QWidget* phoneHeader = nullptr;
    QFrame* phoneHandle = nullptr;
    QHBoxLayout* phoneHeaderRow = nullptr;
    QLabel* phoneTableName = nullptr;
    QLabel* phoneAreaName = nullptr;
    QToolButton* closeButton = nullptr;
    QWidget* totalsHost = nullptr;  // the totals' rounded box on phones
    QLabel* phoneHint = nullptr;

    OrderSummaryLinesView* lines = nullptr;
    OrderSummaryEmptyState* empty = nullptr;

    QScrollArea* tabletScroll = nullptr;
    QWidget* tabletContent = nullptr;
    QVBoxLayout* tabletContentLayout = nullptr;

    QWidget* totals = nullptr;
    QVBoxLayout* totalsLayout = nullptr;
    TablePosFailureStrip* vatFailure = nullptr;
    OrderSummaryTotalsRow subtotal, discount, net, tax, surcharge, grandTotal;
    QLabel* note = nullptr;
    QLabel* paidState = nullptr;
    // A paid table's receipt left behind when the cashier went on: its words, "Xem hoá đơn"
    // and the dismissing cross.
    QWidget* receiptOffer = nullptr;
    QLabel* receiptOfferText = nullptr;
    QPushButton* receiptOfferOpen = nullptr;
    QToolButton* receiptOfferDismiss = nullptr;
    QFrame* grandDivider = nullptr;

    QWidget* actions = nullptr;
    QPushButton* printLabelsButton = nullptr;
    QPushButton* printButton = nullptr;
    QPushButton* payButton = nullptr;

    QWidget* editActions = nullptr;
    QPushButton* editSaveButton = nullptr;
    ProgressRing* editSaveRing = nullptr;
    QPushButton* editPrintButton = nullptr;
    QPushButton* editCancelButton = nullptr;
};


}  // namespace brix
