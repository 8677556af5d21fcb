/*
 * Exercises the way server records reach the offline store: a spec's transform normalises ids and
 * times, PullMerger decides on one record against its stored copy, and PullRunner fetches page
 * after page, merges the records and moves the entity's cursor. The runner tests share one shape:
 * OpenOffline gives fresh stores and a clock, a ScriptedSyncApi answers pulls through its onPull
 * function, and wait() drives the returned task to its end. The checks then read the result
 * counts, the stored documents, the cursor or the barcode index. Most expected times rest on the
 * fixed zone below, in which 2024-05-01 10:00:00 is 1714532400.
 */
#include "core/sync/pull_runner.h"
#include "core/sync/sync_spec.h"
#include "sync_test_support.h"
#include "task_wait.h"
#include "test_registry.h"

#include <QTest>
#include <QTimer>

using namespace brix;
using brix::testing::OpenOffline;
using brix::testing::productRecord;
using brix::testing::ScriptedSyncApi;
using brix::testing::wait;

// The data-driven tests pass these two types through addColumn and QFETCH, which handle values as
// Qt meta-types. The macro specialises a Qt template, so it has to stand at global scope, outside
// the unnamed namespace below.
Q_DECLARE_METATYPE(MergeDecision)
Q_DECLARE_METATYPE(SyncState)

namespace {

// A fixed offset of 25200 seconds, so the expected epoch values depend neither on the machine's
// own zone nor on a time zone database.
const QTimeZone kSaigon(7 * 3600);

// The registry is a temporary that dies when the return statement ends, so the spec is handed back
// as a copy and not as a pointer into the registry. Passing kSaigon is what turns zoneless server
// times into the epoch values the pull tests expect.
SyncSpec productSpec()
{
    return *createDefaultRegistry(kSaigon).find(QStringLiteral("product"));
}

// The records of one page share a single update time, and their numbers run on from firstNumber: a
// count of 3 from 501 gives P501, P502 and P503. Two pages of one test must not overlap in numbers
// if it counts documents, because the id decides where a record is stored.
std::vector<Json> productsPage(int count, int firstNumber, const QString& updated)
{
    std::vector<Json> records;
    for (int i = 0; i < count; ++i)
        records.push_back(productRecord(QStringLiteral("P%1").arg(firstNumber + i),
                                        QStringLiteral("Bánh mì thịt %1").arg(firstNumber + i), updated));
    return records;
}

// Builds a stored product in state synced; a caller that needs another state changes it before the
// upsert. The data depends on the id alone, so a second call with any other time gives the same
// data to compare with.
OfflineDocument makeDocumentFor(const QString& id, qint64 serverUpdatedAt)
{
    OfflineDocument document;
    document.id = id;
    document.entity = QStringLiteral("product");
    document.data = Json{{"id", toStd(id)}, {"product_name", "Đã lưu"}};
    document.meta = {QStringLiteral("42"), 1, 1, false};
    document.sync = {SyncState::synced, serverUpdatedAt, 1, std::nullopt};
    return document;
}

}  // namespace

// Slots ending in _data fill the table for the slot of the same name without that ending, which Qt
// Test then runs once for each row. Every merge row opens its own stores, so no row sees documents
// of another.
class PullRunnerTest : public QObject {
    Q_OBJECT

private slots:
    void registryOrderAndDirections()
    {
        const auto registry = createDefaultRegistry(kSaigon);
        QCOMPARE(registry.entities(), (QStringList{"product", "customer", "promotion", "invoice"}));
        QStringList pullable;
        for (const auto& spec : registry.pullableSpecs())
            pullable << spec.entity;
        // The invoice entity is registered but missing here: it is sent and not fetched, and the
        // runner refuses to pull it, as offlineAndPushOnlyEntities shows.
        QCOMPARE(pullable, (QStringList{"product", "customer", "promotion"}));
        QCOMPARE(registry.find(QStringLiteral("product"))->overlapSeconds, 120);
    }

