/*
 * Turns tables of inputs into checks of how loosely shaped data becomes values the product forms
 * can use. Store parameters come in as JSON and leave as numbers, catalogue items yield a default
 * choice or a menu switch, and a picture's address is joined to a base. A slot ending in _data
 * supplies the rows on which the slot of the same name runs once each.
 */
#include "features/products/presentation/product_forms/product_form_support.h"
#include "test_registry.h"

#include <QTest>

using namespace brix;
using namespace brix::product_forms;

// What both product forms share: the store parameters, the look-up defaults and the stored
// picture's address.
class ProductFormSupportTest : public QObject {
    Q_OBJECT
private slots:
    // A value may be plain text or a record holding param_value; text that is no number, a missing
    // key and a list give 0 instead of an error.
    void doubleParameters_data()
    {
        QTest::addColumn<QByteArray>("parameters");
        QTest::addColumn<QString>("vat");
        QTest::newRow("text 10") << QByteArray(R"({"SP_SELL_VAT_VALUE": "10"})") << "10.0";
        QTest::newRow("record with number 8") << QByteArray(R"({"SP_SELL_VAT_VALUE": {"param_value": 8}})") << "8.0";
        QTest::newRow("not a number") << QByteArray(R"({"SP_SELL_VAT_VALUE": "abc"})") << "0.0";
        QTest::newRow("missing") << QByteArray("{}") << "0.0";
        QTest::newRow("a list") << QByteArray(R"({"SP_SELL_VAT_VALUE": [1]})") << "0.0";
        QTest::newRow("fraction") << QByteArray(R"({"SP_SELL_VAT_VALUE": "12.5"})") << "12.5";
    }
    void doubleParameters()
    {
        QFETCH(QByteArray, parameters);
        QFETCH(QString, vat);
        const std::optional<SystemParameters> parsed = Json::parse(parameters.toStdString());
        QCOMPARE(realText(doubleParameter(parsed, "SP_SELL_VAT_VALUE")), vat);
        QCOMPARE(realText(doubleParameter(std::nullopt, "SP_SELL_VAT_VALUE")), QStringLiteral("0.0"));
    }

    void pickDefaults()
    {
        QCOMPARE(pickDefault({}), std::nullopt);
        // A mark of "0" counts like no mark, so the first item wins; in the next list the mark "1"
        // puts item 2 before item 1.
        const QList<CatalogPickerItem> noDefault{{"1", "Ly", std::nullopt}, {"2", "S", QStringLiteral("0")}};
        QCOMPARE(pickDefault(noDefault)->id, QStringLiteral("1"));
        const QList<CatalogPickerItem> laterDefault{{"1", "Ly", QStringLiteral("0")}, {"2", "S", QStringLiteral("1")}};
        QCOMPARE(pickDefault(laterDefault)->id, QStringLiteral("2"));
        // The category with a blank id is left out of the menus.
        const QList<SwitchItem> menus = menusFromCategories({{" ", "Trống", std::nullopt}, {"7", "Trà", std::nullopt}});
        QCOMPARE(menus, (QList<SwitchItem>{{"7", "Trà", false}}));
    }

    void logoUrls_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("expected");
        QTest::newRow("absolute, rebased") << "https://cdn.example.vn/img/a.png" << "http://127.0.0.1:9/" << "http://127.0.0.1:9/img/a.png";
        QTest::newRow("relative") << "/api/product/5/image" << "http://h" << "http://h/api/product/5/image";
        QTest::newRow("slashes both sides") << "///x.png" << "http://h///" << "http://h/x.png";
        // The scheme is recognised in capitals too, and the address is not joined to the base.
        QTest::newRow("data address unchanged") << "DATA:image/png;base64,AA" << "http://h" << "DATA:image/png;base64,AA";
        QTest::newRow("blob unchanged") << " blob:abc " << "http://h" << "blob:abc";
        QTest::newRow("no base") << "/a.png" << "" << "/a.png";
        QTest::newRow("blank") << "  " << "http://h" << "";
    }
    void logoUrls()
    {
        QFETCH(QString, address);
        QFETCH(QString, base);
        QFETCH(QString, expected);
        // No address and an empty address compare alike here.
        QCOMPARE(logoUrl(address, base).value_or(QString()), expected);
    }

};

BRIX_TEST_CLASS(ProductFormSupportTest)
#include "product_form_support_test.moc"
