/*
 * Draws the small line icons of the unpaid-order screens and formats their numbers. The painting
 * function works straight on a caller's painter, and the icon function runs it on a transparent
 * pixmap to get a QIcon. The number text is left to NumberFormatter.
 */
#include "features/reports/presentation/unpaid_orders/unpaid_order_look.h"

#include "core/utils/number_formatter.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace brix {

void paintUnpaidGlyph(QPainter& painter, UnpaidGlyph glyph, const QColor& color, const QRectF& box)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal side = std::min(box.width(), box.height());
    // Moves the origin to the corner of the largest centred square, then scales so that 24 units
    // span it. A 48 x 24 box gives side 24, a shift of 12 to the right and a scale of 1.
    painter.translate(box.center().x() - side / 2, box.center().y() - side / 2);
    painter.scale(side / 24.0, side / 24.0);
    // The width is in grid units and grows with the glyph: 2.2 becomes 4.4 at a side of 48.
    QPen pen(color, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    switch (glyph) {
    case UnpaidGlyph::chevronRight:
        painter.drawPolyline(QPolygonF({QPointF(9, 5.5), QPointF(15.5, 12), QPointF(9, 18.5)}));
        break;
    case UnpaidGlyph::chevronDown:
        painter.drawPolyline(QPolygonF({QPointF(5.5, 9), QPointF(12, 15.5), QPointF(18.5, 9)}));
        break;
    case UnpaidGlyph::receipt: {
        // A slip with a zigzag foot and three lines of text.
        pen.setWidthF(1.8);
        painter.setPen(pen);
        QPainterPath slip;
        slip.moveTo(5, 3);
        slip.lineTo(19, 3);
        slip.lineTo(19, 21);
        for (int i = 0; i < 4; ++i) {
            // Walks the foot from right to left: up to x 17.25, down to 15.5, and so on until the
            // fourth tooth ends at x 5, below the starting corner.
            slip.lineTo(19 - 1.75 - 3.5 * i, 19.5);
            slip.lineTo(19 - 3.5 * (i + 1), 21);
        }
        slip.closeSubpath();
        painter.drawPath(slip);
        painter.drawLine(QPointF(8.5, 8), QPointF(15.5, 8));
        painter.drawLine(QPointF(8.5, 11.5), QPointF(15.5, 11.5));
        painter.drawLine(QPointF(8.5, 15), QPointF(12.5, 15));
        break;
    }
    case UnpaidGlyph::filterList:
        painter.drawLine(QPointF(4, 7), QPointF(20, 7));
        painter.drawLine(QPointF(7, 12), QPointF(17, 12));
        painter.drawLine(QPointF(10, 17), QPointF(14, 17));
        break;
    }
    painter.restore();
}

QIcon unpaidGlyphIcon(UnpaidGlyph glyph, const QColor& color, int size)
{
    const qreal ratio = qApp ? qApp->devicePixelRatio() : 1.0;
    // Size 20 at ratio 2 makes 40 x 40 device pixels, still painted in 20 x 20 logical units.
    QPixmap pixmap(QSize(size, size) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    paintUnpaidGlyph(painter, glyph, color, QRectF(0, 0, size, size));
    painter.end();
    return QIcon(pixmap);
}

QString unpaidMoneyText(double value)
{
    return NumberFormatter::formatNumber(value);
}

}  // namespace brix
