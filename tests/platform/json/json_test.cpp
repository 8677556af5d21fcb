/*
 * Checks the brix JSON helpers: writing back, the depth limit, reading a member as text, and above
 * all that the quick parser agrees with the library's own. The comparison runs over a fixed list
 * of edge cases and then over 400 generated documents, each taken once as written and once with a
 * byte or two replaced. Both parsers get the same bytes; they must both refuse, or both give
 * values that a strict walk finds equal. The generator has a fixed seed, so a failing row can be
 * run again.
 */
#include "platform/json/json.h"
#include "test_registry.h"

#include <QRandomGenerator>
#include <QTest>

#include <cmath>
#include <cstring>
#include <functional>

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
        // Text that stops after a colon and text with nothing in it are both refused; the second
        // does not count as null.
        QVERIFY(!brix::tryParseJson(QByteArray("{\"a\":")).has_value());
        QVERIFY(!brix::tryParseJson(QString()).has_value());
    }

    void limitsNesting_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("accepted");
        const int limit = brix::maxJsonDepth;
        // lists(3) gives [[[]]]; objects(3) wraps {} twice and gives {"a":{"a":{}}}, so depth
        // counts the innermost empty container too.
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
        // Only one list is open here. The \" near the end is an escaped quote, so a scan that took
        // it for the end of the string would lose its place.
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

    // The quick parser and the library's give the same value, kinds of numbers included, or
    // the same refusal: on written texts, hand-made edge cases and random damage to them.
    void parsesAsTheLibraryDoes_data()
    {
        QTest::addColumn<QByteArray>("text");
        // The numbers sit on type borders: 18446744073709551615 is the largest unsigned 64-bit
        // value, one more no longer fits an integer, and 1e309 is beyond a double. The raw bytes
        // are broken UTF-8 of different kinds: a lone 0xff, an overlong slash, an encoded
        // surrogate, a code point above U+10FFFF and a sequence cut short.
        const char* cases[] = {
            "0", "-0", "1", "-1", "18446744073709551615", "18446744073709551616", "-9223372036854775808",
            "-9223372036854775809", "1.0", "-0.0", "2.50", "1e5", "1E+5", "1e-5", "1.5e308", "1e309", "1e-400",
            "4.9e-324", "0.1", "01", "1.", ".5", "-", "+1", "1e", "--1", "true", "false", "null", "tru", "nul",
            "\"\"", "\"a\\\"b\\\\c\\/d\\b\\f\\n\\r\\t\"", "\"\\u00e0\\u0041\\u20ac\\uffff\"", "\"\\ud834\\udd1e\"",
            "\"\\ud834\"", "\"\\udd1e\"", "\"\\x\"", "\"\\u12\"", "\"tab\there\"", "\"Cà phê sữa đá ☕ 𝄞\"",
            "\"\xff\"", "\"\xc0\xaf\"", "\"\xed\xa0\x80\"", "\"\xf4\x90\x80\x80\"", "\"ca\xcc\"", "\xef\xbb\xbf{}",
            "{}", "[]", " { \"a\" : [ 1 , 2 ] } ", "{\"a\":1,\"a\":2}", "{\"a\":1,}", "[1,]", "[1 2]", "{\"a\" 1}",
            "{1:2}", "[", "]", "{\"a\":1}x", "\t\r\n[]\n", "", " ", "[\"\\u0000\"]",
            "{\"b\":2,\"a\":{\"c\":[true,false,null,-1.25e-3]},\"d\":\"x\"}"};
        int row = 0;
        for (const char* text : cases)
            QTest::addRow("case %d", row++) << QByteArray(text);
        // Written values, and the same with random damage.
        QRandomGenerator random(11);
        // Joins zero to five pieces. The second kind runs from U+00A0 to U+209F, below the
        // surrogates, so a single unit is a whole character; the third has the quote, backslash
        // and control characters that writing must escape.
        const auto randomText = [&] {
            std::string text;
            for (int i = 0, n = random.bounded(6); i < n; ++i) {
                const int kind = random.bounded(4);
                if (kind == 0)
                    text += char(0x20 + random.bounded(0x5f));
                else if (kind == 1)
                    text += QString(QChar(char16_t(0xa0 + random.bounded(0x2000)))).toStdString();
                else if (kind == 2)
                    text += "\"\\\n\t/";
                else
                    text += "Đá";
            }
            return text;
        };
        // Containers come only from kinds 6 and 7, which are drawn up to depth 3, so values at
        // depth 4 are scalars and the recursion ends.
        std::function<Json(int)> randomValue = [&](int depth) -> Json {
            switch (random.bounded(depth > 3 ? 6 : 8)) {
            // The random shift by 0 to 63 bits gives integers of all lengths, not just huge ones.
            case 0: return Json(qint64(random.generate64()) >> random.bounded(64));
            case 1: return Json(random.generate64() >> random.bounded(64));
            case 2: return Json((random.generateDouble() - 0.5) * std::pow(10.0, random.bounded(-20, 20)));
            case 3: return Json(randomText());
            case 4: return random.bounded(2) ? Json(bool(random.bounded(2))) : Json(nullptr);
            // Whole numbers held as doubles: 7.0 must not come back as the integer 7.
            case 5: return Json(double(random.bounded(1000)));
            case 6: {
                Json list = Json::array();
                for (int i = 0, n = random.bounded(5); i < n; ++i)
                    list.push_back(randomValue(depth + 1));
                return list;
            }
            default: {
                Json object = Json::object();
                for (int i = 0, n = random.bounded(5); i < n; ++i)
                    object[randomText()] = randomValue(depth + 1);
                return object;
            }
            }
        };
        for (int i = 0; i < 400; ++i) {
            const std::string written = randomValue(0).dump(i % 3 == 0 ? 1 : -1);
            QTest::addRow("written %d", i) << QByteArray::fromStdString(written);
            std::string damaged = written;
            // Replaces one or two bytes in place, so the length stays. The literal has 16
            // characters, and bounded(17) can also pick its closing zero byte.
            for (int k = 0, n = 1 + random.bounded(2); k < n && !damaged.empty(); ++k)
                damaged[size_t(random.bounded(int(damaged.size())))] = "\"\\{}[],:0-.eE \x01\xff"[random.bounded(17)];
            QTest::addRow("damaged %d", i) << QByteArray::fromStdString(damaged);
        }
    }
    void parsesAsTheLibraryDoes()
    {
        QFETCH(QByteArray, text);
        const Json library = Json::parse(text.constBegin(), text.constEnd(), nullptr, false);
        const std::optional<Json> parsed = brix::tryParseJson(text);
        QCOMPARE(parsed.has_value(), !library.is_discarded());
        if (!parsed)
            return;
        // Same value, same kinds (2 and 2.0, signed and unsigned), same key order.
        std::function<bool(const Json&, const Json&)> same = [&](const Json& a, const Json& b) {
            // Compared before the values, because the library's == treats 2 and 2.0 as equal.
            if (a.type() != b.type() || a.size() != b.size())
                return false;
            if (a.is_object()) {
                // The sizes are known to be equal here, so y cannot run past its end.
                for (auto x = a.begin(), y = b.begin(); x != a.end(); ++x, ++y) {
                    if (x.key() != y.key() || !same(x.value(), y.value()))
                        return false;
                }
                return true;
            }
            if (a.is_array()) {
                for (size_t i = 0; i < a.size(); ++i) {
                    if (!same(a[i], b[i]))
                        return false;
                }
                return true;
            }
            // Compares the bits: == would accept 0.0 for -0.0.
            if (a.is_number_float())
                return std::memcmp(&a.get_ref<const double&>(), &b.get_ref<const double&>(), sizeof(double)) == 0;
            return a == b;
        };
        QVERIFY2(same(*parsed, library), text.constData());
    }

    void readsMembersAsText_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("expected");
        QTest::newRow("string") << R"({"k":"x"})" << "x";
        QTest::newRow("int") << R"({"k":12})" << "12";
        QTest::newRow("bool") << R"({"k":true})" << "true";
        // A null member gives the fallback, as a missing one does.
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
