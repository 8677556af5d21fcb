/*
 * Stands in for a window manager in tests: commands pass through one private recorder that logs
 * them as text and throws when a failure is switched on, before any state changes.
 */
#pragma once

#include "platform/desktop/window_manager.h"

#include <QStringList>

#include <stdexcept>

namespace brix::testing {

// Records every call (no Q_OBJECT: it only emits the signals of its base); maximise and restore change the state and send the window's events.
class FakeWindowManager final : public WindowManager {
public:
    QStringList calls;
    bool maximizedState = false;
    bool failing = false;

    void setTitleBarStyleHidden(bool visible) override
    {
        record(QStringLiteral("setTitleBarStyle(hidden,%1)").arg(visible ? "visible" : "invisible"));
    }
    void setBackgroundColor(const QColor& color) override
    {
        // QColor::name() gives "#rrggbb", so a colour's alpha does not show in the entry.
        record(QStringLiteral("setBackgroundColor(%1)").arg(color.name()));
    }
    bool isMaximized() const override
    {
        // This query throws like the commands but adds nothing to the calls.
        if (failing)
            throw std::runtime_error("window manager unavailable");
        return maximizedState;
    }
    void minimize() override { record(QStringLiteral("minimize")); }
    void maximize() override
    {
        // Must come first: when it throws, the state stays as it was and no signal goes out.
        record(QStringLiteral("maximize"));
        maximizedState = true;
        emit maximized();
    }
    void unmaximize() override
    {
        record(QStringLiteral("unmaximize"));
        maximizedState = false;
        emit unmaximized();
    }
    void close() override { record(QStringLiteral("close")); }
    void startDragging() override { record(QStringLiteral("startDragging")); }

private:
    void record(const QString& call)
    {
        // Appended before the throw, so a failed call is still listed.
        calls << call;
        if (failing)
            throw std::runtime_error("window manager unavailable");
    }
};

}  // namespace brix::testing
