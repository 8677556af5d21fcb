// Every query of the offline stores against a full scan of the same records in memory: the
// declared indexes may change how a query reads, never what it answers. The file is written
// first without any index (as older versions left it); the stores then declare theirs.
#include "core/offline/document_store.h"
#include "core/offline/outbox_store.h"
#include "offline_test_support.h"
#include "test_registry.h"

#include <QRandomGenerator>
#include <QTest>

#include <sqlite3.h>

#include <algorithm>
#include <functional>

using namespace brix;
using brix::testing::DatabaseFixture;

namespace {

// ---- the reference: the records as a full scan reads them ----

// Sort rank as the stores document it: missing or null, then numbers (booleans as 0 and 1),
// then texts by character code (objects and lists as their JSON text).
int compareSortValues(const Json* a, const Json* b)
{
    // A null pointer stands for a missing field and ranks with an explicit null, so the two tie
    // and the next sort field decides.
    const auto rank = [](const Json* v) {
        if (!v || v->is_null())
            return 0;
        if (v->is_number() || v->is_boolean())
            return 1;
        return 2;
    };
    // Numbers are compared as doubles, so 1, 1.0 and true are equal here.
    const auto number = [](const Json& v) { return v.is_boolean() ? double(v.get<bool>()) : v.get<double>(); };
    const auto text = [](const Json& v) { return v.is_string() ? v.get<std::string>() : v.dump(); };
    const int ra = rank(a), rb = rank(b);
    if (ra != rb)
        return ra < rb ? -1 : 1;
    if (ra == 1) {
        const double x = number(*a), y = number(*b);
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    if (ra == 2) {
        const int c = text(*a).compare(text(*b));  // UTF-8 bytes: character code order
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    return 0;
}

// Filters, sorts and then cuts, in that order: cutting before the sort would keep the wrong
// records. A negative limit means no limit, and an empty list of sorts leaves key order.
std::vector<DocumentRecord> scan(const std::vector<DocumentRecord>& all, const std::function<bool(const DocumentRecord&)>& keep,
                                 const std::vector<RecordSort>& sorts, int limit = -1)
{
    std::vector<DocumentRecord> kept;
    for (const auto& record : all)
        if (keep(record))
            kept.push_back(record);
    std::stable_sort(kept.begin(), kept.end(), [&](const DocumentRecord& a, const DocumentRecord& b) {
        for (const auto& sort : sorts) {
            const int c = compareSortValues(jsonAtPath(a.value, sort.field), jsonAtPath(b.value, sort.field));
            if (c != 0)
                return sort.ascending ? c < 0 : c > 0;
        }
        // Keys are unique, so this last step makes the order total. Without it, records with equal
        // sort values could be cut differently at the limit than in the stores.
        return a.key < b.key;
    });
    if (limit >= 0 && int(kept.size()) > limit)
        kept.resize(size_t(limit));
    return kept;
}

// A missing field and one that is not text both give an empty string, so neither matches a status
// or account compared with it.
QString textAt(const DocumentRecord& record, const char* field)
{
    const Json* v = jsonAtPath(record.value, QString::fromLatin1(field));
    return v && v->is_string() ? toQString(v->get<std::string>()) : QString();
}

// A product not deleted whose store is storeId, as a number or as decimal text.
RecordFilter liveProductOf(qint64 storeId)
{
    // The filter tells 2 from "2", so both forms are listed for both field names; someLocation
    // generates both.
    const Json number = storeId;
    const Json text = std::to_string(storeId);
    // Written as "not equal to true", so that a document without the flag counts as live.
    return RecordFilter::equals("entity", "product") && RecordFilter::notEquals("meta.deleted", true)
           && (RecordFilter::equals("data.location_id", number) || RecordFilter::equals("data.location_id", text)
               || RecordFilter::equals("data.locationId", number) || RecordFilter::equals("data.locationId", text));
}

// searchProducts as it read every document of the account.
std::vector<DocumentRecord> scannedSearch(const std::vector<DocumentRecord>& all, qint64 storeId, const QString& query)
{
    // An empty query gives an empty prefix, with which every name begins: all live products of the
    // store match, up to the limit.
    const QString prefix = query.toLower();
    const RecordFilter rest = liveProductOf(storeId);
    return scan(all,
                [&](const DocumentRecord& record) {
                    if (!rest.test(record))
                        return false;
                    const Json* data = jsonAtPath(record.value, "data");
                    if (!data || !data->is_object())
                        return false;
                    // Either name may match, while the sort always looks at product_name first. A
                    // hit on "name" can therefore be ordered by a product_name that does not
                    // match, or come first because it has none.
                    return jsonString(*data, "name").toLower().startsWith(prefix)
                           || jsonString(*data, "product_name").toLower().startsWith(prefix);
                },
                {RecordSort::asc("data.product_name"), RecordSort::asc("data.name")}, DocumentStore::maxSearchResults);
}

// searchProductsByText as it read every document of the account.
std::vector<DocumentRecord> scannedTextSearch(const std::vector<DocumentRecord>& all, qint64 storeId, const QString& part)
{
    const RecordFilter rest = liveProductOf(storeId);
    return scan(all,
                [&](const DocumentRecord& record) {
                    // A document without the field never matches, not even for an empty part. This
                    // is how records rewritten without search text drop out of the expected
                    // answer.
                    const Json* searchText = jsonAtPath(record.value, "search_text");
                    return rest.test(record) && searchText && lowerCasedText(searchText).contains(part.toLower());
                },
                {RecordSort::asc("data.product_name"), RecordSort::asc("data.name")}, DocumentStore::maxSearchResults);
}

// Comparing lists of keys checks the order of an answer as well as its members; keysOfDocuments
// gives the same form for the store's side.
QStringList keysOfRecords(const std::vector<DocumentRecord>& records)
{
    QStringList keys;
    for (const auto& r : records)
        keys << r.key;
    return keys;
}

QStringList keysOfDocuments(const std::vector<OfflineDocument>& documents)
{
    QStringList keys;
    for (const auto& d : documents)
        keys << d.key();
    return keys;
}

// Whether the search answers every query in every store as the scan does, with an answer
// for more than `answered` of them (the data exercises the search).
bool answersAsAScan(const QStringList& queries,
                    const std::function<std::vector<DocumentRecord>(qint64, const QString&)>& scanned,
                    const std::function<std::vector<OfflineDocument>(qint64, const QString&)>& searched, int answered)
{
    int nonEmpty = 0;
    // The generated documents use stores 1 to 4; 99 has none, so its answers must be empty.
    for (qint64 storeId : {1, 2, 3, 4, 99}) {
        for (const QString& query : queries) {
            const QStringList expected = keysOfRecords(scanned(storeId, query));
            nonEmpty += expected.isEmpty() ? 0 : 1;
            const QStringList found = keysOfDocuments(searched(storeId, query));
            // Stops at the first difference and prints both lists, since the caller sees no more
            // than false.
            if (found != expected) {
                qWarning() << "store" << storeId << "query" << query << "found" << found << "expected" << expected;
                return false;
            }
        }
    }
    // Two empty answers agree as well, so agreement alone would prove little. For example, 21
    // queries in the 4 stores with data can give at most 84 answers, and more than 40 are asked
    // for.
    return nonEmpty > answered;
}

QStringList idsOfEvents(const std::vector<OutboxEvent>& events)
{
    QStringList ids;
    for (const auto& e : events)
        ids << e.id;
    return ids;
}

// ---- generated data ----

// Names with and without marks, in every case, ties, texts that only look alike.
const char* const kDifferentialNames[] = {"Cà phê sữa", "CÀ PHÊ SỮA", "cà phê đen", "Ca phe", "Cà Phê", "cacao",
                                          "Trà sữa", "TRÀ ĐÀO", "trà sen", "Tra chanh", "Đá me", "đá chanh",
                                          "Dừa", "Bánh mì", "bánh bao", "ΣΟΦΙΑ", "☕ Cà", "1 ly", "",
                                          "Cà phê sữa"};

// Cases 0 and 1 both give a null; makeDocumentValue then leaves out about half of the nulls, so
// missing and null names both occur. Nine draws in twelve pick a real name.
Json someName(QRandomGenerator& random)
{
    switch (random.bounded(12)) {
    case 0: return nullptr;
    case 1: return Json();  // dropped below: missing
    case 2: return 12;      // not a text: read as its JSON text
    default: return kDifferentialNames[random.bounded(int(std::size(kDifferentialNames)))];
    }
}

Json someLocation(QRandomGenerator& random)
{
    const int store = 1 + random.bounded(4);
    // About one location in three is written as text, the others as a number.
    return random.bounded(3) == 0 ? Json(std::to_string(store)) : Json(store);
}

Json makeDocumentValue(QRandomGenerator& random, int i)
{
    // "product" is listed three times so that about three documents in five can be found by the
    // product searches.
    static const char* const entities[] = {"product", "product", "product", "customer", "promotion"};
    // All values come from one generator in sequence. Adding, removing or moving a draw changes
    // everything after it, so a seed no longer stands for the same data.
    const QString entity = QString::fromLatin1(entities[random.bounded(5)]);
    Json data = Json::object();
    data["product_id"] = std::to_string(i);
    const Json name = someName(random);
    const Json productName = someName(random);
    if (!name.is_null() || random.bounded(2) == 0)
        data["name"] = name;
    if (!productName.is_null() || random.bounded(2) == 0)
        data["product_name"] = productName;
    // A document gets one of the two field names, not both; about one in five uses "locationId".
    if (random.bounded(5) == 0)
        data["locationId"] = someLocation(random);
    else
        data["location_id"] = someLocation(random);
    // Just 20 different update times, so many documents tie and the order falls back to the key.
    Json meta = {{"accountId", "42"}, {"createdAt", 1000}, {"updatedAt", 1000 + random.bounded(20)}};
    switch (random.bounded(5)) {
    case 0: meta["deleted"] = true; break;
    case 1: break;  // no flag: not deleted
    default: meta["deleted"] = false; break;
    }
    Json value = {{"id", std::to_string(i)}, {"entity", toStd(entity)}};
    value["data"] = data;
    value["meta"] = meta;
    value["sync"] = {{"state", "synced"}, {"serverUpdatedAt", nullptr}, {"lastSyncAt", nullptr}, {"conflictReason", nullptr}};
    return value;
}

// `count` generated documents written under "<entity>:<i>", straight into the store.
std::vector<DocumentRecord> writeDocuments(RecordStore& raw, QRandomGenerator& random, int count)
{
    // Element i of the result is the document with id i, which the tests use later to find the key
    // for a rewrite. The records bypass DocumentStore, so writing them neither declares an index
    // nor adds search text.
    std::vector<DocumentRecord> written;
    for (int i = 0; i < count; ++i) {
        Json value = makeDocumentValue(random, i);
        written.push_back({QStringLiteral("%1:%2").arg(toQString(value["entity"].get<std::string>())).arg(i), value});
    }
    raw.putMany(written);
    return written;
}

OutboxEvent makeDifferentialEvent(QRandomGenerator& random, int i)
{
    static const char* const accounts[] = {"42", "43", "7"};
    static const OutboxStatus statuses[] = {OutboxStatus::pending, OutboxStatus::pending, OutboxStatus::failed,
                                            OutboxStatus::inflight, OutboxStatus::succeeded, OutboxStatus::dead};
    // From 50 seconds before the start to 49 after it.
    const qint64 at = DatabaseFixture::start - 50 + random.bounded(100);  // ties, some not due yet
    // A random number padded to six digits, followed by i: the fixed width keeps the ids unique,
    // and the random part makes key order differ from the order of writing.
    OutboxEvent event = brix::testing::makeEvent(QStringLiteral("E%1").arg(random.bounded(100000), 6, 10, QLatin1Char('0'))
                                                     + QString::number(i),
                                                 at, QString::fromLatin1(accounts[random.bounded(3)]),
                                                 statuses[random.bounded(6)]);
    event.entity = random.bounded(4) == 0 ? QStringLiteral("customer") : QStringLiteral("invoice");
    // 600 events share 30 creation times, so sorts by createdAt meet many ties.
    event.createdAt = DatabaseFixture::start - 100 + random.bounded(30);
    // 40 keys over 600 events and three accounts make about five tries for each key of an account.
    event.idempotencyKey = QStringLiteral("invoice|create|T%1").arg(random.bounded(40));  // repeats
    return event;
}

// Reads the index names from SQLite's own schema table over a second, read-only connection, so the
// answer does not depend on what the stores claim. A failed open or prepare gives an empty list;
// it is the later check for an exact number of names that shows the reading works.
QStringList declaredIndexes(const QString& file)
{
    sqlite3* db = nullptr;
    QStringList names;
    if (sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type = 'index' AND name LIKE 'brix%' ORDER BY name",
                           -1, &statement, nullptr);
        while (statement && sqlite3_step(statement) == SQLITE_ROW)
            names << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
        sqlite3_finalize(statement);
    }
    // Also needed when the open failed, because SQLite usually hands out a connection object even
    // then.
    sqlite3_close(db);
    return names;
}

}  // namespace

// Each test writes generated records straight into a store, checks that no index is declared yet,
// or goes on to the store class, and then compares its answers with scan() over a fresh read of
// the same records. Whatever changes the records must be followed by such a read before the next
// comparison.
class OfflineQueryDifferentialTest : public QObject {
    Q_OBJECT
private slots:
    void documentQueriesAnswerAsAFullScan_data()
    {
        QTest::addColumn<quint32>("seed");
        // The seed is in the row name, so a failing row can be run again with the same data.
        for (quint32 seed : {1u, 2u, 3u})
            QTest::addRow("seed %u", seed) << seed;
    }
    void documentQueriesAnswerAsAFullScan()
    {
        QFETCH(quint32, seed);
        QRandomGenerator random(seed);
        DatabaseFixture f;
        const QString file = f.db->filePath();
        auto raw = f.db->store(QStringLiteral("documents"));
        const std::vector<DocumentRecord> written = writeDocuments(raw, random, 1000);
        // Has to come before DocumentStore is built, because its constructor declares the indexes
        // over records that already exist.
        QVERIFY(declaredIndexes(file).isEmpty());
        std::vector<DocumentRecord> all = raw.find();

        DocumentStore store(f.db, f.clock);
        QCOMPARE(declaredIndexes(file).size(), 5);

        const QStringList queries = {"",   "c",   "C",     "cà",    "CÀ P", "ca",  "cà phê s", "cà phê sữa",
                                     "tr", "trà s", "TRÀ", "đ",     "Đá",   "d",   "1",        "12",
                                     "σο", "☕",   "x",     " cà",  "ΣΟΦΙΑ"};
        // Takes the records as a parameter because "all" is read anew after the rewrite, while the
        // queries stay the same.
        const auto searchesAnswerAsAScan = [&](const std::vector<DocumentRecord>& records) {
            return answersAsAScan(
                queries, [&](qint64 storeId, const QString& query) { return scannedSearch(records, storeId, query); },
                [&](qint64 storeId, const QString& query) { return store.searchProducts(storeId, query); }, 40);
        };
        QVERIFY(searchesAnswerAsAScan(all));
        // Rewritten documents move between the indexes: a store field or a name dropped,
        // set to null or given the other form leaves (or enters) an index of present keys.
        std::vector<DocumentRecord> rewritten;
        // Steps of one to three, so about half of the documents are rewritten and the rest stay as
        // they were.
        for (int i = 0; i < 1000; i += 1 + random.bounded(3)) {
            Json value = makeDocumentValue(random, i);
            const QString key = written[size_t(i)].key;
            // The new value drew an entity of its own. It is set back to the one in the key, for
            // example "product" from "product:17", so that key and content still agree.
            value["entity"] = toStd(key.section(QLatin1Char(':'), 0, 0));
            rewritten.push_back({key, value});
        }
        raw.putMany(rewritten);
        all = raw.find();
        QVERIFY(searchesAnswerAsAScan(all));
        // No generated document is an "invoice", so this also covers a count of zero.
        for (const char* entity : {"product", "customer", "promotion", "invoice"}) {
            const RecordFilter counted = RecordFilter::equals("entity", entity) && RecordFilter::notEquals("meta.deleted", true);
            const auto expected = scan(all, [&](const DocumentRecord& r) { return counted.test(r); }, {});
            QCOMPARE(store.count(QString::fromLatin1(entity)), int(expected.size()));
        }
        // The entity is a pattern here, not a plain name: "^c" finds customers, and "o" finds all
        // three generated entities.
        for (const char* pattern : {"product", "^c", "o"}) {
            const RecordFilter entity = RecordFilter::matches("entity", QString::fromLatin1(pattern));
            // With 20 update times over the documents, a cut at 37 often falls among equal times,
            // where the key decides which records stay.
            const auto expected = scan(all, [&](const DocumentRecord& r) { return entity.test(r); },
                                       {RecordSort::desc("meta.updatedAt")}, 37);
            QCOMPARE(keysOfDocuments(store.list(QString::fromLatin1(pattern), 37)), keysOfRecords(expected));
        }
    }

