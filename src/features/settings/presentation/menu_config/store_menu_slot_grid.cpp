/*
 * Draws a scrolling grid of menu slots and turns mouse and key input into two signals, one for
 * opening a slot and one for moving an item. The grid never changes its own map: it reports a
 * move, and the new layout shows once setSlots is called. A press records the slot and, over an
 * item, starts the hold timer; if that fires first the press becomes a drag, otherwise the release
 * counts as a tap. Painting, hit testing and scrolling all take their geometry from tileSize, so
 * they agree with each other.
 */
#include "features/settings/presentation/menu_config/store_menu_slot_grid.h"

#include "features/settings/presentation/menu_config/store_menu_config_look.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

namespace brix {

// The shade depends on the first UTF-16 unit modulo 6, so a name keeps its shade between runs: "A"
// is 65, index 5, weight 0.5, while "a" is 97, index 1, weight 0.75. An empty name takes index 0.
QColor storeMenuTileColor(const QString& name)
{
    // Six shades between the page's text and its surface, darkest to lightest as the
    // letters go; the initials are drawn in the surface colour over them.
    static constexpr qreal weights[] = {0.62, 0.75, 0.85, 0.95, 0.35, 0.5};
    const AppColors c = storeMenuColors();
    const int index = name.isEmpty() ? 0 : int(name.at(0).unicode()) % 6;
    return storeMenuMix(c.surface, c.textPrimary, weights[index]);
}

StoreMenuSlotGrid::StoreMenuSlotGrid(QWidget* parent) : QAbstractScrollArea(parent)
{
    setObjectName(QStringLiteral("storeMenuGrid"));
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::StrongFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setMouseTracking(true);
    viewport()->setAutoFillBackground(false);
    // Single shot, so one press can start at most one drag.
    m_hold.setSingleShot(true);
    m_hold.setInterval(kStoreMenuHoldMs);
    connect(&m_hold, &QTimer::timeout, this, [this] {
        // Checked again here because the map may have been replaced or drops switched off while
        // the button was held.
        if (m_pressed < 0 || !m_dropsEnabled || !m_slots.contains(m_pressed))
            return;
        m_dragged = m_pressed;
        viewport()->update();
    });
    m_autoScroll.setInterval(16);
    connect(&m_autoScroll, &QTimer::timeout, this, [this] {
        QScrollBar* bar = verticalScrollBar();
        // Clamping lands the last step on the end: at 95 of 100, a step of 14 gives 100, and the
        // following tick falls through to the stop.
        if (m_direction > 0 && bar->value() < bar->maximum())
            bar->setValue(std::clamp(bar->value() + kScrollStep, 0, bar->maximum()));
        else if (m_direction < 0 && bar->value() > bar->minimum())
            bar->setValue(std::clamp(bar->value() - kScrollStep, bar->minimum(), bar->maximum()));
        else
            stopDragAutoScroll();
    });
}

void StoreMenuSlotGrid::setSlots(const StoreMenuSlots& map)
{
    m_slots = map;
    // The inner max keeps the upper bound from dropping below the lower one, which std::clamp
    // forbids; an empty map leaves the current slot at 0.
    m_current = std::clamp(m_current, 0, std::max(0, m_slots.count - 1));
    updateScrollRange();
    viewport()->update();
}

QSize StoreMenuSlotGrid::tileSize() const
{
    // A viewport 632 wide leaves 632 - 16 - 32 = 584 for five tiles, so each is 116 wide and 93
    // high. The division rounds down, and the spare pixels stay at the right.
    const int width = std::max(40, (viewport()->width() - kGap * 2 - kGap * (kColumns - 1)) / kColumns);
    return {width, int(std::lround(width / 1.25))};
}

QRect StoreMenuSlotGrid::slotRect(int slot) const
{
    const QSize tile = tileSize();
    const int row = slot / kColumns;
    const int column = slot % kColumns;
    // With those 116 by 93 tiles, slot 7 is row 1, column 2, at x = 8 + 2 * 124 = 256 and y = 8 +
    // 101 = 109, less the scrolled distance.
    return {kGap + column * (tile.width() + kGap), kGap + row * (tile.height() + kGap) - verticalScrollBar()->value(),
            tile.width(), tile.height()};
}

int StoreMenuSlotGrid::slotAt(const QPoint& point) const
{
    for (int slot = 0; slot < m_slots.count; ++slot)
        if (slotRect(slot).contains(point))
            return slot;
    // The gaps between tiles belong to no slot, so a press or drop there gives -1.
    return -1;
}

void StoreMenuSlotGrid::updateScrollRange()
{
    const QSize tile = tileSize();
    // Rounds up so a part-filled last row counts: 12 slots give 16 / 5 = 3 rows.
    const int rows = (m_slots.count + kColumns - 1) / kColumns;
    const int height = kGap * 2 + rows * tile.height() + (rows - 1) * kGap;
    verticalScrollBar()->setRange(0, std::max(0, height - viewport()->height()));
    verticalScrollBar()->setPageStep(viewport()->height());
    verticalScrollBar()->setSingleStep(tile.height() / 3);
}

// Scrolls just far enough to show the slot plus one gap: a top of -50 at value 100 moves the bar
// to 42. The bar itself keeps the value within its range.
void StoreMenuSlotGrid::ensureVisible(int slot)
{
    const QRect rect = slotRect(slot);
    QScrollBar* bar = verticalScrollBar();
    if (rect.top() < 0)
        bar->setValue(bar->value() + rect.top() - kGap);
    else if (rect.bottom() > viewport()->height())
        bar->setValue(bar->value() + rect.bottom() - viewport()->height() + kGap);
}

void StoreMenuSlotGrid::paintTile(QPainter& p, const QRect& rect, const StoreMenuItem* item, bool highlighted, bool focused,
                                  qreal opacity) const
{
    const AppColors c = storeMenuColors();
    p.save();
    p.setOpacity(opacity);
    if (!item) {
        p.setPen(highlighted ? QPen(c.primary, 2) : Qt::NoPen);
        p.setBrush(highlighted ? storeMenuMix(c.surface, c.primary, 0.12) : c.surfaceVariant);
        p.drawRoundedRect(QRectF(rect).adjusted(1, 1, -1, -1), 8, 8);
        p.setPen(highlighted ? c.primary : c.textSecondary);
        QFont plus = font();
        plus.setPixelSize(std::max(16, rect.height() / 4));
        p.setFont(plus);
        p.drawText(rect, Qt::AlignCenter, highlighted ? QStringLiteral("↓") : QStringLiteral("+"));
    } else {
        const QString name = item->name;
        QPainterPath clip;
        clip.addRoundedRect(QRectF(rect), 6, 6);
        p.setClipPath(clip);
        p.fillRect(rect, c.surface);
        const int strip = 34;
        // The smallest tile, 40 by 32, is lower than the name strip, so the square's height is
        // held at 0 instead of going negative.
        const QRect square(rect.left(), rect.top(), rect.width(), std::max(0, rect.height() - strip));
        p.fillRect(square, storeMenuTileColor(name));
        QFont initials = font();
        initials.setPixelSize(std::min(24, std::max(12, square.height() / 2)));
        initials.setWeight(QFont::Bold);
        p.setFont(initials);
        p.setPen(c.surface);
        p.drawText(square, Qt::AlignCenter, storeMenuInitials(name));
        QFont small = font();
        small.setPixelSize(12);
        p.setFont(small);
        p.setPen(c.textPrimary);
        const QRect label = QRect(rect.left() + 6, square.bottom() + 1, rect.width() - 12, strip);
        p.drawText(label, Qt::AlignVCenter | Qt::AlignLeft, QFontMetrics(small).elidedText(name, Qt::ElideRight, label.width()));
        // The clip has to end before the outline and the focus ring, since the ring lies 3 pixels
        // outside the tile.
        p.setClipping(false);
        p.setPen(highlighted ? QPen(c.primary, 2) : QPen(c.border, 1));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(rect).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
    }
    if (focused) {
        // The tile being dragged is drawn faint, but its focus ring stays at full strength.
        p.setOpacity(1.0);
        p.setPen(QPen(c.primary, 1.5, Qt::DashLine));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(rect).adjusted(-3, -3, 3, 3), 9, 9);
    }
    p.restore();
}

