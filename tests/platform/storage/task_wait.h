/*
 * Runs a coroutine task to its end from synchronous test code. A wrapper coroutine awaits the task
 * and stores its exception, so the wrapper itself ends normally and the wait returns before the
 * error is thrown on.
 */
#pragma once

// QCoro::waitFor never returns when the task throws; this one rethrows instead.

#include <QCoroTask>

#include <exception>
#include <optional>

namespace brix::testing {

template <typename T>
T waitRethrowing(QCoro::Task<T> task)
{
    std::exception_ptr error;
    if constexpr (std::is_void_v<T>) {
        QCoro::waitFor([&]() -> QCoro::Task<> {
            try {
                co_await std::move(task);
            } catch (...) {
                error = std::current_exception();
            }
        }());
        if (error)
            std::rethrow_exception(error);
    } else {
        // Stays empty when the task throws, so the error check must come before the dereference.
        std::optional<T> result;
        QCoro::waitFor([&]() -> QCoro::Task<> {
            try {
                result.emplace(co_await std::move(task));
            } catch (...) {
                error = std::current_exception();
            }
        }());
        if (error)
            std::rethrow_exception(error);
        return std::move(*result);
    }
}

}  // namespace brix::testing
