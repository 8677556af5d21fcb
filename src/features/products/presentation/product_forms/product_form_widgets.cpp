/*
 * Builds the parts a product form is made of: an overlay that covers a window and holds one panel,
 * and a skeleton that fills the panel with title bar, scrolling fields, picture, price table,
 * switch lists and button bar. Colours come from one look computed from the theme and are passed
 * down through restyle(). A turned switch travels from the list's delegate to its model, out as
 * the section's toggled signal, and new states come back through setState(). A form ends through
 * finish(), which hides the overlay, schedules its deletion and reports to onClosed, where
 * productFormAnswer() picks the result up for a waiting coroutine.
 */
#include "features/products/presentation/product_forms/product_form_widgets.h"

#include "common_widgets/load_failure.h"

#include "common_widgets/catalogue/catalogue_look.h"
#include "common_widgets/network_image_view.h"
#include "common_widgets/progress_ring.h"
#include "common_widgets/snack_bar.h"
#include "platform/async/completion.h"
#include "common_widgets/toggle_switch.h"
#include "core/theme/app_theme_data.h"
#include "core/theme/qt_theme_style.h"
#include "core/theme/tokens/theme_values.h"
#include "features/products/presentation/product_forms/product_form_texts.h"
#include "features/products/presentation/product_forms/product_size_table.h"

#include <QAbstractButton>
#include <QAbstractListModel>
#include <QListView>
#include <QStyledItemDelegate>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace brix {

namespace form_texts = product_form_texts;

namespace {

// The first of `candidates` that reads on `background` (3:1), else the page ink.
QColor legibleOn(const QColor& background, std::initializer_list<QColor> candidates, const QColor& fallback)
{
    // Order is preference: an earlier candidate wins even when a later one contrasts more. Invalid
    // colours are skipped, and the fallback is returned without being measured itself.
    for (const QColor& candidate : candidates) {
        if (candidate.isValid() && contrastRatio(candidate, background) >= 3.0)
            return candidate;
    }
    return fallback;
}

// The transparent background lets the page colour show through, which is the colour the inks were
// measured against.
QString labelCss(const QColor& ink)
{
    return QStringLiteral("color: %1; background: transparent;").arg(QtThemeStyle::css(ink));
}

}  // namespace

// The order of the assignments matters. The page colour comes first because the inks are measured
// against it, then the ink, which is the fallback for muted, accent and error; the border in turn
// falls back to muted.
ProductFormLook ProductFormLook::current()
{
    const AppColors colors = AppThemeData::current().colors();
    ProductFormLook look;
    // The theme's surface: dark in a dark theme, like every other dialog.
    look.page = colors.surface;
    // When neither text colour reaches 3:1 on the surface, the ink comes from catalogueInkOn(),
    // which is given the page colour to work from.
    look.ink = legibleOn(look.page, {colors.onSurface, colors.textPrimary}, catalogueInkOn(look.page, colors));
    look.muted = legibleOn(look.page, {colors.textSecondary, colors.onSurfaceVariant}, look.ink);
    look.accent = legibleOn(look.page, {colors.primary, colors.info}, look.ink);
    look.error = legibleOn(look.page, {colors.error}, look.ink);
    // Everything of the form sits on the page colour, in every theme.
    look.card = look.page;
    look.cardInk = look.ink;
    look.border = legibleOn(look.page, {colors.border, colors.textDisabled}, look.muted);
    return look;
}

// --- Overlay -----------------------------------------------------------------------------

ProductFormOverlay::ProductFormOverlay(QWidget* window, Fit fit) : QWidget(window), m_fit(fit), m_panel(new QFrame(this))
{
    // The overlay takes focus by click and by Tab, so it can receive key presses itself when no
    // field inside it has the focus.
    setFocusPolicy(Qt::StrongFocus);
    m_panel->setObjectName(QStringLiteral("productFormPanel"));
    m_panel->setAutoFillBackground(false);
    const ProductFormLook look = ProductFormLook::current();
    const int radius = fit == Fit::dialog ? int(AppThemeData::current().radius().xl) : 0;
    // The object name in the selector keeps the background and the rounding on the panel; a bare
    // QFrame rule would also hit the labels and other frames inside it.
    m_panel->setStyleSheet(QStringLiteral("QFrame#productFormPanel { background: %1; border-radius: %2px; }")
                               .arg(QtThemeStyle::css(look.page))
                               .arg(radius));
    // A child widget isn't resized along with its parent, so the overlay watches the window's
    // resize events. The place() below sets the first geometry, before any such event has come.
    window->installEventFilter(this);
    place();
}

