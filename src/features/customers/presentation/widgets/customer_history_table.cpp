/*
 * Draws a customer's history as a rounded card with a header line and a list of rows that wrap to
 * two lines at most. setTable() stores the columns, which the header reads through a pointer and
 * the delegate as its own copy, then passes the rows to the model and fits the view's height to
 * them. Header and delegate both place their cells with cellRects(), which keeps labels above
 * their columns. Wrapping depends on the width, so the height is worked out again on every resize.
 * Clicks and activations reach onRowTap when the rows are tappable.
 */
#include "features/customers/presentation/widgets/customer_history_table.h"

#include "core/theme/app_theme_data.h"
#include "core/theme/qt_theme_style.h"

#include <QListView>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>
#include <QTextLayout>
#include <QVBoxLayout>

namespace brix {

namespace {

constexpr int kHistoryCellGap = 8;
constexpr int kHistoryRowPadding = 10;
constexpr int kHistorySidePadding = 16;

// At most two lines of `text` in `width`, the second elided.
QStringList customerHistoryLines(const QFont& font, const QString& text, int width)
{
    const QFontMetrics metrics(font);
    // The common case needs no text layout. An empty text also ends here and counts as one blank
    // line.
    if (metrics.horizontalAdvance(text) <= width)
        return {text};
    QTextLayout layout(text, font);
    layout.beginLayout();
    QStringList lines;
    while (true) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        // The width has to be set before textLength() is read, since it decides how many
        // characters the line takes.
        line.setLineWidth(width);
        if (lines.size() == 1) {
            // Takes the whole rest of the text, not just what this line holds; otherwise a text
            // needing three lines would be cut after the second without an ellipsis.
            lines << metrics.elidedText(text.mid(line.textStart()), Qt::ElideRight, width);
            break;
        }
        // Drops the space left at the line break, which would push right-aligned text away from
        // its edge.
        lines << text.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    return lines;
}

class CustomerHistoryHeader : public QWidget {
public:
    // Keeps a pointer to the table's own column list, so new columns need just a repaint; the list
    // must stay at the same address while the header can paint.
    CustomerHistoryHeader(const QList<CustomerHistoryColumn>* columns, QWidget* parent)
        : QWidget(parent), m_columns(columns)
    {
        setFixedHeight(40);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const AppThemeData theme = AppThemeData::current();
        QPainter p(this);
        QFont font = QtThemeStyle::font(theme.typo().labelSmall);
        font.setWeight(QFont::Medium);
        p.setFont(font);
        p.setPen(theme.colors().textSecondary);
        // The same side padding as in the delegate; a different value would shift the labels
        // against the cells below.
        const QRect inner = rect().adjusted(kHistorySidePadding, 0, -kHistorySidePadding, 0);
        const QList<QRect> cells = CustomerHistoryTableDelegate::cellRects(*m_columns, inner);
        const QFontMetrics metrics(font);
        for (int i = 0; i < cells.size(); ++i)
            p.drawText(cells[i], int(m_columns->at(i).align | Qt::AlignVCenter),
                       metrics.elidedText(m_columns->at(i).label, Qt::ElideRight, cells[i].width()));
        p.setPen(QPen(theme.colors().divider, 1));
        p.drawLine(0, height() - 1, width(), height() - 1);
    }

private:
    const QList<CustomerHistoryColumn>* m_columns;
};

}  // namespace

void CustomerHistoryTableModel::setRows(const QList<QStringList>& rows, bool tappable)
{
    beginResetModel();
    m_rows = rows;
    // One flag for the whole table: TappableRole gives the same answer for all rows.
    m_tappable = tappable;
    endResetModel();
}

int CustomerHistoryTableModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant CustomerHistoryTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        // The row as one line of text, for accessibility and plain display; the delegate paints
        // from CellsRole, where the cells stay apart.
        return m_rows.at(index.row()).join(QStringLiteral(" "));
    case CellsRole:
        return m_rows.at(index.row());
    case TappableRole:
        return m_tappable;
    default:
        return {};
    }
}

CustomerHistoryTableDelegate::CustomerHistoryTableDelegate(QList<CustomerHistoryColumn> columns, QObject* parent)
    : QStyledItemDelegate(parent), m_columns(std::move(columns))
{
}

