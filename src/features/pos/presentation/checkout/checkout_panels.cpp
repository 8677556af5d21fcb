/*
 * Builds the checkout's cart list, totals, customer and payment panels, which show the data they
 * are given and report presses through callbacks. A line card does not alter its own item: a step,
 * a typed quantity or an edited note goes out by callback, and the card shows the outcome when
 * setItems passes it a new item. The list reuses cards by line id, while the totals and customer
 * panels replace their whole body. The note and promotion dialogs run as detached coroutines, so
 * the panels carry on without waiting for them.
 */
#include "features/pos/presentation/checkout/checkout_panels.h"

#include "common_widgets/themed_text.h"
#include "core/theme/qt_theme_style.h"
#include "features/pos/presentation/checkout/checkout_dialogs.h"
#include "features/pos/presentation/checkout/checkout_icons.h"
#include "features/pos/presentation/checkout/checkout_screen_controller.h"
#include "features/pos/presentation/checkout/checkout_style.h"
#include "features/pos/presentation/checkout/checkout_texts.h"
#include "localization/app_localizations.h"
#include "platform/async/detach.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace brix {

namespace texts = checkout_texts;

namespace {

// A quantity as the card shows it: rounded, no decimals.
QString checkoutWholeQuantity(double quantity)
{
    // Halves round away from zero: 2.5 shows as 3 and 0.4 as 0. This touches the display alone;
    // the line's amount is worked out from the exact quantity.
    return QString::number(static_cast<qint64>(std::llround(quantity)));
}

// The button has no text, so the tip also serves as its name for screen readers. The object name
// may be empty, as the cart card fills it in later.
QToolButton* checkoutIconButton(const QString& name, CheckoutIcon icon, const QColor& color, int size, const QString& tip,
                        QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setIcon(checkoutIcon(icon, color, size));
    button->setIconSize(QSize(size, size));
    button->setToolTip(tip);
    button->setAccessibleName(tip);
    button->setCursor(Qt::PointingHandCursor);
    button->setFocusPolicy(Qt::StrongFocus);
    return button;
}

// The name doubles as the selector of the style sheet, which keeps the colour from reaching other
// widgets.
QFrame* checkoutDivider(const QString& name, const QColor& color, int thickness, QWidget* parent)
{
    auto* line = new QFrame(parent);
    line->setObjectName(name);
    line->setFixedHeight(thickness);
    line->setStyleSheet(QStringLiteral("#%1 { background: %2; border: none; }").arg(name, QtThemeStyle::css(color)));
    return line;
}

// A figure row: label at the left, figure at the right.
QHBoxLayout* checkoutFigureRow(QLabel* label, QLabel* figure)
{
    auto* row = new QHBoxLayout();
    row->setSpacing(8);
    // The label takes the spare width, which lines the figures up at the right edge.
    row->addWidget(label, 1);
    figure->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    row->addWidget(figure);
    return row;
}

}  // namespace

// --- Elided label --------------------------------------------------------------------------

void CheckoutElidedLabel::setFullText(const QString& text)
{
    // The full text is kept apart because the label's own text may be a shortened form of it. It
    // must be stored before elide reads it, and updateGeometry tells the layout that the preferred
    // width has changed.
    m_full = text;
    setToolTip(text);
    elide();
    updateGeometry();
}

// A minimum width of 0 lets the layout squeeze the label below its text; the plain label's minimum
// would hold the row open.
QSize CheckoutElidedLabel::minimumSizeHint() const
{
    return {0, QLabel::minimumSizeHint().height()};
}

// Measured on the full text. Going by the shown text, a label once shortened would not ask for its
// width back when room returns. A text 120 wide asks for 122.
QSize CheckoutElidedLabel::sizeHint() const
{
    return {fontMetrics().horizontalAdvance(m_full) + 2, QLabel::sizeHint().height()};
}

// Shortens the text again for the new width. The width hints do not depend on the shown text, so
// this does not set off a round of further resizing.
void CheckoutElidedLabel::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    elide();
}

void CheckoutElidedLabel::elide()
{
    const Qt::TextElideMode mode = Qt::ElideRight;
    setText(fontMetrics().elidedText(m_full, mode, std::max(0, width())));
}

// --- Cart line card ------------------------------------------------------------------------

