/*
 * Edits one order line in a modal card: quantity, note or removal. The stepper only reports what
 * the user does; the dialog passes each report to m_state and then calls render(), which writes
 * the quantity text and the total back to the widgets. Note edits go straight into m_state. save()
 * and remove() fill m_result before accepting, and the show function reads it after the dialog has
 * closed, while a rejected dialog gives std::nullopt.
 */
#include "features/pos/presentation/table_pos/dialogs/order_item_edit_dialog.h"

#include "common_widgets/glyph_icon.h"
#include "common_widgets/themed_text.h"
#include "core/theme/app_theme_data.h"
#include "core/theme/qt_theme_style.h"
#include "core/utils/number_formatter.h"
#include "features/pos/presentation/table_pos/dialogs/selling_dialog_frame.h"
#include "features/pos/presentation/table_pos/table_pos_dialog_answer.h"
#include "features/pos/presentation/table_pos/table_pos_discount_source.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include <algorithm>

namespace brix {

namespace {

constexpr TextPair kLineEditNote = TextPair::same("Ghi chú");
constexpr TextPair kLineEditTotal = TextPair::same("Thành tiền: ");
constexpr TextPair kLineEditRemove = TextPair::same("Xóa món");
constexpr TextPair kLineEditCancel = TextPair::same("Hủy");
constexpr TextPair kLineEditSave = TextPair::same("Lưu");
constexpr TextPair kLineEditClose = TextPair::same("Đóng");

// "Đường: Ít, Trân châu: Đen x3".
QString lineEditToppingsText(const QList<PosToppingOption>& toppings)
{
    QStringList parts;
    for (const PosToppingOption& option : toppings) {
        QString part = option.toppingName + QStringLiteral(": ") + option.optionName;
        // A count appears from two upwards, so a quantity of 1 gives just "Đường: Ít".
        if (option.quantity >= 2)
            part += QStringLiteral(" x") + QString::number(option.quantity);
        parts << part;
    }
    return parts.join(QStringLiteral(", "));
}

}  // namespace

// ---------------------------------------------------------------- stepper

TablePosQuantityStepper::TablePosQuantityStepper(const QString& namePrefix, QWidget* parent) : QWidget(parent)
{
    // The stepper keeps no number of its own. Its buttons do not change the field; they emit a
    // signal, and the owner has to work out the new quantity and write it into field().
    setObjectName(namePrefix + QStringLiteral("Stepper"));
    const AppThemeData theme = AppThemeData::current();
    const AppColors c = theme.colors();
    // A QWidget subclass does not paint a style sheet background or border without this attribute.
    setAttribute(Qt::WA_StyledBackground);
    setFixedHeight(48);
    setStyleSheet(QStringLiteral("#%1 { background: %2; border: 1px solid %3; border-radius: 4px; }")
                      .arg(objectName(), QtThemeStyle::css(c.surface), QtThemeStyle::css(c.borderVariant)));
    auto* row = new QHBoxLayout(this);
    // One pixel on each side keeps the children off the box's own border, which they would
    // otherwise cover.
    row->setContentsMargins(1, 1, 1, 1);
    row->setSpacing(0);
    const QString edgeStyle = QStringLiteral("QPushButton { background: transparent; border: none; font-size: 22px; "
                                             "color: %1; }"
                                             "QPushButton:hover, QPushButton:focus { background: %2; }")
                                  .arg(QtThemeStyle::css(c.textSecondary), QtThemeStyle::css(c.surfaceVariant));
    const auto edge = [&](const QString& name, const QString& text) {
        auto* button = new QPushButton(text, this);
        button->setObjectName(namePrefix + name);
        button->setFixedWidth(52);
        // The vertical Expanding policy lets the button fill the fixed height of the box, so its
        // hover colour reaches from border to border.
        button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
        button->setStyleSheet(edgeStyle);
        button->setAutoDefault(false);
        button->setCursor(Qt::PointingHandCursor);
        return button;
    };
    const auto divider = [&] {
        auto* line = new QWidget(this);
        line->setFixedWidth(1);
        line->setAttribute(Qt::WA_StyledBackground);
        line->setStyleSheet(QStringLiteral("background: %1;").arg(QtThemeStyle::css(c.borderVariant)));
        return line;
    };
    QPushButton* minus = edge(QStringLiteral("Minus"), QString::fromUtf8("−"));
    QPushButton* plus = edge(QStringLiteral("Plus"), QStringLiteral("+"));
    m_field = new QLineEdit(this);
    m_field->setObjectName(namePrefix + QStringLiteral("Quantity"));
    m_field->setAlignment(Qt::AlignCenter);
    // Limits typing to eight characters out of digits, commas and dots, so "12.5" passes and "-1"
    // does not. An empty field passes too, as does "1,,2": turning the text into a quantity is
    // left to the dialog's state.
    m_field->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[\\d,\\.]{0,8}")), m_field));
    m_field->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    m_field->setFont(QtThemeStyle::font(theme.typo().bodyLarge.withWeight(700)));
    m_field->setStyleSheet(QStringLiteral("QLineEdit { border: none; background: transparent; padding: 8px 6px; }"));
    row->addWidget(minus);
    row->addWidget(divider());
    row->addWidget(m_field, 1);
    row->addWidget(divider());
    row->addWidget(plus);
    connect(minus, &QPushButton::clicked, this, &TablePosQuantityStepper::decreaseRequested);
    connect(plus, &QPushButton::clicked, this, &TablePosQuantityStepper::increaseRequested);
    // textEdited fires for the user's typing but not for setText(), so render() can write to the
    // field without setting off another round of edits.
    connect(m_field, &QLineEdit::textEdited, this, &TablePosQuantityStepper::edited);
    // Emitted when Enter is pressed or the field loses focus. The validator accepts empty text, so
    // leaving the field blank is reported as well.
    connect(m_field, &QLineEdit::editingFinished, this, &TablePosQuantityStepper::editingFinished);
}

// ---------------------------------------------------------------- dialog

TablePosOrderItemEditDialog::TablePosOrderItemEditDialog(const PosOrderItem& line,
                                                         std::shared_ptr<TablePosDiscountSource> discounts,
                                                         QWidget* parent)
    : SellingDialogFrame(parent), m_state(OrderItemEditDialogState::start(line)), m_discounts(std::move(discounts))
{
    // line is read during construction only; the handlers connected below capture just this and
    // work on m_state.
    setObjectName(QStringLiteral("tablePosOrderItemEditDialog"));
    setWindowTitle(line.productName);
    setModal(true);
    const AppThemeData theme = AppThemeData::current();
    const AppColors c = theme.colors();
    // Leaves 32 pixels of the host's width free, within 300 to 460: a host 400 wide gives 368.
    setCardWidth(std::min(460, std::max(300, sellingDialogHostSize(parent).width() - 32)));
    styleSellingDialog(this, 16);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 14, 16, 16);
    column->setSpacing(0);

