/*
 * Creates the widgets of the payment card and dresses them in the current theme: a header and a
 * footer that both show the total, and between them a scrolling body with the split switch, the
 * cash section, the split section and the card and voucher tiles. build() goes from top to bottom
 * through the section builders, chains the tab order and ends in applyStyle(). The builders read
 * spec, total and customerName, so these have to be set first, and they leave the widgets needed
 * later in members. After that, showTotal() changes the amount due. No signal is connected here.
 */
#include "features/pos/presentation/table_pos/payment/unified_payment_sheet_ui.h"
#include "features/pos/presentation/table_pos/payment/unified_payment_texts.h"

#include "common_widgets/glyph_icon.h"
#include "common_widgets/progress_ring.h"
#include "common_widgets/themed_text.h"
#include "common_widgets/toggle_switch.h"
#include "core/theme/app_theme_data.h"
#include "core/theme/qt_theme_style.h"
#include "features/pos/presentation/table_pos/payment/order_payment_rules.h"
#include "features/pos/presentation/table_pos/payment/payment_method_tile.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPair>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace brix {

// Meant for one run per object: it appends to dividers, chips, presets and presetShares without
// clearing them, so a second run would leave the old widgets in those lists beside the new ones.
// `sheet` becomes the parent of the card and thereby owns the whole tree.
void UnifiedPaymentSheetUi::build(QWidget* sheet)
{
    // The alias keeps a member in reach where a local has the same name: below, `body` is the
    // layout and `ui.body` the widget it lays out. Dropping the prefix there would pick the local.
    auto& ui = *this;
    card = new QFrame(sheet);
    card->setObjectName(QStringLiteral("paymentSheetCard"));
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // The card must exist by now, because buildHeader(), like buildFooter() further down, takes it
    // as the parent of its widgets.
    column->addWidget(buildHeader());
    auto* topDivider = new QFrame(card);
    topDivider->setFixedHeight(1);
    ui.dividers << topDivider;
    column->addWidget(topDivider);

    ui.scroll = new QScrollArea(card);
    ui.scroll->setObjectName(QStringLiteral("paymentSheetScroll"));
    // The body follows the width of the viewport, so labels wrap and rows shrink instead of
    // running out to the side, where no scroll bar would reach them.
    ui.scroll->setWidgetResizable(true);
    ui.scroll->setFrameShape(QFrame::NoFrame);
    ui.scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Has no parent until setWidget() below hands it to the scroll area, which then owns it.
    ui.body = new QWidget();
    ui.body->setObjectName(QStringLiteral("paymentSheetBody"));
    auto* body = new QVBoxLayout(ui.body);
    body->setContentsMargins(spec.contentPaddingH, spec.contentPaddingV, spec.contentPaddingH,
                             spec.contentPaddingV);
    body->setSpacing(12);

    // The split switch tile.
    ui.switchRow = new QWidget(ui.body);
    ui.switchRow->setObjectName(QStringLiteral("paymentSplitRow"));
    auto* switchLayout = new QHBoxLayout(ui.switchRow);
    switchLayout->setContentsMargins(4, 0, 0, 0);
    ui.switchLabel = new QLabel(unified_payment_texts::tr(unified_payment_texts::splitSwitch), ui.switchRow);
    ui.switchLabel->setObjectName(QStringLiteral("paymentSplitLabel"));
    ui.switchLabel->setWordWrap(true);
    ui.splitSwitch = new ToggleSwitch(ui.switchRow);
    ui.splitSwitch->setObjectName(QStringLiteral("paymentSplitSwitch"));
    ui.splitSwitch->setToolTip(ui.switchLabel->text());
    ui.switchLabel->setBuddy(ui.splitSwitch);
    switchLayout->addWidget(ui.switchLabel, 1);
    switchLayout->addWidget(ui.splitSwitch, 0, Qt::AlignVCenter);
    body->addWidget(ui.switchRow);

    // The cash and split sections are neighbours in one column. A hidden widget takes no room in a
    // layout, so showing one and hiding the other swaps them in place, and the tiles below move up
    // or down to follow.
    body->addWidget(buildCashSection(ui.body));
    body->addWidget(buildSplitSection(ui.body));
    body->addWidget(buildOtherSection(ui.body));
    // Takes the spare height when the body is taller than its content, so the sections stay
    // together at the top instead of spreading out.
    body->addStretch(1);
    // Comes after the body has its layout, as QScrollArea asks for. It also has to come before the
    // tab order below, since it is what brings the body into the sheet's window.
    ui.scroll->setWidget(ui.body);
    // The stretch gives the scroll area the height that the header, the dividers and the footer
    // leave. On a low window the body scrolls while both totals stay in view.
    column->addWidget(ui.scroll, 1);

    auto* bottomDivider = new QFrame(card);
    bottomDivider->setFixedHeight(1);
    ui.dividers << bottomDivider;
    column->addWidget(bottomDivider);
    column->addWidget(buildFooter());

    // Qt links two widgets in the tab order only if they are in the same window, so this waits
    // until everything has been added to the card. One chain serves both modes, as Tab passes over
    // hidden widgets: with the split section hidden it goes from the last visible chip to the card
    // tile.
    QWidget::setTabOrder(ui.close, ui.splitSwitch);
    QWidget::setTabOrder(ui.splitSwitch, ui.cashField);
    QWidget::setTabOrder(ui.cashField, ui.cashPay);
    QWidget* previous = ui.cashPay;
    for (QPushButton* chip : ui.chips) {
        QWidget::setTabOrder(previous, chip);
        previous = chip;
    }
    for (QPushButton* preset : ui.presets) {
        QWidget::setTabOrder(previous, preset);
        previous = preset;
    }
    for (QWidget* next : {static_cast<QWidget*>(ui.method1), static_cast<QWidget*>(ui.amount1),
                          static_cast<QWidget*>(ui.method2), static_cast<QWidget*>(ui.splitPay),
                          static_cast<QWidget*>(ui.cardTile), static_cast<QWidget*>(ui.voucherTile)}) {
        QWidget::setTabOrder(previous, next);
        previous = next;
    }
    // Comes last because it uses the widgets of every section and the full list of dividers; a
    // member not yet built would be used through an unset pointer.
    applyStyle();
}