QList<QRect> CustomerHistoryTableDelegate::cellRects(const QList<CustomerHistoryColumn>& columns, const QRect& rect)
{
    QList<QRect> cells;
    int flexTotal = 0;
    // A flex below 1 counts as 1, so no column loses its share altogether. The loop below has to
    // apply the same rule for the shares to add up.
    for (const CustomerHistoryColumn& column : columns)
        flexTotal += std::max(1, column.flex);
    const int free = rect.width() - kHistoryCellGap * std::max<int>(0, int(columns.size()) - 1);
    int x = rect.left();
    int used = 0;
    for (int i = 0; i < columns.size(); ++i) {
        used += std::max(1, columns[i].flex);
        // Computes each right edge from the running total instead of adding rounded widths, so
        // rounding never builds up and the last cell ends at the row's edge. With a width of 316
        // and flex 2, 1, 1, free is 300 and the edges are 150, 225 + 8 = 233 and 300 + 16 = 316,
        // giving cells 150, 75 and 75 wide.
        const int right = rect.left() + (free * used) / std::max(1, flexTotal) + kHistoryCellGap * i;
        // In a row too narrow for its gaps the difference can turn negative; the cell then gets
        // width 0.
        cells.append(QRect(x, rect.top(), std::max(0, right - x), rect.height()));
        x = right + kHistoryCellGap;
    }
    return cells;
}

QSize CustomerHistoryTableDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const AppThemeData theme = AppThemeData::current();
    const QFont font = QtThemeStyle::font(theme.typo().bodyMedium);
    const int width = option.rect.width() > 0 ? option.rect.width() : 600;
    // Only the width matters for wrapping; the top and the height of 10 are placeholders.
    const QRect inner(kHistorySidePadding, 0, width - 2 * kHistorySidePadding, 10);
    const QList<QRect> cells = cellRects(m_columns, inner);
    const QStringList values = index.data(CustomerHistoryTableModel::CellsRole).toStringList();
    int lines = 1;
    // The cell with the most lines sets the row's height: two lines at a spacing of 18 give 36 +
    // 20 = 56. Values beyond the last column are ignored, and a column without a value stays
    // blank. The minimum of 10 keeps the wrapping width positive.
    for (int i = 0; i < cells.size() && i < values.size(); ++i)
        lines = std::max(lines, int(customerHistoryLines(font, values[i], std::max(10, cells[i].width())).size()));
    return {width, lines * QFontMetrics(font).lineSpacing() + 2 * kHistoryRowPadding};
}

void CustomerHistoryTableDelegate::paint(QPainter* p, const QStyleOptionViewItem& option,
                                         const QModelIndex& index) const
{
    const AppThemeData theme = AppThemeData::current();
    const AppColors colors = theme.colors();
    p->save();
    const bool tappable = index.data(CustomerHistoryTableModel::TappableRole).toBool();
    // Rows that can't be tapped get no hover or selection tint, so they don't look clickable.
    if (tappable && (option.state & (QStyle::State_MouseOver | QStyle::State_Selected)))
        p->fillRect(option.rect, QColor(colors.primary.red(), colors.primary.green(), colors.primary.blue(), 20));
    if (option.state & QStyle::State_HasFocus) {
        p->setPen(QPen(colors.primary, 2));
        p->drawRect(QRectF(option.rect).adjusted(1, 1, -1, -1));
    }
    if (index.row() + 1 < index.model()->rowCount()) {
        p->setPen(QPen(colors.divider, 1));
        p->drawLine(option.rect.left(), option.rect.bottom(), option.rect.right(), option.rect.bottom());
    }
    const QRect inner = option.rect.adjusted(kHistorySidePadding, kHistoryRowPadding, -kHistorySidePadding,
                                             -kHistoryRowPadding);
    const QList<QRect> cells = cellRects(m_columns, inner);
    const QStringList values = index.data(CustomerHistoryTableModel::CellsRole).toStringList();
    QFont font = QtThemeStyle::font(theme.typo().bodyMedium);
    QFont last = font;
    last.setWeight(QFont::Medium);
    p->setPen(colors.textPrimary);
    for (int i = 0; i < cells.size() && i < values.size(); ++i) {
        // Medium weight belongs to the last column, not the last value: a row with fewer values
        // than columns has no such cell.
        const QFont& cellFont = i + 1 == cells.size() ? last : font;
        p->setFont(cellFont);
        const QStringList lines = customerHistoryLines(cellFont, values[i], std::max(10, cells[i].width()));
        const int lineSpacing = QFontMetrics(cellFont).lineSpacing();
        // Each cell is centred on its own line count. Beside a two-line cell 36 high, a single
        // line of 18 starts 9 lower.
        int y = cells[i].top() + (cells[i].height() - int(lines.size()) * lineSpacing) / 2;
        for (const QString& line : lines) {
            p->drawText(QRect(cells[i].left(), y, cells[i].width(), lineSpacing),
                        int(m_columns[i].align | Qt::AlignVCenter), line);
            y += lineSpacing;
        }
    }
    p->restore();
}

