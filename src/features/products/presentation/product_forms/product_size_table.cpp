/*
 * Shows a form's rows as a table that paints its fields and buttons and creates a line edit just
 * for the field being edited. The model keeps no texts: it reads them through the Rows callbacks
 * and remembers a count and a revision, which tell it whether to announce a single changed line or
 * reset. Typed text goes from the delegate's editor through setData to Rows::edit, while clicks,
 * Space and Enter on a button end in runAction. Changes to the row list go through appendWith,
 * removeWith or refreshWith, or are followed by sync, so that the view's count matches the rows.
 */
#include "features/products/presentation/product_forms/product_size_table.h"

#include "core/theme/app_theme_data.h"
#include "core/theme/qt_theme_style.h"
#include "core/theme/tokens/theme_values.h"
#include "features/products/presentation/product_forms/product_form_texts.h"

#include <QEvent>
#include <QFontMetrics>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>

#include <algorithm>

namespace brix {

namespace form_texts = product_form_texts;

namespace {

// A line's button, drawn at the right of its cell after the gap between fields.
constexpr int kActionSize = 32;

bool isField(int column)
{
    // An invalid index has column -1 and is no field, so callers that treat "not a field" as a
    // button must check validity first.
    return column >= ProductSizeModel::nameColumn && column < ProductSizeModel::firstActionColumn;
}

QString fieldHint(int column)
{
    switch (column) {
    case ProductSizeModel::nameColumn: return QString::fromUtf8(form_texts::sizeNameHint.vi);
    case ProductSizeModel::codeColumn: return QString::fromUtf8(form_texts::codeHint.vi);
    default: return QString::fromUtf8(form_texts::priceHint.vi);
    }
}

QString fieldName(int column, int row)
{
    // The order follows the Column enum, and the clamp keeps the lookup inside the array.
    static const char* const names[] = {"priceRowSizeName_%1", "priceRowCode_%1", "priceRowPrice_%1"};
    return QString::fromLatin1(names[std::clamp(column, 0, 2)]).arg(row);
}

// The field drawn in a cell: the cell less the gap after it and half a gap above and below.
QRect fieldBox(const QRect& cell, int gap)
{
    // An odd gap is split without loss: 8 gives 4 above and 4 below, 7 gives 3 above and 4 below.
    return cell.adjusted(0, gap / 2, -gap, -(gap - gap / 2));
}

// The round button drawn in a cell, at its right.
QRect actionBox(const QRect& cell)
{
    // QRect::right() is the last pixel inside the cell, hence the + 1. In a cell 40 wide and 44
    // high at 0,0 the button covers x 8 to 39 and y 6 to 37.
    return QRect(cell.right() + 1 - kActionSize, cell.center().y() - kActionSize / 2 + 1, kActionSize, kActionSize);
}

}  // namespace

// --- Model -------------------------------------------------------------------------

ProductSizeModel::ProductSizeModel(Rows rows, QList<Action> actions, QObject* parent)
    : QAbstractTableModel(parent), m_rows(std::move(rows)), m_actions(std::move(actions)),
      m_count(m_rows.count()), m_revision(m_rows.revision())
{
}

// Compares revisions rather than texts, so it costs little when the rows were not replaced. A
// reset makes the view drop its open editor and current cell, which is why it is kept for a
// changed revision.
void ProductSizeModel::sync()
{
    // The form may call back here while its own add, remove or refresh is running. A reset then
    // would forestall the precise row signals that the caller is about to send.
    if (m_changing)
        return;
    if (m_rows.revision() != m_revision) {
        beginResetModel();
        m_count = m_rows.count();
        m_revision = m_rows.revision();
        endResetModel();
        return;
    }
    redrawActions();
}

// Sends the button columns alone, leaving the fields untouched. With no rows or no actions there
// is no valid range to send.
void ProductSizeModel::redrawActions()
{
    if (m_count > 0 && !m_actions.isEmpty())
        emit dataChanged(index(0, firstActionColumn), index(m_count - 1, columnCount() - 1));
}

// Lets the form add its row first and then tells the view. rowCount answers from m_count, so the
// view still sees the old number until the insertion is announced: from 3 rows to 4, the new line
// is announced as row 3.
void ProductSizeModel::appendWith(const std::function<void()>& add)
{
    m_changing = true;
    add();
    m_changing = false;
    const int count = m_rows.count();
    // Any other outcome, such as nothing added or several rows at once, is left to the sync below,
    // which resets if the revision moved.
    if (count == m_count + 1) {
        beginInsertRows({}, m_count, m_count);
        // Count and revision move between begin and end, as Qt requires, and the stored revision
        // keeps the following sync from resetting.
        m_count = count;
        m_revision = m_rows.revision();
        endInsertRows();
    }
    sync();
}

// The mirror of appendWith: `row` is the line's position before the removal. The single-row signal
// goes out when exactly one row went and `row` was in range; otherwise sync decides.
void ProductSizeModel::removeWith(int row, const std::function<void()>& remove)
{
    m_changing = true;
    remove();
    m_changing = false;
    const int count = m_rows.count();
    if (count == m_count - 1 && row >= 0 && row < m_count) {
        beginRemoveRows({}, row, row);
        m_count = count;
        m_revision = m_rows.revision();
        endRemoveRows();
    }
    sync();
}

// For changes inside one line that keep the number of rows. Taking over the new revision turns
// what would be a reset into a redraw of that line, buttons included.
void ProductSizeModel::refreshWith(int row, const std::function<void()>& refresh)
{
    m_changing = true;
    refresh();
    m_changing = false;
    if (m_rows.count() == m_count && row >= 0 && row < m_count) {
        m_revision = m_rows.revision();
        emit dataChanged(index(row, 0), index(row, columnCount() - 1));
    }
    sync();
}

int ProductSizeModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_count;
}

int ProductSizeModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(firstActionColumn + m_actions.size());
}

QVariant ProductSizeModel::data(const QModelIndex& index, int role) const
{
    // Both counts are checked because they differ while a change is under way: after a removal
    // from 3 rows to 2, m_count is still 3 and row 2 no longer has a text to read.
    if (!index.isValid() || index.row() >= m_count || index.row() >= m_rows.count())
        return {};
    const int column = index.column();
    if (isField(column)) {
        if (role != Qt::DisplayRole && role != Qt::EditRole && role != Qt::AccessibleTextRole)
            return {};
        const product_bodies::PriceRowText text = m_rows.text(index.row());
        return column == nameColumn ? text.sizeName : column == codeColumn ? text.code : text.price;
    }
    // A button hidden for this row gives no data at all; the delegate takes the empty glyph as the
    // sign to draw nothing.
    const Action& action = m_actions.at(column - firstActionColumn);
    if (!action.shown(index.row()))
        return {};
    switch (role) {
    case Qt::DisplayRole: return action.glyph;
    case Qt::ToolTipRole:
    case Qt::AccessibleTextRole: return action.tip;
    default: return {};
    }
}

// Hands a committed field to the form. The store is written before dataChanged goes out, since
// views answer the signal by reading the text back.
bool ProductSizeModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole || !index.isValid() || !isField(index.column()) || index.row() >= m_count)
        return false;
    const QString text = value.toString();
    // Opening and leaving a field without typing also commits. Unchanged text counts as accepted
    // but does not reach the form as an edit.
    if (data(index, Qt::EditRole).toString() == text)
        return true;
    m_rows.edit(index.row(), index.column(), text);
    emit dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole});
    return true;
}

Qt::ItemFlags ProductSizeModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    if (isField(index.column()))
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
    const Action& action = m_actions.at(index.column() - firstActionColumn);
    if (!action.shown(index.row()))
        return Qt::NoItemFlags;
    // Dropping ItemIsEnabled is what greys the button in paint and makes runAction refuse it.
    return action.enabled(index.row()) ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::ItemIsSelectable;
}

