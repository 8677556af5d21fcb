/*
 * A horizontally scrolling row of menu chips that can be clicked, double-clicked and reordered by
 * holding and dragging. It changes neither the names nor the selection itself: it emits signals,
 * and the owner answers with setMenus(). layoutChips() computes the chip positions that painting,
 * hit testing and scrolling all rely on, so it must run after any change of names or width. A
 * press starts the hold timer, the timer turns the press into a drag, and the release decides
 * between a move and a click.
 */
#include "features/settings/presentation/menu_config/store_menu_chip_bar.h"

#include "features/settings/presentation/menu_config/store_menu_config_look.h"

#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>

namespace brix {

namespace {

constexpr int kChipPadding = 14;
constexpr int kHandleWidth = 14;

// The drag handle: two columns of three dots.
void paintHandle(QPainter& p, const QPointF& centre, const QColor& color)
{
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    for (int column = 0; column < 2; ++column)
        for (int row = 0; row < 3; ++row)
            p.drawEllipse(QPointF(centre.x() - 2.5 + column * 5, centre.y() - 5 + row * 5), 1.3, 1.3);
    p.restore();
}

}  // namespace

StoreMenuChipBar::StoreMenuChipBar(QWidget* parent) : QAbstractScrollArea(parent)
{
    setObjectName(QStringLiteral("storeMenuChips"));
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::StrongFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setMouseTracking(true);
    viewport()->setAutoFillBackground(false);
    m_hold.setSingleShot(true);
    m_hold.setInterval(kStoreMenuHoldMs);
    // The drag starts only if the button is still down on a chip when the timer fires. Moving the
    // pointer in the meantime does not cancel it.
    connect(&m_hold, &QTimer::timeout, this, [this] {
        if (m_pressed < 0 || m_saving)
            return;
        m_dragged = m_pressed;
        viewport()->update();
    });
}

void StoreMenuChipBar::setMenus(const QStringList& names, int selected)
{
    m_names = names;
    m_selected = selected;
    // Keeps the keyboard position inside a shorter list; for an empty list it becomes 0, so other
    // code has to check for emptiness first.
    if (m_current >= m_names.size())
        m_current = std::max(0, int(m_names.size()) - 1);
    layoutChips();
    viewport()->update();
}

// While saving, chips cannot be moved by drag or keyboard, and a drag under way is dropped. Clicks
// still get through.
void StoreMenuChipBar::setSaving(bool saving)
{
    m_saving = saving;
    if (saving)
        endDrag();
}

void StoreMenuChipBar::layoutChips()
{
    m_widths.clear();
    m_lefts.clear();
    // Widths are measured in bold, the widest weight painted, so a chip does not change size when
    // it becomes selected.
    QFont bold = font();
    bold.setWeight(QFont::Bold);
    const QFontMetrics metrics(bold);
    int total = 0;
    for (const QString& name : m_names) {
        const int width = kChipPadding * 2 + kHandleWidth + 6 + metrics.horizontalAdvance(name);
        m_widths.append(width);
        m_lefts.append(total);
        total += width;
    }
    // One extra entry marks the end of the last chip. Text widths of 50 and 72 give chips of 98
    // and 120 and lefts of 0, 98 and 218; in a viewport 200 wide the scroll range is then 0 to 18.
    m_lefts.append(total);
    horizontalScrollBar()->setRange(0, std::max(0, total - viewport()->width()));
    horizontalScrollBar()->setPageStep(viewport()->width());
}

// Gives viewport coordinates, with the scroll offset already taken off. An index outside the list
// yields a rectangle of width 0.
QRect StoreMenuChipBar::chipRect(int index) const
{
    const int x = -horizontalScrollBar()->value()
                  + (m_lefts.isEmpty() ? 0 : m_lefts.at(std::clamp(index, 0, int(m_lefts.size()) - 1)));
    return {x, 0, index >= 0 && index < m_widths.size() ? m_widths.at(index) : 0, viewport()->height()};
}

int StoreMenuChipBar::chipAt(const QPoint& point) const
{
    if (m_names.isEmpty() || point.y() < 0 || point.y() >= viewport()->height())
        return -1;
    const int x = point.x() + horizontalScrollBar()->value();
    // Finds the last left edge not beyond x. With lefts 0, 98 and 218, x = 97 gives chip 0 and x =
    // 98 gives chip 1, while x = 218 lands on the end marker and is turned into -1.
    const auto after = std::upper_bound(m_lefts.begin(), m_lefts.end(), x);
    const int index = int(after - m_lefts.begin()) - 1;
    return index >= 0 && index < m_names.size() ? index : -1;
}

// Scrolls by just the part that sticks out; a chip that already fits leaves the bar where it is.
void StoreMenuChipBar::ensureVisible(int index)
{
    const QRect rect = chipRect(index);
    QScrollBar* bar = horizontalScrollBar();
    if (rect.left() < 0)
        bar->setValue(bar->value() + rect.left());
    else if (rect.right() > viewport()->width())
        bar->setValue(bar->value() + rect.right() - viewport()->width());
}

void StoreMenuChipBar::paintEvent(QPaintEvent*)
{
    QPainter p(viewport());
    p.setRenderHint(QPainter::Antialiasing);
    const AppColors c = storeMenuColors();
    // Only the chips in view are painted.
    const int first = std::max(0, chipAt(QPoint(0, 0)));
    for (int i = first; i < m_names.size(); ++i) {
        const QRect rect = chipRect(i);
        if (rect.left() > viewport()->width())
            break;
        const bool selected = i == m_selected;
        // The drop target is marked only during a drag, and not on the chip being dragged, since
        // dropping it there changes nothing.
        const bool target = m_dragged >= 0 && i == m_hovered && i != m_dragged;
        p.setOpacity(i == m_dragged ? 0.35 : 1.0);
        if (target) {
            p.fillRect(rect, storeMenuMix(c.surface, c.primary, 0.12));
            p.fillRect(QRect(rect.left(), rect.top(), 2, rect.height()), c.primary);
            p.fillRect(QRect(rect.right() - 1, rect.top(), 2, rect.height()), c.primary);
        }
        if (selected || target)
            p.fillRect(QRect(rect.left(), rect.bottom() - 1, rect.width(), 2), c.primary);
        paintHandle(p, QPointF(rect.left() + kChipPadding + kHandleWidth / 2.0, rect.center().y() + 0.5),
                    c.textSecondary);
        QFont font = this->font();
        font.setWeight(selected ? QFont::Bold : QFont::Medium);
        p.setFont(font);
        p.setPen(selected ? c.primary : c.textPrimary);
        p.drawText(rect.adjusted(kChipPadding + kHandleWidth + 6, 0, -kChipPadding, 0), Qt::AlignVCenter | Qt::AlignLeft,
                   m_names.at(i));
        if (hasFocus() && i == m_current) {
            p.setOpacity(1.0);
            p.setPen(QPen(c.primary, 1.5, Qt::DashLine));
            p.setBrush(Qt::NoBrush);
            p.drawRoundedRect(QRectF(rect).adjusted(3, 6, -3, -6), 6, 6);
        }
    }
    // Drawn after the chips so that it lies on top of them. The upper bound is checked because
    // setMenus() can shorten the list during a drag.
    if (m_dragged >= 0 && m_dragged < m_names.size()) {
        // The raised copy under the pointer.
        p.setOpacity(1.0);
        const QRect source = chipRect(m_dragged);
        QRect copy(QPoint(0, 0), source.size() - QSize(0, 8));
        copy.moveCenter(QPoint(m_pointer.x(), viewport()->height() / 2));
        p.setPen(QPen(c.border, 1));
        p.setBrush(c.surface);
        p.drawRoundedRect(QRectF(copy), 8, 8);
        QFont font = this->font();
        font.setWeight(QFont::Bold);
        p.setFont(font);
        p.setPen(c.primary);
        p.drawText(copy.adjusted(kChipPadding, 0, -kChipPadding, 0), Qt::AlignCenter, m_names.at(m_dragged));
    }
}

void StoreMenuChipBar::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_pressed = chipAt(event->position().toPoint());
    m_pointer = event->position().toPoint();
    if (m_pressed >= 0) {
        // The keyboard position follows the press, but the selected chip changes only when the
        // owner calls setMenus().
        m_current = m_pressed;
        m_hold.start();
    }
}

