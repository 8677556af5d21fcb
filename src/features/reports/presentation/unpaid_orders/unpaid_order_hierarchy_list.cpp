/*
 * Shows unpaid orders as a tree of areas, tables and orders, drawn through a flat list view. The
 * model keeps the nodes plus expansion flags and flattens them into visible rows, each holding
 * indexes into the nodes, so the rows must be rebuilt whenever nodes or flags change. A click or
 * key press makes the view emit a row number; the model then toggles that node or passes the order
 * to the callback. The view has no scroll bars and is sized to its content, so its height has to
 * be fitted again after the rows or the fonts change.
 */
#include "features/reports/presentation/unpaid_orders/unpaid_order_hierarchy_list.h"

#include "common_widgets/themed_text.h"
#include "core/theme/app_theme_data.h"
#include "core/theme/qt_theme_style.h"
#include "features/reports/presentation/unpaid_orders/unpaid_order_look.h"

#include <QKeyEvent>
#include <QPainter>
#include <QStringList>
#include <QVBoxLayout>

namespace brix {

namespace {

// Height of area and table rows alike; order rows are measured from their fonts instead.
constexpr int kUnpaidNodeRowHeight = 48;
constexpr int kUnpaidOrderIndent = 56;
// Minimum width of the count column. Sharing it keeps counts aligned across rows until a number
// needs more room.
constexpr int kUnpaidCountColumn = 56;

struct UnpaidHierarchyFonts {
    QFont area;
    QFont table;
    QFont amount;
    QFont orderAmount;
    QFont subtitle;
};

UnpaidHierarchyFonts unpaidHierarchyFonts(const AppThemeData& theme)
{
    UnpaidHierarchyFonts fonts{QtThemeStyle::font(theme.typo().bodyLarge), QtThemeStyle::font(theme.typo().bodyMedium),
                               QtThemeStyle::font(theme.typo().bodyMedium), QtThemeStyle::font(theme.typo().bodyLarge),
                               QtThemeStyle::font(theme.typo().bodySmall)};
    fonts.area.setWeight(QFont::DemiBold);
    fonts.table.setWeight(QFont::Medium);
    fonts.amount.setWeight(QFont::DemiBold);
    fonts.orderAmount.setWeight(QFont::DemiBold);
    return fonts;
}

}  // namespace

// The order matters: the flags are set from the new nodes, and the rows are rebuilt from both
// before the reset ends, because views read the model again at that point. Every load opens all
// listed areas and tables, including those the user had collapsed.
void UnpaidHierarchyModel::setNodes(QList<UnpaidAreaNode> nodes)
{
    beginResetModel();
    m_nodes = std::move(nodes);
    expandAll();
    rebuild();
    endResetModel();
}

void UnpaidHierarchyModel::expandAll()
{
    // Flags of keys no longer listed stay as they are.
    for (const UnpaidAreaNode& area : m_nodes) {
        m_areaExpanded.insert(area.areaId, true);
        for (const UnpaidTableNode& table : area.tables)
            m_tableExpanded.insert(tableKey(area.areaId, table.tableId), true);
    }
}

// Walks the tree in display order and skips the children of collapsed nodes. One area with two
// tables holding 2 and 1 orders gives 1 + 1 + 2 + 1 + 1 = 6 rows when fully open, 4 with the first
// table collapsed, and 1 with the area collapsed.
void UnpaidHierarchyModel::rebuild()
{
    m_rows.clear();
    for (int a = 0; a < m_nodes.size(); ++a) {
        const UnpaidAreaNode& area = m_nodes.at(a);
        m_rows.append(Visible{Kind::area, a});
        // Skipping the tables leaves their own flags untouched, so reopening the area shows them
        // as they were before.
        if (!isAreaExpanded(area.areaId))
            continue;
        for (int t = 0; t < area.tables.size(); ++t) {
            m_rows.append(Visible{Kind::table, a, t});
            if (!isTableExpanded(tableKey(area.areaId, area.tables.at(t).tableId)))
                continue;
            for (int o = 0; o < area.tables.at(t).orders.size(); ++o)
                m_rows.append(Visible{Kind::order, a, t, o});
        }
    }
}

// Flips one flag and rebuilds under a full reset instead of inserting or removing single rows.
// Views therefore lose their current index, and a caller that needs it must restore it.
void UnpaidHierarchyModel::toggleArea(const QString& areaId)
{
    beginResetModel();
    m_areaExpanded.insert(areaId, !isAreaExpanded(areaId));
    rebuild();
    endResetModel();
}

void UnpaidHierarchyModel::toggleTable(const QString& key)
{
    beginResetModel();
    m_tableExpanded.insert(key, !isTableExpanded(key));
    rebuild();
    endResetModel();
}

// The row must be in range; unlike trigger and data, this does no check.
UnpaidHierarchyModel::Kind UnpaidHierarchyModel::kindAt(int row) const
{
    return m_rows.at(row).kind;
}

// Area and table rows change the model itself, order rows only call out. A row number that is out
// of range is ignored, so a late click after a reload with fewer rows does nothing.
void UnpaidHierarchyModel::trigger(int row, const std::function<void(const UnpaidOrderRow&, const UnpaidAreaNode&)>& onOpenOrder)
{
    if (row < 0 || row >= m_rows.size())
        return;
    // Held by value because toggling clears and refills the row list this entry comes from.
    const Visible visible = m_rows.at(row);
    const UnpaidAreaNode& area = m_nodes.at(visible.area);
    switch (visible.kind) {
    case Kind::area:
        toggleArea(area.areaId);
        break;
    case Kind::table:
        toggleTable(tableKey(area.areaId, area.tables.at(visible.table).tableId));
        break;
    case Kind::order: {
        // Copies: the callback may hand the list a new hierarchy.
        const UnpaidAreaNode areaCopy = area;
        const UnpaidOrderRow order = area.tables.at(visible.table).orders.at(visible.order);
        if (onOpenOrder)
            onOpenOrder(order, areaCopy);
        break;
    }
    }
}

int UnpaidHierarchyModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

// Joins code, customer and order name in that order and leaves out the empty ones, so an order
// with code "A1" and name "Lan" but no customer reads "A1 · Lan".
QString UnpaidHierarchyModel::orderSubtitle(const UnpaidOrderRow& order)
{
    QStringList parts;
    for (const QString& part : {order.orderCode, order.customerName, order.orderName}) {
        if (!part.isEmpty())
            parts << part;
    }
    return parts.join(QStringLiteral(" · "));
}

QVariant UnpaidHierarchyModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const Visible visible = m_rows.at(index.row());
    const UnpaidAreaNode& area = m_nodes.at(visible.area);
    // Answered ahead of the split below because the delegate asks for the kind first, on all rows,
    // to pick its layout.
    if (role == KindRole)
        return int(visible.kind);
    if (visible.kind == Kind::order) {
        const UnpaidOrderRow& order = area.tables.at(visible.table).orders.at(visible.order);
        switch (role) {
        // An order row has the amount as its main text, so both roles give the same string.
        case Qt::DisplayRole:
        case AmountRole:
            return unpaidMoneyText(order.amount);
        case Qt::AccessibleTextRole:
            return QStringList{unpaidMoneyText(order.amount), orderSubtitle(order)}.join(QLatin1Char(' ')).trimmed();
        case SubtitleRole:
            return orderSubtitle(order);
        case TimeRole:
            return order.orderDate ? unpaidOrderTimeText(*order.orderDate) : QString();
        default:
            return {};
        }
    }
    // From here on the row is an area or a table. The table index is looked up only in the
    // non-area branches, since it has no meaning for an area row.
    const bool isArea = visible.kind == Kind::area;
    const QString name = isArea ? area.name : area.tables.at(visible.table).name;
    const int count = isArea ? area.orderCount : area.tables.at(visible.table).orderCount;
    const double amount = isArea ? area.amount : area.tables.at(visible.table).amount;
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return name;
    case ExpandedRole:
        return isArea ? isAreaExpanded(area.areaId)
                      : isTableExpanded(tableKey(area.areaId, area.tables.at(visible.table).tableId));
    case CountRole:
        return unpaidMoneyText(count);
    case AmountRole:
        return unpaidMoneyText(amount);
    default:
        return {};
    }
}

