#include "platform/desktop/widget_desktop_window.h"

#include <QCloseEvent>
#include <QTimer>

namespace brix {

WidgetDesktopWindow::WidgetDesktopWindow(QWidget* window, QObject* parent)
    : QObject(parent), m_window(window)
{
    if (m_window)
        m_window->installEventFilter(this);
}

WidgetDesktopWindow::~WidgetDesktopWindow()
{
    if (m_window)
        m_window->removeEventFilter(this);
}

void WidgetDesktopWindow::setPreventClose(bool prevent)
{
    m_preventClose = prevent;
}

void WidgetDesktopWindow::setCloseRequestedHandler(std::function<void()> handler)
{
    m_handler = std::move(handler);
}

void WidgetDesktopWindow::destroy()
{
    if (!m_window)
        return;
    m_destroying = true;
    m_window->close();
    m_destroying = false;
}

bool WidgetDesktopWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_window && event->type() == QEvent::Close && m_preventClose && !m_destroying) {
        event->ignore();
        if (m_handler) {
            // Outside the event handler: the handler may destroy the window.
            QTimer::singleShot(0, this, [this] {
                if (m_handler)
                    m_handler();
            });
        }
        return true;
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace brix
