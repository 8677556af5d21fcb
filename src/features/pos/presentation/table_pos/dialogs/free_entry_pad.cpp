/*
 * Builds a pad on which a product name and an amount are typed, and two hosts that turn its
 * content into an order line. Keypad buttons feed pressKey(), which rewrites the amount field,
 * while typing goes straight into the field and is filtered there. "+" and Enter only emit
 * addRequested; the host then calls line() to get either the order line or a refusal text. The
 * dialog keeps an accepted line and closes, and its coroutine hands that line to the caller. The
 * pane passes the line to a callback, then empties the pad and stays open for the next one.
 */
#include "features/pos/presentation/table_pos/dialogs/free_entry_pad.h"

#include "common_widgets/glyph_icon.h"
#include "common_widgets/themed_text.h"
#include "core/theme/app_theme_data.h"
#include "core/theme/qt_theme_style.h"
#include "features/pos/presentation/table_pos/dialogs/selling_dialog_frame.h"
#include "features/pos/presentation/table_pos/dialogs/selling_dialog_rules.h"
#include "features/pos/presentation/table_pos/table_pos_dialog_answer.h"
#include "features/pos/presentation/table_pos/table_pos_ports.h"
#include "features/pos/presentation/table_pos/table_pos_small_dialog_states.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace brix {

namespace {

constexpr TextPair kFreeEntryTitle = TextPair::same("Thêm sản phẩm tuỳ chọn");
constexpr TextPair kFreeEntryNameHint = TextPair::same("Tên sản phẩm");
// The hint is split so that buildPaneForm() can put a bold "+" between the halves; the spaces at
// the inner ends keep the words apart from it.
constexpr TextPair kFreeEntryHintBefore = TextPair::same("Nhập số tiền và nhấn ");
constexpr TextPair kFreeEntryHintAfter = TextPair::same(" để thêm vào đơn");
constexpr TextPair kFreeEntryChooseTable = TextPair::same("Vui lòng chọn bàn trước khi thêm sản phẩm.");
constexpr std::chrono::milliseconds kFreeEntryMessageDuration{4000};

// The order here is the layout: both forms put entry i at row i / 3, column i % 3. Entry 4 ("5")
// lands in row 1, column 1, and the last three fill row 3 as ",", "000", "0". Adding or moving an
// entry shifts the keys after it, and a thirteenth would land in row 4, where the pane has its
// clear key.
const QStringList kFreeEntryNumberKeys{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                                       QStringLiteral("4"), QStringLiteral("5"), QStringLiteral("6"),
                                       QStringLiteral("7"), QStringLiteral("8"), QStringLiteral("9"),
                                       QStringLiteral(","), QStringLiteral("000"), QStringLiteral("0")};

// Fixed width of the amount field in pixels; the name field takes what is left of the row. Mobile
// leaves the switch and gets 120 in both forms.
int freeEntryAmountWidth(TablePosFreeEntryPad::Form form, PosDeviceType device)
{
    switch (device) {
    case PosDeviceType::desktop:
        return form == TablePosFreeEntryPad::Form::Dialog ? 170 : 160;
    case PosDeviceType::tablet:
        return form == TablePosFreeEntryPad::Form::Dialog ? 150 : 140;
    case PosDeviceType::mobile:
        break;
    }
    return 120;
}

// Gives the comma key a readable object name, such as "calculatorKey_comma"; other key texts are
// used as they are.
QString freeEntryKeyName(const QString& key)
{
    return key == QStringLiteral(",") ? QStringLiteral("comma") : key;
}

}  // namespace

