#pragma once

#include "platform/json/json.h"

#include <QString>

class QWidget;

namespace brix {

// The native channel "com.tolva/window_chrome". Methods: "hideNativeCaptionButtons" (no
// argument) and "setImmersiveDarkMode" ({"enabled": bool}). A call may throw; callers
// ignore the failure.
class WindowChromeChannel {
public:
    virtual ~WindowChromeChannel() = default;
    virtual void invokeMethod(const QString& method, const Json& arguments = nullptr) = 0;
};

// Windows: the dark frame through the desktop window manager; the frameless window has no
// native caption buttons left to hide. Elsewhere both calls do nothing.
class NativeWindowChromeChannel final : public WindowChromeChannel {
public:
    explicit NativeWindowChromeChannel(QWidget* window) : m_window(window) {}
    void invokeMethod(const QString& method, const Json& arguments = nullptr) override;

private:
    QWidget* m_window;
};

}  // namespace brix
