// Built against a build_info.h whose options are set (see tests/CMakeLists.txt): version
// 2.3.4, build number " 57 ", commit a1b2c3d, client tag "pilot".
#include "core/diagnostics/app_version.h"
#include "test_registry.h"

#include <QCoroTask>
#include <QTest>

using brix::AppVersion;

class AppVersionBuildTest : public QObject {
    Q_OBJECT
private slots:
    void showsWhatTheBuildSet()
    {
        QCOMPARE(AppVersion::display(), QStringLiteral("0.0.0"));  // nothing before load()
        QCoro::waitFor(AppVersion::load());
        QCOMPARE(AppVersion::version(), QStringLiteral("2.3.4"));
        QCOMPARE(AppVersion::buildNumber(), QStringLiteral("57"));
        QCOMPARE(AppVersion::display(), QStringLiteral("2.3.4+57"));
        QCOMPARE(AppVersion::commitId(), QStringLiteral("a1b2c3d"));
        QCOMPARE(AppVersion::displayWithSha(), QStringLiteral("2.3.4+57 · a1b2c3d"));
        QCOMPARE(AppVersion::clientTag(), QStringLiteral("pilot"));
    }
};

BRIX_TEST_CLASS(AppVersionBuildTest)
#include "app_version_build_test.moc"
