/*
 * Creates the order panel's widgets and gives them their look. `build` makes the widgets under one
 * panel, groups them into bars and boxes, and leaves the pointers in the struct; `applyTheme`
 * later reads those pointers, so it must run after `build`. The two are tied together by object
 * names: `build` sets them and the stylesheet in `applyTheme` selects on them, so a renamed widget
 * silently loses its rules. Qt's parent-child tree owns the widgets, and the struct merely points
 * at them. `applyTheme` can run again whenever the theme or the device class changes.
 */
#include "features/pos/presentation/table_pos/order_summary_panel_ui.h"

#include "common_widgets/glyph_icon.h"
#include "common_widgets/progress_ring.h"
#include "common_widgets/themed_text.h"
#include "core/theme/app_theme_data.h"
#include "core/theme/qt_theme_style.h"
#include "features/pos/presentation/table_pos/actions/customer_selector.h"
#include "features/pos/presentation/table_pos/order_summary_lines_view.h"
#include "features/pos/presentation/table_pos/table_pos_failure_strip.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace brix {

// Replaces QLabel's own painting, so the text is drawn as plain characters and neither markup nor
// a pixmap would show. `text()` keeps the full string; the shortening is worked out again at each
// paint and so follows a resize by itself.
void OrderSummaryElidedLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setFont(font());
    painter.setPen(palette().color(foregroundRole()));
    const QString shown = fontMetrics().elidedText(text(), Qt::ElideRight, contentsRect().width());
    // The alignment is cast to int so that it can be joined with the text flag. `TextSingleLine`
    // turns a line break in a name into a space, which keeps the label one line high.
    painter.drawText(contentsRect(), int(alignment()) | Qt::TextSingleLine, shown);
}

namespace {

// Builds one caption-and-amount line and appends it to `layout`, so the order of the calls is the
// order on screen. `name` goes into the three object names: "Tax" gives orderSummaryTaxRow,
// orderSummaryTaxLabel and orderSummaryTaxValue. The amount starts empty. Hiding `row.row` takes
// the caption and the amount away together.
OrderSummaryTotalsRow makeOrderSummaryTotalsRow(QWidget* parent, QVBoxLayout* layout, const QString& name, const QString& text)
{
    OrderSummaryTotalsRow row;
    row.row = new QWidget(parent);
    row.row->setObjectName(QStringLiteral("orderSummary%1Row").arg(name));
    auto* h = new QHBoxLayout(row.row);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(8);
    row.label = new QLabel(text, row.row);
    row.label->setObjectName(QStringLiteral("orderSummary%1Label").arg(name));
    row.value = new QLabel(row.row);
    row.value->setObjectName(QStringLiteral("orderSummary%1Value").arg(name));
    row.value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The caption takes the spare width and the amount just what it needs, so the amounts of all
    // rows end at the same right edge.
    h->addWidget(row.label, 1);
    h->addWidget(row.value, 0);
    layout->addWidget(row.row);
    return row;
}

}  // namespace

