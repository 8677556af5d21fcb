#include "core/diagnostics/file_crash_log_channel.h"
#include "test_registry.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using brix::FileCrashLogChannel;

namespace {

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
        const QString text = read(dir + "/crash.log");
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
        FileCrashLogChannel channel(dir, 200, 3);
        const QString payload(120, QLatin1Char('x'));
        for (int i = 0; i < 6; ++i)
            channel.breadcrumb(QString::number(i) + payload);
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
        FileCrashLogChannel channel(tmp.path(), 50, 2);
        channel.error(QString(300, QLatin1Char('y')));
        QVERIFY(read(tmp.path() + "/crash.log").contains(QString(300, QLatin1Char('y'))));
    }

    void answersAndCreatesItsDirectory()
    {
        QTemporaryDir tmp;
        const QString dir = tmp.path() + "/a/logs";
        FileCrashLogChannel channel(dir);
        QCOMPARE(channel.getLogDirectory(), std::optional<QString>(dir));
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
        QFile blocker(tmp.path() + "/file");
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        FileCrashLogChannel channel(tmp.path() + "/file/logs");
        channel.breadcrumb("x");
        channel.error("y");
        QCOMPARE(channel.getLogDirectory(), std::optional<QString>());
    }
};

BRIX_TEST_CLASS(FileCrashLogChannelTest)
#include "file_crash_log_channel_test.moc"
