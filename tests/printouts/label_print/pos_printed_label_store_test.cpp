/*
 * Checks a store that keeps counts per session key, such as "order:1" or "table:T1", each session
 * with the time of its last change, and saves them as JSON in one preferences entry per scope. The
 * fixture puts a settable clock, the preferences and the scope under a provider container. Tests
 * seed or read the raw entry beside the store, to compare what it holds with what was written. A
 * scope change takes two steps: set the scope, then invalidate its provider.
 */
#include "core/storage/storage_providers.h"
#include "printouts/label_print/pos_printed_label_store.h"
#include "platform/time/fake_clock.h"
#include "test_registry.h"

#include <QTest>

using namespace brix;

namespace {

const QString kPrintedLabelScope = QStringLiteral("shop.owner@brix:12");

// Members are initialised in declaration order. The container comes last because its overrides use
// the preferences at once. Its lambdas keep this, so a fixture must not be copied or moved.
struct PrintedLabelFixture {
    FakeClock clock{QDateTime(QDate(2025, 3, 5), QTime(9, 0), QTimeZone::utc())};
    std::shared_ptr<PreferencesStore> preferences = std::make_shared<PreferencesStore>();
    std::optional<QString> scope = kPrintedLabelScope;
    ProviderContainer container{{
        sharedPreferencesProvider.overrideWithValue(preferences),
        posPrintedLabelScopeProvider.overrideWith([this](Ref&) { return scope; }),
        posPrintedLabelStoreProvider.overrideWith([this] { return std::make_shared<PosPrintedLabelStore>(clock); }),
    }};

    // Asks the container on each call, so a test that has changed the scope does not go on with a
    // store taken earlier.
    std::shared_ptr<PosPrintedLabelStore> store() { return container.notifier(posPrintedLabelStoreProvider); }
    PosPrintedLabelSessions state() { return container.read(posPrintedLabelStoreProvider); }
    std::optional<QString> stored() { return preferences->getString(QStringLiteral("pos_printed_labels_shop_owner_brix_12")); }
    void storeRaw(const QString& text) { preferences->setString(QStringLiteral("pos_printed_labels_shop_owner_brix_12"), text); }
    // The cast comes before the multiplication: in a 32-bit int, 597 hours times 3,600,000 would
    // overflow.
    qint64 hoursAgo(int hours) const { return clock.epochMilliseconds() - qint64(hours) * 3600 * 1000; }
};

}  // namespace

class PosPrintedLabelStoreTest : public QObject {
    Q_OBJECT
private slots:
    void namesTheEntryAfterTheScope()
    {
        QCOMPARE(PosPrintedLabelStorage::prefsKey(QStringLiteral("7:12")), QStringLiteral("pos_printed_labels_7_12"));
        // "/", the blank, ":" and "Đ" each turn into one underscore, hence the two at the end.
        QCOMPARE(PosPrintedLabelStorage::prefsKey(QStringLiteral("a/b c:Đ")), QStringLiteral("pos_printed_labels_a_b_c__"));
    }

    void readsOnlySessionsOfTheLast48Hours()
    {
        PrintedLabelFixture f;
        // %1 is 47 hours ago, %2 is 49 and %3 is now. Two sessions survive: order:2 is too old,
        // table:T2 has no positive count, one key is empty, and the counts of "local" are a list.
        f.storeRaw(QStringLiteral("{\"order:1\":{\"t\":%1,\"c\":{\"k1\":2}},"
                                  "\"order:2\":{\"t\":\"%2\",\"c\":{\"k2\":1}},"
                                  "\"table:T1\":{\"t\":%3,\"c\":{\"k3\":\"3\",\"k4\":0,\"k5\":-1,\"k6\":\"x\",\"\":4}},"
                                  "\"table:T2\":{\"t\":%1,\"c\":{\"k7\":0}},"
                                  "\"\":{\"t\":%1,\"c\":{\"k8\":1}},"
                                  "\"local\":{\"t\":%1,\"c\":[1]}}")
                       .arg(f.hoursAgo(47))
                       .arg(f.hoursAgo(49))
                       .arg(f.hoursAgo(0)));
        const PosPrintedLabelSessions sessions = f.state();
        QCOMPARE(sessions.keys(), (QStringList{"order:1", "table:T1"}));
        QCOMPARE(sessions["order:1"].counts, (PosLabelCounts{{"k1", 2}}));
        // The text "3" is read as a number. Zero, a negative count, "x" and the empty name are
        // dropped without losing the session.
        QCOMPARE(sessions["table:T1"].counts, (PosLabelCounts{{"k3", 3}}));
        QCOMPARE(sessions["table:T1"].updatedAt, f.clock.now());

        // The expired session leaves the entry with the next write.
        f.store()->setCounts(QStringLiteral("local"), {{"k9", 1}});
        const Json written = *tryParseJson(*f.stored());
        // Left are order:1, table:T1 and the new "local"; the malformed sessions went with the
        // expired one.
        QCOMPARE(int(written.size()), 3);
        QVERIFY(!written.contains("order:2"));
        QCOMPARE(written["local"], *tryParseJson(QStringLiteral("{\"t\":%1,\"c\":{\"k9\":1}}").arg(f.hoursAgo(0))));
    }

