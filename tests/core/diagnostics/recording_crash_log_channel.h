#pragma once

// A crash-log channel that keeps what it is sent, and can be told to fail.

#include "core/diagnostics/crash_log_channel.h"

#include <QStringList>

#include <optional>
#include <stdexcept>

namespace brix::testing {

class RecordingChannel : public brix::CrashLogChannel {
public:
    QStringList breadcrumbs;
    QStringList errors;
    QStringList events;  // "breadcrumb", "error", "flush" in the order they came
    std::optional<QString> directory;
    bool fail = false;

    void breadcrumb(const QString& text) override
    {
        if (fail)
            throw std::runtime_error("channel gone");
        breadcrumbs << text;
        events << QStringLiteral("breadcrumb");
    }
    void error(const QString& report) override
    {
        if (fail)
            throw std::runtime_error("channel gone");
        errors << report;
        events << QStringLiteral("error");
    }
    std::optional<QString> getLogDirectory() override
    {
        if (fail)
            throw std::runtime_error("channel gone");
        return directory;
    }
    void flush() override { events << QStringLiteral("flush"); }
};

}  // namespace brix::testing
