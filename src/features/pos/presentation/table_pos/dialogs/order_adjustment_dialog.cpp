/*
 * Shows a modal card for picking a surcharge or an invoice discount as a preset percent, a preset
 * amount or a typed value. The constructor builds one section of buttons per unit. A preset button
 * calls choose() directly, while the last button of a section first awaits the custom entry dialog
 * and then calls choose() with the typed number. choose() stores an (amount, percent) pair in
 * m_choice before it accepts the dialog, and the two show functions read that pair once the dialog
 * has closed, then schedule its deletion. Closing it without a choice gives std::nullopt.
 */
#include "features/pos/presentation/table_pos/dialogs/order_adjustment_dialog.h"

#include "common_widgets/glyph_icon.h"
#include "common_widgets/themed_text.h"
#include "core/theme/app_theme_data.h"
#include "core/theme/qt_theme_style.h"
#include "core/utils/number_formatter.h"
#include "features/pos/presentation/table_pos/dialogs/selling_dialog_frame.h"
#include "features/pos/presentation/table_pos/table_pos_dialog_answer.h"
#include "platform/async/detach.h"

#include <QGridLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace brix {

namespace {

constexpr TextPair kAdjustSurchargeTitle = TextPair::same("Phụ thu");
constexpr TextPair kAdjustDiscountTitle = TextPair::same("Giảm giá hóa đơn");
constexpr TextPair kAdjustPercentSection = TextPair::same("Phần trăm");
constexpr TextPair kAdjustAmountSection = TextPair::same("Số tiền");
constexpr TextPair kAdjustOther = TextPair::same("Khác");
// One title for each pairing of dialog kind and unit; openCustomEntry picks among the four.
constexpr TextPair kAdjustSurchargePercentEntry = TextPair::same("Phụ thu theo %");
constexpr TextPair kAdjustSurchargeAmountEntry = TextPair::same("Phụ thu theo số tiền");
constexpr TextPair kAdjustDiscountPercentEntry = TextPair::same("Giảm giá theo %");
constexpr TextPair kAdjustDiscountAmountEntry = TextPair::same("Giảm giá theo số tiền");
constexpr TextPair kAdjustPercentLabel = TextPair::same("Nhập phần trăm");
constexpr TextPair kAdjustAmountLabel = TextPair::same("Nhập số tiền");
// Keep the trailing space: the number and "đ" are appended directly to this text.
constexpr TextPair kAdjustSubtotal = TextPair::same("Tạm tính: ");
constexpr TextPair kAdjustClear = TextPair::same("Xóa giảm giá");

// Pixel heights that follow the device type. The header height is used twice, to build the header
// and to work out how much height is left for the scrolling body.
struct AdjustSizes {
    int header;
    int button;
};

// The mobile case breaks out of the switch to the final return, so a value is returned whichever
// way the switch goes.
AdjustSizes adjustSizes(PosDeviceType device)
{
    switch (device) {
    case PosDeviceType::desktop:
        return {60, 48};
    case PosDeviceType::tablet:
        return {56, 46};
    case PosDeviceType::mobile:
        break;
    }
    return {52, 44};
}

}  // namespace