QWidget* UnifiedPaymentSheetUi::buildHeader()
{
    auto& ui = *this;
    ui.header = new QWidget(card);
    ui.header->setObjectName(QStringLiteral("paymentSheetHeader"));
    auto* row = new QHBoxLayout(ui.header);
    row->setContentsMargins(spec.headerPadding);
    row->setSpacing(4);
    ui.close = paymentSheetButton(new QPushButton(ui.header));
    ui.close->setObjectName(QStringLiteral("paymentSheetClose"));
    ui.close->setProperty("variant", QStringLiteral("text"));
    ui.close->setToolTip(unified_payment_texts::tr(unified_payment_texts::close));
    ui.close->setFixedSize(spec.headerTrailing, spec.headerTrailing);
    auto* titles = new QVBoxLayout();
    titles->setSpacing(2);
    ui.title = new QLabel(unified_payment_texts::tr(unified_payment_texts::title), ui.header);
    ui.title->setObjectName(QStringLiteral("paymentSheetTitle"));
    ui.title->setAlignment(Qt::AlignCenter);
    ui.totalLabel = new QLabel(paymentSheetAmount(total) + QStringLiteral(" VND"), ui.header);
    ui.totalLabel->setObjectName(QStringLiteral("paymentSheetTotal"));
    ui.totalLabel->setAlignment(Qt::AlignCenter);
    titles->addWidget(ui.title);
    titles->addWidget(ui.totalLabel);
    row->addWidget(ui.close, 0, Qt::AlignVCenter);
    row->addLayout(titles, 1);
    // An empty strip as wide as the close button on the left. Without it the title and the total
    // would be centred in the remaining space and sit visibly right of the card's middle.
    row->addSpacing(spec.headerTrailing);
    return ui.header;
}