QVariant ProductSizeModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    if (isField(section))
        return fieldHint(section);
    return section - firstActionColumn < m_actions.size() ? m_actions.at(section - firstActionColumn).tip : QVariant();
}

// --- Delegate ----------------------------------------------------------------------

// A line drawn as the fields and buttons it stands for; a field's editor is a line edit over
// its box, styled as the form's other fields.
class ProductSizeDelegate final : public QStyledItemDelegate {
public:
    explicit ProductSizeDelegate(ProductSizeTable* table) : QStyledItemDelegate(table), m_table(table) {}

    void setLook(const ProductFormLook& look) { m_look = look; }

    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const override
    {
        // The widths are mere hints: the header sections are fixed and layoutColumns sets them.
        return {isField(index.column()) ? 80 : kActionSize + m_table->gap(), m_table->lineHeight()};
    }

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const bool current = option.state & QStyle::State_HasFocus;
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        if (isField(index.column())) {
            // The half-pixel inset centres a 1-wide pen on whole pixels, so the border stays
            // sharp.
            const QRectF box = QRectF(fieldBox(option.rect, m_table->gap())).adjusted(0.5, 0.5, -0.5, -0.5);
            const double radius = AppThemeData::current().radius().md;
            p->setPen(QPen(current ? m_look.accent : m_look.border, current ? 2 : 1));
            p->setBrush(m_look.page);
            p->drawRoundedRect(box, radius, radius);
            const QString text = index.data(Qt::DisplayRole).toString();
            const QRect textRect = fieldBox(option.rect, m_table->gap()).adjusted(m_table->gap() + 1, 0, -m_table->gap() - 1, 0);
            p->setFont(option.font);
            // An empty field shows its hint in the muted colour, as the placeholder of the real
            // editor does, so opening it does not change what is read.
            p->setPen(text.isEmpty() ? m_look.muted : m_look.ink);
            const QString shown = text.isEmpty() ? fieldHint(index.column()) : text;
            p->drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft,
                        QFontMetrics(option.font).elidedText(shown, Qt::ElideRight, textRect.width()));
        } else if (!index.data(Qt::DisplayRole).toString().isEmpty()) {
            // The colour is taken from the action itself, as the model offers no role for it.
            const auto& action = m_table->sizes()->actions().at(index.column() - ProductSizeModel::firstActionColumn);
            const QRect box = actionBox(option.rect);
            const bool enabled = index.flags() & Qt::ItemIsEnabled;
            if (current) {
                p->setPen(Qt::NoPen);
                p->setBrush(withOpacity(m_look.ink, 0.10));
                p->drawEllipse(box);
            }
            QFont glyph = option.font;
            glyph.setPixelSize(17);
            p->setFont(glyph);
            p->setPen(enabled ? action.colour : m_look.border);
            p->drawText(box, Qt::AlignCenter, action.glyph);
        }
        p->restore();
    }

    // Buttons get no editor. For fields the base delegate fills the line edit from EditRole and
    // writes it back through setData, so nothing more is connected here.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override
    {
        if (!isField(index.column()))
            return nullptr;
        auto* edit = new QLineEdit(parent);
        edit->setObjectName(fieldName(index.column(), index.row()));
        edit->setPlaceholderText(fieldHint(index.column()));
        edit->setAccessibleName(fieldHint(index.column()));
        if (index.column() == ProductSizeModel::priceColumn)
            edit->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
        return edit;
    }

    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option, const QModelIndex&) const override
    {
        // The same box as in paint, so the editor covers the drawn field exactly and leaves the
        // gaps free.
        editor->setGeometry(fieldBox(option.rect, m_table->gap()));
    }

    // Turns mouse and key events on a button cell into runAction, which itself checks that the
    // button is enabled. Returning true marks the event as handled, so the view does not go on to
    // try an edit.
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override
    {
        if (isField(index.column()))
            return QStyledItemDelegate::editorEvent(event, model, option, index);
        switch (event->type()) {
        case QEvent::MouseButtonRelease: {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            // The cell is wider than the button by the gap; a release in that gap is swallowed
            // without running anything.
            if (mouse->button() == Qt::LeftButton && actionBox(option.rect).contains(mouse->position().toPoint()))
                m_table->runAction(index);
            return true;
        }
        case QEvent::MouseButtonDblClick: return true;  // not an edit; the release after it is a click
        case QEvent::KeyPress: {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key != Qt::Key_Space && key != Qt::Key_Select)
                return false;
            m_table->runAction(index);
            return true;
        }
        default: return false;
        }
    }

