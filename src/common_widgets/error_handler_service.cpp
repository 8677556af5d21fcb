/*
 * Reports caught exceptions and plain error texts: each goes to the log first, then to a snack bar
 * if the asking screen is still there. An exception_ptr is rethrown to recover its type, which
 * picks the log entry's details. What the screen shows for an exception comes from
 * describeActionFailure, while a plain text is shown behind a Vietnamese prefix. The service holds
 * no state, so calls need no order.
 */
#include "common_widgets/error_handler_service.h"

#include "common_widgets/load_failure.h"
#include "core/exceptions/app_exception.h"
#include "core/logging/logger_service.h"

namespace brix {

namespace {

const QString kTag = QStringLiteral("ErrorHandler");

QString unexpected(const QString& text)
{
    return QStringLiteral("Đã xảy ra lỗi: ") + text;
}

}  // namespace

// Rethrowing is the way to see the stored type, and catches are tried top to bottom, so the
// specific types stand before std::exception. A null pointer throws nothing and, like a type no
// named catch matches, ends at the "Unknown error" line.
QString ErrorHandlerService::getErrorMessage(const std::exception_ptr& error)
{
    try {
        if (error)
            std::rethrow_exception(error);
    } catch (const AppException& e) {
        return e.message();
    } catch (const PlainError& e) {
        return e.isError() ? unexpected(e.toString()) : e.toString();
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
    }
    return unexpected(QStringLiteral("Unknown error"));
}

QString ErrorHandlerService::getErrorMessage(const QString& errorText)
{
    return unexpected(errorText);
}

void ErrorHandlerService::logError(const std::exception_ptr& error)
{
    try {
        if (error)
            std::rethrow_exception(error);
    } catch (const AppException& e) {
        Json extra = Json::object();
        // The key stays in the entry as JSON null when the exception has no code.
        extra["code"] = e.code() ? Json(e.code()->toStdString()) : Json(nullptr);
        extra["data"] = e.data();
        extra["type"] = e.className();
        logger().error(e.message(), kTag, error, extra);
        return;
    } catch (...) {
    }
    logger().error(getErrorMessage(error), kTag, error);
}

void ErrorHandlerService::logError(const QString& errorText)
{
    logger().error(errorText, kTag);
}

// Callers may come here without checking the host, so the guard is needed even though handleError
// has one.
void ErrorHandlerService::show(SnackBarHost* context, const QString& message,
                               std::chrono::milliseconds duration)
{
    if (!context || !context->isMounted())
        return;
    try {
        context->showSnackBar({message, snackBarColor(), duration});
    } catch (...) {
        // The reporter itself must never fail its caller.
    }
}

void ErrorHandlerService::handleError(SnackBarHost* context, const std::exception_ptr& error,
                                      std::chrono::milliseconds duration)
{
    // Logging comes before the host check, so a failure is recorded even when its screen has gone.
    logError(error);
    if (!context || !context->isMounted())
        return;
    handleErrorWithSnackBar(context, error, duration);
}

void ErrorHandlerService::handleError(SnackBarHost* context, const QString& errorText,
                                      std::chrono::milliseconds duration)
{
    logError(errorText);
    if (!context || !context->isMounted())
        return;
    handleErrorWithSnackBar(context, errorText, duration);
}

void ErrorHandlerService::handleErrorWithSnackBar(SnackBarHost* context,
                                                  const std::exception_ptr& error,
                                                  std::chrono::milliseconds duration)
{
    logError(error);
    // The shop's words, never the failure's own text (that went to the log).
    show(context, describeActionFailure(error, kTag), duration);
}

void ErrorHandlerService::handleErrorWithSnackBar(SnackBarHost* context,
                                                  const QString& errorText,
                                                  std::chrono::milliseconds duration)
{
    logError(errorText);
    // The log keeps the bare text; the prefix is for the screen, so "abc" shows as "Đã xảy ra lỗi:
    // abc".
    show(context, getErrorMessage(errorText), duration);
}

ErrorHandlerService& errorHandler()
{
    static ErrorHandlerService instance;
    return instance;
}

}  // namespace brix
