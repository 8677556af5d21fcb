#include "task_wait.h"
#include "core/diagnostics/crash_log.h"
#include "core/diagnostics/secret_redaction.h"
#include "recording_crash_log_channel.h"
#include "core/exceptions/app_exception.h"
#include "test_registry.h"
#include "typing.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <QCoro/QCoroTask>

using namespace brix;
using brix::testing::RecordingChannel;

namespace {

QStringList g_printed;
void recordPrinted(QtMsgType, const QMessageLogContext&, const QString& message) { g_printed << message; }

const QString kJwt = QStringLiteral("eyJhbGciOiJIUzI1NiJ9.eyJzdWIiOiI0MiJ9.c2lnbmF0dXJl");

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

    void redactsSecrets_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("bearer value") << "GET failed, Authorization: Bearer abc.DEF-123_x=="
                                      << "GET failed, Authorization: Bearer [redacted]";
        QTest::newRow("bearer JWT") << "header Bearer " + kJwt << "header Bearer [redacted]";
        QTest::newRow("bare JWT") << "token was " + kJwt + " (expired)" << "token was [redacted] (expired)";
        QTest::newRow("JSON members") << "{\"user\":\"an\",\"password\":\"p@ss \\\"w\\\"\",\"refresh_token\":\"r1\"}"
                                      << R"({"user":"an","password":"[redacted]","refresh_token":"[redacted]"})";
        QTest::newRow("query") << "/api/x?access_token=abc&page=2" << "/api/x?access_token=[redacted]&page=2";
        QTest::newRow("typed password") << "login: Password: hunter2 typed"
                                        << "login: Password: [redacted] typed";
        QTest::newRow("number value") << R"({"accessToken": 12345})" << R"({"accessToken": [redacted]})";
        QTest::newRow("single quotes") << "secret='x y'" << "secret='[redacted]'";
        QTest::newRow("plain words stay") << "Invalid token, please sign in again"
                                          << "Invalid token, please sign in again";
        QTest::newRow("Vietnamese stays") << "Mật khẩu không đúng" << "Mật khẩu không đúng";
        QTest::newRow("empty") << "" << "";
    }
    void redactsSecrets()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(redactSecrets(text), expected);
    }

    // Nothing that reaches the channel or the console carries the secret.
    void secretsNeverLeaveInTheClear_data()
    {
        QTest::addColumn<int>("source");
        QTest::newRow("recorded error") << 0;
        QTest::newRow("critical Qt message") << 1;
        QTest::newRow("breadcrumb") << 2;
        QTest::newRow("stack trace") << 3;
    }
    void secretsNeverLeaveInTheClear()
    {
        QFETCH(int, source);
        g_printed.clear();
        const QtMessageHandler before = qInstallMessageHandler(&recordPrinted);
        CrashLog::installGlobalHandlers();
        switch (source) {
        case 0: CrashLog::recordError(QStringLiteral("401 with Bearer ") + kJwt, QStringLiteral("sync")); break;
        case 1: qCritical().noquote() << "request failed, token=" + kJwt; break;
        case 2: CrashLog::breadcrumb(QStringLiteral("login: password=hunter2")); break;
        default:
            CrashLog::recordError(QStringLiteral("failed"), QStringLiteral("sync"),
                                  QStringLiteral("#1 send(token: abc123)"));
            break;
        }
        CrashLog::resetForTesting();
        qInstallMessageHandler(before);
        const QString everything =
            (m_channel->errors + m_channel->breadcrumbs + g_printed).join(QLatin1Char('\n'));
        QVERIFY2(everything.contains(QStringLiteral("[redacted]")), qPrintable(everything));
        for (const QString& secret : {kJwt, QStringLiteral("hunter2"), QStringLiteral("abc123")})
            QVERIFY2(!everything.contains(secret), qPrintable(everything));
    }

    // Qt ends the process after a fatal message: the report must be kept first.
    void fatalMessageFlushesTheChannel()
    {
        const QtMessageHandler before = qInstallMessageHandler(&recordPrinted);
        CrashLog::installGlobalHandlers();
        const QtMessageHandler crashLogHandler = qInstallMessageHandler(nullptr);
        qInstallMessageHandler(crashLogHandler);
        // Called directly: through qFatal the process would end here.
        crashLogHandler(QtFatalMsg, QMessageLogContext(), QStringLiteral("out of memory"));
        CrashLog::resetForTesting();
        qInstallMessageHandler(before);
        QCOMPARE(m_channel->events, (QStringList{"breadcrumb", "error", "flush"}));
        QCOMPARE(m_channel->errors, QStringList{"framework error [default]: out of memory"});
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
        QVERIFY(brix::testing::clickInto(button));
        QVERIFY(brix::testing::clickInto(edit));
        QVERIFY(brix::testing::clickInto(readOnly));
        QApplication::focusWidget()->clearFocus();
        QCOMPARE(m_channel->breadcrumbs,
                 (QStringList{"focus: QPushButton", "focus: QLineEdit (text field)",
                              "focus: QLineEdit", "focus: none"}));
    }
};

BRIX_TEST_CLASS(CrashLogTest)
#include "crash_log_test.moc"
