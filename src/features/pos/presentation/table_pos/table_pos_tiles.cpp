/*
 * Supplies and draws the selling screen's tile grids: one model for product, discount, empty and
 * progress cells, one for tables, a list view that lays them out in equal columns, and a delegate
 * for each model. The delegates read the models through roles, and both return the view's cell
 * size as their size hint, so the view alone decides the geometry. A click or key leaves the view
 * as `tileActivated` with a row, and reaching the end of the rows as `nearEnd`. Further products
 * are inserted behind the rows already shown instead of resetting the model.
 */
#include "features/pos/presentation/table_pos/table_pos_tiles.h"

#include "common_widgets/glyph_icon.h"
#include "core/theme/app_theme_data.h"
#include "core/theme/qt_theme_style.h"
#include "core/utils/number_formatter.h"
#include "localization/app_localizations.h"
#include "features/pos/presentation/table_pos/table_pos_product_search.h"
#include "common_widgets/table_pos_tile_pictures.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QStyle>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace brix {

namespace {

const QString kTileExpiredDiscountText = QStringLiteral("Không còn hiệu lực");
const QString kTileTableInUseText = QStringLiteral("Đang dùng");
constexpr TextPair kTileTableUnknownText{"Chưa rõ", "Unknown"};

// The tint's own alpha is replaced by `amount`, clamped to 0..1, before it is laid over `base`:
// 0.12 gives a light wash, 1 the tint itself.
QColor tileMix(const QColor& base, const QColor& tint, double amount)
{
    QColor overlay = tint;
    overlay.setAlphaF(std::clamp(amount, 0.0, 1.0));
    return QtThemeStyle::over(base, overlay);
}

QFont tileFont(const TextStyle& style, double size, int weight)
{
    QFont font = QtThemeStyle::font(style);
    // Sizes arrive fractional after the 0.9 factor: 14 × 0.9 = 12.6 becomes 13 px. The floor of 1
    // is there because Qt refuses a pixel size of 0 or less.
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(size))));
    font.setWeight(static_cast<QFont::Weight>(weight));
    return font;
}

// Draws `text` wrapped into `box`, at most `maxLines` lines, the last one cut with "…".
void drawTileText(QPainter& p, const QRectF& box, const QString& text, const QFont& font, int maxLines,
                 Qt::Alignment align)
{
    const QFontMetricsF metrics(font);
    // The layout only finds where lines break; the drawing is done line by line below, which lets
    // the last line be elided.
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QStringList lines;
    layout.beginLayout();
    int consumed = 0;
    while (lines.size() < maxLines) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        // This call computes the line's break, so the start and length may be read only after it.
        line.setLineWidth(box.width());
        // The last line allowed takes all the remaining text, not just what the layout would fit
        // on it, so "…" appears exactly when something is cut. With `maxLines` 2 and text that
        // wraps to four lines, the second line gets lines two to four and is shortened to the
        // width.
        if (lines.size() == maxLines - 1) {
            lines << metrics.elidedText(text.mid(line.textStart()), Qt::ElideRight, box.width());
            consumed = text.size();
            break;
        }
        lines << text.mid(line.textStart(), line.textLength()).trimmed();
        consumed = line.textStart() + line.textLength();
    }
    layout.endLayout();
    Q_UNUSED(consumed);
    const double lineHeight = metrics.lineSpacing();
    // Counts the lines really made, so a one-line name centred in a two-line box sits in its
    // middle and not in its upper half.
    const double total = lineHeight * lines.size();
    double y = box.top();
    if (align & Qt::AlignVCenter)
        y = box.center().y() - total / 2;
    else if (align & Qt::AlignBottom)
        y = box.bottom() - total;
    p.setFont(font);
    for (const QString& line : lines) {
        const QRectF lineBox(box.left(), y, box.width(), lineHeight);
        p.drawText(lineBox, static_cast<int>((align & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter), line);
        y += lineHeight;
    }
}

void paintTileFocusRing(QPainter& p, const QRectF& box, double radius, const QStyleOptionViewItem& option,
                    const AppColors& colors)
{
    if (option.state & QStyle::State_HasFocus) {
        p.setPen(QPen(colors.primary, 2));
        p.setBrush(Qt::NoBrush);
        // One pixel in on every side: the 2 px pen then ends at the edge of the box and is not cut
        // off by the cell.
        p.drawRoundedRect(box.adjusted(1, 1, -1, -1), radius, radius);
    }
}

}  // namespace

