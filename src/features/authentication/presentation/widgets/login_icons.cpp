/*
 * Draws each sign-in icon with QPainter at run time and hands it back as a QIcon. The public
 * function prepares a transparent pixmap for the screen's pixel ratio and scales the painter, so
 * the drawing helper can use fixed 24-unit coordinates for whatever size is asked.
 */
#include "features/authentication/presentation/widgets/login_icons.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace brix {

namespace {

void paintIcon(QPainter& p, LoginIcon icon, const QColor& color)
{
    QPen pen(color, 1.8);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    switch (icon) {
    case LoginIcon::person:
        p.drawEllipse(QPointF(12, 8), 3.8, 3.8);
        // Qt counts arc angles in sixteenths of a degree, so 180 * 16 is the upper half of the
        // ellipse: the shoulders end at y = 20, although the rectangle reaches down to 26.5.
        p.drawArc(QRectF(4.5, 13.5, 15, 13), 0, 180 * 16);
        break;
    case LoginIcon::lock:
        p.drawRoundedRect(QRectF(5, 10.5, 14, 10), 2, 2);
        p.drawArc(QRectF(8, 4, 8, 10), 0, 180 * 16);
        p.drawLine(QPointF(8, 9), QPointF(8, 10.5));
        p.drawLine(QPointF(16, 9), QPointF(16, 10.5));
        break;
    case LoginIcon::eyeOpen:
    case LoginIcon::eyeCrossed: {
        QPainterPath eye;
        eye.moveTo(2.5, 12);
        // A quadratic curve passes halfway to its control point: with the control at y = 2.5 the
        // lid peaks at y = 7.25.
        eye.quadTo(12, 2.5, 21.5, 12);
        eye.quadTo(12, 21.5, 2.5, 12);
        p.drawPath(eye);
        p.drawEllipse(QPointF(12, 12), 3, 3);
        if (icon == LoginIcon::eyeCrossed)
            p.drawLine(QPointF(4, 4), QPointF(20, 20));
        break;
    }
    case LoginIcon::globe:
        p.drawEllipse(QPointF(12, 12), 9, 9);
        p.drawEllipse(QRectF(8, 3, 8, 18));
        p.drawLine(QPointF(3, 12), QPointF(21, 12));
        break;
    case LoginIcon::arrowForward:
        p.drawLine(QPointF(4, 12), QPointF(19, 12));
        p.drawLine(QPointF(13, 6), QPointF(19, 12));
        p.drawLine(QPointF(13, 18), QPointF(19, 12));
        break;
    case LoginIcon::dropDown:
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        p.drawPolygon(QPolygonF({QPointF(7, 10), QPointF(17, 10), QPointF(12, 15)}));
        break;
    }
}

}  // namespace

QIcon loginIcon(LoginIcon icon, const QColor& color, int size)
{
    const qreal dpr = qApp ? qApp->devicePixelRatio() : 1.0;
    QPixmap pixmap(QSize(size, size) * dpr);
    // From here the painter works in logical pixels, so the scale below uses size without the
    // ratio.
    pixmap.setDevicePixelRatio(dpr);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 24.0, size / 24.0);
    paintIcon(p, icon, color);
    p.end();
    return QIcon(pixmap);
}

}  // namespace brix
