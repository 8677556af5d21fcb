/*
 * Shows the order's lines as a list with rows of varying height, and a drawn placeholder for an
 * order without lines. The model holds the lines with one cached height per row; the delegate
 * measures and paints them with the same wrapping helpers, so both sides must change together.
 * Clicks and keys reach the onEdit and onRemove callbacks through request(), which defers them to
 * the event loop. applyTheme() has to run before the delegate has themed fonts and colours, and a
 * change of fonts or row style must drop the cached heights before the next layout.
 */
#include "features/pos/presentation/table_pos/order_summary_lines_view.h"

#include "core/theme/app_theme_data.h"
#include "core/theme/qt_theme_style.h"
#include "core/utils/number_formatter.h"
#include "features/pos/presentation/table_pos/order_summary_rules.h"
#include "features/pos/presentation/table_pos/product_detail_dialog_state.h"

#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTextLayout>
#include <QTimer>
#include <QToolTip>

namespace brix {

namespace {

// In pixels. Measuring and painting share these values, so a row's height and its contents move
// together.
constexpr int kOrderLinePaddingV = 10;
constexpr int kOrderLineRemoveSize = 24;
constexpr int kOrderLineGap = 8;

// `text` broken into at most `maxLines` lines of `width`, the last one elided.
QStringList orderSummaryWrappedLines(const QString& text, const QFont& font, int width, int maxLines)
{
    QStringList lines;
    // Without a positive width there is nothing to break against, so the text comes back whole.
    if (width <= 0)
        return {text};
    QTextLayout layout(text, font);
    layout.beginLayout();
    int start = 0;
    while (lines.size() < maxLines) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        // The last allowed line takes all the remaining text, not just what the layout would fit,
        // so the ellipsis shows that something was cut. With maxLines 2, the first line ends at
        // the layout's break and the second is the elided rest from `start`.
        if (lines.size() == maxLines - 1) {
            lines.append(QFontMetrics(font).elidedText(text.mid(start), Qt::ElideRight, width));
            break;
        }
        lines.append(text.mid(line.textStart(), line.textLength()).trimmed());
        start = line.textStart() + line.textLength();
    }
    layout.endLayout();
    return lines;
}

}  // namespace

// Kept by the delegate so that sizeHint() and paint() use identical fonts; different ones would
// make the text outgrow its row.
struct OrderSummaryLineFonts {
    QFont name;
    QFont detail;
    QFont note;
    QFont badge;
    QFont total;
};

// Measures, paints and handles clicks for one row. It reads the inset and the phone style from the
// view at each call, so the view's setters must ask for a new layout or a repaint themselves.
class OrderSummaryLineDelegate : public QStyledItemDelegate {
public:
    explicit OrderSummaryLineDelegate(OrderSummaryLinesView* view) : QStyledItemDelegate(view), m_view(view) {}

