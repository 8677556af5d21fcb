#include "platform/json/json.h"
#include "test_registry.h"

#include <QTest>

using brix::Json;

class JsonHelpersTest : public QObject {
    Q_OBJECT
private slots:
    void keepsKeyOrderAndNumberKinds()
    {
        const auto parsed = brix::tryParseJson(QByteArray(R"({"b":2,"a":2.0,"c":5000.0})"));
        QVERIFY(parsed.has_value());
        QCOMPARE(brix::jsonToQString(*parsed), QStringLiteral(R"({"b":2,"a":2.0,"c":5000.0})"));
    }

    void rejectsMalformedText()
    {
        QVERIFY(!brix::tryParseJson(QByteArray("{\"a\":")).has_value());
        QVERIFY(!brix::tryParseJson(QString()).has_value());
    }

    void readsMembersAsText_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("expected");
        QTest::newRow("string") << R"({"k":"x"})" << "x";
        QTest::newRow("int") << R"({"k":12})" << "12";
        QTest::newRow("bool") << R"({"k":true})" << "true";
        QTest::newRow("null") << R"({"k":null})" << "fb";
        QTest::newRow("missing") << R"({})" << "fb";
        QTest::newRow("not an object") << R"([1])" << "fb";
    }
    void readsMembersAsText()
    {
        QFETCH(QString, json);
        QFETCH(QString, expected);
        QCOMPARE(brix::jsonString(*brix::tryParseJson(json), "k", QStringLiteral("fb")), expected);
    }
};

BRIX_TEST_CLASS(JsonHelpersTest)
#include "json_test.moc"