    void transformsServerRecords()
    {
        const auto spec = productSpec();
        const Json product = spec.transform(
            Json{{"product_id", "P1"}, {"upd_dttm", "2024-05-01 10:00:00"}, {"reg_dttm", "2024-05-01T09:00:00Z"}});
        QCOMPARE(product["id"], Json("P1"));
        QCOMPARE(product["updatedAt"], Json(1'714'532'400));  // 10:00 at UTC+7 is 03:00 UTC
        // The trailing Z overrides the spec's zone. This 09:00 is therefore six hours later than
        // the 10:00 above, although its clock time is earlier: 1714554000 - 1714532400 = 21600
        // seconds.
        QCOMPARE(product["createdAt"], Json(1'714'554'000));
        QCOMPARE(product["product_id"], Json("P1"));

        // An id sent by the server wins over product_id, which is copied only where there is no
        // id. A time given as digits in a text counts as epoch seconds and is not shifted by the
        // zone.
        const Json keepsId = spec.transform(Json{{"product_id", "P1"}, {"id", "X"}, {"upd_dttm", "1714532400"}});
        QCOMPARE(keepsId["id"], Json("X"));
        QCOMPARE(keepsId["updatedAt"], Json(1'714'532'400));
        // A time that is unreadable or empty leaves its target key out, with no null or 0 in its
        // place. The merger then sees a record without updatedAt and applies its rules for that
        // case.
        const Json unreadable = spec.transform(Json{{"upd_dttm", "hôm qua"}, {"reg_dttm", ""}});
        QVERIFY(!unreadable.contains("updatedAt"));
        QVERIFY(!unreadable.contains("createdAt"));
        const Json customer = createDefaultRegistry(kSaigon).find(QStringLiteral("customer"))->transform(
            Json{{"customer_id", "KH001"}, {"upd_dttm", 1'714'532'400}});
        QCOMPARE(customer["id"], Json("KH001"));
        QCOMPARE(customer["updatedAt"], Json(1'714'532'400));
    }

    void mergeDecisions_data()
    {
        QTest::addColumn<int>("storedState");  // -1: no document
        QTest::addColumn<qint64>("storedServerTime");  // -1: none
        QTest::addColumn<qint64>("serverTime");  // -1: no "updatedAt"
        QTest::addColumn<MergeDecision>("decision");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<SyncState>("stateAfter");
        // The state column is a plain int so that -1 can stand for an absent document. This needs
        // the values of SyncState to be zero or more.
        const int dirty = int(SyncState::dirty), synced = int(SyncState::synced);
        QTest::newRow("new") << -1 << qint64(-1) << qint64(200) << MergeDecision::accept << QString() << SyncState::synced;
        // Server time 200 against a stored 100 on a dirty document means both sides have changed,
        // so neither replaces the other and the document is marked. With 100 against 100, in the
        // next row, the server has nothing newer and the local edit stays as it is.
        QTest::newRow("dirty, server newer") << dirty << qint64(100) << qint64(200) << MergeDecision::conflict
                                             << "Local dirty, server newer" << SyncState::conflict;
        QTest::newRow("dirty, same time") << dirty << qint64(100) << qint64(100) << MergeDecision::skip
                                          << "Local changes take precedence" << SyncState::dirty;
        QTest::newRow("dirty, no server time") << dirty << qint64(100) << qint64(-1) << MergeDecision::skip
                                               << "Local changes take precedence" << SyncState::dirty;
        QTest::newRow("synced, same time") << synced << qint64(200) << qint64(200) << MergeDecision::skip
                                           << "Server data is not newer" << SyncState::synced;
        // A record without a time cannot show that it is newer than the stored 200, so it is
        // skipped. With no time on either side, as in the row below, there is nothing to compare
        // and the record is taken.
        QTest::newRow("synced, record without time")
            << synced << qint64(200) << qint64(-1) << MergeDecision::skip
            << "Server data has null updatedAt, local has timestamp" << SyncState::synced;
        QTest::newRow("synced without time, record without time")
            << synced << qint64(-1) << qint64(-1) << MergeDecision::accept << QString() << SyncState::synced;
        // Of the stored states in this table, only dirty holds back a newer record. A document in
        // conflict or waiting for deletion takes the server's 300 over its own 100 and ends up
        // synced.
        QTest::newRow("conflict, server newer") << int(SyncState::conflict) << qint64(100) << qint64(300)
                                                << MergeDecision::accept << QString() << SyncState::synced;
        QTest::newRow("pending delete, server newer") << int(SyncState::pendingDelete) << qint64(100) << qint64(300)
                                                      << MergeDecision::accept << QString() << SyncState::synced;
    }
    void mergeDecisions()
    {
        QFETCH(int, storedState);
        QFETCH(qint64, storedServerTime);
        QFETCH(qint64, serverTime);
        QFETCH(MergeDecision, decision);
        QFETCH(QString, reason);
        QFETCH(SyncState, stateAfter);
        OpenOffline offline;
        auto documents = offline.module->documentStore();
        if (storedState >= 0) {
            OfflineDocument document;
            document.id = QStringLiteral("P1");
            document.entity = QStringLiteral("product");
            document.data = Json{{"product_name", "Cà phê sữa đá"}};
            document.meta.accountId = offline.accountId;
            document.sync.state = SyncState(storedState);
            // For -1 the time stays unset, since a stored -1 would be a number to compare with.
            // For the same reason the record further down gets no updatedAt key at all.
            if (storedServerTime >= 0)
                document.sync.serverUpdatedAt = storedServerTime;
            documents->upsert(document);
        }
        Json record = {{"id", "P1"}, {"product_name", "Cà phê sữa đá (mới)"}};
        if (serverTime >= 0)
            record["updatedAt"] = serverTime;
        PullMerger merger(documents, offline.clock);
        const auto result = merger.mergeRecord(offline.accountId, QStringLiteral("product"), record);
        QCOMPARE(result.decision, decision);
        // An empty text in the table stands for no reason given, which is what the accepted rows
        // expect.
        QCOMPARE(result.reason.value_or(QString()), reason);
        const auto after = documents->get(QStringLiteral("product"), QStringLiteral("P1"));
        // The pointer can be followed without a check: the one row that starts without a document
        // is accepted, so every row ends with one.
        QCOMPARE(after->sync.state, stateAfter);
        if (decision == MergeDecision::accept)
            QCOMPARE(after->data["product_name"], Json("Cà phê sữa đá (mới)"));
        if (decision == MergeDecision::conflict)
            QCOMPARE(after->sync.conflictReason, QStringLiteral("Server updated while local changes pending"));
    }

    void mergeSkipsAndDeletes()
    {
        OpenOffline offline;
        PullMerger merger(offline.module->documentStore(), offline.clock);
        // Without an id there is no document to address, and the record is skipped with a reason.
        // An id that is present but not text, as at the end of this test, throws instead.
        QCOMPARE(merger.mergeRecord(offline.accountId, QStringLiteral("product"), Json{{"product_name", "x"}}),
                 MergeResult::skip(QStringLiteral("Missing ID in server data")));
        // Deleting something that was never stored counts as accepted yet creates no document, so
        // unknown ids leave no trace.
        QCOMPARE(merger.mergeRecord(offline.accountId, QStringLiteral("product"), Json{{"id", "GONE"}, {"deleted", true}}),
                 MergeResult::accept());
        QVERIFY(!offline.module->documentStore()->get(QStringLiteral("product"), QStringLiteral("GONE")));
        merger.mergeRecord(offline.accountId, QStringLiteral("product"), Json{{"id", "P1"}, {"updatedAt", 10}});
        // A stored document is not removed by the server's deletion. It stays readable, with
        // meta.deleted set and its state changed to pendingDelete.
        merger.mergeRecord(offline.accountId, QStringLiteral("product"), Json{{"id", "P1"}, {"deleted", true}});
        const auto deleted = offline.module->documentStore()->get(QStringLiteral("product"), QStringLiteral("P1"));
        QVERIFY(deleted->meta.deleted);
        QCOMPARE(deleted->sync.state, SyncState::pendingDelete);
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
                                 merger.mergeRecord(offline.accountId, QStringLiteral("product"), Json{{"id", 5}}));
    }

    void firstPullFetchesEveryPageAndSetsTheCursor()
    {
        OpenOffline offline;
        auto api = std::make_shared<ScriptedSyncApi>();
        // Page 1 carries the newer time and page 2 the older one. The cursor must therefore be the
        // newest time over both pages, 10:00, and not the time of the page read last.
        api->onPull = [](const QString&, qint64, int page) {
            if (page == 1)
                return PullPageResponse::ok(true, productsPage(500, 1, QStringLiteral("2024-05-01 10:00:00")));
            return PullPageResponse::ok(false, productsPage(3, 501, QStringLiteral("2024-05-01 09:00:00")));
        };
        PullRunner runner(offline.module->syncStateStore(), offline.module->indexStore(), api,
                          offline.module->documentStore(), offline.clock);
        const auto result = wait(runner.pullEntity(offline.accountId, false, productSpec()));
        // The counts stand for pulled, merged, skipped and conflicting records, in that order: 500
        // + 3 records, all of them new.
        QCOMPARE(result, PullResult::ok(503, 503, 0, 0));
        QCOMPARE(api->pulls.size(), size_t(2));
        QCOMPARE(std::get<1>(api->pulls[0]), qint64(0));
        QCOMPARE(offline.module->syncStateStore()->getLastPulledAt(offline.accountId, QStringLiteral("product")),
                 qint64(1'714'532'400));
        QCOMPARE(offline.module->documentStore()->count(QStringLiteral("product")), 503);
        const auto stored = offline.module->documentStore()->get(QStringLiteral("product"), QStringLiteral("P501"));
        QCOMPARE(stored->data["id"], Json("P501"));

        // The next pull starts 120 s before the cursor; with the skip flag from the start.
        wait(runner.pullEntity(offline.accountId, false, productSpec()));
        // Each pull of this script asks for two pages, so index 2 is the first page of the second
        // pull and index 4 the first page of the third. The second element of each entry is the
        // time the pull starts from, here 1714532280.
        QCOMPARE(std::get<1>(api->pulls[2]), qint64(1'714'532'400 - 120));
        wait(runner.pullEntity(offline.accountId, true, productSpec()));
        QCOMPARE(std::get<1>(api->pulls[4]), qint64(0));
    }

    void failedPageKeepsThePreviousCursor()
    {
        // The server gives pages in no order: page 2 may hold older changes than page 1, so
        // moving the cursor to page 1's newest would lose them.
        OpenOffline offline;
        // Starting from 1000 and not from an unset cursor lets the test tell a cursor that was
        // kept from one that was reset.
        offline.module->syncStateStore()->setLastPulledAt(offline.accountId, QStringLiteral("product"), 1000);
        auto api = std::make_shared<ScriptedSyncApi>();
        api->onPull = [](const QString&, qint64, int page) {
            if (page == 1)
                return PullPageResponse::ok(true, productsPage(500, 1, QStringLiteral("2024-05-01 10:00:00")));
            return PullPageResponse::error(QStringLiteral("Máy chủ bận"));
        };
        PullRunner runner(offline.module->syncStateStore(), offline.module->indexStore(), api,
                          offline.module->documentStore(), offline.clock);
        const auto result = wait(runner.pullEntity(offline.accountId, false, productSpec()));
        QCOMPARE(result, PullResult::error(QStringLiteral("Máy chủ bận")));
        QCOMPARE(offline.module->syncStateStore()->getLastPulledAt(offline.accountId, QStringLiteral("product")),
                 qint64(1000));
        // Page 1 stays stored although the pull failed. When a later pull brings those records
        // again with the same time, they are skipped as not newer, so repeating the page does no
        // harm.
        QCOMPARE(offline.module->documentStore()->count(QStringLiteral("product")), 500);
    }

    // A page far larger than asked for is written a slice at a time, and the event loop
    // runs between the slices: a timer sees the store part-way through.
    void anOversizedPageIsWrittenInSlices()
    {
        OpenOffline offline;
        auto api = std::make_shared<ScriptedSyncApi>();
        api->onPull = [](const QString&, qint64, int) {
            return PullPageResponse::ok(false, productsPage(1200, 1, QStringLiteral("2024-05-01 10:00:00")));
        };
        PullRunner runner(offline.module->syncStateStore(), offline.module->indexStore(), api,
                          offline.module->documentStore(), offline.clock);
        QList<int> seen;
        QTimer ticker;
        // With an interval of 0 the timer is due on each pass of the event loop, so it gets its
        // turn whenever the writing gives up control.
        ticker.setInterval(0);
        QObject::connect(&ticker, &QTimer::timeout, [&] {
            seen << offline.module->documentStore()->count(QStringLiteral("product"));
        });
        ticker.start();
        const auto result = wait(runner.pullEntity(offline.accountId, false, productSpec()));
        ticker.stop();
        QCOMPARE(result, PullResult::ok(1200, 1200, 0, 0));
        QCOMPARE(offline.module->documentStore()->count(QStringLiteral("product")), 1200);
        // Slices of 500 take the count from 500 to 1000 and then to 1200. The samples may also
        // hold repeats or the counts before and after the writing, so only the two values in
        // between are required. On failure the message shows how many samples there were.
        QVERIFY2(seen.contains(500) && seen.contains(1000), qPrintable(QString::number(seen.size())));
    }

    void cursorWithoutTimesBecomesNowOnce()
    {
        OpenOffline offline;
        auto api = std::make_shared<ScriptedSyncApi>();
        api->onPull = [](const QString&, qint64, int) {
            // The record has no upd_dttm, so the page offers no time for the cursor and the
            // clock's present time is used.
            return PullPageResponse::ok(false, {Json{{"product_id", "P1"}}});
        };
        PullRunner runner(offline.module->syncStateStore(), offline.module->indexStore(), api,
                          offline.module->documentStore(), offline.clock);
        wait(runner.pullEntity(offline.accountId, false, productSpec()));
        const qint64 first = offline.clock.epochSeconds();
        QCOMPARE(offline.module->syncStateStore()->getLastPulledAt(offline.accountId, QStringLiteral("product")), first);
        // By now a cursor exists, and a second page without times leaves it alone: it stays at
        // first and does not become first + 3600.
        offline.clock.advance(std::chrono::hours(1));
        wait(runner.pullEntity(offline.accountId, false, productSpec()));
        QCOMPARE(offline.module->syncStateStore()->getLastPulledAt(offline.accountId, QStringLiteral("product")), first);
    }

    void badRecordEndsThePullWithoutMovingTheCursor()
    {
        OpenOffline offline;
        auto api = std::make_shared<ScriptedSyncApi>();
        api->onPull = [](const QString&, qint64, int) {
            // The number given as barcode makes P2 fail. P1 comes earlier in the page and stays
            // stored, but the pull is incomplete, so the cursor remains 0 and the next pull asks
            // for everything again.
            return PullPageResponse::ok(false, {productRecord(QStringLiteral("P1"), QStringLiteral("Trà sữa"),
                                                              QStringLiteral("2024-05-01 10:00:00")),
                                                Json{{"product_id", "P2"}, {"barcode", 893}}});
        };
        PullRunner runner(offline.module->syncStateStore(), offline.module->indexStore(), api,
                          offline.module->documentStore(), offline.clock);
        const auto result = wait(runner.pullEntity(offline.accountId, false, productSpec()));
        QVERIFY(!result.success);
        QCOMPARE(offline.module->syncStateStore()->getLastPulledAt(offline.accountId, QStringLiteral("product")), qint64(0));
        QVERIFY(offline.module->documentStore()->get(QStringLiteral("product"), QStringLiteral("P1")));
    }

    // The records merged before a failing one are committed with the page: they are
    // searchable offline, though the next pull skips them as not newer.
    void recordsBeforeAFailingOneAreIndexed()
    {
        OpenOffline offline;
        Json first = productRecord(QStringLiteral("P1"), QStringLiteral("Trà sữa trân châu"),
                                   QStringLiteral("2024-05-01 10:00:00"));
        first["barcode"] = "8934563-1";
        Json second = productRecord(QStringLiteral("P2"), QStringLiteral("Cà phê sữa"),
                                    QStringLiteral("2024-05-01 10:00:00"));
        second["barcode"] = "8934563-2";
        auto api = std::make_shared<ScriptedSyncApi>();
        api->onPull = [&](const QString&, qint64, int) {
            // The last record's product_id is a number. The merger throws std::invalid_argument
            // for an id that is not text, which ends the pull after P1 and P2 have been merged.
            return PullPageResponse::ok(false, {first, second, Json{{"product_id", 7}}});
        };
        PullRunner runner(offline.module->syncStateStore(), offline.module->indexStore(), api,
                          offline.module->documentStore(), offline.clock);
        QVERIFY(!wait(runner.pullEntity(offline.accountId, false, productSpec())).success);
        QCOMPARE(offline.module->documentStore()->count(QStringLiteral("product")), 2);
        const auto indexes = offline.module->indexStore();
        // Separators do not count in a barcode lookup: 8934563-1 is found as 89345631, and
        // 8934563-2 is found with a blank in place of the hyphen.
        QCOMPARE(indexes->findByBarcode(QStringLiteral("89345631")), std::optional<QString>(QStringLiteral("P1")));
        QCOMPARE(indexes->findByBarcode(QStringLiteral("8934563 2")), std::optional<QString>(QStringLiteral("P2")));
    }

    // A page's stored copies are read at once; a record repeated in the page sees what the
    // earlier one wrote, and stored documents are updated, skipped or put in conflict.
    void pageReadsItsStoredCopiesOnce()
    {
        OpenOffline offline;
        const auto documents = offline.module->documentStore();
        auto dirty = makeDocumentFor(QStringLiteral("P2"), 100);
        dirty.sync.state = SyncState::dirty;
        documents->upsert(dirty);
        // 2000000000 lies after every time in the page, so P3 must be skipped. P4's 100 lies
        // before them, so it is replaced. P2 has the same 100 but is dirty, which turns the newer
        // record into a conflict.
        documents->upsert(makeDocumentFor(QStringLiteral("P3"), 2'000'000'000));
        documents->upsert(makeDocumentFor(QStringLiteral("P4"), 100));
        auto api = std::make_shared<ScriptedSyncApi>();
        // P1 comes three times: 10:00 creates it, 11:00 replaces it, and 09:00 is older than what
        // this page has just written. If the merge looked only at the copies read at the start,
        // where P1 is absent, the last record would win.
        api->onPull = [](const QString&, qint64, int) {
            return PullPageResponse::ok(false, {productRecord("P1", "Trà đào", "2024-05-01 10:00:00"),
                                                productRecord("P2", "Cà phê", "2024-05-01 10:00:00"),
                                                productRecord("P3", "Bánh mì", "2024-05-01 10:00:00"),
                                                productRecord("P4", "Xôi gà", "2024-05-01 10:00:00"),
                                                productRecord("P1", "Trà đào cam sả", "2024-05-01 11:00:00"),
                                                productRecord("P1", "Trà cũ", "2024-05-01 09:00:00")});
        };
        PullRunner runner(offline.module->syncStateStore(), offline.module->indexStore(), api, documents,
                          offline.clock);
        const auto result = wait(runner.pullEntity(offline.accountId, false, productSpec()));
        QCOMPARE(result, PullResult::ok(6, 3, 2, 1));  // P1 twice, P4; P3 and the older P1; P2
        QCOMPARE(documents->get("product", "P1")->data["product_name"], Json("Trà đào cam sả"));
        QCOMPARE(documents->get("product", "P2")->sync.state, SyncState::conflict);
        QCOMPARE(documents->get("product", "P3")->data, makeDocumentFor(QStringLiteral("P3"), 0).data);
        QCOMPARE(documents->get("product", "P4")->data["product_name"], Json("Xôi gà"));
    }

    // The usual "yyyy-MM-dd HH:mm:ss" is read without the general parser, to the same time.
    void serverDateTimes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("expected");  // -1: not a time
        QTest::newRow("blank") << "2024-05-01 10:00:00" << qint64(1'714'532'400);
        QTest::newRow("T") << "2024-05-01T10:00:00" << qint64(1'714'532'400);
        QTest::newRow("leap day") << "2024-02-29 23:59:59" << qint64(1'709'225'999);
        QTest::newRow("no such day") << "2023-02-29 10:00:00" << qint64(-1);
        QTest::newRow("no such minute") << "2024-05-01 10:60:00" << qint64(-1);
        // Hour 24 is accepted as midnight at the end of the day: 17:00 UTC on 1 May, 14 hours
        // after the 10:00 of the first row.
        QTest::newRow("end of day") << "2024-05-01 24:00:00" << qint64(1'714'582'800);
        QTest::newRow("spaces around") << " 2024-05-01 10:00:00 " << qint64(1'714'532'400);
        // The zone in the text wins over the one passed in, so the result is 25200 seconds later
        // than for the same text without Z. The half second in the next row is dropped.
        QTest::newRow("with zone") << "2024-05-01 10:00:00Z" << qint64(1'714'557'600);
        QTest::newRow("with fraction") << "2024-05-01T10:00:00.5" << qint64(1'714'532'400);
        QTest::newRow("letters") << "2024-05-0a 10:00:00" << qint64(-1);
        // Common number parsers accept a leading sign, so a reader that only converts the four
        // characters would take this for the year 24.
        QTest::newRow("signs") << "+024-05-01 10:00:00" << qint64(-1);
    }
    void serverDateTimes()
    {
        QFETCH(QString, text);
        QFETCH(qint64, expected);
        const auto seconds = parseServerDateTime(text, kSaigon);
        // -1 is itself the second before 1970 began, so no row may expect that instant as a valid
        // time.
        QCOMPARE(seconds.value_or(-1), expected);
    }

    void offlineAndPushOnlyEntities()
    {
        OpenOffline offline;
        auto api = std::make_shared<ScriptedSyncApi>();
        api->online = false;
        PullRunner runner(offline.module->syncStateStore(), offline.module->indexStore(), api,
                          offline.module->documentStore(), offline.clock);
        QCOMPARE(wait(runner.pullEntity(offline.accountId, false, productSpec())), PullResult::error("Offline"));
        // The api is still offline here, yet the error names the entity: the direction is checked
        // before the connection. The empty list at the end shows that neither call asked for a
        // page.
        const auto invoice = *createDefaultRegistry().find(QStringLiteral("invoice"));
        QCOMPARE(wait(runner.pullEntity(offline.accountId, false, invoice)),
                 PullResult::error("Entity does not support pull"));
        QVERIFY(api->pulls.empty());
    }
};

BRIX_TEST_CLASS(PullRunnerTest)
#include "pull_runner_test.moc"