    void applyTheme(PosDeviceType device)
    {
        const AppThemeData theme = AppThemeData::current();
        m_colors = theme.colors();
        const bool desktop = device == PosDeviceType::desktop;
        const auto& t = theme.typo();
        m_fonts.name = QtThemeStyle::font((desktop ? t.titleSmall : t.labelLarge).withWeight(600));
        m_fonts.detail = QtThemeStyle::font(desktop ? t.bodyMedium : t.bodySmall);
        TextStyle note = desktop ? t.bodyMedium : t.bodySmall;
        note.italic = true;
        m_fonts.note = QtThemeStyle::font(note);
        m_fonts.badge = QtThemeStyle::font(t.labelMedium.withWeight(600));
        m_fonts.total = QtThemeStyle::font((desktop ? t.titleSmall : t.labelLarge).withWeight(700));
    }

    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const override
    {
        // The cast needs the view to sit directly on OrderSummaryLinesModel; a proxy model in
        // between would break it.
        const auto& model = static_cast<const OrderSummaryLinesModel&>(*index.model());
        const PosOrderItem& line = model.line(index.row());
        // The viewport's width is used rather than the option's rectangle, because
        // updateShrinkWrappedHeight() passes an option without one.
        const int width = textWidth(line, m_view->viewport()->width());
        // The text width already reflects the inset, the total and the badge, so a change in these
        // that alters the width misses the cache. Fonts and row style are not part of the key,
        // which is why forgetHeights() exists.
        if (const auto cached = model.cachedHeight(index.row(), width))
            return {m_view->viewport()->width(), *cached};
        // Padding above and below plus the lines of text. With a 20 px name on one line and one 16
        // px detail line, the row is 2 * 10 + 20 + 16 = 56 px high.
        int height = 2 * kOrderLinePaddingV + QFontMetrics(m_fonts.name).height() * nameLines(line, width).size();
        const int detailHeight = QFontMetrics(m_fonts.detail).height();
        for (const QString& detail : orderItemDetailLines(line)) {
            height += detailHeight * orderSummaryWrappedLines(detail, m_fonts.detail, width, 2).size();
        }
        if (const auto note = line.trimmedNote())
            height += QFontMetrics(m_fonts.note).height() * orderSummaryWrappedLines(*note, m_fonts.note, width, 2).size();
        model.cacheHeight(index.row(), width, height);
        return {m_view->viewport()->width(), height};
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const auto& model = static_cast<const OrderSummaryLinesModel&>(*index.model());
        const PosOrderItem& line = model.line(index.row());
        const QRect rect = option.rect;
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        const bool hovered = option.state & QStyle::State_MouseOver;
        // The focused row is marked only while the list itself has the focus. Its stronger wash
        // wins over the hover wash when both apply.
        const bool current = (option.state & QStyle::State_HasFocus) && m_view->hasFocus();
        if (hovered || current) {
            QColor wash = m_colors.primary;
            wash.setAlphaF(current ? 0.12f : 0.06f);
            painter->fillRect(rect, wash);
        }
        // Divider under every row but the last.
        if (index.row() < model.rowCount() - 1) {
            painter->setPen(QPen(m_colors.borderVariant, 1));
            painter->drawLine(rect.left(), rect.bottom(), rect.right(), rect.bottom());
        }

        const int inset = m_view->m_inset;
        const bool phone = m_view->m_phoneRows;
        // Needed on phones too: the rectangle is empty there, but its left edge still anchors the
        // total.
        const QRect remove = m_view->removeButtonRect(rect);
        if (!phone) {
            // Remove button: a small cross in a round hit area.
            const bool overRemove = hovered && remove.contains(m_view->viewport()->mapFromGlobal(QCursor::pos()));
            if (overRemove) {
                QColor wash = m_colors.error;
                wash.setAlphaF(0.12f);
                painter->setPen(Qt::NoPen);
                painter->setBrush(wash);
                painter->drawEllipse(remove);
            }
            painter->setPen(QPen(overRemove ? m_colors.error : m_colors.textSecondary, 1.6));
            // Taking 8 px off each side of the 24 px hit area leaves an 8 px cross in its middle.
            const QRectF cross = QRectF(remove).adjusted(8, 8, -8, -8);
            painter->drawLine(cross.topLeft(), cross.bottomRight());
            painter->drawLine(cross.topRight(), cross.bottomLeft());
        }

        const QFontMetrics totalMetrics(m_fonts.total);
        const QString total = totalText(line);
        const int totalWidth = totalMetrics.horizontalAdvance(total);
        const int nameHeight = QFontMetrics(m_fonts.name).height();
        const int top = rect.top() + kOrderLinePaddingV;
        // The right side is placed from right to left: the total ends one gap before the button,
        // and the badge one gap before the total. textWidth() subtracts the same widths, so the
        // name stops before the badge.
        const QRect totalRect(remove.left() - kOrderLineGap - totalWidth, top, totalWidth, nameHeight);
        painter->setFont(m_fonts.total);
        painter->setPen(m_colors.textPrimary);
        painter->drawText(totalRect, Qt::AlignRight | Qt::AlignVCenter, total);

        const QString badge = QStringLiteral("x") + formatTablePosQuantityField(line.quantity);
        const QFontMetrics badgeMetrics(m_fonts.badge);
        // The extra 14 px leave 7 px on each side of the text; textWidth() must add the same
        // amount.
        const int badgeWidth = badgeMetrics.horizontalAdvance(badge) + 14;
        // Centres the pill on the first name line. With a name height of 20 and a badge text
        // height of 14, the pill is 18 px high and starts (20 - 14 - 4) / 2 = 1 px below the top.
        const QRect badgeRect(totalRect.left() - kOrderLineGap - badgeWidth, top + (nameHeight - badgeMetrics.height() - 4) / 2,
                              badgeWidth, badgeMetrics.height() + 4);
        painter->setPen(Qt::NoPen);
        painter->setBrush(phone ? m_colors.primary : m_colors.primaryContainer);
        painter->drawRoundedRect(badgeRect, badgeRect.height() / 2.0, badgeRect.height() / 2.0);
        painter->setFont(m_fonts.badge);
        painter->setPen(phone ? m_colors.onPrimary : m_colors.onPrimaryContainer);
        painter->drawText(badgeRect, Qt::AlignCenter, badge);

        const int left = rect.left() + inset;
        // This has to equal the width used in sizeHint(), or the text could wrap into more lines
        // than the row has room for. `this->` is needed because the local variable hides the
        // method's name.
        const int textWidth = this->textWidth(line, rect.width());
        painter->setFont(m_fonts.name);
        painter->setPen(m_colors.textPrimary);
        int y = top;
        for (const QString& part : nameLines(line, textWidth)) {
            painter->drawText(QRect(left, y, textWidth, nameHeight), Qt::AlignLeft | Qt::AlignVCenter, part);
            y += nameHeight;
        }
        const int detailHeight = QFontMetrics(m_fonts.detail).height();
        painter->setFont(m_fonts.detail);
        for (const QString& detail : orderItemDetailLines(line)) {
            // Discount lines are recognised by their opening words alone, so this prefix must stay
            // equal to the one orderItemDetailLines() writes.
            painter->setPen(detail.startsWith(QString::fromUtf8("- Giảm giá")) ? m_colors.error : m_colors.textSecondary);
            for (const QString& part : orderSummaryWrappedLines(detail, m_fonts.detail, textWidth, 2)) {
                painter->drawText(QRect(left, y, textWidth, detailHeight), Qt::AlignLeft | Qt::AlignVCenter, part);
                y += detailHeight;
            }
        }
        if (const auto note = line.trimmedNote()) {
            const int noteHeight = QFontMetrics(m_fonts.note).height();
            painter->setFont(m_fonts.note);
            painter->setPen(m_colors.textSecondary);
            for (const QString& part : orderSummaryWrappedLines(*note, m_fonts.note, textWidth, 2)) {
                painter->drawText(QRect(left, y, textWidth, noteHeight), Qt::AlignLeft | Qt::AlignVCenter, part);
                y += noteHeight;
            }
        }
        // Puts back the pen, brush, font and render hint, since the view paints the next row with
        // the same painter.
        painter->restore();
    }