    auto* header = new QHBoxLayout();
    auto* name = new QLabel(line.productName, this);
    name->setObjectName(QStringLiteral("lineEditName"));
    name->setWordWrap(true);
    applyTextStyle(name, theme.typo().titleMedium.withWeight(700).withColor(c.textPrimary));
    auto* close = new QPushButton(this);
    close->setObjectName(QStringLiteral("lineEditClose"));
    close->setProperty("variant", QStringLiteral("text"));
    close->setIcon(GlyphIcon::icon(Glyph::close, c.textSecondary, 22));
    close->setIconSize(QSize(22, 22));
    close->setFixedSize(40, 40);
    close->setToolTip(AppLocalizations::of().text(kLineEditClose));
    close->setAutoDefault(false);
    // Closing with this button or with "Hủy" rejects the dialog and leaves m_result empty, so note
    // and quantity edits are discarded.
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    header->addWidget(name, 1);
    header->addWidget(close, 0, Qt::AlignTop);
    column->addLayout(header);

    auto* unitPrice = new QLabel(line.unitName + QStringLiteral(" • ") + NumberFormatter::formatNumber(line.price), this);
    unitPrice->setObjectName(QStringLiteral("lineEditUnitPrice"));
    applyTextStyle(unitPrice, theme.captionStyle());
    column->addWidget(unitPrice);

