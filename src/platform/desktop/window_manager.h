#pragma once

#include <QColor>
#include <QObject>

namespace brix {

// What the application asks of the desktop window manager for its own window chrome.
// Every call may fail (throw); the callers ignore failures and go on with whatever
// chrome the platform shows.
class WindowManager : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Hides the native title bar; the native caption buttons stay hidden unless asked.
    virtual void setTitleBarStyleHidden(bool windowButtonVisible) = 0;
    virtual void setBackgroundColor(const QColor& color) = 0;
    virtual bool isMaximized() const = 0;
    virtual void minimize() = 0;
    virtual void maximize() = 0;
    virtual void unmaximize() = 0;
    // A close request: whoever holds the window's close back (sign-out on close) decides.
    virtual void close() = 0;
    // Moves the window with the pointer until the button is released.
    virtual void startDragging() = 0;

signals:
    void maximized();
    void unmaximized();
};

// For a process without a window of its own: answers "not maximised" and does nothing.
class NullWindowManager final : public WindowManager {
    Q_OBJECT
public:
    using WindowManager::WindowManager;

    void setTitleBarStyleHidden(bool) override {}
    void setBackgroundColor(const QColor&) override {}
    bool isMaximized() const override { return false; }
    void minimize() override {}
    void maximize() override {}
    void unmaximize() override {}
    void close() override {}
    void startDragging() override {}
};

}  // namespace brix