void StoreMenuSlotGrid::paintEvent(QPaintEvent*)
{
    QPainter p(viewport());
    p.setRenderHint(QPainter::Antialiasing);
    for (int slot = 0; slot < m_slots.count; ++slot) {
        const QRect rect = slotRect(slot);
        if (rect.bottom() < 0 || rect.top() > viewport()->height())
            continue;
        const StoreMenuItem* item = m_slots.item(slot);
        // Marks the drop target during a drag, leaving out the slot the item came from, where a
        // drop does nothing.
        const bool highlighted = m_dragged >= 0 && slot == m_hovered && slot != m_dragged;
        paintTile(p, rect, item, highlighted, hasFocus() && slot == m_current, slot == m_dragged ? 0.35 : 1.0);
    }
    // Drawn after the loop so it lies over the tiles. The contains test matters because setSlots
    // can empty the dragged slot in mid-drag, and the name is read through the item pointer below.
    if (m_dragged >= 0 && m_slots.contains(m_dragged)) {
        // The raised tile under the pointer.
        QRect feedback(0, 0, 96, 76);
        feedback.moveCenter(m_pointer);
        const AppColors c = storeMenuColors();
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(c.textPrimary.red(), c.textPrimary.green(), c.textPrimary.blue(), 40));
        p.drawRoundedRect(QRectF(feedback).translated(0, 3), 8, 8);
        const QString name = m_slots.item(m_dragged)->name;
        QPainterPath clip;
        clip.addRoundedRect(QRectF(feedback), 8, 8);
        p.save();
        p.setClipPath(clip);
        p.fillRect(feedback, c.surface);
        const QRect square(feedback.left(), feedback.top(), feedback.width(), feedback.height() - 28);
        p.fillRect(square, storeMenuTileColor(name));
        QFont initials = font();
        initials.setPixelSize(20);
        initials.setWeight(QFont::Bold);
        p.setFont(initials);
        p.setPen(c.surface);
        p.drawText(square, Qt::AlignCenter, storeMenuInitials(name));
        QFont small = font();
        small.setPixelSize(11);
        p.setFont(small);
        p.setPen(c.textPrimary);
        const QRect label(feedback.left() + 4, square.bottom() + 1, feedback.width() - 8, 28);
        p.drawText(label, Qt::AlignVCenter | Qt::AlignLeft, QFontMetrics(small).elidedText(name, Qt::ElideRight, label.width()));
        p.restore();
    }
}