// Nodes have a fixed height, while orders depend on fonts and on having a subtitle. An amount of
// 24 gives 24 + 20 = 44, and a subtitle of 16 adds 18 for a row of 62. Width never affects the
// height.
QSize UnpaidHierarchyDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const int width = option.rect.width() > 0 ? option.rect.width() : 400;
    if (index.data(UnpaidHierarchyModel::KindRole).toInt() != int(UnpaidHierarchyModel::Kind::order))
        return {width, kUnpaidNodeRowHeight};
    const UnpaidHierarchyFonts fonts = unpaidHierarchyFonts(AppThemeData::current());
    int height = QFontMetrics(fonts.orderAmount).height() + 20;
    if (!index.data(UnpaidHierarchyModel::SubtitleRole).toString().isEmpty())
        height += QFontMetrics(fonts.subtitle).height() + 2;
    return {width, std::max(44, height)};
}

// Orders and nodes have separate layouts after the shared background, focus frame and divider. The
// order branch returns early and so has to restore the painter itself.
void UnpaidHierarchyDelegate::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const AppThemeData theme = AppThemeData::current();
    const AppColors colors = theme.colors();
    const UnpaidHierarchyFonts fonts = unpaidHierarchyFonts(theme);
    const auto kind = UnpaidHierarchyModel::Kind(index.data(UnpaidHierarchyModel::KindRole).toInt());
    p->save();
    const QRect rect = option.rect;
    if (option.state & (QStyle::State_MouseOver | QStyle::State_Selected)) {
        QColor hover = colors.primary;
        hover.setAlphaF(0.06);
        p->fillRect(rect, hover);
    }
    if (option.state & QStyle::State_HasFocus) {
        p->setPen(QPen(colors.primary, 2));
        p->drawRect(QRectF(rect).adjusted(1, 1, -1, -1));
    }
    p->setPen(colors.divider);
    p->drawLine(rect.left(), rect.bottom(), rect.right(), rect.bottom());

    const int right = rect.right() - 16;
    if (kind == UnpaidHierarchyModel::Kind::order) {
        const int left = rect.left() + kUnpaidOrderIndent;
        paintUnpaidGlyph(*p, UnpaidGlyph::chevronRight, colors.textSecondary,
                         QRectF(right - 18, rect.center().y() - 9, 18, 18));
        // Text ends 8 pixels before the chevron of 18, and a time text moves that limit further
        // left.
        int textRight = right - 18 - 8;
        const QString time = index.data(UnpaidHierarchyModel::TimeRole).toString();
        if (!time.isEmpty()) {
            p->setFont(fonts.subtitle);
            p->setPen(colors.textSecondary);
            const int timeWidth = QFontMetrics(fonts.subtitle).horizontalAdvance(time) + 2;
            p->drawText(QRect(textRight - timeWidth, rect.top(), timeWidth, rect.height()), Qt::AlignRight | Qt::AlignVCenter, time);
            textRight -= timeWidth + 12;
        }
        const QString subtitle = index.data(UnpaidHierarchyModel::SubtitleRole).toString();
        const int amountHeight = QFontMetrics(fonts.orderAmount).height();
        // Includes the gap of 2, so an order without a subtitle has its amount centred alone in
        // the row.
        const int subtitleHeight = subtitle.isEmpty() ? 0 : QFontMetrics(fonts.subtitle).height() + 2;
        int y = rect.top() + (rect.height() - amountHeight - subtitleHeight) / 2;
        p->setFont(fonts.orderAmount);
        p->setPen(colors.textPrimary);
        p->drawText(QRect(left, y, textRight - left, amountHeight), Qt::AlignLeft | Qt::AlignVCenter,
                    index.data(UnpaidHierarchyModel::AmountRole).toString());
        if (!subtitle.isEmpty()) {
            y += amountHeight + 2;
            p->setFont(fonts.subtitle);
            p->setPen(colors.textSecondary);
            const QFontMetrics metrics(fonts.subtitle);
            p->drawText(QRect(left, y, textRight - left, metrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                        metrics.elidedText(subtitle, Qt::ElideRight, textRight - left));
        }
        p->restore();
        return;
    }

    const int level = kind == UnpaidHierarchyModel::Kind::area ? 0 : 1;
    // Areas start at 16 and tables at 36. After the arrow of 20 and a gap of 8, their names begin
    // at 44 and 64.
    int left = rect.left() + 16 + 20 * level;
    const bool expanded = index.data(UnpaidHierarchyModel::ExpandedRole).toBool();
    paintUnpaidGlyph(*p, expanded ? UnpaidGlyph::chevronDown : UnpaidGlyph::chevronRight, colors.textSecondary,
                     QRectF(left, rect.center().y() - 10, 20, 20));
    left += 20 + 8;
    const QString amount = index.data(UnpaidHierarchyModel::AmountRole).toString();
    // The minimum of 72 lines up the columns of ordinary rows; a longer amount widens its column
    // in that row alone and pushes the count to the left.
    const int amountWidth = std::max(72, QFontMetrics(fonts.amount).horizontalAdvance(amount) + 4);
    p->setFont(fonts.amount);
    p->setPen(colors.textPrimary);
    p->drawText(QRect(right - amountWidth, rect.top(), amountWidth, rect.height()), Qt::AlignRight | Qt::AlignVCenter, amount);
    const QString count = index.data(UnpaidHierarchyModel::CountRole).toString();
    const int countWidth = std::max(kUnpaidCountColumn, QFontMetrics(fonts.table).horizontalAdvance(count) + 8);
    // Columns are placed from the right edge inwards. In a row 400 wide starting at 0, right is
    // 383, so with minimum widths the count begins at 383 - 72 - 8 - 56 = 247, and an area name
    // gets 247 - 8 - 44 = 195 before it is elided.
    const int countLeft = right - amountWidth - 8 - countWidth;
    p->setFont(fonts.table);
    p->setPen(colors.textSecondary);
    p->drawText(QRect(countLeft, rect.top(), countWidth, rect.height()), Qt::AlignCenter, count);
    const QFont& titleFont = level == 0 ? fonts.area : fonts.table;
    p->setFont(titleFont);
    p->setPen(colors.textPrimary);
    const int titleWidth = countLeft - 8 - left;
    p->drawText(QRect(left, rect.top(), titleWidth, rect.height()), Qt::AlignLeft | Qt::AlignVCenter,
                QFontMetrics(titleFont).elidedText(index.data().toString(), Qt::ElideRight, titleWidth));
    p->restore();
}

