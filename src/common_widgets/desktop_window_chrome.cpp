/*
 * Keeps a desktop window's frame in step with the theme and floats caption buttons over its
 * content. DesktopWindowChromeSync waits for its first show, then pushes title bar, background and
 * dark mode to the window manager and channel, and again on theme changes.
 * DesktopWindowCaptionOverlay lays its child over the full area and puts the buttons back in the
 * corner, on top, after resizes, added children and layout requests.
 */
#include "common_widgets/desktop_window_chrome.h"

#include "core/theme/active_theme.h"
#include "core/theme/app_theme_data.h"
#include "platform/desktop/desktop_window_caption_buttons.h"
#include "platform/desktop/window_chrome_channel.h"
#include "platform/desktop/window_manager.h"

#include <QChildEvent>
#include <QDebug>
#include <QVBoxLayout>

#include <exception>
#include <functional>

namespace brix {

namespace {

// Turns an exception from the platform call into a debug line and false, so a failing call cannot
// escape into Qt's event handling.
bool attempt(const char* what, const std::function<void()>& call)
{
    try {
        call();
        return true;
    } catch (const std::exception& e) {
        qDebug("DesktopWindowChrome: %s failed: %s", what, e.what());
    } catch (...) {
        qDebug("DesktopWindowChrome: %s failed", what);
    }
    return false;
}

void fill(QWidget* host, QWidget* child)
{
    auto* layout = new QVBoxLayout(host);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The layout reparents the child to host, which then owns it; a null child leaves the host
    // empty.
    if (child)
        layout->addWidget(child);
}

}  // namespace

void applyHiddenDesktopTitleBar(WindowManager& windowManager, WindowChromeChannel& channel)
{
    // Two separate attempts, so the native buttons are still hidden when the title bar call
    // throws.
    attempt("setTitleBarStyle", [&] { windowManager.setTitleBarStyleHidden(false); });
    attempt("hideNativeCaptionButtons", [&] { channel.invokeMethod(QStringLiteral("hideNativeCaptionButtons")); });
}

Brightness activeThemeBrightness()
{
    const auto theme = ActiveTheme::instance().data();
    return theme ? theme->colorScheme.brightness : Brightness::light;
}

DesktopWindowChromeSync::DesktopWindowChromeSync(QWidget* child, std::shared_ptr<WindowManager> windowManager,
                                                 std::shared_ptr<WindowChromeChannel> channel, QWidget* parent)
    : QWidget(parent), m_windowManager(std::move(windowManager)), m_channel(std::move(channel))
{
    setObjectName(QStringLiteral("desktopWindowChromeSync"));
    fill(this, child);
    connect(&ActiveTheme::instance(), &ActiveTheme::changed, this, [this] {
        // Theme changes before the first show are skipped; showEvent reads whatever theme is
        // active by then.
        if (m_shown)
            syncIfNeeded();
    });
}

void DesktopWindowChromeSync::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!m_shown) {
        m_shown = true;
        syncIfNeeded();
    }
}

void DesktopWindowChromeSync::syncIfNeeded()
{
    const Brightness brightness = activeThemeBrightness();
    const QColor surface = AppThemeData::current().colors().surface;
    // Both optionals start empty and an empty one equals no value, so the first call gets past
    // this check. Later, a new surface colour alone is enough to apply everything again.
    if (m_appliedBrightness == brightness && m_appliedSurface == surface)
        return;
    // Remembered before applying: a theme whose chrome failed is not tried again.
    m_appliedBrightness = brightness;
    m_appliedSurface = surface;
    if (!m_windowManager || !m_channel)
        return;
    // Each step ends the synchronisation quietly when it fails.
    applyHiddenDesktopTitleBar(*m_windowManager, *m_channel);
    // Failures while hiding the title bar were already swallowed and do not stop here; only a
    // failed background call skips the dark mode step.
    if (!attempt("setBackgroundColor", [&] { m_windowManager->setBackgroundColor(surface); }))
        return;
    Json arguments = Json::object();
    // Sent for light themes too, as false, so going from dark back to light switches the dark
    // frame off.
    arguments["enabled"] = brightness == Brightness::dark;
    attempt("setImmersiveDarkMode",
            [&] { m_channel->invokeMethod(QStringLiteral("setImmersiveDarkMode"), arguments); });
}

DesktopWindowCaptionOverlay::DesktopWindowCaptionOverlay(QWidget* child, std::shared_ptr<WindowManager> windowManager,
                                                         QWidget* parent)
    : QWidget(parent), m_windowManager(std::move(windowManager))
{
    setObjectName(QStringLiteral("desktopWindowCaptionOverlay"));
    fill(this, child);
    // The buttons get a plain pointer; the overlay's shared pointer holds the manager. They are
    // created after fill() and raised, and are not in the layout, so they lie over the child.
    m_buttons = new DesktopWindowCaptionButtons(m_windowManager.get(), activeThemeBrightness() == Brightness::dark, this);
    m_buttons->adjustSize();
    m_buttons->raise();
    connect(&ActiveTheme::instance(), &ActiveTheme::changed, this,
            [this] { m_buttons->setDark(activeThemeBrightness() == Brightness::dark); });
}

void DesktopWindowCaptionOverlay::placeButtons()
{
    // Adding the child and creating the buttons both send ChildAdded from within the constructor,
    // before m_buttons is set.
    if (!m_buttons)
        return;
    const QSize size = m_buttons->sizeHint();
    // Flush with the top-right corner: an overlay 1000 wide with buttons 140 wide puts them at x
    // 860.
    m_buttons->setGeometry(width() - size.width(), 0, size.width(), size.height());
    m_buttons->raise();
}

void DesktopWindowCaptionOverlay::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeButtons();
}

// Pages added later must not cover the buttons.
bool DesktopWindowCaptionOverlay::event(QEvent* event)
{
    // The base class handles the event first and its answer is returned, so placing the buttons
    // does not change how the event counts.
    const bool handled = QWidget::event(event);
    if (event->type() == QEvent::ChildAdded || event->type() == QEvent::LayoutRequest)
        placeButtons();
    return handled;
}

}  // namespace brix
