/*
 * Paints a rounded box with stacked translucent shadows, a fill and an optional border, all inside
 * the widget's own rectangle. The setters store their value and ask for a repaint or new margins;
 * shadowMargin feeds both updateMargins, which keeps child content clear, and paintEvent, which
 * insets the box by the same amount.
 */
#include "common_widgets/decorated_box.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace brix {

DecoratedBox::DecoratedBox(QWidget* parent) : QFrame(parent)
{
    setFrameShape(QFrame::NoFrame);
    setAttribute(Qt::WA_TranslucentBackground, false);
    m_decoration.color = QColor(Qt::transparent);
}

void DecoratedBox::setDecoration(const BoxDecoration& decoration)
{
    // Replaces fill, radius and shadows together, so earlier setFill and setRadius values are
    // lost; border and padding are kept apart and survive.
    m_decoration = decoration;
    updateMargins();
    update();
}

void DecoratedBox::setFill(const QColor& color)
{
    m_decoration.color = color;
    update();
}

void DecoratedBox::setRadius(double radius)
{
    m_decoration.borderRadius = CornerRadius::circular(radius);
    update();
}

void DecoratedBox::setBorder(const QColor& color, double width)
{
    m_borderColor = color;
    m_borderWidth = width;
    updateMargins();
    update();
}

void DecoratedBox::clearBorder()
{
    m_borderColor.reset();
    m_borderWidth = 0;
    updateMargins();
    update();
}

void DecoratedBox::setPadding(const EdgeInsets& padding)
{
    m_padding = padding;
    updateMargins();
}

int DecoratedBox::shadowMargin() const
{
    double extent = 0;
    // The widest reach of one shadow is reserved on all four sides: blur 12, spread 0 and offset
    // (0, 4) give 16.
    for (const BoxShadow& s : m_decoration.boxShadow)
        extent = std::max(extent, s.blurRadius + s.spreadRadius + std::max(std::abs(s.offsetX), std::abs(s.offsetY)));
    return static_cast<int>(std::ceil(extent));
}

void DecoratedBox::updateMargins()
{
    const int m = shadowMargin();
    const int b = static_cast<int>(std::ceil(m_borderWidth));
    setContentsMargins(m + b + static_cast<int>(std::lround(m_padding.left)),
                       m + b + static_cast<int>(std::lround(m_padding.top)),
                       m + b + static_cast<int>(std::lround(m_padding.right)),
                       m + b + static_cast<int>(std::lround(m_padding.bottom)));
}

void DecoratedBox::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const int m = shadowMargin();
    const QRectF box = QRectF(rect()).adjusted(m, m, -m, -m);
    // Only the top-left radius is read and used for all corners, capped at half the shorter side:
    // 30 on a 100 by 40 box becomes 20.
    const double radius = std::min(m_decoration.borderRadius.topLeft, std::min(box.width(), box.height()) / 2);

    // Each shadow as a few widening translucent rounded rectangles: a cheap blur.
    for (const BoxShadow& s : m_decoration.boxShadow) {
        // At least one step, so a shadow without blur does not divide by zero. Blur 4 gives four
        // layers, each with a quarter of the alpha, growing by 2, 1.5, 1 and 0.5; they overlap
        // most near the box.
        const int steps = std::max(1, static_cast<int>(std::ceil(s.blurRadius)));
        QColor c = s.color;
        const double alpha = c.alphaF() / steps;
        for (int i = steps; i >= 1; --i) {
            const double grow = s.spreadRadius + s.blurRadius * i / steps / 2.0;
            c.setAlphaF(static_cast<float>(alpha));
            p.setPen(Qt::NoPen);
            p.setBrush(c);
            const QRectF r = box.translated(s.offsetX, s.offsetY).adjusted(-grow, -grow, grow, grow);
            p.drawRoundedRect(r, radius + grow, radius + grow);
        }
    }

    p.setBrush(m_decoration.color);
    if (m_borderColor && m_borderWidth > 0) {
        p.setPen(QPen(*m_borderColor, m_borderWidth));
        // A pen is centred on its path, so moving the path in by half the width keeps the border
        // inside the box: width 2 and radius 10 draw at inset 1 with radius 9.
        const double h = m_borderWidth / 2;
        p.drawRoundedRect(box.adjusted(h, h, -h, -h), std::max(0.0, radius - h), std::max(0.0, radius - h));
    } else {
        p.setPen(Qt::NoPen);
        p.drawRoundedRect(box, radius, radius);
    }
}

}  // namespace brix
