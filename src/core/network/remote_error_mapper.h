#pragma once

#include "platform/json/json.h"
#include "platform/network/http_response.h"

#include <QString>

#include <exception>
#include <functional>
#include <optional>

namespace brix {

// How one remote data source operation turns its failures into the AppException family.
struct RemoteErrorOptions {
    // Leads the message of an unexpected failure, e.g. "Failed to get config: "; the
    // failure's text form follows.
    QString operation;
    // Set: HTTP 404 becomes NotFoundException with this message (an empty text takes the
    // server's message). Unset: 404 is a ServerException like any other status.
    std::optional<QString> notFoundMessage;
    // Set: the message of a failed reply (401, other statuses); unset: serverMessage().
    std::function<QString(const HttpResponse&)> replyMessage = {};
};

// The one mapping of transport failures for every remote data source:
//  - an AppException (also one carried by an HttpError, such as the UnauthorizedException
//    of a rejected session) passes through unchanged;
//  - connect, send or receive time-out: TimeoutException "Request timeout";
//  - connection error: NetworkException "No internet connection";
//  - cancelled: NetworkException "Request cancelled";
//  - a reply over the client's size limit: ServerException (no status) "Response too large";
//  - any other failure without a reply: NetworkException with its message, or
//    "Network error occurred";
//  - a reply: 401 UnauthorizedException with the server's text message, else
//    "Unauthorized access"; 404 as the options say, else ServerException with the status;
//    the message is serverMessage() of the reply;
//  - anything else: ServerException (no status) "<operation><text form of the failure>".
std::exception_ptr mapRemoteError(std::exception_ptr error, const RemoteErrorOptions& options);

// Throws mapRemoteError(error, options). Use in `catch (...)` with std::current_exception().
[[noreturn]] void throwRemoteError(std::exception_ptr error, const RemoteErrorOptions& options);

// The message a failed reply carries: the object body's "message", else its "error", else
// "Server error"; a text body itself; "Server error" for any other body. A "message" or
// "error" that is not text gives "Server error (status: <status>)".
QString serverMessage(const HttpResponse& response);

// The object body's "message" when it is text, else "Server error" (for the sources that
// read nothing else from a failed reply).
QString textMessageOrServerError(const HttpResponse& response);

// A reply whose body is a JSON object with a "success" of false is a refusal even with a 2xx
// status: throws ServerException (no status) with the body's "message", else its "error",
// else `fallbackMessage`; a "success" that is no boolean ("1", 1, "true") throws the
// unreadable answer (kUnreadableReplyMessage). Any other reply passes.
void ensureReplySucceeded(const HttpResponse& response,
                          const QString& fallbackMessage = QStringLiteral("Server error"));

// The message of the failure thrown for an answer that is not the back office's JSON; the
// loading screens show it as an unreadable answer.
inline constexpr const char* kUnreadableReplyMessage = "Invalid response format";

// Whether a 2xx reply is the back office's answer: its body is a JSON object or list, or,
// for a request that asked for a picture or file (HttpCallOptions::wantsFile), the bytes of
// one (an image, octet-stream or PDF content type). A proxy's or captive portal's HTML page,
// an empty body, malformed JSON, a bare text or bytes nobody asked for are not; a 204, and
// an empty body to a DELETE, are (nothing was to be said).
bool isBackOfficeReply(const HttpResponse& response);

// The one reading of whether a 2xx reply acknowledges a write (a sale, an order, a
// deletion, a saved product, area or customer): only the back office's envelope saying so,
// a JSON object whose "success" is the boolean true, or, where nothing was to be said, a
// 204 or an empty body to a DELETE. A "success" false is a refusal: ServerException (no
// status) with the body's "message", else its "error", else `fallbackMessage`. Any other
// body (an object or list without "success", a "success" that is not a boolean, text,
// bytes) throws the unreadable answer (kUnreadableReplyMessage): nobody knows whether the
// write was stored.
void ensureWriteAcknowledged(const HttpResponse& response,
                             const QString& fallbackMessage = QStringLiteral("Server error"));

// The same reading for a caller that reports a refusal in its own way: none when the write
// was acknowledged, the refusal's message for a "success" false; any other answer throws
// the unreadable answer.
std::optional<QString> writeRefusal(const HttpResponse& response,
                                    const QString& fallbackMessage = QStringLiteral("Server error"));

// Where the back office words a write's refusal in more ways than "success": false, the
// reading of writeRefusal widened; what none of them calls a refusal is read as above.
struct WriteRefusalForms {
    // A "success" (and, below, a "data") that is false, 0, or a text "0", "false", "fail",
    // "failed" or "error" in any case and blanks around: a refusal, not an unreadable answer.
    bool lenientFlags = false;
    // The reply's "data" being such a flag is a refusal too.
    bool dataFlagRefuses = false;
    // A "data" object whose own "success" is such a flag is a refusal, said in its words
    // (else, with `replyWordsForData`, the reply's), else the fallback.
    bool dataRefuses = false;
    bool replyWordsForData = false;
    // The refusal's words read from a body; by default its "message", else its "error".
    std::function<std::optional<QString>(const Json&)> words;
};
std::optional<QString> writeRefusal(const HttpResponse& response, const QString& fallbackMessage,
                                    const WriteRefusalForms& forms);

// Whether the failure is the unreadable answer above (a ServerException without a status
// carrying kUnreadableReplyMessage): for a write, nobody knows whether it was stored.
bool isUnreadableReply(const std::exception_ptr& error);

// A record's answer speaks only as the back office's envelope: an object carrying neither
// "success" nor "data" (a bare {}) says nothing, not even that the record is missing, and
// throws the unreadable answer (kUnreadableReplyMessage). Any other body passes.
void ensureRecordEnvelope(const Json& body);

// A reply a screen is about to read records from: a "success" other than true is a refusal
// (as ensureReplySucceeded), and a body that is not a JSON object or list (a text, an HTML
// page, nothing) throws ServerException "Invalid response format", so that an unreadable
// answer is never read as an empty list.
void ensureReadableReply(const HttpResponse& response);

// The records' list of a list reply: its "data", or "data"."data" of a paged reply. A body
// without one (an object where the list belongs, the list missing) throws ServerException
// "Invalid response format": an answer of the wrong shape is never an empty list.
const Json& recordListOf(const Json& body);

}  // namespace brix
