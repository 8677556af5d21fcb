#include "core/account/app_close_logout_guard.h"

#include "core/account/session_providers.h"
#include "core/diagnostics/crash_log.h"
#include "core/exceptions/app_exception.h"
#include "platform/async/detach.h"

#include <QCoreApplication>
#include <QDebug>
#include <QEventLoop>
#include <QGuiApplication>

namespace brix {

namespace close_guard_detail {

// A one-shot event that any number of coroutines can wait for.
struct Completion {
    bool done = false;
    std::vector<std::coroutine_handle<>> waiters;

    void fire()
    {
        if (done)
            return;
        done = true;
        for (auto handle : std::exchange(waiters, {}))
            handle.resume();
    }
};

}  // namespace close_guard_detail

namespace {

using close_guard_detail::Completion;

struct CompletionAwaiter {
    std::shared_ptr<Completion> completion;
    bool await_ready() const noexcept { return completion->done; }
    void await_suspend(std::coroutine_handle<> handle) { completion->waiters.push_back(handle); }
    void await_resume() const noexcept {}
};

enum class Outcome { finished, failed, timedOut };

struct Race {
    std::optional<Outcome> outcome;
    std::coroutine_handle<> waiter;
    std::unique_ptr<Timer> timer;

    void settle(Outcome result)
    {
        if (outcome)
            return;
        outcome = result;
        if (auto handle = std::exchange(waiter, {}))
            handle.resume();
    }
};

struct RaceAwaiter {
    std::shared_ptr<Race> race;
    bool await_ready() const noexcept { return race->outcome.has_value(); }
    void await_suspend(std::coroutine_handle<> handle) { race->waiter = handle; }
    Outcome await_resume() const { return *race->outcome; }
};

QCoro::Task<> runAndSettle(QCoro::Task<> task, std::shared_ptr<Race> race, QString what)
{
    Outcome outcome = Outcome::finished;
    try {
        co_await std::move(task);
    } catch (...) {
        qDebug().noquote() << QStringLiteral("AppCloseLogoutGuard: ") + what + QStringLiteral(" failed: ")
                                  + exceptionText(std::current_exception());
        outcome = Outcome::failed;
    }
    race->settle(outcome);
}

// Waits for the task or the limit, whichever comes first. The task runs on to its end
// in the background when the limit wins.
QCoro::Task<Outcome> runWithin(QCoro::Task<> task, std::chrono::milliseconds limit, TimerFactory& timers,
                               QString what)
{
    auto race = std::make_shared<Race>();
    [[maybe_unused]] auto runner = runAndSettle(std::move(task), race, what);
    if (!race->outcome) {
        std::weak_ptr<Race> weak = race;
        race->timer = timers.singleShot(limit, [weak] {
            if (auto r = weak.lock())
                r->settle(Outcome::timedOut);
        });
        // Named awaiters: GCC 12 destroys braced temporaries of a co_await expression twice.
        RaceAwaiter awaiter{race};
        co_await awaiter;
        race->timer->cancel();
    }
    if (*race->outcome == Outcome::timedOut)
        qDebug().noquote() << QStringLiteral("AppCloseLogoutGuard: ") + what
                                  + QStringLiteral(" still running after %1 ms").arg(limit.count());
    co_return *race->outcome;
}

QCoro::Task<> waitFor(std::shared_ptr<Completion> completion)
{
    CompletionAwaiter awaiter{std::move(completion)};
    co_await awaiter;
}

QCoro::Task<> quitWhenDone(QCoro::Task<Outcome> task, std::shared_ptr<bool> done, QPointer<QEventLoop> loop)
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
                [[maybe_unused]] auto task = self->onWindowClose();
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
        [[maybe_unused]] auto task = performLogoutOnAppClose();
}

QCoro::Task<> AppCloseLogoutGuard::onWindowClose()
{
    if (closing_)
        co_return;
    closing_ = true;
    QPointer<AppCloseLogoutGuard> self(this);
    CrashLog::breadcrumb(QStringLiteral("window: close requested -> logout + destroy"));
    co_await runWithin(performLogoutOnAppClose(), limits_.windowWait, timers_, QStringLiteral("sign-out on close"));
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
        completion_ = std::make_shared<Completion>();
        [[maybe_unused]] auto run = runLogout();
    }
    co_await waitFor(completion_);
}

QCoro::Task<> AppCloseLogoutGuard::runLogout()
{
    QPointer<AppCloseLogoutGuard> self(this);
    const std::shared_ptr<Completion> completion = completion_;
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
        const Outcome outcome =
            co_await runWithin(manager->clearAllAccounts(), limits.clearAll, timers, QStringLiteral("clearAllAccounts"));
        if (outcome != Outcome::finished)
            co_await runWithin(manager->logout(), limits.logoutFallback, timers, QStringLiteral("logout"));
    }
    // Preference writes are on disk once they return, so nothing is left to flush here. The
    // providers are refreshed even when the guard is gone by now: the container outlives it.
    container.invalidate(sessionManagerProvider);
    container.invalidate(allAccountsProvider);
    container.invalidate(activeAccountProvider);
    if (self)
        finished_ = true;
    completion->fire();
}

}  // namespace brix