    bool editorEvent(QEvent* event, QAbstractItemModel*, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override
    {
        if (event->type() != QEvent::MouseButtonRelease)
            return false;
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton)
            return false;
        // On phones the button's rectangle is empty and contains no point, so every left click on
        // a row edits it.
        if (m_view->removeButtonRect(option.rect).contains(mouse->position().toPoint()))
            m_view->request(m_view->onRemove, index.row());
        else
            m_view->request(m_view->onEdit, index.row());
        return true;
    }

    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override
    {
        if (event->type() == QEvent::ToolTip && m_view->removeButtonRect(option.rect).contains(event->pos())) {
            QToolTip::showText(event->globalPos(), QString::fromUtf8("Xóa món"), view);
            return true;
        }
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    }

private:
    // Phone rows show the grouped amount alone; the totals block carries the "đ".
    QString totalText(const PosOrderItem& line) const
    {
        return m_view->m_phoneRows ? NumberFormatter::formatNumber(line.lineTotal()) : formatVnd(line.lineTotal());
    }
    QStringList nameLines(const PosOrderItem& line, int width) const
    {
        // Desktop rows keep the name on one elided line; phone rows may use two, so the row style
        // changes the height even at an equal width.
        if (!m_view->m_phoneRows)
            return {QFontMetrics(m_fonts.name).elidedText(line.productName, Qt::ElideRight, width)};
        return orderSummaryWrappedLines(line.productName, m_fonts.name, width, 2);
    }
    // The width of the name column: the row less its insets, the remove button (none on
    // phones), the total and the badge.
    int textWidth(const PosOrderItem& line, int rowWidth) const
    {
        // Example with a 360 px row, inset 16, total 80 and badge 30: a desktop row leaves 360 -
        // 32 + 6 - 24 - 24 - 80 - 30 = 176 px, a phone row 360 - 32 - 16 - 80 - 30 = 202 px. The +
        // 6 is the distance removeButtonRect() moves the button into the inset. The floor of 40
        // keeps the width positive for wrapping.
        const int inset = m_view->m_inset;
        const int total = QFontMetrics(m_fonts.total).horizontalAdvance(totalText(line));
        const int badge = QFontMetrics(m_fonts.badge)
                              .horizontalAdvance(QStringLiteral("x") + formatTablePosQuantityField(line.quantity)) +
                          14;
        if (m_view->m_phoneRows)
            return std::max(40, rowWidth - 2 * inset - 2 * kOrderLineGap - total - badge);
        return std::max(40, rowWidth - 2 * inset + 6 - kOrderLineRemoveSize - 3 * kOrderLineGap - total - badge);
    }