void StoreMenuChipBar::mouseMoveEvent(QMouseEvent* event)
{
    // Recorded even before a drag begins, so the raised copy appears under the pointer as soon as
    // the timer fires.
    m_pointer = event->position().toPoint();
    if (m_dragged >= 0) {
        m_hovered = chipAt(m_pointer);
        viewport()->update();
    }
}

void StoreMenuChipBar::mouseReleaseEvent(QMouseEvent* event)
{
    m_hold.stop();
    const int at = chipAt(event->position().toPoint());
    if (m_dragged >= 0) {
        // Copied first because endDrag() resets m_dragged. A drop on the same chip or outside the
        // row emits nothing.
        const int from = m_dragged;
        endDrag();
        if (at >= 0 && at != from && !m_saving)
            emit chipMoved(from, at);
        return;
    }
    // A click counts only if press and release hit the same chip.
    if (m_pressed >= 0 && at == m_pressed)
        emit chipClicked(at);
    m_pressed = -1;
}

void StoreMenuChipBar::mouseDoubleClickEvent(QMouseEvent* event)
{
    const int at = chipAt(event->position().toPoint());
    m_hold.stop();
    // Qt sends a further release after the double click. Without a pressed chip that release does
    // not emit a second chipClicked.
    m_pressed = -1;
    if (at >= 0)
        emit chipDoubleClicked(at);
}

