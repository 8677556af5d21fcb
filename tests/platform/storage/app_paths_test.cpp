/*
 * Checks where the application's folders lie, both at the platform's standard locations and under
 * an override root. The override is state shared by the whole process, so it is cleared after each
 * test function and each data row.
 */
#include "platform/storage/app_paths.h"
#include "test_registry.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using brix::AppPaths;

class AppPathsTest : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { AppPaths::clearOverrideRoot(); }

    void standardLocationsInTestMode()
    {
        // Without test mode the next lines would look at, and could create, the user's real
        // folders.
        QVERIFY(QStandardPaths::isTestModeEnabled());
        QCOMPARE(AppPaths::applicationSupport(),
                 QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
        QVERIFY(QFileInfo(AppPaths::applicationSupport()).isDir());
        QVERIFY(!AppPaths::temporary().isEmpty());
    }

    void overrideRootHoldsAllThree_data()
    {
        QTest::addColumn<QString>("which");
        QTest::addColumn<QString>("folder");
        QTest::newRow("support") << "support" << "application_support";
        QTest::newRow("documents") << "documents" << "documents";
        QTest::newRow("temporary") << "temporary" << "temporary";
    }
    void overrideRootHoldsAllThree()
    {
        QFETCH(QString, which);
        QFETCH(QString, folder);
        // The folder is deleted when this function returns, while the override still names it
        // until cleanup() runs.
        QTemporaryDir root;
        AppPaths::setOverrideRoot(root.path());
        const QString path = which == "support"     ? AppPaths::applicationSupport()
                             : which == "documents" ? AppPaths::documents()
                                                    : AppPaths::temporary();
        // For the support row this is application_support below the root.
        QCOMPARE(path, QDir(root.path()).filePath(folder));
        QVERIFY(QFileInfo(path).isDir());
    }
};

BRIX_TEST_CLASS(AppPathsTest)
#include "app_paths_test.moc"