// ---------------------------------------------------------------- tile model

int TablePosTileModel::rowCount(const QModelIndex& parent) const
{
    // A list's rows have no children, and Qt expects 0 for a valid parent.
    return parent.isValid() ? 0 : static_cast<int>(m_tiles.size());
}

// A role that does not suit the tile's kind answers with an empty value, so a delegate may read
// any role without asking for the kind first.
QVariant TablePosTileModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_tiles.size())
        return {};
    const TablePosTile& tile = m_tiles.at(index.row());
    switch (role) {
    case KindRole:
        return static_cast<int>(tile.kind);
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        // The product goes first: a menu cell that holds both a product and a slot is named after
        // the product.
        if (tile.product)
            return tile.product->productName;
        if (tile.slot)
            return tile.slot->displayName();
        return {};
    case PriceTextRole:
        if (tile.product)
            return NumberFormatter::formatNumber(posProductTilePrice(*tile.product)) + QStringLiteral("đ");
        return {};
    case FallbackTextRole:
        if (tile.product)
            return posProductTileFallbackText(*tile.product);
        return {};
    case ValueLabelRole:
        // A slot whose discount is gone gets the expired text. The delegate compares against this
        // same constant to pick the muted colour, so both must keep using it.
        if (tile.kind == TablePosTileKind::Discount)
            return tile.slot && tile.slot->discount ? posMenuDiscountValueLabel(*tile.slot->discount)
                                                    : kTileExpiredDiscountText;
        return {};
    case ImageUrlRole:
        return tile.product ? tile.product->imageUrl.value_or(QString()) : QString();
    case EnabledRole:
        // Needs discounts to be switched on and this slot's discount to exist still. It only
        // steers the look: `flags` leaves the cell enabled, so a press on a dimmed discount is
        // still reported and the receiver has to decide.
        if (tile.kind == TablePosTileKind::Discount)
            return m_discountsEnabled && tile.slot && tile.slot->discount.has_value();
        return tile.kind == TablePosTileKind::Product;
    default:
        return {};
    }
}

Qt::ItemFlags TablePosTileModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    const TablePosTile& tile = m_tiles.at(index.row());
    if (tile.kind == TablePosTileKind::Product || tile.kind == TablePosTileKind::Discount)
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // Empty and progress cells have no flags at all, so they cannot be selected.
    return Qt::NoItemFlags;
}

