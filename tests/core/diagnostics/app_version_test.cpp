#include "task_wait.h"
#include "core/diagnostics/app_version.h"
#include "core/diagnostics/client_platform.h"
#include "core/utils/platform_helper.h"
#include "test_registry.h"

#include <QTest>

using brix::AppVersion;
using brix::ClientPlatform;
using Info = std::optional<AppVersion::PackageInfo>;
Q_DECLARE_METATYPE(Info)

class AppVersionTest : public QObject {
    Q_OBJECT
private slots:
    void cleanup()
    {
        AppVersion::setForTesting(std::nullopt);
        AppVersion::setBuildTextsForTesting(std::nullopt, std::nullopt);
    }

    void texts_data()
    {
        QTest::addColumn<Info>("info");
        QTest::addColumn<QString>("sha");
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("display");
        QTest::addColumn<QString>("displayWithSha");
        using P = AppVersion::PackageInfo;
        QTest::newRow("not loaded") << Info() << "" << "0.0.0" << "0.0.0" << "0.0.0";
        QTest::newRow("empty version") << Info(P{"", ""}) << "" << "0.0.0" << "0.0.0" << "0.0.0";
        QTest::newRow("empty version with build")
            << Info(P{"  ", "12"}) << "" << "0.0.0" << "0.0.0+12" << "0.0.0+12";
        QTest::newRow("trimmed") << Info(P{" 1.2.3 ", " 45 "}) << "" << "1.2.3" << "1.2.3+45"
                                 << "1.2.3+45";
        QTest::newRow("with sha") << Info(P{"1.0.0", ""}) << " abc1234 " << "1.0.0" << "1.0.0"
                                  << "1.0.0 · abc1234";
        QTest::newRow("blank sha ignored") << Info(P{"1.0.0", "7"}) << "   " << "1.0.0"
                                           << "1.0.0+7" << "1.0.0+7";
    }
    void texts()
    {
        QFETCH(Info, info);
        QFETCH(QString, sha);
        QFETCH(QString, version);
        QFETCH(QString, display);
        QFETCH(QString, displayWithSha);
        AppVersion::setForTesting(info);
        AppVersion::setBuildTextsForTesting(sha, QString());
        QCOMPARE(AppVersion::version(), version);
        QCOMPARE(AppVersion::display(), display);
        QCOMPARE(AppVersion::displayWithSha(), displayWithSha);
        QCOMPARE(AppVersion::withSha("x"), sha.trimmed().isEmpty() ? "x" : "x · " + sha.trimmed());
    }

    void clientHeader_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("platform");
        QTest::addColumn<QString>("tag");
        QTest::addColumn<QString>("expected");
        QTest::newRow("windows, no tag") << "1.0.0" << "Windows" << "" << "brix-app/1.0.0 (windows)";
        QTest::newRow("with tag") << "1.0.0+3" << "Windows" << "shop-7"
                                  << "brix-app/1.0.0+3 (windows; shop-7)";
        QTest::newRow("tag trimmed") << "2.1.0" << "Linux" << "  beta " << "brix-app/2.1.0 (linux; beta)";
        QTest::newRow("blank tag") << "2.1.0" << "macOS" << "   " << "brix-app/2.1.0 (macos)";
    }
    void clientHeader()
    {
        QFETCH(QString, version);
        QFETCH(QString, platform);
        QFETCH(QString, tag);
        QFETCH(QString, expected);
        QCOMPARE(ClientPlatform::clientHeaderFor(version, platform, tag), expected);
    }

    void clientHeaderUsesThisPlatformAndBuildTag_data()
    {
        QTest::addColumn<QString>("tag");
        QTest::newRow("no tag") << "";
        QTest::newRow("tag") << "pilot";
    }
    void clientHeaderUsesThisPlatformAndBuildTag()
    {
        QFETCH(QString, tag);
        AppVersion::setBuildTextsForTesting(QString(), tag);
        const QString platform = brix::PlatformHelper::platformName().toLower();
        const QString inside = tag.isEmpty() ? platform : platform + "; " + tag;
        QCOMPARE(ClientPlatform::clientHeaderFor("1.0.0"), "brix-app/1.0.0 (" + inside + ")");
    }
};

BRIX_TEST_CLASS(AppVersionTest)
#include "app_version_test.moc"
