#pragma once

#include "core/lifecycle/app_lifecycle_source.h"
#include "platform/async/completion.h"

#include <QCoroTask>
#include <QObject>

#include <chrono>
#include <functional>

namespace brix {

class DesktopWindow;
class ProviderContainer;
class TimerFactory;

// Signs every account out when the window is closed or the application is detached, so
// every start begins at the sign-in screen; per-account settings, offline databases and
// queued outbox events stay on disk.
//
// Closing the window holds it back until the sign-out (local work only: account list,
// active key and tokens) has ended, then destroys the window and quits. A stuck store
// cannot keep the window open: the wait is bounded by Limits::windowWait.
class AppCloseLogoutGuard : public QObject {
    Q_OBJECT
public:
    struct Limits {
        std::chrono::milliseconds clearAll{800};        // signing every account out
        std::chrono::milliseconds logoutFallback{500};  // signing the active one out instead
        std::chrono::milliseconds windowWait{2000};     // longest hold of a closing window
    };

    // A sign-out that has started runs on past the guard, and refreshes the container's
    // account providers if the container still lives when it ends.
    AppCloseLogoutGuard(ProviderContainer& container, TimerFactory& timers, Limits limits,
                        QObject* parent = nullptr);
    explicit AppCloseLogoutGuard(ProviderContainer& container, QObject* parent = nullptr);
    ~AppCloseLogoutGuard() override;

    // Turns on the window's prevent-close and handles its close requests. The window must
    // outlive the guard or be unbound with bindWindow(nullptr).
    void bindWindow(DesktopWindow* window);
    // Breadcrumbs for application state changes; leaving the event loop counts as detached,
    // and the sign-out then runs to its end (bounded) before the handler returns.
    void bindApplicationLifecycle();
    // What runs after the window is destroyed; QCoreApplication::quit by default.
    void setQuitHandler(std::function<void()> quit);

    void didChangeAppLifecycleState(AppLifecycleState state);

    // The close request: sign-out (bounded), destroy the window, quit.
    QCoro::Task<> onWindowClose();

    // Runs once per guard; later calls wait for the first run. Never throws.
    QCoro::Task<> performLogoutOnAppClose();
    bool logoutStarted() const { return m_started; }
    bool logoutFinished() const { return m_finished; }

private:
    QCoro::Task<> runLogout();
    void finishLogoutBeforeQuit();
    void finishLogout();

    ProviderContainer& m_container;
    TimerFactory& m_timers;
    Limits m_limits;
    DesktopWindow* m_window = nullptr;
    std::function<void()> m_quit;
    bool m_started = false;
    bool m_finished = false;
    bool m_closing = false;
    async::Completion<> m_completion;
};

}  // namespace brix