// The room left by the insets beats the minimum size. A window of 700 by 500 leaves 620 by 436; 85
// % of the width is 595, raised to 640 and then cut to 620, and 88 % of the height is 440, raised
// to 480 and cut to 436. The panel ends up at (40, 32), exactly on the insets.
QRect ProductFormOverlay::panelRect(const QSize& size, Fit fit)
{
    if (fit == Fit::fullWindow)
        return QRect(QPoint(0, 0), size);
    // 85 % of the width within 640..960 and 88 % of the height within 480..900, inside an
    // inset of 40 left and right and 32 above and below.
    const int roomW = std::max(0, size.width() - 80);
    // The floor of 0 keeps a window smaller than the insets from giving the panel a negative size.
    const int roomH = std::max(0, size.height() - 64);
    const int w = std::min(roomW, std::clamp(int(size.width() * 0.85), 640, 960));
    const int h = std::min(roomH, std::clamp(int(size.height() * 0.88), 480, 900));
    return QRect((size.width() - w) / 2, (size.height() - h) / 2, w, h);
}

// The overlay is a child of the window, so it takes the window's rect with its origin at (0, 0);
// the panel is then placed in the same coordinates.
void ProductFormOverlay::place()
{
    QWidget* window = parentWidget();
    setGeometry(window->rect());
    m_panel->setGeometry(panelRect(window->size(), m_fit));
}

// The resize is observed and not consumed: the base class's result is returned, so the window
// still handles its own event.
bool ProductFormOverlay::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        place();
    return QWidget::eventFilter(watched, event);
}

// Sees the keys that the focused child left unhandled. Escape just emits a signal and closes
// nothing, so whoever listens decides whether the form may go.
void ProductFormOverlay::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        emit escapePressed();
        return;
    }
    // Enter presses the focused button.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // With a text field in focus the cast gives null and Enter goes on to the base class, so
        // Enter in a field presses no button from here.
        if (auto* button = qobject_cast<QAbstractButton*>(focusWidget()); button && button->isEnabled()) {
            button->click();
            return;
        }
    }
    QWidget::keyPressEvent(event);
}

void ProductFormOverlay::mousePressEvent(QMouseEvent* event)
{
    // A click beside the fields (labels, sections, the page) takes the focus from them.
    QWidget* focused = focusWidget();
    // Just the two text field types lose the focus; a focused button or list keeps it. With no
    // focused widget both casts give null and nothing is cleared.
    if (qobject_cast<QLineEdit*>(focused) || qobject_cast<QPlainTextEdit*>(focused))
        focused->clearFocus();
    QWidget::mousePressEvent(event);
}

// A message that arrives after finish(), say from a request that ended late, is dropped. The
// window is preferred as host over the panel, which goes away with the form.
void ProductFormOverlay::showFormMessage(const QString& text)
{
    if (!m_closed)
        SnackBar::show(parentWidget() ? parentWidget() : m_panel, text);
}

// Closes the form once: later calls return at the flag, so onClosed runs at most once from here.
void ProductFormOverlay::finish(bool changed)
{
    if (m_closed)
        return;
    m_closed = true;
    hide();
    // deleteLater() puts the deletion off to the event loop, because finish() may be running
    // inside a click handler of one of the form's own buttons. The object therefore still exists
    // while onClosed runs below.
    deleteLater();
    if (onClosed)
        onClosed(changed);
}

// Waits until the form closes and yields whether something changed. It replaces any onClosed set
// before, and it has to be called before finish(); after that the handler would be missed and the
// deletion would answer false.
QCoro::Task<bool> productFormAnswer(ProductFormOverlay* form)
{
    async::Completion<bool> answer;
    form->onClosed = [answer](bool changed) { answer.complete(changed); };
    // Covers a form that is destroyed without finish(), for instance together with its window;
    // without this the coroutine would wait forever. After a regular finish() this fires too, but
    // later than onClosed, since the deletion is deferred.
    QObject::connect(form, &QObject::destroyed, [answer] { answer.complete(false); });
    const bool changed = co_await answer;
    co_return changed;
}

void ProductFormOverlay::paintEvent(QPaintEvent*)
{
    // In this mode panelRect() gives the panel the whole overlay, so a scrim would be hidden
    // behind it.
    if (m_fit == Fit::fullWindow)
        return;
    QPainter p(this);
    p.fillRect(rect(), QColor(0, 0, 0, 82));  // the scrim dims whatever lies below
}

// --- Section title -------------------------------------------------------------------

ProductFormSectionTitle::ProductFormSectionTitle(const QString& text, QWidget* trailing, QWidget* parent)
    : QWidget(parent), m_label(new QLabel(text, this))
{
    auto* row = new QHBoxLayout(this);
    // The 6 px at the bottom keep the label and the trailing widget clear of the 2 px rule that
    // paintEvent() draws there.
    row->setContentsMargins(0, 0, 0, 6);
    row->addWidget(m_label, 1);
    // Adding the trailing widget to the row makes it a child of this title, which then owns it.
    // Null means a title with text alone.
    if (trailing)
        row->addWidget(trailing);
}

