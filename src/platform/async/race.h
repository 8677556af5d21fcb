#pragma once

#include "platform/async/completion.h"

#include <QCoroTask>
#include <QString>

#include <exception>
#include <functional>

namespace brix::async {

enum class RaceOutcome { finished, failed, timedOut };

using FailureHandler = std::function<void(const std::exception_ptr& error)>;

// Waits for `task` or `limit`, whichever settles first. A task still running when the
// limit wins runs on to its end in the background. Its failure, whenever it comes, goes
// to `onFailure`; without one it is reported as `what` through the error boundary.
QCoro::Task<RaceOutcome> race(QCoro::Task<> task, Completion<> limit, QString what,
                              FailureHandler onFailure = {});

}  // namespace brix::async
