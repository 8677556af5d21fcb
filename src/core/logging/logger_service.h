#pragma once

#include "platform/json/json.h"

#include <QString>

#include <exception>

namespace brix {

enum class LogLevel { debug, info, warning, error };

// "LogLevel.debug", "LogLevel.info", ...
QString logLevelText(LogLevel level);

// Structured logging facade. It deliberately has no output: nothing is printed, stored or
// sent, so nothing may rely on a log line. Persistent diagnostics go to CrashLog.
class LoggerService {
public:
    void debug(const QString& message, const QString& tag = {}, const Json& extra = nullptr);
    void info(const QString& message, const QString& tag = {}, const Json& extra = nullptr);
    void warning(const QString& message, const QString& tag = {},
                 const std::exception_ptr& error = nullptr, const Json& extra = nullptr);
    void error(const QString& message, const QString& tag = {},
               const std::exception_ptr& error = nullptr, const Json& extra = nullptr);

    void log(LogLevel level, const QString& message, const QString& tag = {},
             const std::exception_ptr& error = nullptr, const Json& extra = nullptr);
};

// The one logger, created on first use.
LoggerService& logger();

}  // namespace brix
