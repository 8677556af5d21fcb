/*
 * Pins how the sales interface type and the topping switch are stored per account on the device,
 * and how the store's own parameters override the device's type. Both storages build their keys
 * with the same account suffix. Tests that touch storage work on a preferences file in a temporary
 * directory, so they share no state. The remaining checks call static functions with parameters
 * alone.
 */
#include "sales/store/store_sales_interface_storage.h"
#include "sales/store/topping_settings_storage.h"
#include "platform/storage/preferences_store.h"
#include "test_registry.h"

#include <QTemporaryDir>
#include <QTest>

using namespace brix;

// Lets the enum serve as a test data column for addColumn and QFETCH. The macro has to stand
// outside any namespace, with the qualified name and ahead of the first use.
Q_DECLARE_METATYPE(brix::StoreSalesInterfaceType)

class StoreSalesInterfaceStorageTest : public QObject {
    Q_OBJECT

private slots:
    void keysPerAccount_data()
    {
        QTest::addColumn<QString>("accountKey");  // "<none>": no key
        QTest::addColumn<QString>("key");
        QTest::newRow("42") << "42" << "store_sales_interface_42";
        // The dot, the at sign and the accented letter each become one underscore, so "a.b@Hòa"
        // ends as "a_b_H_a". Different accounts can therefore share a key if they differ only in
        // such characters.
        QTest::newRow("dot, at sign, diacritic") << "a.b@Hòa" << "store_sales_interface_a_b_H_a";
        QTest::newRow("underscore and dash stay") << "x_y-z" << "store_sales_interface_x_y-z";
        // An empty account and no account both use the "default" key, so a value saved under one
        // is found under the other.
        QTest::newRow("empty") << "" << "store_sales_interface_default";
        QTest::newRow("none") << "<none>" << "store_sales_interface_default";
    }
    void keysPerAccount()
    {
        QFETCH(QString, accountKey);
        QFETCH(QString, key);
        // The marker text stands for a missing account, because a QString column cannot keep it
        // apart from the empty account, which has its own row.
        const std::optional<QString> account =
            accountKey == QStringLiteral("<none>") ? std::nullopt : std::optional(accountKey);
        QCOMPARE(StoreSalesInterfaceStorage::preferenceKey(account), key);
        // Cuts the prefix off the expected key and puts the topping prefix before the rest:
        // "store_sales_interface_42" gives "42" and so "topping_management_enabled_42". Both
        // storages must clean the account in the same way.
        QCOMPARE(ToppingSettingsStorage::preferenceKey(account),
                 QStringLiteral("topping_management_enabled_") + key.mid(QStringLiteral("store_sales_interface_").size()));
    }

    // The store value wins when present and not empty; else the device value; else
    // restaurant and café.
    void loadPrecedence_data()
    {
        QTest::addColumn<QString>("parameters");  // JSON; "" for none
        QTest::addColumn<QString>("device");      // "" for never stored
        QTest::addColumn<StoreSalesInterfaceType>("expected");
        using T = StoreSalesInterfaceType;
        QTest::newRow("record, whatever the device")
            << R"({"SP_POS_SALES_INTERFACE": {"param_value": "fashionRetail"}})" << "restaurantCafe" << T::fashionRetail;
        QTest::newRow("plain text") << R"({"SP_POS_SALES_INTERFACE": "fashionRetail"})" << "" << T::fashionRetail;
        // Names are matched with their exact letter case. A store value that is not empty settles
        // the matter even when it is unknown, so the result is the default type and the device's
        // fashionRetail is ignored.
        QTest::newRow("letter case differs, no fallback")
            << R"({"SP_POS_SALES_INTERFACE": "FashionRetail"})" << "fashionRetail" << T::restaurantCafe;
        QTest::newRow("another text, no fallback")
            << R"({"SP_POS_SALES_INTERFACE": "1"})" << "fashionRetail" << T::restaurantCafe;
        QTest::newRow("empty store value falls back")
            << R"({"SP_POS_SALES_INTERFACE": ""})" << "fashionRetail" << T::fashionRetail;
        // A record without "param_value" counts as no store value, like the empty text above.
        QTest::newRow("record without value falls back")
            << R"({"SP_POS_SALES_INTERFACE": {"param_name": "SP_POS_SALES_INTERFACE"}})" << "fashionRetail"
            << T::fashionRetail;
        // A bare number is not read as text, so it falls back to the device, whereas the text "1"
        // two cases earlier does not.
        QTest::newRow("bare number falls back") << R"({"SP_POS_SALES_INTERFACE": 1})" << "fashionRetail"
                                                << T::fashionRetail;
        QTest::newRow("no parameters, device") << "" << "fashionRetail" << T::fashionRetail;
        // The device value is matched by exact case as well, and nothing is left to fall back on
        // but the default.
        QTest::newRow("device in other case") << "" << "FASHIONRETAIL" << T::restaurantCafe;
        QTest::newRow("nothing") << "" << "" << T::restaurantCafe;
        // Parameters are present but lack this entry, which must act like having none.
        QTest::newRow("no entry, nothing") << R"({"SP_POS_TABLE_MANAGEMENT_OPTION": "1"})" << "" << T::restaurantCafe;
    }
    void loadPrecedence()
    {
        QFETCH(QString, parameters);
        QFETCH(QString, device);
        QFETCH(StoreSalesInterfaceType, expected);
        // Declared before the preferences so that it is destroyed after them, and the directory
        // outlives the store that uses its file.
        QTemporaryDir dir;
        PreferencesStore preferences(dir.filePath(QStringLiteral("prefs.json")));
        const std::optional<QString> account = QStringLiteral("42");
        // Written under the literal key and not through save(), so the test also fails if load()
        // looks under another name. An empty column means the key is never written.
        if (!device.isEmpty())
            QVERIFY(preferences.setString(QStringLiteral("store_sales_interface_42"), device));
        // Keeps "no parameters loaded" apart from parameters that lack the entry.
        const std::optional<SystemParameters> params =
            parameters.isEmpty() ? std::nullopt : std::optional(Json::parse(parameters.toStdString()));
        QCOMPARE(StoreSalesInterfaceStorage::load(preferences, account, params), expected);
    }