// Brings the rows to `products` with as little change as possible. If the product cells shown
// match the start of the new list by id, changed ones are updated in place and the rest is added
// behind them; otherwise the model is reset. A reset makes the view drop its current cell and
// selection, which would happen each time more products arrive.
void TablePosTileModel::setProducts(const QList<PosProduct>& products, bool loadingMore)
{
    // The rows shown so far: the products, then maybe the progress cell.
    qsizetype shownProducts = 0;
    bool sameShape = true;
    // An empty or discount cell comes from a favourites menu, and such rows cannot be continued as
    // a product list.
    for (const TablePosTile& tile : m_tiles) {
        if (tile.kind == TablePosTileKind::Product)
            ++shownProducts;
        else if (tile.kind != TablePosTileKind::Loading)
            sameShape = false;
    }
    // Fewer products than shown cannot be reached by adding rows, so that means a reset. An empty
    // model passes with 0 products shown and has all its rows inserted.
    if (sameShape && shownProducts <= products.size()) {
        for (qsizetype i = 0; i < shownProducts; ++i) {
            // Only ids are compared; a product with a new name or price keeps its row and is
            // replaced further down.
            if (m_tiles.at(i).product->productId != products.at(i).productId) {
                sameShape = false;
                break;
            }
        }
    } else {
        sameShape = false;
    }
    if (!sameShape) {
        beginResetModel();
        m_tiles.clear();
        m_tiles.reserve(products.size() + 1);
        for (const PosProduct& product : products)
            m_tiles.append(TablePosTile{TablePosTileKind::Product, product, std::nullopt});
        if (loadingMore)
            m_tiles.append(TablePosTile{TablePosTileKind::Loading, std::nullopt, std::nullopt});
        endResetModel();
        return;
    }
    // A row beyond the products can only be the progress cell. It is removed even when it is
    // wanted again, because new products are appended at the end and it must stay last.
    const bool hadLoading = m_tiles.size() > shownProducts;
    if (hadLoading) {
        beginRemoveRows({}, static_cast<int>(shownProducts), static_cast<int>(shownProducts));
        m_tiles.removeLast();
        endRemoveRows();
    }
    for (qsizetype i = 0; i < shownProducts; ++i) {
        // Only rows that really differ are announced, so unchanged tiles are not repainted.
        if (!(*m_tiles[i].product == products.at(i))) {
            m_tiles[i].product = products.at(i);
            emit dataChanged(index(static_cast<int>(i)), index(static_cast<int>(i)));
        }
    }
    // With A and B shown and A, B, C, D given while more is loading, `extra` is 4 - 2 + 1 = 3, and
    // rows 2 to 4 become C, D and the progress cell. With nothing to add it is 0 and the insert is
    // skipped, as its last row would lie before its first.
    const qsizetype extra = products.size() - shownProducts + (loadingMore ? 1 : 0);
    if (extra > 0) {
        beginInsertRows({}, static_cast<int>(shownProducts), static_cast<int>(shownProducts + extra - 1));
        for (qsizetype i = shownProducts; i < products.size(); ++i)
            m_tiles.append(TablePosTile{TablePosTileKind::Product, products.at(i), std::nullopt});
        if (loadingMore)
            m_tiles.append(TablePosTile{TablePosTileKind::Loading, std::nullopt, std::nullopt});
        endInsertRows();
    }
}

// Replaces every row, whatever was shown before.
void TablePosTileModel::setMenuCells(const PosFavouriteMenuGrid& cells, bool discountsEnabled)
{
    beginResetModel();
    m_discountsEnabled = discountsEnabled;
    m_tiles.clear();
    m_tiles.reserve(cells.size());
    // A cell without a value still gets a tile, so a tile's row equals its cell's position in the
    // grid. A slot without a product is taken as a discount even when its discount is gone, which
    // `data` then shows as expired.
    for (const auto& cell : cells) {
        if (!cell)
            m_tiles.append(TablePosTile{});
        else if (cell->product)
            m_tiles.append(TablePosTile{TablePosTileKind::Product, cell->product, cell});
        else
            m_tiles.append(TablePosTile{TablePosTileKind::Discount, std::nullopt, cell});
    }
    endResetModel();
}

void TablePosTileModel::clear()
{
    beginResetModel();
    m_tiles.clear();
    endResetModel();
}

// ---------------------------------------------------------------- tables model

int TablePosTablesModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_tables.size());
}

QVariant TablePosTablesModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_tables.size())
        return {};
    const PosTable& table = m_tables.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return table.tableName;
    case Qt::AccessibleTextRole:
        // Unknown is tested before occupied, as in the delegate, so the text read aloud agrees
        // with the badge.
        if (isUnknown(index.row()))
            return table.tableName + QStringLiteral(", ") + AppLocalizations::of()(kTileTableUnknownText);
        return isOccupied(index.row()) ? table.tableName + QStringLiteral(", ") + kTileTableInUseText : table.tableName;
    case OccupiedRole:
        return isOccupied(index.row());
    case UnknownRole:
        return isUnknown(index.row());
    case SelectedRole:
        // With no table selected this is false for each row.
        return m_selectedTableId && *m_selectedTableId == table.tableId;
    default:
        return {};
    }
}

// The same tables with another occupancy only announce changed data, which keeps the view's
// current cell through a refresh. A different list resets the model.
void TablePosTablesModel::setTables(const QList<PosTable>& tables, const QSet<QString>& occupied)
{
    if (tables == m_tables) {
        if (occupied != m_occupied) {
            m_occupied = occupied;
            // An empty list has no row 0 to name in the signal.
            if (!m_tables.isEmpty())
                emit dataChanged(index(0), index(static_cast<int>(m_tables.size()) - 1));
        }
        return;
    }
    beginResetModel();
    m_tables = tables;
    m_occupied = occupied;
    endResetModel();
}

