/*
 * Paints a switch and wraps that painting in a checkable button. paintEvent passes the button's
 * checked, enabled, focus and hover state to the free painting function. That function keeps
 * nothing between calls and asks for the current theme each time.
 */
#include "common_widgets/toggle_switch.h"

#include "core/theme/app_theme_data.h"
#include "core/theme/qt_theme_style.h"

#include <QPainter>

namespace brix {

ToggleSwitch::ToggleSwitch(QWidget* parent) : QAbstractButton(parent)
{
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void ToggleSwitch::setActiveColor(const QColor& color)
{
    m_activeColor = color;
    update();
}

QSize ToggleSwitch::sizeHint() const
{
    return {52, 32};
}

bool ToggleSwitch::hitButton(const QPoint& pos) const
{
    return rect().contains(pos);
}

void paintToggleSwitch(QPainter& p, const QRectF& area, bool on, bool enabled, bool halo, const QColor& activeColor)
{
    const AppThemeData theme = AppThemeData::current();
    const AppColors c = theme.colors();
    const ColorScheme s = theme.colorScheme();
    const QColor active = activeColor.isValid() ? activeColor : c.primary;

    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // An area of 100 by 40 at the origin puts the track at x 24, y 4. A smaller area than the
    // track gives negative offsets, so the track overhangs it evenly.
    const QRectF track = QRectF(0, 0, 52, 32).translated(area.left() + (area.width() - 52) / 2.0,
                                                         area.top() + (area.height() - 32) / 2.0);
    p.setOpacity(enabled ? 1.0 : 0.38);
    if (on) {
        p.setPen(Qt::NoPen);
        p.setBrush(active);
        p.drawRoundedRect(track, 16, 16);
        p.setBrush(s.onPrimary);
        p.drawEllipse(QPointF(track.right() - 16, track.center().y()), 12, 12);
    } else {
        p.setPen(QPen(s.outline, 2));
        p.setBrush(s.surfaceContainerHighest);
        // The pen is 2 wide and straddles its path, so the path runs 1 inside the track, with
        // radius 15 instead of 16, to keep the outer edge at 52 by 32.
        p.drawRoundedRect(track.adjusted(1, 1, -1, -1), 15, 15);
        p.setPen(Qt::NoPen);
        p.setBrush(s.outline);
        p.drawEllipse(QPointF(track.left() + 16, track.center().y()), 8, 8);
    }
    if (halo) {
        p.setPen(Qt::NoPen);
        // Still under the opacity set above: on a disabled switch the halo comes out at 0.38 times
        // 0.10.
        p.setBrush(withOpacity(on ? active : c.onSurface, 0.10));
        const QPointF thumb = on ? QPointF(track.right() - 16, track.center().y())
                                 : QPointF(track.left() + 16, track.center().y());
        p.drawEllipse(thumb, 15, 15);
    }
    p.restore();
}

void ToggleSwitch::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    paintToggleSwitch(p, QRectF(rect()), isChecked(), isEnabled(), hasFocus() || underMouse(), m_activeColor);
}

}  // namespace brix