// Fits the fixed row of chips to a new list of suggestions without creating or deleting buttons.
// The index is the link: chips[i] shows chipAmounts[i], so a click handler can read the number
// there and need not parse the text. With 3 suggestions, chips 0 to 2 are shown and the others are
// emptied and hidden; with none, the row itself goes, so that no gap is left in the section.
void UnifiedPaymentSheetUi::showQuickAmounts(double amountDue)
{
    chipAmounts = paymentQuickAmounts(amountDue);
    for (int i = 0; i < chips.size(); ++i) {
        const bool used = i < chipAmounts.size();
        chips[i]->setText(used ? paymentSheetAmount(chipAmounts[i]) : QString());
        chips[i]->setVisible(used);
    }
    chipRow->setVisible(!chipAmounts.isEmpty());
}

// Keeps the stored total, both total labels and the suggestions in step, and needs the widgets
// from build(). The cash field and the first split amount are left as they are, so a caller that
// wants them to follow the new total has to set them itself.
void UnifiedPaymentSheetUi::showTotal(double amountDue)
{
    total = amountDue;
    totalLabel->setText(paymentSheetAmount(amountDue) + QStringLiteral(" VND"));
    footerTotal->setText(paymentSheetAmount(amountDue) + QStringLiteral("đ"));
    showQuickAmounts(amountDue);
}

