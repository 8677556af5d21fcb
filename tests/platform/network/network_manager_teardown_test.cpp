// The thread's shared network manager and the application object: the manager goes while
// the application still exists, or (when something still holds it at the end) is left to
// the ending process, never deleted after the application, whose worker threads would then
// find no application. Each case runs in a child process of this program, which ends the way
// the application does: its objects first, then the application object, then the statics.

#include "backoffice/fake_back_office.h"
#include "http_test_support.h"
#include "platform/network/http_client.h"
#include "test_registry.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QProcess>
#include <QTest>

#include <cstdio>
#include <cstdlib>
#include <memory>

using namespace brix;
using brix::testing::FakeBackOffice;
using brix::testing::FakeReply;

namespace {

const char* const kTeardownModeVariable = "BRIX_NETWORK_TEARDOWN_MODE";

// What the child saw of its manager, written out when the process ends.
struct TeardownWitness {
    bool destroyed = false;
    bool applicationAtDestruction = false;
};
TeardownWitness g_teardownWitness;

void reportTeardown()
{
    if (!g_teardownWitness.destroyed)
        std::fputs("manager: left to the process\n", stdout);
    else if (g_teardownWitness.applicationAtDestruction)
        std::fputs("manager: deleted before the application\n", stdout);
    else
        std::fputs("manager: deleted after the application\n", stdout);
    std::fflush(stdout);
}

// A client kept in a static, as a registry or a cache might keep one: it goes among the
// statics, after the application object.
std::unique_ptr<HttpClient>& teardownKeptClient()
{
    static std::unique_ptr<HttpClient> kept;
    return kept;
}

HttpClientConfig teardownConfig(const QString& baseUrl)
{
    HttpClientConfig config;
    config.baseUrl = baseUrl;
    config.headers = {{"Accept", "application/json"}};
    return config;
}

}  // namespace

// Started by NetworkManagerTeardownTest only: uses the shared manager as the mode says and
// leaves the rest to the program's end.
class NetworkManagerTeardownChild : public QObject {
    Q_OBJECT
private slots:
    void run()
    {
        const QByteArray mode = qgetenv(kTeardownModeVariable);
        if (mode.isEmpty())
            QSKIP("started by NetworkManagerTeardownTest only");
        // Registered before any static of the cases below: it reports after they are gone.
        std::atexit(reportTeardown);
        // The back office outlives the program's objects, as a server does.
        auto* office = new FakeBackOffice;
        QVERIFY(office->listen() != 0);
        office->route(QStringLiteral("GET"), QStringLiteral("/ping"),
                      [](const brix::testing::RecordedRequest&, brix::testing::FakeDataStore&) {
                          return FakeReply::ok(Json{{"pong", true}});
                      }, FakeBackOffice::Auth::None);

        const std::shared_ptr<QNetworkAccessManager> manager = sharedNetworkAccessManager();
        QObject::connect(manager.get(), &QObject::destroyed, [] {
            g_teardownWitness.destroyed = true;
            g_teardownWitness.applicationAtDestruction = QCoreApplication::instance() != nullptr;
        });
        {
            HttpClient client(teardownConfig(office->baseUrl()));
            const auto outcome = brix::testing::awaitOutcome(client.get(QStringLiteral("/ping")));
            QVERIFY(outcome.value);
            QCOMPARE(outcome.value->statusCode, 200);
        }
        if (mode == "kept client") {
            teardownKeptClient() = std::make_unique<HttpClient>(teardownConfig(office->baseUrl()));
            QVERIFY(brix::testing::awaitOutcome(teardownKeptClient()->get(QStringLiteral("/ping"))).value);
        } else if (mode == "request in flight") {
            // Answered long after the program ended: the waiting request keeps the manager.
            office->fail(QStringLiteral("GET"), QStringLiteral("/ping"), brix::testing::Failure::delay(60000));
            HttpClient client(teardownConfig(office->baseUrl()));
            static auto* pending = new QCoro::Task<HttpResponse>(client.get(QStringLiteral("/ping")));
            Q_UNUSED(pending);
            QTRY_COMPARE(office->requestCount(), 2);
        }
    }
};

class NetworkManagerTeardownTest : public QObject {
    Q_OBJECT
private slots:
    void managerNeverOutlivesTheApplication_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("said");
        // Nothing holds it at the end: it goes with the application, in the right order.
        QTest::newRow("clients gone") << "clients gone" << "manager: deleted before the application";
        QTest::newRow("kept client") << "kept client" << "manager: left to the process";
        QTest::newRow("request in flight") << "request in flight" << "manager: left to the process";
    }
    void managerNeverOutlivesTheApplication()
    {
        QFETCH(QString, mode);
        QFETCH(QString, said);
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(kTeardownModeVariable), mode);
        env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("*.debug=false"));
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("NetworkManagerTeardownChild")});
        QVERIFY(child.waitForStarted(10000));
        QVERIFY(child.waitForFinished(60000));
        const QString output = QString::fromLocal8Bit(child.readAll());
        QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0, qPrintable(output));
        QVERIFY2(output.contains(said), qPrintable(output));
    }
};

BRIX_TEST_CLASS(NetworkManagerTeardownChild)
BRIX_TEST_CLASS(NetworkManagerTeardownTest)

#include "network_manager_teardown_test.moc"
