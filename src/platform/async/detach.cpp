#include "platform/async/detach.h"

#include <QDebug>

#include <exception>
#include <utility>

namespace brix::async {

namespace {

DetachedErrorReporter& reporterSlot()
{
    static DetachedErrorReporter reporter;
    return reporter;
}

QCoro::Task<> runGuarded(QCoro::Task<> task, QString what)
{
    try {
        auto running = std::move(task);
        co_await running;
    } catch (const std::exception& e) {
        reportDetachedError(what, QString::fromUtf8(e.what()));
    } catch (...) {
        reportDetachedError(what, QStringLiteral("unknown exception"));
    }
}

}  // namespace

void setDetachedErrorReporter(DetachedErrorReporter reporter)
{
    reporterSlot() = std::move(reporter);
}

void reportDetachedError(const QString& what, const QString& error)
{
    if (const auto& reporter = reporterSlot()) {
        try {
            reporter(what, error);
            return;
        } catch (...) {
            // A failing reporter must not take the event loop down; fall through to the log.
        }
    }
    qWarning().noquote() << "[detach] task" << (what.isEmpty() ? QStringLiteral("(unnamed)") : what)
                         << "failed:" << error;
}

void detach(QCoro::Task<> task, const QString& what)
{
    // The guarded wrapper starts eagerly and owns its own frame once the returned
    // handle is dropped.
    [[maybe_unused]] auto started = runGuarded(std::move(task), what);
}

}  // namespace brix::async