    // The search text is given to the documents written before it was first kept, and to
    // those written after through the store; documents rewritten behind the store's back
    // (as an older version would) lose it.
    void textSearchAnswersAsAFullScan_data() { documentQueriesAnswerAsAFullScan_data(); }
    void textSearchAnswersAsAFullScan()
    {
        QFETCH(quint32, seed);
        QRandomGenerator random(seed);
        DatabaseFixture f;
        auto raw = f.db->store(QStringLiteral("documents"));
        const std::vector<DocumentRecord> written = writeDocuments(raw, random, 600);
        DocumentStore store(f.db, f.clock);
        // The newline keeps the end of one name from running into the start of the next. The part
        // "a\nc" matches across it: "Cà phê sữa" followed by "Cà Phê" contains it once in lower
        // case.
        const auto names = [](const Json& data) {
            return jsonString(data, "name") + QLatin1Char('\n') + jsonString(data, "product_name");
        };
        const QStringList parts = {"", "c", "C", "cà", "CÀ P", "phê s", "sữa", "TRÀ", "đ", "a\nc", "1", "σο", "☕", "x", " "};
        // Reads the records on each call, unlike the test above, because keepSearchText and the
        // rewrites change the stored search_text that the scan relies on.
        const auto searchesAnswerAsAScan = [&] {
            const std::vector<DocumentRecord> all = raw.find();
            return answersAsAScan(
                parts, [&](qint64 storeId, const QString& part) { return scannedTextSearch(all, storeId, part); },
                [&](qint64 storeId, const QString& part) { return store.searchProductsByText(storeId, part); }, 30);
        };
        store.keepSearchText(QStringLiteral("product"), names);
        QVERIFY(searchesAnswerAsAScan());
        for (int i = 0; i < 600; i += 1 + random.bounded(3)) {
            OfflineDocument document = OfflineDocument::fromJson(makeDocumentValue(random, i));
            // key() is made from the entity and the id. With the entity drawn anew, the write
            // could go to a second record beside the old one instead of replacing it.
            document.entity = written[size_t(i)].key.section(QLatin1Char(':'), 0, 0);
            // Even numbers go through the store and odd ones straight to the records, so documents
            // with and without up-to-date search text lie side by side.
            if (i % 2 == 0)
                store.upsert(document);
            else
                raw.put(document.key(), document.toJson());
        }
        // Checked before keepSearchText runs again, while the directly written products have no
        // search text: the search must leave them out just as the scan does.
        QVERIFY(searchesAnswerAsAScan());
        // The second call meets a mix of records. The scan reads whatever search text they then
        // hold, and the search has to agree with it.
        store.keepSearchText(QStringLiteral("product"), names);
        QVERIFY(searchesAnswerAsAScan());
    }