// Both fields are made and wired before the form is built, because the two build methods only
// place them. The prefix is set first, as every object name that differs between the forms starts
// with it.
TablePosFreeEntryPad::TablePosFreeEntryPad(Form form, PosDeviceType device, QWidget* parent)
    : QWidget(parent), m_form(form), m_prefix(form == Form::Dialog ? QStringLiteral("optionalProduct") : QStringLiteral("calculator"))
{
    setObjectName(m_prefix + QStringLiteral("Pad"));
    const AppThemeData theme = AppThemeData::current();
    m_name = new QLineEdit(this);
    m_name->setObjectName(m_prefix + QStringLiteral("Name"));
    m_name->setPlaceholderText(AppLocalizations::of().text(kFreeEntryNameHint));
    m_amount = new QLineEdit(this);
    m_amount->setObjectName(m_prefix + QStringLiteral("Amount"));
    m_amount->setPlaceholderText(QStringLiteral("0"));
    m_amount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_amount->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    m_amount->setFixedWidth(freeEntryAmountWidth(form, device));
    m_amount->setFont(QtThemeStyle::font(theme.typo().titleMedium.withWeight(700)));
    for (QLineEdit* field : {m_name, m_amount}) {
        field->setMinimumHeight(44);
        field->setStyleSheet(QStringLiteral("QLineEdit { border: none; background: transparent; }"));
        // Enter in a field takes the same route as "+", so the hosts have one signal to handle.
        connect(field, &QLineEdit::returnPressed, this, &TablePosFreeEntryPad::addRequested);
    }
    // textEdited fires for the user's edits but not for setText(), so the correction below does
    // not call this handler again. For the same reason text set by pressKey() does not pass
    // through this filter.
    connect(m_amount, &QLineEdit::textEdited, this, [this](const QString& text) {
        const QString kept = tablePosFilterTypedAmount(text);
        // Text is written back only when the filter changed it, because setAmountText() moves the
        // caret to the end. An accepted edit in the middle of the number thus leaves the caret
        // where it was.
        if (kept != text)
            setAmountText(kept);
    });
    // The dialog starts with a real "0" in the field. The pane starts empty, showing the
    // placeholder "0", and holds a real "0" only after clearAmount() has run.
    if (form == Form::Dialog) {
        m_amount->setText(QStringLiteral("0"));
        buildDialogForm(device);
    } else {
        buildPaneForm(device);
    }
}

// Makes one keypad button. keyText is what pressKey() receives and label is what the user sees;
// they differ for the pane's clear key ("clear" and "C"). The lambda holds its own copy of
// keyText, since the click comes long after this call has returned.
QWidget* TablePosFreeEntryPad::key(const QString& keyText, const QString& label, QWidget* parent)
{
    const AppThemeData theme = AppThemeData::current();
    const AppColors c = theme.colors();
    auto* button = new QPushButton(label, parent);
    button->setObjectName(m_prefix + QStringLiteral("Key_") + freeEntryKeyName(keyText));
    // Without this a click would pull the focus, and with it the caret, out of the text field.
    button->setFocusPolicy(Qt::NoFocus);
    button->setCursor(Qt::PointingHandCursor);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    button->setMinimumHeight(40);
    button->setFont(QtThemeStyle::font(theme.typo().titleLarge.withSize(m_form == Form::Dialog ? 22 : 20).withWeight(600)));
    // The first arg() call fills %1 to %4 together, which leaves %5 as the lowest marker for the
    // number in the second call. The font size is repeated here because a size in a style sheet
    // wins over setFont(), so the two values have to change together.
    button->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border: 1px solid %3; border-radius: 8px; "
                                         "font-size: %5px; font-weight: 600; }"
                                         "QPushButton:pressed { background: %4; }")
                              .arg(QtThemeStyle::css(c.surface), QtThemeStyle::css(c.textPrimary),
                                   QtThemeStyle::css(c.borderVariant), QtThemeStyle::css(c.surfaceVariant))
                              .arg(m_form == Form::Dialog ? 22 : 20));
    connect(button, &QPushButton::clicked, this, [this, keyText] { pressKey(keyText); });
    return button;
}

