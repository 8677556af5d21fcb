/*
 * Checks a key and text store kept in one file per box name inside a folder. The tests share one
 * temporary folder, so each uses box names of its own. They cover what survives a reopen, which
 * names are refused and what a closed box does.
 */
#include "platform/storage/box_store.h"
#include "platform/storage/storage_error.h"
#include "test_registry.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using brix::BoxStore;
using brix::StorageError;

class BoxStoreTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

private slots:
    void putGetRemoveAndReopen()
    {
        {
            // The inner block lets go of the box before the same file is opened again below, so
            // the later values come from disk.
            auto box = BoxStore::open(m_dir.path(), "quenta_cache");
            QVERIFY(!box->get("k").has_value());
            box->put("k", R"({"value":1})");
            box->put("k", "replaced");
            // Empty text is a value of its own: get() returns it, whereas a missing key gives no
            // value.
            box->put("empty", "");
            QCOMPARE(box->get("k"), std::optional<QString>("replaced"));
            QCOMPARE(box->get("empty"), std::optional<QString>(""));
            // The keys come back sorted, not in the order of the puts: k was put first.
            QCOMPARE(box->keys(), (QStringList{"empty", "k"}));
        }
        QVERIFY(QFile::exists(BoxStore::filePathFor(m_dir.path(), "quenta_cache")));
        auto box = BoxStore::open(m_dir.path(), "quenta_cache");
        QCOMPARE(box->get("k"), std::optional<QString>("replaced"));
        QVERIFY(box->remove("k"));
        // remove() tells whether the key was there, so the second call returns false.
        QVERIFY(!box->remove("k"));
        QVERIFY(!box->contains("k"));
        box->clear();
        QVERIFY(box->keys().isEmpty());
    }

    void boxesAreSeparate()
    {
        auto one = BoxStore::open(m_dir.path(), "one");
        auto two = BoxStore::open(m_dir.path(), "two");
        one->put("k", "1");
        QVERIFY(!two->contains("k"));
    }

    void rejectsUnsafeNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("empty") << "";
        QTest::newRow("parent folder") << "../escape";
        QTest::newRow("slash") << "a/b";
        QTest::newRow("space") << "a b";
    }
    void rejectsUnsafeNames()
    {
        QFETCH(QString, name);
        QVERIFY_THROWS_EXCEPTION(StorageError, BoxStore::open(m_dir.path(), name));
    }

    void closedBoxThrowsAndDeletes()
    {
        auto box = BoxStore::open(m_dir.path(), "gone");
        box->put("k", "v");
        // The box is closed before its file is deleted.
        box->close();
        QVERIFY(!box->isOpen());
        QVERIFY_THROWS_EXCEPTION(StorageError, box->get("k"));
        BoxStore::deleteBox(m_dir.path(), "gone");
        QVERIFY(!QFile::exists(BoxStore::filePathFor(m_dir.path(), "gone")));
        // Opening the name again starts an empty box.
        QVERIFY(!BoxStore::open(m_dir.path(), "gone")->contains("k"));
    }
};

BRIX_TEST_CLASS(BoxStoreTest)
#include "box_store_test.moc"
