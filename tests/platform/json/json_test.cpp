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

    void limitsNesting_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("accepted");
        const int limit = brix::maxJsonDepth;
        const auto lists = [](int depth) { return QByteArray(depth, '[') + QByteArray(depth, ']'); };
        const auto objects = [](int depth) {
            return QByteArray("{\"a\":").repeated(depth - 1) + "{}" + QByteArray(depth - 1, '}');
        };
        QTest::newRow("lists at the limit") << lists(limit) << true;
        QTest::newRow("lists one deeper") << lists(limit + 1) << false;
        QTest::newRow("10,000 lists") << lists(10000) << false;
        QTest::newRow("objects at the limit") << objects(limit) << true;
        QTest::newRow("objects one deeper") << objects(limit + 1) << false;
        QTest::newRow("deep inside a member") << "{\"a\":" + lists(10000) + "}" << false;
        QTest::newRow("unclosed deep text") << QByteArray(10000, '[') << false;
        QTest::newRow("brackets inside a string do not count")
            << "[\"" + QByteArray(10000, '[') + "\\\"\"]" << true;
        QTest::newRow("wide, not deep") << "[" + QByteArray("[],").repeated(10000) + "[]]" << true;
    }
    void limitsNesting()
    {
        QFETCH(QByteArray, text);
        QFETCH(bool, accepted);
        const std::optional<Json> parsed = brix::tryParseJson(text);
        QCOMPARE(parsed.has_value(), accepted);
        if (parsed) {
            const Json copy = *parsed;  // copying recurses once per level
            QCOMPARE(copy, *parsed);
        }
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
