#include "platform/desktop/widget_desktop_window.h"

#include <QCloseEvent>
#include <QTimer>

namespace brix {

WidgetDesktopWindow::WidgetDesktopWindow(QWidget* window, QObject* parent)
    : QObject(parent), window_(window)
{
    if (window_)
        window_->installEventFilter(this);
}

WidgetDesktopWindow::~WidgetDesktopWindow()
{
    if (window_)
        window_->removeEventFilter(this);
}

void WidgetDesktopWindow::setPreventClose(bool prevent)
{
    preventClose_ = prevent;
}

void WidgetDesktopWindow::setCloseRequestedHandler(std::function<void()> handler)
{
    handler_ = std::move(handler);
}

void WidgetDesktopWindow::destroy()
{
    if (!window_)
        return;
    destroying_ = true;
    window_->close();
    destroying_ = false;
}

bool WidgetDesktopWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == window_ && event->type() == QEvent::Close && preventClose_ && !destroying_) {
        event->ignore();
        if (handler_) {
            // Outside the event handler: the handler may destroy the window.
            QTimer::singleShot(0, this, [this] {
                if (handler_)
                    handler_();
            });
        }
        return true;
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace brix
