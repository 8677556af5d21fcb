/*
 * Dispatches window chrome calls by method name. Hiding the caption buttons is accepted without
 * effect, the dark mode call reaches the window manager on Windows only, and an unknown name
 * throws on every platform.
 */
#include "platform/desktop/window_chrome_channel.h"

#include <QWidget>

#include <stdexcept>

#ifdef Q_OS_WIN
#include <windows.h>

#include <dwmapi.h>
#endif

namespace brix {

void NativeWindowChromeChannel::invokeMethod(const QString& method, const Json& arguments)
{
    if (method == QLatin1String("hideNativeCaptionButtons"))
        return;
    if (method != QLatin1String("setImmersiveDarkMode"))
        throw std::invalid_argument("window_chrome: unknown method " + method.toStdString());
    // Arguments that are not an object, such as the default null, count as false.
    const bool enabled = arguments.is_object() && arguments.value("enabled", false);
#ifdef Q_OS_WIN
    if (!m_window)
        return;
    const BOOL value = enabled ? TRUE : FALSE;
    constexpr DWORD useImmersiveDarkMode = 20;
    // winId() creates the native window if the widget has none yet.
    const auto hwnd = reinterpret_cast<HWND>(m_window->winId());
    if (FAILED(DwmSetWindowAttribute(hwnd, useImmersiveDarkMode, &value, sizeof(value))))
        throw std::runtime_error("window_chrome: DwmSetWindowAttribute failed");
#else
    Q_UNUSED(enabled);
    Q_UNUSED(m_window);
#endif
}

}  // namespace brix