// Scroll bars are off and the vertical size policy is fixed because the view shows all its rows at
// once, at the height set by fitToRows. Scrolling is left to whatever contains it.
UnpaidAutoHeightListView::UnpaidAutoHeightListView(QWidget* parent) : QListView(parent)
{
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setUniformItemSizes(false);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(this, &QListView::clicked, this, [this](const QModelIndex& index) { emit rowTriggered(index.row()); });
}

// Sums the delegate's height for every row and fixes the widget to it. It does not run by itself
// on model changes, so callers must invoke it after them. Rows of 48, 48 and 62 give 158 plus the
// frame on both sides; no model or no rows leaves only the frame.
void UnpaidAutoHeightListView::fitToRows()
{
    int height = 0;
    if (model()) {
        QStyleOptionViewItem option;
        initViewItemOption(&option);
        // The delegate reads its width from this rectangle; the height of 0 is not used.
        option.rect = QRect(0, 0, viewport()->width(), 0);
        for (int row = 0; row < model()->rowCount(); ++row)
            height += itemDelegate()->sizeHint(option, model()->index(row, 0)).height();
    }
    setFixedHeight(height + 2 * frameWidth());
}

void UnpaidAutoHeightListView::keyPressEvent(QKeyEvent* event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space)
        && currentIndex().isValid()) {
        // Read before the signal, since a toggle resets the model and clears the current index.
        // The same number still fits afterwards: opening or closing a node only changes the rows
        // below it.
        const int row = currentIndex().row();
        emit rowTriggered(row);
        // Keep the keyboard where it was after a toggle rebuilt the rows.
        if (model() && row < model()->rowCount())
            setCurrentIndex(model()->index(row, 0));
        return;
    }
    QListView::keyPressEvent(event);
}

