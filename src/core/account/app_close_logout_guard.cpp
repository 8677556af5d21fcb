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

QCoro::Task<> quitWhenDone(QCoro::Task<RaceOutcome> task, std::shared_ptr<bool> done, QPointer<QEventLoop> loop)
{
    co_await task;
    *done = true;
    if (loop)
        loop->quit();
}

}  // namespace

QString toString(AppLifecycleState state)
{
    switch (state) {
    case AppLifecycleState::resumed: return QStringLiteral("AppLifecycleState.resumed");
    case AppLifecycleState::inactive: return QStringLiteral("AppLifecycleState.inactive");
    case AppLifecycleState::hidden: return QStringLiteral("AppLifecycleState.hidden");
    case AppLifecycleState::paused: return QStringLiteral("AppLifecycleState.paused");
    case AppLifecycleState::detached: return QStringLiteral("AppLifecycleState.detached");
    }
    return {};
}

AppCloseLogoutGuard::AppCloseLogoutGuard(ProviderContainer& container, TimerFactory& timers, Limits limits,
                                         QObject* parent)
    : QObject(parent), container_(container), timers_(timers), limits_(limits),
      quit_([] { QCoreApplication::quit(); })
{
}

AppCloseLogoutGuard::AppCloseLogoutGuard(ProviderContainer& container, QObject* parent)
    : AppCloseLogoutGuard(container, QtTimerFactory::instance(), Limits{}, parent)
{
}

AppCloseLogoutGuard::~AppCloseLogoutGuard()
{
    bindWindow(nullptr);
}

void AppCloseLogoutGuard::bindWindow(DesktopWindow* window)
{
    try {
        if (window_) {
            window_->setCloseRequestedHandler({});
            window_->setPreventClose(false);
        }
        window_ = window;
        if (!window_)
            return;
        window_->setPreventClose(true);
        QPointer<AppCloseLogoutGuard> self(this);
        window_->setCloseRequestedHandler([self] {
            if (self)
                async::detach(self->onWindowClose(), QStringLiteral("AppCloseLogoutGuard: window close"));
        });
    } catch (const std::exception& e) {
        qDebug() << "AppCloseLogoutGuard: binding the window failed:" << e.what();
    }
}

void AppCloseLogoutGuard::bindApplicationLifecycle()
{
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        connect(app, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
            switch (state) {
            case Qt::ApplicationActive: didChangeAppLifecycleState(AppLifecycleState::resumed); break;
            case Qt::ApplicationInactive: didChangeAppLifecycleState(AppLifecycleState::inactive); break;
            case Qt::ApplicationHidden: didChangeAppLifecycleState(AppLifecycleState::hidden); break;
            case Qt::ApplicationSuspended: didChangeAppLifecycleState(AppLifecycleState::paused); break;
            }
        });
    }
    if (auto* app = QCoreApplication::instance()) {
        connect(app, &QCoreApplication::aboutToQuit, this, [this] {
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
    async::detach(quitWhenDone(runWithin(performLogoutOnAppClose(), limits_.windowWait, timers_,
                                         QStringLiteral("sign-out on quit")),
                               done, QPointer<QEventLoop>(&loop)),
                  QStringLiteral("AppCloseLogoutGuard: sign-out on quit"));
    if (!*done)
        loop.exec();
}

void AppCloseLogoutGuard::setQuitHandler(std::function<void()> quit)
{
    quit_ = std::move(quit);
}

void AppCloseLogoutGuard::didChangeAppLifecycleState(AppLifecycleState state)
{
    CrashLog::breadcrumb(QStringLiteral("lifecycle: ") + toString(state));
    if (state == AppLifecycleState::detached)
        async::detach(performLogoutOnAppClose(), QStringLiteral("AppCloseLogoutGuard: sign-out on detach"));
}

QCoro::Task<> AppCloseLogoutGuard::onWindowClose()
{
    if (closing_)
        co_return;
    closing_ = true;
    QPointer<AppCloseLogoutGuard> self(this);
    CrashLog::breadcrumb(QStringLiteral("window: close requested -> logout + destroy"));
    auto signOut = runWithin(performLogoutOnAppClose(), limits_.windowWait, timers_, QStringLiteral("sign-out on close"));
    co_await signOut;
    if (!self)
        co_return;
    CrashLog::breadcrumb(QStringLiteral("window: windowManager.destroy()"));
    try {
        if (window_)
            window_->destroy();
    } catch (const std::exception& e) {
        qDebug() << "AppCloseLogoutGuard: destroying the window failed:" << e.what();
    }
    if (quit_)
        quit_();
}

QCoro::Task<> AppCloseLogoutGuard::performLogoutOnAppClose()
{
    if (!started_) {
        started_ = true;
        completion_ = async::Completion<>(this);
        async::detach(runLogout(), QStringLiteral("AppCloseLogoutGuard: sign-out"));
    }
    const async::Completion<> done = completion_;
    try {
        co_await done;
    } catch (const async::OwnerDestroyed&) {
        // The guard went away first; its providers are someone else's business now.
    }
}

QCoro::Task<> AppCloseLogoutGuard::runLogout()
{
    QPointer<AppCloseLogoutGuard> self(this);
    const async::Completion<> completion = completion_;
    const Limits limits = limits_;
    TimerFactory& timers = timers_;
    ProviderContainer& container = container_;
    std::shared_ptr<SessionManager> manager;
    try {
        manager = container_.read(sessionManagerProvider);
    } catch (...) {
        qDebug().noquote() << QStringLiteral("AppCloseLogoutGuard: no session manager: ")
                                  + exceptionText(std::current_exception());
    }
    if (manager) {
        auto clearAll = runWithin(manager->clearAllAccounts(), limits.clearAll, timers, QStringLiteral("clearAllAccounts"));
        const RaceOutcome outcome = co_await clearAll;
        if (outcome != RaceOutcome::finished) {
            auto logout = runWithin(manager->logout(), limits.logoutFallback, timers, QStringLiteral("logout"));
            co_await logout;
        }
    }
    // Preference writes are on disk once they return, so nothing is left to flush here. The
    // providers are refreshed even when the guard is gone by now: the container outlives it.
    container.invalidate(sessionManagerProvider);
    container.invalidate(allAccountsProvider);
    container.invalidate(activeAccountProvider);
    if (self)
        finished_ = true;
    completion.complete();
}

}  // namespace brix