// Builds everything once from the values passed in; a choice closes the dialog, so the sections
// are not rebuilt. The subtotal is held at 0 or above: -500 counts as 0 both in the label and in
// the call choose() makes with it.
TablePosOrderAdjustmentDialog::TablePosOrderAdjustmentDialog(Kind kind, double currentAmount, double currentPercent,
                                                             double subtotal, QWidget* parent)
    : SellingDialogFrame(parent),
      m_kind(kind),
      m_currentAmount(currentAmount),
      m_currentPercent(currentPercent),
      m_subtotal(std::max(0.0, subtotal))
{
    const bool discount = kind == Kind::InvoiceDiscount;
    setObjectName(discount ? QStringLiteral("tablePosInvoiceDiscountDialog") : QStringLiteral("tablePosSurchargeDialog"));
    const AppThemeData theme = AppThemeData::current();
    const AppColors c = theme.colors();
    const QString title = AppLocalizations::of().text(discount ? kAdjustDiscountTitle : kAdjustSurchargeTitle);
    setWindowTitle(title);
    setModal(true);
    const QSize host = sellingDialogHostSize(parent);
    const AdjustSizes sizes = adjustSizes(sellingDialogDevice(parent));
    // The card leaves 24 pixels of the host's width free, within 300 to 420: a host 360 wide gives
    // 336, one 1000 wide gives 420, and one 310 wide still gives 300.
    setCardWidth(std::min(420, std::max(300, host.width() - 24)));
    // Takes 88% of the host's height but not under 320: 800 gives 704, while 300 would give 264
    // and is raised to 320.
    setCardMaximumHeight(std::max(320, int(host.height() * 0.88)));
    // Has to run before the preset rules are added, because they are appended to the sheet found
    // at that point and setStyleSheet replaces the whole sheet. Among those rules :hover and
    // [selected] weigh the same, so the later one wins and a selected button keeps its primary
    // fill under the pointer.
    styleSellingDialog(this, 16);
    // Preset buttons: surface with a border; the selected one filled in the primary colour.
    setStyleSheet(styleSheet() +
                  QStringLiteral("QPushButton[adjustPreset=\"true\"] { background: %1; color: %2; border: 1px solid %3; "
                                 "border-radius: 10px; padding: 0 6px; }"
                                 "QPushButton[adjustPreset=\"true\"]:hover { background: %4; }"
                                 "QPushButton[adjustPreset=\"true\"]:focus { border: 2px solid %5; }"
                                 "QPushButton[adjustPreset=\"true\"][selected=\"true\"] { background: %5; color: %6; "
                                 "border-color: %5; font-weight: 600; }")
                      .arg(QtThemeStyle::css(c.surface), QtThemeStyle::css(c.textPrimary),
                           QtThemeStyle::css(c.borderVariant),
                           QtThemeStyle::css(QtThemeStyle::over(c.surface, QColor::fromRgbF(c.primary.redF(), c.primary.greenF(),
                                                                                            c.primary.blueF(), 0.08f))),
                           QtThemeStyle::css(c.primary), QtThemeStyle::css(c.onPrimary)));

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 4, 0, 0);
    root->setSpacing(0);
    const SellingDialogHeader header = buildSellingDialogHeader(this, namePrefix(), title, sizes.header);
    root->addWidget(header.row);
    root->addWidget(sellingDialogDivider(this));

    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(namePrefix() + QStringLiteral("Body"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* body = new QWidget(scroll);
    // The style sheet below selects by this name, which keeps the transparency on the body itself;
    // a rule without a selector would also reach the buttons and labels inside it.
    body->setObjectName(namePrefix() + QStringLiteral("BodyContent"));
    // See-through: the card's rounded face shows at its corners.
    body->setStyleSheet(QStringLiteral("#%1 { background: transparent; }").arg(body->objectName()));
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(16, 16, 16, 20);
    column->setSpacing(10);

    // Only a discount has a current value to show as selected, so a surcharge passes the default
    // marks on to both sections.
    TablePosInvoiceDiscountMarks marks;
    if (discount)
        marks = tablePosInvoiceDiscountMarks(m_currentAmount, m_currentPercent);
    column->addWidget(buildSection(AppLocalizations::of().text(kAdjustPercentSection), TablePosEntryKind::Percent,
                                   discount ? kTablePosDiscountPercentPresets : kTablePosSurchargePercentPresets,
                                   marks.percentIndex, body));
    column->addSpacing(6);
    column->addWidget(buildSection(AppLocalizations::of().text(kAdjustAmountSection), TablePosEntryKind::Amount,
                                   discount ? kTablePosDiscountAmountPresets : kTablePosSurchargeAmountPresets,
                                   marks.amountIndex, body));
    if (discount) {
        auto* subtotalLabel = new QLabel(AppLocalizations::of().text(kAdjustSubtotal) +
                                             NumberFormatter::formatNumber(m_subtotal) + QStringLiteral("đ"),
                                         body);
        subtotalLabel->setObjectName(QStringLiteral("invoiceDiscountSubtotal"));
        applyTextStyle(subtotalLabel, theme.typo().bodyMedium.withColor(c.textSecondary));
        column->addSpacing(4);
        column->addWidget(subtotalLabel);
        if (marks.showClear) {
            auto* clear = new QPushButton(AppLocalizations::of().text(kAdjustClear), body);
            clear->setObjectName(QStringLiteral("invoiceDiscountClear"));
            clear->setIcon(GlyphIcon::icon(Glyph::close, c.error, 18));
            clear->setMinimumHeight(sizes.button);
            clear->setCursor(Qt::PointingHandCursor);
            clear->setAutoDefault(false);
            clear->setStyleSheet(QStringLiteral("QPushButton { background: transparent; color: %1; border: 1px solid %1; "
                                                "border-radius: 10px; padding: 0 12px; }"
                                                "QPushButton:focus { border-width: 2px; }")
                                     .arg(QtThemeStyle::css(c.error)));
            // Removing the discount is itself a choice: (0, 0) is stored and the dialog accepted,
            // so the caller can tell it from closing, which leaves m_choice empty.
            connect(clear, &QPushButton::clicked, this, [this] {
                m_choice = TablePosInvoiceDiscountSelection{0, 0};
                accept();
            });
            column->addWidget(clear);
        }
    }
    column->addStretch(1);
    // Runs after both sections and the clear button exist, since it sizes just the buttons already
    // under body. It replaces the clear button's minimum height with a fixed one; buttons outside
    // the body keep their own size.
    for (QPushButton* button : body->findChildren<QPushButton*>())
        button->setFixedHeight(sizes.button);
    scroll->setWidget(body);
    root->addWidget(scroll, 1);
    // Called last, when the body has its final content and button heights. The body may use what
    // the header leaves of the dialog's maximum height, less 8 pixels.
    fitSellingDialogScroll(scroll, body, maximumHeight() - sizes.header - 8);
}

// Can be called from the constructor because m_kind is already set in the initialiser list.
QString TablePosOrderAdjustmentDialog::namePrefix() const
{
    return m_kind == Kind::InvoiceDiscount ? QStringLiteral("invoiceDiscount") : QStringLiteral("surcharge");
}

// Lays out a title and a three-column grid: the presets in list order, then the button for a typed
// value. marked is the grid index to show as selected; an index that matches no button selects
// none.
QWidget* TablePosOrderAdjustmentDialog::buildSection(const QString& label, TablePosEntryKind kind,
                                                     const QList<double>& presets, int marked, QWidget* parent)
{
    const AppThemeData theme = AppThemeData::current();
    const AppColors c = theme.colors();
    auto* section = new QWidget(parent);
    auto* column = new QVBoxLayout(section);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    auto* title = new QLabel(label, section);
    applyTextStyle(title, theme.typo().titleSmall.withWeight(600).withColor(c.textPrimary));
    column->addWidget(title);
    auto* grid = new QGridLayout();
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(10);
    // Equal stretch, together with the Ignored width policy set in place(), makes the three
    // columns equally wide whatever the length of the labels.
    for (int column = 0; column < 3; ++column)
        grid->setColumnStretch(column, 1);
    const bool percent = kind == TablePosEntryKind::Percent;
    const QString sectionName = namePrefix() + (percent ? QStringLiteral("Percent") : QStringLiteral("Amount"));
    const QFont buttonFont = QtThemeStyle::font(theme.typo().bodyLarge);
    // Puts a button into the grid by its running index: index 4 lands in row 1, column 1. The two
    // properties are what the dialog's style sheet matches on; they are set before the button is
    // first shown, because changing a property later does not restyle a widget by itself.
    const auto place = [&](QPushButton* button, int index) {
        button->setProperty("adjustPreset", true);
        button->setProperty("selected", index == marked);
        button->setCursor(Qt::PointingHandCursor);
        // Push buttons in a dialog are auto-default unless told otherwise, and Enter could then
        // press a preset and close the dialog.
        button->setAutoDefault(false);
        button->setFont(buttonFont);
        button->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        grid->addWidget(button, index / 3, index % 3);
        grid->setRowMinimumHeight(index / 3, adjustSizes(sellingDialogDevice(this)).button);
    };
    for (int i = 0; i < presets.size(); ++i) {
        const double value = presets.at(i);
        auto* button = new QPushButton(percent ? tablePosPercentButtonLabel(value) : NumberFormatter::formatNumber(value),
                                       section);
        button->setObjectName(sectionName + QLatin1Char('_') + QString::number(i));
        place(button, i);
        // kind and value are captured by copy, as the click comes long after this loop has ended.
        connect(button, &QPushButton::clicked, this, [this, kind, value] { choose(kind, value); });
    }
    auto* other = new QPushButton(AppLocalizations::of().text(kAdjustOther), section);
    other->setObjectName(sectionName + QStringLiteral("Other"));
    // Takes the cell after the last preset: with six presets it gets index 6, row 2, column 0. A
    // marked index equal to the number of presets therefore selects this button.
    place(other, int(presets.size()));
    // A click handler cannot await, so the coroutine is detached and does its own check that the
    // dialog still exists.
    connect(other, &QPushButton::clicked, this, [this, kind] {
        async::detach(openCustomEntry(kind), QStringLiteral("TablePosOrderAdjustmentDialog: custom entry"));
    });
    column->addLayout(grid);
    return section;
}

// The common end of the preset and typed paths. m_choice must be set before accept(), because the
// awaiting show function reads it after the dialog has closed.
void TablePosOrderAdjustmentDialog::choose(TablePosEntryKind kind, double value)
{
    if (m_kind == Kind::InvoiceDiscount) {
        m_choice = tablePosInvoiceDiscountChoice(kind, value, m_subtotal);
    } else {
        // A surcharge is carried in the discount's type so that one member serves both kinds;
        // showTablePosSurchargeDialog turns it back. The order is amount first, then percent.
        const TablePosSurchargeSelection surcharge = tablePosSurchargeChoice(kind, value);
        m_choice = TablePosInvoiceDiscountSelection{surcharge.amount, surcharge.percent};
    }
    accept();
}

QCoro::Task<> TablePosOrderAdjustmentDialog::openCustomEntry(TablePosEntryKind kind)
{
    // The dialog can be destroyed while the entry dialog is awaited, so after the co_await this
    // pointer has to be tested before any member is touched.
    QPointer<TablePosOrderAdjustmentDialog> guard(this);
    const bool discount = m_kind == Kind::InvoiceDiscount;
    const bool percent = kind == TablePosEntryKind::Percent;
    const TextPair& title = discount ? (percent ? kAdjustDiscountPercentEntry : kAdjustDiscountAmountEntry)
                                     : (percent ? kAdjustSurchargePercentEntry : kAdjustSurchargeAmountEntry);
    // A discount opens with text made from its current values; a surcharge starts blank and
    // without a unit suffix.
    const QString initial = discount ? tablePosInvoiceDiscountEntryText(kind, m_currentAmount, m_currentPercent) : QString();
    const QString suffix = discount ? (percent ? QStringLiteral("%") : QStringLiteral("đ")) : QString();
    auto entering = showTablePosCustomEntry(this, AppLocalizations::of().text(title),
                                            AppLocalizations::of().text(percent ? kAdjustPercentLabel : kAdjustAmountLabel),
                                            suffix, initial, kind);
    const std::optional<double> value = co_await entering;
    // The order matters: guard comes first because isVisible() needs a living dialog. No value
    // means the entry was left without an answer, and this dialog stays open. If it was closed in
    // the meantime, the typed value is dropped instead of accepting it a second time.
    if (!guard || !value || !isVisible())
        co_return;
    choose(kind, *value);
}

// The zeros fill parameters that matter to the discount only. The QPointer turns null if the
// dialog is destroyed during the wait, for example along with its parent, and the answer is then
// std::nullopt.
QCoro::Task<std::optional<TablePosSurchargeSelection>> showTablePosSurchargeDialog(QWidget* parent)
{
    QPointer<TablePosOrderAdjustmentDialog> dialog =
        new TablePosOrderAdjustmentDialog(TablePosOrderAdjustmentDialog::Kind::Surcharge, 0, 0, 0, parent);
    auto opening = openTablePosDialog(dialog);
    const bool accepted = co_await opening;
    std::optional<TablePosSurchargeSelection> result;
    if (dialog) {
        // The choice is tested as well as the accepted flag, because it is dereferenced on the
        // next line. Its values are copied out before the dialog is deleted.
        if (accepted && dialog->choice())
            result = TablePosSurchargeSelection{dialog->choice()->amount, dialog->choice()->percent};
        dialog->deleteLater();
    }
    co_return result;
}

QCoro::Task<std::optional<TablePosInvoiceDiscountSelection>> showTablePosInvoiceDiscountDialog(
    QWidget* parent, double currentAmount, double currentPercent, double subtotal)
{
    QPointer<TablePosOrderAdjustmentDialog> dialog = new TablePosOrderAdjustmentDialog(
        TablePosOrderAdjustmentDialog::Kind::InvoiceDiscount, currentAmount, currentPercent, subtotal, parent);
    auto opening = openTablePosDialog(dialog);
    const bool accepted = co_await opening;
    std::optional<TablePosInvoiceDiscountSelection> result;
    if (dialog) {
        // Already the right type, so the optional is passed on whole: (0, 0) arrives as a value
        // meaning removal, not as std::nullopt.
        if (accepted)
            result = dialog->choice();
        dialog->deleteLater();
    }
    co_return result;
}

}  // namespace brix