// The constructor sets neither font nor colour, so an owner calls this once after creating the
// title and again when the look changes. The rule's colour is kept for paintEvent(), hence the
// update().
void ProductFormSectionTitle::restyle(const ProductFormLook& look)
{
    QFont font = QtThemeStyle::font(AppThemeData::current().typo().titleSmall);
    font.setWeight(QFont::Bold);
    m_label->setFont(font);
    m_label->setStyleSheet(labelCss(look.accent));
    m_rule = look.accent;
    update();
}

void ProductFormSectionTitle::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(QRectF(0, height() - 2, width(), 2), m_rule);
}

// --- Switch section ----------------------------------------------------------------

// The items of a switch section; turning a switch asks `onToggled`, and the items come back
// through setItems with the switch turned.
class ProductSwitchModel final : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

    // Called from setData() alone. States pushed in through setItems() don't call it, so an owner
    // that answers a toggle with new items starts no loop.
    std::function<void(int, bool)> onToggled;

    // Takes the new items with as little change to the view as possible: nothing for the same
    // list, a reset when rows differ, and otherwise a signal for just the rows whose switch
    // turned.
    void setItems(const QList<product_forms::SwitchItem>& items)
    {
        // QList shares its data between copies, so an equal pointer and size means the very same
        // list and the comparison by row can be skipped.
        if (items.constData() == m_items.constData() && items.size() == m_items.size())
            return;
        // Rows count as the same when ids and labels match in the same order. Then no reset is
        // needed, which would cost the view its current row.
        bool sameRows = items.size() == m_items.size();
        for (qsizetype i = 0; sameRows && i < items.size(); ++i)
            sameRows = items.at(i).id == m_items.at(i).id && items.at(i).label == m_items.at(i).label;
        if (!sameRows) {
            beginResetModel();
            m_items = items;
            endResetModel();
            return;
        }
        // The turned rows are collected before the assignment, while the old states are still
        // there, and signalled after it, because views read data() in response. From on, off, off
        // to on, on, off the list holds row 1 alone. If the owner refuses a toggle and sends the
        // old state back, this is also what turns the switch back.
        QList<int> turned;
        for (qsizetype i = 0; i < items.size(); ++i) {
            if (items.at(i).enabled != m_items.at(i).enabled)
                turned << int(i);
        }
        m_items = items;
        for (int row : turned)
            emit dataChanged(index(row), index(row), {Qt::CheckStateRole});
    }

    // A flat list: a valid parent is one of the rows, and rows have no children.
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(m_items.size()); }

    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid() || index.row() >= m_items.size())
            return {};
        const product_forms::SwitchItem& item = m_items.at(index.row());
        switch (role) {
        case Qt::DisplayRole:
        case Qt::AccessibleTextRole:
        case Qt::ToolTipRole: return item.label;
        case Qt::CheckStateRole: return item.enabled ? Qt::Checked : Qt::Unchecked;
        default: return {};
        }
    }

    // Turns the switch in the model first and reports it afterwards, so the view follows the click
    // at once. Returns false when the state is already the wanted one, and then neither signal nor
    // callback is sent.
    bool setData(const QModelIndex& index, const QVariant& value, int role) override
    {
        if (role != Qt::CheckStateRole || !index.isValid() || index.row() >= m_items.size())
            return false;
        const bool on = value.value<Qt::CheckState>() == Qt::Checked;
        if (m_items.at(index.row()).enabled == on)
            return false;
        m_items[index.row()].enabled = on;
        emit dataChanged(index, index, {Qt::CheckStateRole});
        // Comes last because the callback may lead straight back into setItems() and replace the
        // items; nothing after it reads them.
        if (onToggled)
            onToggled(index.row(), on);
        return true;
    }

    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable : Qt::NoItemFlags;
    }

private:
    QList<product_forms::SwitchItem> m_items;
};