void StoreMenuSlotGrid::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_pointer = event->position().toPoint();
    m_pressed = slotAt(m_pointer);
    if (m_pressed >= 0) {
        m_current = m_pressed;
        // An empty slot can be tapped but has nothing to drag, so no hold is timed for it.
        if (m_slots.contains(m_pressed))
            m_hold.start();
        viewport()->update();
    }
}

void StoreMenuSlotGrid::mouseMoveEvent(QMouseEvent* event)
{
    // Kept up to date before a drag starts too, so the raised tile appears under the pointer when
    // the hold fires.
    m_pointer = event->position().toPoint();
    if (m_dragged < 0)
        return;
    m_hovered = slotAt(m_pointer);
    updateDragAutoScroll(event->globalPosition().toPoint());
    viewport()->update();
}

void StoreMenuSlotGrid::mouseReleaseEvent(QMouseEvent* event)
{
    // Without this, a hold running out after the release would start a drag with no button down.
    m_hold.stop();
    // Taken from the release position and not from m_hovered, which goes stale when auto scroll
    // moves the tiles under a still pointer.
    const int at = slotAt(event->position().toPoint());
    if (m_dragged >= 0) {
        // endDrag resets m_dragged, so the source is copied first; the drag is over before the
        // signal goes out, and a slot that calls setSlots finds no drag in progress.
        const int from = m_dragged;
        endDrag();
        if (at >= 0 && at != from && m_dropsEnabled)
            emit itemMoved(from, at);
        return;
    }
    // The first test is needed because a press and release in gaps would both be -1 and compare
    // equal.
    if (m_pressed >= 0 && at == m_pressed && m_tapsEnabled)
        emit slotActivated(at);
    m_pressed = -1;
}

