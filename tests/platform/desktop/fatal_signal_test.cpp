// A test program that crashes ends at once with one report and its stack, whether the crash
// comes in the first class it runs or after one that passed. The crash is made on purpose in
// a child run of this same program.

#include "test_registry.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QProcess>
#include <QTest>

#include <cstdlib>

#if defined(Q_OS_UNIX)
#include <sys/resource.h>
#endif

namespace {

// Set in the child: how it is to crash.
const char* const kCrashVariable = "BRIX_CRASH_ON_PURPOSE";

// Far more than a crash needs; only a program that does not end reaches it.
constexpr int kHangMs = 120000;
// A report is a few kilobytes; a handler printing without end passes this in a moment.
constexpr qsizetype kMaxOutput = 4 * 1024 * 1024;

struct ChildRun {
    bool ended = false;
    bool overflowed = false;
    bool crashed = false;
    int exitCode = 0;
    QByteArray output;
};

ChildRun runCrashingChild(const QStringList& classes, const QString& how)
{
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(kCrashVariable), how);
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
#if defined(Q_OS_UNIX)
    // No core file left behind by the crash made on purpose.
    child.setChildProcessModifier([] {
        struct rlimit none {};
        ::setrlimit(RLIMIT_CORE, &none);
    });
#endif
    child.start(QCoreApplication::applicationFilePath(), classes);
    ChildRun run;
    if (!child.waitForStarted(kHangMs))
        return run;
    const QDeadlineTimer hang(kHangMs);
    while (child.state() != QProcess::NotRunning && !hang.hasExpired()) {
        child.waitForReadyRead(100);
        run.output += child.readAll();
        if (run.output.size() > kMaxOutput) {
            run.overflowed = true;
            break;
        }
    }
    if (child.state() != QProcess::NotRunning) {
        child.kill();
        child.waitForFinished(kHangMs);
        return run;
    }
    run.output += child.readAll();
    run.ended = true;
    run.crashed = child.exitStatus() == QProcess::CrashExit;
    run.exitCode = child.exitCode();
    return run;
}

bool childRun()
{
    return qEnvironmentVariableIsSet(kCrashVariable);
}

}  // namespace

class FatalSignalTest : public QObject {
    Q_OBJECT

private slots:
    void aCrashEndsTheProgramWithItsStack_data()
    {
        QTest::addColumn<QStringList>("classes");
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("report");
        const QStringList alone{QStringLiteral("OnPurposeCrashTest")};
        const QStringList afterAPass{QStringLiteral("FatalSignalTest"), QStringLiteral("OnPurposeCrashTest")};
        const QString segv = QStringLiteral("Received signal 11 (SIGSEGV) in OnPurposeCrashTest::crashes");
        const QString abort = QStringLiteral("Received signal 6 (SIGABRT) in OnPurposeCrashTest::crashes");
        QTest::newRow("fault in the first class") << alone << "segv" << segv;
        QTest::newRow("fault after a class that passed") << afterAPass << "segv" << segv;
        QTest::newRow("abort after a class that passed") << afterAPass << "abort" << abort;
    }
    void aCrashEndsTheProgramWithItsStack()
    {
        if (childRun())
            QSKIP("the child run that crashes on purpose");
        QFETCH(QStringList, classes);
        QFETCH(QString, how);
        QFETCH(QString, report);

        const ChildRun run = runCrashingChild(classes, how);
        QVERIFY2(!run.overflowed, run.output.left(2000).constData());
        QVERIFY2(run.ended, run.output.right(2000).constData());
        QVERIFY2(run.crashed || run.exitCode != 0, run.output.right(2000).constData());
        QCOMPARE(run.output.count("Received signal"), 1);
        const qsizetype reported = run.output.indexOf(report.toUtf8());
        QVERIFY2(reported >= 0, run.output.right(4000).constData());
        // Its stack follows, a frame a line.
        const qsizetype stack = run.output.indexOf("Stack of the crash:\n", reported);
        QVERIFY2(stack > reported, run.output.right(4000).constData());
        const QList<QByteArray> lines = run.output.mid(stack).split('\n');
        qsizetype frames = 0;
        for (const QByteArray& line : lines)
            frames += line.contains("[0x") ? 1 : 0;
        QVERIFY2(frames >= 3, run.output.mid(stack, 4000).constData());
    }
};

// Only crashes in the child run above; skipped in every other run.
class OnPurposeCrashTest : public QObject {
    Q_OBJECT

private slots:
    void crashes()
    {
        if (!childRun())
            QSKIP("crashes only in the child run of FatalSignalTest");
        if (qEnvironmentVariable(kCrashVariable) == QLatin1String("abort"))
            std::abort();
        volatile int* nowhere = nullptr;
        *nowhere = 1;
    }
};

BRIX_TEST_CLASS(FatalSignalTest)
BRIX_TEST_CLASS(OnPurposeCrashTest)
#include "fatal_signal_test.moc"