CartItemCard::CartItemCard(const CartItem& item, Callbacks callbacks, QWidget* parent)
    : QFrame(parent), m_item(item), m_callbacks(std::move(callbacks))
{
    // Creates the card's widgets once; setRow, showItem and arrange then name, fill and place
    // them, so those three may run only after the widgets exist. Later updates go through setItem
    // and setRow without creating anything new.
    const AppColors colors = checkoutColors();
    setObjectName(QStringLiteral("cartItem"));
    setAttribute(Qt::WA_StyledBackground);
    m_grid = new QGridLayout(this);
    m_grid->setContentsMargins(12, 8, 8, 8);
    m_grid->setHorizontalSpacing(8);
    m_grid->setVerticalSpacing(4);

    auto* quantityBox = new QFrame(this);
    m_quantityBox = quantityBox;
    quantityBox->setObjectName(QStringLiteral("cartItemQuantityBox"));
    quantityBox->setStyleSheet(QStringLiteral("#cartItemQuantityBox { border: 1px solid %1; border-radius: %2px; }")
                                   .arg(QtThemeStyle::css(colors.border))
                                   .arg(AppThemeData::current().radius().sm));
    auto* box = new QHBoxLayout(quantityBox);
    box->setContentsMargins(2, 2, 2, 2);
    box->setSpacing(0);
    // The names are left empty here because they depend on the card's row; setRow gives them.
    m_minus = checkoutIconButton({}, CheckoutIcon::minus, colors.textPrimary, 18, texts::tr(texts::decrease), quantityBox);
    m_plus = checkoutIconButton({}, CheckoutIcon::plus, colors.textPrimary, 18, texts::tr(texts::increase), quantityBox);
    // Holds the quantity as a button and as a text field, one shown at a time. The fixed width
    // keeps the card from shifting when editing starts.
    m_quantityStack = new QStackedWidget(quantityBox);
    m_quantityStack->setFixedWidth(40);
    m_quantityButton = new QToolButton(m_quantityStack);
    m_quantityButton->setCursor(Qt::PointingHandCursor);
    m_quantityButton->setFont(QtThemeStyle::font(checkoutText(14), font()));
    m_quantityButton->setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_quantityButton->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_quantityField = new QLineEdit(m_quantityStack);
    m_quantityField->setAlignment(Qt::AlignCenter);
    m_quantityField->setFrame(false);
    m_quantityField->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    m_quantityField->setStyleSheet(QStringLiteral("QLineEdit { border: none; padding: 0; min-height: 0; background: transparent; }"));
    // The card watches the field's keys and focus itself, to tell a confirmed quantity from an
    // abandoned one.
    m_quantityField->installEventFilter(this);
    m_quantityStack->addWidget(m_quantityButton);
    m_quantityStack->addWidget(m_quantityField);
    box->addWidget(m_minus);
    box->addWidget(m_quantityStack);
    box->addWidget(m_plus);

    m_productBlock = new QWidget(this);
    auto* product = new QVBoxLayout(m_productBlock);
    product->setContentsMargins(0, 0, 0, 0);
    product->setSpacing(2);
    m_name = new CheckoutElidedLabel(this);
    applyTextStyle(m_name, checkoutText(14, 600));
    m_code = new CheckoutElidedLabel(this);
    applyTextStyle(m_code, checkoutText(11).withColor(colors.textSecondary));
    m_note = new QLabel(this);
    m_note->setWordWrap(true);
    // Notes are free text, so anything that looks like markup is shown as typed.
    m_note->setTextFormat(Qt::PlainText);
    TextStyle noteStyle = checkoutText(11).withColor(colors.textSecondary);
    noteStyle.italic = true;
    applyTextStyle(m_note, noteStyle);
    product->addWidget(m_name);
    product->addWidget(m_code);
    product->addWidget(m_note);

    m_unitPrice = new CheckoutElidedLabel(this);
    m_unitPrice->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    applyTextStyle(m_unitPrice, checkoutText(12));

    m_tax = new QLabel(this);
    applyTextStyle(m_tax, checkoutText(10).withColor(colors.textSecondary));

    m_amount = new QLabel(this);
    m_amount->setFixedWidth(100);
    m_amount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    applyTextStyle(m_amount, checkoutText(14, 700).withColor(colors.primary));

    m_noteButton = checkoutIconButton({}, CheckoutIcon::noteOutline, colors.textSecondary, 22, texts::tr(texts::addNote), this);
    m_remove = checkoutIconButton({}, CheckoutIcon::remove, colors.error, 22, texts::tr(texts::remove), this);

    connect(m_minus, &QToolButton::clicked, this, [this] { step(-1); });
    connect(m_plus, &QToolButton::clicked, this, [this] { step(1); });
    connect(m_quantityButton, &QToolButton::clicked, this, [this] { startEditing(); });
    // Callbacks are optional throughout the card; an unset one makes the press do nothing.
    connect(m_noteButton, &QToolButton::clicked, this, [this] {
        if (m_callbacks.onEditNote)
            m_callbacks.onEditNote();
    });
    connect(m_remove, &QToolButton::clicked, this, [this] {
        if (m_callbacks.onRemove)
            m_callbacks.onRemove();
    });
    // Must be set before the first edit, which starts from this text.
    m_quantityText = checkoutWholeQuantity(m_item.quantity);
    // A provisional row, giving the widgets names until the list sets the real position.
    setRow(0);
    showItem();
    arrange(false);
}

