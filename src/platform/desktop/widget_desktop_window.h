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
    bool isPreventClose() const override { return preventClose_; }
    void setCloseRequestedHandler(std::function<void()> handler) override;
    void destroy() override;

    QWidget* widget() const { return window_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> window_;
    std::function<void()> handler_;
    bool preventClose_ = false;
    bool destroying_ = false;
};

}  // namespace brix
