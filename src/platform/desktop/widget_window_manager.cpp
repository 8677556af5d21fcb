/*
 * Carries out window chrome requests on a top-level widget and reports when its maximised state
 * changes. The requests go through window(), which throws once the widget has been destroyed. The
 * signals come from the widget's own state events, so a change made by the user or the window
 * system is reported just like one made through maximize().
 */
#include "platform/desktop/widget_window_manager.h"

#include <QEvent>
#include <QWindow>

#include <stdexcept>

namespace brix {

WidgetWindowManager::WidgetWindowManager(QWidget* window, QObject* parent)
    : WindowManager(parent), m_window(window)
{
    if (m_window) {
        // Taken before the filter is installed, so that a window that starts maximised emits
        // nothing until it leaves that state.
        m_wasMaximized = m_window->isMaximized();
        m_window->installEventFilter(this);
    }
}

WidgetWindowManager::~WidgetWindowManager()
{
    if (m_window)
        m_window->removeEventFilter(this);
}

QWidget& WidgetWindowManager::window() const
{
    if (!m_window)
        throw std::runtime_error("WidgetWindowManager: the window is gone");
    return *m_window;
}

void WidgetWindowManager::setTitleBarStyleHidden(bool windowButtonVisible)
{
    Q_UNUSED(windowButtonVisible);  // a frameless window has no native buttons to show
    QWidget& w = window();
    // Setting the flag again would hide and reshow the window for nothing.
    if (w.windowFlags().testFlag(Qt::FramelessWindowHint))
        return;
    // Changing the flags hides the window; show it again in the state it had.
    const bool visible = w.isVisible();
    w.setWindowFlag(Qt::FramelessWindowHint, true);
    if (visible)
        w.show();
}

void WidgetWindowManager::setBackgroundColor(const QColor& color)
{
    QWidget& w = window();
    QPalette palette = w.palette();
    palette.setColor(QPalette::Window, color);
    w.setPalette(palette);
    w.setAutoFillBackground(true);
}

bool WidgetWindowManager::isMaximized() const
{
    return window().isMaximized();
}

void WidgetWindowManager::minimize()
{
    window().showMinimized();
}

void WidgetWindowManager::maximize()
{
    window().showMaximized();
}

void WidgetWindowManager::unmaximize()
{
    window().showNormal();
}

void WidgetWindowManager::close()
{
    window().close();
}

void WidgetWindowManager::startDragging()
{
    QWindow* handle = window().windowHandle();
    if (!handle || !handle->startSystemMove())
        throw std::runtime_error("WidgetWindowManager: the platform cannot move the window");
}

bool WidgetWindowManager::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_window && event->type() == QEvent::WindowStateChange) {
        const bool now = m_window->isMaximized();
        // The event also comes for other state changes. Minimising a maximised window keeps its
        // maximised bit, so the value stays true and no signal is sent.
        if (now != m_wasMaximized) {
            // Stored before emitting, so that a slot which changes the state again is compared
            // with the new value.
            m_wasMaximized = now;
            if (now)
                emit maximized();
            else
                emit unmaximized();
        }
    }
    return WindowManager::eventFilter(watched, event);
}

}  // namespace brix
