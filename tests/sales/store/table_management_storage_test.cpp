/*
 * Pins down how the table-management switch is decided, first from a store's configuration alone
 * and then together with a value saved on the device. The data-driven slot parses each row's JSON
 * text and compares the decision with the expected one. The other slot goes through one
 * preferences file in a temporary directory, and its checks depend on their order, because the
 * saved value changes midway.
 */
#include "sales/store/table_management_storage.h"
#include "platform/storage/preferences_store.h"
#include "test_registry.h"

#include <QTemporaryDir>
#include <QTest>

using namespace brix;

class TableManagementStorageTest : public QObject {
    Q_OBJECT

private slots:
    void parameterDecides_data()
    {
        QTest::addColumn<QString>("parameters");  // JSON
        QTest::addColumn<bool>("enabled");
        QTest::newRow("1") << R"({"SP_POS_TABLE_MANAGEMENT_OPTION": "1"})" << true;
        QTest::newRow("0") << R"({"SP_POS_TABLE_MANAGEMENT_OPTION": "0"})" << false;
        // Of the texts tried here, just "1" and the empty text switch the feature on, so neither "
        // 1" nor "true" is normalised first.
        QTest::newRow("2") << R"({"SP_POS_TABLE_MANAGEMENT_OPTION": "2"})" << false;
        QTest::newRow("true") << R"({"SP_POS_TABLE_MANAGEMENT_OPTION": "true"})" << false;
        QTest::newRow("blank 1") << R"({"SP_POS_TABLE_MANAGEMENT_OPTION": " 1"})" << false;
        QTest::newRow("empty") << R"({"SP_POS_TABLE_MANAGEMENT_OPTION": ""})" << true;
        QTest::newRow("absent") << R"({})" << true;
        QTest::newRow("record 0") << R"({"SP_POS_TABLE_MANAGEMENT_OPTION": {"param_value": "0"}})" << false;
        QTest::newRow("record number 1") << R"({"SP_POS_TABLE_MANAGEMENT_OPTION": {"param_value": 1}})" << true;
        QTest::newRow("bare number 0") << R"({"SP_POS_TABLE_MANAGEMENT_OPTION": 0})" << true;
    }
    void parameterDecides()
    {
        QFETCH(QString, parameters);
        QFETCH(bool, enabled);
        QCOMPARE(TableManagementStorage::enabledFromConfig(Json::parse(parameters.toStdString())), enabled);
    }

    void deviceValueWhenTheStoreHasNone()
    {
        QTemporaryDir dir;
        PreferencesStore preferences(dir.filePath(QStringLiteral("prefs.json")));
        const std::optional<QString> key = QStringLiteral("a.b c");
        QCOMPARE(TableManagementStorage::preferenceKey(key), QStringLiteral("table_mgmt_enabled_a_b_c"));
        // Has to run before the save below, since it shows that a device with nothing saved counts
        // as enabled.
        QVERIFY(TableManagementStorage::loadEnabled(preferences, key, std::nullopt));
        TableManagementStorage::saveEnabled(preferences, key, false);
        QVERIFY(!TableManagementStorage::loadEnabled(preferences, key, std::nullopt));
        // The device still holds false here, so a true result can come from the store's parameter
        // alone.
        QVERIFY(TableManagementStorage::loadEnabled(preferences, key, Json{{"SP_POS_TABLE_MANAGEMENT_OPTION", "1"}}));
        QVERIFY(TableManagementStorage::loadEnabled(preferences, std::nullopt, std::nullopt));
    }
};

BRIX_TEST_CLASS(TableManagementStorageTest)
#include "table_management_storage_test.moc"
