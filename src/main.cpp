#include "app/startup/app_launcher.h"
#include "core/diagnostics/crash_log.h"
#include "core/error_handling/unhandled_error_reporter.h"
#include "platform/async/detach.h"
#include "platform/async/off_the_loop.h"
#include "platform/desktop/fatal_signals.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    // A crash ends the till at once, its stack on stderr.
    brix::installFatalSignalHandler();
    brix::async::tuneAllocatorForWorkers();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Brix"));
    QApplication::setOrganizationName(QStringLiteral("Tolva"));
    // Failures nothing else catches (detached tasks, queued work) reach the crash log.
    brix::installUnhandledErrorReporter();
    brix::CrashLog::installGlobalHandlers();

    brix::AppLauncher launcher;
    brix::async::detach(launcher.start(), QStringLiteral("bootstrap"));
    return app.exec();
}
