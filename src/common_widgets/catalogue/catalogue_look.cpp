/*
 * Chooses ink colours by measured contrast and draws line icons as vectors. Both ink functions
 * hand an ordered list of colours to one search, which takes the first that reaches a ratio of 4.5
 * against the background and otherwise falls back to black or white. The icon functions build on
 * each other: the icon wraps the pixmap, and the pixmap is filled by the same painting function
 * that widgets call directly. Nothing is cached here, so callers ask again when the theme changes.
 */
#include "common_widgets/catalogue/catalogue_look.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace brix {

namespace {

// The WCAG relative luminance, from 0 for black to 1 for white: each sRGB channel is made linear,
// then weighted. Alpha is ignored, so a translucent colour counts as if it were opaque.
double relativeLuminance(const QColor& color)
{
    const auto channel = [](double c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    const QColor rgb = color.toRgb();
    return 0.2126 * channel(rgb.redF()) + 0.7152 * channel(rgb.greenF()) + 0.0722 * channel(rgb.blueF());
}

QColor firstLegible(const QColor& background, std::initializer_list<QColor> candidates)
{
    for (const QColor& candidate : candidates) {
        if (candidate.isValid() && contrastRatio(candidate, background) >= 4.5)
            return candidate;
    }
    // The darker or the lighter end, whichever reads.
    return relativeLuminance(background) > 0.18 ? QColor(Qt::black) : QColor(Qt::white);
}

QPen catalogueStroke(const QColor& color, double width)
{
    QPen pen(color, width);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    return pen;
}

}  // namespace

// Symmetric in its arguments, from 1 for equal luminance to 1.05 / 0.05 = 21 for black and white.
double contrastRatio(const QColor& a, const QColor& b)
{
    const double la = relativeLuminance(a);
    const double lb = relativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Surface colours are tried as ink as well: a dark theme's text is too pale for a light page, but
// its surface can be dark enough.
QColor catalogueInkOn(const QColor& background, const AppColors& colors)
{
    return firstLegible(background, {colors.textPrimary, colors.onSurface, colors.onBackground, colors.surface,
                                     colors.background, AppColors::light().textPrimary});
}

// The last candidate is the primary ink, which reaches 4.5 on any background, so this search ends
// before its own black or white fallback.
QColor catalogueSecondaryInkOn(const QColor& background, const AppColors& colors)
{
    return firstLegible(background, {colors.textSecondary, colors.onSurfaceVariant,
                                     AppColors::light().textSecondary, catalogueInkOn(background, colors)});
}

// Shapes are given on a 24 by 24 grid and scaled to the box, stroke included: in a box of 20 the
// pen of 2 becomes about 1.67 wide. A box that is not square stretches the glyph. save() and
// restore() keep the caller's pen, brush and transform unchanged.
void paintCatalogueGlyph(QPainter& p, CatalogueGlyph glyph, const QColor& color, const QRectF& box)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(box.topLeft());
    p.scale(box.width() / 24.0, box.height() / 24.0);
    p.setBrush(Qt::NoBrush);
    p.setPen(catalogueStroke(color, 2));
    switch (glyph) {
    case CatalogueGlyph::add:
        p.drawLine(QPointF(12, 5), QPointF(12, 19));
        p.drawLine(QPointF(5, 12), QPointF(19, 12));
        break;
    case CatalogueGlyph::addCircle:
        p.drawEllipse(QPointF(12, 12), 9, 9);
        p.drawLine(QPointF(12, 8), QPointF(12, 16));
        p.drawLine(QPointF(8, 12), QPointF(16, 12));
        break;
    case CatalogueGlyph::search:
        p.drawEllipse(QPointF(10.5, 10.5), 5.5, 5.5);
        p.drawLine(QPointF(14.6, 14.6), QPointF(19.5, 19.5));
        break;
    case CatalogueGlyph::code:
        p.drawPolyline(QPolygonF({QPointF(8.5, 7), QPointF(3.5, 12), QPointF(8.5, 17)}));
        p.drawPolyline(QPolygonF({QPointF(15.5, 7), QPointF(20.5, 12), QPointF(15.5, 17)}));
        break;
    case CatalogueGlyph::ruler:
        p.drawRoundedRect(QRectF(2.5, 8, 19, 8), 1.5, 1.5);
        // The ticks alternate in length. Comparing doubles with == works because x takes exactly
        // these literals.
        for (double x : {6.5, 10.5, 14.5, 18.5})
            p.drawLine(QPointF(x, 8), QPointF(x, x == 10.5 || x == 18.5 ? 12.5 : 11));
        break;
    // The braces give the path its own scope; without them the later case labels would jump over
    // its initialisation, which C++ rejects.
    case CatalogueGlyph::product: {
        QPainterPath box3d;
        box3d.moveTo(12, 3);
        box3d.lineTo(20, 7.5);
        box3d.lineTo(20, 16.5);
        box3d.lineTo(12, 21);
        box3d.lineTo(4, 16.5);
        box3d.lineTo(4, 7.5);
        box3d.closeSubpath();
        p.drawPath(box3d);
        p.drawPolyline(QPolygonF({QPointF(4, 7.5), QPointF(12, 12), QPointF(20, 7.5)}));
        p.drawLine(QPointF(12, 12), QPointF(12, 21));
        break;
    }
    case CatalogueGlyph::error:
        p.drawEllipse(QPointF(12, 12), 9, 9);
        p.drawLine(QPointF(12, 7.5), QPointF(12, 13));
        // The dot is filled without a pen, since a stroke would add half its width to the radius
        // of 1.3.
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        p.drawEllipse(QPointF(12, 16.5), 1.3, 1.3);
        break;
    case CatalogueGlyph::photo:
        p.drawRoundedRect(QRectF(3.5, 4.5, 17, 15), 2, 2);
        p.drawPolyline(QPolygonF({QPointF(3.5, 17), QPointF(9, 11.5), QPointF(13, 15.5), QPointF(15.5, 13),
                                  QPointF(20.5, 18)}));
        p.drawEllipse(QPointF(15.5, 8.8), 1.6, 1.6);
        break;
    case CatalogueGlyph::chevronRight:
        p.drawPolyline(QPolygonF({QPointF(9.5, 6), QPointF(15.5, 12), QPointF(9.5, 18)}));
        break;
    case CatalogueGlyph::arrowBack:
        p.drawLine(QPointF(5, 12), QPointF(19.5, 12));
        p.drawPolyline(QPolygonF({QPointF(11, 6), QPointF(5, 12), QPointF(11, 18)}));
        break;
    }
    p.restore();
}

// Allocates device pixels but draws in logical ones: size 24 at a ratio of 1.5 gives a pixmap of
// 36 by 36, still painted as 24 by 24. The transparent fill is needed because a new pixmap's
// content is undefined.
QPixmap catalogueGlyphPixmap(CatalogueGlyph glyph, const QColor& color, int size)
{
    const qreal dpr = qApp ? qApp->devicePixelRatio() : 1.0;
    QPixmap pixmap(QSize(size, size) * dpr);
    pixmap.setDevicePixelRatio(dpr);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    paintCatalogueGlyph(painter, glyph, color, QRectF(0, 0, size, size));
    return pixmap;
}

QIcon catalogueGlyphIcon(CatalogueGlyph glyph, const QColor& color, int size)
{
    return QIcon(catalogueGlyphPixmap(glyph, color, size));
}

}  // namespace brix
