/*
 * Runs the start as one coroutine of replaceable steps awaited in turn, with the window set-up
 * running alongside. bootstrap wraps that sequence: an exception from it is recorded, then shown
 * together with the log folder if that can be found. Theme failures are swallowed in their own
 * step, and a bad environment file leads to printed lines.
 */
#include "app/startup/app_bootstrap.h"

#include "core/constants/environment.h"
#include "core/diagnostics/crash_log.h"
#include "core/exceptions/app_exception.h"
#include "core/theme/json/theme_manager.h"
#include "core/theme/theme_registry.h"

#include <QFile>

#include <cstdio>

namespace brix {

namespace {

void printLine(const QString& text)
{
    std::fputs((text + QLatin1Char('\n')).toUtf8().constData(), stdout);
    std::fflush(stdout);
}

}  // namespace

AppBootstrap::AppBootstrap(BootstrapSteps steps, TimerFactory& timers) : m_steps(std::move(steps)), m_timers(timers) {}

void AppBootstrap::loadEnvironment(const std::optional<QString>& path)
{
    const QString file = path.value_or(Environment::defaultPath());
    QString failure;
    // Tells an empty file from one that cannot be read: only for the former does this method print
    // the warning, since Environment::load prints it for the latter.
    bool readable = false;
    {
        // The inner block closes the file before Environment::load reads it.
        QFile env(file);
        if (!env.exists()) {
            failure = QStringLiteral("file not found: ") + file;
        } else if (!env.open(QIODevice::ReadOnly | QIODevice::Text)) {
            failure = env.errorString();
        } else {
            readable = true;
            if (env.readAll().trimmed().isEmpty())
                failure = QStringLiteral("file is empty: ") + file;
        }
    }
    // Loading an unreadable file prints the warning itself and leaves the environment empty.
    Environment::load(file);
    if (failure.isEmpty()) {
        printLine(QStringLiteral("✅ .env file loaded successfully"));
        return;
    }
    if (readable)
        printLine(QStringLiteral("Warning: .env file not found, using default values"));
    printLine(QStringLiteral("Error details: ") + failure);
}

QCoro::Task<> AppBootstrap::initializeThemeSystem()
{
    try {
        ThemeRegistry::initialize();
        auto manager = createThemeManager();
        auto init = manager->initialize();
        co_await init;
    } catch (...) {
        // The application falls back to its built-in light and dark themes.
    }
}

QCoro::Task<> AppBootstrap::initializeAndRunApp()
{
    m_steps.breadcrumb(startBreadcrumb);
    auto version = m_steps.loadVersion();
    co_await version;
    m_steps.loadEnvironment();
    // The task is kept without awaiting it: QCoro tasks start at once, so the window can be set up
    // while the stores open, and the wait comes further down.
    QCoro::Task<> window = m_steps.initializeWindowManager();
    auto box = m_steps.initializeBoxStore();
    co_await box;
    auto storesTask = m_steps.obtainStores();
    StartupStores stores = co_await storesTask;
    auto theme = m_steps.initializeThemeSystem();
    co_await theme;
    auto waited = m_timers.runWithin(std::move(window), windowWait, QStringLiteral("window set-up"),
                                     [](const std::exception_ptr&) {});
    const async::RaceOutcome outcome = co_await waited;
    // Only a timeout is reported here; the application is started after it all the same.
    if (outcome == async::RaceOutcome::timedOut)
        printLine(QStringLiteral("Window manager initialization timed out after 5s, continuing anyway"));
    m_steps.breadcrumb(runBreadcrumb);
    m_steps.runApp(std::move(stores));
}

QCoro::Task<> AppBootstrap::bootstrap()
{
    // Kept outside the handler because C++ forbids co_await inside a catch block, and finding the
    // log folder needs one.
    std::exception_ptr failure;
    try {
        auto run = initializeAndRunApp();
        co_await run;
        co_return;
    } catch (...) {
        failure = std::current_exception();
    }
    CrashLog::recordError(failure, QStringLiteral("bootstrap failed"));
    std::optional<QString> directory;
    // A failure here leaves directory empty, so the error screen still appears, without a folder.
    try {
        auto logDirectory = CrashLog::logDirectory();
        directory = co_await logDirectory;
    } catch (...) {
    }
    m_steps.showStartupError(failure, directory);
}

}  // namespace brix
