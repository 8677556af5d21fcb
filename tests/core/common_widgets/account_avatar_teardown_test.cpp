// The pictures' network manager and the application object: the manager goes while the
// application still exists, whether its pictures came or one is still on its way; one
// deleted after the application would have its worker threads find no application. Each
// case runs in a child process of this program, which ends the way the application does.

#include "backoffice/fake_back_office.h"
#include "common_widgets/account_avatar.h"
#include "small_picture.h"
#include "test_registry.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QProcess>
#include <QTest>

#include <cstdio>
#include <cstdlib>

using namespace brix;
using brix::testing::FakeBackOffice;
using brix::testing::FakeReply;

namespace {

const char* const kAvatarTeardownVariable = "BRIX_AVATAR_TEARDOWN_MODE";

struct AvatarTeardownWitness {
    bool destroyed = false;
    bool applicationAtDestruction = false;
};
AvatarTeardownWitness g_avatarWitness;

void reportAvatarTeardown()
{
    if (!g_avatarWitness.destroyed)
        std::fputs("pictures: left to the process\n", stdout);
    else if (g_avatarWitness.applicationAtDestruction)
        std::fputs("pictures: deleted before the application\n", stdout);
    else
        std::fputs("pictures: deleted after the application\n", stdout);
    std::fflush(stdout);
}

}  // namespace

// Started by AccountAvatarTeardownTest only: loads a picture as the mode says and leaves
// the rest to the program's end.
class AccountAvatarTeardownChild : public QObject {
    Q_OBJECT
private slots:
    void run()
    {
        const QByteArray mode = qgetenv(kAvatarTeardownVariable);
        if (mode.isEmpty())
            QSKIP("started by AccountAvatarTeardownTest only");
        std::atexit(reportAvatarTeardown);
        auto* office = new FakeBackOffice;  // outlives the program's objects, as a server does
        QVERIFY(office->listen() != 0);
        office->route(QStringLiteral("GET"), QStringLiteral("/avatar.png"),
                      [](const brix::testing::RecordedRequest&, brix::testing::FakeDataStore&) {
                          return FakeReply::raw(brix::testing::smallPngPicture(), "image/png");
                      }, FakeBackOffice::Auth::None);
        QObject::connect(AccountAvatar::pictureNetwork(), &QObject::destroyed, [] {
            g_avatarWitness.destroyed = true;
            g_avatarWitness.applicationAtDestruction = QCoreApplication::instance() != nullptr;
        });
        UserAccount user;
        user.id = QStringLiteral("3");
        user.name = QStringLiteral("Phạm Minh Khoa");
        user.avatar = office->baseUrl() + QStringLiteral("/avatar.png");
        if (mode == "picture in flight")
            office->fail(QStringLiteral("GET"), QStringLiteral("/avatar.png"), brix::testing::Failure::delay(60000));
        static auto* avatar = new AccountAvatar(user);  // left for the end, as a screen might be
        if (mode == "picture in flight")
            QTRY_COMPARE(office->requestCount(), 1);
        else
            QTRY_COMPARE(avatar->shown(), AccountAvatar::Shown::picture);
    }
};

class AccountAvatarTeardownTest : public QObject {
    Q_OBJECT
private slots:
    void picturesNeverOutliveTheApplication_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::newRow("picture shown") << "picture shown";
        QTest::newRow("picture in flight") << "picture in flight";
    }
    void picturesNeverOutliveTheApplication()
    {
        QFETCH(QString, mode);
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(kAvatarTeardownVariable), mode);
        env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("*.debug=false"));
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("AccountAvatarTeardownChild")});
        QVERIFY(child.waitForStarted(10000));
        QVERIFY(child.waitForFinished(60000));
        const QString output = QString::fromLocal8Bit(child.readAll());
        QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0, qPrintable(output));
        QVERIFY2(output.contains(QStringLiteral("pictures: deleted before the application")), qPrintable(output));
    }
};

BRIX_TEST_CLASS(AccountAvatarTeardownChild)
BRIX_TEST_CLASS(AccountAvatarTeardownTest)

#include "account_avatar_teardown_test.moc"