    column->addSpacing(12);
    m_stepper = new TablePosQuantityStepper(QStringLiteral("lineEdit"), this);
    column->addWidget(m_stepper);
    // Every quantity handler has the same two steps: change m_state, then render(). Leaving out
    // the second would leave the field and the total showing the old quantity.
    connect(m_stepper, &TablePosQuantityStepper::decreaseRequested, this, [this] {
        m_state.changeQuantity(-1);
        render();
    });
    connect(m_stepper, &TablePosQuantityStepper::increaseRequested, this, [this] {
        m_state.changeQuantity(1);
        render();
    });
    // While typing, the raw text goes to the state on each keystroke, so the total follows at
    // once; the text is committed later, when editing finishes or on save.
    connect(m_stepper, &TablePosQuantityStepper::edited, this, [this](const QString& text) {
        m_state.typeQuantity(text);
        render();
    });
    connect(m_stepper, &TablePosQuantityStepper::editingFinished, this, [this] {
        m_state.commitQuantityText();
        render();
    });

    column->addSpacing(12);
    auto* noteLabel = new QLabel(AppLocalizations::of().text(kLineEditNote), this);
    applyTextStyle(noteLabel, theme.captionStyle());
    column->addWidget(noteLabel);
    column->addSpacing(4);
    // The starting note is given to the editor before textChanged is connected, so building the
    // dialog does not write back to m_state.
    m_note = new QPlainTextEdit(m_state.note, this);
    m_note->setObjectName(QStringLiteral("lineEditNote"));
    // Tab moves on to the next control instead of putting a tab character into the note.
    m_note->setTabChangesFocus(true);
    const int lineHeight = m_note->fontMetrics().lineSpacing();
    // Between three and four text lines plus 20 pixels: with a line spacing of 18 that is 74 to
    // 92.
    m_note->setMinimumHeight(lineHeight * 3 + 20);
    m_note->setMaximumHeight(lineHeight * 4 + 20);
    // No render() here, since neither the quantity text nor the total is changed by the note
    // handler.
    connect(m_note, &QPlainTextEdit::textChanged, this, [this] { m_state.note = m_note->toPlainText(); });
    column->addWidget(m_note);

    if (!line.toppings.isEmpty()) {
        column->addSpacing(12);
        auto* toppings = new QLabel(lineEditToppingsText(line.toppings), this);
        toppings->setObjectName(QStringLiteral("lineEditToppings"));
        toppings->setWordWrap(true);
        applyTextStyle(toppings, theme.captionStyle());
        column->addWidget(toppings);
    }

    column->addSpacing(10);
    m_total = new QLabel(this);
    m_total->setObjectName(QStringLiteral("lineEditTotal"));
    m_total->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    applyTextStyle(m_total, theme.typo().titleSmall.withWeight(700).withColor(c.primary));
    column->addWidget(m_total);

