/*
 * Checks ids of twenty symbols: ten encode the clock's milliseconds and ten come from a random
 * source. FakeClock and ScriptedRandom stand in for time and chance, so whole ids can be
 * predicted. A second call in the same millisecond draws nothing and adds one to the previous
 * random part, while a changed millisecond draws ten new symbols. The last test calls the
 * process-wide generate() without these substitutes.
 */
#include "core/offline/ulid_generator.h"
#include "platform/time/fake_clock.h"
#include "test_registry.h"

#include <QRegularExpression>
#include <QSet>
#include <QTest>

#include <deque>

using namespace brix;

namespace {

// Hands out the given symbols, then zeros; counts the draws.
struct ScriptedRandom {
    std::deque<int> values;
    int draws = 0;
    // The returned function captures this, so the struct has to stay alive and in place for as
    // long as the generator uses it.
    UlidGenerator::RandomSymbol source()
    {
        return [this] {
            ++draws;
            if (values.empty())
                return 0;
            const int v = values.front();
            values.pop_front();
            return v;
        };
    }
};

// Turns the wanted symbols into the draws that produce them: 'A' becomes 10 and 'Z' becomes 31.
// The text must keep to the alphabet, since indexOf gives -1 for I, L, O or U.
std::deque<int> symbols(const char* text)
{
    static const QString alphabet = QStringLiteral("0123456789ABCDEFGHJKMNPQRSTVWXYZ");
    std::deque<int> values;
    for (const char* c = text; *c; ++c)
        values.push_back(int(alphabet.indexOf(QLatin1Char(*c))));
    return values;
}

}  // namespace

class UlidGeneratorTest : public QObject {
    Q_OBJECT
private slots:
    void timePartStartsWithTheLowestBits_data()
    {
        QTest::addColumn<qint64>("ms");
        QTest::addColumn<QString>("timePart");
        QTest::newRow("0") << qint64(0) << "0000000000";
        QTest::newRow("1") << qint64(1) << "1000000000";
        QTest::newRow("31") << qint64(31) << "Z000000000";
        QTest::newRow("32") << qint64(32) << "0100000000";
        // 1026 is 2 + 0*32 + 1*32*32, written lowest digit first as "201" and filled up with
        // zeros.
        QTest::newRow("32*32+2") << qint64(32 * 32 + 2) << "2010000000";
    }
    void timePartStartsWithTheLowestBits()
    {
        QFETCH(qint64, ms);
        QFETCH(QString, timePart);
        FakeClock clock;
        clock.setEpochMilliseconds(ms);
        ScriptedRandom random;
        UlidGenerator generator(clock, random.source());
        // With no script the source returns zeros, so the random half is known.
        QCOMPARE(generator.next(), timePart + QStringLiteral("0000000000"));
    }

    void sameMillisecondCountsUp_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::newRow("plain") << "0000000000" << "0000000001";
        // The random part counts at its right end, opposite to the time part: Z rolls over to 0
        // and carries one to the left.
        QTest::newRow("carry") << "000000000Z" << "0000000010";
        QTest::newRow("long carry") << "7ZZZZZZZZZ" << "8000000000";
        // A carry out of the leftmost symbol is lost and the part wraps to zeros.
        QTest::newRow("carry dropped") << "ZZZZZZZZZZ" << "0000000000";
    }
    void sameMillisecondCountsUp()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        FakeClock clock;
        clock.setEpochMilliseconds(1714532400123);
        ScriptedRandom random;
        random.values = symbols(qPrintable(first));
        UlidGenerator generator(clock, random.source());
        const QString a = generator.next();
        const QString b = generator.next();
        QCOMPARE(a.right(10), first);
        QCOMPARE(b.right(10), second);
        QCOMPARE(a.left(10), b.left(10));
        // Ten draws for two ids prove that the second was counted up, not drawn.
        QCOMPARE(random.draws, 10);
    }

    void otherMillisecondDrawsAfresh_data()
    {
        QTest::addColumn<qint64>("laterMs");
        QTest::newRow("forwards") << qint64(1714532400124);
        // A clock set back also triggers a new draw; the millisecond need only differ.
        QTest::newRow("backwards") << qint64(1714532400000);
    }
    void otherMillisecondDrawsAfresh()
    {
        QFETCH(qint64, laterMs);
        FakeClock clock;
        clock.setEpochMilliseconds(1714532400123);
        ScriptedRandom random;
        random.values = symbols("AAAAAAAAAABBBBBBBBBBCCCCCCCCCC");
        UlidGenerator generator(clock, random.source());
        QCOMPARE(generator.next().right(10), QStringLiteral("AAAAAAAAAA"));
        // This B comes from adding one to the last A; the queued B symbols are still untouched.
        QCOMPARE(generator.next().right(10), QStringLiteral("AAAAAAAAAB"));
        clock.setEpochMilliseconds(laterMs);
        QCOMPARE(generator.next().right(10), QStringLiteral("BBBBBBBBBB"));
        QCOMPARE(random.draws, 20);
    }

    void processWideIdsAreDistinctAndUseTheAlphabet()
    {
        static const QRegularExpression form(QStringLiteral("^[0-9A-HJKMNP-TV-Z]{20}$"));
        QSet<QString> seen;
        for (int i = 0; i < 2000; ++i) {
            const QString id = UlidGenerator::generate();
            QVERIFY2(form.match(id).hasMatch(), qPrintable(id));
            seen.insert(id);
        }
        QCOMPARE(seen.size(), 2000);
    }
};

BRIX_TEST_CLASS(UlidGeneratorTest)
#include "ulid_generator_test.moc"
