#pragma once

#include "core/diagnostics/crash_log_channel.h"

#include <QCoroTask>
#include <QString>

#include <exception>
#include <memory>
#include <optional>

namespace brix {

// Process-wide diagnostics: breadcrumbs and error reports sent to the crash-log channel.
// No call here ever throws, and none but flush() waits for the channel; a missing or
// failing channel is ignored. Secrets (bearer values, anything shaped like a JWT, values of keys
// named like password or token) are masked before a text is printed or sent.
class CrashLog {
public:
    static constexpr const char* channelName = "com.tolva/crash_log";
    static constexpr int maxReportsPerProcess = 200;
    static constexpr int maxStackLines = 20;

    static void breadcrumb(const QString& text);

    // Reports "<context>: <error text>" plus, when given, the first 20 lines of the stack.
    // Always printed to the debug console; only the first 200 reports reach the channel.
    static void recordError(const std::exception_ptr& error, const QString& context,
                            const std::optional<QString>& stackTrace = std::nullopt);
    static void recordError(const std::exception& error, const QString& context,
                            const std::optional<QString>& stackTrace = std::nullopt);
    // For errors already in text form.
    static void recordError(const QString& errorText, const QString& context,
                            const std::optional<QString>& stackTrace = std::nullopt);

    // Waits until the channel has kept everything sent so far; for a process about to end.
    static void flush();

    // The channel's log folder; nothing when it answers nothing or empty, or fails.
    static QCoro::Task<std::optional<QString>> logDirectory();

    // Once per process: Qt critical/fatal messages, uncaught exceptions reaching
    // std::terminate, and focus-change breadcrumbs. Later calls do nothing.
    static void installGlobalHandlers();

    // The channel in use; by default the rotating log files under the app data folder.
    static void setChannel(std::shared_ptr<CrashLogChannel> channel);
    static std::shared_ptr<CrashLogChannel> channel();

    // Tests only: removes the hooks, forgets the channel and zeroes the report count.
    static void resetForTesting();
    static int reportsSent();
};

}  // namespace brix
