/*
 * Checks a store of JSON documents kept in SQLite, mostly by asking the same question in two ways.
 * A filter is run through find() and count() and is also applied in memory with test(), and both
 * have to pick the same records. Some tests go round the library and open the file with SQLite
 * itself to see the stored text, the key columns and the format version. Others read the query
 * plan to prove that a declared index is used. The test functions share one temporary folder, and
 * data rows often share a file, so a row clears its store or writes the same keys again.
 */
#include "json_text.h"
#include "platform/storage/document_database.h"
#include "platform/storage/storage_error.h"
#include "platform/time/timer_factory.h"
#include "task_wait.h"
#include "test_registry.h"

#include <QCoroTask>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <sqlite3.h>

#include <array>
#include <limits>

using brix::DocumentDatabase;
using brix::DocumentRecord;
using brix::Json;
using brix::RecordFilter;
using brix::RecordQuery;
using brix::RecordSort;
using brix::StorageError;

using FilterMaker = std::function<RecordFilter()>;
// Lets a test data column carry a filter maker. QFETCH needs the type to be known to Qt's
// meta-type system.
Q_DECLARE_METATYPE(FilterMaker)

namespace {

// Keeps the order of the records, so comparing the result with a list checks the order as well as
// the selection.
QStringList keysOf(const std::vector<DocumentRecord>& records)
{
    QStringList keys;
    for (const auto& r : records)
        keys << r.key;
    return keys;
}

// Records with every kind of field the filters and sorts look at.
void seed(brix::RecordStore& store)
{
    // The prices mix an integer, decimals, a text and a negative number, so that a comparison
    // which ignores types or number forms picks the wrong keys. The deleted flag is false, true,
    // the number 1 or missing, and tag is a text, null or missing.
    store.put("a", Json::parse(R"({"name":"apple","price":5,"meta":{"deleted":false},"tag":"x"})"));
    store.put("b", Json::parse(R"({"name":"Banana","price":12.5,"meta":{"deleted":true}})"));
    store.put("c", Json::parse(R"({"name":"cherry","price":5.0,"meta":{},"tag":null})"));
    store.put("d", Json::parse(R"({"name":"Ápple","price":"5","meta":{"deleted":1}})"));
    store.put("e", Json::parse(R"({"price":-1,"tags":["x","y"]})"));
}

}  // namespace

class DocumentDatabaseTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // Files live until the test object is destroyed, not just for one test function. Two functions
    // that pass the same name therefore see each other's records.
    QString path(const QString& name = QStringLiteral("db.sqlite")) const { return m_dir.filePath(name); }