// Lays out the dialog's form: the input row above a grid of four rows and four columns. The twelve
// number keys take columns 0 to 2, and backspace and "+" share column 3.
void TablePosFreeEntryPad::buildDialogForm(PosDeviceType device)
{
    const AppColors c = AppThemeData::current().colors();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 8, 16, 16);
    column->setSpacing(12);
    auto* inputRow = new QWidget(this);
    inputRow->setObjectName(QStringLiteral("optionalProductInputRow"));
    inputRow->setAttribute(Qt::WA_StyledBackground);
    // The selector names this row alone, so the border and radius are not inherited by the fields
    // inside it.
    inputRow->setStyleSheet(QStringLiteral("#optionalProductInputRow { background: %1; border: 1px solid %2; border-radius: 10px; }")
                                .arg(QtThemeStyle::css(c.surface), QtThemeStyle::css(c.borderVariant)));
    auto* inputLayout = new QHBoxLayout(inputRow);
    inputLayout->setContentsMargins(12, 2, 12, 2);
    // Adding the fields to this layout moves them from the pad to inputRow as their parent. The
    // stretch of 1 gives the name all the width that the fixed-width amount leaves.
    inputLayout->addWidget(m_name, 1);
    inputLayout->addWidget(m_amount);
    column->addWidget(inputRow);

    auto* keypad = new QWidget(this);
    keypad->setFixedHeight(device == PosDeviceType::tablet ? 280 : 300);
    auto* grid = new QGridLayout(keypad);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(8);
    for (int i = 0; i < kFreeEntryNumberKeys.size(); ++i)
        grid->addWidget(key(kFreeEntryNumberKeys.at(i), kFreeEntryNumberKeys.at(i), keypad), i / 3, i % 3);
    const int sideWidth = device == PosDeviceType::mobile ? 76 : device == PosDeviceType::tablet ? 96 : 100;
    auto* backspace = new QPushButton(keypad);
    backspace->setObjectName(m_prefix + QStringLiteral("Backspace"));
    backspace->setIcon(GlyphIcon::icon(Glyph::close, c.textSecondary, 22));
    backspace->setIconSize(QSize(22, 22));
    backspace->setToolTip(AppLocalizations::of().text(kSellingBackspaceTip));
    backspace->setFocusPolicy(Qt::NoFocus);
    backspace->setCursor(Qt::PointingHandCursor);
    backspace->setFixedWidth(sideWidth);
    // Expanding vertically lets the button fill both grid rows it spans; the width stays at
    // sideWidth.
    backspace->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    backspace->setStyleSheet(QStringLiteral("QPushButton { background: %1; border: 1px solid %2; border-radius: 8px; }")
                                 .arg(QtThemeStyle::css(c.surfaceVariant), QtThemeStyle::css(c.borderVariant)));
    connect(backspace, &QPushButton::clicked, this, [this] { pressKey(QStringLiteral("backspace")); });
    auto* add = new QPushButton(QStringLiteral("+"), keypad);
    add->setObjectName(m_prefix + QStringLiteral("Add"));
    add->setFocusPolicy(Qt::NoFocus);
    add->setCursor(Qt::PointingHandCursor);
    add->setFixedWidth(sideWidth);
    add->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    add->setFont(QtThemeStyle::font(AppThemeData::current().typo().displaySmall.withWeight(600)));
    add->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border: none; border-radius: 8px; "
                                      "font-size: 36px; font-weight: 600; }")
                           .arg(QtThemeStyle::css(c.primary), QtThemeStyle::css(c.onPrimary)));
    connect(add, &QPushButton::clicked, this, &TablePosFreeEntryPad::addRequested);
    // Backspace covers rows 0 and 1, "+" covers rows 2 and 3, so together they are as tall as the
    // four rows of number keys.
    grid->addWidget(backspace, 0, 3, 2, 1);
    grid->addWidget(add, 2, 3, 2, 1);
    // The three number columns share the spare width equally. Column 3 has no stretch and keeps to
    // its buttons' width.
    for (int i = 0; i < 3; ++i)
        grid->setColumnStretch(i, 1);
    column->addWidget(keypad);
}