// A line of a switch section: the item's name at the left, its switch at the right, a rule
// below all but the last. A click anywhere on the line or Space turns the switch.
class ProductSwitchDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    static constexpr int kLineHeight = 48;  // the switch's 32 and 8 above and below

    // Stores the look without repainting; the owner updates the viewport, as
    // ProductSwitchSection::restyle() does.
    void setLook(const ProductFormLook& look) { m_look = look; }

    // The height has to stay kLineHeight, since fitHeight() multiplies the same constant to size
    // the list.
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override { return {200, kLineHeight}; }

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const QRect line = option.rect;
        const AppColors colors = AppThemeData::current().colors();
        const bool current = option.state & QStyle::State_HasFocus;
        // The focused row gets the stronger tint, and keeps it when the mouse is over it as well.
        if (option.state & QStyle::State_MouseOver || current)
            p->fillRect(line, withOpacity(colors.onSurface, current ? 0.08 : 0.04));
        const QRect toggle(line.right() - 12 - 52, line.top(), 52, line.height());
        const QRect text = line.adjusted(12, 0, -(12 + 52 + 12), 0);
        p->save();
        p->setFont(QtThemeStyle::font(AppThemeData::current().typo().bodyMedium));
        p->setPen(m_look.cardInk);
        const QString label = index.data(Qt::DisplayRole).toString();
        p->drawText(text, Qt::AlignVCenter | Qt::AlignLeft, p->fontMetrics().elidedText(label, Qt::ElideRight, text.width()));
        if (index.row() + 1 < index.model()->rowCount())
            p->fillRect(QRect(line.left() + 12, line.bottom(), line.width() - 24, 1), m_look.border);
        // Restored before the switch is drawn, so that paintToggleSwitch() starts with the painter
        // as the view handed it over and not with the label's font and pen.
        p->restore();
        paintToggleSwitch(*p, QRectF(toggle), index.data(Qt::CheckStateRole).value<Qt::CheckState>() == Qt::Checked,
                          option.state & QStyle::State_Enabled, current);
    }

    // Turns the switch without opening an editor. The result tells the view whether the event was
    // used; for a turn it is what setData() returns.
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override
    {
        bool turn = false;
        switch (event->type()) {
        case QEvent::MouseButtonRelease: {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            // Acting on the release, and just within the row, lets the user cancel a press by
            // dragging off the line.
            turn = mouse->button() == Qt::LeftButton && option.rect.contains(mouse->position().toPoint());
            break;
        }
        case QEvent::MouseButtonDblClick: return true;  // the release after it turns it again
        case QEvent::KeyPress: {
            const int key = static_cast<QKeyEvent*>(event)->key();
            turn = key == Qt::Key_Space || key == Qt::Key_Select;
            break;
        }
        default: break;
        }
        if (!turn)
            return false;
        // The new state is the opposite of what the model holds now, so two quick turns in a row
        // end where they began.
        const bool on = index.data(Qt::CheckStateRole).value<Qt::CheckState>() == Qt::Checked;
        return model->setData(index, on ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
    }

private:
    ProductFormLook m_look = ProductFormLook::current();
};

