#pragma once

// Starting a task that nobody awaits. This is the only way to do it: an exception that
// escapes such a task is reported (never dropped silently) and the application goes on.

#include <QCoroTask>
#include <QPointer>
#include <QObject>
#include <QString>

#include <functional>

namespace brix::async {

// Receives the description of a failure that escaped a detached task. The application
// installs one that writes to the logger and the crash log; by default a warning is logged.
using DetachedErrorReporter = std::function<void(const QString& what, const QString& error)>;
void setDetachedErrorReporter(DetachedErrorReporter reporter);
void reportDetachedError(const QString& what, const QString& error);

// Runs `task` to its end without awaiting it. `what` names the task in error reports.
void detach(QCoro::Task<> task, const QString& what = {});

}  // namespace brix::async
