/*
 * Tests DocumentStore against a real record store: documents are written, marked, counted, listed
 * and searched. Each test builds its own fixture, acts through the store, and reads back through
 * it or through a raw view of the same records. The raw view also plants JSON that the typed
 * interface would not write. Times come from the fixture's clock, which tests move forward by
 * hand.
 */
#include "core/offline/document_store.h"
#include "offline_test_support.h"
#include "test_registry.h"

#include <QTest>

using namespace brix;
using brix::testing::DatabaseFixture;
using brix::testing::makeDocument;

namespace {

// Both members use the base fixture's db, which exists by then because bases are constructed
// first. A change made through one is visible through the other.
struct DocumentFixture : DatabaseFixture {
    DocumentStore store{db, clock};
    RecordStore raw = db->store(QStringLiteral("documents"));
};

// Keeps the order of the documents, so a comparison of ids checks sorting as well as content.
QStringList documentIds(const std::vector<OfflineDocument>& documents)
{
    QStringList ids;
    for (const auto& d : documents)
        ids << d.id;
    return ids;
}

}  // namespace

class DocumentStoreTest : public QObject {
    Q_OBJECT
private slots:
    void documentsLiveUnderEntityAndId()
    {
        DocumentFixture f;
        const auto document = makeDocument("product", "7", Json{{"name", "Cà phê sữa"}});
        f.store.upsert(document);
        // Pins the stored key format, entity and id joined by a colon; the raw puts in other tests
        // rely on it.
        QVERIFY(f.raw.contains(QStringLiteral("product:7")));
        QCOMPARE(f.store.get("product", "7"), document);
        QVERIFY(!f.store.get("customer", "7"));
        f.store.hardDelete("product", "7");
        f.store.hardDelete("product", "7");  // missing: no error
        QVERIFY(!f.store.get("product", "7"));
    }

    // None of the three marks may create a record for an unknown id, or a half-filled document
    // would appear. The raw count would show even one that the store cannot read.
    void markingMissingDocumentsCreatesNothing()
    {
        DocumentFixture f;
        f.store.softDelete("product", "1");
        f.store.markConflict("product", "1", "reason");
        f.store.markSynced("product", "1", 5);
        QCOMPARE(f.raw.count(), 0);
    }

    void softDeleteKeepsTheServerTimes()
    {
        DocumentFixture f;
        auto document = makeDocument("customer", "c1");
        document.sync = {SyncState::synced, 1700000000, 1700000100, std::nullopt};
        f.store.upsert(document);
        // Moves the clock so that the new updatedAt can be told from the time of the upsert.
        f.advanceSeconds(90);
        f.store.softDelete("customer", "c1");
        const auto stored = *f.store.get("customer", "c1");
        QCOMPARE(stored.sync, (OfflineSync{SyncState::pendingDelete, 1700000000, 1700000100, std::nullopt}));
        QVERIFY(stored.meta.deleted);
        QCOMPARE(stored.meta.updatedAt, f.now());  // seconds, not milliseconds
        // Current Unix times have ten digits in seconds, like 1700000000, and thirteen in
        // milliseconds.
        QCOMPARE(QString::number(stored.meta.updatedAt).size(), 10);
        QCOMPARE(stored.meta.createdAt, document.meta.createdAt);
    }

    void conflictAndSyncedMarks()
    {
        DocumentFixture f;
        f.store.upsert(makeDocument("product", "1"));
        f.store.markConflict("product", "1", "Server updated while local changes pending");
        auto stored = *f.store.get("product", "1");
        QCOMPARE(stored.sync.state, SyncState::conflict);
        QCOMPARE(stored.sync.conflictReason, QStringLiteral("Server updated while local changes pending"));
        // A conflict mark touches only the sync part; the document's own times and flags stay as
        // they were.
        QCOMPARE(stored.meta, makeDocument("product", "1").meta);

        f.advanceSeconds(30);
        f.store.markSynced("product", "1", 1700000500);
        stored = *f.store.get("product", "1");
        // The time passed in and the clock's time land in separate fields. The earlier conflict
        // reason is expected to survive although the state is synced again.
        QCOMPARE(stored.sync, (OfflineSync{SyncState::synced, 1700000500, f.now(),
                                           QStringLiteral("Server updated while local changes pending")}));
    }

    void countSkipsDeletedDocumentsOnly()
    {
        DocumentFixture f;
        f.store.upsert(makeDocument("product", "1"));
        // An OfflineDocument carries the deleted flag, so a record without one has to be made by
        // editing its JSON and writing it raw. It must count as not deleted, giving 2 for
        // "product".
        Json noFlag = makeDocument("product", "2").toJson();
        noFlag["meta"].erase("deleted");
        f.raw.put(QStringLiteral("product:2"), noFlag);
        auto deleted = makeDocument("product", "3");
        deleted.meta.deleted = true;
        f.store.upsert(deleted);
        f.store.upsert(makeDocument("customer", "1"));
        QCOMPARE(f.store.count("product"), 2);
        QCOMPARE(f.store.count("customer"), 1);
        QCOMPARE(f.store.count("promotion"), 0);
    }