private slots:
    void putGetRemove()
    {
        auto db = DocumentDatabase::open(path("basic.db"));
        auto store = db->store("things");
        QVERIFY(!store.get("k").has_value());
        const Json value = Json::parse(R"({"z":1,"a":2.0,"nested":{"list":[1,"two"]}})");
        store.put("k", value);
        QCOMPARE(store.get("k")->dump(), value.dump());  // key order and 2.0 kept
        QVERIFY(store.contains("k"));
        store.put("k", Json{{"replaced", true}});
        QCOMPARE(store.get("k")->dump(), std::string(R"({"replaced":true})"));
        QVERIFY(store.remove("k"));
        QVERIFY(!store.remove("k"));
        QVERIFY(!store.get("k").has_value());
    }

    void storesAreSeparate()
    {
        auto db = DocumentDatabase::open(path("separate.db"));
        auto one = db->store("one");
        auto two = db->store("two");
        one.put("k", 1);
        two.put("k", 2);
        QCOMPARE(one.get("k")->get<int>(), 1);
        QCOMPARE(two.get("k")->get<int>(), 2);
        // clear() returns how many records it removed and touches one store: the same key k stays
        // in the other.
        QCOMPARE(one.clear(), 1);
        QCOMPARE(one.count(), 0);
        QCOMPARE(two.count(), 1);
    }

    void survivesReopenInWalMode()
    {
        const QString file = path("reopen.db");
        {
            auto db = DocumentDatabase::open(file);
            db->store("s").put("k", Json{{"v", "x"}});
            // Checked while the database is open, because SQLite normally removes the -wal file
            // when the last connection closes.
            QVERIFY(QFile::exists(file + "-wal"));
            db->close();
            QVERIFY(!db->isOpen());
        }
        auto db = DocumentDatabase::open(file);
        QCOMPARE(db->store("s").get("k")->at("v").get<std::string>(), std::string("x"));
    }

    void hostileTextIsStoredAsData()
    {
        auto db = DocumentDatabase::open(path("hostile.db"));
        // The same text serves as store name, key and value, so each way into the SQL gets a quote
        // and a statement end.
        const QString evil = QStringLiteral("x'); DROP TABLE records; --");
        auto store = db->store(evil);
        store.put(evil, Json{{"name", brix::toStd(evil)}});
        QCOMPARE(store.count(RecordFilter::equals("name", brix::toStd(evil))), 1);
        // The text holds an unmatched closing bracket, so it has to be escaped to be a valid
        // pattern.
        QCOMPARE(keysOf(store.find(RecordFilter::matches("name", QRegularExpression::escape(evil)))),
                 QStringList{evil});
        // Any answer at all shows that the records table is still there.
        QCOMPARE(db->store("other").count(), 0);
    }

    // The expected keys are in key order, which is the order find() uses when the query asks for
    // no sort.
    void filters_data()
    {
        QTest::addColumn<FilterMaker>("filter");
        QTest::addColumn<QStringList>("expected");
        auto row = [](const char* name, FilterMaker f, QStringList keys) {
            QTest::newRow(name) << f << keys;
        };
        row("equals text", [] { return RecordFilter::equals("name", "apple"); }, {"a"});
        row("equals is case sensitive", [] { return RecordFilter::equals("name", "Apple"); }, {});
        // 5 matches both the stored 5 and 5.0, but not record d, whose price is the text "5".
        row("equals int matches decimal", [] { return RecordFilter::equals("price", 5); }, {"a", "c"});
        row("equals number not text", [] { return RecordFilter::equals("price", "5"); }, {"d"});
        row("equals nested bool", [] { return RecordFilter::equals("meta.deleted", true); }, {"b"});
        row("true is not 1", [] { return RecordFilter::equals("meta.deleted", 1); }, {"d"});
        // Record c holds an explicit null; b, d and e have no tag at all. Record e's field is
        // called tags, which is a different key.
        row("equals null: missing or null", [] { return RecordFilter::equals("tag", nullptr); },
            {"b", "c", "d", "e"});
        // Only b is left out. A plain SQL <> would also drop the records without the field, since
        // comparing with NULL gives NULL.
        row("not equals true keeps missing", [] { return RecordFilter::notEquals("meta.deleted", true); },
            {"a", "c", "d", "e"});
        row("not equals text", [] { return RecordFilter::notEquals("name", "apple"); },
            {"b", "c", "d", "e"});
        // Only -1 is below 5. Record d's text price takes no part in a comparison with a number.
        row("less than", [] { return RecordFilter::lessThan("price", 5); }, {"e"});
        row("less or equal", [] { return RecordFilter::lessThanOrEquals("price", 5); }, {"a", "c", "e"});
        row("greater than", [] { return RecordFilter::greaterThan("price", 5); }, {"b"});
        row("greater or equal", [] { return RecordFilter::greaterThanOrEquals("price", 5.0); },
            {"a", "b", "c"});
        // Z is 0x5A, so Banana at 0x42 falls below it, while the small letters and Á at U+00C1 lie
        // above. Record e has no name and is not compared.
        row("text by character code", [] { return RecordFilter::greaterThan("name", "Z"); },
            {"a", "c", "d"});
        row("marked letters after plain", [] { return RecordFilter::greaterThan("name", "cherry"); },
            {"d"});
        row("mixed types never compare", [] { return RecordFilter::lessThan("name", 100); }, {});
        // Record b holds true and d holds 1, yet neither counts as greater than false.
        row("bool never compares", [] { return RecordFilter::greaterThan("meta.deleted", false); }, {});
        row("regex not anchored", [] { return RecordFilter::matches("name", "pp"); }, {"a", "d"});
        row("regex anchored", [] { return RecordFilter::matches("name", "^[a-z]"); }, {"a", "c"});
        // The numbers 5, 12.5 and 5.0 all contain the digit, but a pattern is tried on texts
        // alone.
        row("regex on non-text", [] { return RecordFilter::matches("price", "5"); }, {"d"});
        row("custom", [] {
            // A custom predicate gets the whole record, so it can look at the key as well as the
            // value.
            return RecordFilter::custom([](const DocumentRecord& r) { return r.key >= "d"; });
        }, {"d", "e"});
        // The price picks a and c; c then falls out because its tag is null.
        row("and", [] {
            return RecordFilter::equals("price", 5) && RecordFilter::notEquals("tag", nullptr);
        }, {"a"});
        row("or", [] {
            return RecordFilter::equals("name", "apple") || RecordFilter::lessThan("price", 0);
        }, {"a", "e"});
        row("and with regex", [] {
            return RecordFilter::allOf({RecordFilter::equals("price", 5),
                                        RecordFilter::matches("name", "^ch")});
        }, {"c"});
        row("or with custom", [] {
            return RecordFilter::anyOf({RecordFilter::equals("name", "Banana"),
                                        RecordFilter::custom([](const DocumentRecord& r) {
                                            return r.key == "e";
                                        })});
        }, {"b", "e"});
        // The left side picks a, b and c, and the right side drops b, whose deleted flag is true.
        row("nested and/or", [] {
            return (RecordFilter::equals("price", 5) || RecordFilter::matches("name", "^B"))
                   && RecordFilter::notEquals("meta.deleted", true);
        }, {"a", "c"});
        // With no conditions, "and" holds for every record and "or" for none, as is usual in
        // logic.
        row("empty and", [] { return RecordFilter::allOf({}); }, {"a", "b", "c", "d", "e"});
        row("empty or", [] { return RecordFilter::anyOf({}); }, {});
        row("equals list", [] { return RecordFilter::equals("tags", Json::array({"x", "y"})); }, {"e"});
        // A name is a text and has no member x, so the path ends in a missing value, which counts
        // as equal to null. Record e has no name to begin with and gives the same answer.
        row("path through non-object", [] { return RecordFilter::equals("name.x", nullptr); },
            {"a", "b", "c", "d", "e"});
        // SQLite's json_extract gives 0 for false, so the SQL has to look at the JSON type too, or
        // record a would match.
        row("0 is not false", [] { return RecordFilter::equals("meta.deleted", 0); }, {});
        // json_extract returns a list as its JSON text, which is exactly this string, so the type
        // decides here as well.
        row("text is not the list it reads as", [] { return RecordFilter::equals("tags", "[\"x\",\"y\"]"); }, {});
        // The prefix is lower-cased too: AP becomes ap, which fits apple but not ápple.
        row("lower-cased prefix", [] { return RecordFilter::startsWithLowerCased("name", "AP"); }, {"a"});
        row("lower-cased prefix keeps marks", [] { return RecordFilter::startsWithLowerCased("name", QStringLiteral("ÁP")); },
            {"d"});
        // Even e, which has no name, matches: a missing field reads as empty text, and that begins
        // with an empty prefix.
        row("lower-cased prefix: empty holds for all", [] { return RecordFilter::startsWithLowerCased("name", ""); },
            {"a", "b", "c", "d", "e"});
        // Record b's number reads as 12.5. Record e's -1 begins with the minus sign, so it stays
        // out.
        row("lower-cased prefix of a number's text", [] { return RecordFilter::startsWithLowerCased("price", "1"); },
            {"b"});
        row("lower-cased prefix of a list's text", [] { return RecordFilter::startsWithLowerCased("tags", "[\"x"); },
            {"e"});
        row("lower-cased prefix of a missing field", [] { return RecordFilter::startsWithLowerCased("zzz", "a"); }, {});
        // Half of a surrogate pair cannot be written as UTF-8, so it must match nothing rather
        // than turn into some other character.
        row("lower-cased prefix with a lone surrogate",
            [] { return RecordFilter::startsWithLowerCased("name", QString(QChar(0xD800))); }, {});
        row("lower-cased part", [] { return RecordFilter::containsLowerCased("name", "PL"); }, {"a", "d"});
        row("lower-cased part keeps marks", [] { return RecordFilter::containsLowerCased("name", QStringLiteral("áP")); },
            {"d"});
        row("lower-cased part: empty holds for all", [] { return RecordFilter::containsLowerCased("name", ""); },
            {"a", "b", "c", "d", "e"});
        // Record b reads as 12.5 and contains the part, while c reads as 5.0 and does not.
        row("lower-cased part of a number's text", [] { return RecordFilter::containsLowerCased("price", ".5"); },
            {"b"});
        row("lower-cased part of a missing field", [] { return RecordFilter::containsLowerCased("zzz", "a"); }, {});
        row("lower-cased part with a lone surrogate",
            [] { return RecordFilter::containsLowerCased("name", QString(QChar(0xD800))); }, {});
        row("lower-cased part among alternatives", [] {
            return RecordFilter::containsLowerCased("name", "an") || RecordFilter::containsLowerCased("name", "err");
        }, {"b", "c"});
        // The first bracket picks a, b and c. Record b fails both halves of the second: its flag
        // is true and it has no tag.
        row("alternatives of conditions", [] {
            return (RecordFilter::equals("price", 5) || RecordFilter::equals("name", "Banana"))
                   && (RecordFilter::notEquals("meta.deleted", true) || RecordFilter::equals("tag", "x"));
        }, {"a", "c"});
    }
    void filters()
    {
        QFETCH(FilterMaker, filter);
        QFETCH(QStringList, expected);
        // Rows reuse this file. seed() writes the same five keys each time, so the store does not
        // grow from row to row.
        auto db = DocumentDatabase::open(path("filters.db"));
        auto store = db->store("s");
        seed(store);
        const RecordFilter f = filter();
        QCOMPARE(keysOf(store.find(f)), expected);
        QCOMPARE(store.count(f), expected.size());
        // The in-memory form agrees with the database.
        QStringList inMemory;
        // Reads the whole store without a filter and lets test() choose, in the same key order as
        // the query above.
        for (const auto& record : store.find())
            if (f.test(record))
                inMemory << record.key;
        QCOMPARE(inMemory, expected);
    }

    void invalidFiltersThrow()
    {
        QVERIFY_THROWS_EXCEPTION(StorageError, RecordFilter::matches("name", "(unclosed"));
        // Two dots in a row would leave an empty step in the path; the next line has no step at
        // all.
        QVERIFY_THROWS_EXCEPTION(StorageError, RecordFilter::equals("a..b", 1));
        QVERIFY_THROWS_EXCEPTION(StorageError, RecordFilter::equals("", 1));
        // A path step stands in double quotes in SQLite's path syntax, as in $."kind", so a quote
        // within the name would end the step early. matches() checks its path in the same way,
        // although its pattern is fine here.
        QVERIFY_THROWS_EXCEPTION(StorageError, RecordFilter::equals("a\"b", 1));
        QVERIFY_THROWS_EXCEPTION(StorageError, RecordFilter::matches("x.\"", "a"));
    }

    // One record, one filter: the SQL of find and count and the in-memory test agree.
    void sqlAndMemoryAgree_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QByteArray>("stored");  // JSON text of the field's value
        QTest::addColumn<QByteArray>("wanted");  // JSON text of the filter's value
        QTest::addColumn<QString>("op");         // "=", "<", ">"
        QTest::addColumn<bool>("matches");
        auto row = [](const char* name, const QString& field, const char* stored,
                      const char* wanted, const char* op, bool matches) {
            QTest::newRow(name) << field << QByteArray(stored) << QByteArray(wanted)
                                << QString::fromLatin1(op) << matches;
        };
        row("backslash in a key", "a\\b", "1", "1", "=", true);
        row("tab in a key", "a\tb", "1", "1", "=", true);
        row("line break in a key", "a\nb", "1", "1", "=", true);
        // The key is put together with a QChar because a plain C string would end at the NUL.
        row("NUL in a key", QStringLiteral("a") + QChar(0) + "b", "1", "1", "=", true);
        row("other control character", QStringLiteral("a") + QChar(0x1f) + "b", "1", "1", "=", true);
        row("nested key with backslash", "m.x\\", "\"v\"", "\"v\"", "=", true);
        // This is the literal name of a key, although it reads like a path to the first element of
        // a list.
        row("brackets and dollar", "$[0]", "1", "1", "=", true);
        row("single quote", "it's", "1", "1", "=", true);
        row("Vietnamese key", QStringLiteral("giá"), "1", "1", "=", true);
        // Both numbers exceed the signed 64-bit range. As doubles each rounds to 2^64, so they
        // count as equal although their last digits differ.
        row("beyond 64 bits: equal as doubles", "n", "18446744073709551615", "18446744073709551614",
            "=", true);
        // A double cannot hold 2^53 + 1 and would round it to 2^53. Turning the stored integer
        // into a double before comparing would therefore wrongly report a match.
        row("2^53 + 1 is not 2^53 as a double", "n", "9007199254740993", "9007199254740992.0", "=",
            false);
        row("2^53 + 1 above 2^53 as a double", "n", "9007199254740993", "9007199254740992.0", ">",
            true);
        // The stored number is 2^63 - 1. Converted to a double it would become 2^63 and no longer
        // be smaller than the wanted value.
        row("largest integer below 2^63 as a double", "n", "9223372036854775807",
            "9223372036854775808.0", "<", true);
        row("beyond 64 bits above the largest integer", "n", "18446744073709551615",
            "9223372036854775807", ">", true);
        // The stored number is one below the signed 64-bit range, so it is read as a double, which
        // rounds to -2^63, the wanted value.
        row("below the smallest integer, as a double", "n", "-9223372036854775809",
            "-9223372036854775808", "=", true);
        row("integer equals its double", "n", "1", "1.0", "=", true);
        row("negative zero", "n", "-0.0", "0", "=", true);
        // Rounding -2.5 down would give -3 and lose the difference.
        row("fraction above its integer", "n", "-2.5", "-3", ">", true);
    }
    void sqlAndMemoryAgree()
    {
        QFETCH(QString, field);
        QFETCH(QByteArray, stored);
        QFETCH(QByteArray, wanted);
        QFETCH(QString, op);
        QFETCH(bool, matches);
        auto db = DocumentDatabase::open(path("agree.db"));
        auto store = db->store("s");
        // The file is shared by the rows, so the record of the row before has to go; otherwise the
        // counts below could be wrong.
        store.clear();
        Json record = Json::object();
        Json* node = &record;
        const QStringList steps = field.split(QLatin1Char('.'));
        for (const QString& step : steps)
            node = &(*node)[brix::toStd(step)];
        *node = *brix::tryParseJson(stored);
        store.put("r", record);

        const Json value = *brix::tryParseJson(wanted);
        const RecordFilter filter = op == "=" ? RecordFilter::equals(field, value)
                                    : op == "<" ? RecordFilter::lessThan(field, value)
                                                : RecordFilter::greaterThan(field, value);
        QCOMPARE(filter.test(DocumentRecord{"r", record}), matches);
        QCOMPARE(store.count(filter), matches ? 1 : 0);
        QCOMPARE(int(store.find(filter).size()), matches ? 1 : 0);
        // Inequality has to be the exact opposite of equality, in SQL and in memory. The other two
        // operators have no such opposite, since values of different types satisfy neither.
        if (op == "=") {
            const RecordFilter negated = RecordFilter::notEquals(field, value);
            QCOMPARE(negated.test(DocumentRecord{"r", record}), !matches);
            QCOMPARE(store.count(negated), matches ? 0 : 1);
        }
    }

    void nullStoreNameIsTheEmptyName()
    {
        auto db = DocumentDatabase::open(path("null-name.db"));
        // A null QString bound as SQL NULL would equal no stored name, so the record could not be
        // found again. It has to act as the empty name, which the lookup by "" below confirms.
        auto unnamed = db->store(QString());
        unnamed.put("k", 1);
        QCOMPARE(unnamed.get("k"), std::optional<Json>(1));
        QCOMPARE(unnamed.count(), 1);
        QCOMPARE(keysOf(unnamed.find()), QStringList{"k"});
        QCOMPARE(db->store(QStringLiteral("")).count(), 1);
        QVERIFY(unnamed.remove("k"));
    }

    void sorts_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<bool>("ascending");
        QTest::addColumn<QStringList>("expected");
        // a..e seeded: name apple, Banana, cherry, Ápple, (none)
        QTest::newRow("text asc: missing first, by character code")
            << "name" << true << QStringList{"e", "b", "a", "c", "d"};
        // The exact reverse of the ascending order, so the record without a name moves to the end.
        QTest::newRow("text desc") << "name" << false << QStringList{"d", "c", "a", "b", "e"};
        // price 5, 12.5, 5.0, "5", -1: equal values keep key order; text after numbers
        QTest::newRow("numbers asc, ties by key")
            << "price" << true << QStringList{"e", "a", "c", "b", "d"};
        // The direction applies to the values but not to the tie: a and c both cost 5 and stay in
        // key order. The text "5" comes before the numbers here.
        QTest::newRow("numbers desc, ties by key")
            << "price" << false << QStringList{"d", "b", "a", "c", "e"};
        // Records c and e lack the field and lead, followed by false, true and 1.
        QTest::newRow("nested, missing first")
            << "meta.deleted" << true << QStringList{"c", "e", "a", "b", "d"};
    }
    void sorts()
    {
        QFETCH(QString, field);
        QFETCH(bool, ascending);
        QFETCH(QStringList, expected);
        auto db = DocumentDatabase::open(path("sorts.db"));
        auto store = db->store("s");
        seed(store);
        QCOMPARE(keysOf(store.find(RecordQuery().orderBy({field, ascending}))), expected);
    }

    void sortsByTwoFields()
    {
        auto db = DocumentDatabase::open(path("sort2.db"));
        auto store = db->store("s");
        store.put("1", Json{{"g", 2}, {"n", "b"}});
        store.put("2", Json{{"g", 1}, {"n", "b"}});
        store.put("3", Json{{"g", 2}, {"n", "a"}});
        store.put("4", Json{{"g", 1}, {"n", "a"}});
        // The first orderBy() is the main sort and the second settles its ties. Group 2 comes
        // first with names a and b, giving 3 and 1; group 1 follows with 4 and 2.
        QCOMPARE(keysOf(store.find(RecordQuery().orderBy(RecordSort::desc("g")).orderBy(RecordSort::asc("n")))),
                 (QStringList{"3", "1", "4", "2"}));
    }

    void limitAndOffset_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<int>("limit");
        QTest::addColumn<int>("offset");
        QTest::addColumn<QStringList>("expected");
        // The same five cases run with a range filter, with a C++ predicate and with overlapping
        // alternatives, so limit and offset must mean the same for each kind of filter.
        for (const char* m : {"sql", "memory", "alternatives"}) {
            const QString mode = QString::fromLatin1(m);
            QTest::addRow("%s limit", m) << mode << 2 << 0 << QStringList{"k1", "k2"};
            // A limit of -1 tells the test to set none. SQLite accepts OFFSET only after a LIMIT,
            // so an offset alone is a case of its own.
            QTest::addRow("%s offset", m) << mode << -1 << 3 << QStringList{"k4", "k5"};
            QTest::addRow("%s both", m) << mode << 2 << 1 << QStringList{"k2", "k3"};
            QTest::addRow("%s past end", m) << mode << 5 << 9 << QStringList{};
            // A limit of 0 asks for no records, which differs from having no limit.
            QTest::addRow("%s zero", m) << mode << 0 << 0 << QStringList{};
        }
    }
    void limitAndOffset()
    {
        QFETCH(QString, mode);
        QFETCH(int, limit);
        QFETCH(int, offset);
        QFETCH(QStringList, expected);
        auto db = DocumentDatabase::open(path("limit.db"));
        auto store = db->store("s");
        // k0 and k6 lie outside the filter. If skipping or limiting came before filtering, k0
        // would use up a place and the results would shift by one.
        for (int i = 0; i <= 6; ++i)
            store.put(QStringLiteral("k%1").arg(i), Json{{"i", i}});
        // Every filter leaves k1..k5; the alternatives overlap on k2 and k3.
        const auto between = [](int low, int high) {
            return RecordFilter::greaterThanOrEquals("i", low) && RecordFilter::lessThanOrEquals("i", high);
        };
        // In the last mode k2 satisfies two alternatives and k3 all three. Adding up the
        // alternatives separately would count 3 + 4 + 1 = 8 records instead of 5, and a limit
        // could be used up by repeats.
        const RecordFilter filter =
            mode == "memory" ? RecordFilter::custom([](const DocumentRecord& r) {
                const int i = r.value["i"].get<int>();
                return i >= 1 && i <= 5;
            })
            : mode == "alternatives" ? between(1, 3) || between(2, 5) || between(3, 3)
                                     : between(1, 5);
        RecordQuery query = RecordQuery(filter).orderBy(RecordSort::asc("i")).skip(offset);
        if (limit >= 0)
            query.limit = limit;
        QCOMPARE(keysOf(store.find(query)), expected);
        // The count takes the filter without the query, so limit and offset do not affect it.
        QCOMPARE(store.count(filter), 5);
    }

    void findFirst()
    {
        auto db = DocumentDatabase::open(path("first.db"));
        auto store = db->store("s");
        seed(store);
        // Descending order puts texts before numbers, so d with the price "5" beats b with 12.5.
        QCOMPARE(store.findFirst(RecordQuery().orderBy(RecordSort::desc("price")))->key, QString("d"));
        QVERIFY(!store.findFirst(RecordFilter::equals("name", "none")).has_value());
    }

    void transactionCommitsAndRollsBack()
    {
        auto db = DocumentDatabase::open(path("tx.db"));
        auto store = db->store("s");
        // The body's return value is passed on once the writes are committed.
        const int n = db->transaction([&] {
            store.put("a", 1);
            store.put("b", 2);
            return 2;
        });
        QCOMPARE(n, 2);
        QCOMPARE(store.count(), 2);
        // The body adds one record and removes another before it throws. Both changes have to be
        // undone, and the caller still gets the original error.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, db->transaction([&] {
            store.put("c", 3);
            store.remove("a");
            throw std::runtime_error("boom");
        }));
        // Nothing may stay open after the rollback, or later writes would join a transaction that
        // nobody ends.
        QVERIFY(!db->inTransaction());
        QCOMPARE(keysOf(store.find()), (QStringList{"a", "b"}));
    }

    void nestedTransactionRollsBackAlone()
    {
        auto db = DocumentDatabase::open(path("nested.db"));
        auto store = db->store("s");
        db->transaction([&] {
            store.put("outer", 1);
            // The error is caught inside the outer body. If it left that body, the outer writes
            // would be rolled back as well.
            try {
                db->transaction([&] {
                    store.put("inner", 2);
                    throw std::logic_error("inner fails");
                });
            } catch (const std::logic_error&) {
            }
            // The outer transaction has to remain usable after the inner rollback, and this record
            // has to be kept with the first.
            store.put("after", 3);
        });
        QCOMPARE(keysOf(store.find()), (QStringList{"after", "outer"}));
    }

    void coroutineTransaction()
    {
        auto db = DocumentDatabase::open(path("cotx.db"));
        auto store = db->store("s");
        // The body suspends between its two writes, so the transaction must stay open while the
        // event loop runs and commit when the coroutine ends, not when it first returns.
        auto ok = db->transaction([&]() -> QCoro::Task<int> {
            store.put("a", 1);
            co_await brix::QtTimerFactory::instance().sleep(std::chrono::milliseconds(1));
            store.put("b", 2);
            co_return 7;
        });
        // The second put comes after the sleep, so the count is right only once the task has been
        // waited for.
        QCOMPARE(brix::testing::wait(std::move(ok)), 7);
        QCOMPARE(store.count(), 2);

        // The error comes after a suspension and therefore arrives through the task. Waiting for
        // it must also leave record c rolled back.
        auto failing = db->transaction([&]() -> QCoro::Task<> {
            store.put("c", 3);
            co_await brix::QtTimerFactory::instance().sleep(std::chrono::milliseconds(1));
            throw StorageError("later failure");
        });
        QVERIFY_THROWS_EXCEPTION(StorageError, brix::testing::wait(std::move(failing)));
        QVERIFY(!db->inTransaction());
        QCOMPARE(keysOf(store.find()), (QStringList{"a", "b"}));
    }

    void putManyIsAllOrNothing()
    {
        auto db = DocumentDatabase::open(path("many.db"));
        auto store = db->store("s");
        store.putMany({{"a", 1}, {"b", 2}});
        QCOMPARE(store.count(), 2);
        // The batch itself succeeds, but it belongs to the surrounding transaction and is undone
        // with it. Had putMany() committed on its own, c and d would remain.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, db->transaction([&] {
            store.putMany({{"c", 3}, {"d", 4}});
            throw std::runtime_error("caller fails after the batch");
        }));
        QCOMPARE(keysOf(store.find()), (QStringList{"a", "b"}));
    }

    // The text form is lower-cased the application's way (Unicode, not ASCII only), the same
    // in memory, in SQL and in an index.
    void lowerCasedPrefix_data()
    {
        QTest::addColumn<QByteArray>("stored");  // JSON text of the field's value
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<bool>("matches");
        auto row = [](const char* name, const char* stored, const QString& prefix, bool matches) {
            QTest::newRow(name) << QByteArray(stored) << prefix << matches;
        };
        row("Vietnamese capitals", "\"CÀ PHÊ SỮA\"", QStringLiteral("cà phê s"), true);
        row("typed in capitals", "\"cà phê\"", QStringLiteral("CÀ P"), true);
        row("marks are kept", "\"Ca phe\"", QStringLiteral("cà"), false);
        // SQLite's own lower() changes ASCII letters only, so Đ would stay as it is and this row
        // would fail.
        row("Đ lower-cases to đ", "\"Đá me\"", QStringLiteral("đá"), true);
        row("đ is not d", "\"Đá me\"", QStringLiteral("da"), false);
        row("Greek", "\"ΣΟΦΙΑ\"", QStringLiteral("σοφ"), true);
        // The stored JSON spells À as an escape and has escaped quotes. The text is decoded before
        // it is lower-cased, giving trà "x".
        row("escaped text", "\"Tr\\u00c0 \\\"x\\\"\"", QStringLiteral("trà \"x"), true);
        // Read as a range, the prefix c starts at c and ends just before d. This text lies near
        // the upper end, and the next row is the first one outside.
        row("text past the prefix's last letter", "\"cz\"", QStringLiteral("c"), true);
        row("next letter is outside", "\"d\"", QStringLiteral("c"), false);
        row("shorter text", "\"c\"", QStringLiteral("ca"), false);
        // No code point follows U+10FFFF, so the end of such a range cannot be found by raising
        // the prefix's last letter.
        row("highest code point in the prefix", "\"a\U0010FFFFb\"", QStringLiteral("a") + QString::fromUcs4(U"\U0010FFFF"), true);
        row("emoji", "\"\u2615 Cà\"", QStringLiteral("\u2615 c"), true);
        row("true reads as its JSON text", "true", QStringLiteral("TR"), true);
        row("a decimal as written", "2.50", QStringLiteral("2.5"), true);
        row("an object as its JSON text", "{\"A\":1}", QStringLiteral("{\"a\":"), true);
        // The JSON text would be null and begin with n, but a null value reads as empty text, like
        // a missing field.
        row("null reads as empty", "null", QStringLiteral("n"), false);
        row("empty prefix holds for null", "null", QString(), true);
    }
    void lowerCasedPrefix()
    {
        QFETCH(QByteArray, stored);
        QFETCH(QString, prefix);
        QFETCH(bool, matches);
        const RecordFilter filter = RecordFilter::startsWithLowerCased("data.name", prefix);
        const Json record = Json{{"data", {{"name", *brix::tryParseJson(stored)}}}};
        QCOMPARE(filter.test(DocumentRecord{"r", record}), matches);
        // Each row runs on a file without an index and on one with an index for the field, because
        // the index must not change the answer.
        for (bool indexed : {false, true}) {
            auto db = DocumentDatabase::open(path(indexed ? "prefix-indexed.db" : "prefix.db"));
            if (indexed)
                db->declareIndex("s", "name", {brix::IndexKey::lowerCasedText("data.name")});
            auto store = db->store("s");
            store.clear();
            // A second record shows that the filter leaves something out. With an empty prefix it
            // matches too.
            const Json other = Json{{"data", {{"name", "zzz"}}}};
            store.put("other", other);
            store.put("r", record);
            QStringList expected;
            // The keys are added in the order find() returns them: other sorts before r.
            if (filter.test(DocumentRecord{"other", other}))
                expected << "other";
            if (matches)
                expected << "r";
            QCOMPARE(store.count(filter), expected.size());
            QCOMPARE(keysOf(store.find(filter)), expected);
        }
    }

    // The filter's SQL names the declared keys' columns, so SQLite reads the
    // index range, also for each alternative of an "or".
    void declaredIndexIsUsed()
    {
        auto db = DocumentDatabase::open(path("plan.db"));
        // Both indexes begin with kind, so the planner has to choose by the second key: the name's
        // prefix for one query, the at range for the others.
        db->declareIndex("s", "kind_name", {brix::IndexKey::value("kind"), brix::IndexKey::lowerCasedText("name")});
        db->declareIndex("s", "kind_at", {brix::IndexKey::value("kind"), brix::IndexKey::value("at")});
        auto store = db->store("s");
        for (int i = 0; i < 200; ++i)
            store.put(QStringLiteral("k%1").arg(i), Json{{"kind", i % 3 == 0 ? "a" : "b"}, {"name", "Tên " + std::to_string(i)}, {"at", i % 7}});
        const auto usesIndex = [](const QStringList& plan, const char* index) {
            // SQLite's plan says SCAN for reading a whole table and SEARCH for a lookup. Naming
            // the index is not enough, since another part of the query could still scan.
            return plan.join('\n').contains(QLatin1String(index)) && !plan.join('\n').contains("SCAN records");
        };
        const RecordQuery search = RecordQuery(RecordFilter::equals("kind", "a") && RecordFilter::startsWithLowerCased("name", "TÊN 1"));
        QVERIFY2(usesIndex(store.queryPlan(search), "brix_s__kind_name"), qPrintable(store.queryPlan(search).join('\n')));
        // With kind pinned to one value, the index already lists the records by at. SQLite can
        // read the first five and stop.
        const RecordQuery due = RecordQuery(RecordFilter::equals("kind", "a") && RecordFilter::lessThanOrEquals("at", 3))
                                    .orderBy(RecordSort::asc("at"))
                                    .limitTo(5);
        QVERIFY2(usesIndex(store.queryPlan(due), "brix_s__kind_at"), qPrintable(store.queryPlan(due).join('\n')));
        // This is how SQLite's plan names a separate sort, which would mean reading every match
        // before the limit applies.
        QVERIFY(!store.queryPlan(due).join('\n').contains("TEMP B-TREE FOR ORDER BY"));
        // Every record is of kind a or b, so the alternatives cover the store, but each one still
        // has to be looked up through the index.
        const RecordQuery either =
            RecordQuery((RecordFilter::equals("kind", "a") || RecordFilter::equals("kind", "b")) && RecordFilter::lessThan("at", 2))
                .orderBy(RecordSort::asc("at"))
                .limitTo(5);
        QVERIFY2(usesIndex(store.queryPlan(either), "brix_s__kind_at"), qPrintable(store.queryPlan(either).join('\n')));
        // at is the number modulo 7, so the multiples of 7 come first with 0. Ties follow the key
        // as text, which puts k105 right after k0 and well before k7.
        QCOMPARE(keysOf(store.find(either)), (QStringList{"k0", "k105", "k112", "k119", "k126"}));
        // Undeclared paths work as before, by reading the store.
        QCOMPARE(store.count(RecordFilter::equals("name", "Tên 7")), 1);
    }

    // The stored text is nlohmann's compact dump, byte for byte (invalid UTF-8 replaced):
    // texts without escapes are copied, everything else is left to the library.
    void storedTextIsTheCompactDump_data()
    {
        QTest::addColumn<Json>("value");
        const auto row = [](const char* name, Json value) { QTest::newRow(name) << value; };
        row("plain texts", Json::parse(R"({"a":"x","b":"Cà phê sữa đá","c":"","d":"☕ 𝄞"})"));
        // The NUL is added as a char, since a C string would stop there. DEL is above 0x1F, so the
        // dump leaves it unescaped.
        row("escapes", Json{{"q\"k", "say \"hi\""}, {"b", "a\\b"}, {"ctl", std::string("t\tn\nz\x01") + '\0'},
                            {"del", "\x7f"}});
        // Each value breaks UTF-8 in a different way, and the last entry does so in the key, which
        // has to be repaired like a value.
        row("invalid UTF-8", Json{{"bad", "\xff\xfe"}, {"cut", "ca\xcc"}, {"overlong", "\xc0\xaf"}, {"surrogate", "\xed\xa0\x80"},
                                  {"too high", "\xf4\x90\x80\x80"}, {"key\xff", 1}});
        // Covers both ends of the 64-bit range, a decimal that must keep its .0, one that needs 17
        // digits and NaN, which nlohmann writes as null.
        row("numbers", Json{{"i", -42}, {"min", std::numeric_limits<std::int64_t>::min()},
                            {"umax", std::numeric_limits<std::uint64_t>::max()}, {"d", 5000.0}, {"e", 1e300},
                            {"small", 0.1 + 0.2}, {"nan", std::numeric_limits<double>::quiet_NaN()}});
        row("nesting", Json::parse(R"({"z":[],"y":{},"x":[1,[2,{"w":null,"v":true,"u":false}]]})"));
        row("a bare text", Json("only"));
        row("a list", Json::array({1, "two", nullptr}));
        // Random bytes, mostly not UTF-8, and random well-formed texts.
        QRandomGenerator random(7);
        Json noise = Json::object();
        // Odd entries take any byte value. Even ones stay between 0x20 and 0x7F, where quotes and
        // backslashes still turn up but the text is valid UTF-8.
        for (int i = 0; i < 300; ++i) {
            std::string bytes;
            const int length = random.bounded(8);
            for (int k = 0; k < length; ++k)
                bytes += char(i % 2 ? random.bounded(256) : 0x20 + random.bounded(0x60));
            noise[std::to_string(i)] = bytes;
        }
        for (int i = 0; i < 300; ++i) {
            QString text;
            for (int k = 0, n = random.bounded(6); k < n; ++k)
                text += QString::fromUcs4(std::array<char32_t, 1>{char32_t(random.bounded(0x20, 0x110000))}.data(), 1);
            noise["u" + std::to_string(i)] = text.toStdString();
        }
        row("noise", noise);
        // Long texts are read eight characters at a time: each awkward character at every
        // place in and around such a run.
        Json runs = Json::object();
        const std::string awkward[] = {"\"", "\\", "\x01", "\x1f", std::string(1, '\0'), "\x7f", " ", "~", "é", "\xff", "\xcc"};
        for (size_t a = 0; a < std::size(awkward); ++a) {
            // The character is put before, between and after 19 plain letters, at places 0 to 19.
            // That covers every place in the first two runs of eight and the remainder behind
            // them. With eleven characters this makes 220 texts.
            for (size_t at = 0; at < 20; ++at) {
                std::string text(19, 'x');
                text.insert(at, awkward[a]);
                runs[std::to_string(a) + "_" + std::to_string(at)] = text;
            }
        }
        row("long texts", runs);
    }
    void storedTextIsTheCompactDump()
    {
        QFETCH(Json, value);
        const QString file = path("compact.db");
        {
            // The inner block closes the database before SQLite opens the file directly.
            auto db = DocumentDatabase::open(file);
            db->store("s").put("k", value);
        }
        sqlite3* db = nullptr;
        QCOMPARE(sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(db, "SELECT value FROM records WHERE store = 's' AND key = 'k'", -1, &statement, nullptr);
        QCOMPARE(sqlite3_step(statement), SQLITE_ROW);
        // The length comes from SQLite rather than from a terminating NUL, so a raw NUL in the
        // text would show as a difference instead of cutting it short.
        const std::string stored(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)),
                                 size_t(sqlite3_column_bytes(statement, 0)));
        sqlite3_finalize(statement);
        sqlite3_close(db);
        // The arguments ask for no indentation and unescaped UTF-8. Without the replace handler,
        // dump() would throw on the invalid texts.
        const std::string dumped = value.dump(-1, ' ', false, Json::error_handler_t::replace);
        QCOMPARE(QByteArray::fromStdString(stored), QByteArray::fromStdString(dumped));
    }

    // An index of present keys only holds the records that have them, and is still read by
    // an equality or a range on them; other filters read the store and miss nothing.
    void indexOfPresentKeys()
    {
        auto db = DocumentDatabase::open(path("present.db"));
        db->declareIndex("s", "kind_at_name", {brix::IndexKey::value("kind"), brix::IndexKey::value("at").onlyPresent(),
                                               brix::IndexKey::lowerCasedText("name").onlyPresent()});
        auto store = db->store("s");
        // The different divisors mix the cases: at is missing, null or a number, and name is
        // missing, null or a text, in many combinations. Some records therefore have both optional
        // keys and others one or neither.
        for (int i = 0; i < 120; ++i) {
            Json value = {{"kind", "a"}};
            if (i % 3 != 0)
                value["at"] = i % 4 == 0 ? Json(nullptr) : Json(i % 5);
            if (i % 4 != 1)
                value["name"] = i % 8 == 2 ? Json(nullptr) : Json("Tên " + std::to_string(i));
            // Three digits with leading zeros make the text order of the keys the same as the
            // number order.
            store.put(QStringLiteral("k%1").arg(i, 3, 10, QLatin1Char('0')), value);
        }
        store.put("k010", Json{{"kind", "a"}});  // leaves the index on a rewrite
        const auto plan = [&](const RecordQuery& q) { return store.queryPlan(q).join('\n'); };
        const auto expectKeys = [&](const RecordFilter& filter) {
            QStringList expected;
            for (const auto& record : store.find()) {
                if (filter.test(record))
                    expected << record.key;
            }
            // An empty result would make the comparisons below pass without proving anything.
            QVERIFY(!expected.isEmpty());
            QCOMPARE(keysOf(store.find(RecordQuery(filter))), expected);
            QCOMPARE(store.count(filter), expected.size());
        };
        // Just one record fits: k107, as 107 modulo 5 is 2. k112 has a null at, k017 has no name,
        // and k012, k102 and k117 have no at.
        const RecordFilter search = RecordFilter::equals("kind", "a") && RecordFilter::equals("at", 2)
                                    && RecordFilter::startsWithLowerCased("name", "TÊN 1");
        QVERIFY2(plan(RecordQuery(search)).contains("brix_s__kind_at_name"), qPrintable(plan(RecordQuery(search))));
        expectKeys(search);
        const RecordFilter range = RecordFilter::equals("kind", "a") && RecordFilter::equals("at", 4)
                                   && RecordFilter::startsWithLowerCased("name", "t");
        QVERIFY2(plan(RecordQuery(range)).contains("brix_s__kind_at_name"), qPrintable(plan(RecordQuery(range))));
        expectKeys(range);
        // These hold for records without the keys too: never answered from the index alone.
        for (const RecordFilter& filter : {RecordFilter::equals("kind", "a"),
                                           RecordFilter::equals("kind", "a") && RecordFilter::notEquals("at", 2),
                                           RecordFilter::equals("kind", "a") && RecordFilter::equals("at", nullptr),
                                           RecordFilter::equals("kind", "a") && RecordFilter::startsWithLowerCased("name", "")}) {
            // The index leaves out records such as k000, which has no at. Reading it for one of
            // these filters would silently lose matches, so the plan must not mention it.
            QVERIFY2(!plan(RecordQuery(filter)).contains("brix_s__kind_at_name"), qPrintable(plan(RecordQuery(filter))));
            expectKeys(filter);
        }
        // Rewriting k010 replaced a record of the same kind, so the total is still 120.
        QCOMPARE(store.count(RecordFilter::equals("kind", "a")), 120);
    }

    // A file written before an index was declared gains it on declaration, and answers the
    // same; declaring other keys under the name rebuilds it.
    void declaredIndexOnAnExistingFile()
    {
        const QString file = path("existing.db");
        {
            auto db = DocumentDatabase::open(file);
            auto store = db->store("s");
            for (int i = 0; i < 50; ++i)
                store.put(QStringLiteral("k%1").arg(i, 2, 10, QLatin1Char('0')), Json{{"n", i % 5}, {"m", i % 2}});
        }
        // n is 3 for k03, k08, k13 and so on. Sorting by m descending puts the odd numbers first,
        // so the first four are k03, k13, k23 and k33.
        const RecordQuery query = RecordQuery(RecordFilter::equals("n", 3)).orderBy(RecordSort::desc("m")).limitTo(4);
        auto db = DocumentDatabase::open(file);
        auto store = db->store("s");
        // Taken before any index exists, this answer is the reference for both declarations below.
        const auto before = keysOf(store.find(query));
        QVERIFY(!store.queryPlan(query).join('\n').contains("brix_s__by_n"));
        db->declareIndex("s", "by_n", {brix::IndexKey::value("n")});
        QVERIFY(store.queryPlan(query).join('\n').contains("brix_s__by_n"));
        QCOMPARE(keysOf(store.find(query)), before);
        QCOMPARE(before, (QStringList{"k03", "k13", "k23", "k33"}));
        // The name by_n now stands for an index on m. The filter on n can no longer use it, but
        // the answer has to stay the same.
        db->declareIndex("s", "by_n", {brix::IndexKey::value("m")});
        QVERIFY(!store.queryPlan(query).join('\n').contains("brix_s__by_n"));
        QCOMPARE(keysOf(store.find(query)), before);
        // Index and store names become part of the index's name in SQL, as in brix_s__by_n, so a
        // blank or a quote is refused here. Storing records puts no such limit on the store name.
        // An index without keys is refused as well.
        QVERIFY_THROWS_EXCEPTION(StorageError, db->declareIndex("s", "bad name", {brix::IndexKey::value("n")}));
        QVERIFY_THROWS_EXCEPTION(StorageError, db->declareIndex("s'", "n", {brix::IndexKey::value("n")}));
        QVERIFY_THROWS_EXCEPTION(StorageError, db->declareIndex("s", "n", {}));
    }

    // Values of every kind under declared keys: the key columns hold what the JSON
    // expressions give for the stored text, so that filters and sorts answer as before.
    void keyColumnsHoldWhatTheExpressionsGive()
    {
        const QString file = path("columns.db");
        {
            auto db = DocumentDatabase::open(file);
            // Declares the same field twice, once as the value and once as lower-cased text. The
            // query below reads them as k1 and k2.
            db->declareIndex("s", "by_v", {brix::IndexKey::value("v"), brix::IndexKey::lowerCasedText("v")});
            auto store = db->store("s");
            const std::vector<Json> values = {
                "Cà Phê", "plain", "", "say \"hi\"", "tab\there", std::string("bad\xff utf"), 0, 1, -7, true, false,
                nullptr, 2.5, 1e300, 0.1 + 0.2, std::numeric_limits<std::uint64_t>::max(),
                std::numeric_limits<std::int64_t>::min(), std::numeric_limits<double>::quiet_NaN(),
                Json::parse(R"({"B":[1,"Đá"],"a":null})"), Json::array({"X", 2.0})};
            for (size_t i = 0; i < values.size(); ++i)
                store.put(QStringLiteral("k%1").arg(i), Json{{"v", values[i]}});
            store.put("missing", Json{{"w", 1}});
            // A list has no member v, so its key columns must be empty, as for the record that
            // lacks the field.
            store.put("not an object", Json::array({1, 2}));
        }
        sqlite3* db = nullptr;
        QCOMPARE(sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
        sqlite3_stmt* statement = nullptr;
        // IS is used rather than = because it gives 1 when both sides are NULL. With = the result
        // would be NULL, and the rows without a value would fail.
        QCOMPARE(sqlite3_prepare_v2(db, "SELECT key, value, k1 IS json_extract(value, '$.\"v\"'), typeof(k1), k2 FROM records",
                                    -1, &statement, nullptr),
                 SQLITE_OK);
        int rows = 0;
        while (sqlite3_step(statement) == SQLITE_ROW) {
            ++rows;
            const QString key = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
            // Starts from the stored text, not the original value, because storing changes some
            // values: NaN becomes null and invalid UTF-8 is replaced.
            const Json stored = *brix::tryParseJson(QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(statement, 1))));
            QVERIFY2(sqlite3_column_int(statement, 2) == 1, qPrintable(key));
            const Json* v = brix::jsonAtPath(stored, "v");
            // Null and missing both leave the lower-cased column NULL, which is not the same as
            // the empty text that the value "" gives.
            if (!v || v->is_null()) {
                QVERIFY2(sqlite3_column_type(statement, 4) == SQLITE_NULL, qPrintable(key));
            } else {
                const QString lowered = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 4)));
                QCOMPARE(lowered, brix::lowerCasedText(v));
            }
        }
        sqlite3_finalize(statement);
        sqlite3_close(db);
        // Twenty values and two special records. The loop also ends on an SQLite error, so the
        // number of rows shows that none was skipped.
        QCOMPARE(rows, 22);
    }

    // A file of the earlier format (keys read from the JSON text by expression indexes)
    // opens, moves its declared keys into columns filled from the records, and answers the
    // same, through the index.
    void fileWithExpressionIndexesIsUpgraded()
    {
        const QString file = path("format1.db");
        {
            // Builds the old file with plain SQL, as the library writes the newer format.
            sqlite3* db = nullptr;
            QCOMPARE(sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                                     nullptr),
                     SQLITE_OK);
            QString sql = "PRAGMA journal_mode=WAL; PRAGMA user_version = 1;"
                          "CREATE TABLE records (store TEXT NOT NULL, key TEXT NOT NULL, value TEXT NOT NULL, "
                          "PRIMARY KEY (store, key));"
                          "CREATE INDEX \"brix_s__kind_at\" ON records (json_extract(value, '$.\"kind\"'), "
                          "json_extract(value, '$.\"at\"')) WHERE store = 's';";
            // Every fourth record goes to another store, which leaves 45 in s and 15 in other. at
            // alternates between integers and decimals ending in .5, so the upgrade has to carry
            // over both number types.
            for (int i = 0; i < 60; ++i) {
                const Json value = {{"kind", i % 3 == 0 ? "a" : "b"}, {"at", i % 2 ? Json(i % 7) : Json(i % 7 + 0.5)},
                                    {"name", "Tên " + std::to_string(i)}};
                // The JSON is pasted straight into an SQL literal, which works because these
                // values contain no single quote.
                sql += QStringLiteral("INSERT INTO records VALUES ('%1', 'k%2', '%3');")
                           .arg(i % 4 == 3 ? "other" : "s")
                           .arg(i, 2, 10, QLatin1Char('0'))
                           .arg(QString::fromStdString(value.dump()));
            }
            QCOMPARE(sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, nullptr), SQLITE_OK);
            sqlite3_close(db);
        }
        auto db = DocumentDatabase::open(file);
        auto store = db->store("s");
        const RecordQuery due = RecordQuery(RecordFilter::equals("kind", "a") && RecordFilter::lessThanOrEquals("at", 3))
                                    .orderBy(RecordSort::asc("at"))
                                    .limitTo(6);
        // The old file has to answer correctly before any index is declared again.
        const auto before = keysOf(store.find(due));
        QStringList expected;
        {
            // Works out the answer without the query's filter or limit: all records sorted by at,
            // then the first six that pass the in-memory test.
            std::vector<DocumentRecord> all = store.find(RecordQuery().orderBy(RecordSort::asc("at")));
            for (const auto& record : all) {
                if (due.filter->test(record) && expected.size() < 6)
                    expected << record.key;
            }
        }
        QCOMPARE(before, expected);
        db->declareIndex("s", "kind_at", {brix::IndexKey::value("kind"), brix::IndexKey::value("at")});
        const QString plan = store.queryPlan(due).join('\n');
        QVERIFY2(plan.contains("brix_s__kind_at") && !plan.contains("SCAN records"), qPrintable(plan));
        QCOMPARE(keysOf(store.find(due)), before);
        // 40 of the 60 records are of kind b, and 10 of those are in the other store.
        QCOMPARE(store.count(RecordFilter::equals("kind", "b")), 30);
        QCOMPARE(db->store("other").count(RecordFilter::equals("kind", "b")), 10);
        // The database is closed before SQLite opens the file on its own below.
        db->close();

        sqlite3* raw = nullptr;
        QCOMPARE(sqlite3_open_v2(QFile::encodeName(file).constData(), &raw, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
        sqlite3_stmt* statement = nullptr;
        // Reads everything in one row: the format version, the index's SQL, how many records of s
        // have both key columns right, and how many of the other store have none. That store
        // declared no keys, so its columns must stay NULL.
        sqlite3_prepare_v2(raw, "SELECT (SELECT user_version FROM pragma_user_version), "
                                "(SELECT sql FROM sqlite_master WHERE name = 'brix_s__kind_at'), "
                                "(SELECT COUNT(*) FROM records WHERE store = 's' AND k1 IS json_extract(value, '$.\"kind\"') "
                                "AND k2 IS json_extract(value, '$.\"at\"')), "
                                "(SELECT COUNT(*) FROM records WHERE store = 'other' AND k1 IS NULL)",
                           -1, &statement, nullptr);
        QCOMPARE(sqlite3_step(statement), SQLITE_ROW);
        QCOMPARE(sqlite3_column_int(statement, 0), 2);
        const QString index = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 1)));
        // The index must now be built on the columns, not on expressions over the JSON text.
        QVERIFY2(!index.contains("json_extract"), qPrintable(index));
        QCOMPARE(sqlite3_column_int(statement, 2), 45);
        QCOMPARE(sqlite3_column_int(statement, 3), 15);
        sqlite3_finalize(statement);
        sqlite3_close(raw);

        // Opened again, the keys are known: a new record is written with them.
        auto again = DocumentDatabase::open(file);
        // No index is declared after this reopening, so the keys must come from the file. If the
        // new record's columns stayed empty, a search through the index would miss it.
        again->store("s").put("new", Json{{"kind", "a"}, {"at", 0}});
        QVERIFY(keysOf(again->store("s").find(due)).contains("new"));
        // 15 records of kind a were in this store, and the new one makes 16.
        QCOMPARE(again->store("s").count(RecordFilter::equals("kind", "a")), 16);
    }

    void getManyKeepsTheOrderOfTheKeys()
    {
        // Another test uses the same file and store. That does no harm: a and b are overwritten
        // here, and its c was rolled back.
        auto db = DocumentDatabase::open(path("many.db"));
        auto store = db->store("s");
        store.put("a", 1);
        store.put("b", Json{{"x", "Trà"}});
        db->store("other").put("c", 3);
        // There is one result for each key asked for, in that order: b is given twice, and c is
        // empty because it exists in the other store alone.
        const auto values = store.getMany({"b", "c", "a", "b"});
        QCOMPARE(int(values.size()), 4);
        QCOMPARE(values[0]->dump(), Json({{"x", "Trà"}}).dump());
        QVERIFY(!values[1]);
        QCOMPARE(values[2]->get<int>(), 1);
        QCOMPARE(values[3]->dump(), values[0]->dump());
        QVERIFY(store.getMany({}).empty());
    }

    void closedDatabaseThrows()
    {
        auto db = DocumentDatabase::open(path("closed.db"));
        // The store handle is taken before the close, to show that a handle which outlives the
        // connection throws on use.
        auto store = db->store("s");
        store.put("a", 1);
        db->close();
        QVERIFY_THROWS_EXCEPTION(StorageError, store.get("a"));
        QVERIFY_THROWS_EXCEPTION(StorageError, store.put("a", 2));
        QVERIFY_THROWS_EXCEPTION(StorageError, store.find());
        QVERIFY_THROWS_EXCEPTION(StorageError, db->transaction([] {}));
        db->close();  // twice is fine
    }

    void deleteDatabaseFile()
    {
        const QString file = path("delete.db");
        auto db = DocumentDatabase::open(file);
        db->store("s").put("a", 1);
        // The file is closed before it is deleted.
        db->close();
        DocumentDatabase::deleteDatabaseFile(file);
        QVERIFY(!QFile::exists(file));
        // A -wal file left behind would belong to a database that no longer exists, so it has to
        // go too.
        QVERIFY(!QFile::exists(file + "-wal"));
        DocumentDatabase::deleteDatabaseFile(file);  // missing: no error
        // Opening the path again creates a new, empty database.
        QCOMPARE(DocumentDatabase::open(file)->store("s").count(), 0);
    }

    void damagedFileFailsToOpen()
    {
        const QString file = path("damaged.db");
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // These bytes lack SQLite's file header. SQLite itself notices that only when it first
        // reads the file, so open() has to read something to fail here and not at a later query.
        f.write(QByteArray(4096, 'x'));
        f.close();
        QVERIFY_THROWS_EXCEPTION(StorageError, DocumentDatabase::open(file));
    }

    void createsMissingFolder()
    {
        // Two levels are missing. SQLite creates a database file but not its folders, so open()
        // has to make them first.
        const QString file = m_dir.filePath("deep/er/db.sqlite");
        DocumentDatabase::open(file)->store("s").put("a", 1);
        QVERIFY(QFile::exists(file));
    }
};

BRIX_TEST_CLASS(DocumentDatabaseTest)
#include "document_database_test.moc"
