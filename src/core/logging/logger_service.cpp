/*
 * Passes the four level-specific calls on to a single log function, which drops whatever it gets.
 * Callers still pay for building the message, tag and extra arguments before the call. An output
 * added to log would receive all four levels.
 */
#include "core/logging/logger_service.h"

namespace brix {

QString logLevelText(LogLevel level)
{
    switch (level) {
    case LogLevel::debug: return QStringLiteral("LogLevel.debug");
    case LogLevel::info: return QStringLiteral("LogLevel.info");
    case LogLevel::warning: return QStringLiteral("LogLevel.warning");
    case LogLevel::error: return QStringLiteral("LogLevel.error");
    }
    // Reached only by a value outside the four enumerators, which is then named as debug.
    return QStringLiteral("LogLevel.debug");
}

void LoggerService::debug(const QString& message, const QString& tag, const Json& extra)
{
    // The debug signature takes no exception, so a null one fills that place.
    log(LogLevel::debug, message, tag, nullptr, extra);
}

void LoggerService::info(const QString& message, const QString& tag, const Json& extra)
{
    log(LogLevel::info, message, tag, nullptr, extra);
}

void LoggerService::warning(const QString& message, const QString& tag,
                            const std::exception_ptr& error, const Json& extra)
{
    log(LogLevel::warning, message, tag, error, extra);
}

void LoggerService::error(const QString& message, const QString& tag,
                          const std::exception_ptr& error, const Json& extra)
{
    log(LogLevel::error, message, tag, error, extra);
}

void LoggerService::log(LogLevel, const QString&, const QString&, const std::exception_ptr&,
                        const Json&)
{
    // Intentionally silent; see the class comment.
}

LoggerService& logger()
{
    // Initialised once, even when several threads make the first call together.
    static LoggerService instance;
    return instance;
}

}  // namespace brix
