#pragma once

#include "core/diagnostics/crash_log_channel.h"

#include <QByteArray>
#include <QString>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace brix {

// In-process side of the crash-log channel: appends time-stamped lines to "crash.log" in
// the given folder (by default "logs" under the application data folder) and rotates it
// to "crash.1.log" .. "crash.<maxFiles-1>.log" once it passes maxFileBytes.
//
// The files are written by one worker thread fed by a queue: callers never wait for the
// disk, and lines land in the order of the calls. flush() waits until everything sent
// before it is written; destruction writes what is left.
class FileCrashLogChannel : public CrashLogChannel {
public:
    static constexpr qint64 defaultMaxFileBytes = 1024 * 1024;
    static constexpr int defaultMaxFiles = 5;

    explicit FileCrashLogChannel(QString directory = {},
                                 qint64 maxFileBytes = defaultMaxFileBytes,
                                 int maxFiles = defaultMaxFiles);
    ~FileCrashLogChannel() override;
    FileCrashLogChannel(const FileCrashLogChannel&) = delete;
    FileCrashLogChannel& operator=(const FileCrashLogChannel&) = delete;

    void breadcrumb(const QString& text) override;
    void error(const QString& report) override;
    std::optional<QString> getLogDirectory() override;
    void flush() override;

    // "<AppDataLocation>/logs".
    static QString defaultDirectory();
    QString currentFilePath() const;

private:
    struct Line {
        QString path;
        QByteArray bytes;
    };

    void enqueue(const char* kind, const QString& text);
    void run();
    void write(const Line& line);
    void rotateIfNeeded(const QString& current, qint64 incomingBytes);

    QString m_directory;
    qint64 m_maxFileBytes;
    int m_maxFiles;

    std::mutex m_mutex;
    std::condition_variable m_wake;     // the worker: a line or the stop arrived
    std::condition_variable m_written;  // flush(): the worker caught up
    std::deque<Line> m_queue;
    quint64 m_queued = 0;  // lines ever queued
    quint64 m_done = 0;    // lines ever written (or given up on)
    bool m_stopping = false;
    std::thread m_worker;
};

}  // namespace brix