private:
    ProductSizeTable* m_table;
    ProductFormLook m_look = ProductFormLook::current();
};

// --- Table -------------------------------------------------------------------------

ProductSizeTable::ProductSizeTable(QWidget* parent) : QTableView(parent), m_delegate(new ProductSizeDelegate(this))
{
    // The style sheet in restyle selects by this name, so the two must change together.
    setObjectName(QStringLiteral("productSizeTable"));
    setAccessibleName(QString::fromUtf8(form_texts::priceSection.vi));
    setItemDelegate(m_delegate);
    horizontalHeader()->hide();
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Without a minimum of 0 the header could widen narrow sections beyond what layoutColumns asks
    // for.
    horizontalHeader()->setMinimumSectionSize(0);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setMinimumSectionSize(0);
    setShowGrid(false);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    setFrameShape(QFrame::NoFrame);
    // The keyboard's place is shown by the current cell alone, which paint recognises by
    // State_HasFocus.
    setSelectionMode(QAbstractItemView::NoSelection);
    // A click opens a field as well (mousePressEvent), as a line edit takes the focus.
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                    | QAbstractItemView::AnyKeyPressed);
    setTabKeyNavigation(true);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setAutoFillBackground(false);
    // Enter on a field opens it; on a button presses it.
    connect(this, &QAbstractItemView::activated, this, [this](const QModelIndex& index) {
        if (index.flags() & Qt::ItemIsEditable)
            edit(index);
        else
            runAction(index);
    });
    // Comes last because it needs the delegate and the headers. With no model yet, the height is
    // that of one line.
    restyle(ProductFormLook::current());
}

// Attaches the model without taking ownership, so the caller keeps it alive. The column widths
// come after setModel, because the header has no sections before it.
void ProductSizeTable::setSizes(ProductSizeModel* model)
{
    m_model = model;
    setModel(model);
    for (auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
        connect(model, signal, this, &ProductSizeTable::fitHeight);
    // A reset gives the columns their default widths again.
    connect(model, &QAbstractItemModel::modelReset, this, [this] {
        fitHeight();
        layoutColumns();
    });
    fitHeight();
    layoutColumns();
}

void ProductSizeTable::restyle(const ProductFormLook& look)
{
    const AppThemeData theme = AppThemeData::current();
    m_delegate->setLook(look);
    // The font is set before the line height is measured from it below.
    setFont(QtThemeStyle::font(theme.typo().bodyMedium));
    // A field as high as the form's other line edits, and the gap between lines.
    m_gap = int(theme.spacing().sm);
    // With a gap of 8, a font 17 high gives 33, raised to 36, and lines of 44; a font 24 high
    // gives fields of 40 and lines of 48.
    const int field = std::max(36, QFontMetrics(font()).height() + 2 * m_gap);
    m_lineHeight = field + m_gap;
    verticalHeader()->setDefaultSectionSize(m_lineHeight);
    setStyleSheet(QStringLiteral("QTableView#productSizeTable { background: transparent; border: none; }"));
    fitHeight();
    viewport()->update();
}

QRect ProductSizeTable::fieldRect(int row, int column) const
{
    if (!m_model)
        return {};
    const QRect cell = visualRect(m_model->index(row, column));
    return isField(column) ? fieldBox(cell, m_gap) : actionBox(cell);
}

// The shared end of every way to press a button, so the checks stand here: a field, a disabled or
// hidden button, or an action without a `run` does nothing.
void ProductSizeTable::runAction(const QModelIndex& index)
{
    if (!m_model || !index.isValid() || isField(index.column()) || !(index.flags() & Qt::ItemIsEnabled))
        return;
    const ProductSizeModel::Action& action = m_model->actions().at(index.column() - ProductSizeModel::firstActionColumn);
    if (action.run)
        action.run(index.row());
}

// Call it once the model has announced the added row, since the last line is found by rowCount.
void ProductSizeTable::editNewLine()
{
    if (!m_model || m_model->rowCount() == 0)
        return;
    const QModelIndex name = m_model->index(m_model->rowCount() - 1, ProductSizeModel::nameColumn);
    scrollTo(name);
    setCurrentIndex(name);
    edit(name);
}

void ProductSizeTable::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        // Off a field, Esc is the form's.
        event->ignore();
        return;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        // Past the last field (or before the first) Tab leaves the table.
        if (!moveCursor(event->key() == Qt::Key_Tab ? MoveNext : MovePrevious, event->modifiers()).isValid()) {
            event->ignore();
            return;
        }
        break;
    default: break;
    }
    QTableView::keyPressEvent(event);
}