void TablePosTablesModel::setOccupancyKnown(bool known)
{
    if (known == m_occupancyKnown)
        return;
    m_occupancyKnown = known;
    // One flag serves the whole list, so all rows are announced together.
    if (!m_tables.isEmpty())
        emit dataChanged(index(0), index(static_cast<int>(m_tables.size()) - 1));
}

void TablePosTablesModel::setUnknownTableIds(const QSet<QString>& ids)
{
    if (ids == m_unknownTables)
        return;
    // The old and new sets are not compared table by table; the full range is announced instead.
    m_unknownTables = ids;
    if (!m_tables.isEmpty())
        emit dataChanged(index(0), index(static_cast<int>(m_tables.size()) - 1));
}

void TablePosTablesModel::setSelectedTableId(const std::optional<QString>& tableId)
{
    if (tableId == m_selectedTableId)
        return;
    m_selectedTableId = tableId;
    // Covers all rows because two of them change, the one losing the selection and the one gaining
    // it. Naming the role tells listeners that nothing else did.
    if (!m_tables.isEmpty())
        emit dataChanged(index(0), index(static_cast<int>(m_tables.size()) - 1), {SelectedRole});
}

// ---------------------------------------------------------------- grid view

TablePosGridView::TablePosGridView(QWidget* parent) : QListView(parent)
{
    setViewMode(QListView::ListMode);
    setFlow(QListView::LeftToRight);
    setWrapping(true);
    setResizeMode(QListView::Adjust);
    setMovement(QListView::Static);
    // Lets Qt measure one cell for all, which holds because both delegates return the view's
    // single cell size.
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::NoFrame);
    setMouseTracking(true);
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    verticalScrollBar()->setSingleStep(24);
    connect(this, &QListView::clicked, this, [this](const QModelIndex& index) {
        if (index.isValid())
            emit tileActivated(index.row());
    });
    // Both signals are needed: the value changes when the user scrolls, while the range changes
    // when rows are added or the view is resized, which can happen with the value standing still.
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { checkNearEnd(); });
    connect(verticalScrollBar(), &QScrollBar::rangeChanged, this, [this] { checkNearEnd(); });
    // Works out a cell size before the first resize event, so an early size hint already has one.
    relayoutCells();
}

void TablePosGridView::setGeometryRules(const Geometry& geometry)
{
    m_geometry = geometry;
    relayoutCells();
}

void TablePosGridView::resizeEvent(QResizeEvent* event)
{
    QListView::resizeEvent(event);
    relayoutCells();
}

void TablePosGridView::relayoutCells()
{
    const Geometry& g = m_geometry;
    // The list keeps `spacing` on both sides of every cell: half the gap each, and the
    // viewport margins hold the rest of the outer padding.
    const int half = std::max(1, g.spacing / 2);
    setSpacing(half);
    // Set before the width is read below, because the largest viewport size leaves these margins
    // out. A padding of 16 with a `half` of 5 gives a margin of 11, and the list's own spacing
    // adds the missing 5. A padding smaller than `half` gives 0.
    setViewportMargins(std::max(0, g.paddingLeft - half), std::max(0, g.paddingTop - half),
                       std::max(0, g.paddingRight - half), std::max(0, g.paddingBottom - half));
    // The list lays its rows out within the viewport's largest width less the room of a
    // vertical scroll bar that may appear, whether or not one shows: a row wraps once
    // half + n × (cell + 2 × half) passes that. One unit spare against rounding.
    int available = maximumViewportSize().width();
    if (verticalScrollBarPolicy() == Qt::ScrollBarAsNeeded)
        available -= style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, verticalScrollBar());
    const int columns = std::max(1, g.columns);
    // With 800 available, 4 columns and a `half` of 5: (800 - 5 - 1) / 4 = 198, less 10 gives a
    // cell of 188. The row takes 5 + 4 × 198 = 797 and fits, while a fifth cell would not. The
    // floor of 24 keeps a very narrow view from getting a zero or negative size.
    const int width = std::max(24, (available - half - 1) / columns - 2 * half);
    // `aspect` is width over height: a width of 188 at 0.8 gives a height of 235.
    const int height = std::max(24, static_cast<int>(std::lround(width / g.aspect)));
    const QSize cell(width, height);
    // A new layout is asked for only when the size has changed, so resizes that round to the same
    // cell do not cause one.
    if (cell != m_cell) {
        m_cell = cell;
        scheduleDelayedItemsLayout();
    }
}

