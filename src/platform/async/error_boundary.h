#pragma once

// Error boundaries: every entry from the event loop into our code (a queued call, a timer
// callback, a render, a detached task) runs behind one, so that an escaping exception is
// reported and the application keeps running.

#include <QString>

#include <exception>
#include <functional>
#include <utility>

namespace brix::async {

// Receives a failure that reached an error boundary: where it happened and its text. The
// application installs one that writes to the logger and the crash log; until then a
// warning is printed.
using ErrorReporter = std::function<void(const QString& where, const QString& error)>;
void setErrorReporter(ErrorReporter reporter);
// Never throws.
void reportError(const QString& where, const QString& error) noexcept;
void reportError(const QString& where, const std::exception_ptr& error) noexcept;

// The text of an exception: what() of a std::exception, "unknown exception" otherwise.
QString exceptionText(const std::exception_ptr& error);

// Runs `body`, reporting (not rethrowing) whatever it throws. False when it threw.
template <class F>
bool guarded(const QString& where, F&& body) noexcept
{
    try {
        std::forward<F>(body)();
        return true;
    } catch (...) {
        reportError(where, std::current_exception());
        return false;
    }
}

// Reports a broken programmer's assumption with file and line; see BRIX_ASSERT.
void softAssertFailed(const char* condition, const char* file, int line) noexcept;

}  // namespace brix::async

// A soft assert: when `cond` is false, reports it with file and line and runs `action`
// (return, throw, continue, ...). Never aborts, also not in release builds:
//   BRIX_ASSERT(route.builder, throw std::invalid_argument("route without a builder"));
#define BRIX_ASSERT(cond, action)                                                  \
    if (Q_LIKELY(cond)) {                                                          \
    } else {                                                                       \
        ::brix::async::softAssertFailed(#cond, __FILE__, __LINE__);                \
        action;                                                                    \
    }                                                                              \
    do {                                                                           \
    } while (false)
