#pragma once

#include <QPoint>
#include <QPointer>
#include <QWidget>

#include <optional>

namespace brix {

class WindowManager;

// The window's own title bar: the content inside a drag area (press and drag moves the
// window, a double click maximises or restores it; clicks on the content's buttons stay
// theirs), then an empty strip at the right end where the caption buttons are drawn.
class CustomTitleBar : public QWidget {
    Q_OBJECT
public:
    static constexpr int captionButtonsWidth = 138;

    CustomTitleBar(QWidget* content, WindowManager* windowManager, QWidget* parent = nullptr);

    void setBackgroundColor(const QColor& color);
    QColor backgroundColor() const { return m_background; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    QPointer<WindowManager> m_windowManager;
    QColor m_background;
    std::optional<QPoint> m_pressedAt;
};

}  // namespace brix