// Meant to run once for a panel: a second run would overwrite the pointers while the first widgets
// live on, and Qt refuses a second layout on the same widget. `root` stays empty and `closeButton`
// stays null here. Parts that depend on the device or the order's state are hidden explicitly,
// because a child that was never hidden appears together with its parent.
void OrderSummaryPanelUi::build(QWidget* panel)
{
    auto& ui = *this;

    ui.root = new QVBoxLayout(panel);
    // Matches the 1px `border-left` rule in `applyTheme`; a thicker border there needs the same
    // margin here, or the children cover it.
    ui.root->setContentsMargins(1, 0, 0, 0);  // the left border
    ui.root->setSpacing(0);

    // Top bar: table, customer, order actions.
    ui.topBar = new QWidget(panel);
    ui.topBar->setObjectName(QStringLiteral("orderSummaryTopBar"));
    ui.topBarLayout = new QHBoxLayout(ui.topBar);
    ui.topBarLayout->setSpacing(0);
    ui.tableLabel = new OrderSummaryElidedLabel(ui.topBar);
    ui.tableLabel->setObjectName(QStringLiteral("orderSummaryTableLabel"));
    // With `Ignored` the name's length has no say in the layout: a long table name is cut with "…"
    // and does not push the buttons out of the bar.
    ui.tableLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    ui.topBarSpacer = new QWidget(ui.topBar);
    ui.topBarSpacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    ui.customerButton = new QPushButton(ui.topBar);
    ui.customerButton->setObjectName(QStringLiteral("orderSummaryCustomerButton"));
    ui.customerButton->setCursor(Qt::PointingHandCursor);
    ui.customerButton->setIconSize(QSize(18, 18));
    ui.customerButton->setMinimumHeight(36);
    // The button grows no wider than its icon and text ask for, so spare room in the bar goes to
    // the label and the spacer.
    ui.customerButton->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    ui.actionsButton = new QToolButton(ui.topBar);
    ui.actionsButton->setObjectName(QStringLiteral("orderSummaryActionsButton"));
    ui.actionsButton->setText(QString::fromUtf8("⋮"));
    ui.actionsButton->setToolTip(QString::fromUtf8("Thao tác đơn"));
    ui.actionsButton->setAutoRaise(true);
    ui.actionsButton->setMinimumSize(36, 36);
    ui.actionsButton->setContentsMargins(0, 0, 0, 0);
    ui.actionsButton->setCursor(Qt::PointingHandCursor);
    // The label and the spacer both have stretch 1 and split what the buttons leave: 200 free
    // pixels give 100 to each. When one of them is hidden, the other gets it all.
    ui.topBarLayout->addWidget(ui.tableLabel, 1);
    ui.topBarLayout->addWidget(ui.topBarSpacer, 1);
    ui.topBarLayout->addSpacing(8);
    ui.topBarLayout->addWidget(ui.customerButton, 0);
    ui.topBarLayout->addSpacing(4);
    ui.topBarLayout->addWidget(ui.actionsButton, 0);
    // Phones: the customer as a full-width row under the header.
    ui.customerRowHost = new QWidget(panel);
    ui.customerRowHost->setObjectName(QStringLiteral("orderSummaryCustomerRowHost"));
    auto* customerRowLayout = new QHBoxLayout(ui.customerRowHost);
    // A second control for the same customer as `customerButton`, for the phone form. A change to
    // how the customer is shown has to reach both.
    ui.customerRow = new PhoneCustomerSelector(ui.customerRowHost);
    customerRowLayout->addWidget(ui.customerRow);
    ui.customerRowHost->hide();
    ui.phoneHeader = new QWidget(panel);
    ui.phoneHeader->setObjectName(QStringLiteral("orderSummaryPhoneHeader"));
    auto* phoneColumn = new QVBoxLayout(ui.phoneHeader);
    phoneColumn->setSpacing(6);
    ui.phoneHandle = new QFrame(ui.phoneHeader);
    ui.phoneHandle->setObjectName(QStringLiteral("orderSummaryPhoneHandle"));
    ui.phoneHandle->setFixedSize(44, 4);
    phoneColumn->addWidget(ui.phoneHandle, 0, Qt::AlignHCenter);
    // Created without a parent; `addLayout` below hands it to the column, and with that to
    // `phoneHeader`.
    ui.phoneHeaderRow = new QHBoxLayout();
    ui.phoneHeaderRow->setSpacing(4);
    auto* phoneNames = new QVBoxLayout();
    phoneNames->setSpacing(0);
    ui.phoneTableName = new QLabel(ui.phoneHeader);
    ui.phoneTableName->setObjectName(QStringLiteral("orderSummaryPhoneTableName"));
    ui.phoneAreaName = new QLabel(ui.phoneHeader);
    ui.phoneAreaName->setObjectName(QStringLiteral("orderSummaryPhoneAreaName"));
    // Long names must not widen the sheet, hence `Ignored` again. These are plain QLabels, so a
    // name that is too long is clipped without the "…" of the table label.
    for (QLabel* label : {ui.phoneTableName, ui.phoneAreaName}) {
        label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        phoneNames->addWidget(label);
    }
    // The names take the stretch, so a button appended to this row later lands at the right edge.
    ui.phoneHeaderRow->addLayout(phoneNames, 1);
    phoneColumn->addLayout(ui.phoneHeaderRow);
    ui.phoneHeader->hide();

    // The lines and the empty state.
    ui.lines = new OrderSummaryLinesView(panel);
    ui.lines->setObjectName(QStringLiteral("orderSummaryLines"));
    ui.empty = new OrderSummaryEmptyState(panel);
    ui.empty->setObjectName(QStringLiteral("orderSummaryEmptyState"));

    // Totals.
    ui.totals = new QWidget(panel);
    ui.totals->setObjectName(QStringLiteral("orderSummaryTotals"));
    ui.totalsLayout = new QVBoxLayout(ui.totals);
    ui.totalsLayout->setSpacing(6);
    // Added before the figures, so a VAT failure stands above the amounts it concerns. While
    // hidden it takes no room and no spacing.
    ui.vatFailure = new TablePosFailureStrip(QStringLiteral("orderSummaryVatFailure"), ui.totals);
    ui.vatFailure->hide();
    ui.totalsLayout->addWidget(ui.vatFailure);
    ui.subtotal = makeOrderSummaryTotalsRow(ui.totals, ui.totalsLayout, QStringLiteral("Subtotal"), QString::fromUtf8("Tổng"));
    ui.discount = makeOrderSummaryTotalsRow(ui.totals, ui.totalsLayout, QStringLiteral("Discount"), QString::fromUtf8("Giảm giá"));
    // The caption "Sau giảm" belongs to `afterDiscount` in OrderSummaryTotals, not to
    // `netSubtotal`, which still lacks the invoice discount.
    ui.net = makeOrderSummaryTotalsRow(ui.totals, ui.totalsLayout, QStringLiteral("Net"), QString::fromUtf8("Sau giảm"));
    ui.tax = makeOrderSummaryTotalsRow(ui.totals, ui.totalsLayout, QStringLiteral("Tax"), QString::fromUtf8("Thuế"));
    ui.surcharge = makeOrderSummaryTotalsRow(ui.totals, ui.totalsLayout, QStringLiteral("Surcharge"), QString::fromUtf8("Phụ thu"));
    ui.note = new QLabel(ui.totals);
    ui.note->setObjectName(QStringLiteral("orderSummaryNote"));
    ui.note->setWordWrap(true);
    ui.totalsLayout->addWidget(ui.note);
    // The table's order while it is being paid, or paid and waiting to be sent.
    ui.paidState = new QLabel(ui.totals);
    ui.paidState->setObjectName(QStringLiteral("orderSummaryPaidState"));
    ui.paidState->hide();
    ui.totalsLayout->addWidget(ui.paidState);
    ui.receiptOffer = new QWidget(ui.totals);
    ui.receiptOffer->setObjectName(QStringLiteral("orderSummaryReceiptOffer"));
    auto* offerRow = new QHBoxLayout(ui.receiptOffer);
    offerRow->setContentsMargins(0, 0, 0, 0);
    offerRow->setSpacing(4);
    ui.receiptOfferText = new QLabel(ui.receiptOffer);
    ui.receiptOfferText->setObjectName(QStringLiteral("orderSummaryReceiptOfferText"));
    ui.receiptOfferText->setWordWrap(true);
    offerRow->addWidget(ui.receiptOfferText, 1);
    ui.receiptOfferOpen = new QPushButton(ui.receiptOffer);
    ui.receiptOfferOpen->setObjectName(QStringLiteral("orderSummaryReceiptOfferOpen"));
    // A dynamic property that a stylesheet can select on. Qt looks at it when the widget is
    // polished, so changing it on a visible button takes a new polish before the look follows.
    ui.receiptOfferOpen->setProperty("variant", QStringLiteral("text"));
    ui.receiptOfferOpen->setCursor(Qt::PointingHandCursor);
    // Reached with Tab, never given the focus by itself: typing goes on where it was.
    ui.receiptOfferOpen->setFocusPolicy(Qt::TabFocus);
    offerRow->addWidget(ui.receiptOfferOpen, 0, Qt::AlignVCenter);
    ui.receiptOfferDismiss = new QToolButton(ui.receiptOffer);
    ui.receiptOfferDismiss->setObjectName(QStringLiteral("orderSummaryReceiptOfferDismiss"));
    ui.receiptOfferDismiss->setAutoRaise(true);
    ui.receiptOfferDismiss->setCursor(Qt::PointingHandCursor);
    ui.receiptOfferDismiss->setFocusPolicy(Qt::TabFocus);
    offerRow->addWidget(ui.receiptOfferDismiss, 0, Qt::AlignVCenter);
    ui.receiptOffer->hide();
    ui.totalsLayout->addWidget(ui.receiptOffer);
    // One pixel high with no frame shape; its colour comes from the `#orderSummaryGrandDivider`
    // rule. It is added after the note, the paid state and the receipt offer, so these stay above
    // the line and the grand total stands alone below it.
    ui.grandDivider = new QFrame(ui.totals);
    ui.grandDivider->setObjectName(QStringLiteral("orderSummaryGrandDivider"));
    ui.grandDivider->setFixedHeight(1);
    ui.totalsLayout->addWidget(ui.grandDivider);
    ui.grandTotal =
        makeOrderSummaryTotalsRow(ui.totals, ui.totalsLayout, QStringLiteral("GrandTotal"), QString::fromUtf8("Thành tiền"));
    // An empty wrapper whose layout can hold `totals` with a margin round it. No pointer to the
    // layout is kept, so it is reached through `totalsHost->layout()`. Until it is moved, `totals`
    // remains a direct child of the panel.
    ui.totalsHost = new QWidget(panel);
    ui.totalsHost->setObjectName(QStringLiteral("orderSummaryTotalsHost"));
    new QVBoxLayout(ui.totalsHost);
    ui.totalsHost->hide();

    // Actions: the print and payment flows come with their own change; the buttons call hooks.
    ui.actions = new QWidget(panel);
    ui.actions->setObjectName(QStringLiteral("orderSummaryActions"));
    auto* actions = new QHBoxLayout(ui.actions);
    actions->setSpacing(8);
    ui.printLabelsButton = new QPushButton(QStringLiteral("In tem"), ui.actions);
    ui.printLabelsButton->setObjectName(QStringLiteral("orderSummaryPrintLabelsButton"));
    ui.printLabelsButton->setProperty("variant", QStringLiteral("outline"));
    ui.printLabelsButton->setToolTip(QString::fromUtf8("Giữ để đổi máy in tem"));
    ui.printLabelsButton->hide();
    ui.printButton = new QPushButton(QStringLiteral("In"), ui.actions);
    ui.printButton->setObjectName(QStringLiteral("orderSummaryPrintButton"));
    ui.printButton->setProperty("variant", QStringLiteral("outline"));
    ui.printButton->setToolTip(QString::fromUtf8("Giữ để đổi máy in hóa đơn"));
    ui.payButton = new QPushButton(QString::fromUtf8("Thanh toán"), ui.actions);
    ui.payButton->setObjectName(QStringLiteral("orderSummaryPayButton"));
    ui.payButton->setProperty("variant", QStringLiteral("primary"));
    // Equal stretch makes the visible buttons equally wide when their texts fit. In 268 pixels
    // with gaps of 8, three buttons get (268 - 16) / 3 = 84 each; with the label button hidden,
    // two get (268 - 8) / 2 = 130.
    for (QPushButton* button : {ui.printLabelsButton, ui.printButton, ui.payButton}) {
        button->setMinimumHeight(40);
        button->setCursor(Qt::PointingHandCursor);
        actions->addWidget(button, 1);
    }

    ui.phoneHint = new QLabel(panel);
    ui.phoneHint->setObjectName(QStringLiteral("orderSummaryPhoneHint"));
    // Set outright so that the bold tags are read as markup. The text quotes the captions of
    // `payButton` and `printButton`; when one of those changes, this sentence has to change with
    // it.
    ui.phoneHint->setTextFormat(Qt::RichText);
    ui.phoneHint->setWordWrap(true);
    ui.phoneHint->setAlignment(Qt::AlignCenter);
    ui.phoneHint->setText(QString::fromUtf8("Nhấn <b>Thanh toán</b> để mở cửa sổ chọn phương thức. Giữ nút <b>In</b> "
                                            "để đổi máy in đã lưu."));
    ui.phoneHint->hide();

    // The edited invoice's buttons: save it, print it as edited, or leave without saving.
    ui.editActions = new QWidget(panel);
    ui.editActions->setObjectName(QStringLiteral("orderSummaryEditActions"));
    auto* editRow = new QHBoxLayout(ui.editActions);
    editRow->setSpacing(8);
    ui.editSaveButton = new QPushButton(QString::fromUtf8("Lưu"), ui.editActions);
    ui.editSaveButton->setObjectName(QStringLiteral("orderSummaryEditSaveButton"));
    ui.editSaveButton->setProperty("variant", QStringLiteral("primary"));
    ui.editSaveButton->setIconSize(QSize(16, 16));
    // A child of the save button but in no layout, so no layout places it. It is created with the
    // same 16 as the button's icon, which lets it stand where the check mark was.
    ui.editSaveRing = new ProgressRing(16, 2, ui.editSaveButton);
    ui.editSaveRing->setObjectName(QStringLiteral("orderSummaryEditSaveProgress"));
    ui.editSaveRing->hide();
    ui.editPrintButton = new QPushButton(QString::fromUtf8("In hóa đơn"), ui.editActions);
    ui.editPrintButton->setObjectName(QStringLiteral("orderSummaryEditPrintButton"));
    ui.editPrintButton->setProperty("variant", QStringLiteral("outline"));
    ui.editCancelButton = new QPushButton(QString::fromUtf8("Hủy"), ui.editActions);
    ui.editCancelButton->setObjectName(QStringLiteral("orderSummaryEditCancelButton"));
    ui.editCancelButton->setProperty("variant", QStringLiteral("outline"));
    // The same minimum height as the order's buttons above, so exchanging one row for the other
    // does not make the panel jump.
    for (QPushButton* button : {ui.editSaveButton, ui.editPrintButton, ui.editCancelButton}) {
        button->setMinimumHeight(40);
        button->setCursor(Qt::PointingHandCursor);
        editRow->addWidget(button, 1);
    }

    // The tablet form scrolls the lines and the totals together.
    ui.tabletScroll = new QScrollArea(panel);
    ui.tabletScroll->setObjectName(QStringLiteral("orderSummaryScroll"));
    // The content follows the viewport's width. With the horizontal bar switched off, anything
    // wider would be out of reach, so whatever goes in here must be able to shrink or wrap.
    ui.tabletScroll->setWidgetResizable(true);
    ui.tabletScroll->setFrameShape(QFrame::NoFrame);
    ui.tabletScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Has no parent on purpose: `setWidget` below takes ownership. Its layout is installed before
    // that call, as QScrollArea expects. The layout is still empty; the lines and the totals start
    // out as children of the panel.
    ui.tabletContent = new QWidget();
    ui.tabletContent->setObjectName(QStringLiteral("orderSummaryScrollContent"));
    ui.tabletContentLayout = new QVBoxLayout(ui.tabletContent);
    ui.tabletContentLayout->setContentsMargins(0, 0, 0, 0);
    ui.tabletContentLayout->setSpacing(0);
    ui.tabletScroll->setWidget(ui.tabletContent);
    ui.tabletScroll->hide();

    // Each call places its second widget right after its first, so the calls must run as one chain
    // from front to back, after all the widgets exist. Tab passes over hidden widgets, which is
    // why both customer controls and both button rows can share the chain.
    QWidget::setTabOrder(ui.customerButton, ui.actionsButton);
    QWidget::setTabOrder(ui.actionsButton, ui.customerRow);
    QWidget::setTabOrder(ui.customerRow, ui.lines);
    QWidget::setTabOrder(ui.lines, ui.printLabelsButton);
    QWidget::setTabOrder(ui.printLabelsButton, ui.printButton);
    QWidget::setTabOrder(ui.printButton, ui.payButton);
    QWidget::setTabOrder(ui.payButton, ui.editSaveButton);
    QWidget::setTabOrder(ui.editSaveButton, ui.editPrintButton);
    QWidget::setTabOrder(ui.editPrintButton, ui.editCancelButton);
}

