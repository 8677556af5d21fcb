#pragma once

#include "platform/desktop/desktop_window.h"
#include "platform/desktop/window_close_request_filter.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>

class QWindow;

namespace brix {

// DesktopWindow over a top-level QWidget: intercepts its close events (title-bar button,
// Alt+F4, QWidget::close()) with an event filter.
//
// The window manager sends Alt+F4 to the window in front. When that is a modal window over
// this one which refuses the close (a progress dialog that cannot be dismissed), the request
// is this window's: it is closed as its own close button closes it. The window system drops
// close requests for a window that a modal one blocks, so nobody else would answer it.
//
// For the same reason a close request sent to this window while a modal one blocks it (from
// a taskbar, a pager or a script) is taken from the window system's own events where it
// can be seen (X11) and closes the window as its own close button does.
class WidgetDesktopWindow final : public QObject, public DesktopWindow {
    Q_OBJECT
public:
    explicit WidgetDesktopWindow(QWidget* window, QObject* parent = nullptr);
    // `closeAtoms`: how the window system's close requests are told apart; without them none
    // is watched.
    WidgetDesktopWindow(QWidget* window, std::optional<WindowCloseRequestFilter::Atoms> closeAtoms,
                        QObject* parent = nullptr);
    ~WidgetDesktopWindow() override;

    void setPreventClose(bool prevent) override;
    bool isPreventClose() const override { return m_preventClose; }
    void setCloseRequestedHandler(std::function<void()> handler) override;
    void destroy() override;

    QWidget* widget() const { return m_window; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The window system asked `window` to close.
    void followCloseOf(QWindow* window);
    bool isInFront(const QWidget* widget) const;
    // The window system asked the window `nativeId` to close.
    void followCloseRequestTo(quintptr nativeId);
    bool isBlockedByModal() const;

    QPointer<QWidget> m_window;
    std::function<void()> m_handler;
    std::unique_ptr<WindowCloseRequestFilter> m_closeRequests;
    bool m_preventClose = false;
    bool m_destroying = false;
};

}  // namespace brix
