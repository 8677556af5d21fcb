#pragma once

// Keeping the event loop free while large replies are read: decoding and building records
// from tens of thousands of rows goes to a worker thread, or is cut into slices with a turn
// of the loop between them.

#include <QCoroFuture>
#include <QCoroTask>
#include <QCoroTimer>
#include <QThreadPool>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include <exception>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

namespace brix::async {

// Runs `work` on a worker thread and resumes on the calling thread's loop with its result,
// or throws what it threw (the exception itself, not Qt's wrapper of it). `work` must touch
// nothing that lives on the calling thread.
template <typename Work>
QCoro::Task<std::invoke_result_t<Work>> runOffTheLoop(Work work)
{
    using Result = std::invoke_result_t<Work>;
    struct Outcome {
        std::optional<Result> value;
        std::exception_ptr error;
    };
    // Shared, not by value: the future hands out copies of its result, and copying (then
    // freeing) a large result on this thread would cost what the worker saved. `work`, with
    // whatever it holds, is freed on the worker too.
    auto running = QtConcurrent::run([work = std::move(work)]() mutable {
        auto outcome = std::make_shared<Outcome>();
        try {
            outcome->value.emplace(work());
        } catch (...) {
            outcome->error = std::current_exception();
        }
        return outcome;
    });
    const std::shared_ptr<Outcome> outcome = co_await running;
    if (outcome->error)
        std::rethrow_exception(outcome->error);
    co_return std::move(*outcome->value);
}

// runOffTheLoop when `large`, else `work` at once: a thread hop is not worth it for a
// small reply.
template <typename Work>
QCoro::Task<std::invoke_result_t<Work>> runOffTheLoopIf(bool large, Work work)
{
    if (!large)
        co_return work();
    auto running = runOffTheLoop(std::move(work));
    co_return co_await running;
}

// Drops `value` on a worker thread when `large`: freeing the last copy of a large reply's
// records costs the loop about what building them cost. `value` must be safe to free on
// another thread (values and implicitly shared Qt containers of them).
template <typename T>
void releaseOffTheLoopIf(bool large, T value)
{
    if (!large)
        return;
    QThreadPool::globalInstance()->start([value = std::move(value)]() mutable { T dropped = std::move(value); });
}

// Called first thing in main: keeps a worker that frees a large reply's records from
// holding the allocator's lock long enough to freeze the loop.
void tuneAllocatorForWorkers();

// Lets the event loop run once (timers, input, painting) before going on.
inline QCoro::Task<> nextTurn()
{
    QTimer timer;
    timer.setSingleShot(true);
    timer.start(0);
    co_await timer;
}

}  // namespace brix::async