CustomerHistoryTable::CustomerHistoryTable(const QString& name, QWidget* parent) : QWidget(parent)
{
    setObjectName(name);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 4, 0, 4);
    column->setSpacing(0);
    m_header = new CustomerHistoryHeader(&m_columns, this);
    column->addWidget(m_header);
    m_view = new QListView(this);
    m_view->setObjectName(name + QStringLiteral("Rows"));
    m_model = new CustomerHistoryTableModel(m_view);
    // Starts without columns; setTable() supplies them.
    m_delegate = new CustomerHistoryTableDelegate({}, m_view);
    m_view->setModel(m_model);
    m_view->setItemDelegate(m_delegate);
    m_view->setFrameShape(QFrame::NoFrame);
    // The view never scrolls by itself, so fitHeight() has to make it tall enough for all its
    // rows.
    m_view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_view->setMouseTracking(true);
    m_view->setResizeMode(QListView::Adjust);
    // Lets the card painted by paintEvent() show through behind the rows.
    m_view->setStyleSheet(QStringLiteral("QListView { background: transparent; border: none; }"));
    m_view->viewport()->setAutoFillBackground(false);
    column->addWidget(m_view);
    const auto tapped = [this](const QModelIndex& index) {
        // Both conditions are checked at the moment of the tap, so onRowTap may be set or replaced
        // after construction.
        if (onRowTap && index.data(CustomerHistoryTableModel::TappableRole).toBool())
            onRowTap(index.row());
    };
    connect(m_view, &QListView::activated, this, tapped);
    connect(m_view, &QListView::clicked, this, [this, tapped](const QModelIndex& index) {
        // Skips the click when the style already turns it into an activation, so onRowTap runs
        // once.
        if (!m_view->style()->styleHint(QStyle::SH_ItemView_ActivateItemOnSingleClick, nullptr, m_view))
            tapped(index);
    });
}

void CustomerHistoryTable::setTable(const QList<CustomerHistoryColumn>& columns, const QList<QStringList>& rows,
                                    bool tappable)
{
    // The columns go in before the rows because fitHeight(), at the end, measures the new rows
    // against the new columns.
    m_columns = columns;
    m_delegate->setColumns(columns);
    m_model->setRows(rows, tappable);
    m_view->setCursor(tappable ? Qt::PointingHandCursor : Qt::ArrowCursor);
    // Nothing else tells the header that the list behind its pointer has changed.
    m_header->update();
    fitHeight();
}

void CustomerHistoryTable::fitHeight()
{
    QStyleOptionViewItem option;
    // The layout has no side margins, so the table's width is also the view's. The 200 is a floor
    // for a table that has not been given its real size yet.
    option.rect = QRect(0, 0, std::max(200, width()), 10);
    int height = 0;
    for (int i = 0; i < m_model->rowCount(); ++i)
        height += m_delegate->sizeHint(option, m_model->index(i)).height();
    // Three rows of 40 give 122, and an empty table gives 2. Every row is measured on each call,
    // so the cost grows with the number of rows.
    m_view->setFixedHeight(height + 2);
}

void CustomerHistoryTable::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The height set here follows from the width alone, so a further resize caused by it arrives
    // at the same value and the process settles.
    fitHeight();
}

void CustomerHistoryTable::paintEvent(QPaintEvent*)
{
    const AppThemeData theme = AppThemeData::current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath card;
    // The half-pixel inset puts the middle of the 1 wide border on pixel centres, which keeps the
    // straight edges sharp and inside the widget.
    card.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    p.fillPath(card, theme.colors().surface);
    p.setPen(QPen(theme.colors().border, 1));
    p.drawPath(card);
}

}  // namespace brix