    void savedNamesAndTheStoreTypeAlone()
    {
        QTemporaryDir dir;
        PreferencesStore preferences(dir.filePath(QStringLiteral("prefs.json")));
        QVERIFY(StoreSalesInterfaceStorage::save(preferences, std::nullopt, StoreSalesInterfaceType::fashionRetail));
        // The stored text is the bare type name, the same spelling the store parameter uses.
        QCOMPARE(preferences.getString(QStringLiteral("store_sales_interface_default")),
                 std::optional<QString>(QStringLiteral("fashionRetail")));
        // Saved without an account and loaded with an empty one: both must reach the default key.
        QCOMPARE(StoreSalesInterfaceStorage::load(preferences, QString(), std::nullopt),
                 StoreSalesInterfaceType::fashionRetail);
        // The store type ignores the device value.
        QCOMPARE(StoreSalesInterfaceStorage::typeFromConfig(std::nullopt), StoreSalesInterfaceType::restaurantCafe);
        QCOMPARE(StoreSalesInterfaceStorage::typeFromConfig(Json{{"SP_POS_SALES_INTERFACE", "fashionRetail"}}),
                 StoreSalesInterfaceType::fashionRetail);
        // This text carries the type's name in front and so differs from the stored one; the two
        // cannot be swapped.
        QCOMPARE(storeSalesInterfaceTypeText(StoreSalesInterfaceType::restaurantCafe),
                 QStringLiteral("StoreSalesInterfaceType.restaurantCafe"));
    }

    void everyTypeSellsOnTheTableScreen()
    {
        // The type does not change the route at present, and a type added to the enum has to be
        // added to this list to be covered.
        for (auto type : {StoreSalesInterfaceType::restaurantCafe, StoreSalesInterfaceType::fashionRetail})
            QCOMPARE(StoreSalesInterfaceStorage::routeFor(type), QStringLiteral("/table-pos"));
        QCOMPARE(StoreSalesInterfaceStorage::routeFromConfig(std::nullopt), QStringLiteral("/table-pos"));
        QCOMPARE(StoreSalesInterfaceStorage::routeFromConfig(Json{{"SP_POS_SALES_INTERFACE", "fashionRetail"}}),
                 QStringLiteral("/table-pos"));
    }

    void toppingSwitchPerAccount()
    {
        QTemporaryDir dir;
        PreferencesStore preferences(dir.filePath(QStringLiteral("prefs.json")));
        // Nothing is stored yet, so the switch is on by default.
        QVERIFY(ToppingSettingsStorage::loadManagementEnabled(preferences, QStringLiteral("1")));
        QVERIFY(ToppingSettingsStorage::saveManagementEnabled(preferences, QStringLiteral("1"), false));
        QVERIFY(!ToppingSettingsStorage::loadManagementEnabled(preferences, QStringLiteral("1")));
        // Switching it off for account 1 must not reach account 2 or the default key, which both
        // still report the default.
        QVERIFY(ToppingSettingsStorage::loadManagementEnabled(preferences, QStringLiteral("2")));
        QVERIFY(ToppingSettingsStorage::loadManagementEnabled(preferences, std::nullopt));
    }
};

BRIX_TEST_CLASS(StoreSalesInterfaceStorageTest)
#include "store_sales_interface_storage_test.moc"
