/*
 * Turns exceptions and failed asserts into text and passes them to one installed reporter, shared
 * by all threads. When no reporter is set, or it throws or is already running on this thread, the
 * text goes to a Qt warning instead.
 */
#include "platform/async/error_boundary.h"

#include <QDebug>
#include <QMutex>

namespace brix::async {

namespace {

struct ReporterSlot {
    QMutex mutex;
    ErrorReporter reporter;
};

ReporterSlot& slot()
{
    static ReporterSlot s;
    return s;
}

// Kept per thread, so a report in progress on one thread does not divert another thread's failure
// to the warning.
thread_local bool reporting = false;

}  // namespace

void setErrorReporter(ErrorReporter reporter)
{
    QMutexLocker lock(&slot().mutex);
    slot().reporter = std::move(reporter);
}

void reportError(const QString& where, const QString& error) noexcept
{
    try {
        // The reporter is copied under the lock and called outside it: QMutex is not recursive, so
        // a reporter that reports or installs another one would otherwise deadlock.
        ErrorReporter reporter;
        {
            QMutexLocker lock(&slot().mutex);
            reporter = slot().reporter;
        }
        // A reporter that fails into another boundary must not loop.
        if (reporter && !reporting) {
            reporting = true;
            try {
                reporter(where, error);
                reporting = false;
                return;
            } catch (...) {
                // Without this reset the thread would never reach the reporter again.
                reporting = false;
            }
        }
        qWarning().noquote() << "[error]" << (where.isEmpty() ? QStringLiteral("(unnamed)") : where)
                             << "failed:" << error;
    } catch (...) {
        // Nothing is left to report with.
    }
}

void reportError(const QString& where, const std::exception_ptr& error) noexcept
{
    QString text;
    try {
        text = exceptionText(error);
    } catch (...) {
        text = QStringLiteral("unknown exception");
    }
    reportError(where, text);
}

QString exceptionText(const std::exception_ptr& error)
{
    // Rethrowing a null exception_ptr is undefined, so it is answered first.
    if (!error)
        return QStringLiteral("no error");
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("unknown exception");
    }
}

void softAssertFailed(const char* condition, const char* file, int line) noexcept
{
    try {
        reportError(QStringLiteral("assertion"),
                    QStringLiteral("\"%1\" in %2:%3")
                        .arg(QString::fromUtf8(condition), QString::fromUtf8(file))
                        .arg(line));
    } catch (...) {
    }
}

}  // namespace brix::async
