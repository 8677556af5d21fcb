/*
 * Draws the checkout's icons with painter strokes instead of image files, so they take any colour
 * and size. paintCheckoutIcon maps a 24 by 24 grid onto the target box and checkoutPaintIcon draws
 * in grid units. The pixmap and icon functions go through that same path. Coordinates in the
 * drawing code are therefore grid units, not pixels.
 */
#include "features/pos/presentation/checkout/checkout_icons.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>

namespace brix {

namespace {

// One stroke runs from the handle down the slanted side, along the bottom and back over the rim;
// the two circles are the wheels.
void checkoutDrawCart(QPainter& p)
{
    p.drawPolyline(QPolygonF({QPointF(2.5, 4), QPointF(5.5, 4), QPointF(8, 15.5), QPointF(18.5, 15.5),
                              QPointF(20.5, 7.5), QPointF(6.5, 7.5)}));
    p.drawEllipse(QPointF(9, 19.5), 1.5, 1.5);
    p.drawEllipse(QPointF(17.5, 19.5), 1.5, 1.5);
}

// The outline cuts off the top right corner, from (14.5, 3.5) to (19, 8). The current brush
// decides whether the page is filled, which is how the two note icons differ.
void checkoutDrawNotePage(QPainter& p)
{
    QPainterPath page;
    page.moveTo(5, 3.5);
    page.lineTo(14.5, 3.5);
    page.lineTo(19, 8);
    page.lineTo(19, 20.5);
    page.lineTo(5, 20.5);
    page.closeSubpath();
    p.drawPath(page);
}

// Sets the pen and brush that the cases share. A case may change them, or the composition mode,
// without putting them back, because paintCheckoutIcon restores the painter afterwards.
void checkoutPaintIcon(QPainter& p, CheckoutIcon icon, const QColor& color)
{
    QPen pen(color, 1.8);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    switch (icon) {
    case CheckoutIcon::cart:
        checkoutDrawCart(p);
        break;
    case CheckoutIcon::addToCart:
        checkoutDrawCart(p);
        // The plus is centred on (13.5, 11.5), the middle of the basket.
        p.drawLine(QPointF(13.5, 9), QPointF(13.5, 14));
        p.drawLine(QPointF(11, 11.5), QPointF(16, 11.5));
        break;
    case CheckoutIcon::scanner:
        // Four corner brackets frame the four bars drawn below.
        for (const QPolygonF& corner :
             {QPolygonF({QPointF(3, 8), QPointF(3, 3), QPointF(8, 3)}), QPolygonF({QPointF(16, 3), QPointF(21, 3), QPointF(21, 8)}),
              QPolygonF({QPointF(21, 16), QPointF(21, 21), QPointF(16, 21)}), QPolygonF({QPointF(8, 21), QPointF(3, 21), QPointF(3, 16)})})
            p.drawPolyline(corner);
        for (double x : {7.5, 10.5, 13.5, 16.5})
            p.drawLine(QPointF(x, 7.5), QPointF(x, 16.5));
        break;
    case CheckoutIcon::search:
        p.drawEllipse(QPointF(10, 10), 6, 6);
        p.drawLine(QPointF(14.5, 14.5), QPointF(20, 20));
        break;
    case CheckoutIcon::minus:
        p.drawLine(QPointF(5, 12), QPointF(19, 12));
        break;
    case CheckoutIcon::plus:
        p.drawLine(QPointF(12, 5), QPointF(12, 19));
        p.drawLine(QPointF(5, 12), QPointF(19, 12));
        break;
    case CheckoutIcon::note:
        p.setBrush(color);
        checkoutDrawNotePage(p);
        // The lines are cut out of the page, so they show what lies under the icon.
        p.setCompositionMode(QPainter::CompositionMode_DestinationOut);
        // In this mode the pen's opacity decides how much is removed, not its hue, so an opaque
        // colour cuts right through.
        p.setPen(QPen(color, 1.6, Qt::SolidLine, Qt::RoundCap));
        for (double y : {10.5, 14.0, 17.5})
            p.drawLine(QPointF(8, y), QPointF(16, y));
        break;
    case CheckoutIcon::noteOutline:
        checkoutDrawNotePage(p);
        for (double y : {10.5, 14.0, 17.5})
            p.drawLine(QPointF(8, y), QPointF(16, y));
        break;
    case CheckoutIcon::remove:
        p.drawLine(QPointF(4, 6.5), QPointF(20, 6.5));
        p.drawPolyline(QPolygonF({QPointF(9, 6.5), QPointF(9, 4), QPointF(15, 4), QPointF(15, 6.5)}));
        p.drawPolyline(QPolygonF({QPointF(6, 6.5), QPointF(7, 20), QPointF(17, 20), QPointF(18, 6.5)}));
        p.drawLine(QPointF(10, 10), QPointF(10, 16.5));
        p.drawLine(QPointF(14, 10), QPointF(14, 16.5));
        break;
    case CheckoutIcon::info:
        p.drawEllipse(QPointF(12, 12), 9, 9);
        p.drawLine(QPointF(12, 11), QPointF(12, 17));
        // The round cap turns this single point into a dot as wide as the pen.
        p.drawPoint(QPointF(12, 7.5));
        break;
    case CheckoutIcon::personAdd:
        p.drawEllipse(QPointF(9.5, 8), 3.5, 3.5);
        // Angles are in sixteenths of a degree, so this is the upper half of the ellipse:
        // shoulders centred under the head at x 9.5.
        p.drawArc(QRectF(3, 14, 13, 12), 0, 180 * 16);
        p.drawLine(QPointF(19, 7), QPointF(19, 13));
        p.drawLine(QPointF(16, 10), QPointF(22, 10));
        break;
    case CheckoutIcon::close:
        p.drawLine(QPointF(6, 6), QPointF(18, 18));
        p.drawLine(QPointF(18, 6), QPointF(6, 18));
        break;
    case CheckoutIcon::pause:
        p.drawEllipse(QPointF(12, 12), 9, 9);
        p.drawLine(QPointF(10, 8.5), QPointF(10, 15.5));
        p.drawLine(QPointF(14, 8.5), QPointF(14, 15.5));
        break;
    case CheckoutIcon::cancel:
        p.drawEllipse(QPointF(12, 12), 9, 9);
        p.drawLine(QPointF(9, 9), QPointF(15, 15));
        p.drawLine(QPointF(15, 9), QPointF(9, 15));
        break;
    case CheckoutIcon::checkCircle:
        p.drawEllipse(QPointF(12, 12), 9, 9);
        p.drawPolyline(QPolygonF({QPointF(8, 12.5), QPointF(11, 15.5), QPointF(16.5, 9)}));
        break;
    case CheckoutIcon::print:
        p.drawPolyline(QPolygonF({QPointF(7, 8), QPointF(7, 3.5), QPointF(17, 3.5), QPointF(17, 8)}));
        p.drawRoundedRect(QRectF(3.5, 8, 17, 9), 2, 2);
        p.drawRect(QRectF(7, 14, 10, 6.5));
        break;
    }
}

}  // namespace

// Leaves the painter as it was found.
void paintCheckoutIcon(QPainter& painter, CheckoutIcon icon, const QColor& color, const QRectF& box)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(box.topLeft());
    // Pen widths scale too: in a box of 20 by 20 the factor is about 0.83, and the 1.8 pen comes
    // out 1.5 wide. A box that is not square stretches the icon.
    painter.scale(box.width() / 24.0, box.height() / 24.0);
    checkoutPaintIcon(painter, icon, color);
    painter.restore();
}

// The size is in logical pixels: 20 on a screen with ratio 2 gives a pixmap of 40 by 40 that is
// still laid out as 20. Without an application object the ratio is 1.
QPixmap checkoutIconPixmap(CheckoutIcon icon, const QColor& color, int size)
{
    const qreal ratio = qApp ? qApp->devicePixelRatio() : 1.0;
    QPixmap pixmap(QSize(size, size) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    // A new pixmap's content is undefined, and the cut-out lines of the note icon need a
    // transparent ground to work on.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    paintCheckoutIcon(p, icon, color, QRectF(0, 0, size, size));
    return pixmap;
}

QIcon checkoutIcon(CheckoutIcon icon, const QColor& color, int size)
{
    return QIcon(checkoutIconPixmap(icon, color, size));
}

}  // namespace brix