// Places the same widgets in one of two grids. Taking a widget out of the layout leaves its
// parent, content and connections alone, so switching loses nothing.
void CartItemCard::arrange(bool narrow)
{
    m_narrow = narrow;
    for (QWidget* widget : std::initializer_list<QWidget*>{m_quantityBox, m_productBlock, m_unitPrice, m_tax, m_amount,
                                                          m_noteButton, m_remove})
        m_grid->removeWidget(widget);
    // Stretch factors stay with a column when its widgets leave. Without the reset, column 2 would
    // keep its wide factor of 2 in the narrow grid.
    for (int column = 0; column < 7; ++column)
        m_grid->setColumnStretch(column, 0);
    if (!narrow) {
        m_grid->addWidget(m_quantityBox, 0, 0, Qt::AlignVCenter);
        m_grid->addWidget(m_productBlock, 0, 1);
        m_grid->addWidget(m_unitPrice, 0, 2);
        m_grid->addWidget(m_tax, 0, 3);
        m_grid->addWidget(m_amount, 0, 4);
        m_grid->addWidget(m_noteButton, 0, 5);
        m_grid->addWidget(m_remove, 0, 6);
        // The product and the unit price share the spare width 3 to 2; the other columns keep
        // their own width.
        m_grid->setColumnStretch(1, 3);
        m_grid->setColumnStretch(2, 2);
        return;
    }
    // A narrow card: the product and its amount over the quantity, price and buttons.
    m_grid->addWidget(m_productBlock, 0, 0, 1, 3);
    // The amount spans the two columns that hold the note and remove buttons in the row below.
    m_grid->addWidget(m_amount, 0, 3, 1, 2, Qt::AlignRight | Qt::AlignTop);
    m_grid->addWidget(m_quantityBox, 1, 0, Qt::AlignVCenter);
    m_grid->addWidget(m_unitPrice, 1, 1);
    m_grid->addWidget(m_tax, 1, 2);
    m_grid->addWidget(m_noteButton, 1, 3);
    m_grid->addWidget(m_remove, 1, 4);
    // In the second row the spare width goes to the unit price, which keeps the buttons at the
    // right.
    m_grid->setColumnStretch(1, 1);
}

// The grid is rebuilt only when the width crosses the limit, not on every resize. A width of
// exactly kNarrowBelow counts as wide.
void CartItemCard::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    const bool narrow = width() < kNarrowBelow;
    if (narrow != m_narrow)
        arrange(narrow);
}

// Names the card and its parts after its position: row 2 gives "cartItem2", "cartItem2Minus" and
// so on. The names belong to the place and not the product, so the list calls this again whenever
// lines are set.
void CartItemCard::setRow(int row)
{
    const QString name = QStringLiteral("cartItem%1").arg(row);
    setObjectName(name);
    const AppColors colors = checkoutColors();
    // Set again along with the name, since the selector contains it; with the old selector the
    // card would lose its background and border.
    setStyleSheet(QStringLiteral("#%1 { background: %2; border: 1px solid %3; border-radius: %4px; }")
                      .arg(name, QtThemeStyle::css(colors.surface), QtThemeStyle::css(colors.borderVariant))
                      .arg(AppThemeData::current().radius().md));
    m_minus->setObjectName(name + QStringLiteral("Minus"));
    m_plus->setObjectName(name + QStringLiteral("Plus"));
    m_quantityButton->setObjectName(name + QStringLiteral("Quantity"));
    m_quantityField->setObjectName(name + QStringLiteral("QuantityField"));
    m_name->setObjectName(name + QStringLiteral("Name"));
    m_code->setObjectName(name + QStringLiteral("Code"));
    m_note->setObjectName(name + QStringLiteral("Note"));
    m_unitPrice->setObjectName(name + QStringLiteral("UnitPrice"));
    m_tax->setObjectName(name + QStringLiteral("Tax"));
    m_amount->setObjectName(name + QStringLiteral("Amount"));
    m_noteButton->setObjectName(name + QStringLiteral("NoteButton"));
    m_remove->setObjectName(name + QStringLiteral("Remove"));
}

void CartItemCard::setItem(const CartItem& item)
{
    // Compares before m_item is overwritten. An unchanged quantity keeps the text as last typed
    // for the next edit, while a changed one replaces it with the whole number.
    if (item.quantity != m_item.quantity)
        m_quantityText = checkoutWholeQuantity(item.quantity);
    m_item = item;
    showItem();
}

// Fills the widgets from m_item. Optional parts are hidden rather than removed, so the same card
// can show them again after a later update.
void CartItemCard::showItem()
{
    const AppColors colors = checkoutColors();
    m_quantityButton->setText(checkoutWholeQuantity(m_item.quantity));
    m_name->setFullText(m_item.product.name);
    // The sku is preferred and the barcode is the fallback; with neither, the label is hidden
    // below.
    const QString code = m_item.product.sku ? *m_item.product.sku : m_item.product.barcode.value_or(QString());
    m_code->setFullText(code);
    m_code->setVisible(m_item.product.sku || m_item.product.barcode);
    // A note of spaces counts as none: its label is hidden and the button offers to add a note.
    const QString note = m_item.note.value_or(QString()).trimmed();
    m_note->setText(note);
    m_note->setVisible(!note.isEmpty());
    // At most two lines of the note.
    m_note->setMaximumHeight(m_note->fontMetrics().lineSpacing() * 2 + 2);
    m_unitPrice->setFullText(checkoutMoney(m_item.unitPrice) + u'/' + m_item.unitName.value_or(QString()));
    m_tax->setText(u'+' + checkoutMoney(m_item.taxAmount));
    m_tax->setVisible(m_item.taxAmount > 0);
    // Uses the exact quantity. Two at 20000 with 5000 off and 3500 tax show 40000 - 5000 + 3500 =
    // 38500.
    m_amount->setText(checkoutMoney(m_item.unitPrice * m_item.quantity - m_item.discountAmount + m_item.taxAmount));
    const bool hasNote = !note.isEmpty();
    m_noteButton->setIcon(checkoutIcon(hasNote ? CheckoutIcon::note : CheckoutIcon::noteOutline,
                                       hasNote ? colors.primary : colors.textSecondary, 22));
    m_noteButton->setToolTip(texts::tr(hasNote ? texts::editNote : texts::addNote));
    // The spoken name has to follow the tip, which has just switched between adding and editing.
    m_noteButton->setAccessibleName(m_noteButton->toolTip());
}

