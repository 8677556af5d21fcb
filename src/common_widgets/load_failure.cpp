#include "common_widgets/load_failure.h"

#include "core/exceptions/app_exception.h"
#include "core/logging/logger_service.h"
#include "platform/network/http_error.h"

#include <QDebug>
#include <QRegularExpression>

#include <algorithm>
#include <iterator>

namespace brix {

namespace {

constexpr TextPair kLoadFailureNoConnection{"Không có kết nối tới máy chủ. Kiểm tra mạng rồi thử lại.",
                                 "No connection to the server. Check the network and try again."};
constexpr TextPair kLoadFailureTimeout{"Máy chủ không trả lời kịp. Vui lòng thử lại.",
                            "The server did not answer in time. Please try again."};
constexpr TextPair kLoadFailureRefused{"Máy chủ từ chối yêu cầu. Vui lòng thử lại sau.",
                            "The server refused the request. Please try again later."};
constexpr TextPair kLoadFailureUnreadable{"Không đọc được dữ liệu máy chủ trả về.",
                               "The server's answer could not be read."};
constexpr TextPair kLoadFailureTooLarge{"Dữ liệu máy chủ trả về quá lớn, không đọc được.",
                                       "The server's answer is too large to read."};
constexpr TextPair kLoadFailureSessionEnded{"Phiên đăng nhập đã hết hạn. Vui lòng đăng nhập lại.",
                                 "The sign-in has expired. Please sign in again."};

// The client refuses a reply over its size limit before reading it; the data sources say so
// in their own words ("Response too large", "Response too large: more than N bytes").
bool loadFailureReadsAsTooLarge(const QString& message)
{
    return message.contains(QLatin1String("Response too large"), Qt::CaseInsensitive);
}

// A ServerException without a status is either a refusal the back office worded itself
// ("success": false) or a reply the data source could not read; the latter carry the
// readers' own wording.
bool loadFailureReadsAsUnreadable(const QString& message)
{
    static const char* const markers[] = {"Invalid", "invalid", "format", "expected", "parse",
                                          "json.exception", "Bad state", "Exception:", "too large",
                                          "Unknown error"};
    for (const char* marker : markers) {
        if (message.contains(QLatin1String(marker)))
            return true;
    }
    // A record's value of the wrong kind, as the record readers word it ("is_active" must be
    // a boolean or null, got string): a flag or a text sent as a word is no refusal.
    static const QRegularExpression wrongKind(QStringLiteral(R"("[^"]+" must be [a-z ]+, got [a-z_]+$)"));
    return message.contains(wrongKind);
}

// The client's own fallbacks, the bodies of error pages and anything that reads like a
// developer's text are not a reason a person can act on.
bool readsAsShopWords(const QString& message)
{
    const QString text = message.trimmed();
    if (text.isEmpty() || !text.contains(QLatin1Char(' ')) || text.size() > 300 || text.contains(QLatin1Char('<'))
        || loadFailureReadsAsUnreadable(text))
        return false;
    static const char* const fallbacks[] = {"Server error",  "Unauthorized access", "Request timeout",
                                            "No internet connection", "Request cancelled", "Network error",
                                            "Not found",     "Failed to",           "Operation failed"};
    for (const char* fallback : fallbacks) {
        if (text.startsWith(QLatin1String(fallback), Qt::CaseInsensitive))
            return false;
    }
    static const char* const developerWords[] = {"Exception", "Error", "error", "Code:", "Bad state", "timeout",
                                                 "Timeout", "Connection", "Unauthorized", "status", "null",
                                                 "not found"};
    for (const char* word : developerWords) {
        if (text.contains(QLatin1String(word)))
            return false;
    }
    return true;
}

}  // namespace

std::optional<QString> backOfficeReason(const std::exception_ptr& error)
{
    if (!error)
        return std::nullopt;
    try {
        std::rethrow_exception(error);
    } catch (const UnauthorizedException&) {
        return std::nullopt;
    } catch (const StateError& e) {
        // Some sources carry a refusal's reason in a state error; their own codes and
        // developer texts are not reasons, and neither is anything in plain ASCII.
        const QString text = e.message();
        const bool written = std::any_of(text.begin(), text.end(), [](QChar c) { return c.unicode() > 0x7f; });
        if (written && readsAsShopWords(text))
            return text.trimmed();
    } catch (const ValidationException& e) {
        if (readsAsShopWords(e.message()))
            return e.message().trimmed();
    } catch (const NotFoundException& e) {
        // A 404 that says what is gone, in the back office's words.
        if (readsAsShopWords(e.message()))
            return e.message().trimmed();
    } catch (const ServerException& e) {
        // A 2xx whose "success" is not true is the back office refusing in its own words; a
        // 5xx's message is the server's trouble, not a reason.
        const int status = e.code() ? e.code()->toInt() : 0;
        const bool refusal = !e.code() || (status >= 200 && status < 300) || (status >= 400 && status < 500);
        if (refusal && readsAsShopWords(e.message()))
            return e.message().trimmed();
    } catch (const HttpError& e) {
        // A refusal the client did not map: the reply's own "message".
        const std::optional<HttpResponse>& reply = e.response();
        if (e.kind() == HttpErrorKind::BadResponse && reply && reply->statusCode != 401 && reply->statusCode < 500
            && reply->data.is_object()) {
            const auto message = reply->data.find("message");
            if (message != reply->data.end() && message->is_string()) {
                const QString text = QString::fromStdString(message->get<std::string>());
                if (readsAsShopWords(text))
                    return text.trimmed();
            }
        }
    } catch (...) {
    }
    return std::nullopt;
}

QString describeActionFailure(const std::exception_ptr& error, const QString& tag)
{
    const LoadFailureKind kind = loadFailureKind(error);
    const QString internals = exceptionText(error);
    logger().warning(QStringLiteral("Action failed: ") + internals, tag, error);
    qDebug().noquote() << tag + QStringLiteral(": action failed:") << internals.left(500);
    if (std::optional<QString> reason = backOfficeReason(error))
        return *reason;
    return loadFailureMessage(kind);
}

LoadFailureKind loadFailureKind(const std::exception_ptr& error)
{
    if (!error)
        return LoadFailureKind::unreadable;
    try {
        std::rethrow_exception(error);
    } catch (const TimeoutException&) {
        return LoadFailureKind::timeout;
    } catch (const NetworkException& e) {
        // Some sources carry the refused size in a network failure.
        if (loadFailureReadsAsTooLarge(e.message()))
            return LoadFailureKind::tooLarge;
        return LoadFailureKind::noConnection;
    } catch (const UnauthorizedException&) {
        return LoadFailureKind::sessionEnded;
    } catch (const NotFoundException&) {
        return LoadFailureKind::refused;
    } catch (const ValidationException&) {
        return LoadFailureKind::refused;
    } catch (const ServerException& e) {
        if (e.code())
            return LoadFailureKind::refused;
        if (loadFailureReadsAsTooLarge(e.message()))
            return LoadFailureKind::tooLarge;
        return loadFailureReadsAsUnreadable(e.message()) ? LoadFailureKind::unreadable : LoadFailureKind::refused;
    } catch (const StateError& e) {
        // The client registry without a session for the account.
        if (e.message().startsWith(QLatin1String("No active session")))
            return LoadFailureKind::sessionEnded;
        return LoadFailureKind::unreadable;
    } catch (const HttpError& e) {
        switch (e.kind()) {
        case HttpErrorKind::ConnectTimeout:
        case HttpErrorKind::ReceiveTimeout:
            return LoadFailureKind::timeout;
        case HttpErrorKind::ConnectionError:
        case HttpErrorKind::Cancelled:
            return LoadFailureKind::noConnection;
        case HttpErrorKind::BadResponse:
            if (e.response() && e.response()->statusCode == 401)
                return LoadFailureKind::sessionEnded;
            return LoadFailureKind::refused;
        case HttpErrorKind::Unknown:
            return e.response() ? LoadFailureKind::unreadable : LoadFailureKind::noConnection;
        case HttpErrorKind::ResponseTooLarge:
            return LoadFailureKind::tooLarge;
        }
        return LoadFailureKind::unreadable;
    } catch (...) {
    }
    return LoadFailureKind::unreadable;
}

QString loadFailureMessage(LoadFailureKind kind)
{
    return loadFailureMessage(kind, AppLocalizations::of());
}

QString loadFailureMessage(LoadFailureKind kind, const AppLocalizations& l)
{
    switch (kind) {
    case LoadFailureKind::noConnection: return l(kLoadFailureNoConnection);
    case LoadFailureKind::timeout: return l(kLoadFailureTimeout);
    case LoadFailureKind::refused: return l(kLoadFailureRefused);
    case LoadFailureKind::sessionEnded: return l(kLoadFailureSessionEnded);
    case LoadFailureKind::tooLarge: return l(kLoadFailureTooLarge);
    case LoadFailureKind::unreadable: break;
    }
    return l(kLoadFailureUnreadable);
}

QString describeStoredFailure(const std::optional<QString>& code, const std::optional<QString>& message)
{
    const QString text = message.value_or(QString()).trimmed();
    // What the sync worker writes when the back office gave no words of its own.
    static const char* const clientTexts[] = {"Unknown error", "Non-retryable error", "Conflict detected",
                                              "Max retries exceeded"};
    const bool clientText = std::any_of(std::begin(clientTexts), std::end(clientTexts), [&text](const char* own) {
        return text.startsWith(QLatin1String(own), Qt::CaseInsensitive);
    });
    if (!clientText && !text.isEmpty()) {
        if (std::optional<QString> reason = backOfficeReason(std::make_exception_ptr(ServerException(text))))
            return *reason;
    }
    const QString kind = code.value_or(QString()).toUpper();
    if (kind.contains(QLatin1String("TIMEOUT")))
        return loadFailureMessage(LoadFailureKind::timeout);
    if (kind.contains(QLatin1String("CONNECTION")) || kind.contains(QLatin1String("NETWORK"))
        || kind.contains(QLatin1String("CANCEL")))
        return loadFailureMessage(LoadFailureKind::noConnection);
    if (kind.contains(QLatin1String("TOOLARGE")))
        return loadFailureMessage(LoadFailureKind::tooLarge);
    if (kind.contains(QLatin1String("UNREADABLE")))
        return loadFailureMessage(LoadFailureKind::unreadable);
    if (kind.contains(QLatin1String("UNAUTHORIZED")))
        return loadFailureMessage(LoadFailureKind::sessionEnded);
    return loadFailureMessage(LoadFailureKind::refused);
}

LoadFailure describeLoadFailure(const std::exception_ptr& error, const QString& tag)
{
    const LoadFailureKind kind = loadFailureKind(error);
    const QString internals = exceptionText(error);
    logger().warning(QStringLiteral("Load failed: ") + internals, tag, error);
    qDebug().noquote() << tag + QStringLiteral(": load failed:") << internals.left(500);
    return {kind, loadFailureMessage(kind)};
}

}  // namespace brix
