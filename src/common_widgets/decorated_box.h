#pragma once

#include "core/theme/app_theme_data.h"

#include <QFrame>

#include <optional>

namespace brix {

// A box drawn from a decoration: fill, rounded corners, optional border and shadows. The
// shadows are drawn inside the widget, in a margin kept free around the box.
class DecoratedBox : public QFrame {
    Q_OBJECT
public:
    explicit DecoratedBox(QWidget* parent = nullptr);

    void setDecoration(const BoxDecoration& decoration);
    void setFill(const QColor& color);
    void setRadius(double radius);
    void setBorder(const QColor& color, double width);
    void clearBorder();
    // Padding inside the box (the shadow margin is added to it).
    void setPadding(const EdgeInsets& padding);

    const BoxDecoration& decoration() const { return m_decoration; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void updateMargins();
    int shadowMargin() const;

    BoxDecoration m_decoration;
    std::optional<QColor> m_borderColor;
    double m_borderWidth = 0;
    EdgeInsets m_padding;
};

}  // namespace brix