// Also forgets the pressed chip, so that letting go of the button after Escape is not taken for a
// click.
void StoreMenuChipBar::endDrag()
{
    m_hold.stop();
    m_dragged = -1;
    m_hovered = -1;
    m_pressed = -1;
    viewport()->update();
}

void StoreMenuChipBar::keyPressEvent(QKeyEvent* event)
{
    if (m_names.isEmpty()) {
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    const bool moving = event->modifiers() & Qt::ControlModifier;
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right: {
        // Clamped at both ends: with three chips and the position at 2, Right stays at 2, and with
        // Ctrl no move is emitted.
        const int next = std::clamp(m_current + (event->key() == Qt::Key_Left ? -1 : 1), 0, int(m_names.size()) - 1);
        if (moving && next != m_current && !m_saving) {
            const int from = m_current;
            // Updated before the signal, so a setMenus() call made by the receiver already works
            // with the new position.
            m_current = next;
            emit chipMoved(from, next);
        } else {
            m_current = next;
        }
        ensureVisible(m_current);
        viewport()->update();
        return;
    }
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        emit chipClicked(m_current);
        return;
    case Qt::Key_F2:
    case Qt::Key_Menu:
        emit chipDoubleClicked(m_current);
        return;
    case Qt::Key_Escape:
        // Escape is consumed only to abandon a drag; otherwise it goes on to the base class.
        if (m_dragged >= 0) {
            endDrag();
            return;
        }
        break;
    default:
        break;
    }
    QAbstractScrollArea::keyPressEvent(event);
}

void StoreMenuChipBar::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    // The scroll range depends on the viewport width, so it is recomputed here.
    layoutChips();
}

void StoreMenuChipBar::focusInEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusInEvent(event);
    // The dashed ring around the current chip is painted only with focus, so gaining or losing
    // focus needs a repaint.
    viewport()->update();
}

void StoreMenuChipBar::focusOutEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusOutEvent(event);
    viewport()->update();
}

}  // namespace brix