// Lays out the pane's form: a rounded input bar, a keypad of five rows and three columns, and a
// hint. The sizes are the same for every device, so only the amount field's width, set in the
// constructor, depends on it.
void TablePosFreeEntryPad::buildPaneForm(PosDeviceType device)
{
    Q_UNUSED(device);
    const AppThemeData theme = AppThemeData::current();
    const AppColors c = theme.colors();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(10);
    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("calculatorInputBar"));
    bar->setAttribute(Qt::WA_StyledBackground);
    bar->setStyleSheet(QStringLiteral("#calculatorInputBar { background: %1; border: 1px solid %2; border-radius: 24px; }")
                           .arg(QtThemeStyle::css(c.surface), QtThemeStyle::css(c.borderVariant)));
    // A fixed height keeps the pill's radius within it whatever the fields' theme height.
    bar->setFixedHeight(48);
    auto* barLayout = new QHBoxLayout(bar);
    barLayout->setContentsMargins(16, 2, 6, 2);
    auto* inputBackspace = new QPushButton(bar);
    inputBackspace->setObjectName(m_prefix + QStringLiteral("InputBackspace"));
    inputBackspace->setIcon(GlyphIcon::icon(Glyph::close, c.textSecondary, 18));
    inputBackspace->setToolTip(AppLocalizations::of().text(kSellingBackspaceTip));
    inputBackspace->setFixedSize(36, 36);
    inputBackspace->setFocusPolicy(Qt::NoFocus);
    inputBackspace->setStyleSheet(QStringLiteral("QPushButton { background: %1; border: none; border-radius: 18px; }")
                                      .arg(QtThemeStyle::css(c.surfaceVariant)));
    // The pane has two backspace buttons, one in the bar and one on the keypad; both go through
    // pressKey(), so they act alike.
    connect(inputBackspace, &QPushButton::clicked, this, [this] { pressKey(QStringLiteral("backspace")); });
    barLayout->addWidget(m_name, 1);
    barLayout->addWidget(m_amount);
    barLayout->addWidget(inputBackspace);
    column->addWidget(bar);

    auto* keypad = new QWidget(this);
    auto* grid = new QGridLayout(keypad);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(10);
    for (int i = 0; i < kFreeEntryNumberKeys.size(); ++i)
        grid->addWidget(key(kFreeEntryNumberKeys.at(i), kFreeEntryNumberKeys.at(i), keypad), i / 3, i % 3);
    // key() returns a QWidget pointer to a QPushButton, so the cast succeeds and gives access to
    // the button's own methods. The click is already connected there; what follows changes just
    // the name and the look.
    auto* clear = qobject_cast<QPushButton*>(key(QStringLiteral("clear"), QStringLiteral("C"), keypad));
    clear->setObjectName(m_prefix + QStringLiteral("Clear"));
    // This replaces the whole style sheet set by key(), its pressed rule included. The background
    // is the error colour at 12 % opacity laid over the surface colour.
    clear->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border: none; border-radius: 8px; "
                                        "font-size: 24px; font-weight: 700; }")
                             .arg(QtThemeStyle::css(QtThemeStyle::over(c.surface, QColor::fromRgbF(c.error.redF(), c.error.greenF(), c.error.blueF(), 0.12f))),
                                  QtThemeStyle::css(c.error)));
    // The label is empty because the icon stands in for it; the style sheet from key() stays in
    // force.
    auto* backspace = qobject_cast<QPushButton*>(key(QStringLiteral("backspace"), QString(), keypad));
    backspace->setObjectName(m_prefix + QStringLiteral("Backspace"));
    backspace->setIcon(GlyphIcon::icon(Glyph::close, c.textPrimary, 22));
    backspace->setToolTip(AppLocalizations::of().text(kSellingBackspaceTip));
    auto* add = new QPushButton(QStringLiteral("+"), keypad);
    add->setObjectName(m_prefix + QStringLiteral("Add"));
    add->setFocusPolicy(Qt::NoFocus);
    add->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    add->setFont(QtThemeStyle::font(theme.typo().headlineSmall.withWeight(700)));
    add->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border: none; border-radius: 8px; "
                                      "font-size: 28px; font-weight: 700; }")
                           .arg(QtThemeStyle::css(c.primaryContainer), QtThemeStyle::css(c.primary)));
    connect(add, &QPushButton::clicked, this, &TablePosFreeEntryPad::addRequested);
    grid->addWidget(clear, 4, 0);
    grid->addWidget(backspace, 4, 1);
    grid->addWidget(add, 4, 2);
    // The stretch makes the keypad take the height that the bar and the hint leave, and its
    // expanding keys grow with it.
    column->addWidget(keypad, 1);

    auto* hint = new QLabel(this);
    hint->setObjectName(QStringLiteral("calculatorHint"));
    hint->setAlignment(Qt::AlignCenter);
    hint->setWordWrap(true);
    hint->setTextFormat(Qt::RichText);
    // The label reads its text as HTML for the sake of the bold "+". The localized halves are
    // escaped so that a "<" or "&" in them shows as a plain character.
    hint->setText(AppLocalizations::of().text(kFreeEntryHintBefore).toHtmlEscaped() +
                  QStringLiteral("<b style=\"color:%1\">+</b>").arg(c.primary.name()) +
                  AppLocalizations::of().text(kFreeEntryHintAfter).toHtmlEscaped());
    applyTextStyle(hint, theme.captionStyle());
    column->addWidget(hint);
}