QWidget* UnifiedPaymentSheetUi::buildCashSection(QWidget* parent)
{
    auto& ui = *this;
    ui.cashSection = new QWidget(parent);
    ui.cashSection->setObjectName(QStringLiteral("paymentCashSection"));
    auto* column = new QVBoxLayout(ui.cashSection);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    ui.cashTitle = new QLabel(unified_payment_texts::tr(unified_payment_texts::cash), ui.cashSection);
    ui.cashTitle->setObjectName(QStringLiteral("paymentCashTitle"));
    column->addWidget(ui.cashTitle);

    ui.cashBox = new QWidget(ui.cashSection);
    ui.cashBox->setObjectName(QStringLiteral("paymentCashBox"));
    ui.cashBox->setFixedHeight(spec.cashRowHeight);
    auto* boxRow = new QHBoxLayout(ui.cashBox);
    boxRow->setContentsMargins(8, 4, 12, 4);
    boxRow->setSpacing(10);
    ui.cashIcon = new QLabel(ui.cashBox);
    ui.cashIcon->setObjectName(QStringLiteral("paymentCashIcon"));
    ui.cashIcon->setFixedSize(spec.cashIconBox, spec.cashIconBox);
    ui.cashIcon->setAlignment(Qt::AlignCenter);
    // Starts at the full total, so an exact cash payment needs no typing.
    ui.cashField = new QLineEdit(paymentSheetAmount(total), ui.cashBox);
    ui.cashField->setObjectName(QStringLiteral("paymentCashField"));
    ui.cashField->setPlaceholderText(QStringLiteral("0"));
    ui.cashField->setFrame(false);
    // A hint to on-screen keyboards to offer digits. It does not filter what a hardware keyboard
    // or a paste puts in, so a reader of the field must cope with other text.
    ui.cashField->setInputMethodHints(Qt::ImhDigitsOnly);
    // The section title is not tied to the field as its buddy, so a screen reader gets the name
    // from here.
    ui.cashField->setAccessibleName(unified_payment_texts::tr(unified_payment_texts::cash));
    boxRow->addWidget(ui.cashIcon);
    boxRow->addWidget(ui.cashField, 1);

    ui.cashPay = paymentSheetButton(new QPushButton(unified_payment_texts::tr(unified_payment_texts::pay), ui.cashSection));
    ui.cashPay->setObjectName(QStringLiteral("paymentCashPay"));
    ui.cashPay->setProperty("variant", QStringLiteral("primary"));
    // The style sheet below repeats this height less 2 px, because min-height in a style sheet
    // counts the content without its border. A cashRowHeight of 56 gives 54, which leaves 1 px
    // above and 1 px below for a border. Change the two together.
    ui.cashPay->setFixedHeight(spec.cashRowHeight);
    // The application style gives buttons a smaller minimum height of their own.
    ui.cashPay->setStyleSheet(QStringLiteral("min-height: %1px; max-height: %1px; padding-top: 0px; padding-bottom: 0px;")
                                  .arg(spec.cashRowHeight - 2));
    // A child of the button but in no layout, so nothing here places it: the code that shows it
    // must also position it. It stays hidden until then.
    ui.cashPayRing = new ProgressRing(20, 2.5, ui.cashPay);
    ui.cashPayRing->hide();

    // A phone stacks the amount above the button, each at full width. Otherwise they share a row
    // at 3 to 2: of 514 px, 14 go to the gap, 300 to the amount and 200 to the button.
    if (spec.isPhone) {
        column->addWidget(ui.cashBox);
        column->addWidget(ui.cashPay);
    } else {
        auto* row = new QHBoxLayout();
        row->setSpacing(14);
        row->addWidget(ui.cashBox, 3);
        row->addWidget(ui.cashPay, 2);
        column->addLayout(row);
    }

    ui.chipRow = new QWidget(ui.cashSection);
    ui.chipRow->setObjectName(QStringLiteral("paymentQuickAmounts"));
    auto* chips = new QHBoxLayout(ui.chipRow);
    chips->setContentsMargins(0, 0, 0, 0);
    chips->setSpacing(spec.chipGap);
    // As many chips as suggestions can be; those the total has none for are hidden.
    for (int i = 0; i < kPaymentQuickAmountsMax; ++i) {
        auto* chip = paymentSheetButton(new QPushButton(ui.chipRow));
        chip->setObjectName(QStringLiteral("paymentQuickAmount_%1").arg(i));
        // The chip rules in applyStyle() select by this property, and the split presets carry it
        // too, so both kinds look alike. Those rules also react to a `selected` property that is
        // not set here; after changing it on a shown chip, the button must be polished again for
        // the new look to appear.
        chip->setProperty("paymentChip", true);
        chip->setFixedHeight(spec.quickChipRowHeight);
        // With the width ignored, the stretch alone decides, so the visible chips are equally wide
        // whatever their text, and a long amount cannot widen the sheet.
        chip->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        // A click leaves the focus in the cash field, where Enter pays the chosen amount.
        chip->setFocusPolicy(Qt::TabFocus);
        chips->addWidget(chip, 1);
        ui.chips << chip;
    }
    // Needs chipRow and the filled chip list, hence its place after the loop.
    ui.showQuickAmounts(total);
    column->addWidget(ui.chipRow);

    // Built blank: neither this method nor applyStyle() gives the strip a text, an icon or a
    // colour. Whoever renders the payment state has to supply them.
    ui.status = new QWidget(ui.cashSection);
    ui.status->setObjectName(QStringLiteral("paymentCashStatus"));
    ui.status->setAttribute(Qt::WA_StyledBackground, true);
    auto* statusRow = new QHBoxLayout(ui.status);
    statusRow->setContentsMargins(14, 12, 14, 12);
    statusRow->setSpacing(10);
    ui.statusIcon = new QLabel(ui.status);
    ui.statusIcon->setFixedSize(22, 22);
    ui.statusLabel = new QLabel(ui.status);
    ui.statusLabel->setObjectName(QStringLiteral("paymentCashStatusLabel"));
    ui.statusLabel->setWordWrap(true);
    ui.statusValue = new QLabel(ui.status);
    ui.statusValue->setObjectName(QStringLiteral("paymentCashStatusValue"));
    ui.statusValue->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    statusRow->addWidget(ui.statusIcon);
    statusRow->addWidget(ui.statusLabel, 1);
    statusRow->addWidget(ui.statusValue);
    column->addWidget(ui.status);
    return ui.cashSection;
}

