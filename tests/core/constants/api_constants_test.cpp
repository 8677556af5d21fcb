#include "core/constants/api_constants.h"
#include "core/constants/environment.h"
#include "../utils/stdout_capture.h"
#include "test_registry.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using brix::ApiConstants;
using brix::Environment;
using Env = QMap<QString, QString>;
Q_DECLARE_METATYPE(Env)

namespace {
const QString envText = QStringLiteral(
    "# back office\n"
    "API_URL_PRODUCTION=https://api.shop.vn\n"
    "\n"
    "API_URL_TEST = \"https://test.shop.vn\"\n"
    "API_URL_DEV='http://127.0.0.1:8080'\r\n"
    "BROKEN LINE\n"
    "=no key\n"
    "TOKENISH=a=b\n");
}

class ApiConstantsTest : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { Environment::setValuesForTesting({}); }

    void parsesEnvText()
    {
        const Env expected{{"API_URL_PRODUCTION", "https://api.shop.vn"},
                           {"API_URL_TEST", "https://test.shop.vn"},
                           {"API_URL_DEV", "http://127.0.0.1:8080"},
                           {"TOKENISH", "a=b"}};
        QCOMPARE(Environment::parse(envText), expected);
    }

    void loadsFromFile()
    {
        QTemporaryDir tmp;
        QFile file(tmp.path() + "/.env");
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(envText.toUtf8());
        file.close();
        brix::testing::StdoutCapture capture;
        Environment::load(file.fileName());
        QVERIFY(capture.text().isEmpty());
        QCOMPARE(Environment::value("API_URL_TEST"), std::optional<QString>("https://test.shop.vn"));
        QCOMPARE(ApiConstants::getBaseUrl("pro"), QStringLiteral("https://api.shop.vn"));
    }

    void missingFileWarnsAndEmpties()
    {
        Environment::setValuesForTesting({{"API_URL_PRODUCTION", "https://old"}});
        QTemporaryDir tmp;
        brix::testing::StdoutCapture capture;
        Environment::load(tmp.path() + "/.env");
        QCOMPARE(capture.text(), QByteArray("Warning: .env file not found, using default values\n"));
        QVERIFY(Environment::values().isEmpty());
        QCOMPARE(ApiConstants::getBaseUrl("pro"), ApiConstants::defaultBaseUrl());
    }

    void emptyFileIsEmptyEnvironment()
    {
        QTemporaryDir tmp;
        QFile file(tmp.path() + "/.env");
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        Environment::load(file.fileName());
        QVERIFY(Environment::values().isEmpty());
    }

    void baseUrl_data()
    {
        QTest::addColumn<Env>("env");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        const Env full{{"API_URL_PRODUCTION", "https://prod"},
                       {"API_URL_TEST", "https://test"},
                       {"API_URL_PRO", "https://wrong"}};
        const QString fallback = ApiConstants::defaultBaseUrl();
        QTest::newRow("pro is production") << full << "pro" << "https://prod";
        QTest::newRow("Pro any case") << full << "Pro" << "https://prod";
        QTest::newRow("PRO") << full << "PRO" << "https://prod";
        QTest::newRow("production by name") << full << "production" << "https://prod";
        QTest::newRow("test upper-cased") << full << "test" << "https://test";
        QTest::newRow("unknown falls back") << full << "staging" << fallback;
        QTest::newRow("empty env, pro") << Env() << "pro" << fallback;
        QTest::newRow("empty value falls back") << Env{{"API_URL_TEST", ""}} << "test" << fallback;
        QTest::newRow("empty name") << full << "" << fallback;
    }
    void baseUrl()
    {
        QFETCH(Env, env);
        QFETCH(QString, name);
        QFETCH(QString, expected);
        Environment::setValuesForTesting(env);
        QCOMPARE(ApiConstants::getBaseUrl(name), expected);
    }

    void defaultIsAnHttpsUrl()
    {
        const QUrl url(ApiConstants::defaultBaseUrl());
        QVERIFY(url.isValid());
        QCOMPARE(url.scheme(), QStringLiteral("https"));
    }
};

BRIX_TEST_CLASS(ApiConstantsTest)
#include "api_constants_test.moc"
