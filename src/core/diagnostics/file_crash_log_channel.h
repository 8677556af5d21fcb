#pragma once

#include "core/diagnostics/crash_log_channel.h"

#include <QMutex>
#include <QString>

namespace brix {

// In-process side of the crash-log channel: appends time-stamped lines to "crash.log" in
// the given folder (by default "logs" under the application data folder) and rotates it
// to "crash.1.log" .. "crash.<maxFiles-1>.log" once it passes maxFileBytes.
class FileCrashLogChannel : public CrashLogChannel {
public:
    static constexpr qint64 defaultMaxFileBytes = 1024 * 1024;
    static constexpr int defaultMaxFiles = 5;

    explicit FileCrashLogChannel(QString directory = {},
                                 qint64 maxFileBytes = defaultMaxFileBytes,
                                 int maxFiles = defaultMaxFiles);

    void breadcrumb(const QString& text) override;
    void error(const QString& report) override;
    std::optional<QString> getLogDirectory() override;

    // "<AppDataLocation>/logs".
    static QString defaultDirectory();
    QString currentFilePath() const;

private:
    void append(const char* kind, const QString& text);
    void rotateIfNeeded(qint64 incomingBytes);

    QString m_directory;
    qint64 m_maxFileBytes;
    int m_maxFiles;
    QMutex m_mutex;
};

}  // namespace brix