// Creates all the parts at once, stacked in one column; setState() later decides which of them
// show. The prefix names the children, so a prefix of productMenu gives productMenuList and
// productMenuRetry.
ProductSwitchSection::ProductSwitchSection(const QString& objectPrefix, const QString& title, QWidget* parent)
    : QWidget(parent), m_look(ProductFormLook::current())
{
    setObjectName(objectPrefix + QStringLiteral("Section"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    m_title = new ProductFormSectionTitle(title, nullptr, this);
    column->addWidget(m_title);
    m_progress = new ProgressRing(24, 2.5, this);
    m_progress->setObjectName(objectPrefix + QStringLiteral("Loading"));
    column->addWidget(m_progress, 0, Qt::AlignHCenter);
    m_message = new QLabel(this);
    m_message->setObjectName(objectPrefix + QStringLiteral("Message"));
    m_message->setWordWrap(true);
    column->addWidget(m_message);
    m_retry = new QPushButton(AppLocalizations::of()(kLoadFailureRetry), this);
    m_retry->setObjectName(objectPrefix + QStringLiteral("Retry"));
    m_retry->setCursor(Qt::PointingHandCursor);
    m_retry->hide();
    connect(m_retry, &QPushButton::clicked, this, &ProductSwitchSection::retryRequested);
    column->addWidget(m_retry, 0, Qt::AlignLeft);
    m_model = new ProductSwitchModel(this);
    // Passes the model's report on as a signal of the section. The row index is the position in
    // the list last given to setState().
    m_model->onToggled = [this](int index, bool on) { emit toggled(index, on); };
    m_list = new QListView(this);
    m_list->setObjectName(objectPrefix + QStringLiteral("List"));
    m_list->setAccessibleName(title);
    m_list->setModel(m_model);
    m_delegate = new ProductSwitchDelegate(m_list);
    m_list->setItemDelegate(m_delegate);
    m_list->setUniformItemSizes(true);
    // Selection and editors are both off: clicks and Space reach the delegate's editorEvent(), and
    // the current row is marked by its focus tint instead.
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Tracking and the hover attribute make the view follow the mouse without a pressed button,
    // which the hover tint in the delegate's paint() depends on.
    m_list->setMouseTracking(true);
    m_list->viewport()->setAttribute(Qt::WA_Hover);
    m_list->viewport()->setCursor(Qt::PointingHandCursor);
    m_list->setFocusPolicy(Qt::StrongFocus);
    m_list->hide();
    // A reset is the one way the number of rows changes in this model, so the height needs no
    // other trigger. The first non-empty list causes one too, because the model starts empty.
    connect(m_model, &QAbstractItemModel::modelReset, this, &ProductSwitchSection::fitHeight);
    column->addWidget(m_list);
    // Comes last because it touches the title, the ring, the delegate and the list, which must all
    // exist by then.
    restyle(m_look);
}

// Shows one of four states: loading, failed, empty or list. Loading beats an error and an error
// beats the items, so a call with loading set and an old error shows just the ring.
void ProductSwitchSection::setState(bool loading, const std::optional<QString>& error,
                                    const QList<product_forms::SwitchItem>& items)
{
    m_progress->setVisible(loading);
    const bool failed = !loading && error.has_value();
    const bool empty = !loading && !failed && items.isEmpty();
    m_message->setVisible(failed || empty);
    m_message->setProperty("failed", failed);
    m_message->setText(failed ? *error : QString::fromUtf8(form_texts::noData.vi));
    m_message->setStyleSheet(labelCss(failed ? m_look.error : m_look.muted));
    // The text is fetched again on each call, so the button follows whatever language the lookup
    // gives at that time.
    m_retry->setText(AppLocalizations::of()(kLoadFailureRetry));
    m_retry->setVisible(failed);
    const bool listed = !loading && !failed && !items.isEmpty();
    m_list->setVisible(listed);
    // The model is left alone in the other states and keeps its rows while loading. If the same
    // rows come back afterwards, no reset is needed.
    if (listed)
        m_model->setItems(items);
}

void ProductSwitchSection::fitHeight()
{
    // The list's own frame and a few lines; past them it scrolls.
    const int lines = std::clamp(m_model->rowCount(), 1, kVisibleLines);
    // The 8 makes up for the 4 px of padding above and below in the list's stylesheet. Three rows
    // give 3 * 48 + 8 = 152 plus the frame. The lower bound of one line above keeps an empty model
    // from collapsing the list.
    m_list->setFixedHeight(lines * ProductSwitchDelegate::kLineHeight + 2 * m_list->frameWidth() + 8);
}

// The delegate paints from its own copy of the look, which no stylesheet reaches, so it is handed
// the new one and the viewport is repainted at the end.
void ProductSwitchSection::restyle(const ProductFormLook& look)
{
    m_look = look;
    m_title->restyle(look);
    m_progress->setColor(look.accent);
    m_delegate->setLook(look);
    m_list->setStyleSheet(QStringLiteral("QListView#%1 { background: %2; border: 1px solid %3; border-radius: %4px; padding: 4px 0; }")
                              .arg(m_list->objectName(), QtThemeStyle::css(look.card), QtThemeStyle::css(look.border))
                              .arg(int(AppThemeData::current().radius().md)));
    m_list->viewport()->update();
}

// --- Picture block -----------------------------------------------------------------

ProductPictureBlock::ProductPictureBlock(const QString& objectPrefix, bool withRemoveBadge, bool withSwatches,
                                         QWidget* parent)
    : QWidget(parent)
{
    setObjectName(objectPrefix + QStringLiteral("Picture"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    m_view = new NetworkImageView(this);
    m_view->setObjectName(objectPrefix + QStringLiteral("ImagePreview"));
    m_view->setFixedHeight(120);
    column->addWidget(m_view);
    if (withRemoveBadge) {
        // The badge is a child of the picture view and in no layout, so it floats over the image
        // and placeBadge() has to move it. Without the flag there is no badge, which is why its
        // later uses test the pointer.
        m_badge = new QToolButton(m_view);
        m_badge->setObjectName(objectPrefix + QStringLiteral("RemoveImage"));
        m_badge->setText(QStringLiteral("✕"));
        m_badge->setToolTip(QString::fromUtf8(form_texts::remove.vi));
        m_badge->setFixedSize(24, 24);
        m_badge->setCursor(Qt::PointingHandCursor);
        connect(m_badge, &QToolButton::clicked, this, &ProductPictureBlock::removeRequested);
        m_badge->hide();
    }
    auto* actions = new QHBoxLayout;
    actions->setSpacing(6);
    if (withSwatches) {
        // Decoration only: the theme's accent colours.
        const AppColors colors = AppThemeData::current().colors();
        int n = 0;
        for (const QColor& colour : {colors.primary, colors.secondary, colors.success, colors.warning, colors.error}) {
            auto* swatch = new QFrame(this);
            swatch->setObjectName(objectPrefix + QStringLiteral("Swatch_%1").arg(n++));
            swatch->setFixedSize(14, 14);
            swatch->setStyleSheet(QStringLiteral("background: %1; border-radius: 7px;").arg(QtThemeStyle::css(colour)));
            actions->addWidget(swatch);
        }
    }
    // The stretch pushes the pick button to the right edge, with or without swatches before it.
    actions->addStretch(1);
    m_pick = new QPushButton(QString::fromUtf8(form_texts::pickImage.vi), this);
    m_pick->setObjectName(objectPrefix + QStringLiteral("PickImage"));
    m_pick->setProperty("variant", QStringLiteral("outline"));
    m_pick->setProperty("size", QStringLiteral("small"));
    connect(m_pick, &QPushButton::clicked, this, &ProductPictureBlock::pickRequested);
    actions->addWidget(m_pick);
    column->addLayout(actions);
    m_fileName = new QLabel(this);
    m_fileName->setObjectName(objectPrefix + QStringLiteral("ImageFileName"));
    m_fileName->hide();
    column->addWidget(m_fileName);
    column->addStretch(1);
    restyle(ProductFormLook::current());
}

// Picked bytes win over the address, and empty bytes count as none. With neither, the view is
// cleared.
void ProductPictureBlock::setPicture(const std::optional<QByteArray>& bytes, const QString& url)
{
    if (bytes && !bytes->isEmpty()) {
        // Decoding runs just when the content differs, so repeated calls with the same picture
        // cost a comparison.
        if (m_bytes != bytes) {
            m_bytes = bytes;
            m_view->setImage(QImage::fromData(*bytes));
        }
    } else {
        // Forgetting the bytes matters: the view is about to show something else, and the same
        // bytes given again later must be decoded again.
        m_bytes.reset();
        if (url.trimmed().isEmpty())
            m_view->clear();
        else
            m_view->setUrl(url);
    }
    if (m_badge) {
        m_badge->setVisible((bytes && !bytes->isEmpty()) || !url.trimmed().isEmpty());
        placeBadge();
    }
}

// The label holds a shortened name and the tooltip the full one. A missing or empty name hides the
// label.
void ProductPictureBlock::setFileName(const std::optional<QString>& name)
{
    const QString text = name.value_or(QString());
    m_fileName->setVisible(!text.isEmpty());
    m_fileName->setToolTip(text);
    // The floor of 40 leaves something to show while the block is still very narrow, such as
    // before its first layout.
    m_fileName->setText(m_fileName->fontMetrics().elidedText(text, Qt::ElideRight, std::max(40, width())));
}

void ProductPictureBlock::restyle(const ProductFormLook& look)
{
    m_view->setColors(look.border, look.muted);
    m_fileName->setFont(QtThemeStyle::font(AppThemeData::current().typo().bodySmall));
    m_fileName->setStyleSheet(labelCss(look.muted));
    if (m_badge)
        m_badge->setStyleSheet(QStringLiteral("QToolButton { background: %1; color: %2; border: none; border-radius: 12px; }")
                                   .arg(QtThemeStyle::css(look.card), QtThemeStyle::css(look.cardInk)));
}

void ProductPictureBlock::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeBadge();
    // The text has to be shortened anew for the new width. The full name is read back from the
    // tooltip, since the label's own text may already have lost its end.
    if (m_fileName->isVisible())
        setFileName(m_fileName->toolTip());
}

void ProductPictureBlock::placeBadge()
{
    // Keeps the badge 6 px from the top and right edges of the picture: in a view 230 wide, the 24
    // px badge goes to x = 200.
    if (m_badge)
        m_badge->move(m_view->width() - m_badge->width() - 6, 6);
}

// Puts the label to the left of the field and returns the row that now owns both. The field must
// have its object name already, because the label's name is derived from it.
QWidget* labelledField(const QString& label, QWidget* field, QWidget* parent)
{
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    auto* text = new QLabel(label, row);
    text->setObjectName(field->objectName() + QStringLiteral("Label"));
    text->setFixedWidth(120);
    text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    text->setStyleSheet(labelCss(ProductFormLook::current().ink));
    layout->addWidget(text, 0, Qt::AlignTop);
    layout->addWidget(field, 1);
    return row;
}

}  // namespace brix

namespace brix {

namespace {

QFrame* skeletonDivider(QWidget* parent, const QColor& colour)
{
    auto* line = new QFrame(parent);
    line->setFixedHeight(1);
    line->setStyleSheet(QStringLiteral("background: %1; border: none;").arg(QtThemeStyle::css(colour)));
    return line;
}

}  // namespace

// Fills an empty panel and returns pointers to the parts a form works with. Qt's parent links own
// the widgets, so the pointers last no longer than the panel. Call it once per panel, as a widget
// accepts just one layout.
ProductFormSkeleton ProductFormSkeleton::build(QFrame* panel, const QString& prefix, const QString& titleText,
                                               bool editor)
{
    ProductFormSkeleton s;
    const ProductFormLook look = ProductFormLook::current();
    const AppThemeData theme = AppThemeData::current();
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* titleBar = new QWidget(panel);
    auto* titleRow = new QHBoxLayout(titleBar);
    s.title = new QLabel(titleText, titleBar);
    s.title->setObjectName(prefix + QStringLiteral("Title"));
    QFont titleFont = QtThemeStyle::font(theme.typo().titleMedium);
    titleFont.setWeight(QFont::Bold);
    s.title->setFont(titleFont);
    s.title->setStyleSheet(labelCss(look.muted));
    // An explicit minimum lets a long title be squeezed below its text width, so it can't force
    // the panel wider.
    s.title->setMinimumWidth(40);
    s.close = new QToolButton(titleBar);
    s.close->setObjectName(prefix + QStringLiteral("Close"));
    s.close->setText(QStringLiteral("✕"));
    s.close->setToolTip(QStringLiteral("Đóng"));
    s.close->setAccessibleName(QStringLiteral("Đóng"));
    s.close->setCursor(Qt::PointingHandCursor);
    s.close->setStyleSheet(QStringLiteral("QToolButton { color: %1; background: transparent; border: none; font-size: 18px; }")
                               .arg(QtThemeStyle::css(look.ink)));
    titleRow->addWidget(s.title, 1);
    titleRow->addWidget(s.close);
    column->addWidget(titleBar);

    s.redLine = new QLabel(panel);
    s.redLine->setObjectName(prefix + QStringLiteral("MetaError"));
    s.redLine->setWordWrap(true);
    s.redLine->setContentsMargins(16, 0, 16, 6);
    s.redLine->setStyleSheet(labelCss(look.error));
    s.redLine->hide();
    column->addWidget(s.redLine);
    column->addWidget(skeletonDivider(panel, look.border));

    auto* scroll = new QScrollArea(panel);
    scroll->setObjectName(prefix + QStringLiteral("Scroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Created without a parent; setWidget() near the end gives it to the scroll area, after its
    // layout has been filled.
    auto* content = new QWidget;
    content->setObjectName(prefix + QStringLiteral("Content"));
    // The selector by name limits this background to the content widget. The field rules are
    // appended to the same sheet below, because a widget has just one stylesheet.
    content->setStyleSheet(QStringLiteral("QWidget#%1 { background: %2; }").arg(content->objectName(), QtThemeStyle::css(look.page)));
    scroll->viewport()->setStyleSheet(QStringLiteral("background: %1;").arg(QtThemeStyle::css(look.page)));
    // The fields keep the page's colours whatever the theme, so their text stays legible.
    const QString fieldCss = QStringLiteral(
        "QLineEdit, QPlainTextEdit { background: %1; color: %2; border: 1px solid %3; border-radius: %4px; padding: 6px 8px; }"
        "QLineEdit:focus, QPlainTextEdit:focus { border: 2px solid %5; }"
        "QPushButton[variant=\"text\"], QPushButton[variant=\"outline\"] { color: %5; }"
        "QPushButton[variant=\"outline\"] { border-color: %5; }");
    // The first arg() fills %1 to %3 in one go, and each later one takes the lowest number left:
    // the radius becomes %4 and the accent %5, at all the places where %5 stands.
    content->setStyleSheet(content->styleSheet()
                           + fieldCss.arg(QtThemeStyle::css(look.page), QtThemeStyle::css(look.ink),
                                          QtThemeStyle::css(look.border))
                                 .arg(int(theme.radius().md))
                                 .arg(QtThemeStyle::css(look.accent)));
    // The stylesheet names no placeholder colour, so the palette carries it; fields created under
    // the content inherit it.
    QPalette fieldPalette = content->palette();
    fieldPalette.setColor(QPalette::PlaceholderText, look.muted);
    fieldPalette.setColor(QPalette::Text, look.ink);
    content->setPalette(fieldPalette);
    auto* form = new QVBoxLayout(content);
    form->setContentsMargins(16, 16, 16, 16);
    form->setSpacing(16);

    // A plain QBoxLayout rather than a QHBoxLayout, since arrange() switches its direction.
    s.top = new QBoxLayout(QBoxLayout::LeftToRight);
    s.top->setSpacing(16);
    s.picture = new ProductPictureBlock(prefix, editor, editor, content);
    auto* fields = new QWidget(content);
    auto* fieldColumn = new QVBoxLayout(fields);
    fieldColumn->setContentsMargins(0, 0, 0, 0);
    fieldColumn->setSpacing(12);
    s.name = new QLineEdit(fields);
    s.name->setObjectName(prefix + QStringLiteral("Name"));
    s.description = new QPlainTextEdit(fields);
    s.description->setObjectName(prefix + QStringLiteral("Description"));
    // Tab moves on to the next field instead of typing a tab character, so the keyboard can leave
    // the description.
    s.description->setTabChangesFocus(true);
    // Room for three lines of text plus 24 for padding and border: with a line spacing of 16 the
    // field is 72 high.
    s.description->setFixedHeight(s.description->fontMetrics().lineSpacing() * 3 + 24);
    fieldColumn->addWidget(labelledField(QString::fromUtf8(form_texts::nameLabel.vi), s.name, fields));
    fieldColumn->addWidget(labelledField(QString::fromUtf8(form_texts::descriptionLabel.vi), s.description, fields));
    fieldColumn->addStretch(1);
    s.top->addWidget(s.picture);
    s.top->addWidget(fields, 1);
    form->addLayout(s.top);

    auto* priceSection = new QWidget(content);
    auto* priceColumn = new QVBoxLayout(priceSection);
    priceColumn->setContentsMargins(0, 0, 0, 0);
    priceColumn->setSpacing(8);
    // Created before the section title because the title takes it as its trailing widget and puts
    // it at the right end of the heading.
    s.addPrice = new QPushButton(QString::fromUtf8(form_texts::addPrice.vi), priceSection);
    s.addPrice->setObjectName(prefix + QStringLiteral("AddPrice"));
    s.addPrice->setProperty("variant", QStringLiteral("text"));
    s.addPrice->setProperty("size", QStringLiteral("small"));
    auto* priceTitle = new ProductFormSectionTitle(QString::fromUtf8(form_texts::priceSection.vi), s.addPrice, priceSection);
    priceTitle->restyle(look);
    priceColumn->addWidget(priceTitle);
    s.sizes = new ProductSizeTable(priceSection);
    priceColumn->addWidget(s.sizes);
    s.sizesMessage = new QLabel(priceSection);
    s.sizesMessage->setObjectName(prefix + QStringLiteral("SizesMessage"));
    s.sizesMessage->setWordWrap(true);
    s.sizesMessage->setStyleSheet(labelCss(look.error));
    s.sizesMessage->hide();
    priceColumn->addWidget(s.sizesMessage);
    s.sizesRetry = new QPushButton(AppLocalizations::of()(kLoadFailureRetry), priceSection);
    s.sizesRetry->setObjectName(prefix + QStringLiteral("SizesRetry"));
    s.sizesRetry->setCursor(Qt::PointingHandCursor);
    s.sizesRetry->hide();
    priceColumn->addWidget(s.sizesRetry, 0, Qt::AlignLeft);
    form->addWidget(priceSection);

    // These two sections have fixed prefixes, so their children keep the same names, such as
    // productToppingList, whatever prefix the form uses.
    s.toppings = new ProductSwitchSection(QStringLiteral("productTopping"), QString::fromUtf8(form_texts::toppingSection.vi), content);
    s.menus = new ProductSwitchSection(QStringLiteral("productMenu"), QString::fromUtf8(form_texts::menuSection.vi), content);
    form->addWidget(s.toppings);
    form->addWidget(s.menus);
    form->addStretch(1);
    scroll->setWidget(content);
    // The stretch gives the scroll area all the spare height, so the title bar and the buttons
    // stay in view while the fields scroll.
    column->addWidget(scroll, 1);
    column->addWidget(skeletonDivider(panel, look.border));

    auto* buttonBar = new QWidget(panel);
    // The bar lies outside the content widget, whose stylesheet doesn't reach it, so the outline
    // buttons need their accent colour set here again.
    buttonBar->setStyleSheet(QStringLiteral("QPushButton[variant=\"outline\"] { color: %1; border-color: %1; }")
                                 .arg(QtThemeStyle::css(look.accent)));
    s.buttons = new QHBoxLayout(buttonBar);
    s.buttons->setContentsMargins(16, 10, 16, 12);
    s.buttons->setSpacing(0);
    // The stretch goes in first, so buttons added to this row later line up at the right. With a
    // spacing of 0, gaps between them must be added along with them.
    s.buttons->addStretch(1);
    column->addWidget(buttonBar);
    return s;
}

// Adapts the built form to its width. build() leaves the picture's width and the close button's
// size to this method, so it has to run after it.
void ProductFormSkeleton::arrange(int formWidth, int windowWidth)
{
    // The 32 are the content's margins, 16 on each side. A form 752 wide leaves 720 and puts
    // picture and fields side by side; at 751 they are stacked.
    const bool sideBySide = formWidth - 32 >= 720;
    top->setDirection(sideBySide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    if (sideBySide) {
        picture->setFixedWidth(230);
    } else {
        // setFixedWidth() sets both minimum and maximum, so both must be released here, or the
        // stacked picture would stay 230 wide after a change from the wide form.
        picture->setMinimumWidth(0);
        picture->setMaximumWidth(QWIDGETSIZE_MAX);
    }
    const bool compact = windowWidth < 600;
    close->setFixedSize(compact ? 28 : 36, compact ? 28 : 36);
    // The title's parent is the title bar, so this reaches the bar's row layout, which the
    // skeleton keeps no pointer to.
    title->parentWidget()->layout()->setContentsMargins(16, compact ? 6 : 12, compact ? 8 : 12, compact ? 6 : 10);
}

// The tip doubles as the accessible name because the button's text is a mere glyph. A disabled
// button takes the border colour, which sets it apart from the usable ones.
QToolButton* priceRowButton(const QString& name, const QString& glyph, const QString& tip, const QColor& colour,
                            QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setText(glyph);
    button->setToolTip(tip);
    button->setAccessibleName(tip);
    button->setFixedSize(32, 32);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(QStringLiteral("QToolButton { color: %1; background: transparent; border: none; font-size: 17px; }"
                                         "QToolButton:disabled { color: %2; }")
                              .arg(QtThemeStyle::css(colour), QtThemeStyle::css(ProductFormLook::current().border)));
    return button;
}

}  // namespace brix
