/*
 * Draws a three-quarter arc that turns for as long as the widget is visible. Showing starts the
 * animation and hiding stops it, so a hidden ring costs no repaints; each new value only asks for
 * a repaint, and paintEvent reads the angle.
 */
#include "common_widgets/progress_ring.h"

#include <QPainter>
#include <QVariantAnimation>

namespace brix {

ProgressRing::ProgressRing(int diameter, double strokeWidth, QWidget* parent)
    : QWidget(parent), m_diameter(diameter), m_strokeWidth(strokeWidth), m_spin(new QVariantAnimation(this))
{
    setFixedSize(diameter, diameter);
    // Only drawing depends on this animation; nothing waits for it.
    m_spin->setStartValue(0);
    // 360 looks the same as 0, so the endless loop has no visible jump.
    m_spin->setEndValue(360);
    m_spin->setDuration(1000);
    m_spin->setLoopCount(-1);
    connect(m_spin, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));
}

void ProgressRing::setColor(const QColor& color)
{
    m_color = color;
    update();
}

void ProgressRing::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    m_spin->start();
}

void ProgressRing::hideEvent(QHideEvent* event)
{
    m_spin->stop();
    QWidget::hideEvent(event);
}

void ProgressRing::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPen pen(m_color.isValid() ? m_color : palette().color(QPalette::Highlight), m_strokeWidth);
    pen.setCapStyle(Qt::RoundCap);
    p.setPen(pen);
    const double inset = m_strokeWidth / 2 + 0.5;
    // Qt counts angles counterclockwise in sixteenths of a degree: at 90 the arc starts at -1440,
    // which turns it clockwise.
    const int start = -m_spin->currentValue().toInt();
    p.drawArc(QRectF(rect()).adjusted(inset, inset, -inset, -inset), start * 16, 270 * 16);
}

}  // namespace brix