void TablePosGridView::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        // Enter and Space do what a click does and are kept from the base class, which has its own
        // use for them. Without a current cell they pass on to it.
        if (currentIndex().isValid()) {
            emit tileActivated(currentIndex().row());
            event->accept();
            return;
        }
        break;
    default:
        break;
    }
    QListView::keyPressEvent(event);
}

void TablePosGridView::updateGeometries()
{
    QListView::updateGeometries();
    // Rows that all fit leave the scroll range at 0..0, which moves no scroll bar signal: the
    // end is near as soon as they are laid out.
    checkNearEnd();
}

// Keeps no record of having signalled: `nearEnd` can come again with each scroll step, range
// change or layout while the end is near, so the receiver must tolerate repeats. A missing model
// or one without rows is not taken as being at the end.
void TablePosGridView::checkNearEnd()
{
    const QScrollBar* bar = verticalScrollBar();
    if (model() && model()->rowCount() > 0 && shouldLoadMorePosProducts(Qt::Vertical, bar->maximum(), bar->value()))
        emit nearEnd();
}

// ---------------------------------------------------------------- product tiles

TablePosTileDelegate::TablePosTileDelegate(TablePosGridView* view, PosDeviceType device)
    : QStyledItemDelegate(view), m_view(view), m_device(device)
{
}

// The arrival signal is not matched to a row, so the whole viewport is repainted. The view is the
// connection's context, which ends it when the view is destroyed. With null the tiles show their
// fallback letters.
void TablePosTileDelegate::setPictures(TablePosTilePictures* pictures)
{
    m_pictures = pictures;
    if (pictures)
        connect(pictures, &TablePosTilePictures::arrived, m_view, [view = m_view] { view->viewport()->update(); });
}

void paintTablePosPicture(QPainter& painter, const QImage& image, const QRectF& box)
{
    // Also keeps the divisions below from meeting a width or height of 0.
    if (image.isNull() || box.isEmpty())
        return;
    // The larger ratio makes the image cover the box, and the overhang is cut evenly from both
    // sides. A 200 × 100 image in a 100 × 100 box gives max(0.5, 1) = 1, so a 100 × 100 piece
    // starting at x = 50 is drawn.
    const double scale = std::max(box.width() / image.width(), box.height() / image.height());
    const QSizeF shown(box.width() / scale, box.height() / scale);
    const QRectF source((image.width() - shown.width()) / 2, (image.height() - shown.height()) / 2, shown.width(),
                        shown.height());
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(box, image, source);
    painter.restore();
}

QSize TablePosTileDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const
{
    return m_view->cellSize();
}

void TablePosTileDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                 const QModelIndex& index) const
{
    const AppThemeData theme = AppThemeData::current();
    const AppColors colors = theme.colors();
    const AppTypography typo = theme.typo();
    const auto kind = static_cast<TablePosTileKind>(index.data(TablePosTileModel::KindRole).toInt());
    QPainter& p = *painter;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // Half a pixel in, so that a 1 px outline falls on whole pixels and stays sharp under
    // antialiasing.
    const QRectF box = QRectF(option.rect).adjusted(0.5, 0.5, -0.5, -0.5);
    const bool hovered = option.state & QStyle::State_MouseOver;
    // Phones get the 0.9 text size too, as everything but the desktop does.
    const double tablet = m_device == PosDeviceType::desktop ? 1.0 : 0.9;

    switch (kind) {
    case TablePosTileKind::Empty: {
        // Limited by the height so that low tiles keep a rounded shape: one 60 high gets 20, not
        // 24.
        const double radius = std::min(24.0, box.height() / 3);
        p.setPen(QPen(colors.borderVariant, 1));
        p.setBrush(tileMix(colors.surface, colors.surfaceVariant, 0.5));
        p.drawRoundedRect(box, radius, radius);
        break;
    }
    case TablePosTileKind::Loading: {
        const double side = std::min(box.width(), box.height()) * 0.3;
        const QRectF ring(box.center().x() - side / 2, box.center().y() - side / 2, side, side);
        p.setPen(QPen(colors.primary, 3, Qt::SolidLine, Qt::RoundCap));
        // Angles are in sixteenths of a degree and negative means clockwise: three quarters of a
        // ring, from twelve o'clock round to nine.
        p.drawArc(ring, 90 * 16, -270 * 16);
        break;
    }
    case TablePosTileKind::Discount: {
        const bool enabled = index.data(TablePosTileModel::EnabledRole).toBool();
        if (!enabled)
            p.setOpacity(0.55);
        const double radius = theme.radius().lg;
        QColor fill = tileMix(colors.surface, colors.warning, 0.12);
        if (hovered && enabled)
            fill = tileMix(fill, colors.warning, 0.08);
        p.setPen(QPen(tileMix(colors.surface, colors.warning, 0.55), 1.2));
        p.setBrush(fill);
        p.drawRoundedRect(box, radius, radius);
        const double pad = 8;
        const double iconSide = std::min(28.0, box.height() * 0.28);
        const QRectF inner = box.adjusted(pad, pad, -pad, -pad);
        const QFont nameFont = tileFont(typo.titleSmall, 14 * tablet, 700);
        const QFont valueFont = tileFont(typo.bodySmall, 13 * tablet, 600);
        // Room for two lines is reserved even for a short name, so icons and values line up across
        // neighbouring tiles.
        const double nameHeight = QFontMetricsF(nameFont).lineSpacing() * 2;
        const double valueHeight = QFontMetricsF(valueFont).lineSpacing();
        const double total = iconSide + 4 + nameHeight + 2 + valueHeight;
        double y = inner.center().y() - total / 2;
        GlyphIcon::paint(p, Glyph::percent, colors.warning,
                         QRectF(inner.center().x() - iconSide / 2, y, iconSide, iconSide));
        y += iconSide + 4;
        p.setPen(colors.textPrimary);
        drawTileText(p, QRectF(inner.left(), y, inner.width(), nameHeight),
                    index.data(Qt::DisplayRole).toString(), nameFont, 2, Qt::AlignHCenter | Qt::AlignVCenter);
        y += nameHeight + 2;
        const QString value = index.data(TablePosTileModel::ValueLabelRole).toString();
        p.setPen(value == kTileExpiredDiscountText ? colors.textSecondary : colors.warning);
        p.setFont(valueFont);
        p.drawText(QRectF(inner.left(), y, inner.width(), valueHeight), Qt::AlignCenter,
                   QFontMetricsF(valueFont).elidedText(value, Qt::ElideRight, inner.width()));
        // Ends the dimming of a disabled discount, so the focus ring is drawn at full strength.
        p.setOpacity(1);
        paintTileFocusRing(p, box, radius, option, colors);
        break;
    }
    case TablePosTileKind::Product: {
        const double radius = theme.radius().lg;
        // One path serves as background, as clip for the picture and as outline, so the three
        // share the same corners.
        QPainterPath clip;
        clip.addRoundedRect(box, radius, radius);
        p.setPen(Qt::NoPen);
        p.setBrush(colors.surface);
        p.drawPath(clip);
        const QFont nameFont = tileFont(typo.titleSmall, 13.5 * tablet, 700);
        const QFont priceFont = tileFont(typo.bodySmall, 12 * tablet, 500);
        const double nameLine = QFontMetricsF(nameFont).lineSpacing();
        const double priceLine = QFontMetricsF(priceFont).lineSpacing();
        // The caption takes what its text needs, but at most 58 % of the tile. At a height of 200
        // with lines of 18 and 16 it is 18 × 2 + 16 + 14 = 66, which leaves 134 for the picture;
        // at a height of 100 the cap of 58 applies and leaves 42.
        const double captionHeight = std::min(box.height() * 0.58, nameLine * 2 + priceLine + 14);
        const QRectF picture(box.left(), box.top(), box.width(), box.height() - captionHeight);
        // A save of its own, so the clip ends before the outline is drawn; inside the clip the
        // outline would lose its outer half.
        p.save();
        p.setClipPath(clip);
        p.fillRect(picture, hovered ? tileMix(colors.surfaceVariant, colors.primary, 0.08) : colors.surfaceVariant);
        const QImage* image =
            m_pictures ? m_pictures->picture(index.data(TablePosTileModel::ImageUrlRole).toString()) : nullptr;
        if (image)
            paintTablePosPicture(p, *image, picture);
        p.restore();
        if (!image) {
            // Until a picture arrives: the product's name in large, light letters.
            const QFont fallbackFont =
                tileFont(typo.headlineSmall, std::clamp(picture.height() * 0.22, 11.0, 22.0), 800);
            p.setPen(tileMix(colors.surfaceVariant, colors.textSecondary, 0.45));
            drawTileText(p, picture.adjusted(8, 4, -8, -4), index.data(TablePosTileModel::FallbackTextRole).toString(),
                        fallbackFont, 3, Qt::AlignHCenter | Qt::AlignVCenter);
        }
        // Five pixels are left free above and below: of a caption of 66, 56 remain for 36 of name,
        // 16 of price and 4 between them.
        const QRectF caption = QRectF(box.left() + 8, picture.bottom() + 5, box.width() - 16, captionHeight - 10);
        p.setPen(colors.textPrimary);
        drawTileText(p, QRectF(caption.left(), caption.top(), caption.width(), nameLine * 2),
                    index.data(Qt::DisplayRole).toString(), nameFont, 2, Qt::AlignLeft | Qt::AlignTop);
        p.setPen(colors.textSecondary);
        p.setFont(priceFont);
        // Placed from the caption's bottom edge, so prices line up whether a name takes one line
        // or two.
        p.drawText(QRectF(caption.left(), caption.bottom() - priceLine, caption.width(), priceLine),
                   Qt::AlignLeft | Qt::AlignVCenter,
                   QFontMetricsF(priceFont).elidedText(index.data(TablePosTileModel::PriceTextRole).toString(),
                                                       Qt::ElideRight, caption.width()));
        // The outline comes after the picture, which would otherwise cover its inner half.
        p.setPen(QPen(hovered ? colors.primary : colors.borderVariant, 1));
        p.setBrush(Qt::NoBrush);
        p.drawPath(clip);
        paintTileFocusRing(p, box, radius, option, colors);
        break;
    }
    }
    p.restore();
}

