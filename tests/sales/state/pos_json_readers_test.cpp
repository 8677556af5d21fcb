/*
 * Checks the readers that take text, numbers, positions and object lists out of loosely typed
 * JSON. A data row holds JSON as a raw string; the test parses it, calls one reader and compares
 * the result. Where a reader takes several keys, the rows use a and b to show which one wins: text
 * and number readers stop at the first key that is present and not null, while the non-blank
 * reader also goes on past blank text.
 */
#include "sales/data/pos_json_readers.h"
#include "test_registry.h"

#include <QTest>

using brix::Json;
namespace pos_json = brix::pos_json;

class PosJsonReadersTest : public QObject {
    Q_OBJECT
private slots:
    void text_data()
    {
        QTest::addColumn<QString>("row");
        QTest::addColumn<QString>("expected");
        QTest::newRow("first key") << R"({"a":"x","b":"y"})" << "x";
        QTest::newRow("empty text still wins") << R"({"a":"","b":"y"})" << "";
        QTest::newRow("null passes on") << R"({"a":null,"b":"y"})" << "y";
        QTest::newRow("missing passes on") << R"({"b":"y"})" << "y";
        QTest::newRow("integer") << R"({"a":12})" << "12";
        // The text must follow the JSON number type: 2.0 is not shortened to 2, and the integer 12
        // gains no decimals.
        QTest::newRow("fraction keeps its form") << R"({"a":2.0})" << "2.0";
        QTest::newRow("boolean") << R"({"a":false})" << "false";
        QTest::newRow("none") << R"({"c":"z"})" << "fallback";
        QTest::newRow("not an object") << R"(["a"])" << "fallback";
    }
    void text()
    {
        QFETCH(QString, row);
        QFETCH(QString, expected);
        // The order of the keys is their priority, and the fallback is used only when neither
        // gives a value.
        QCOMPARE(pos_json::readText(Json::parse(row.toStdString()), {"a", "b"}, QStringLiteral("fallback")),
                 expected);
    }

    void number_data()
    {
        QTest::addColumn<QString>("row");
        QTest::addColumn<double>("expected");
        QTest::newRow("number") << R"({"a":10})" << 10.0;
        QTest::newRow("decimal text") << R"({"a":"10.5"})" << 10.5;
        QTest::newRow("blanks around") << R"({"a":" -3 "})" << -3.0;
        QTest::newRow("exponent") << R"({"a":"1e3"})" << 1000.0;
        // -1 is the default that number() passes in, so it marks a refused value here. An unusable
        // value ends the search: the 7 under b is not tried.
        QTest::newRow("letters give the default, b not read") << R"({"a":"abc","b":7})" << -1.0;
        QTest::newRow("null passes on") << R"({"a":null,"b":"7"})" << 7.0;
        QTest::newRow("boolean") << R"({"a":true})" << -1.0;
        QTest::newRow("infinity is no number") << R"({"a":"inf"})" << -1.0;
        QTest::newRow("nan is no number") << R"({"a":"nan"})" << -1.0;
        QTest::newRow("decimal comma is no number") << R"({"a":"1,5"})" << -1.0;
        QTest::newRow("missing") << R"({})" << -1.0;
    }
    void number()
    {
        QFETCH(QString, row);
        QFETCH(double, expected);
        QCOMPARE(pos_json::readNumber(Json::parse(row.toStdString()), {"a", "b"}, -1), expected);
    }

    void position_data()
    {
        QTest::addColumn<QString>("row");
        QTest::addColumn<int>("expected");
        QTest::newRow("integer") << R"({"position":3})" << 3;
        QTest::newRow("integer text") << R"({"position":"3"})" << 3;
        QTest::newRow("text with blanks") << R"({"position":" 4 "})" << 4;
        // The JSON type decides, not the value: 3.0 is a floating number and gives 0 although it
        // is whole. Since 0 is also a real position, the caller cannot tell the two apart.
        QTest::newRow("fraction number gives 0") << R"({"position":3.0})" << 0;
        QTest::newRow("fraction text gives 0") << R"({"position":"3.5"})" << 0;
        QTest::newRow("letters") << R"({"position":"x"})" << 0;
        // Negative positions pass through unchanged; the menu grid is what leaves them out.
        QTest::newRow("negative") << R"({"position":-2})" << -2;
        // The value does not fit a 32-bit int, and must give 0 rather than a cut-off remainder.
        QTest::newRow("out of range") << R"({"position":99999999999})" << 0;
        QTest::newRow("missing") << R"({})" << 0;
        QTest::newRow("null") << R"({"position":null})" << 0;
    }
    void position()
    {
        QFETCH(QString, row);
        QFETCH(int, expected);
        QCOMPARE(pos_json::readPosition(Json::parse(row.toStdString()), "position"), expected);
    }

    void firstNonBlankText_data()
    {
        QTest::addColumn<QString>("row");
        QTest::addColumn<std::optional<QString>>("expected");
        QTest::newRow("blank skipped, trimmed")
            << R"({"a":"   ","b":" a.png "})" << std::optional<QString>(QStringLiteral("a.png"));
        QTest::newRow("null skipped") << R"({"a":null,"b":"b.png"})" << std::optional<QString>(QStringLiteral("b.png"));
        // An empty optional means no key held visible text, so callers need no special string for
        // that.
        QTest::newRow("all blank") << R"({"a":"","b":" "})" << std::optional<QString>();
        QTest::newRow("none") << R"({})" << std::optional<QString>();
    }
    void firstNonBlankText()
    {
        QFETCH(QString, row);
        QFETCH(std::optional<QString>, expected);
        QCOMPARE(pos_json::readFirstNonBlankText(Json::parse(row.toStdString()), {"a", "b"}), expected);
    }

    void objectListSkipsOtherElementsAndRejectsOtherValues()
    {
        const auto read = [](const char* row) {
            return pos_json::readObjectList<QString>(Json::parse(row), "list", [](const Json& element) {
                return pos_json::readText(element, {"id"});
            });
        };
        // Non-objects are dropped before the element reader runs, and the order of the rest is
        // kept: five elements give two ids.
        QCOMPARE(read(R"({"list":[{"id":"a"},1,"x",null,{"id":"b"}]})"), QList<QString>({"a", "b"}));
        QVERIFY(read(R"({"list":null})").isEmpty());
        QVERIFY(read(R"({})").isEmpty());
        // A missing or null list is simply empty, but another kind of value throws. A lone object
        // is not taken as a list of one.
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, read(R"({"list":{"id":"a"}})"));
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, read(R"({"list":"a"})"));
    }
};

BRIX_TEST_CLASS(PosJsonReadersTest)
#include "pos_json_readers_test.moc"
