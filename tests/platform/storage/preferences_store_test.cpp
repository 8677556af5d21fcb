/*
 * Checks a key-value preferences store against real files in a temporary folder, and against a
 * store built with no path. Most checks write through one store object, then open another on the
 * same path, so a value counts as saved only if it can be read back from disk. Other cases put
 * hand-written JSON, broken text or a folder at the path before the store is constructed, because
 * loading problems show up at construction. The temporary folder is shared by the whole class, so
 * each test function uses file names of its own.
 */
#include "platform/storage/preferences_store.h"
#include "test_registry.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using brix::PreferencesStore;

class PreferencesStoreTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString file(const char* name) const { return m_dir.filePath(QLatin1String(name)); }

private slots:
    // Qt Test pairs this with the function of the same name without _data and runs that once per
    // row.
    void valuesSurviveReopen_data()
    {
        QTest::addColumn<bool>("onDisk");
        QTest::newRow("file") << true;
        QTest::newRow("memory") << false;
    }
    void valuesSurviveReopen()
    {
        QFETCH(bool, onDisk);
        // In the memory row the store never receives this path; it is only used to check that no
        // such file appears.
        const QString path = file(onDisk ? "prefs.json" : "unused.json");
        {
            PreferencesStore prefs = onDisk ? PreferencesStore(path) : PreferencesStore();
            QVERIFY(prefs.setString("s", "Xin chào"));
            QVERIFY(prefs.setBool("b", false));
            // This is 2^53 + 1, which a double cannot hold: it would come back as
            // 9007199254740992, so a round trip through double fails the test.
            QVERIFY(prefs.setInt("i", 9007199254740993LL));
            QVERIFY(prefs.setDouble("d", 2.5));
            QVERIFY(prefs.setStringList("l", {"a", "", "c"}));
            // readable right after the write
            QCOMPARE(prefs.getString("s"), std::optional<QString>("Xin chào"));
            QCOMPARE(prefs.getBool("b"), std::optional<bool>(false));
            // Keys come back in the order they were first set; sorted order would be b, d, i, l,
            // s.
            QCOMPARE(prefs.keys(), (QStringList{"s", "b", "i", "d", "l"}));
        }
        QCOMPARE(QFile::exists(path), onDisk);
        if (!onDisk)
            return;
        // The first store has been destroyed by now, so these values can come only from the file.
        PreferencesStore again(path);
        QCOMPARE(again.getString("s"), std::optional<QString>("Xin chào"));
        QCOMPARE(again.getBool("b"), std::optional<bool>(false));
        QCOMPARE(again.getInt("i"), std::optional<qint64>(9007199254740993LL));
        QCOMPARE(again.getDouble("d"), std::optional<double>(2.5));
        QCOMPARE(again.getStringList("l"), std::optional<QStringList>({"a", "", "c"}));
    }

    void wrongTypeReadsAsNothing_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("getter");
        QTest::addColumn<bool>("found");
        QTest::newRow("string as bool") << R"("true")" << "bool" << false;
        QTest::newRow("bool as string") << "true" << "string" << false;
        // An integer may be read as a double, but the next row shows the reverse is refused, even
        // for a whole value such as 3.0.
        QTest::newRow("int as double") << "3" << "double" << true;
        QTest::newRow("double as int") << "3.0" << "int" << false;
        // One element that is not a string makes the whole list read as nothing, rather than
        // returning just "a".
        QTest::newRow("list with number") << R"(["a",1])" << "list" << false;
        QTest::newRow("empty list") << "[]" << "list" << true;
        QTest::newRow("null as string") << "null" << "string" << false;
    }
    void wrongTypeReadsAsNothing()
    {
        QFETCH(QString, json);
        QFETCH(QString, getter);
        QFETCH(bool, found);
        const QString path = file("types.json");
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The row's text goes in as raw JSON, so the row "double as int" writes {"k":3.0}.
        f.write(QStringLiteral(R"({"k":%1})").arg(json).toUtf8());
        f.close();
        PreferencesStore prefs(path);
        // The key counts as present in every row, even for null; only the typed getter decides
        // whether there is a value.
        QVERIFY(prefs.containsKey("k"));
        bool has = false;
        if (getter == "bool") has = prefs.getBool("k").has_value();
        if (getter == "string") has = prefs.getString("k").has_value();
        if (getter == "double") has = prefs.getDouble("k").has_value();
        if (getter == "int") has = prefs.getInt("k").has_value();
        if (getter == "list") has = prefs.getStringList("k").has_value();
        QCOMPARE(has, found);
    }

    void removeAndClear()
    {
        PreferencesStore prefs(file("remove.json"));
        QVERIFY(!prefs.getString("missing").has_value());
        prefs.setString("a", "1");
        prefs.setString("b", "2");
        QVERIFY(prefs.remove("a"));
        QVERIFY(prefs.remove("a"));  // missing is fine
        QVERIFY(!prefs.containsKey("a"));
        // A second store opens the file while prefs is still alive, so the removal must already be
        // on disk.
        QCOMPARE(PreferencesStore(file("remove.json")).keys(), QStringList{"b"});
        QVERIFY(prefs.clear());
        QVERIFY(prefs.keys().isEmpty());
        QVERIFY(PreferencesStore(file("remove.json")).keys().isEmpty());
    }

    void damagedFileIsKeptAside()
    {
        const QString path = file("damaged.json");
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("{not json");
        f.close();
        // Must come before the constructor, which logs the warning while loading. The test also
        // fails if the expected message never arrives.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("unreadable preferences file"));
        PreferencesStore prefs(path);
        QVERIFY(prefs.keys().isEmpty());
        QVERIFY(QFile::exists(path + ".corrupt"));
        QVERIFY(prefs.setBool("x", true));
        QCOMPARE(PreferencesStore(path).getBool("x"), std::optional<bool>(true));
    }

    void failedWriteKeepsOldValue()
    {
        // The file's place is taken by a folder, so no write can succeed.
        const QString path = file("blocked.json");
        QVERIFY(QDir().mkpath(path));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("cannot read"));
        PreferencesStore prefs(path);
        // A path that cannot be read is not treated as damaged content, so nothing is set aside.
        QVERIFY(!QFile::exists(path + ".corrupt"));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("cannot write"));
        QVERIFY(!prefs.setString("k", "v"));
        // The failed write must also leave memory unchanged, or the store would report a value
        // that was never saved.
        QVERIFY(!prefs.containsKey("k"));
    }

    void createsFolder()
    {
        // Neither sub nor sub/dir exists yet, so both levels have to be created for the write to
        // succeed.
        const QString path = file("sub/dir/prefs.json");
        PreferencesStore prefs(path);
        QVERIFY(prefs.setInt("n", 1));
        QVERIFY(QFile::exists(path));
    }
};

BRIX_TEST_CLASS(PreferencesStoreTest)
#include "preferences_store_test.moc"
