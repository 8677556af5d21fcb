#pragma once

// Running tasks in tests: the one helper for every test area.
//   brix::testing::wait(task)              the result; rethrows the task's failure
//   brix::testing::outcome<E>(task)        the result or the failure, never throws
//   brix::testing::settle()                runs the queued work of the event loop
// All of them spin a local event loop; none of them waits for time to pass on its own.

#include <QCoreApplication>
#include <QCoroTask>
#include <QEventLoop>
#include <QString>

#include <exception>
#include <optional>
#include <type_traits>
#include <utility>
#include <variant>

namespace brix::testing {

// Runs the queued work of the event loop (resumptions, rebuild passes, renders); no waiting.
inline void settle()
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

// Runs the queued work once and deletes what asked for deferred deletion.
inline void settleAndDelete()
{
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// How a task ended. `error` holds the failure when it is an E (copied), `failure` any failure.
template <class T, class E = std::exception>
struct Outcome {
    using Value = std::conditional_t<std::is_void_v<T>, std::monostate, T>;
    std::optional<Value> value;
    std::optional<E> error;
    std::exception_ptr failure;

    bool succeeded() const { return value.has_value(); }
    QString errorText() const
    {
        if (!failure)
            return {};
        try {
            std::rethrow_exception(failure);
        } catch (const std::exception& e) {
            return QString::fromUtf8(e.what());
        } catch (...) {
            return QStringLiteral("unknown exception");
        }
    }
};

namespace task_wait_detail {

template <class T, class E>
QCoro::Task<> capture(QCoro::Task<T> task, Outcome<T, E>& outcome, QEventLoop& loop, bool& done)
{
    try {
        auto running = std::move(task);
        if constexpr (std::is_void_v<T>) {
            co_await running;
            outcome.value.emplace();
        } else {
            outcome.value.emplace(co_await running);
        }
    } catch (...) {
        outcome.failure = std::current_exception();
        if constexpr (std::is_copy_constructible_v<E>) {
            try {
                throw;
            } catch (const E& error) {
                outcome.error.emplace(error);
            } catch (...) {
            }
        }
    }
    done = true;
    loop.quit();
}

}  // namespace task_wait_detail

// Runs the task to its end in a local event loop.
template <class E = std::exception, class T>
Outcome<T, E> outcome(QCoro::Task<T> task)
{
    Outcome<T, E> result;
    QEventLoop loop;
    bool done = false;
    auto capturing = task_wait_detail::capture<T, E>(std::move(task), result, loop, done);
    if (!done)
        loop.exec();
    return result;
}

// The task's result; its failure is rethrown.
template <class T>
T wait(QCoro::Task<T> task)
{
    auto result = outcome<std::exception>(std::move(task));
    if (result.failure)
        std::rethrow_exception(result.failure);
    if constexpr (!std::is_void_v<T>)
        return std::move(*result.value);
}

}  // namespace brix::testing
