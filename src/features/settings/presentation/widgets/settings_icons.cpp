/*
 * Draws the settings icons as strokes in the caller's colour. The painter is first moved and
 * scaled so that a 24 x 24 grid fits the target box, then the switch draws the chosen icon in grid
 * units. Saving and restoring the painter keeps the pen, brush, hint and transform changes away
 * from the caller. An enum value without a case of its own would draw nothing.
 */
#include "features/settings/presentation/widgets/settings_icons.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace brix {

void paintSettingsIcon(QPainter& p, SettingsIcon icon, const QColor& color, const QRectF& box)
{
    // The shorter side sets the scale, so icons are never stretched. A 40 x 20 box at the origin
    // gives side 20, an offset of (10, 0) and a scale of 20 / 24.
    const double side = std::min(box.width(), box.height());
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // The move must come before the scale: the offset is in the caller's units and would otherwise
    // be scaled too.
    p.translate(box.center().x() - side / 2, box.center().y() - side / 2);
    p.scale(side / 24.0, side / 24.0);
    // The width is in grid units and scales with the icon: at side 48 the stroke is 3.2 wide.
    QPen pen(color, 1.6);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    switch (icon) {
    case SettingsIcon::table:
        // A table top seen from the side, with two legs and a cross bar.
        p.drawRoundedRect(QRectF(3, 6, 18, 3.5), 1, 1);
        p.drawLine(QPointF(6, 9.5), QPointF(6, 19));
        p.drawLine(QPointF(18, 9.5), QPointF(18, 19));
        p.drawLine(QPointF(6, 14), QPointF(18, 14));
        break;
    case SettingsIcon::menuBook: {
        // An open book.
        QPainterPath left;
        // Both pages are open paths mirrored about x = 12, so matching x values add up to 24 (9.5
        // and 14.5, 3 and 21). The bottom edge repeats the top one 12.7 lower, and the spine line
        // drawn later closes both.
        left.moveTo(12, 7);
        left.cubicTo(9.5, 5.2, 6, 5, 3, 5.8);
        left.lineTo(3, 18.5);
        left.cubicTo(6, 17.7, 9.5, 17.9, 12, 19.7);
        QPainterPath right;
        right.moveTo(12, 7);
        right.cubicTo(14.5, 5.2, 18, 5, 21, 5.8);
        right.lineTo(21, 18.5);
        right.cubicTo(18, 17.7, 14.5, 17.9, 12, 19.7);
        p.drawPath(left);
        p.drawPath(right);
        p.drawLine(QPointF(12, 7), QPointF(12, 19.7));
        p.drawLine(QPointF(14.5, 10), QPointF(18.5, 9.5));
        p.drawLine(QPointF(14.5, 13), QPointF(18.5, 12.5));
        break;
    }
    case SettingsIcon::editNote:
        // Lines of a note with a pen across its corner.
        p.drawLine(QPointF(3, 6), QPointF(15, 6));
        p.drawLine(QPointF(3, 10), QPointF(15, 10));
        p.drawLine(QPointF(3, 14), QPointF(9, 14));
        p.drawPolygon(QPolygonF({QPointF(12, 20), QPointF(12.6, 17), QPointF(19, 10.6), QPointF(21.4, 13),
                                 QPointF(15, 19.4)}));
        break;
    case SettingsIcon::restaurant:
        // A fork and a knife.
        p.drawLine(QPointF(7, 3), QPointF(7, 21));
        p.drawLine(QPointF(4.5, 3), QPointF(4.5, 8));
        p.drawLine(QPointF(9.5, 3), QPointF(9.5, 8));
        // Qt counts arc angles in sixteenths of a degree, counter-clockwise from three o'clock.
        // Starting at 180 and spanning 180 gives the lower half, which joins the two outer tines
        // where they end at y = 8.
        p.drawArc(QRectF(4.5, 5.5, 5, 5), 180 * 16, 180 * 16);
        {
            // The extra block ends the path's scope before the next case label, because C++
            // forbids jumping past its initialisation.
            QPainterPath knife;
            knife.moveTo(17, 21);
            knife.lineTo(17, 3);
            knife.cubicTo(19.5, 4.5, 20, 8, 20, 13);
            knife.lineTo(17, 13);
            p.drawPath(knife);
        }
        break;
    case SettingsIcon::shoppingBag:
        p.drawRoundedRect(QRectF(4, 7.5, 16, 13), 1.5, 1.5);
        // The upper half of an ellipse centred on y = 7, so its ends meet the two straight handle
        // lines at x = 8.5 and 15.5.
        p.drawArc(QRectF(8.5, 3, 7, 8), 0, 180 * 16);
        p.drawLine(QPointF(8.5, 7), QPointF(8.5, 10.5));
        p.drawLine(QPointF(15.5, 7), QPointF(15.5, 10.5));
        break;
    }
    p.restore();
}

}  // namespace brix
