#pragma once

// Starting a task that nobody awaits. This is the only way to do it: an exception that
// escapes such a task is reported through the error boundary (never dropped silently)
// and the application goes on.

#include "platform/async/error_boundary.h"

#include <QCoroTask>
#include <QString>

namespace brix::async {

// The reporter of every error boundary (see error_boundary.h); the names stay for callers
// that only start tasks.
using DetachedErrorReporter = ErrorReporter;
inline void setDetachedErrorReporter(DetachedErrorReporter reporter)
{
    setErrorReporter(std::move(reporter));
}
inline void reportDetachedError(const QString& what, const QString& error)
{
    reportError(what, error);
}

// Runs `task` to its end without awaiting it. `what` names the task in error reports.
void detach(QCoro::Task<> task, const QString& what = {});

}  // namespace brix::async
