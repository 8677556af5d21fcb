#pragma once

#include <QColor>
#include <QString>

#include <chrono>
#include <exception>

namespace brix {

struct SnackBarRequest {
    QString message;
    QColor background;
    std::chrono::milliseconds duration{0};
};

// What the error reporter needs of the screen that asked: whether it is still shown, and
// a place to put a snack bar.
class SnackBarHost {
public:
    virtual ~SnackBarHost() = default;
    virtual bool isMounted() const = 0;
    virtual void showSnackBar(const SnackBarRequest& request) = 0;
};

// Turns any caught error into a red snack bar on the asking screen. Never throws.
class ErrorHandlerService {
public:
    static constexpr std::chrono::milliseconds defaultDuration{4000};
    // Standard material red.
    static QColor snackBarColor() { return QColor::fromRgba(0xFFF44336u); }

    // Logs, then shows the message unless the host is null or no longer mounted: for a
    // caught failure its words for the shop (describeActionFailure), for a text that text.
    void handleError(SnackBarHost* context, const std::exception_ptr& error,
                     std::chrono::milliseconds duration = defaultDuration);
    void handleError(SnackBarHost* context, const QString& errorText,
                     std::chrono::milliseconds duration = defaultDuration);
    void handleErrorWithSnackBar(SnackBarHost* context, const std::exception_ptr& error,
                                 std::chrono::milliseconds duration = defaultDuration);
    void handleErrorWithSnackBar(SnackBarHost* context, const QString& errorText,
                                 std::chrono::milliseconds duration = defaultDuration);

    // The text logged: the family's message alone; another exception's text form;
    // "Đã xảy ra lỗi: " and the text form of anything else (errors, plain texts).
    static QString getErrorMessage(const std::exception_ptr& error);
    static QString getErrorMessage(const QString& errorText);

private:
    void logError(const std::exception_ptr& error);
    void logError(const QString& errorText);
    void show(SnackBarHost* context, const QString& message, std::chrono::milliseconds duration);
};

// The one error reporter, created on first use.
ErrorHandlerService& errorHandler();

}  // namespace brix