    // Times are b 300, c 300, d 200 and a 100. The tie goes to the lower id, although c was
    // written before b.
    void listIsNewestFirstWithDeletedOnes()
    {
        DocumentFixture f;
        f.store.upsert(makeDocument("product", "a", {}, 100));
        f.store.upsert(makeDocument("product", "c", {}, 300));
        f.store.upsert(makeDocument("product", "b", {}, 300));
        auto deleted = makeDocument("product", "d", {}, 200);
        deleted.meta.deleted = true;
        f.store.upsert(deleted);
        f.store.upsert(makeDocument("promotion", "p", {}, 999));
        QCOMPARE(documentIds(f.store.list("product", 10)), (QStringList{"b", "c", "d", "a"}));
        // The limit applies after sorting: it keeps the newest two, not the first two written.
        QCOMPARE(documentIds(f.store.list("product", 2)), (QStringList{"b", "c"}));
        QCOMPARE(documentIds(f.store.list("promo", 10)), (QStringList{"p"}));  // a pattern, not anchored
    }

    void unreadableDocumentFailsTheList()
    {
        DocumentFixture f;
        f.store.upsert(makeDocument("product", "a"));
        // The id is a number where text is required. One such record fails the whole list, even
        // though "a" is readable.
        f.raw.put(QStringLiteral("product:b"), Json{{"entity", "product"}, {"id", 5}});
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, f.store.list("product", 10));
    }

    void searchProducts_data()
    {
        QTest::addColumn<QString>("data");
        QTest::addColumn<bool>("deleted");
        QTest::addColumn<QString>("query");
        QTest::addColumn<bool>("found");
        // Ends in a comma because rows append a location to it; the test adds the outer braces
        // before parsing.
        const QString name = R"("product_name":"Cà phê sữa",)";
        QTest::newRow("location number") << name + R"("location_id":5)" << false << "CÀ" << true;
        QTest::newRow("location text") << name + R"("location_id":"5")" << false << "cà phê" << true;
        QTest::newRow("camel-case location") << name + R"("locationId":5)" << false << "cà" << true;
        QTest::newRow("camel-case location text") << name + R"("locationId":"5")" << false << "cà" << true;
        QTest::newRow("other store") << name + R"("location_id":6)" << false << "cà" << false;
        QTest::newRow("deleted") << name + R"("location_id":5)" << true << "cà" << false;
        // Case is ignored but accents are not, so "ca" does not find "Cà".
        QTest::newRow("no folding") << name + R"("location_id":5)" << false << "ca" << false;
        // The match is anchored at the start of the name, not at the start of each word.
        QTest::newRow("prefix only") << name + R"("location_id":5)" << false << "phê" << false;
        QTest::newRow("not trimmed") << name + R"("location_id":5)" << false << " cà" << false;
        QTest::newRow("by name") << R"("name":"Trà đào","location_id":5)" << false << "TRÀ" << true;
        QTest::newRow("empty query") << name + R"("location_id":5)" << false << "" << true;
    }
    void searchProducts()
    {
        QFETCH(QString, data);
        QFETCH(bool, deleted);
        QFETCH(QString, query);
        QFETCH(bool, found);
        DocumentFixture f;
        auto document = makeDocument("product", "1", Json::parse("{" + toStd(data) + "}"));
        document.meta.deleted = deleted;
        f.store.upsert(document);
        // The same data stored as a customer must not be found. It shares the id "1", so a leak
        // would show as a second "1" in the result.
        f.store.upsert(makeDocument("customer", "1", Json::parse("{" + toStd(data) + "}")));
        QCOMPARE(documentIds(f.store.searchProducts(5, query)), found ? QStringList{"1"} : QStringList{});
    }

    void searchOrdersByCharacterCodeAndStopsAtHundred()
    {
        DocumentFixture f;
        const auto product = [&](const QString& id, Json data) {
            // Every product is put in the searched location, so order and limit alone decide the
            // results.
            data["location_id"] = 5;
            f.store.upsert(makeDocument("product", id, data));
        };
        product("1", {{"product_name", "cà phê"}});
        product("2", {{"product_name", "Cà phê"}});
        product("3", {{"product_name", "Ca cao"}});
        product("4", {{"name", "ca"}});  // no product_name: first
        product("5", {{"product_name", "Cà phê"}, {"name", "A"}});
        // 4 leads for want of a product_name. "Ca cao" precedes "Cà phê" because "a" has a lower
        // code than "à"; 2 and 5 tie and go by id; 1 is last because "c" follows "C".
        QCOMPARE(documentIds(f.store.searchProducts(5, "c")), (QStringList{"4", "3", "2", "5", "1"}));
        for (int i = 0; i < 120; ++i)
            product(QStringLiteral("x%1").arg(i), {{"product_name", "Xôi " + std::to_string(i)}});
        // All 120 new names match and the first five do not, so the size shows the cap.
        QCOMPARE(f.store.searchProducts(5, "xôi").size(), size_t(DocumentStore::maxSearchResults));
    }

    // A closed database must raise an error; an empty result would look like a missing document.
    void closedDatabaseFails()
    {
        DocumentFixture f;
        f.db->close();
        QVERIFY_THROWS_EXCEPTION(StorageError, f.store.get("product", "1"));
    }
};

BRIX_TEST_CLASS(DocumentStoreTest)
#include "document_store_test.moc"