    void outboxQueriesAnswerAsAFullScan_data()
    {
        QTest::addColumn<quint32>("seed");
        for (quint32 seed : {4u, 5u, 6u})
            QTest::addRow("seed %u", seed) << seed;
    }
    void outboxQueriesAnswerAsAFullScan()
    {
        QFETCH(quint32, seed);
        QRandomGenerator random(seed);
        DatabaseFixture f;
        auto raw = f.db->store(QStringLiteral("outbox"));
        std::vector<DocumentRecord> written;
        for (int i = 0; i < 600; ++i) {
            const OutboxEvent event = makeDifferentialEvent(random, i);
            written.push_back({event.id, event.toJson()});
        }
        raw.putMany(written);
        // As with the documents, this must precede the store, whose constructor declares the
        // indexes.
        QVERIFY(declaredIndexes(f.db->filePath()).isEmpty());
        OutboxStore outbox(f.db, f.clock);
        // Due events and keys, and the paid orders of table sales.
        QCOMPARE(declaredIndexes(f.db->filePath()).size(), 4);

        // A record without a status gives an empty text and so matches none of the listed ones.
        const auto statusIn = [](const DocumentRecord& r, std::initializer_list<const char*> statuses) {
            const QString status = textAt(r, "status");
            return std::any_of(statuses.begin(), statuses.end(), [&](const char* s) { return status == QLatin1String(s); });
        };
        // No event belongs to "none", so each query is also asked for an account without any.
        for (const char* account : {"42", "43", "7", "none"}) {
            const QString accountId = QString::fromLatin1(account);
            const auto ofAccount = [&](const DocumentRecord& r) { return textAt(r, "accountId") == accountId; };
            // Not const, because the claims below change the records and it is read again after
            // them.
            auto all = raw.find();
            QCOMPARE(idsOfEvents(outbox.unsent(accountId)),
                     keysOfRecords(scan(all, [&](const DocumentRecord& r) {
                         // Unsent covers events that are waiting, being sent or to be tried again;
                         // succeeded and dead ones are left out. Equal creation times are ordered
                         // by id, which is the record key.
                         return ofAccount(r) && statusIn(r, {"pending", "inflight", "failed"});
                     }, {RecordSort::asc("createdAt")})));
            QCOMPARE(idsOfEvents(outbox.refused(accountId, "invoice")),
                     keysOfRecords(scan(all, [&](const DocumentRecord& r) {
                         return ofAccount(r) && textAt(r, "entity") == "invoice" && statusIn(r, {"dead"});
                     }, {RecordSort::asc("createdAt")})));
            QCOMPARE(outbox.countPending(accountId),
                     int(scan(all, [&](const DocumentRecord& r) { return ofAccount(r) && statusIn(r, {"pending"}); }, {}).size()));
            QCOMPARE(outbox.countUnsent(accountId, "invoice"),
                     int(scan(all, [&](const DocumentRecord& r) {
                         return ofAccount(r) && textAt(r, "entity") == "invoice" && statusIn(r, {"pending", "inflight", "failed"});
                     }, {}).size()));
            // Takes the six keys T0, T7, T14, T21, T28 and T35 out of the forty.
            for (int k = 0; k < 40; k += 7) {
                const QString key = QStringLiteral("invoice|create|T%1").arg(k);
                // The newest try (the later id within a second) the server did not refuse,
                // else the newest refused one.
                const auto tries = scan(all, [&](const DocumentRecord& r) { return ofAccount(r) && textAt(r, "idempotencyKey") == key; },
                                        {RecordSort::desc("createdAt"), RecordSort::desc("id")});
                // The list is newest first, so the first entry that is not dead is the newest live
                // one. With a dead try created at 120, a failed one at 110 and a pending one at
                // 100, the try at 110 is expected; a succeeded try counts as live too.
                const auto live = std::find_if(tries.begin(), tries.end(),
                                               [](const DocumentRecord& r) { return textAt(r, "status") != "dead"; });
                const QStringList expected = tries.empty() ? QStringList{}
                                             : live != tries.end() ? QStringList{live->key}
                                                                   : QStringList{tries.front().key};
                const auto found = outbox.findByKey(accountId, key);
                QCOMPARE(found ? QStringList{found->id} : QStringList{}, expected);
            }
            // Claims move the clock on: later events fall due, claimed ones leave the queue.
            for (int round = 0; round < 4; ++round) {
                all = raw.find();
                const qint64 now = f.now();
                // Worked out before claimBatch is called, since claiming changes the status this
                // filter reads. The limit applies after sorting by nextRetryAt, so the events
                // longest due go first.
                const auto due = scan(all, [&](const DocumentRecord& r) {
                    const Json* at = jsonAtPath(r.value, "nextRetryAt");
                    return ofAccount(r) && statusIn(r, {"pending", "failed"}) && at->get<qint64>() <= now;
                }, {RecordSort::asc("nextRetryAt")}, OutboxStore::claimBatchSize);
                QCOMPARE(idsOfEvents(outbox.claimBatch(accountId)), keysOfRecords(due));
                // The clock is not set back between accounts: each account starts 80 seconds later
                // than the one before it, with more of its events already due.
                f.advanceSeconds(20);
            }
            all = raw.find();
            // Holds the events claimed in the rounds above as well as those generated in flight.
            // There is no sort field, so the reset is expected to return them in key order.
            const auto inflight = scan(all, [&](const DocumentRecord& r) { return ofAccount(r) && statusIn(r, {"inflight"}); }, {});
            QCOMPARE(idsOfEvents(outbox.resetInflight(accountId)), keysOfRecords(inflight));
        }
    }
};

BRIX_TEST_CLASS(OfflineQueryDifferentialTest)
#include "offline_query_differential_test.moc"
