#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QRectF>

class QPainter;

namespace brix {

// Draws a switch of 52 by 32 centred in `area`, as ToggleSwitch shows itself: for lists
// that paint their switches instead of holding one widget per row. An invalid `active`
// takes the theme's primary colour; `halo` marks focus or hover.
void paintToggleSwitch(QPainter& p, const QRectF& area, bool on, bool enabled, bool halo, const QColor& active = {});

// A Material on/off switch. Colours follow the active theme; `activeColor` is the track
// colour when on.
class ToggleSwitch : public QAbstractButton {
    Q_OBJECT
public:
    explicit ToggleSwitch(QWidget* parent = nullptr);

    void setActiveColor(const QColor& color);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override;

private:
    QColor m_activeColor;
};

}  // namespace brix
