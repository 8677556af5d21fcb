/*
 * Draws each icon as vector shapes on a 24 x 24 grid, y growing downward. GlyphIcon::paint maps
 * that grid onto the largest centred square of the target box, then either calls a helper or draws
 * the shape in its switch case. pixmap() runs paint() on a transparent image sized for the
 * screen's pixel ratio, and icon() wraps that image. The shape code relies on paint() having set
 * the transform, so its coordinates and pen widths are grid units, not pixels.
 */
#include "common_widgets/glyph_icon.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <numbers>

namespace brix {

namespace {

// Round caps reach half the pen width past a line's end, so shapes need that much room inside the
// grid.
QPen stroke(const QColor& color, double width)
{
    QPen pen(color, width);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    return pen;
}

// Walks 16 steps of 22.5 degrees, even ones at radius 10 (teeth) and odd ones at 7.8 (gaps). Each
// step draws a flat about 17.3 degrees wide, from a1 to a2; the remaining 5.2 degrees or so become
// the sloped flank to the next step.
void paintGear(QPainter& p, const QColor& color)
{
    QPainterPath gear;
    const int teeth = 8;
    for (int i = 0; i < teeth * 2; ++i) {
        const double angle = i * std::numbers::pi / teeth;
        const double r = (i % 2 == 0) ? 10.0 : 7.8;
        const double a1 = angle - std::numbers::pi / (teeth * 2.6);
        const double a2 = angle + std::numbers::pi / (teeth * 2.6);
        const QPointF p1(12 + r * std::cos(a1), 12 + r * std::sin(a1));
        const QPointF p2(12 + r * std::cos(a2), 12 + r * std::sin(a2));
        if (i == 0)
            gear.moveTo(p1);
        else
            gear.lineTo(p1);
        gear.lineTo(p2);
    }
    gear.closeSubpath();
    QPainterPath hole;
    hole.addEllipse(QPointF(12, 12), 3.4, 3.4);
    // Subtracting the hole leaves it unpainted, so the background shows through instead of a fixed
    // colour.
    p.fillPath(gear.subtracted(hole), color);
}

void paintPalette(QPainter& p, const QColor& color)
{
    QPainterPath body;
    body.addEllipse(QPointF(12, 12), 9.5, 9.5);
    QPainterPath holes;
    holes.addEllipse(QPointF(7.5, 11), 1.6, 1.6);
    holes.addEllipse(QPointF(10, 7), 1.6, 1.6);
    holes.addEllipse(QPointF(14.5, 7), 1.6, 1.6);
    holes.addEllipse(QPointF(17, 11), 1.6, 1.6);
    holes.addEllipse(QPointF(13.5, 17), 2.4, 2.4);
    p.fillPath(body.subtracted(holes), color);
}

void paintSun(QPainter& p, const QColor& color)
{
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawEllipse(QPointF(12, 12), 4.5, 4.5);
    // The disc is filled without a pen to keep its radius at 4.5. The rays run from 7.5 to 10, and
    // their caps extend them to 6.5 and 11, leaving a gap of 2 around the disc.
    p.setPen(stroke(color, 2));
    for (int i = 0; i < 8; ++i) {
        const double a = i * std::numbers::pi / 4;
        p.drawLine(QPointF(12 + 7.5 * std::cos(a), 12 + 7.5 * std::sin(a)),
                   QPointF(12 + 10 * std::cos(a), 12 + 10 * std::sin(a)));
    }
}

void paintMoon(QPainter& p, const QColor& color)
{
    QPainterPath disc;
    disc.addEllipse(QPointF(12, 12), 9, 9);
    QPainterPath bite;
    // The second circle sits up and to the right of the first, so the crescent that remains is
    // thickest at the lower left.
    bite.addEllipse(QPointF(17, 8), 7.5, 7.5);
    p.fillPath(disc.subtracted(bite), color);
}

void paintRefresh(QPainter& p, const QColor& color)
{
    p.setPen(stroke(color, 2.2));
    p.setBrush(Qt::NoBrush);
    // Qt counts arc angles in sixteenths of a degree, counter-clockwise from three o'clock. The
    // arc runs from 40 to 330 degrees, leaving a 70 degree opening on the right.
    p.drawArc(QRectF(4.5, 4.5, 15, 15), 40 * 16, 290 * 16);
    // Arrow head at the arc's start (upper right).
    QPainterPath head;
    head.moveTo(20.5, 3.5);
    head.lineTo(20.5, 10);
    head.lineTo(14, 10);
    head.closeSubpath();
    p.setPen(Qt::NoPen);
    p.fillPath(head, color);
}

void paintBulb(QPainter& p, const QColor& color)
{
    p.setPen(stroke(color, 2));
    p.setBrush(Qt::NoBrush);
    // The curves mirror each other about x = 12, so moving a point on one side needs the same move
    // on the other. Closing the path draws the flat neck at y = 16.5.
    QPainterPath bulb;
    bulb.moveTo(9, 16.5);
    bulb.cubicTo(5.5, 14.5, 5, 11, 5.5, 9.5);
    bulb.cubicTo(6.5, 5, 9.5, 3, 12, 3);
    bulb.cubicTo(14.5, 3, 17.5, 5, 18.5, 9.5);
    bulb.cubicTo(19, 11, 18.5, 14.5, 15, 16.5);
    bulb.closeSubpath();
    p.drawPath(bulb);
    p.drawLine(QPointF(9.5, 19.5), QPointF(14.5, 19.5));
    p.drawLine(QPointF(10.5, 22), QPointF(13.5, 22));
}

}  // namespace

void GlyphIcon::paint(QPainter& p, Glyph glyph, const QColor& color, const QRectF& box)
{
    // The helpers and cases change transform, pen and brush freely; this save and the restore at
    // the end keep that from the caller.
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // The shorter side sets the scale, so the glyph is not stretched: a 40 x 24 box gives side 24
    // and a left offset of 8.
    const double side = std::min(box.width(), box.height());
    p.translate(box.center().x() - side / 2, box.center().y() - side / 2);
    // Pen widths scale too: a width of 2 becomes 4 at side 48.
    p.scale(side / 24.0, side / 24.0);
    switch (glyph) {
    case Glyph::palette:
        paintPalette(p, color);
        break;
    case Glyph::settings:
        paintGear(p, color);
        break;
    case Glyph::lightMode:
        paintSun(p, color);
        break;
    case Glyph::darkMode:
        paintMoon(p, color);
        break;
    case Glyph::refresh:
        paintRefresh(p, color);
        break;
    case Glyph::lightbulb:
        paintBulb(p, color);
        break;
    case Glyph::chevronRight:
        p.setPen(stroke(color, 2.2));
        p.drawPolyline(QPolygonF({QPointF(9, 5.5), QPointF(15.5, 12), QPointF(9, 18.5)}));
        break;
    case Glyph::check:
        p.setPen(stroke(color, 2.6));
        p.drawPolyline(QPolygonF({QPointF(5, 12.5), QPointF(10, 17.5), QPointF(19.5, 7)}));
        break;
    case Glyph::radioChecked:
        p.setPen(stroke(color, 2));
        p.drawEllipse(QPointF(12, 12), 9, 9);
        // The ring's stroke covers radii 8 to 10, so the dot of radius 5 leaves a gap of 3.
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        p.drawEllipse(QPointF(12, 12), 5, 5);
        break;
    case Glyph::radioUnchecked:
        p.setPen(stroke(color, 2));
        p.drawEllipse(QPointF(12, 12), 9, 9);
        break;
    case Glyph::arrowBack:
        p.setPen(stroke(color, 2.2));
        p.drawLine(QPointF(4.5, 12), QPointF(20, 12));
        p.drawPolyline(QPolygonF({QPointF(11, 5), QPointF(4, 12), QPointF(11, 19)}));
        break;
    case Glyph::menu:
        p.setPen(stroke(color, 2));
        for (const double y : {6.5, 12.0, 17.5})
            p.drawLine(QPointF(4, y), QPointF(20, y));
        break;
    case Glyph::calendar:
        p.setPen(stroke(color, 1.8));
        p.drawRoundedRect(QRectF(4, 5.5, 16, 14.5), 2, 2);
        p.drawLine(QPointF(4, 10), QPointF(20, 10));
        p.drawLine(QPointF(8.5, 3.5), QPointF(8.5, 7));
        p.drawLine(QPointF(15.5, 3.5), QPointF(15.5, 7));
        break;
    case Glyph::dashboard:
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        // Both columns span y = 4 to 20 with a gap of 2: 9 + 2 + 5 on the left, 5 + 2 + 9 on the
        // right. Changing one tile means changing its neighbour.
        p.drawRoundedRect(QRectF(4, 4, 7, 9), 1.2, 1.2);
        p.drawRoundedRect(QRectF(13, 4, 7, 5), 1.2, 1.2);
        p.drawRoundedRect(QRectF(4, 15, 7, 5), 1.2, 1.2);
        p.drawRoundedRect(QRectF(13, 11, 7, 9), 1.2, 1.2);
        break;
    case Glyph::storefront:
        p.setPen(stroke(color, 1.8));
        // drawPolyline does not close a shape, so the first point is repeated. The walls below
        // stay open at the top, where this bottom edge already runs.
        p.drawPolyline(QPolygonF({QPointF(3.5, 9), QPointF(5.5, 4.5), QPointF(18.5, 4.5), QPointF(20.5, 9),
                                  QPointF(3.5, 9)}));
        p.drawPolyline(QPolygonF({QPointF(5, 9), QPointF(5, 19.5), QPointF(19, 19.5), QPointF(19, 9)}));
        p.drawRect(QRectF(10, 13.5, 4, 6));
        break;
    case Glyph::barChart:
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        // Each bar's top and height add up to 20, the common base line; change them together.
        p.drawRect(QRectF(5, 12, 3.2, 8));
        p.drawRect(QRectF(10.4, 5, 3.2, 15));
        p.drawRect(QRectF(15.8, 9, 3.2, 11));
        break;
    case Glyph::inventory:
        p.setPen(stroke(color, 1.8));
        p.drawRect(QRectF(4, 4.5, 16, 5));
        p.drawRect(QRectF(5.5, 9.5, 13, 10));
        p.drawLine(QPointF(10, 13), QPointF(14, 13));
        break;
    case Glyph::people:
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        p.drawEllipse(QPointF(9, 8.5), 3.3, 3.3);
        p.drawEllipse(QPointF(16.5, 9.5), 2.6, 2.6);
        // A span of 180 degrees from zero fills the upper half of the ellipse, so the shoulders
        // end at half the rectangle's height, here y = 19.
        p.drawPie(QRectF(2.5, 13, 13, 12), 0, 180 * 16);
        p.drawPie(QRectF(12.5, 14, 9, 9), 0, 180 * 16);
        break;
    case Glyph::search:
        p.setPen(stroke(color, 2.2));
        p.drawEllipse(QPointF(10.5, 10.5), 6, 6);
        // The handle starts about 6.4 from the lens centre, within the rim's stroke, so it joins
        // the ring without entering the glass.
        p.drawLine(QPointF(15, 15), QPointF(20, 20));
        break;
    case Glyph::close:
        p.setPen(stroke(color, 2.2));
        p.drawLine(QPointF(6, 6), QPointF(18, 18));
        p.drawLine(QPointF(18, 6), QPointF(6, 18));
        break;
    case Glyph::percent:
        p.setPen(stroke(color, 2));
        p.drawEllipse(QPointF(7.5, 7.5), 2.6, 2.6);
        p.drawEllipse(QPointF(16.5, 16.5), 2.6, 2.6);
        p.drawLine(QPointF(18, 5.5), QPointF(6, 18.5));
        break;
    case Glyph::calculator:
        p.setPen(stroke(color, 1.8));
        p.drawRoundedRect(QRectF(5, 3.5, 14, 17), 2, 2);
        p.drawRect(QRectF(8, 6.5, 8, 3.5));
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        for (const double y : {13.0, 17.0}) {
            for (const double x : {8.5, 12.0, 15.5})
                p.drawEllipse(QPointF(x, y), 1.1, 1.1);
        }
        break;
    case Glyph::tableSeat:
        // A sofa outline: back, two arms and the seat.
        p.setPen(stroke(color, 1.8));
        p.drawRoundedRect(QRectF(6, 5.5, 12, 7), 2, 2);
        p.drawRoundedRect(QRectF(3, 10, 4, 7.5), 1.6, 1.6);
        p.drawRoundedRect(QRectF(17, 10, 4, 7.5), 1.6, 1.6);
        // The seat line spans the arms' inner edges, x = 7 to 17, and the legs start at their
        // lower edge, y = 17.5.
        p.drawLine(QPointF(7, 15), QPointF(17, 15));
        p.drawLine(QPointF(5, 17.5), QPointF(5, 20));
        p.drawLine(QPointF(19, 17.5), QPointF(19, 20));
        break;
    case Glyph::info:
        p.setPen(stroke(color, 1.8));
        p.drawEllipse(QPointF(12, 12), 9, 9);
        p.setPen(stroke(color, 2.2));
        p.drawLine(QPointF(12, 11), QPointF(12, 16.5));
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        p.drawEllipse(QPointF(12, 7.6), 1.3, 1.3);
        break;
    case Glyph::wallet:
        // A wallet with its clasp on the right.
        p.setPen(stroke(color, 1.8));
        p.drawRoundedRect(QRectF(3.5, 6.5, 17, 13), 2.5, 2.5);
        p.drawLine(QPointF(5.5, 6.5), QPointF(16, 3.8));
        // The clasp's right edge, 14 + 6.5, meets the body's at 3.5 + 17 = 20.5.
        p.drawRoundedRect(QRectF(14, 10.5, 6.5, 5), 1.5, 1.5);
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        p.drawEllipse(QPointF(16.6, 13), 1, 1);
        break;
    case Glyph::banknotes:
        // Two notes, the front one with its centre mark.
        p.setPen(stroke(color, 1.8));
        // Just the top and right edges of the back note are drawn, since the front outline is not
        // filled and would not hide the rest.
        p.drawPolyline(QPolygonF({QPointF(5, 6), QPointF(21, 6), QPointF(21, 15)}));
        p.drawRoundedRect(QRectF(2.5, 9, 16, 10), 1.5, 1.5);
        p.drawEllipse(QPointF(10.5, 14), 2.3, 2.3);
        break;
    case Glyph::creditCard:
        p.setPen(stroke(color, 1.8));
        p.drawRoundedRect(QRectF(3, 5.5, 18, 13), 2, 2);
        p.drawLine(QPointF(3, 9.5), QPointF(21, 9.5));
        p.drawLine(QPointF(6.5, 15), QPointF(10.5, 15));
        break;
    case Glyph::gift:
        // A box with its lid, ribbon and bow.
        p.setPen(stroke(color, 1.8));
        p.drawRect(QRectF(4, 8.5, 16, 4));
        p.drawRect(QRectF(5.5, 12.5, 13, 8));
        p.drawLine(QPointF(12, 8.5), QPointF(12, 20.5));
        // Each loop is three quarters of a circle, open at its lower inner side; the two are
        // mirror images meeting at (12, 6.5) above the ribbon.
        p.drawArc(QRectF(7, 4, 5, 5), 0, 270 * 16);
        p.drawArc(QRectF(12, 4, 5, 5), -90 * 16, 270 * 16);
        break;
    case Glyph::stars: {
        // A large star and a small one.
        const auto star = [](QPointF centre, double outer, double inner) {
            QPolygonF points;
            for (int i = 0; i < 10; ++i) {
                // Ten points 36 degrees apart alternate between the outer and inner radius.
                // Starting at minus 90 degrees puts the first tip straight up, at (10, 5) for the
                // large star.
                const double angle = -std::numbers::pi / 2 + i * std::numbers::pi / 5;
                const double r = i % 2 == 0 ? outer : inner;
                points << QPointF(centre.x() + r * std::cos(angle), centre.y() + r * std::sin(angle));
            }
            return points;
        };
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        p.drawPolygon(star(QPointF(10, 13), 8, 3.4));
        p.drawPolygon(star(QPointF(18.5, 6), 3.6, 1.5));
        break;
    }
    case Glyph::edit: {
        // A pencil leaning right, its tip at the lower left.
        p.setPen(stroke(color, 2.0));
        // Without a brush the closed outline stays hollow, whatever brush the caller had set.
        p.setBrush(Qt::NoBrush);
        QPainterPath pencil;
        pencil.moveTo(4, 20);
        pencil.lineTo(4.8, 16);
        pencil.lineTo(15.5, 5.3);
        pencil.lineTo(18.7, 8.5);
        pencil.lineTo(8, 19.2);
        pencil.closeSubpath();
        p.drawPath(pencil);
        // This line parallels the pencil's blunt end, with both ends on its long edges, to mark
        // off the cap.
        p.drawLine(QPointF(13.4, 7.4), QPointF(16.6, 10.6));
        break;
    }
    case Glyph::print:
        // A printer: the paper tray on top, the body, the printed sheet below.
        p.setPen(stroke(color, 1.8));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(7, 3.5, 10, 5));
        p.drawRoundedRect(QRectF(3.5, 8.5, 17, 8.5), 2, 2);
        p.drawRect(QRectF(7, 13.5, 10, 7));
        break;
    case Glyph::share: {
        // Three nodes joined by two lines.
        p.setPen(stroke(color, 1.8));
        p.setBrush(Qt::NoBrush);
        // Both lines end on the rims of the nodes, about 2.6 from their centres, so they do not
        // show inside the hollow circles.
        p.drawLine(QPointF(8.3, 10.8), QPointF(15.7, 6.7));
        p.drawLine(QPointF(8.3, 13.2), QPointF(15.7, 17.3));
        p.drawEllipse(QPointF(18, 5.5), 2.6, 2.6);
        p.drawEllipse(QPointF(6, 12), 2.6, 2.6);
        p.drawEllipse(QPointF(18, 18.5), 2.6, 2.6);
        break;
    }
    }
    p.restore();
}

QPixmap GlyphIcon::pixmap(Glyph glyph, const QColor& color, int size, qreal dpr)
{
    // A ratio of zero, the default argument, or below means the application's own, or 1 without an
    // application object.
    if (dpr <= 0)
        dpr = qApp ? qApp->devicePixelRatio() : 1.0;
    // The image is measured in device pixels: size 24 at ratio 1.5 gives 36 x 36. Setting the
    // ratio before the painter opens lets the drawing below keep using 0 to 24.
    QPixmap pm(QSize(size, size) * dpr);
    pm.setDevicePixelRatio(dpr);
    // A new pixmap's contents are undefined, so it must be cleared before a glyph that covers part
    // of it is drawn.
    pm.fill(Qt::transparent);
    QPainter painter(&pm);
    paint(painter, glyph, color, QRectF(0, 0, size, size));
    return pm;
}

QIcon GlyphIcon::icon(Glyph glyph, const QColor& color, int size)
{
    // The icon holds a single pixmap in one colour, so a new colour or a larger size calls for a
    // new icon.
    return QIcon(pixmap(glyph, color, size));
}

}  // namespace brix
