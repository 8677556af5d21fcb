/*
 * Draws the account icons as vector strokes and returns them as pixmaps or icons.
 * accountIconPixmap() prepares a transparent, high-density pixmap and scales the painter so that
 * the drawing code can work in fixed 24 x 24 coordinates whatever the size asked for. A new icon
 * needs an enum value and a case in the switch, with its strokes kept inside that grid.
 */
#include "features/settings/presentation/widgets/account_icons.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>

namespace brix {

namespace {

void drawArrowHead(QPainter& p, QPointF tip, QPointF a, QPointF b)
{
    p.drawLine(tip, a);
    p.drawLine(tip, b);
}

void paintAccountIcon(QPainter& p, AccountIcon icon, const QColor& color)
{
    // The width is in grid units and scales with the icon: at size 20 it becomes 1.8 * 20 / 24 =
    // 1.5 pixels.
    QPen pen(color, 1.8);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    switch (icon) {
    case AccountIcon::eyeOpen:
    case AccountIcon::eyeCrossed: {
        // Two quadratic curves share the corners at x 2.5 and 21.5. A curve only goes halfway to
        // its control point, so the lids peak at y 7.25 and 16.75, leaving room for the pupil from
        // 9 to 15.
        QPainterPath eye;
        eye.moveTo(2.5, 12);
        eye.quadTo(12, 2.5, 21.5, 12);
        eye.quadTo(12, 21.5, 2.5, 12);
        p.drawPath(eye);
        p.drawEllipse(QPointF(12, 12), 3, 3);
        if (icon == AccountIcon::eyeCrossed)
            p.drawLine(QPointF(4, 4), QPointF(20, 20));
        break;
    }
    case AccountIcon::logout:
        p.drawPolyline(QPolygonF({QPointF(10, 4), QPointF(5, 4), QPointF(5, 20), QPointF(10, 20)}));
        p.drawLine(QPointF(9, 12), QPointF(20, 12));
        drawArrowHead(p, QPointF(20, 12), QPointF(16, 8), QPointF(16, 16));
        break;
    case AccountIcon::sync:
    case AccountIcon::syncDisabled:
    case AccountIcon::syncAll:
        // Qt counts arc angles in sixteenths of a degree, counter-clockwise from three o'clock.
        // The arcs cover 30 to 180 and 210 to 360 degrees, leaving two gaps of 30. The arrow tips
        // sit on the arc starts: 12 + 7 * cos 30 is about 18.1, and 12 - 7 * sin 30 is 8.5.
        p.drawArc(QRectF(5, 5, 14, 14), 30 * 16, 150 * 16);
        p.drawArc(QRectF(5, 5, 14, 14), 210 * 16, 150 * 16);
        drawArrowHead(p, QPointF(18.1, 8.5), QPointF(18.5, 4.5), QPointF(14.5, 8));
        drawArrowHead(p, QPointF(5.9, 15.5), QPointF(5.5, 19.5), QPointF(9.5, 16));
        if (icon == AccountIcon::syncAll)
            p.drawEllipse(QPointF(12, 12), 1.6, 1.6);
        if (icon == AccountIcon::syncDisabled)
            p.drawLine(QPointF(4, 4), QPointF(20, 20));
        break;
    case AccountIcon::add:
        p.drawLine(QPointF(12, 5), QPointF(12, 19));
        p.drawLine(QPointF(5, 12), QPointF(19, 12));
        break;
    case AccountIcon::info:
        p.drawEllipse(QPointF(12, 12), 9, 9);
        p.drawLine(QPointF(12, 11), QPointF(12, 17));
        // With the round cap, a point comes out as a dot as wide as the pen.
        p.drawPoint(QPointF(12, 7.5));
        break;
    case AccountIcon::remove:
        p.drawLine(QPointF(4, 6.5), QPointF(20, 6.5));
        p.drawPolyline(QPolygonF({QPointF(9, 6.5), QPointF(9, 4), QPointF(15, 4), QPointF(15, 6.5)}));
        p.drawPolyline(QPolygonF({QPointF(6, 6.5), QPointF(7, 20), QPointF(17, 20), QPointF(18, 6.5)}));
        break;
    case AccountIcon::checkCircle:
        p.drawEllipse(QPointF(12, 12), 9, 9);
        p.drawPolyline(QPolygonF({QPointF(8, 12.5), QPointF(11, 15.5), QPointF(16.5, 9)}));
        break;
    case AccountIcon::warning:
        p.drawPolygon(QPolygonF({QPointF(12, 3.5), QPointF(21, 19.5), QPointF(3, 19.5)}));
        p.drawLine(QPointF(12, 9.5), QPointF(12, 14));
        p.drawPoint(QPointF(12, 17));
        break;
    case AccountIcon::error:
        p.drawEllipse(QPointF(12, 12), 9, 9);
        p.drawLine(QPointF(12, 7), QPointF(12, 13));
        p.drawPoint(QPointF(12, 16.5));
        break;
    case AccountIcon::account:
        p.drawEllipse(QPointF(12, 12), 9.5, 9.5);
        p.drawEllipse(QPointF(12, 9.5), 3.2, 3.2);
        p.drawArc(QRectF(6.5, 14, 11, 9), 20 * 16, 140 * 16);
        break;
    case AccountIcon::moreVert:
        // The one icon that is filled: the pen is switched off so the dots keep their exact
        // radius.
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        for (double y : {5.5, 12.0, 18.5})
            p.drawEllipse(QPointF(12, y), 1.9, 1.9);
        break;
    }
}

}  // namespace

QPixmap accountIconPixmap(AccountIcon icon, const QColor& color, int size)
{
    // Falls back to 1.0 when there is no application object.
    const qreal ratio = qApp ? qApp->devicePixelRatio() : 1.0;
    // Allocates device pixels: size 20 at ratio 2 gives 40 x 40. Setting the ratio before painting
    // lets the painter go on using logical units.
    QPixmap pixmap(QSize(size, size) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    // A new pixmap's content is undefined, so it must be cleared before strokes are laid over it.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 24.0, size / 24.0);
    paintAccountIcon(p, icon, color);
    return pixmap;
}

QIcon accountIcon(AccountIcon icon, const QColor& color, int size)
{
    return QIcon(accountIconPixmap(icon, color, size));
}

}  // namespace brix
