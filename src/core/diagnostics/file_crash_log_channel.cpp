/*
 * Writes each breadcrumb or report as one time-stamped entry at the end of "crash.log", moving
 * older files along when the size limit would be passed. Both kinds go through append(), which
 * holds the mutex across path lookup, rotation and writing, so entries from several threads do not
 * mix. The helpers it calls take no lock themselves, since the mutex is not recursive.
 */
#include "core/diagnostics/file_crash_log_channel.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace brix {

// Zero or negative limits are replaced: the size by its default, the file count by 1.
FileCrashLogChannel::FileCrashLogChannel(QString directory, qint64 maxFileBytes, int maxFiles)
    : m_directory(std::move(directory)),
      m_maxFileBytes(maxFileBytes > 0 ? maxFileBytes : defaultMaxFileBytes),
      m_maxFiles(maxFiles > 0 ? maxFiles : 1)
{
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
    append("breadcrumb", text);
}

void FileCrashLogChannel::error(const QString& report)
{
    append("error", report);
}

std::optional<QString> FileCrashLogChannel::getLogDirectory()
{
    QMutexLocker lock(&m_mutex);
    const QString dir = m_directory.isEmpty() ? defaultDirectory() : m_directory;
    if (dir.isEmpty() || !QDir().mkpath(dir))
        return std::nullopt;
    return QDir(dir).absolutePath();
}

void FileCrashLogChannel::rotateIfNeeded(qint64 incomingBytes)
{
    const QString current = currentFilePath();
    const qint64 size = QFileInfo(current).size();
    // A missing file has size 0 and needs no rotation. An entry larger than the limit is still
    // written whole into an empty file.
    if (size == 0 || size + incomingBytes <= m_maxFileBytes)
        return;
    const QString dir = QFileInfo(current).absolutePath();
    auto rotated = [&dir](int i) { return dir + QStringLiteral("/crash.%1.log").arg(i); };
    // With a single file there is nowhere to move the old content, so it is dropped.
    if (m_maxFiles <= 1) {
        QFile::remove(current);
        return;
    }
    // QFile::rename() does not overwrite, so the oldest goes first and the rest move from the
    // highest number down. With 5 files: 4 is removed, 3 becomes 4, 2 becomes 3, 1 becomes 2, and
    // the current file becomes 1.
    QFile::remove(rotated(m_maxFiles - 1));
    for (int i = m_maxFiles - 2; i >= 1; --i) {
        if (QFile::exists(rotated(i)))
            QFile::rename(rotated(i), rotated(i + 1));
    }
    QFile::rename(current, rotated(1));
}

void FileCrashLogChannel::append(const char* kind, const QString& text)
{
    QMutexLocker lock(&m_mutex);
    const QString path = currentFilePath();
    if (path.isEmpty())
        return;
    QDir().mkpath(QFileInfo(path).absolutePath());
    // Converted to UTF-8 before the rotation test, which counts bytes, not characters.
    const QByteArray line = (QDateTime::currentDateTime().toString(Qt::ISODateWithMs)
                             + QStringLiteral(" [") + QLatin1String(kind) + QStringLiteral("] ")
                             + text + QLatin1Char('\n'))
                                .toUtf8();
    rotateIfNeeded(line.size());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return;
    file.write(line);
}

}  // namespace brix
