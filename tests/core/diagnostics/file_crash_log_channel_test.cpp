/*
 * Drives FileCrashLogChannel against throwaway directories and reads the resulting files back. The
 * channel's calls only hand an entry over and a worker writes it, so a test reads the log only
 * after flush() or after the channel is destroyed. Between them the cases fix the line format,
 * rotation by size, the handling of a folder that cannot exist, the order of entries from two
 * threads, and that callers are not held up by a slow disk.
 */
#include "core/diagnostics/file_crash_log_channel.h"
#include "test_registry.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <chrono>
#include <thread>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

using brix::FileCrashLogChannel;

namespace {

// A file that cannot be opened gives a null string, so a missing log fails the caller's check on
// the text instead of stopping here.
QString read(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

}  // namespace

class FileCrashLogChannelTest : public QObject {
    Q_OBJECT
private slots:
    void writesTimestampedLines()
    {
        QTemporaryDir tmp;
        const QString dir = tmp.path() + "/logs";
        FileCrashLogChannel channel(dir);
        channel.breadcrumb("run: start");
        channel.error("bootstrap failed: x\n#1 frame");
        channel.flush();
        const QString text = read(dir + "/crash.log");
        // The report passed to error() holds a newline of its own, so two calls make three lines,
        // and only the first line of an entry carries the stamp and level. SkipEmptyParts drops
        // the empty piece after the final newline.
        const QStringList lines = text.split('\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 3);
        QVERIFY2(lines[0].endsWith(" [breadcrumb] run: start"), qPrintable(lines[0]));
        QVERIFY(lines[1].endsWith(" [error] bootstrap failed: x"));
        QCOMPARE(lines[2], QStringLiteral("#1 frame"));
    }

    void rotatesAndKeepsAtMostMaxFiles()
    {
        QTemporaryDir tmp;
        const QString dir = tmp.path();
        // At most 200 bytes a file and three files, the current one included. An entry is over 121
        // bytes, so two (over 242) never share a file: six entries need six files, and entries 0
        // to 2 must be gone at the end.
        FileCrashLogChannel channel(dir, 200, 3);
        const QString payload(120, QLatin1Char('x'));
        for (int i = 0; i < 6; ++i)
            channel.breadcrumb(QString::number(i) + payload);
        channel.flush();
        // By name, "crash.1.log" sorts before "crash.log" because '1' comes before 'l'. Comparing
        // the whole list also proves that no crash.3.log is left behind.
        const QStringList files = QDir(dir).entryList({"crash*.log"}, QDir::Files, QDir::Name);
        QCOMPARE(files, (QStringList{"crash.1.log", "crash.2.log", "crash.log"}));
        QVERIFY(read(dir + "/crash.log").contains("] 5x"));
        QVERIFY(read(dir + "/crash.1.log").contains("] 4x"));
        QVERIFY(read(dir + "/crash.2.log").contains("] 3x"));
        for (const QString& f : files)
            QVERIFY(QFileInfo(dir + "/" + f).size() <= 200);
    }

    void anOversizedEntryStillLands()
    {
        QTemporaryDir tmp;
        // The entry alone is six times the file limit; it must be written whole, neither dropped
        // nor cut to fit.
        FileCrashLogChannel channel(tmp.path(), 50, 2);
        channel.error(QString(300, QLatin1Char('y')));
        channel.flush();
        QVERIFY(read(tmp.path() + "/crash.log").contains(QString(300, QLatin1Char('y'))));
    }

    void answersAndCreatesItsDirectory()
    {
        QTemporaryDir tmp;
        const QString dir = tmp.path() + "/a/logs";
        FileCrashLogChannel channel(dir);
        QCOMPARE(channel.getLogDirectory(), std::optional<QString>(dir));
        // Nothing has been logged or flushed yet, so the directory, with its missing parent "a",
        // must exist without waiting for a first entry.
        QVERIFY(QDir(dir).exists());
    }

    void defaultsToLogsUnderAppData()
    {
        const QString expected =
            QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + "/logs";
        QCOMPARE(FileCrashLogChannel::defaultDirectory(), expected);
        QCOMPARE(FileCrashLogChannel().currentFilePath(), expected + "/crash.log");
    }

    void unwritableFolderIsIgnored()
    {
        QTemporaryDir tmp;
        // A plain file stands where a parent directory is needed, so creating the folder fails
        // whatever rights the test runs with, which permission bits would not ensure for root.
        QFile blocker(tmp.path() + "/file");
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        FileCrashLogChannel channel(tmp.path() + "/file/logs");
        channel.breadcrumb("x");
        channel.error("y");
        channel.flush();
        // No usable folder is reported as an empty optional, and the calls above must come back
        // without throwing.
        QCOMPARE(channel.getLogDirectory(), std::optional<QString>());
    }

    void keepsTheOrderOfCallsFromEveryThread()
    {
        QTemporaryDir tmp;
        {
            FileCrashLogChannel channel(tmp.path());
            std::thread other([&] {
                for (int i = 0; i < 200; ++i)
                    channel.breadcrumb(QStringLiteral("other %1").arg(i));
            });
            for (int i = 0; i < 200; ++i)
                channel.error(QStringLiteral("main %1").arg(i));
            // The thread uses the channel by reference, so it has to end before the scope destroys
            // the channel.
            other.join();
        }  // destruction writes what is still queued
        const QStringList lines = read(tmp.path() + "/crash.log").split('\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 400);
        // How the two threads interleave is left open; only the order within each is fixed. "main
        // 0, other 0, main 1" passes, "main 1, main 0" fails.
        int nextMain = 0;
        int nextOther = 0;
        for (const QString& line : lines) {
            if (line.contains(QLatin1String("[error] main ")))
                QVERIFY2(line.endsWith(QStringLiteral(" main %1").arg(nextMain++)), qPrintable(line));
            else
                QVERIFY2(line.endsWith(QStringLiteral(" other %1").arg(nextOther++)), qPrintable(line));
        }
    }

    // The log file is a pipe nobody reads yet, so the disk "blocks": the calls must still
    // return at once, and the lines arrive in order once the pipe is read.
    void callersNeverWaitForTheDisk()
    {
#ifdef Q_OS_UNIX
        QTemporaryDir tmp;
        const QString path = tmp.path() + "/crash.log";
        // Opening a pipe for writing blocks until someone opens it for reading. It must exist
        // before the channel does, so that the worker meets the pipe and not an ordinary file.
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        // Should a call block after all, this opens the pipe after a while so the test ends
        // (and fails) instead of hanging.
        std::atomic<bool> returned{false};
        std::atomic<bool> rescued{false};
        std::thread watchdog([&] {
            // Waits up to 100 x 50 ms, five seconds, before stepping in.
            for (int i = 0; i < 100 && !returned; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            if (returned)
                return;
            rescued = true;
            // With O_NONBLOCK this open returns at once even without a writer, and it releases a
            // writer stuck in its own open. The loop then drains the pipe so that a full buffer
            // cannot block it again.
            const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK);
            char buffer[4096];
            while (!returned) {
                [[maybe_unused]] const auto got = ::read(fd, buffer, sizeof buffer);
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            ::close(fd);
        });
        FileCrashLogChannel channel(tmp.path());
        channel.breadcrumb("one");
        channel.breadcrumb("two");
        channel.error("three");
        returned = true;
        // Joined before the check below: a failing QVERIFY2 returns from the function, and
        // destroying a thread that is still joinable ends the process.
        watchdog.join();
        QVERIFY2(!rescued, "a crash-log call waited for the disk");

        QFile reader(path);
        QVERIFY(reader.open(QIODevice::ReadOnly));  // lets the worker's open go through
        // The three short lines fit in the pipe's buffer, so the worker can finish writing them
        // before anything is read.
        channel.flush();
        const QStringList lines = QString::fromUtf8(reader.readAll()).split('\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 3);
        QVERIFY(lines[0].endsWith(" [breadcrumb] one"));
        QVERIFY(lines[1].endsWith(" [breadcrumb] two"));
        QVERIFY(lines[2].endsWith(" [error] three"));
#else
        QSKIP("needs named pipes");
#endif
    }
};

BRIX_TEST_CLASS(FileCrashLogChannelTest)
#include "file_crash_log_channel_test.moc"