void ProductSizeTable::mousePressEvent(QMouseEvent* event)
{
    // The base class goes first, so the clicked cell is current before its editor opens. The state
    // check avoids opening an editor a second time when the base call already did.
    QTableView::mousePressEvent(event);
    const QModelIndex index = indexAt(event->position().toPoint());
    if (event->button() == Qt::LeftButton && index.isValid() && (index.flags() & Qt::ItemIsEditable)
        && state() != EditingState)
        edit(index);
}

bool ProductSizeTable::viewportEvent(QEvent* event)
{
    // The viewport also narrows when the vertical scroll bar appears, so the columns are shared
    // out again here and not just when the table itself is resized.
    if (event->type() == QEvent::Resize)
        layoutColumns();
    return QTableView::viewportEvent(event);
}

// Also used by Qt when Tab closes an editor, so the same rule decides whether the next field
// opens.
QModelIndex ProductSizeTable::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers)
{
    const QModelIndex current = currentIndex();
    const QModelIndex next = QTableView::moveCursor(action, modifiers);
    if (!current.isValid() || !next.isValid())
        return next;
    // The table's own moves wrap around; Tab does not.
    const auto order = [](const QModelIndex& index) { return std::pair(index.row(), index.column()); };
    if (action == MoveNext && order(next) <= order(current))
        return {};
    if (action == MovePrevious && order(next) >= order(current))
        return {};
    return next;
}

void ProductSizeTable::fitHeight()
{
    // An empty table keeps the height of one line, and beyond 8 it scrolls: at 44 a line, 12 rows
    // give 352 plus the frame.
    const int lines = std::clamp(m_model ? m_model->rowCount() : 0, 1, kVisibleLines);
    setFixedHeight(lines * m_lineHeight + 2 * frameWidth());
}

void ProductSizeTable::layoutColumns()
{
    if (!m_model)
        return;
    const int actions = int(m_model->actions().size());
    const int actionWidth = kActionSize + m_gap;
    // The buttons take their width first. A viewport 600 wide with two buttons of 40 leaves 520,
    // shared as 195, 130 and 195; the floor of 0 covers a viewport narrower than its buttons.
    const int room = std::max(0, viewport()->width() - actions * actionWidth);
    // The name, the code and the price share the room 3 : 2 : 3.
    const int name = room * 3 / 8;
    const int code = room * 2 / 8;
    horizontalHeader()->resizeSection(ProductSizeModel::nameColumn, name);
    horizontalHeader()->resizeSection(ProductSizeModel::codeColumn, code);
    // The price takes what integer division leaves over, so the columns fill the room exactly: 521
    // becomes 195, 130 and 196.
    horizontalHeader()->resizeSection(ProductSizeModel::priceColumn, room - name - code);
    for (int i = 0; i < actions; ++i)
        horizontalHeader()->resizeSection(ProductSizeModel::firstActionColumn + i, actionWidth);
}

}  // namespace brix