void StoreMenuSlotGrid::endDrag()
{
    stopDragAutoScroll();
    m_dragged = -1;
    m_hovered = -1;
    m_pressed = -1;
    viewport()->update();
}

void StoreMenuSlotGrid::updateDragAutoScroll(const QPoint& globalPosition)
{
    if (!isVisible() || verticalScrollBar()->maximum() <= 0) {
        stopDragAutoScroll();
        return;
    }
    // For a viewport 400 high whose top is at 100, a pointer at 420 or below scrolls down and at
    // 180 or above scrolls up. Where the two bands overlap, down wins.
    const QRect area(viewport()->mapToGlobal(QPoint(0, 0)), viewport()->size());
    int direction = 0;
    if (globalPosition.y() >= area.bottom() + 1 - kEdge)
        direction = 1;
    else if (globalPosition.y() <= area.top() + kEdge)
        direction = -1;
    if (direction == 0) {
        stopDragAutoScroll();
        return;
    }
    // Restarting on each mouse move would reset the interval, and a steadily moving pointer could
    // keep the tick from ever firing.
    if (!m_autoScroll.isActive() || m_direction != direction)
        startDragAutoScroll(direction);
}

void StoreMenuSlotGrid::startDragAutoScroll(int direction)
{
    m_autoScroll.stop();
    m_direction = direction;
    m_autoScroll.start();
}

void StoreMenuSlotGrid::stopDragAutoScroll()
{
    m_autoScroll.stop();
    m_direction = 0;
}

void StoreMenuSlotGrid::keyPressEvent(QKeyEvent* event)
{
    int step = 0;
    switch (event->key()) {
    case Qt::Key_Left: step = -1; break;
    case Qt::Key_Right: step = 1; break;
    case Qt::Key_Up: step = -kColumns; break;
    case Qt::Key_Down: step = kColumns; break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        if (m_tapsEnabled)
            emit slotActivated(m_current);
        return;
    default:
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    const int next = m_current + step;
    // Sideways steps run on between rows, so Left from slot 5 goes to 4; steps off either end are
    // ignored.
    if (next < 0 || next >= m_slots.count)
        return;
    // The current slot follows the moved item, so repeated presses carry it further. With drops
    // disabled, Ctrl is ignored and the arrow just moves the current slot.
    if ((event->modifiers() & Qt::ControlModifier) && m_dropsEnabled) {
        if (m_slots.contains(m_current))
            emit itemMoved(m_current, next);
        else
            return;
    }
    m_current = next;
    ensureVisible(m_current);
    viewport()->update();
}

void StoreMenuSlotGrid::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    // Tile size follows the viewport's width, so a resize changes the content height as well as
    // the visible part.
    updateScrollRange();
}

void StoreMenuSlotGrid::focusInEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusInEvent(event);
    // The focus ring depends on hasFocus, so gaining or losing focus needs a repaint.
    viewport()->update();
}

void StoreMenuSlotGrid::focusOutEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusOutEvent(event);
    viewport()->update();
}

}  // namespace brix
