#include "task_wait.h"
#include "core/diagnostics/crash_log.h"
#include "recording_crash_log_channel.h"
#include "core/exceptions/app_exception.h"
#include "test_registry.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <QCoro/QCoroTask>

using namespace brix;
using brix::testing::RecordingChannel;

namespace {

QString numberedLines(int count)
{
    QStringList lines;
    for (int i = 1; i <= count; ++i)
        lines << QStringLiteral("#%1 frame").arg(i);
    return lines.join('\n');
}

}  // namespace

class CrashLogTest : public QObject {
    Q_OBJECT
    std::shared_ptr<RecordingChannel> m_channel;

private slots:
    void init()
    {
        CrashLog::resetForTesting();
        m_channel = std::make_shared<RecordingChannel>();
        CrashLog::setChannel(m_channel);
    }
    void cleanup() { CrashLog::resetForTesting(); }

    void sendsBreadcrumbs()
    {
        CrashLog::breadcrumb("run: start");
        CrashLog::breadcrumb("run: app built");
        QCOMPARE(m_channel->breadcrumbs, (QStringList{"run: start", "run: app built"}));
    }

    void composesReports_data()
    {
        QTest::addColumn<QString>("stack");  // null: no stack
        QTest::addColumn<QString>("expected");
        const QString head = "bootstrap failed: AppException: Request timeout (Code: TIMEOUT)";
        QTest::newRow("no stack") << QString() << head;
        QTest::newRow("short stack") << "#1 a\n#2 b" << head + "\n#1 a\n#2 b";
        QTest::newRow("trailing white space removed") << "#1 a\n#2 b\n\n  \n" << head + "\n#1 a\n#2 b";
        QTest::newRow("50 lines keep 20") << numberedLines(50) << head + "\n" + numberedLines(20);
        QTest::newRow("exactly 20") << numberedLines(20) << head + "\n" + numberedLines(20);
    }
    void composesReports()
    {
        QFETCH(QString, stack);
        QFETCH(QString, expected);
        const QString firstLine = expected.section('\n', 0, 0);
        QTest::ignoreMessage(QtDebugMsg, qPrintable("[CrashLog] " + firstLine));
        CrashLog::recordError(std::make_exception_ptr(TimeoutException("Request timeout")),
                              "bootstrap failed",
                              stack.isNull() ? std::nullopt : std::optional<QString>(stack));
        QCOMPARE(m_channel->errors, QStringList{expected});
    }

    void reportsOfOtherKinds_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("expected");
        QTest::newRow("state error") << 0 << "ctx: Bad state: no session";
        QTest::newRow("std exception") << 1 << "ctx: boom";
        QTest::newRow("text") << 2 << "ctx: plain text";
        QTest::newRow("non-exception") << 3 << "ctx: Unknown error";
    }
    void reportsOfOtherKinds()
    {
        QFETCH(int, kind);
        QFETCH(QString, expected);
        QTest::ignoreMessage(QtDebugMsg, qPrintable("[CrashLog] " + expected));
        switch (kind) {
        case 0: CrashLog::recordError(std::make_exception_ptr(StateError("no session")), "ctx"); break;
        case 1: CrashLog::recordError(std::runtime_error("boom"), "ctx"); break;
        case 2: CrashLog::recordError(QStringLiteral("plain text"), "ctx"); break;
        default: CrashLog::recordError(std::make_exception_ptr(3), "ctx"); break;
        }
        QCOMPARE(m_channel->errors, QStringList{expected});
    }

    void capsReportsPerProcess()
    {
        for (int i = 1; i <= CrashLog::maxReportsPerProcess; ++i) {
            QTest::ignoreMessage(QtDebugMsg, qPrintable(QStringLiteral("[CrashLog] c: e%1").arg(i)));
            CrashLog::recordError(QStringLiteral("e%1").arg(i), "c");
        }
        QCOMPARE(m_channel->errors.size(), 200);
        // The 201st is printed but not sent.
        QTest::ignoreMessage(QtDebugMsg, "[CrashLog] c: e201");
        CrashLog::recordError(QStringLiteral("e201"), "c");
        QCOMPARE(m_channel->errors.size(), 200);
        QCOMPARE(m_channel->errors.last(), QStringLiteral("c: e200"));
        QCOMPARE(CrashLog::reportsSent(), 200);
        // Breadcrumbs are not capped.
        CrashLog::breadcrumb("still here");
        QCOMPARE(m_channel->breadcrumbs.last(), QStringLiteral("still here"));
    }

    void failingChannelIsIgnored()
    {
        m_channel->fail = true;
        CrashLog::breadcrumb("x");
        QTest::ignoreMessage(QtDebugMsg, "[CrashLog] c: e");
        CrashLog::recordError(QStringLiteral("e"), "c");
        QCOMPARE(brix::testing::wait(CrashLog::logDirectory()), std::optional<QString>());
    }

    void logDirectory_data()
    {
        QTest::addColumn<QString>("answer");  // null: nothing
        QTest::addColumn<QString>("expected");
        QTest::newRow("path") << "/var/log/brix" << "/var/log/brix";
        QTest::newRow("empty") << "" << QString();
        QTest::newRow("nothing") << QString() << QString();
    }
    void logDirectory()
    {
        QFETCH(QString, answer);
        QFETCH(QString, expected);
        m_channel->directory = answer.isNull() ? std::nullopt : std::optional<QString>(answer);
        const auto dir = brix::testing::wait(CrashLog::logDirectory());
        QCOMPARE(dir.has_value(), !expected.isNull());
        if (dir)
            QCOMPARE(*dir, expected);
    }

    void installsHandlersOnce()
    {
        CrashLog::installGlobalHandlers();
        CrashLog::installGlobalHandlers();
        QCOMPARE(m_channel->breadcrumbs.size(), 1);
        QVERIFY(m_channel->breadcrumbs[0].contains("installed"));
    }

    void frameworkErrorsAreRecorded()
    {
        CrashLog::installGlobalHandlers();
        QTest::ignoreMessage(QtCriticalMsg, "render failed");
        // The console line printed while Qt handles a message goes to Qt's default output.
        qCritical("render failed");
        QCOMPARE(m_channel->errors, QStringList{"framework error [default]: render failed"});
        // Lower levels pass through untouched.
        QTest::ignoreMessage(QtWarningMsg, "just a warning");
        qWarning("just a warning");
        QCOMPARE(m_channel->errors.size(), 1);
    }

    void focusBreadcrumbs()
    {
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* edit = new QLineEdit(&window);
        auto* readOnly = new QLineEdit(&window);
        readOnly->setReadOnly(true);
        auto* button = new QPushButton("ok", &window);
        layout->addWidget(edit);
        layout->addWidget(readOnly);
        layout->addWidget(button);
        window.show();
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window));

        CrashLog::installGlobalHandlers();
        m_channel->breadcrumbs.clear();
        button->setFocus();
        edit->setFocus();
        readOnly->setFocus();
        QApplication::focusWidget()->clearFocus();
        QCOMPARE(m_channel->breadcrumbs,
                 (QStringList{"focus: QPushButton", "focus: QLineEdit (text field)",
                              "focus: QLineEdit", "focus: none"}));
    }
};

BRIX_TEST_CLASS(CrashLogTest)
#include "crash_log_test.moc"