// Replaces the whole amount and puts the caret after it, so that typing continues at the end of
// the number.
void TablePosFreeEntryPad::setAmountText(const QString& text)
{
    m_amount->setText(text);
    m_amount->setCursorPosition(int(text.size()));
}

// Works out the new amount from the field's whole text; caret position and selection are not taken
// into account. Focus then goes to the amount field, so after a key press the physical keyboard
// types into the amount even if the name was being edited.
void TablePosFreeEntryPad::pressKey(const QString& keyText)
{
    // "clear" has to leave early, or it would be handed to tablePosAppendAmountKey() as if it were
    // a key to append. clearAmount() sets the text and the focus itself.
    if (keyText == QStringLiteral("clear")) {
        clearAmount();
        return;
    }
    const QString next = keyText == QStringLiteral("backspace") ? tablePosBackspaceAmount(m_amount->text())
                                                                : tablePosAppendAmountKey(m_amount->text(), keyText);
    setAmountText(next);
    m_amount->setFocus();
}

void TablePosFreeEntryPad::clearAmount()
{
    setAmountText(QStringLiteral("0"));
    m_amount->setFocus();
}

// Reads both fields afresh at each call and leaves the checking to the state's submit(). The pad
// keeps no result, so a caller that needs the line later must store it.
std::variant<PosOrderItem, QString> TablePosFreeEntryPad::line() const
{
    TablePosOptionalProductDialogState state;
    state.name = m_name->text();
    state.amountText = m_amount->text();
    return state.submit();
}

// ---------------------------------------------------------------- dialog

TablePosOptionalProductDialog::TablePosOptionalProductDialog(QWidget* parent) : SellingDialogFrame(parent)
{
    setObjectName(QStringLiteral("tablePosOptionalProductDialog"));
    const QString title = AppLocalizations::of().text(kFreeEntryTitle);
    setWindowTitle(title);
    setModal(true);
    const PosDeviceType device = sellingDialogDevice(parent);
    const int hostWidth = sellingDialogHostSize(parent).width();
    // On a phone the card leaves 24 pixels of the host's width: a host of 390 gives 366. The clamp
    // below raises a host of 330 (306) to 320 and cuts one of 700 (676) to 640; 560 and 600 pass
    // unchanged.
    const int width = device == PosDeviceType::mobile ? hostWidth - 24 : device == PosDeviceType::tablet ? 560 : 600;
    setCardWidth(std::clamp(width, 320, 640));
    styleSellingDialog(this, 14);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(buildSellingDialogHeader(this, QStringLiteral("optionalProduct"), title, 56).row);
    m_pad = new TablePosFreeEntryPad(TablePosFreeEntryPad::Form::Dialog, device, this);
    column->addWidget(m_pad);
    connect(m_pad, &TablePosFreeEntryPad::addRequested, this, &TablePosOptionalProductDialog::submit);
    setTabOrder(m_pad->nameField(), m_pad->amountField());
    // Typing starts in the name; the first keypad press moves the focus to the amount.
    m_pad->nameField()->setFocus();
}

