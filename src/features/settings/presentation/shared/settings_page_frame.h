#pragma once

#include <QWidget>

#include <functional>

namespace brix {

struct SettingsColors;

// Paints its background over the whole area and centres the child: at most 1180 wide with
// 28 at the sides on desktop, 960 and 20 on tablet, the full width on phones; no margin at
// the top or bottom. The background is picked from the settings colours at each paint.
class SettingsPageFrame : public QWidget {
public:
    using Background = std::function<QColor(const SettingsColors&)>;

    SettingsPageFrame(QWidget* child, Background background, QWidget* parent = nullptr);

    QWidget* child() const { return m_child; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void place();

    QWidget* m_child;
    Background m_background;
};

}  // namespace brix
