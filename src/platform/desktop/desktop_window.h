#pragma once

#include <functional>

namespace brix {

// The application's main window as seen by code that must hold its close back (the
// sign-out on close). The window manager asks the handler instead of closing while
// prevent-close is on; only destroy() then closes the window.
class DesktopWindow {
public:
    virtual ~DesktopWindow() = default;

    virtual void setPreventClose(bool prevent) = 0;
    virtual bool isPreventClose() const = 0;

    // Called for every close request made while prevent-close is on. An empty function
    // removes the handler.
    virtual void setCloseRequestedHandler(std::function<void()> handler) = 0;

    // Closes the window for good, whatever prevent-close says.
    virtual void destroy() = 0;
};

}  // namespace brix