// Swaps the quantity button for the field. The field is brought to the front before it takes the
// focus, as a hidden widget cannot hold it, and the selected text is replaced by the first digit
// typed.
void CartItemCard::startEditing()
{
    m_editing = true;
    m_quantityField->setText(m_quantityText);
    m_quantityStack->setCurrentWidget(m_quantityField);
    m_quantityField->setFocus();
    m_quantityField->selectAll();
}

// Confirms the typed quantity. The text is read first, and the callback comes last because it may
// lead straight back into setItem; by then the card has left editing mode.
void CartItemCard::submitQuantity()
{
    const double quantity = checkoutTypedQuantity(m_quantityField->text());
    m_quantityText = m_quantityField->text();
    endEditing();
    if (m_callbacks.onQuantityChanged)
        m_callbacks.onQuantityChanged(quantity);
}

// Returns to the button without reporting a quantity. It serves Enter, Esc and loss of focus
// alike.
void CartItemCard::endEditing()
{
    if (!m_editing)
        return;
    // Cleared before the field is hidden: hiding a focused field sends it a focus-out event, which
    // would otherwise end the editing a second time through eventFilter.
    m_editing = false;
    const bool hadFocus = m_quantityField->hasFocus();
    m_quantityStack->setCurrentWidget(m_quantityButton);
    // The button takes the focus only if the field still had it. When the user has moved to
    // another widget, the focus stays there.
    if (hadFocus)
        m_quantityButton->setFocus();
}

// Asks for one more or one less. The minus stops at 1, so 2.5 becomes 1.5 and 1 stays 1; taking a
// line out is left to the remove button. The plus has no upper limit here.
void CartItemCard::step(double delta)
{
    const double quantity = delta < 0 ? std::max(1.0, m_item.quantity + delta) : m_item.quantity + delta;
    // Prepares the text for the next edit. The button itself changes once setItem delivers the new
    // quantity.
    m_quantityText = checkoutWholeQuantity(quantity);
    if (m_callbacks.onQuantityChanged)
        m_callbacks.onQuantityChanged(quantity);
}

bool CartItemCard::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_quantityField) {
        if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                submitQuantity();
                // The key is used up here, so Enter does not go on to the field or to whatever
                // encloses the card.
                return true;
            }
            if (key->key() == Qt::Key_Escape) {
                endEditing();
                // Esc drops the typed text and goes no further. m_quantityText is untouched, so
                // the next edit starts from the earlier value.
                return true;
            }
        } else if (event->type() == QEvent::FocusOut && m_editing) {
            // Leaving the field without Enter keeps the quantity as it was.
            endEditing();
        }
    }
    // A focus-out event ends up here as well, because the field still has to handle it itself.
    return QFrame::eventFilter(watched, event);
}

// --- Cart lines ----------------------------------------------------------------------------

