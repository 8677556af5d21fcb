/*
 * Holds back or forwards close requests for one top-level widget. Two sources feed it: Qt close
 * events, seen through a filter on both the application and the window, and native requests that
 * Qt would drop because a modal blocks the window. Both routes end in QWidget::close(), so the
 * close event passes through eventFilter, where the prevent flag decides whether the window closes
 * or the handler is called instead.
 */
#include "platform/desktop/widget_desktop_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QTimer>
#include <QWindow>

namespace brix {

WidgetDesktopWindow::WidgetDesktopWindow(QWidget* window, QObject* parent)
    : WidgetDesktopWindow(window, WindowCloseRequestFilter::x11Atoms(), parent)
{
}

WidgetDesktopWindow::WidgetDesktopWindow(QWidget* window, std::optional<WindowCloseRequestFilter::Atoms> closeAtoms,
                                         QObject* parent)
    : QObject(parent), m_window(window)
{
    if (m_window)
        m_window->installEventFilter(this);
    // The window system's close requests reach the windows' QWindow objects first.
    if (auto* app = QCoreApplication::instance())
        app->installEventFilter(this);
    if (closeAtoms) {
        QPointer<WidgetDesktopWindow> self(this);
        m_closeRequests = std::make_unique<WindowCloseRequestFilter>(*closeAtoms, [self](quintptr nativeId) {
            if (self)
                self->followCloseRequestTo(nativeId);
        });
        if (auto* app = QCoreApplication::instance())
            app->installNativeEventFilter(m_closeRequests.get());
    }
}

WidgetDesktopWindow::~WidgetDesktopWindow()
{
    if (m_closeRequests) {
        if (auto* app = QCoreApplication::instance())
            app->removeNativeEventFilter(m_closeRequests.get());
    }
    if (m_window)
        m_window->removeEventFilter(this);
    if (auto* app = QCoreApplication::instance())
        app->removeEventFilter(this);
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
    // close() delivers its event before it returns, so the flag needs to be set just around this
    // call. It lets the event past eventFilter even while closing is prevented.
    m_destroying = true;
    m_window->close();
    m_destroying = false;
}

bool WidgetDesktopWindow::isInFront(const QWidget* widget) const
{
    if (widget->windowModality() == Qt::ApplicationModal)
        return true;
    if (widget->windowModality() != Qt::WindowModal)
        return false;
    // Climbs window by window. For a dialog B over a dialog A over this window, the first owner is
    // A, the next is the parent of A's window, which is m_window.
    for (const QWidget* owner = widget->parentWidget(); owner; owner = owner->window()->parentWidget()) {
        if (owner->window() == m_window)
            return true;
    }
    return false;
}

void WidgetDesktopWindow::followCloseOf(QWindow* window)
{
    if (!m_window || window == m_window->windowHandle())
        return;
    // The application's filter runs before the window in front has handled its close event, so its
    // answer is not known yet. The widget is remembered here and looked at again from the event
    // loop.
    QPointer<QWidget> front;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->windowHandle() == window && widget != m_window && widget->isVisible() && isInFront(widget))
            front = widget;
    }
    if (!front)
        return;
    // Once the window in front has answered: still there, it refused.
    QTimer::singleShot(0, this, [this, front] {
        if (front && front->isVisible() && m_window && m_window->isVisible())
            m_window->close();
    });
}

bool WidgetDesktopWindow::isBlockedByModal() const
{
    const QWidget* modal = QApplication::activeModalWidget();
    return modal && modal != m_window && modal->isVisible() && isInFront(modal);
}

void WidgetDesktopWindow::followCloseRequestTo(quintptr nativeId)
{
    // internalWinId() does not create a native window as winId() would; it is 0 while there is
    // none.
    if (!m_window || m_window->internalWinId() != WId(nativeId) || !isBlockedByModal())
        return;
    // Qt drops this request once the filter returns; the window is closed afterwards, as its
    // own close button closes it (which a modal in front does not stop).
    QTimer::singleShot(0, this, [this] {
        // Checked again because the modal may have gone since the request arrived; in that case
        // nothing is closed.
        if (m_window && m_window->isVisible() && isBlockedByModal())
            m_window->close();
    });
}

bool WidgetDesktopWindow::eventFilter(QObject* watched, QEvent* event)
{
    // Widgets get close events of their own through the same application filter. isWindowType()
    // holds for QWindow objects only, which makes the cast valid.
    if (event->type() == QEvent::Close && watched->isWindowType())
        followCloseOf(static_cast<QWindow*>(watched));
    if (watched == m_window && event->type() == QEvent::Close && m_preventClose && !m_destroying) {
        event->ignore();
        if (m_handler) {
            // Outside the event handler: the handler may destroy the window.
            QTimer::singleShot(0, this, [this] {
                if (m_handler)
                    m_handler();
            });
        }
        // The application's filter sees the event first, and returning true stops it there. The
        // filter on the window itself is then not reached, so the handler is queued once for each
        // close.
        return true;
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace brix