QWidget* UnifiedPaymentSheetUi::buildSplitSection(QWidget* parent)
{
    auto& ui = *this;
    ui.splitSection = new QWidget(parent);
    ui.splitSection->setObjectName(QStringLiteral("paymentSplitSection"));
    auto* column = new QVBoxLayout(ui.splitSection);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    ui.splitTitle = new QLabel(unified_payment_texts::tr(unified_payment_texts::split), ui.splitSection);
    ui.splitTitle->setObjectName(QStringLiteral("paymentSplitTitle"));
    column->addWidget(ui.splitTitle);

    ui.splitBox = new QWidget(ui.splitSection);
    ui.splitBox->setObjectName(QStringLiteral("paymentSplitBox"));
    ui.splitBox->setAttribute(Qt::WA_StyledBackground, true);
    auto* box = new QVBoxLayout(ui.splitBox);
    box->setContentsMargins(14, 14, 14, 14);
    box->setSpacing(12);

    auto* presets = new QHBoxLayout();
    presets->setSpacing(spec.chipGap);
    // Each caption goes with the first method's share as a fraction: "70 / 30" stores 0.7, and the
    // second share is what is left. presetShares and presets are filled in the same pass, so one
    // index fits both; a new entry here needs no change elsewhere in this method.
    const QList<QPair<QString, double>> shares{
        {QStringLiteral("50 / 50"), 0.5}, {QStringLiteral("70 / 30"), 0.7}, {QStringLiteral("30 / 70"), 0.3}};
    for (int i = 0; i < shares.size(); ++i) {
        auto* preset = paymentSheetButton(new QPushButton(shares[i].first, ui.splitBox));
        preset->setObjectName(QStringLiteral("paymentSplitPreset_%1").arg(i));
        preset->setProperty("paymentChip", true);
        preset->setFixedHeight(spec.quickChipRowHeight);
        preset->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        // A click leaves the focus where Enter pays the split.
        preset->setFocusPolicy(Qt::TabFocus);
        ui.presetShares << shares[i].second;
        presets->addWidget(preset, 1);
        ui.presets << preset;
    }
    box->addLayout(presets);

    // Stacks a caption over its field. The caption comes in as a reference to the member pointer,
    // so the new label is stored there and applyStyle() can find it. The returned layout has no
    // parent until addLayout() takes it.
    const auto captioned = [&](QLabel*& caption, const QString& text, QWidget* field) {
        auto* cell = new QVBoxLayout();
        cell->setSpacing(4);
        caption = new QLabel(text, ui.splitBox);
        caption->setBuddy(field);
        cell->addWidget(caption);
        cell->addWidget(field);
        return cell;
    };

    // Offers each entry of kOrderPaymentMethods, with the enum value as the item's data. Read the
    // choice from the data, not from the label, which is text for the cashier.
    ui.method1 = new QComboBox(ui.splitBox);
    ui.method1->setObjectName(QStringLiteral("paymentSplitMethod1"));
    for (const OrderPaymentMethod method : kOrderPaymentMethods)
        ui.method1->addItem(orderPaymentMethodShortLabel(method), int(method));
    ui.method1->setMinimumHeight(44);
    auto* amountWrap = new QWidget(ui.splitBox);
    amountWrap->setObjectName(QStringLiteral("paymentSplitAmount1Box"));
    auto* amountRow = new QHBoxLayout(amountWrap);
    amountRow->setContentsMargins(0, 0, 0, 0);
    amountRow->setSpacing(6);
    ui.amount1 = new QLineEdit(paymentSheetAmount(total), amountWrap);
    ui.amount1->setObjectName(QStringLiteral("paymentSplitAmount1"));
    ui.amount1->setInputMethodHints(Qt::ImhDigitsOnly);
    ui.amount1->setMinimumHeight(44);
    ui.amount1Suffix = new QLabel(QStringLiteral("đ"), amountWrap);
    amountRow->addWidget(ui.amount1, 1);
    amountRow->addWidget(ui.amount1Suffix);
    auto* first = new QHBoxLayout();
    first->setSpacing(12);
    first->addLayout(captioned(ui.method1Caption, unified_payment_texts::tr(unified_payment_texts::method1), ui.method1), 1);
    first->addLayout(captioned(ui.amount1Caption, unified_payment_texts::tr(unified_payment_texts::amount1), amountWrap), 1);
    box->addLayout(first);

    // Left without items here, unlike the first box: its choices have to be filled in after the
    // build, before the split can name a second method.
    ui.method2 = new QComboBox(ui.splitBox);
    ui.method2->setObjectName(QStringLiteral("paymentSplitMethod2"));
    ui.method2->setMinimumHeight(44);
    // A label and not a field: the cashier types just the first amount, and the second is
    // displayed. That is why the tab order goes from method2 straight to splitPay.
    ui.amount2 = new QLabel(ui.splitBox);
    ui.amount2->setObjectName(QStringLiteral("paymentSplitAmount2"));
    ui.amount2->setMinimumHeight(44);
    ui.amount2->setAttribute(Qt::WA_StyledBackground, true);
    ui.amount2->setContentsMargins(12, 0, 12, 0);
    auto* second = new QHBoxLayout();
    second->setSpacing(12);
    second->addLayout(captioned(ui.method2Caption, unified_payment_texts::tr(unified_payment_texts::method2), ui.method2), 1);
    second->addLayout(captioned(ui.amount2Caption, unified_payment_texts::tr(unified_payment_texts::amount2), ui.amount2), 1);
    box->addLayout(second);

    // Gets its icon in applyStyle() but no caption here. The ignored width set below keeps a long
    // caption, once there is one, from widening the sheet.
    ui.splitPay = paymentSheetButton(new QPushButton(ui.splitBox));
    ui.splitPay->setObjectName(QStringLiteral("paymentSplitPay"));
    ui.splitPay->setProperty("variant", QStringLiteral("primary"));
    // Differs from the cash button in having a minimum height and no maximum, so the button may
    // grow when its content needs more than cashRowHeight.
    ui.splitPay->setMinimumHeight(spec.cashRowHeight);
    ui.splitPay->setStyleSheet(QStringLiteral("min-height: %1px; padding-top: 0px; padding-bottom: 0px;")
                                   .arg(spec.cashRowHeight - 2));
    ui.splitPay->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    ui.splitPayRing = new ProgressRing(20, 2.5, ui.splitPay);
    ui.splitPayRing->hide();
    box->addWidget(ui.splitPay);

    column->addWidget(ui.splitBox);
    // The sheet opens in cash mode. Being hidden explicitly, the section stays hidden when the
    // sheet is shown, until it is made visible itself; this has to agree with the state's initial
    // mode.
    ui.splitSection->hide();
    return ui.splitSection;
}