// Lays the rows out again for the new width. The widget's height needs no refit here, because the
// delegate's row heights do not depend on width.
void UnpaidAutoHeightListView::resizeEvent(QResizeEvent* event)
{
    QListView::resizeEvent(event);
    doItemsLayout();
}

// Wires the view's row signal to the model and starts with no nodes, so the empty label is what
// shows until data arrives.
UnpaidOrderHierarchyList::UnpaidOrderHierarchyList(const QString& objectName, QWidget* parent)
    : QWidget(parent), m_model(new UnpaidHierarchyModel(this)), m_view(new UnpaidAutoHeightListView(this)),
      m_empty(new QLabel(this))
{
    setObjectName(objectName);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_view->setObjectName(objectName + QStringLiteral("View"));
    m_view->setModel(m_model);
    m_view->setItemDelegate(new UnpaidHierarchyDelegate(m_view));
    m_empty->setObjectName(objectName + QStringLiteral("Empty"));
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setWordWrap(true);
    m_empty->setContentsMargins(16, 32, 16, 32);
    layout->addWidget(m_view);
    layout->addWidget(m_empty);
    // A toggle changes the number of rows, so the height is fitted right after it; otherwise the
    // list would be cut off or leave a blank area. The callback member is read at the time of the
    // click, so it can be set after construction.
    connect(m_view, &UnpaidAutoHeightListView::rowTriggered, this, [this](int row) {
        m_model->trigger(row, m_onOpenOrder);
        m_view->fitToRows();
    });
    setNodes({});
    applyTheme();
}

