#pragma once

#include <QAbstractButton>
#include <QColor>

namespace brix {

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