QWidget* UnifiedPaymentSheetUi::buildOtherSection(QWidget* parent)
{
    auto& ui = *this;
    // A local is enough, as nothing switches this section by mode: its tiles stay on offer beside
    // both cash and split.
    auto* section = new QWidget(parent);
    section->setObjectName(QStringLiteral("paymentOtherSection"));
    auto* column = new QVBoxLayout(section);
    column->setContentsMargins(0, 4, 0, 0);
    column->setSpacing(12);
    ui.otherTitle = new QLabel(unified_payment_texts::tr(unified_payment_texts::other), section);
    ui.otherTitle->setObjectName(QStringLiteral("paymentOtherTitle"));
    column->addWidget(ui.otherTitle);
    ui.otherBox = new QWidget(section);
    ui.otherBox->setObjectName(QStringLiteral("paymentOtherBox"));
    ui.otherBox->setAttribute(Qt::WA_StyledBackground, true);
    auto* box = new QVBoxLayout(ui.otherBox);
    // Leaves room for the 1 px border that applyStyle() draws around the box; with no margin the
    // tiles would cover it.
    box->setContentsMargins(1, 1, 1, 1);
    box->setSpacing(0);
    ui.cardTile = new PaymentMethodTile(PaymentIcon::card, unified_payment_texts::tr(unified_payment_texts::card),
                                        unified_payment_texts::tr(unified_payment_texts::cardHint), spec, ui.otherBox);
    ui.cardTile->setObjectName(QStringLiteral("paymentCardTile"));
    ui.otherDivider = new QFrame(ui.otherBox);
    ui.otherDivider->setFixedHeight(1);
    // Listed with the dividers above and below the body so that one loop in applyStyle() colours
    // the three of them.
    ui.dividers << ui.otherDivider;
    ui.voucherTile = new PaymentMethodTile(PaymentIcon::voucher, unified_payment_texts::tr(unified_payment_texts::voucher),
                                           unified_payment_texts::tr(unified_payment_texts::voucherHint), spec, ui.otherBox);
    ui.voucherTile->setObjectName(QStringLiteral("paymentVoucherTile"));
    box->addWidget(ui.cardTile);
    box->addWidget(ui.otherDivider);
    box->addWidget(ui.voucherTile);
    column->addWidget(ui.otherBox);
    return section;
}

