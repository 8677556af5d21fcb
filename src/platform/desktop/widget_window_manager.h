#pragma once

#include "platform/desktop/window_manager.h"

#include <QPointer>
#include <QWidget>

namespace brix {

// WindowManager over a top-level QWidget. Hiding the title bar makes the window frameless;
// the maximise events follow the widget's window-state changes.
class WidgetWindowManager final : public WindowManager {
    Q_OBJECT
public:
    explicit WidgetWindowManager(QWidget* window, QObject* parent = nullptr);
    ~WidgetWindowManager() override;

    void setTitleBarStyleHidden(bool windowButtonVisible) override;
    void setBackgroundColor(const QColor& color) override;
    bool isMaximized() const override;
    void minimize() override;
    void maximize() override;
    void unmaximize() override;
    void close() override;
    void startDragging() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget& window() const;

    QPointer<QWidget> m_window;
    bool m_wasMaximized = false;
};

}  // namespace brix