CartItemsList::CartItemsList(Callbacks callbacks, QWidget* parent) : QWidget(parent), m_callbacks(std::move(callbacks))
{
    // Sets up two pages, the empty message at index 0 and the scrolling lines at index 1. setItems
    // switches by these numbers, so the pages must be added in this order.
    const AppColors colors = checkoutColors();
    setObjectName(QStringLiteral("cartItemsList"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_stack = new QStackedWidget(this);
    layout->addWidget(m_stack);

    auto* empty = new QWidget(m_stack);
    empty->setObjectName(QStringLiteral("cartEmpty"));
    auto* emptyColumn = new QVBoxLayout(empty);
    emptyColumn->addStretch(1);
    auto* icon = new QLabel(empty);
    icon->setObjectName(QStringLiteral("cartEmptyIcon"));
    icon->setPixmap(checkoutIconPixmap(CheckoutIcon::cart, colors.textSecondary, 64));
    icon->setAlignment(Qt::AlignCenter);
    emptyColumn->addWidget(icon);
    auto* text = checkoutLabel(texts::tr(texts::emptyCart), QStringLiteral("cartEmptyText"),
                               checkoutText(16).withColor(colors.textSecondary), empty);
    text->setAlignment(Qt::AlignCenter);
    emptyColumn->addWidget(text);
    emptyColumn->addStretch(1);
    m_stack->addWidget(empty);

    m_scroll = new QScrollArea(m_stack);
    m_scroll->setObjectName(QStringLiteral("cartItemsScroll"));
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* body = new QWidget(m_scroll);
    body->setObjectName(QStringLiteral("cartItemsBody"));
    body->setAutoFillBackground(false);
    m_column = new QVBoxLayout(body);
    m_column->setContentsMargins(12, 12, 12, 12);
    m_column->setSpacing(8);
    // The stretch stays behind the cards, which setItems inserts before it, and keeps a short cart
    // at the top.
    m_column->addStretch(1);
    m_scroll->setWidget(body);
    m_scroll->viewport()->setAutoFillBackground(false);
    m_stack->addWidget(m_scroll);
}

// Matches cards to lines by id, so a card that stays keeps its focus and any edit in progress.
// Going from lines A, B, C to A, C, D reuses A and C, creates D and drops B. Ids must be unique,
// since the map holds one card for each.
void CartItemsList::setItems(const QList<CartItem>& items)
{
    QHash<QString, CartItemCard*> kept;
    QList<CartItemCard*> order;
    for (const CartItem& item : items) {
        // Taking a card out of the old map means that whatever is left in it after the loop
        // belongs to lines no longer in the cart.
        CartItemCard* card = m_cards.take(item.id);
        if (card) {
            card->setItem(item);
        } else {
            // The callbacks outlive this call, so they capture a copy of the id and not the item,
            // which belongs to the caller's list. They look up the list's own callbacks when
            // pressed.
            const QString id = item.id;
            CartItemCard::Callbacks callbacks;
            callbacks.onRemove = [this, id] {
                if (m_callbacks.onRemoveItem)
                    m_callbacks.onRemoveItem(id);
            };
            callbacks.onQuantityChanged = [this, id](double quantity) {
                if (m_callbacks.onQuantityChanged)
                    m_callbacks.onQuantityChanged(id, quantity);
            };
            callbacks.onEditNote = [this, id] { editNote(id); };
            card = new CartItemCard(item, std::move(callbacks), m_scroll->widget());
        }
        kept.insert(item.id, card);
        order.append(card);
    }
    // Lines that left the cart. A card is deleted later: its own button may have asked.
    for (CartItemCard* gone : std::as_const(m_cards)) {
        m_column->removeWidget(gone);
        gone->hide();
        gone->setParent(nullptr);
        // Already detached and hidden, the card is no longer seen while it waits to be deleted.
        gone->deleteLater();
    }
    // Replaced after the loop above, which needs the old map to find the dropped cards.
    m_cards = kept;
    m_order = order;
    for (int row = 0; row < order.size(); ++row) {
        CartItemCard* card = order.at(row);
        card->setRow(row);
        // Working from the top down, each card lands at its own index because those before it are
        // already in place. Turning A, B into B, A moves B to 0 and then puts A at 1, with the
        // stretch still last.
        m_column->removeWidget(card);
        m_column->insertWidget(std::min(row, m_column->count()), card);
        // A child created while its parent is on screen starts out hidden.
        card->show();
    }
    // Tab follows the lines in cart order.
    QWidget* previous = nullptr;
    for (CartItemCard* card : order) {
        // Chains the focusable widgets of all cards, one after another. The hidden quantity fields
        // are included, so the order also holds while one of them is shown.
        for (QWidget* child : card->findChildren<QWidget*>()) {
            if (child->focusPolicy() & Qt::TabFocus) {
                if (previous)
                    QWidget::setTabOrder(previous, child);
                previous = child;
            }
        }
    }
    m_stack->setCurrentIndex(items.isEmpty() ? 0 : 1);
}

// Opens the note dialog for one line. An id without a card is ignored.
void CartItemsList::editNote(const QString& lineId)
{
    CartItemCard* card = m_cards.value(lineId);
    if (!card)
        return;
    // The lambda captures nothing and takes its data as parameters, which are kept in the
    // coroutine's frame; captures would be gone with the lambda once this method returns. The
    // guarded pointer tells whether the list still exists after the wait.
    auto ask = [](QPointer<CartItemsList> self, QString id, std::optional<QString> note) -> QCoro::Task<> {
        auto asking = askCheckoutNote(note, self);
        const std::optional<std::optional<QString>> typed = co_await asking;
        // A cancelled dialog leaves the outer value empty and changes nothing. A saved empty text
        // passes an empty inner value, which reports the note as removed.
        if (self && typed && self->m_callbacks.onNoteChanged)
            self->m_callbacks.onNoteChanged(id, *typed);
    };
    // The coroutine runs on by itself, as a click handler has nothing to wait with. It starts from
    // the note the card holds now.
    async::detach(ask(QPointer<CartItemsList>(this), lineId, card->item().note), QStringLiteral("checkout: note"));
}

// --- Totals --------------------------------------------------------------------------------

TotalsSection::TotalsSection(QWidget* parent) : QFrame(parent)
{
    const AppColors colors = checkoutColors();
    setObjectName(QStringLiteral("totalsSection"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#totalsSection { background: %1; border: none; border-top: 2px solid %2; }")
                      .arg(QtThemeStyle::css(colors.surface), QtThemeStyle::css(colors.border)));
    m_rows = new QVBoxLayout(this);
    m_rows->setContentsMargins(16, 12, 16, 12);
    m_rows->setSpacing(0);
    // Shows an empty cart's figures, so the panel has a body from the start.
    setCart(Cart{});
}

void TotalsSection::setCart(const Cart& cart)
{
    // A copy is kept because the promotion dialog is opened later, by a press on the discount row.
    m_cart = cart;
    const AppColors colors = checkoutColors();
    if (m_body) {
        // Out of the tree at once, deleted once the current event is over.
        m_rows->removeWidget(m_body);
        m_body->hide();
        m_body->setParent(nullptr);
        m_body->deleteLater();
    }
    // The old row is on its way to deletion, and the new cart may have no discount. Left set, the
    // pointer would refer to a deleted widget.
    m_discountRow = nullptr;
    m_body = new QWidget(this);
    auto* column = new QVBoxLayout(m_body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    const TextStyle body = checkoutText(14);
    // Adds one plain line and derives both object names from a stem: "totalsTax" gives
    // "totalsTaxLabel" and "totalsTaxValue".
    auto addFigure = [&](const QString& name, const TextPair& label, const QString& figure) {
        column->addLayout(checkoutFigureRow(checkoutLabel(texts::tr(label), name + QStringLiteral("Label"), body, m_body),
                                    checkoutLabel(figure, name + QStringLiteral("Value"), body, m_body)));
    };
    // The subtotal is shown without its sign, and so is the tax below: -50000 appears as 50000.
    addFigure(QStringLiteral("totalsSubtotal"), texts::subtotal, checkoutMoney(std::abs(cart.subtotal)));

    // The discount row and the promotions under it appear only for a positive total discount. With
    // 100000 subtotal, 10000 discount and 8000 tax, the rows show 100000, -10000 and 8000.
    if (cart.totalDiscount > 0) {
        // A discount that comes with no promotion has nothing to explain, so its row cannot be
        // pressed or focused and has no info icon.
        const bool details = !cart.appliedPromotions.isEmpty();
        m_discountRow = new QFrame(m_body);
        m_discountRow->setObjectName(QStringLiteral("totalsDiscountRow"));
        if (details) {
            m_discountRow->setCursor(Qt::PointingHandCursor);
            m_discountRow->setFocusPolicy(Qt::StrongFocus);
            m_discountRow->setToolTip(texts::tr(texts::promotionDetails));
            // A plain frame has no clicked signal; presses and keys reach the section through
            // eventFilter.
            m_discountRow->installEventFilter(this);
            m_discountRow->setStyleSheet(
                QStringLiteral("#totalsDiscountRow:focus { background: %1; border-radius: 4px; }")
                    .arg(QtThemeStyle::css(withOpacity(colors.primary, 0.08))));
        }
        auto* row = new QHBoxLayout(m_discountRow);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(4);
        row->addWidget(checkoutLabel(texts::tr(texts::discount), QStringLiteral("totalsDiscountLabel"), body, m_discountRow));
        if (details) {
            auto* info = new QLabel(m_discountRow);
            info->setObjectName(QStringLiteral("totalsDiscountInfo"));
            info->setPixmap(checkoutIconPixmap(CheckoutIcon::info, colors.textSecondary, 14));
            row->addWidget(info);
        }
        row->addStretch(1);
        row->addWidget(checkoutLabel(u'-' + checkoutMoney(cart.totalDiscount), QStringLiteral("totalsDiscountValue"),
                                     checkoutText(14, 600).withColor(colors.success), m_discountRow));
        column->addWidget(m_discountRow);
        int index = 0;
        for (const AppliedPromotion& promotion : cart.appliedPromotions) {
            // Numbered in the cart's order, which gives the names "totalsPromotion0Name",
            // "totalsPromotion0Value" and so on.
            const QString name = QStringLiteral("totalsPromotion%1").arg(index++);
            auto* line = new QHBoxLayout();
            line->setContentsMargins(16, 0, 0, 0);
            line->setSpacing(8);
            auto* title = new CheckoutElidedLabel(m_body);
            title->setObjectName(name + QStringLiteral("Name"));
            applyTextStyle(title, checkoutText(11).withColor(colors.textSecondary));
            title->setFullText(QStringLiteral("• ") + promotion.name);
            line->addWidget(title, 1);
            line->addWidget(checkoutLabel(u'-' + checkoutMoney(promotion.discountAmount), name + QStringLiteral("Value"),
                                          checkoutText(11).withColor(colors.success), m_body));
            column->addLayout(line);
        }
    }
    if (cart.totalTax > 0)
        addFigure(QStringLiteral("totalsTax"), texts::tax, checkoutMoney(std::abs(cart.totalTax)));
    // The rounding keeps its sign: a rounding down is money taken off the sale.
    if (cart.rounding != 0)
        addFigure(QStringLiteral("totalsRounding"), texts::rounding, checkoutMoney(cart.rounding));
    column->addSpacing(4);
    column->addWidget(checkoutDivider(QStringLiteral("totalsDivider"), colors.border, 2, m_body));
    column->addSpacing(4);
    // The grand total is taken from the cart as it stands; it is not added up from the rows above.
    column->addLayout(checkoutFigureRow(checkoutLabel(texts::tr(texts::grandTotal), QStringLiteral("totalsGrandTotalLabel"),
                                              checkoutText(16, 700), m_body),
                                checkoutLabel(checkoutMoney(cart.grandTotal), QStringLiteral("totalsGrandTotalValue"),
                                              checkoutText(20, 700).withColor(colors.primary), m_body)));
    m_rows->addWidget(m_body);
}

// Makes the discount row act like a button: a mouse release, Enter or Space opens the details, and
// the event is used up. The filter is installed only on a row that has promotions.
bool TotalsSection::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_discountRow && m_discountRow) {
        if (event->type() == QEvent::MouseButtonRelease) {
            openPromotionDetails();
            return true;
        }
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) {
                openPromotionDetails();
                return true;
            }
        }
    }
    return QFrame::eventFilter(watched, event);
}