QWidget* UnifiedPaymentSheetUi::buildFooter()
{
    auto& ui = *this;
    ui.footer = new QWidget(card);
    ui.footer->setObjectName(QStringLiteral("paymentSheetFooter"));
    auto* row = new QHBoxLayout(ui.footer);
    row->setContentsMargins(spec.footerPaddingH, spec.footerPaddingV, spec.footerPaddingH, spec.footerPaddingV);
    row->setSpacing(12);
    ui.customer = new QLabel(ui.footer);
    ui.customer->setObjectName(QStringLiteral("paymentSheetCustomer"));
    // The name may be of any length, so its width is ignored: the total keeps the room it needs
    // and the name gets the rest. The label has no text yet; the full name is set as the tooltip,
    // where it can be read even if the label shows less.
    ui.customer->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    ui.customer->setToolTip(customerName);
    ui.footerTotal = new QLabel(paymentSheetAmount(total) + QStringLiteral("đ"), ui.footer);
    ui.footerTotal->setObjectName(QStringLiteral("paymentSheetFooterTotal"));
    ui.footerTotal->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    row->addWidget(ui.customer, 1);
    row->addWidget(ui.footerTotal);
    return ui.footer;
}

// Reads the theme that is current at the call, and creates no widgets and extends no list, so it
// can be run again after a theme change. It needs the finished widgets of build(). The cash status
// strip is not covered.
void UnifiedPaymentSheetUi::applyStyle()
{
    auto& ui = *this;
    const AppThemeData theme = AppThemeData::current();
    const AppColors c = theme.colors();
    const int r = spec.sheetRadius;
    // On phones the bottom corners are square, as the sheet ends at the window's lower edge. A
    // sheetRadius of 16 gives 16 above and 0 below there, and 16 all round in a dialog.
    const int bottomRadius = spec.isPhone ? 0 : r;
    const QString css = QtThemeStyle::css(c.surface);
    // The sections sit on a slightly tinted page; their boxes are the surface.
    const QColor page = QtThemeStyle::over(c.surface, QColor(c.surfaceVariant.red(), c.surfaceVariant.green(),
                                                               c.surfaceVariant.blue(), 110));
    // arg() fills the lowest marker still open, so the values must follow the order %1 to %13; a
    // new one becomes %14 and goes to the end. The # selectors are the object names set in the
    // builders, and renaming a widget there silently drops its look. The order of the chip rules
    // matters as well: they weigh the same in the cascade, so the later one wins, and a chip that
    // is both selected and disabled gets the disabled text colour.
    card->setStyleSheet(
        QStringLiteral(
            "#paymentSheetCard { background: %1; border-top-left-radius: %2px; border-top-right-radius: %2px;"
            " border-bottom-left-radius: %3px; border-bottom-right-radius: %3px; }"
            "#paymentSheetHeader, #paymentSheetFooter { background: %1; border-radius: %2px; }"
            "#paymentSheetScroll, #paymentSheetBody { background: %4; }"
            "#paymentCashBox, #paymentSplitBox, #paymentOtherBox { background: %1; border: 1px solid %5;"
            " border-radius: 12px; }"
            "#paymentSplitAmount2 { background: %6; border: 1px solid %5; border-radius: 8px; color: %7; }"
            "QPushButton[paymentChip=\"true\"] { background: %1; border: 1px solid %5; border-radius: 12px;"
            " color: %7; font-weight: 700; font-size: %8px; padding: %9px 4px; }"
            "QPushButton[paymentChip=\"true\"][selected=\"true\"] { background: %10; border: 2px solid %11;"
            " color: %12; }"
            "QPushButton[paymentChip=\"true\"]:focus { border: 2px solid %11; }"
            "QPushButton[paymentChip=\"true\"]:disabled { color: %13; }"
            "#paymentCashField { background: transparent; border: none; color: %7; }")
            .arg(css)
            .arg(r)
            .arg(bottomRadius)
            .arg(QtThemeStyle::css(page), QtThemeStyle::css(c.border), QtThemeStyle::css(c.surfaceVariant),
                 QtThemeStyle::css(c.textPrimary))
            .arg(spec.chipFontSize)
            .arg(spec.chipVerticalPadding)
            .arg(QtThemeStyle::css(c.primaryContainer), QtThemeStyle::css(c.primary),
                 QtThemeStyle::css(c.onPrimaryContainer), QtThemeStyle::css(c.textDisabled)));
    for (QWidget* surface : {ui.header, ui.footer, ui.cashBox, ui.otherBox})
        surface->setAttribute(Qt::WA_StyledBackground, true);
    for (QFrame* line : ui.dividers)
        line->setStyleSheet(QStringLiteral("background: %1; border: none;").arg(QtThemeStyle::css(c.divider)));

    const TextStyle title = theme.typo().titleMedium.withWeight(700).withColor(c.textPrimary);
    applyTextStyle(ui.title, title);
    applyTextStyle(ui.totalLabel, theme.typo().headlineSmall.withSize(spec.headerAmountSize).withWeight(800)
                                      .withColor(c.primary));
    // Icons are drawn in a theme colour and do not follow the style sheet, so they are made here,
    // on each run, and not in the builders.
    ui.close->setIcon(GlyphIcon::icon(Glyph::close, c.textSecondary, spec.closeIconSize));
    ui.close->setIconSize(QSize(spec.closeIconSize, spec.closeIconSize));
    const TextStyle section = theme.typo().titleMedium.withSize(spec.sectionTitleSize).withWeight(700)
                                  .withColor(c.textPrimary);
    for (QLabel* label : {ui.cashTitle, ui.splitTitle, ui.otherTitle})
        applyTextStyle(label, section);
    applyTextStyle(ui.switchLabel, theme.typo().bodyLarge.withWeight(600).withColor(c.textPrimary));
    applyTextStyle(ui.cashField, theme.typo().titleLarge.withSize(spec.cashInputFontSize).withWeight(700)
                                     .withColor(c.textPrimary));
    ui.cashIcon->setPixmap(paymentIconPixmap(PaymentIcon::cash, c.primary, spec.cashIconSize));
    ui.cashIcon->setStyleSheet(QStringLiteral("background: %1; border-radius: 10px;").arg(QtThemeStyle::css(c.surfaceVariant)));
    const TextStyle caption = theme.typo().bodySmall.withColor(c.textSecondary);
    for (QLabel* label : {ui.method1Caption, ui.amount1Caption, ui.method2Caption, ui.amount2Caption})
        applyTextStyle(label, caption);
    applyTextStyle(ui.amount1Suffix, theme.typo().bodyLarge.withColor(c.textSecondary));
    applyTextStyle(ui.amount2, theme.typo().bodyLarge.withWeight(700).withColor(c.textPrimary));
    applyTextStyle(ui.customer, theme.typo().bodyLarge.withSize(spec.footerNameSize).withColor(c.textSecondary));
    // The total is set 2 larger than the customer's name beside it: a footerNameSize of 14 gives
    // 16.
    applyTextStyle(ui.footerTotal, theme.typo().titleMedium.withSize(spec.footerNameSize + 2).withWeight(700)
                                       .withColor(c.textPrimary));
    // Uses the colour meant for content on the primary colour, to match the button's "primary"
    // variant.
    ui.splitPay->setIcon(QIcon(paymentIconPixmap(PaymentIcon::split, c.onPrimary, 20)));
    // The style sheet above has no rules for the tiles, so they have to be told to take up the
    // theme themselves.
    ui.cardTile->applyTheme();
    ui.voucherTile->applyTheme();
}

}  // namespace brix