    column->addSpacing(14);
    auto* buttons = new QHBoxLayout();
    buttons->setSpacing(10);
    auto* removeButton = new QPushButton(AppLocalizations::of().text(kLineEditRemove), this);
    removeButton->setObjectName(QStringLiteral("lineEditRemove"));
    removeButton->setProperty("variant", QStringLiteral("text"));
    removeButton->setStyleSheet(QStringLiteral("QPushButton { color: %1; }").arg(QtThemeStyle::css(c.error)));
    auto* cancel = new QPushButton(AppLocalizations::of().text(kLineEditCancel), this);
    cancel->setObjectName(QStringLiteral("lineEditCancel"));
    cancel->setProperty("variant", QStringLiteral("outline"));
    auto* saveButton = new QPushButton(AppLocalizations::of().text(kLineEditSave), this);
    saveButton->setObjectName(QStringLiteral("lineEditSave"));
    saveButton->setProperty("variant", QStringLiteral("primary"));
    for (QPushButton* button : {removeButton, cancel, saveButton}) {
        button->setMinimumHeight(40);
        // Without this, Enter in the dialog could press one of these buttons, the removal
        // included. Enter in the quantity field is connected to save() separately.
        button->setAutoDefault(false);
        button->setCursor(Qt::PointingHandCursor);
        buttons->addWidget(button, 1);
    }
    connect(removeButton, &QPushButton::clicked, this, &TablePosOrderItemEditDialog::remove);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(saveButton, &QPushButton::clicked, this, &TablePosOrderItemEditDialog::save);
    // Enter in the quantity saves, as "Lưu".
    connect(m_stepper->field(), &QLineEdit::returnPressed, this, &TablePosOrderItemEditDialog::save);
    column->addLayout(buttons);

    // The first render fills the quantity field and the total, so it needs m_stepper and m_total
    // to exist. It also has to precede selectAll(), because setText() clears the selection.
    render();
    m_stepper->field()->setFocus();
    // With everything selected, the first digit typed replaces the old quantity.
    m_stepper->field()->selectAll();
}

// Looked up again on every call, so a list that finishes loading while the dialog is open counts
// from the next render or save. No source, or a list not loaded yet, gives an empty list rather
// than an error.
QList<PosDiscount> TablePosOrderItemEditDialog::loadedDiscounts() const
{
    if (!m_discounts)
        return {};
    return m_discounts->loaded().value_or(QList<PosDiscount>());
}

// Brings the widgets in line with m_state. The total comes from a freshly updated copy of the
// line, made with the same discounts that save() uses.
void TablePosOrderItemEditDialog::render()
{
    QLineEdit* field = m_stepper->field();
    // Written only when it differs: setText() moves the cursor to the end and drops the undo
    // history, which would disturb someone typing in the middle of the number.
    if (field->text() != m_state.quantityText)
        field->setText(m_state.quantityText);
    m_total->setText(AppLocalizations::of().text(kLineEditTotal) +
                     NumberFormatter::formatNumber(m_state.updatedItem(loadedDiscounts()).lineTotal()));
}

void TablePosOrderItemEditDialog::save()
{
    // Commits here as well, so saving does not depend on the field having reported the end of
    // editing first, as with Enter pressed in it.
    m_state.commitQuantityText();
    // Must be stored before accept(), since the show function reads the result once the dialog has
    // closed.
    m_result = m_state.save(loadedDiscounts());
    accept();
}

void TablePosOrderItemEditDialog::remove()
{
    // No line and the removal flag set. The typed quantity is not committed, as it no longer
    // matters.
    m_result = OrderItemEditResult{std::nullopt, true};
    accept();
}

// line and discounts are taken by value, so the coroutine owns its copies of both. The QPointer
// covers the dialog being destroyed during the wait, which ends in std::nullopt.
QCoro::Task<std::optional<OrderItemEditResult>> showTablePosOrderItemEditDialog(
    QWidget* parent, PosOrderItem line, std::shared_ptr<TablePosDiscountSource> discounts)
{
    QPointer<TablePosOrderItemEditDialog> dialog = new TablePosOrderItemEditDialog(line, std::move(discounts), parent);
    auto opening = openTablePosDialog(dialog);
    const bool accepted = co_await opening;
    std::optional<OrderItemEditResult> result;
    if (dialog) {
        // This result() hides QDialog::result(), the integer code; calling it through a QDialog
        // pointer would return that code instead.
        if (accepted)
            result = dialog->result();
        dialog->deleteLater();
    }
    co_return result;
}

}  // namespace brix