    OrderSummaryLinesView* m_view;
    AppColors m_colors = AppColors::light();
    OrderSummaryLineFonts m_fonts;
};

// ---------------------------------------------------------------- model

QVariant OrderSummaryLinesModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_lines.size())
        return {};
    const PosOrderItem& line = m_lines.at(index.row());
    // paint() does not use this text; it gives the row's content to other readers of the model,
    // such as accessibility tools.
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
        return line.productName + QStringLiteral(" x") + formatTablePosQuantityField(line.quantity) +
               QStringLiteral(" ") + formatVnd(line.lineTotal());
    return {};
}

// A shorter list resets the model; otherwise rows are compared in place and new ones appended, so
// unchanged rows keep their heights and the view keeps its current row. Going from 3 lines to 4
// with the second one edited reports row 1 as changed and row 3 as inserted. An equal list emits
// nothing.
void OrderSummaryLinesModel::setLines(const QList<PosOrderItem>& lines)
{
    if (lines.size() < m_lines.size()) {
        beginResetModel();
        m_lines = lines;
        // One entry per line: the heights must have the same length as the lines before the reset
        // ends, because its handler may measure rows at once.
        m_heights = QList<CachedHeight>(lines.size());
        endResetModel();
        return;
    }
    const int common = int(m_lines.size());
    for (int row = 0; row < common; ++row) {
        if (m_lines.at(row) != lines.at(row)) {
            m_lines[row] = lines.at(row);
            // Cleared before the signal, because a shrink-wrapped view measures the row again
            // while handling it.
            m_heights[row] = CachedHeight{};
            emit dataChanged(index(row), index(row));
        }
    }
    if (lines.size() > common) {
        // The last row is inclusive: growing from 3 lines to 5 announces rows 3 to 4.
        beginInsertRows({}, common, int(lines.size()) - 1);
        for (qsizetype row = common; row < lines.size(); ++row) {
            m_lines.append(lines.at(row));
            m_heights.append(CachedHeight{});
        }
        endInsertRows();
    }
}

std::optional<int> OrderSummaryLinesModel::cachedHeight(int row, int width) const
{
    // A height measured for another width is no hit, as the text may wrap differently.
    if (row < 0 || row >= m_heights.size() || m_heights.at(row).width != width)
        return std::nullopt;
    return m_heights.at(row).height;
}

// Const because the delegate reaches the model through the index's const pointer while measuring.
// Only the cache changes, not the lines.
void OrderSummaryLinesModel::cacheHeight(int row, int width, int height) const
{
    if (row >= 0 && row < m_heights.size())
        m_heights[row] = CachedHeight{width, height};
}

// Emits nothing, so the caller must schedule the layout itself.
void OrderSummaryLinesModel::forgetHeights() const
{
    m_heights = QList<CachedHeight>(m_lines.size());
}

// ---------------------------------------------------------------- view

OrderSummaryLinesView::OrderSummaryLinesView(QWidget* parent) : QListView(parent)
{
    m_model = new OrderSummaryLinesModel(this);
    setModel(m_model);
    setItemDelegate(new OrderSummaryLineDelegate(this));
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Rows are never selected; the current index alone marks the row that the keyboard acts on.
    setSelectionMode(QAbstractItemView::NoSelection);
    setMouseTracking(true);
    setResizeMode(QListView::Adjust);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_Hover, true);
    viewport()->setAttribute(Qt::WA_Hover, true);
    viewport()->setAutoFillBackground(false);
    setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
    connect(m_model, &QAbstractItemModel::rowsInserted, this, [this] { updateShrinkWrappedHeight(); });
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] { updateShrinkWrappedHeight(); });
    // A changed line may need another height, so the rows are laid out again and not merely
    // repainted.
    connect(m_model, &QAbstractItemModel::dataChanged, this, [this] {
        scheduleDelayedItemsLayout();
        updateShrinkWrappedHeight();
    });
}

void OrderSummaryLinesView::setLines(const QList<PosOrderItem>& lines)
{
    m_model->setLines(lines);
    // A reset clears the current index. The first row takes over so that the keyboard has a row to
    // act on.
    if (!currentIndex().isValid() && m_model->rowCount() > 0)
        setCurrentIndex(m_model->index(0));
}

