/*
 * Names the failure kinds and builds the error object, which carries the request, the message and,
 * where there are any, the reply and the inner cause.
 */
#include "platform/network/http_error.h"

namespace brix {

QString httpErrorKindName(HttpErrorKind kind)
{
    switch (kind) {
    case HttpErrorKind::ConnectTimeout: return QStringLiteral("connectTimeout");
    case HttpErrorKind::ReceiveTimeout: return QStringLiteral("receiveTimeout");
    case HttpErrorKind::ConnectionError: return QStringLiteral("connectionError");
    case HttpErrorKind::Cancelled: return QStringLiteral("cancelled");
    case HttpErrorKind::BadResponse: return QStringLiteral("badResponse");
    case HttpErrorKind::ResponseTooLarge: return QStringLiteral("responseTooLarge");
    case HttpErrorKind::Unknown: return QStringLiteral("unknown");
    }
    // Reached only by a value outside the enumerators.
    return QStringLiteral("unknown");
}

// m_what is built from the member m_message because the parameter has been moved from by then, so
// m_message must stay declared before m_what. The stored copy keeps the pointer from what() valid
// while the error lives.
HttpError::HttpError(HttpErrorKind kind, HttpRequestOptions requestOptions, QString message,
                     std::optional<HttpResponse> response, std::exception_ptr innerError)
    : m_kind(kind),
      m_requestOptions(std::move(requestOptions)),
      m_message(std::move(message)),
      m_response(std::move(response)),
      m_innerError(std::move(innerError)),
      m_what(m_message.toStdString())
{
}

std::optional<int> HttpError::statusCode() const
{
    if (!m_response)
        return std::nullopt;
    return m_response->statusCode;
}

}  // namespace brix