// A refusal shows its text and leaves the dialog open with the input as typed. On success m_line
// is stored before accept(), because the waiting coroutine reads it once the dialog has been
// accepted.
void TablePosOptionalProductDialog::submit()
{
    const auto outcome = m_pad->line();
    if (const auto* refusal = std::get_if<QString>(&outcome)) {
        showSellingDialogWarning(this, *refusal);
        return;
    }
    m_line = std::get<PosOrderItem>(outcome);
    accept();
}

QCoro::Task<std::optional<PosOrderItem>> showTablePosOptionalProductDialog(QWidget* parent)
{
    // The dialog belongs to parent and can be destroyed with it while the coroutine is suspended.
    // QPointer then turns null, which is why it is tested after the wait; the result is
    // std::nullopt in that case.
    QPointer<TablePosOptionalProductDialog> dialog = new TablePosOptionalProductDialog(parent);
    auto opening = openTablePosDialog(dialog);
    const bool accepted = co_await opening;
    std::optional<PosOrderItem> line;
    if (dialog) {
        if (accepted)
            line = dialog->addedLine();
        // Deletion is left to the event loop, so the dialog is not destroyed while one of its own
        // signals may still be on the call stack. The line was copied out before this.
        dialog->deleteLater();
    }
    co_return line;
}

// ---------------------------------------------------------------- phone pane

TablePosCalculatorPane::TablePosCalculatorPane(Callbacks callbacks, TablePosFeedback* feedback, PosDeviceType device,
                                               QWidget* parent)
    : QWidget(parent), m_callbacks(std::move(callbacks)), m_feedback(feedback)
{
    setObjectName(QStringLiteral("tablePosCalculatorPane"));
    // A QWidget subclass does not paint a style sheet background by itself; this attribute makes
    // it do so.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#tablePosCalculatorPane { background: %1; }")
                      .arg(QtThemeStyle::css(AppThemeData::current().colors().surface)));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    m_pad = new TablePosFreeEntryPad(TablePosFreeEntryPad::Form::Pane, device, this);
    column->addWidget(m_pad);
    connect(m_pad, &TablePosFreeEntryPad::addRequested, this, &TablePosCalculatorPane::add);
}

// Runs the checks in order: first whether products may be added, then whether the input makes a
// line. Either refusal returns before the fields are cleared, so the user can put things right and
// press "+" again.
void TablePosCalculatorPane::add()
{
    const auto warn = [this](const QString& text) {
        if (!m_feedback)
            return;
        // The message on show is hidden first, so that the new warning takes its place.
        m_feedback->hideCurrentMessage();
        m_feedback->showMessage(TablePosMessageKind::Warning, text, kFreeEntryMessageDuration);
    };
    // A callback that is not set counts as permission. The user is told about the missing table
    // before the warning goes on to onSelectTable, and the typed input is not looked at yet.
    if (m_callbacks.canAddProducts && !m_callbacks.canAddProducts()) {
        warn(AppLocalizations::of().text(kFreeEntryChooseTable));
        if (m_callbacks.onSelectTable)
            m_callbacks.onSelectTable();
        return;
    }
    const auto outcome = m_pad->line();
    if (const auto* refusal = std::get_if<QString>(&outcome)) {
        warn(*refusal);
        return;
    }
    if (m_callbacks.onProductAdded)
        m_callbacks.onProductAdded(std::get<PosOrderItem>(outcome));
    m_pad->nameField()->clear();
    // Comes last because it also moves the focus: the next line starts with an empty name, an
    // amount of "0" and the caret in the amount.
    m_pad->clearAmount();
}

// Presses that a child widget accepts, such as those on fields and buttons, do not arrive here.
// The focus is cleared only if it lies within this pane, so a field elsewhere in the window keeps
// it.
void TablePosCalculatorPane::mousePressEvent(QMouseEvent* event)
{
    // A tap on empty space puts the keyboard away.
    if (QWidget* focus = QApplication::focusWidget(); focus && isAncestorOf(focus))
        focus->clearFocus();
    QWidget::mousePressEvent(event);
}

}  // namespace brix