// The heights need no clearing: a new inset that alters the text width misses the cache by itself.
void OrderSummaryLinesView::setInset(int inset)
{
    m_inset = inset;
    scheduleDelayedItemsLayout();
}

void OrderSummaryLinesView::applyTheme(PosDeviceType device)
{
    // The cast relies on the delegate set in the constructor staying in place.
    static_cast<OrderSummaryLineDelegate*>(itemDelegate())->applyTheme(device);
    m_model->forgetHeights();  // the fonts changed
    scheduleDelayedItemsLayout();
    updateShrinkWrappedHeight();
    viewport()->update();
}

void OrderSummaryLinesView::setShrinkWrapped(bool shrinkWrapped)
{
    m_shrinkWrapped = shrinkWrapped;
    setVerticalScrollBarPolicy(shrinkWrapped ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
    // setFixedHeight() sets both the minimum and the maximum, so both must be released before the
    // list can stretch and scroll again.
    if (!shrinkWrapped) {
        setMinimumHeight(0);
        setMaximumHeight(QWIDGETSIZE_MAX);
    }
    updateShrinkWrappedHeight();
}

void OrderSummaryLinesView::setPhoneRows(bool phone)
{
    if (m_phoneRows == phone)
        return;
    m_phoneRows = phone;
    // The wrapping of the name depends on the row style, which the cached width does not record.
    m_model->forgetHeights();
    scheduleDelayedItemsLayout();
    updateShrinkWrappedHeight();
    viewport()->update();
}

// Painting, clicks, the tooltip and the place of the total all use this rectangle, so what is
// drawn is also what is hit.
QRect OrderSummaryLinesView::removeButtonRect(const QRect& rowRect) const
{
    // Phones have none: an empty place at the row's inset, where the total ends.
    if (m_phoneRows)
        return {rowRect.right() - m_inset + kOrderLineGap + 1, rowRect.top() + kOrderLinePaddingV, 0, 0};
    // QRect::right() is the last pixel inside, hence the + 1 below. For a row from 0 to 359 with
    // inset 16, the button's last pixel is 349 and it starts at 326, 24 px wide. Reaching 6 px
    // into the inset brings the small cross close to the content's edge.
    const int right = rowRect.right() - m_inset + 6;
    return {right - kOrderLineRemoveSize + 1, rowRect.top() + kOrderLinePaddingV - 2, kOrderLineRemoveSize, kOrderLineRemoveSize};
}

// Sums the row heights so that the list shows all its rows without scrolling; no rows give a
// height of 0. Cached heights keep the repeated sums cheap.
void OrderSummaryLinesView::updateShrinkWrappedHeight()
{
    if (!m_shrinkWrapped)
        return;
    int height = 0;
    auto* delegate = itemDelegate();
    QStyleOptionViewItem option;
    for (int row = 0; row < m_model->rowCount(); ++row)
        height += delegate->sizeHint(option, m_model->index(row)).height();
    setFixedHeight(height);
}

void OrderSummaryLinesView::request(const std::function<void(int)>& action, int row)
{
    if (!action)
        return;
    // The action changes the order, which resets this model: not inside the view's event.
    QPointer<OrderSummaryLinesView> guard(this);
    // `action` refers to the view's own callback, which may have been replaced by the time the
    // timer fires, so a copy is carried along. The row is the number it had at the click.
    auto copy = action;
    QTimer::singleShot(0, this, [guard, copy, row] {
        if (guard)
            copy(row);
    });
}

void OrderSummaryLinesView::keyPressEvent(QKeyEvent* event)
{
    const QModelIndex current = currentIndex();
    if (current.isValid()) {
        switch (event->key()) {
        case Qt::Key_Space:
        case Qt::Key_Return:
        case Qt::Key_Enter:
            request(onEdit, current.row());
            event->accept();
            return;
        case Qt::Key_Delete:
            // Phone rows have no remove button, so Delete does nothing of its own there and goes
            // on to the base class, like the keys that move the current row.
            if (m_phoneRows)
                break;
            request(onRemove, current.row());
            event->accept();
            return;
        default:
            break;
        }
    }
    QListView::keyPressEvent(event);
}

// A new width can wrap the text differently. Setting the fixed height here may cause another
// resize, but it settles, because the height depends on the width alone and the second sum gives
// the same value.
void OrderSummaryLinesView::resizeEvent(QResizeEvent* event)
{
    QListView::resizeEvent(event);
    scheduleDelayedItemsLayout();
    updateShrinkWrappedHeight();
}

bool OrderSummaryLinesView::viewportEvent(QEvent* event)
{
    // The remove button's hover wash follows the mouse within a row.
    if (event->type() == QEvent::MouseMove || event->type() == QEvent::HoverMove)
        viewport()->update();
    return QListView::viewportEvent(event);
}

// ---------------------------------------------------------------- empty state

OrderSummaryEmptyState::OrderSummaryEmptyState(QWidget* parent) : QWidget(parent)
{
    // Takes the free height of the panel, in which paintEvent() centres its block.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
}

void OrderSummaryEmptyState::setInset(int inset)
{
    m_inset = inset;
    update();
}

void OrderSummaryEmptyState::setPhoneHint(bool shown)
{
    m_phoneHint = shown;
    update();
}

// Colours and fonts are read anew at each paint, so a repaint is enough.
void OrderSummaryEmptyState::applyTheme()
{
    update();
}

void OrderSummaryEmptyState::paintEvent(QPaintEvent*)
{
    const AppThemeData theme = AppThemeData::current();
    const AppColors c = theme.colors();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool compact = isCompact();
    const int icon = compact ? 24 : 48;
    const QFont font = QtThemeStyle::font(compact ? theme.typo().bodyMedium : theme.typo().bodyLarge);
    const QFontMetrics metrics(font);
    const int gap = compact ? 4 : 12;
    const bool hint = m_phoneHint && !compact;
    const QFont hintFont = QtThemeStyle::font(theme.typo().bodySmall);
    const QFontMetrics hintMetrics(hintFont);
    const QString hintText = QString::fromUtf8("Thêm món ở tab \"Món\" để đơn hàng xuất hiện tại đây.");
    // The wrapped hint is measured first because its height decides where the whole block starts.
    // The 1000 px only give the text room to wrap.
    const QRect hintBounds = hintMetrics.boundingRect(QRect(0, 0, std::max(40, width() - 2 * m_inset), 1000),
                                                      Qt::AlignHCenter | Qt::TextWordWrap, hintText);
    // Example: icon 48, gap 12 and a 20 px text make 80; a 32 px hint adds 6 + 32, so 118 in all.
    // In a widget 400 px high the block starts at (400 - 118) / 2 = 141. The minimum of 4 keeps
    // the icon's top visible when the space is too short.
    const int blockHeight = icon + gap + metrics.height() + (hint ? 6 + hintBounds.height() : 0);
    const int top = std::max(4, (height() - blockHeight) / 2);
    const QRectF box((width() - icon) / 2.0, top, icon, icon);

    // A cart: handle, basket and two wheels.
    const double u = icon / 24.0;
    // The points lie on a grid of 24 units scaled by `u`. At 48 px `u` is 2, so the point (5, 4)
    // falls 10 px right of and 8 px below the box's corner.
    QPainterPath cart;
    cart.moveTo(box.left() + 2 * u, box.top() + 4 * u);
    cart.lineTo(box.left() + 5 * u, box.top() + 4 * u);
    cart.lineTo(box.left() + 7.5 * u, box.top() + 15 * u);
    cart.lineTo(box.left() + 19 * u, box.top() + 15 * u);
    cart.lineTo(box.left() + 21 * u, box.top() + 7 * u);
    cart.lineTo(box.left() + 6 * u, box.top() + 7 * u);
    painter.setPen(QPen(c.textSecondary, std::max(1.5, 1.8 * u), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(cart);
    painter.setBrush(c.textSecondary);
    painter.drawEllipse(QPointF(box.left() + 9 * u, box.top() + 19.5 * u), 1.5 * u, 1.5 * u);
    painter.drawEllipse(QPointF(box.left() + 17.5 * u, box.top() + 19.5 * u), 1.5 * u, 1.5 * u);

    painter.setFont(font);
    painter.setPen(c.textSecondary);
    painter.drawText(QRect(m_inset, top + icon + gap, width() - 2 * m_inset, metrics.height()), Qt::AlignCenter,
                     QString::fromUtf8("Chưa có sản phẩm"));
    if (hint) {
        painter.setFont(hintFont);
        // The 6 px above the hint are the ones counted in blockHeight; both must change together
        // to keep the block centred.
        painter.drawText(QRect(m_inset, top + icon + gap + metrics.height() + 6, width() - 2 * m_inset,
                               hintBounds.height()),
                         Qt::AlignHCenter | Qt::TextWordWrap, hintText);
    }
}

}  // namespace brix