void TotalsSection::openPromotionDetails()
{
    if (m_cart.appliedPromotions.isEmpty())
        return;
    // The list is passed by value, so a later setCart cannot change what the open dialog shows.
    async::detach(showCheckoutPromotionDetails(m_cart.appliedPromotions, this), QStringLiteral("checkout: promotions"));
}

// --- Customer ------------------------------------------------------------------------------

CustomerSection::CustomerSection(std::function<void()> onSelectCustomer, std::function<void()> onClearCustomer,
                                 QWidget* parent)
    : QFrame(parent), m_onSelectCustomer(std::move(onSelectCustomer)), m_onClearCustomer(std::move(onClearCustomer))
{
    const AppColors colors = checkoutColors();
    setObjectName(QStringLiteral("customerSection"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(checkoutFrameStyle(objectName(), colors.surface, colors.border, QStringLiteral("bottom")));
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(16, 16, 16, 16);
    m_layout->setSpacing(12);
    m_layout->addWidget(checkoutLabel(texts::tr(texts::customer), QStringLiteral("customerSectionTitle"), checkoutText(16, 700), this));
    // Builds the first body, with the button for choosing a customer.
    setCustomer(std::nullopt, 0);
}

void CustomerSection::setCustomer(const std::optional<Customer>& customer, qint64 pointsToEarn)
{
    // Unchanged data keeps the current body and, with it, the focus of its buttons. m_shown lets
    // the very first call through, when no customer and 0 points could equal the starting values.
    if (m_shown && customer == m_customer && pointsToEarn == m_pointsToEarn)
        return;
    m_shown = true;
    m_customer = customer;
    m_pointsToEarn = pointsToEarn;
    const AppColors colors = checkoutColors();
    if (m_body) {
        // Out of the tree at once, deleted once the current event is over.
        m_layout->removeWidget(m_body);
        m_body->hide();
        m_body->setParent(nullptr);
        m_body->deleteLater();
    }
    m_body = new QWidget(this);
    auto* column = new QVBoxLayout(m_body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    // Without a customer the body is a single button; with one, it is a card holding the name, the
    // optional details and the points.
    if (!customer) {
        auto* choose = new QPushButton(texts::tr(texts::chooseCustomer), m_body);
        choose->setObjectName(QStringLiteral("selectCustomerButton"));
        choose->setProperty("variant", QStringLiteral("outline"));
        choose->setIcon(checkoutIcon(CheckoutIcon::personAdd, colors.primary, 20));
        choose->setCursor(Qt::PointingHandCursor);
        choose->setAutoDefault(true);
        choose->setMinimumHeight(44);
        connect(choose, &QPushButton::clicked, this, [this] {
            if (m_onSelectCustomer)
                m_onSelectCustomer();
        });
        column->addWidget(choose);
    } else {
        auto* card = new QFrame(m_body);
        card->setObjectName(QStringLiteral("customerCard"));
        card->setAttribute(Qt::WA_StyledBackground);
        card->setStyleSheet(QStringLiteral("#customerCard { background: %1; border-radius: %2px; }")
                                .arg(QtThemeStyle::css(colors.surfaceVariant))
                                .arg(AppThemeData::current().radius().md));
        auto* inner = new QVBoxLayout(card);
        inner->setContentsMargins(12, 10, 8, 12);
        inner->setSpacing(6);
        auto* top = new QHBoxLayout();
        top->setSpacing(8);
        auto* who = new QVBoxLayout();
        who->setSpacing(2);
        auto* name = new CheckoutElidedLabel(card);
        name->setObjectName(QStringLiteral("customerName"));
        applyTextStyle(name, checkoutText(15, 600).withColor(colors.onSurfaceVariant));
        name->setFullText(customer->name);
        who->addWidget(name);
        // The phone is left out when missing, and so is the tier below, so the card has no blank
        // lines.
        if (customer->phone)
            who->addWidget(checkoutLabel(*customer->phone, QStringLiteral("customerPhone"),
                                         checkoutText(12).withColor(colors.textSecondary), card));
        top->addLayout(who, 1);
        auto* clear = checkoutIconButton(QStringLiteral("clearCustomerButton"), CheckoutIcon::close, colors.onSurfaceVariant, 20,
                                 texts::tr(texts::clearCustomer), card);
        // The callback may lead back into setCustomer and replace the body that holds this very
        // button, which is why the old body is deleted later and not at once.
        connect(clear, &QToolButton::clicked, this, [this] {
            if (m_onClearCustomer)
                m_onClearCustomer();
        });
        top->addWidget(clear, 0, Qt::AlignTop);
        inner->addLayout(top);
        if (customer->loyaltyTier) {
            auto* chip = checkoutLabel(*customer->loyaltyTier, QStringLiteral("customerTier"),
                                       checkoutText(12, 500).withColor(colors.onSecondaryContainer), card);
            chip->setStyleSheet(QStringLiteral("#customerTier { background: %1; color: %2; border-radius: 10px; padding: 2px 10px; }")
                                    .arg(QtThemeStyle::css(colors.secondaryContainer),
                                         QtThemeStyle::css(colors.onSecondaryContainer)));
            inner->addWidget(chip, 0, Qt::AlignLeft);
        }
        const TextStyle label = checkoutText(13).withColor(colors.onSurfaceVariant);
        inner->addLayout(checkoutFigureRow(checkoutLabel(texts::tr(texts::pointsHeld), QStringLiteral("customerPointsLabel"), label, card),
                                   checkoutLabel(QString::number(customer->loyaltyPoints) + texts::tr(texts::points),
                                                 QStringLiteral("customerPoints"),
                                                 checkoutText(13, 600).withColor(colors.onSurfaceVariant), card)));
        // The points held are shown even at 0, whereas points to earn appear only when there are
        // some.
        if (pointsToEarn > 0)
            inner->addLayout(checkoutFigureRow(
                checkoutLabel(texts::tr(texts::pointsToEarn), QStringLiteral("customerPointsToEarnLabel"), label, card),
                checkoutLabel(QString::number(pointsToEarn) + texts::tr(texts::points), QStringLiteral("customerPointsToEarn"),
                              checkoutText(13, 600).withColor(colors.success), card)));
        column->addWidget(card);
    }
    m_layout->addWidget(m_body);
}

// --- Payment -------------------------------------------------------------------------------

PaymentSection::PaymentSection(std::function<void()> onPayment, std::function<void()> onPark,
                               std::function<void()> onCancel, QWidget* parent)
    : QFrame(parent)
{
    const AppColors colors = checkoutColors();
    setObjectName(QStringLiteral("paymentSection"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(12);
    // The stretch comes first, which pushes the buttons to the bottom of the panel.
    column->addStretch(1);
    m_pay = new QPushButton(texts::tr(texts::pay), this);
    m_pay->setObjectName(QStringLiteral("payButton"));
    m_pay->setProperty("variant", QStringLiteral("primary"));
    m_pay->setProperty("size", QStringLiteral("large"));
    m_pay->setMinimumHeight(60);
    m_pay->setStyleSheet(QStringLiteral("QPushButton { font-weight: 700; }"));
    m_pay->setCursor(Qt::PointingHandCursor);
    m_pay->setAutoDefault(true);
    column->addWidget(m_pay);
    auto* row = new QHBoxLayout();
    row->setSpacing(12);
    m_park = new QPushButton(texts::tr(texts::park), this);
    m_park->setObjectName(QStringLiteral("parkButton"));
    m_park->setProperty("variant", QStringLiteral("outline"));
    m_park->setIcon(checkoutIcon(CheckoutIcon::pause, colors.primary, 18));
    m_cancel = new QPushButton(texts::tr(texts::cancel), this);
    m_cancel->setObjectName(QStringLiteral("cancelSaleButton"));
    m_cancel->setProperty("variant", QStringLiteral("outline"));
    m_cancel->setIcon(checkoutIcon(CheckoutIcon::cancel, colors.error, 18));
    // One argument fills both places, since arg replaces each occurrence of the same marker.
    m_cancel->setStyleSheet(QStringLiteral("QPushButton { color: %1; border-color: %1; }").arg(QtThemeStyle::css(colors.error)));
    for (QPushButton* button : {m_park, m_cancel}) {
        button->setMinimumHeight(44);
        button->setCursor(Qt::PointingHandCursor);
        button->setAutoDefault(true);
        row->addWidget(button, 1);
    }
    column->addLayout(row);
    // The handlers are copied into the connections and not stored as members; an unset one makes
    // its button do nothing.
    connect(m_pay, &QPushButton::clicked, this, [onPayment] {
        if (onPayment)
            onPayment();
    });
    connect(m_park, &QPushButton::clicked, this, [onPark] {
        if (onPark)
            onPark();
    });
    connect(m_cancel, &QPushButton::clicked, this, [onCancel] {
        if (onCancel)
            onCancel();
    });
    // An empty cart leaves the pay button disabled until a real one is set.
    setCart(Cart{});
}

// A total of 0 can be paid, as when a discount covers the whole sale. An empty cart or a negative
// total cannot.
bool PaymentSection::canPay(const Cart& cart)
{
    return !cart.items.isEmpty() && cart.grandTotal >= 0;
}

// While a payment is running the pay button stays disabled, so a second press cannot start
// another. The park and cancel buttons are not affected here.
void PaymentSection::setCart(const Cart& cart, bool paying)
{
    m_pay->setEnabled(canPay(cart) && !paying);
}

}  // namespace brix
