/*
 * Ties the sign-out of all accounts to the ways the application can end: a window close request, a
 * detached state or Qt's aboutToQuit. All of them meet in performLogoutOnAppClose, which starts
 * runLogout once and lets every caller wait on the same m_completion. The waits are bounded by
 * timers, while the work itself runs detached and may outlive both the wait and the guard. Code
 * after a suspension therefore relies on local copies, a guarded self pointer and the container's
 * liveness instead of on members.
 */
#include "core/account/app_close_logout_guard.h"

#include "core/account/session_providers.h"
#include "core/diagnostics/crash_log.h"
#include "core/exceptions/app_exception.h"
#include "platform/async/detach.h"
#include "platform/desktop/desktop_window.h"
#include "platform/state/provider_container.h"
#include "platform/time/timer_factory.h"

#include <QCoreApplication>
#include <QDebug>
#include <QEventLoop>
#include <QGuiApplication>

namespace brix {

namespace {

using async::RaceOutcome;

// Waits for the task or the limit, whichever comes first. The task runs on to its end
// in the background when the limit wins; its failure is a debug line only.
QCoro::Task<RaceOutcome> runWithin(QCoro::Task<> task, std::chrono::milliseconds limit, TimerFactory& timers,
                                   QString what)
{
    auto race = timers.runWithin(std::move(task), limit, what, [what](const std::exception_ptr& error) {
        qDebug().noquote() << QStringLiteral("AppCloseLogoutGuard: ") + what + QStringLiteral(" failed: ")
                                  + exceptionText(error);
    });
    const RaceOutcome outcome = co_await race;
    if (outcome == RaceOutcome::timedOut)
        qDebug().noquote() << QStringLiteral("AppCloseLogoutGuard: ") + what
                                  + QStringLiteral(" still running after %1 ms").arg(limit.count());
    co_return outcome;
}

// Destroys the window, then quits: what the close request ends with.
void destroyWindowAndQuit(DesktopWindow* window, const std::function<void()>& quit)
{
    CrashLog::breadcrumb(QStringLiteral("window: windowManager.destroy()"));
    // A window that fails to go must not stop the quit below, so the failure ends as a debug line.
    try {
        if (window)
            window->destroy();
    } catch (const std::exception& e) {
        qDebug() << "AppCloseLogoutGuard: destroying the window failed:" << e.what();
    }
    if (quit)
        quit();
}

// The flag is shared and the loop pointer guarded because this coroutine can outlive the stack
// frame that started it. The flag is set before the loop is told to quit, so a caller that has not
// entered its loop yet can see that there is nothing to wait for.
QCoro::Task<> quitWhenDone(QCoro::Task<RaceOutcome> task, std::shared_ptr<bool> done, QPointer<QEventLoop> loop)
{
    co_await task;
    *done = true;
    if (loop)
        loop->quit();
}

}  // namespace

AppCloseLogoutGuard::AppCloseLogoutGuard(ProviderContainer& container, TimerFactory& timers, Limits limits,
                                         QObject* parent)
    : QObject(parent), m_container(container), m_timers(timers), m_limits(limits),
      m_quit([] { QCoreApplication::quit(); })
{
}

AppCloseLogoutGuard::AppCloseLogoutGuard(ProviderContainer& container, QObject* parent)
    : AppCloseLogoutGuard(container, QtTimerFactory::instance(), Limits{}, parent)
{
}

AppCloseLogoutGuard::~AppCloseLogoutGuard()
{
    // Takes the close handler and prevent-close off the window, which would otherwise keep
    // refusing to close with nobody to answer.
    bindWindow(nullptr);
}

void AppCloseLogoutGuard::bindWindow(DesktopWindow* window)
{
    // The destructor comes through here too, and an exception escaping from there would end the
    // program.
    try {
        if (m_window) {
            // The former window is released first, so one window at most is held back at a time;
            // binding null stops after this step.
            m_window->setCloseRequestedHandler({});
            m_window->setPreventClose(false);
        }
        m_window = window;
        if (!m_window)
            return;
        m_window->setPreventClose(true);
        // The window may keep the handler longer than the guard lives; a request arriving then
        // does nothing.
        QPointer<AppCloseLogoutGuard> self(this);
        m_window->setCloseRequestedHandler([self] {
            if (self)
                async::detach(self->onWindowClose(), QStringLiteral("AppCloseLogoutGuard: window close"));
        });
    } catch (const std::exception& e) {
        qDebug() << "AppCloseLogoutGuard: binding the window failed:" << e.what();
    }
}

void AppCloseLogoutGuard::bindApplicationLifecycle()
{
    connect(&AppLifecycleSource::instance(), &AppLifecycleSource::stateChanged, this,
            [this](AppLifecycleState state) { didChangeAppLifecycleState(state); });
    if (auto* app = QCoreApplication::instance()) {
        connect(app, &QCoreApplication::aboutToQuit, this, [this] {
            // This starts the sign-out, if nothing has yet, and does not wait; the call after it
            // joins the same run and blocks until it ends or windowWait is over.
            didChangeAppLifecycleState(AppLifecycleState::detached);
            finishLogoutBeforeQuit();
        });
    }
}

void AppCloseLogoutGuard::finishLogoutBeforeQuit()
{
    // The main event loop has ended: without one of our own, the secure store's deletions
    // would never complete and every token would stay behind.
    QEventLoop loop;
    auto done = std::make_shared<bool>(false);
    async::detach(quitWhenDone(runWithin(performLogoutOnAppClose(), m_limits.windowWait, m_timers,
                                         QStringLiteral("sign-out on quit")),
                               done, QPointer<QEventLoop>(&loop)),
                  QStringLiteral("AppCloseLogoutGuard: sign-out on quit"));
    // When the sign-out completed without suspending, quit() reached a loop that was not running
    // and had no effect; entering the loop now would wait for a quit that has already passed.
    if (!*done)
        loop.exec();
}

void AppCloseLogoutGuard::setQuitHandler(std::function<void()> quit)
{
    m_quit = std::move(quit);
}

void AppCloseLogoutGuard::didChangeAppLifecycleState(AppLifecycleState state)
{
    CrashLog::breadcrumb(QStringLiteral("lifecycle: ") + toString(state));
    if (state == AppLifecycleState::detached)
        async::detach(performLogoutOnAppClose(), QStringLiteral("AppCloseLogoutGuard: sign-out on detach"));
}

QCoro::Task<> AppCloseLogoutGuard::onWindowClose()
{
    // The flag is not reset, so further close requests during the wait, or after it, cannot
    // destroy the window or quit a second time.
    if (m_closing)
        co_return;
    m_closing = true;
    QPointer<AppCloseLogoutGuard> self(this);
    CrashLog::breadcrumb(QStringLiteral("window: close requested -> logout + destroy"));
    // Timing out ends only the wait. With the default limits runLogout needs at most about 800 +
    // 500 = 1300 ms for its two steps, which fits into the 2000 ms allowed here.
    auto signOut = runWithin(performLogoutOnAppClose(), m_limits.windowWait, m_timers, QStringLiteral("sign-out on close"));
    co_await signOut;
    // The guard may have been destroyed during the wait, and m_window and m_quit with it.
    if (!self)
        co_return;
    destroyWindowAndQuit(m_window, m_quit);
}

QCoro::Task<> AppCloseLogoutGuard::performLogoutOnAppClose()
{
    if (!m_started) {
        m_started = true;
        // Must be in place before runLogout starts, since that takes its copy of m_completion
        // before it first suspends.
        m_completion = async::Completion<>(this);
        async::detach(runLogout(), QStringLiteral("AppCloseLogoutGuard: sign-out"));
    }
    // A local copy, so that the wait does not depend on the member once the guard is gone.
    const async::Completion<> done = m_completion;
    try {
        co_await done;
    } catch (const async::OwnerDestroyed&) {
        // The guard went away first; its providers are someone else's business now.
    }
}

QCoro::Task<> AppCloseLogoutGuard::runLogout()
{
    // Everything needed after the first suspension is copied or bound here, while the guard surely
    // exists. The timers and the container are references to objects the guard does not own.
    QPointer<AppCloseLogoutGuard> self(this);
    const async::Completion<> completion = m_completion;
    const Limits limits = m_limits;
    TimerFactory& timers = m_timers;
    ProviderContainer& container = m_container;
    const ContainerLiveness alive = container.liveness();
    std::shared_ptr<SessionManager> manager;
    // Without a session manager there is nothing to sign out, but the run must still reach
    // complete() below or its callers would wait in vain.
    try {
        manager = m_container.read(sessionManagerProvider);
    } catch (...) {
        qDebug().noquote() << QStringLiteral("AppCloseLogoutGuard: no session manager: ")
                                  + exceptionText(std::current_exception());
    }
    if (manager) {
        auto clearAll = runWithin(manager->clearAllAccounts(), limits.clearAll, timers, QStringLiteral("clearAllAccounts"));
        const RaceOutcome outcome = co_await clearAll;
        // If clearing did not finish, for example because it passed its limit, signing out just
        // the active account is tried under a limit of its own.
        if (outcome != RaceOutcome::finished) {
            auto logout = runWithin(manager->logout(), limits.logoutFallback, timers, QStringLiteral("logout"));
            co_await logout;
        }
    }
    // Preference writes are on disk once they return, so nothing is left to flush here. The
    // providers are refreshed even when the guard is gone by now, while the container lives.
    if (alive) {
        container.invalidate(sessionManagerProvider);
        container.invalidate(allAccountsProvider);
        container.invalidate(activeAccountProvider);
    }
    // Set before completing, so that whoever is resumed by the completion already finds
    // logoutFinished() true.
    if (self)
        m_finished = true;
    completion.complete();
}

}  // namespace brix
