#pragma once

#include "platform/desktop/desktop_window.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

namespace brix {

// DesktopWindow over a top-level QWidget: intercepts its close events (title-bar button,
// Alt+F4, QWidget::close()) with an event filter.
class WidgetDesktopWindow final : public QObject, public DesktopWindow {
    Q_OBJECT
public:
    explicit WidgetDesktopWindow(QWidget* window, QObject* parent = nullptr);
    ~WidgetDesktopWindow() override;

    void setPreventClose(bool prevent) override;
    bool isPreventClose() const override { return m_preventClose; }
    void setCloseRequestedHandler(std::function<void()> handler) override;
    void destroy() override;

    QWidget* widget() const { return m_window; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> m_window;
    std::function<void()> m_handler;
    bool m_preventClose = false;
    bool m_destroying = false;
};

}  // namespace brix
