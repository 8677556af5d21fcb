// Messages still arrive while the process ends (the platform closing its display, statics
// going away), after the function-local statics are destroyed: their secrets are hidden
// all the same. The case runs in a child process of this program, which ends as the
// application does.

#include "core/diagnostics/secret_redaction.h"
#include "test_registry.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTest>

#include <cstdio>

using namespace brix;

namespace {

const char* const kRedactionTeardownVariable = "BRIX_REDACTION_TEARDOWN";

// Built before main, so destroyed after every function-local static made while the
// program ran: what it hides at its end is hidden after those are gone.
struct LateMessage {
    bool armed = false;
    ~LateMessage()
    {
        if (!armed)
            return;
        const QString said = redactSecrets(QStringLiteral("display closed; token=abc123 password: hunter2"));
        std::fprintf(stdout, "at exit: %s\n", said.toLocal8Bit().constData());
        std::fflush(stdout);
    }
};
LateMessage g_lateMessage;

}  // namespace

// Started by SecretRedactionTeardownTest only.
class SecretRedactionTeardownChild : public QObject {
    Q_OBJECT
private slots:
    void run()
    {
        if (qEnvironmentVariableIsEmpty(kRedactionTeardownVariable))
            QSKIP("started by SecretRedactionTeardownTest only");
        g_lateMessage.armed = true;
        QCOMPARE(redactSecrets(QStringLiteral("Bearer abc123")), QStringLiteral("Bearer [redacted]"));
    }
};

class SecretRedactionTeardownTest : public QObject {
    Q_OBJECT
private slots:
    void hidesSecretsWhileTheProcessEnds()
    {
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(kRedactionTeardownVariable), QStringLiteral("1"));
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("SecretRedactionTeardownChild")});
        QVERIFY(child.waitForStarted(10000));
        QVERIFY(child.waitForFinished(60000));
        const QString output = QString::fromLocal8Bit(child.readAll());
        QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0, qPrintable(output));
        QVERIFY2(output.contains(QStringLiteral("at exit: display closed; token=[redacted] password: [redacted]")),
                 qPrintable(output));
        QVERIFY2(!output.contains(QStringLiteral("invalid QRegularExpression")), qPrintable(output));
    }
};

BRIX_TEST_CLASS(SecretRedactionTeardownChild)
BRIX_TEST_CLASS(SecretRedactionTeardownTest)

#include "secret_redaction_teardown_test.moc"
