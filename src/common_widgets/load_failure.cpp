#include "common_widgets/load_failure.h"

#include "core/exceptions/app_exception.h"
#include "core/logging/logger_service.h"
#include "platform/network/http_error.h"

#include <QDebug>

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
    return false;
}

}  // namespace

LoadFailureKind loadFailureKind(const std::exception_ptr& error)
{
    if (!error)
        return LoadFailureKind::unreadable;
    try {
        std::rethrow_exception(error);
    } catch (const TimeoutException&) {
        return LoadFailureKind::timeout;
    } catch (const NetworkException&) {
        return LoadFailureKind::noConnection;
    } catch (const UnauthorizedException&) {
        return LoadFailureKind::refused;
    } catch (const NotFoundException&) {
        return LoadFailureKind::refused;
    } catch (const ValidationException&) {
        return LoadFailureKind::refused;
    } catch (const ServerException& e) {
        if (e.code())
            return LoadFailureKind::refused;
        return loadFailureReadsAsUnreadable(e.message()) ? LoadFailureKind::unreadable : LoadFailureKind::refused;
    } catch (const HttpError& e) {
        switch (e.kind()) {
        case HttpErrorKind::ConnectTimeout:
        case HttpErrorKind::ReceiveTimeout:
            return LoadFailureKind::timeout;
        case HttpErrorKind::ConnectionError:
        case HttpErrorKind::Cancelled:
            return LoadFailureKind::noConnection;
        case HttpErrorKind::BadResponse:
            return LoadFailureKind::refused;
        case HttpErrorKind::Unknown:
            return e.response() ? LoadFailureKind::unreadable : LoadFailureKind::noConnection;
        default:
            break;
        }
        // A reply refused for what it holds (its size, for one) could not be read.
        return LoadFailureKind::unreadable;
    } catch (...) {
    }
    return LoadFailureKind::unreadable;
}

QString loadFailureMessage(LoadFailureKind kind)
{
    const AppLocalizations& l = AppLocalizations::of();
    switch (kind) {
    case LoadFailureKind::noConnection: return l(kLoadFailureNoConnection);
    case LoadFailureKind::timeout: return l(kLoadFailureTimeout);
    case LoadFailureKind::refused: return l(kLoadFailureRefused);
    case LoadFailureKind::unreadable: break;
    }
    return l(kLoadFailureUnreadable);
}

LoadFailure describeLoadFailure(const std::exception_ptr& error, const QString& tag)
{
    const LoadFailureKind kind = loadFailureKind(error);
    const QString internals = exceptionText(error);
    logger().warning(QStringLiteral("Load failed: ") + internals, tag, error);
    qDebug().noquote() << tag + QStringLiteral(": load failed:") << internals.left(500);
    return {kind, loadFailureMessage(kind)};
}

QString refusalServerMessage(const std::exception_ptr& error)
{
    if (!error || loadFailureKind(error) != LoadFailureKind::refused)
        return {};
    QString message;
    try {
        std::rethrow_exception(error);
    } catch (const AppException& e) {
        message = e.message().trimmed();
    } catch (...) {
        return {};
    }
    // The client's own defaults and the bodies of error pages are no words of the shop.
    static const char* const defaults[] = {"Server error", "Unauthorized access", "Request timeout",
                                           "No internet connection", "Not found"};
    for (const char* fallback : defaults) {
        if (message.startsWith(QLatin1String(fallback)))
            return {};
    }
    if (message.contains(QLatin1Char('<')) || message.size() > 300)
        return {};
    return message;
}

}  // namespace brix