// ---------------------------------------------------------------- table tiles

TablePosTableDelegate::TablePosTableDelegate(TablePosGridView* view, PosDeviceType device)
    : QStyledItemDelegate(view), m_view(view), m_device(device)
{
}

QSize TablePosTableDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const
{
    return m_view->cellSize();
}

void TablePosTableDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                  const QModelIndex& index) const
{
    const AppThemeData theme = AppThemeData::current();
    const AppColors colors = theme.colors();
    const AppTypography typo = theme.typo();
    // Not known to be free (or not readable here): no free look, a muted badge instead of
    // "Đang dùng".
    const bool unknown = index.data(TablePosTablesModel::UnknownRole).toBool();
    // Unknown wins over occupied, so a table has at most one of the two looks.
    const bool occupied = !unknown && index.data(TablePosTablesModel::OccupiedRole).toBool();
    const bool badged = occupied || unknown;
    const QString badgeText = occupied ? kTileTableInUseText : AppLocalizations::of()(kTileTableUnknownText);
    const bool selected = index.data(TablePosTablesModel::SelectedRole).toBool();
    const bool hovered = option.state & QStyle::State_MouseOver;
    const bool desktop = m_device == PosDeviceType::desktop;
    const bool phone = m_device == PosDeviceType::mobile;
    QPainter& p = *painter;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(option.rect).adjusted(1, 1, -1, -1);
    const double radius = std::min(phone ? 22.0 : 26.0, box.height() / 3);

    QColor fill = colors.surfaceVariant;
    QColor iconBox = colors.surface;
    // Occupied and unknown come before selected: a selected table in use keeps its warning fill
    // and shows the selection by its outline and the colour of its name.
    if (occupied) {
        fill = tileMix(colors.surface, colors.warning, 0.22);
        iconBox = tileMix(colors.surface, colors.warning, 0.42);
    } else if (unknown) {
        fill = tileMix(colors.surfaceVariant, colors.textDisabled, 0.25);
        iconBox = tileMix(colors.surface, colors.textDisabled, 0.2);
    } else if (selected) {
        fill = colors.primaryContainer;
    }
    // Mixed into whichever fill was chosen, so hovering does not hide the table's state.
    if (hovered)
        fill = tileMix(fill, colors.primary, 0.07);
    p.setBrush(fill);
    if (selected)
        p.setPen(QPen(colors.primary, phone ? 1.5 : 1.8));
    else
        p.setPen(QPen(tileMix(fill, colors.border, 0.5), 1));
    p.drawRoundedRect(box, radius, radius);

    const QFont badgeFont = tileFont(typo.labelSmall, desktop ? 11 : 10, 700);
    const QFontMetricsF badgeMetrics(badgeFont);
    // The 14 is 7 px of space on each side of the text, which clears the badge's rounded ends.
    const double badgeWidth = badgeMetrics.horizontalAdvance(badgeText) + 14;
    const double badgeHeight = badgeMetrics.height() + 6;
    const QRectF badge(box.right() - badgeWidth - 8, box.top() + 8, badgeWidth, badgeHeight);
    const QFont nameFont = tileFont(typo.titleMedium, desktop ? 16 : 14, 700);
    const double nameHeight = QFontMetricsF(nameFont).lineSpacing();
    // On small tiles the badge would cover the icon: the icon shrinks below it.
    const double reserved = badged ? badgeHeight + 8 : 0;
    // The icon and name are centred as one block, so the badge's room is taken off at the top and
    // the bottom alike. At a height of 140, with a badge of 20 and a name of 20, 140 - 56 - 20 -
    // 16 = 48 remain for the icon; the block of 78 then starts at 31, just below the badge's end
    // at 28.
    const double room = box.height() - 2 * reserved - nameHeight - 16;
    // Without a badge a roomy tile reaches the upper limit for its device. On very low tiles the
    // floor of 24 keeps the icon recognisable.
    const double iconBoxSide = std::clamp(room, 24.0, desktop ? 58.0 : (phone ? 48.0 : 50.0));
    // Keeps the glyph in proportion when its box shrinks: on a desktop 58 gives 30, and 29 gives
    // 15.
    const double iconSide = iconBoxSide * (desktop ? 30.0 / 58.0 : 26.0 / 50.0);
    const double total = iconBoxSide + 10 + nameHeight;
    const double top = box.center().y() - total / 2;
    const QRectF iconRect(box.center().x() - iconBoxSide / 2, top, iconBoxSide, iconBoxSide);
    p.setPen(Qt::NoPen);
    p.setBrush(iconBox);
    p.drawRoundedRect(iconRect, iconBoxSide * 0.28, iconBoxSide * 0.28);
    const QColor nameColor = selected ? colors.primary : colors.textPrimary;
    GlyphIcon::paint(p, Glyph::tableSeat, occupied ? tileMix(colors.textPrimary, colors.warning, 0.5) : colors.textSecondary,
                     QRectF(iconRect.center().x() - iconSide / 2, iconRect.center().y() - iconSide / 2, iconSide,
                            iconSide));
    p.setPen(nameColor);
    p.setFont(nameFont);
    const QRectF nameRect(box.left() + 10, iconRect.bottom() + 10, box.width() - 20, nameHeight);
    p.drawText(nameRect, Qt::AlignCenter,
               QFontMetricsF(nameFont).elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight,
                                                  nameRect.width()));
    // Painted after the icon and the name, so the badge stays readable where a tile is too small
    // to keep them apart.
    if (badged) {
        p.setPen(Qt::NoPen);
        p.setBrush(occupied ? colors.warning : colors.textSecondary);
        p.drawRoundedRect(badge, badgeHeight / 2, badgeHeight / 2);
        p.setPen(occupied ? colors.onWarning : colors.surface);
        p.setFont(badgeFont);
        p.drawText(badge, Qt::AlignCenter, badgeText);
    }
    paintTileFocusRing(p, box, radius, option, colors);
    p.restore();
}

}  // namespace brix
