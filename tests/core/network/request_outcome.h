#pragma once

// QCoro::waitFor never returns when the awaited task throws, so requests are run through
// a wrapper that catches.

#include "platform/network/http_response.h"

#include <QCoroTask>

#include <exception>
#include <utility>

namespace brix::testing {

struct RequestOutcome {
    HttpResponse response;
    std::exception_ptr error;
};

inline QCoro::Task<RequestOutcome> captureOutcome(QCoro::Task<HttpResponse> task)
{
    RequestOutcome outcome;
    try {
        outcome.response = co_await task;
    } catch (...) {
        outcome.error = std::current_exception();
    }
    co_return outcome;
}

// Runs a request to its end; the error, if any, is returned instead of thrown.
inline std::exception_ptr runRequest(QCoro::Task<HttpResponse> task, HttpResponse* response = nullptr)
{
    RequestOutcome outcome = QCoro::waitFor(captureOutcome(std::move(task)));
    if (response)
        *response = std::move(outcome.response);
    return outcome.error;
}

}  // namespace brix::testing
