/*
 * Declares a fixed-size ring whose angle lives in m_spin, a child animation that the show and hide
 * events start and stop.
 */
#pragma once

#include <QColor>
#include <QWidget>

class QVariantAnimation;

namespace brix {

// An indeterminate circular progress indicator.
class ProgressRing : public QWidget {
    Q_OBJECT
public:
    ProgressRing(int diameter, double strokeWidth, QWidget* parent = nullptr);

    void setColor(const QColor& color);
    QSize sizeHint() const override { return {m_diameter, m_diameter}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    int m_diameter;
    double m_strokeWidth;
    // Invalid until setColor is called; the palette's highlight colour is drawn then.
    QColor m_color;
    QVariantAnimation* m_spin;
};

}  // namespace brix