void UnpaidOrderHierarchyList::setNodes(QList<UnpaidAreaNode> nodes)
{
    // Must be read before the nodes are moved into the model, after which the list's content can
    // no longer be relied on.
    const bool empty = nodes.isEmpty();
    m_model->setNodes(std::move(nodes));
    m_view->setVisible(!empty);
    m_empty->setVisible(empty);
    m_view->fitToRows();
}

void UnpaidOrderHierarchyList::setEmptyText(const QString& text)
{
    m_empty->setText(text);
}

// Ends with a refit because the theme supplies the fonts that decide the height of order rows.
void UnpaidOrderHierarchyList::applyTheme()
{
    const AppThemeData theme = AppThemeData::current();
    applyTextStyle(m_empty, theme.captionStyle().withColor(theme.colors().textSecondary));
    QPalette palette = m_view->palette();
    palette.setColor(QPalette::Base, Qt::transparent);
    m_view->setPalette(palette);
    m_view->setStyleSheet(QStringLiteral("QListView { background: transparent; border: none; }"));
    m_view->fitToRows();
}

UnpaidOrderHierarchySectionHeader::UnpaidOrderHierarchySectionHeader(QWidget* parent)
    : QLabel(QStringLiteral("Khu vực - Bàn"), parent)
{
    setObjectName(QStringLiteral("unpaidHierarchySectionHeader"));
    applyTheme();
}

// Takes colour and font from the current theme each time, so it can be called again when the theme
// changes.
void UnpaidOrderHierarchySectionHeader::applyTheme()
{
    const AppThemeData theme = AppThemeData::current();
    applyTextStyle(this, theme.typo().titleSmall.withColor(theme.colors().primary).withWeight(700));
}

}  // namespace brix
