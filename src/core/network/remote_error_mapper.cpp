/*
 * Turns the failures of remote calls into the AppException family, and judges whether a reply that
 * did arrive is good, a refusal or unreadable. mapRemoteError sorts the exception and hands an
 * HttpError to mapHttpError, which passes one that carries a reply on to mapReply for the choice
 * by status. The reply checks read the parsed body instead and throw ServerException, with
 * kUnreadableReplyMessage marking an answer that says nothing usable. isUnreadableReply recognises
 * that mark, and writeRefusal depends on it to tell a refusal from an unknown outcome.
 */
#include "core/network/remote_error_mapper.h"

#include "core/exceptions/app_exception.h"
#include "platform/network/http_error.h"

namespace brix {

namespace {

// The body's "message", else its "error", when that is text; a text body itself.
std::optional<QString> textMessage(const Json& body)
{
    if (body.is_string())
        return QString::fromStdString(body.get<std::string>());
    if (!body.is_object())
        return std::nullopt;
    // The first key holding a non-null value decides: {"message": null, "error": "x"} gives "x",
    // but {"message": 5, "error": "x"} gives none.
    for (const char* key : {"message", "error"}) {
        const auto it = body.find(key);
        if (it == body.end() || it->is_null())
            continue;
        if (it->is_string())
            return QString::fromStdString(it->get<std::string>());
        return std::nullopt;
    }
    return std::nullopt;
}

std::exception_ptr mapReply(const HttpResponse& response, const RemoteErrorOptions& options)
{
    // A data source with its own reading of the reply uses it for every status, 401 included.
    const QString message =
        options.replyMessage ? options.replyMessage(response) : serverMessage(response);
    // Without replyMessage the 401 text is read by textMessage, not taken from serverMessage,
    // whose "Server error" would hide that the body held no text.
    if (response.statusCode == 401) {
        return std::make_exception_ptr(UnauthorizedException(
            options.replyMessage ? message
                                 : textMessage(response.data).value_or(QStringLiteral("Unauthorized access"))));
    }
    if (response.statusCode == 404 && options.notFoundMessage) {
        return std::make_exception_ptr(NotFoundException(
            options.notFoundMessage->isEmpty() ? message : *options.notFoundMessage));
    }
    return std::make_exception_ptr(ServerException(message, response.statusCode));
}

std::exception_ptr mapHttpError(const HttpError& error, const RemoteErrorOptions& options)
{
    // The carried exception is looked at before the reply, so an AppException inside wins even
    // when a status is there to map.
    if (error.innerError()) {
        try {
            std::rethrow_exception(error.innerError());
        } catch (const AppException&) {
            return error.innerError();
        } catch (...) {
            // Not of the family: the error itself decides.
        }
    }
    if (error.response())
        return mapReply(*error.response(), options);
    switch (error.kind()) {
    case HttpErrorKind::ConnectTimeout:
    case HttpErrorKind::ReceiveTimeout:
        return std::make_exception_ptr(TimeoutException(QStringLiteral("Request timeout")));
    case HttpErrorKind::ConnectionError:
        return std::make_exception_ptr(NetworkException(QStringLiteral("No internet connection")));
    case HttpErrorKind::Cancelled:
        return std::make_exception_ptr(NetworkException(QStringLiteral("Request cancelled")));
    case HttpErrorKind::ResponseTooLarge:
        return std::make_exception_ptr(ServerException(QStringLiteral("Response too large")));
    // Only a failure without a reply gets this far, so even a BadResponse has no status to report
    // and takes the general network message.
    case HttpErrorKind::BadResponse:
    case HttpErrorKind::Unknown:
        break;
    }
    return std::make_exception_ptr(NetworkException(
        error.message().isEmpty() ? QStringLiteral("Network error occurred") : error.message()));
}

}  // namespace

std::exception_ptr mapRemoteError(std::exception_ptr error, const RemoteErrorOptions& options)
{
    // Rethrowing a null exception_ptr is undefined, so null is settled before the try.
    if (!error)
        return std::make_exception_ptr(ServerException(options.operation + QStringLiteral("Unknown error")));
    try {
        std::rethrow_exception(error);
    } catch (const AppException&) {
        // Handing back the pointer itself keeps the concrete type; a copy made from the caught
        // base reference would be sliced to AppException.
        return error;
    } catch (const HttpError& httpError) {
        return mapHttpError(httpError, options);
    } catch (...) {
        return std::make_exception_ptr(ServerException(options.operation + exceptionText(error)));
    }
}

void throwRemoteError(std::exception_ptr error, const RemoteErrorOptions& options)
{
    std::rethrow_exception(mapRemoteError(std::move(error), options));
}

QString serverMessage(const HttpResponse& response)
{
    if (const std::optional<QString> text = textMessage(response.data))
        return *text;
    const Json& body = response.data;
    // No text was found above, so a non-null value here is a number, flag, list or object:
    // {"message": 5} with status 500 gives "Server error (status: 500)", while {"message": null}
    // gives plain "Server error".
    if (body.is_object()) {
        for (const char* key : {"message", "error"}) {
            const auto it = body.find(key);
            if (it != body.end() && !it->is_null())
                return QStringLiteral("Server error (status: %1)").arg(response.statusCode);
        }
    }
    return QStringLiteral("Server error");
}

QString textMessageOrServerError(const HttpResponse& response)
{
    const Json& body = response.data;
    if (body.is_object()) {
        const auto it = body.find("message");
        if (it != body.end() && it->is_string())
            return QString::fromStdString(it->get<std::string>());
    }
    return QStringLiteral("Server error");
}

void ensureReplySucceeded(const HttpResponse& response, const QString& fallbackMessage)
{
    const Json& body = response.data;
    if (!body.is_object())
        return;
    const auto success = body.find("success");
    // A missing "success" passes, but a null one is present without being a boolean and so counts
    // as unreadable.
    if (success == body.end() || (success->is_boolean() && success->get<bool>()))
        return;
    // A "success" of "1", 1 or "true" refuses nothing: nobody can read what it says.
    if (!success->is_boolean())
        throw ServerException(QString::fromLatin1(kUnreadableReplyMessage));
    throw ServerException(jsonString(body, "message", jsonString(body, "error", fallbackMessage)));
}

bool isBackOfficeReply(const HttpResponse& response)
{
    if (response.data.is_object() || response.data.is_array())
        return true;
    if (response.statusCode == 204)
        return true;
    // Empty bodies are settled here, blanks and line breaks included, so the content type below is
    // judged only for replies that brought bytes.
    if (response.rawBody.trimmed().isEmpty())
        return response.requestOptions.method == HttpMethod::Delete;
    // Pictures and files are bytes, not JSON, where they were asked for; anywhere else
    // bytes are no answer of the back office, whatever their type says.
    if (!response.requestOptions.wantsFile)
        return false;
    // Matching by prefix lets parameters follow the type, as in "application/pdf; name=x".
    const QString type = response.headers.value(QStringLiteral("Content-Type")).trimmed().toLower();
    return type.startsWith(QLatin1String("image/")) || type.startsWith(QLatin1String("application/octet-stream"))
           || type.startsWith(QLatin1String("application/pdf"));
}

// Stricter than ensureReplySucceeded: {"data": []} passes there, but here it throws, because a
// missing "success" leaves the write's outcome unknown.
void ensureWriteAcknowledged(const HttpResponse& response, const QString& fallbackMessage)
{
    if (response.statusCode == 204)
        return;
    if (response.requestOptions.method == HttpMethod::Delete && response.rawBody.trimmed().isEmpty())
        return;
    const Json& body = response.data;
    // For a body that is no object the iterator is only a placeholder; the object test in the next
    // condition comes first, so it is not read.
    const auto success = body.is_object() ? body.find("success") : body.end();
    if (!body.is_object() || success == body.end() || !success->is_boolean())
        throw ServerException(QString::fromLatin1(kUnreadableReplyMessage));
    if (success->get<bool>())
        return;
    throw ServerException(jsonString(body, "message", jsonString(body, "error", fallbackMessage)));
}

std::optional<QString> writeRefusal(const HttpResponse& response, const QString& fallbackMessage)
{
    try {
        ensureWriteAcknowledged(response, fallbackMessage);
    } catch (const ServerException& refused) {
        // A refusal and an unreadable answer arrive as the same type, so only the mark separates
        // them; the latter must go on to the caller, not be reported as a refused write.
        if (isUnreadableReply(std::current_exception()))
            throw;
        return refused.message();
    }
    return std::nullopt;
}

namespace {

// Null, lists, objects and other texts such as "no" are not failures here; they are left to the
// strict reading.
bool isLenientWriteFailureFlag(const Json& value)
{
    if (value.is_boolean())
        return !value.get<bool>();
    if (value.is_number())
        return value.get<double>() == 0;
    if (value.is_string()) {
        const QString text = QString::fromStdString(value.get<std::string>()).trimmed().toLower();
        return text == QLatin1String("0") || text == QLatin1String("false") || text == QLatin1String("fail")
               || text == QLatin1String("failed") || text == QLatin1String("error");
    }
    return false;
}

const Json& writeReplyMember(const Json& body, const char* key)
{
    // The result refers into the body or to this shared null, so the body must outlive it. Neither
    // flag reading counts null as a failure, which makes a missing member harmless.
    static const Json none;
    if (!body.is_object())
        return none;
    const auto it = body.find(key);
    return it == body.end() ? none : *it;
}

}  // namespace

std::optional<QString> writeRefusal(const HttpResponse& response, const QString& fallbackMessage,
                                    const WriteRefusalForms& forms)
{
    const Json& body = response.data;
    if (body.is_object()) {
        const auto flagged = [&forms](const Json& value) {
            return forms.lenientFlags ? isLenientWriteFailureFlag(value) : value.is_boolean() && !value.get<bool>();
        };
        const auto said = [&forms](const Json& from, const QString& otherwise) {
            if (forms.words)
                return forms.words(from).value_or(otherwise);
            return jsonString(from, "message", jsonString(from, "error", otherwise));
        };
        const Json& data = writeReplyMember(body, "data");
        // A "success" of true does not end the check: with dataFlagRefuses, {"success": true,
        // "data": false} is still a refusal.
        if (flagged(writeReplyMember(body, "success")) || (forms.dataFlagRefuses && flagged(data)))
            return said(body, fallbackMessage);
        // With dataRefuses, {"success": true, "data": {"success": false, "message": "Sold out"}}
        // returns "Sold out" under the default words.
        if (forms.dataRefuses && data.is_object() && flagged(writeReplyMember(data, "success")))
            return said(data, forms.replyWordsForData ? said(body, fallbackMessage) : fallbackMessage);
    }
    // The forms only widen what counts as a refusal; a "success" of "1" still ends here and throws
    // the unreadable answer.
    return writeRefusal(response, fallbackMessage);
}

bool isUnreadableReply(const std::exception_ptr& error)
{
    if (!error)
        return false;
    try {
        std::rethrow_exception(error);
    } catch (const ServerException& e) {
        // The whole text must match, so the longer message of ensureKeysDistinct, which merely
        // begins with it, gives false.
        return !e.code() && e.message() == QLatin1String(kUnreadableReplyMessage);
    } catch (...) {
    }
    return false;
}

void ensureRecordEnvelope(const Json& body)
{
    // Presence is enough: {"data": null} passes and is left to the caller.
    if (body.is_object() && !body.contains("success") && !body.contains("data"))
        throw ServerException(QString::fromLatin1(kUnreadableReplyMessage));
}

void ensureReadableReply(const HttpResponse& response)
{
    // This test must come first, since ensureReplySucceeded lets any body that is not an object
    // pass.
    if (!response.data.is_object() && !response.data.is_array())
        throw ServerException(QString::fromLatin1(kUnreadableReplyMessage));
    ensureReplySucceeded(response);
}

// The returned reference points into the body, which must outlive it. A bare list at the top level
// is not accepted and throws like any other shape.
const Json& recordListOf(const Json& body)
{
    if (body.is_object()) {
        const auto data = body.find("data");
        if (data != body.end()) {
            if (data->is_array())
                return *data;
            if (data->is_object()) {
                const auto inner = data->find("data");
                if (inner != data->end() && inner->is_array())
                    return *inner;
            }
        }
    }
    throw ServerException(QStringLiteral("Invalid response format"));
}

}  // namespace brix
