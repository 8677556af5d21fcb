#pragma once

#include "platform/network/http_request_options.h"
#include "platform/network/http_response.h"

#include <QString>

#include <exception>
#include <optional>
#include <string>

namespace brix {

enum class HttpErrorKind {
    ConnectTimeout,   // no status line within the connect time-out
    ReceiveTimeout,   // the reply stalled for longer than the receive time-out
    ConnectionError,  // refused, dropped, host not found, TLS failure...
    Cancelled,        // cancel token or abort
    BadResponse,      // a reply with a status outside 2xx, or rejected by an interceptor
    ResponseTooLarge, // the reply body passed the client's size limit; it was not read whole
    Unknown,
};

// "connectTimeout", "receiveTimeout", "connectionError", "cancelled", "badResponse",
// "responseTooLarge", "unknown".
QString httpErrorKindName(HttpErrorKind kind);

// The one failure of the HTTP client; thrown from its awaitable calls.
class HttpError : public std::exception {
public:
    HttpError(HttpErrorKind kind, HttpRequestOptions requestOptions, QString message,
              std::optional<HttpResponse> response = std::nullopt,
              std::exception_ptr innerError = nullptr);

    HttpErrorKind kind() const { return m_kind; }
    const QString& message() const { return m_message; }
    const HttpRequestOptions& requestOptions() const { return m_requestOptions; }
    // The reply, when one came (always for BadResponse).
    const std::optional<HttpResponse>& response() const { return m_response; }
    // Status of the reply, or std::nullopt without one.
    std::optional<int> statusCode() const;
    // What caused it, when an interceptor gave a cause (for example an application exception).
    std::exception_ptr innerError() const { return m_innerError; }

    const char* what() const noexcept override { return m_what.c_str(); }

private:
    HttpErrorKind m_kind;
    HttpRequestOptions m_requestOptions;
    QString m_message;
    std::optional<HttpResponse> m_response;
    std::exception_ptr m_innerError;
    std::string m_what;
};

}  // namespace brix
