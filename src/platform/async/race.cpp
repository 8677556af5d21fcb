/*
 * Lets a task and a time limit compete to settle one shared outcome, of which the first result
 * stands. The task runs detached, so the waiting coroutine depends on the outcome alone.
 */
#include "platform/async/race.h"

#include "platform/async/detach.h"
#include "platform/async/error_boundary.h"

namespace brix::async {

namespace {

QCoro::Task<> settleWith(QCoro::Task<> task, Completion<RaceOutcome> outcome, QString what,
                         FailureHandler onFailure)
{
    RaceOutcome result = RaceOutcome::finished;
    try {
        auto running = std::move(task);
        co_await running;
    } catch (...) {
        result = RaceOutcome::failed;
        if (onFailure)
            guarded(what, [&] { onFailure(std::current_exception()); });
        else
            reportError(what, std::current_exception());
    }
    // Reached after a failure too, or the race would wait for the limit. It does nothing when the
    // limit has won.
    outcome.complete(result);
}

}  // namespace

QCoro::Task<RaceOutcome> race(QCoro::Task<> task, Completion<> limit, QString what, FailureHandler onFailure)
{
    Completion<RaceOutcome> outcome;
    detach(settleWith(std::move(task), outcome, what, std::move(onFailure)), what);
    // A task that ended without suspending has already settled the outcome.
    if (!outcome.isDone())
        limit.onSettled([outcome] { outcome.complete(RaceOutcome::timedOut); });
    co_return co_await outcome;
}

}  // namespace brix::async
