#include "core/diagnostics/file_crash_log_channel.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace brix {

FileCrashLogChannel::FileCrashLogChannel(QString directory, qint64 maxFileBytes, int maxFiles)
    : m_directory(std::move(directory)),
      m_maxFileBytes(maxFileBytes > 0 ? maxFileBytes : defaultMaxFileBytes),
      m_maxFiles(maxFiles > 0 ? maxFiles : 1),
      m_worker([this] { run(); })
{
}

FileCrashLogChannel::~FileCrashLogChannel()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_one();
    m_worker.join();
}

QString FileCrashLogChannel::defaultDirectory()
{
    const QString base = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (base.isEmpty())
        return {};
    return base + QStringLiteral("/logs");
}

QString FileCrashLogChannel::currentFilePath() const
{
    // Resolved late: the application's name may be set after this object is made.
    const QString dir = m_directory.isEmpty() ? defaultDirectory() : m_directory;
    return dir.isEmpty() ? QString() : dir + QStringLiteral("/crash.log");
}

void FileCrashLogChannel::breadcrumb(const QString& text)
{
    enqueue("breadcrumb", text);
}

void FileCrashLogChannel::error(const QString& report)
{
    enqueue("error", report);
}

std::optional<QString> FileCrashLogChannel::getLogDirectory()
{
    const QString dir = m_directory.isEmpty() ? defaultDirectory() : m_directory;
    if (dir.isEmpty() || !QDir().mkpath(dir))
        return std::nullopt;
    return QDir(dir).absolutePath();
}

void FileCrashLogChannel::flush()
{
    std::unique_lock lock(m_mutex);
    const quint64 target = m_queued;
    m_written.wait(lock, [&] { return m_done >= target; });
}

// The caller's share: the time stamp and the path (both of the moment of the call), then
// a short lock to queue the line.
void FileCrashLogChannel::enqueue(const char* kind, const QString& text)
{
    Line line{currentFilePath(),
              (QDateTime::currentDateTime().toString(Qt::ISODateWithMs) + QStringLiteral(" [")
               + QLatin1String(kind) + QStringLiteral("] ") + text + QLatin1Char('\n'))
                  .toUtf8()};
    {
        std::lock_guard lock(m_mutex);
        m_queue.push_back(std::move(line));
        ++m_queued;
    }
    m_wake.notify_one();
}

void FileCrashLogChannel::run()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [&] { return m_stopping || !m_queue.empty(); });
        if (m_queue.empty())
            return;  // stopping, and everything is written
        const Line line = std::move(m_queue.front());
        m_queue.pop_front();
        lock.unlock();
        write(line);
        lock.lock();
        ++m_done;
        m_written.notify_all();
    }
}

void FileCrashLogChannel::write(const Line& line)
{
    if (line.path.isEmpty())
        return;
    QDir().mkpath(QFileInfo(line.path).absolutePath());
    rotateIfNeeded(line.path, line.bytes.size());
    QFile file(line.path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return;
    file.write(line.bytes);
}

void FileCrashLogChannel::rotateIfNeeded(const QString& current, qint64 incomingBytes)
{
    const qint64 size = QFileInfo(current).size();
    if (size == 0 || size + incomingBytes <= m_maxFileBytes)
        return;
    const QString dir = QFileInfo(current).absolutePath();
    auto rotated = [&dir](int i) { return dir + QStringLiteral("/crash.%1.log").arg(i); };
    if (m_maxFiles <= 1) {
        QFile::remove(current);
        return;
    }
    QFile::remove(rotated(m_maxFiles - 1));
    for (int i = m_maxFiles - 2; i >= 1; --i) {
        if (QFile::exists(rotated(i)))
            QFile::rename(rotated(i), rotated(i + 1));
    }
    QFile::rename(current, rotated(1));
}

}  // namespace brix
