#pragma once

#include <QString>

#include <optional>

namespace brix {

// The crash-log channel "com.tolva/crash_log": receives breadcrumbs and error reports and
// keeps them outside the program's own state. CrashLog swallows every failure of it.
class CrashLogChannel {
public:
    virtual ~CrashLogChannel() = default;

    // Method "breadcrumb": one text.
    virtual void breadcrumb(const QString& text) = 0;
    // Method "error": one report text (may span several lines).
    virtual void error(const QString& report) = 0;
    // Method "getLogDirectory": the folder holding the logs, or nothing.
    virtual std::optional<QString> getLogDirectory() = 0;
    // Returns once everything sent before is kept; before the process ends on a fatal error.
    virtual void flush() {}
};

}  // namespace brix