    void unreadableEntriesAreAnEmptyMemory_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("not json") << "{order:1";
        QTest::newRow("a list") << "[{\"t\":1,\"c\":{\"k\":1}}]";
        // The largest signed 64-bit number, given as text: the session is dropped instead of being
        // taken for one with a very late time.
        QTest::newRow("time out of range") << "{\"order:1\":{\"t\":\"9223372036854775807\",\"c\":{\"k\":1}}}";
    }
    void unreadableEntriesAreAnEmptyMemory()
    {
        QFETCH(QString, text);
        PrintedLabelFixture f;
        f.storeRaw(text);
        QVERIFY(f.state().isEmpty());
    }

    void setCountsKeepsPositiveCountsAndRemovesTheEntryWithTheLastSession()
    {
        PrintedLabelFixture f;
        f.store()->setCounts(QStringLiteral("order:1"), {{"a", 2}, {"", 3}, {"b", 0}});
        QCOMPARE(f.store()->countsFor(QStringLiteral("order:1")), (PosLabelCounts{{"a", 2}}));
        QVERIFY(f.stored().has_value());
        // No positive count is left, so the session goes. It was the last one, so the key itself
        // is removed and no empty object stays behind.
        f.store()->setCounts(QStringLiteral("order:1"), {{"a", 0}});
        QVERIFY(f.state().isEmpty());
        QVERIFY(!f.stored().has_value());
        QVERIFY(f.store()->countsFor(QStringLiteral("order:1")).isEmpty());
    }

    void migrateKeepsTheLargerCounts()
    {
        PrintedLabelFixture f;
        f.store()->setCounts(QStringLiteral("table:T1"), {{"A", 2}});
        f.store()->setCounts(QStringLiteral("order:9"), {{"A", 1}, {"B", 1}});
        // Moves the time on, so that the time of the merged session can be told from that of the
        // two sessions before.
        f.clock.advance(std::chrono::minutes(5));
        f.store()->migrate(QStringLiteral("table:T1"), QStringLiteral("order:9"));
        QCOMPARE(f.state().keys(), QStringList{"order:9"});
        // The larger count wins for each name: A is max(2, 1) = 2, not the sum 3, and B is taken
        // over as it is.
        QCOMPARE(f.store()->countsFor(QStringLiteral("order:9")), (PosLabelCounts{{"A", 2}, {"B", 1}}));
        QCOMPARE(f.state()["order:9"].updatedAt, f.clock.now());

        // Nothing stored under the from-key, or the same key: nothing changes.
        const auto before = f.state();
        f.store()->migrate(QStringLiteral("local"), QStringLiteral("order:9"));
        f.store()->migrate(QStringLiteral("order:9"), QStringLiteral("order:9"));
        QCOMPARE(f.state(), before);
    }

    void clearSessionsOfUnknownKeysWritesNothing()
    {
        PrintedLabelFixture f;
        // An expired session in the entry shows whether anything was written.
        const QString raw = QStringLiteral("{\"order:1\":{\"t\":%1,\"c\":{\"a\":1}},\"order:old\":{\"t\":1,\"c\":{\"b\":1}}}")
                                .arg(f.hoursAgo(1));
        f.storeRaw(raw);
        f.store()->clearSessions({QStringLiteral("order:2"), QString(), QStringLiteral("table:T1")});
        QCOMPARE(f.stored(), std::optional<QString>(raw));
        QCOMPARE(f.state().keys(), QStringList{"order:1"});

        // A key given twice does no harm; once the last session is cleared, the entry goes too.
        f.store()->clearSessions({QStringLiteral("order:1"), QStringLiteral("order:1")});
        QVERIFY(f.state().isEmpty());
        QVERIFY(!f.stored().has_value());
    }

    void eachScopeHasItsOwnMemory()
    {
        PrintedLabelFixture f;
        f.store()->setCounts(QStringLiteral("local"), {{"a", 1}});
        f.scope = QStringLiteral("shop.owner@brix:13");
        // Setting the member alone does not tell the container; invalidating makes it run the
        // scope lambda again.
        f.container.invalidate(posPrintedLabelScopeProvider);
        QVERIFY(f.state().isEmpty());
        QCOMPARE(f.store()->scope(), f.scope);

        // Without a scope the memory lives in memory only.
        f.scope.reset();
        f.container.invalidate(posPrintedLabelScopeProvider);
        f.store()->setCounts(QStringLiteral("local"), {{"b", 1}});
        QCOMPARE(f.store()->countsFor(QStringLiteral("local")), (PosLabelCounts{{"b", 1}}));
        // One entry exists: scope 13 was only read, and the count for "b" had no scope to be saved
        // under.
        QCOMPARE(f.preferences->keys(), QStringList{"pos_printed_labels_shop_owner_brix_12"});

        f.scope = kPrintedLabelScope;
        f.container.invalidate(posPrintedLabelScopeProvider);
        QCOMPARE(f.store()->countsFor(QStringLiteral("local")), (PosLabelCounts{{"a", 1}}));
    }
};

BRIX_TEST_CLASS(PosPrintedLabelStoreTest)
#include "pos_printed_label_store_test.moc"
