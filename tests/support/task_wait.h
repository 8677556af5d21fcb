#pragma once

// Runs a task to its end in a local event loop and rethrows its failure
// (QCoro::waitFor never returns when the task throws).

#include <QCoroTask>

#include <exception>
#include <optional>

namespace brix::testing {

template <typename T>
T wait(QCoro::Task<T> task)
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