// Sets the whole stylesheet anew on each run, so the rules of an earlier device class do not
// linger. Icons are drawn in a fixed colour and therefore have to be made again here when the
// theme changes.
void OrderSummaryPanelUi::applyTheme(QWidget* panel, std::optional<PosDeviceType> device)
{
    const AppThemeData theme = AppThemeData::current();
    const AppColors c = theme.colors();
    auto& ui = *this;
    // Means "not desktop", so it is true on phones as well. No device gives false for both flags,
    // `tablet` gives true and false, `mobile` gives true for both; an empty optional never equals
    // `mobile`.
    const bool tablet = device && *device != PosDeviceType::desktop;
    const bool phone = device == PosDeviceType::mobile;
    const QString border = QtThemeStyle::css(c.border);
    // The last three values move the dividing lines. On desktop `totals` carries a border above
    // and below, and the bars have none. Otherwise the top bar gets a bottom border and the button
    // rows a top border, because the totals scroll away with the lines and a line drawn on them
    // would move too. `build` names the children but not `panel`, which must be called
    // orderSummaryPanel for the first rule to match.
    panel->setStyleSheet(QStringLiteral("#orderSummaryPanel { background: %1; border-left: 1px solid %2; }"
                                 "#orderSummaryScroll, #orderSummaryScrollContent { background: %1; }"
                                 "#orderSummaryTotals { border-top: 1px solid %2; %3 }"
                                 "#orderSummaryTopBar { %4 }"
                                 "#orderSummaryActions, #orderSummaryEditActions { %5 }"
                                 // Three buttons share a 300-pixel panel: "In hóa đơn" and "Thanh toán"
                                 // need the room.
                                 "#orderSummaryActions QPushButton, "
                                 "#orderSummaryEditActions QPushButton { padding-left: 4px; padding-right: 4px; "
                                 "min-width: 0px; }"
                                 "#orderSummaryGrandDivider { background: %2; }")
                      .arg(QtThemeStyle::css(c.surface), border,
                           tablet ? QString() : QStringLiteral("border-bottom: 1px solid %1;").arg(border),
                           tablet ? QStringLiteral("border-bottom: 1px solid %1;").arg(border) : QString(),
                           tablet ? QStringLiteral("border-top: 1px solid %1;").arg(border) : QString()));
    // Lets these plain widgets paint the backgrounds and borders the stylesheet gives them,
    // including the phone rules that follow.
    for (QWidget* bar : {ui.topBar, ui.totals, ui.actions, ui.editActions, ui.customerRowHost})
        bar->setAttribute(Qt::WA_StyledBackground, true);
    // The phone rules are appended to the sheet just set. Their selectors weigh the same as the
    // earlier ones, so the later rule wins: `border: none` on the totals cancels the `border-top`
    // above. Put before the base rules, they would lose.
    if (phone) {
        // The sheet's panel: no border beside it, the customer under a top border and the
        // totals in a rounded light box.
        panel->setStyleSheet(panel->styleSheet() +
                      QStringLiteral("#orderSummaryPanel { border-left: none; }"
                                     "#orderSummaryCustomerRowHost { background: %1; border-top: 1px solid %2; }"
                                     "#orderSummaryTotals { background: %3; border: none; border-radius: 12px; }"
                                     "#orderSummaryActions, #orderSummaryEditActions { border-top: none; }"
                                     "#orderSummaryPhoneHandle { background: %2; border-radius: 2px; }")
                          .arg(QtThemeStyle::css(c.surface), border, QtThemeStyle::css(c.surfaceVariant)));
        applyTextStyle(ui.phoneTableName, theme.typo().titleSmall.withWeight(700).withColor(c.textPrimary));
        applyTextStyle(ui.phoneAreaName, theme.typo().bodySmall.withColor(c.textSecondary));
        applyTextStyle(ui.phoneHint, theme.typo().bodySmall.withColor(c.textSecondary));
        // `build` does not create this button, so it can still be null when the theme is applied.
        if (ui.closeButton)
            ui.closeButton->setIcon(GlyphIcon::icon(Glyph::close, c.textSecondary, 18));
    }

    // Also true while no device is laid out yet.
    const bool desktop = !tablet;
    const TextStyle body = (desktop ? theme.typo().bodyLarge : theme.typo().bodyMedium).withColor(c.textPrimary);
    applyTextStyle(ui.tableLabel, (desktop ? theme.typo().titleMedium : theme.typo().titleSmall)
                                      .withWeight(700)
                                      .withColor(c.textPrimary));
    // The customer: a chip with a thin border, a person and the name.
    ui.customerButton->setFont(QtThemeStyle::font(theme.typo().labelLarge, QApplication::font()));
    // The radius of 18 is half the minimum height of 36 set in `build`, which makes the ends
    // round; the two belong together.
    ui.customerButton->setStyleSheet(
        QStringLiteral("QPushButton { background: %1; color: %2; border: 1px solid %3; border-radius: 18px; "
                       "padding: 4px 12px 4px 8px; text-align: left; }"
                       "QPushButton:hover { border-color: %4; }"
                       "QPushButton:focus { border: 2px solid %4; }")
            .arg(QtThemeStyle::css(c.surface), QtThemeStyle::css(c.textPrimary), QtThemeStyle::css(c.border),
                 QtThemeStyle::css(c.primary)));
    ui.customerButton->setIcon(GlyphIcon::icon(Glyph::people, c.primary, 18));
    // The "more" icon, 20 pixels in the header.
    ui.actionsButton->setFont(QtThemeStyle::font(theme.typo().titleLarge.withSize(20).withWeight(700), QApplication::font()));
    ui.actionsButton->setStyleSheet(QStringLiteral("QToolButton { color: %1; background: transparent; border: none; "
                                                   "border-radius: 18px; padding: 0px; }"
                                                   "QToolButton:hover, QToolButton:focus { background: %2; }"
                                                   "QToolButton:disabled { color: %3; }")
                                        .arg(QtThemeStyle::css(c.textPrimary), QtThemeStyle::css(c.surfaceVariant),
                                             QtThemeStyle::css(c.textDisabled)));
    // The check mark and the ring sit on the primary-coloured save button, so both take the colour
    // meant for content on primary.
    ui.editSaveButton->setIcon(GlyphIcon::icon(Glyph::check, c.onPrimary, 16));
    ui.editSaveRing->setColor(c.onPrimary);
    // `discount` is left out because its amount gets the error colour below, and `grandTotal`
    // because it has a larger style of its own. `body` is const, so `withColor` yields a new style
    // and the amounts keep the primary text colour.
    for (const OrderSummaryTotalsRow* row : {&ui.subtotal, &ui.net, &ui.tax, &ui.surcharge}) {
        applyTextStyle(row->label, body.withColor(c.textSecondary));
        applyTextStyle(row->value, body);
    }
    applyTextStyle(ui.discount.label, body.withColor(c.textSecondary));
    applyTextStyle(ui.discount.value, body.withColor(c.error));
    applyTextStyle(ui.note, body.withColor(phone ? c.primary : c.textSecondary));
    applyTextStyle(ui.paidState, body.withWeight(600).withColor(c.primary));
    applyTextStyle(ui.receiptOfferText, body.withColor(c.textPrimary));
    ui.receiptOfferDismiss->setIcon(GlyphIcon::icon(Glyph::close, c.textSecondary, 16));
    const TextStyle grand = (desktop ? theme.typo().titleLarge : theme.typo().titleMedium).withWeight(700);
    applyTextStyle(ui.grandTotal.label, grand.withColor(c.textPrimary));
    // On phones the amount alone is set to size 20; its caption keeps the medium title size.
    applyTextStyle(ui.grandTotal.value, (phone ? grand.withSize(20) : grand).withColor(c.primary));
    // The lines know two looks here: phones are passed on as tablet.
    ui.lines->applyTheme(desktop ? PosDeviceType::desktop : PosDeviceType::tablet);
    ui.empty->applyTheme();
}

}  // namespace brix
