// The offline stores against plain SQLite tables with their own indexes (the floor this
// storage can reach), on 50,000 product documents of about 1 KB with Vietnamese names:
//   - upsert with barcode and name-prefix index entries as a pull did before a page was
//     one transaction: each document written (and committed) alone, then one index
//     transaction per page of 500;
//   - searchProducts for "c", "cà", "cà p" and "trà s" in one store;
//   - claimBatch of 50 among 10,000 due outbox events, against the same claim on a plain
//     indexed table and against one plain scan of the outbox.
// Every figure is the median of 3 runs. Run it pinned to one core (taskset -c N).
//
//   cmake --preset bench && cmake --build --preset bench --target offline_store_bench
//   build/bench/bench/offline_store_bench
#include "core/offline/document_store.h"
#include "core/offline/index_store.h"
#include "core/offline/outbox_store.h"
#include "core/offline/text_folding.h"
#include "platform/storage/document_database.h"
#include "offline_bench_support.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <tuple>
#include <vector>

using namespace brix;

namespace {

// A multiple of kPage, so the upserts run in exactly 100 full pages. With kStores at 10, each
// store holds 5,000 of the documents.
constexpr int kDocuments = 50000;
constexpr int kStores = 10;
constexpr int kEvents = 10000;
constexpr int kPage = 500;
constexpr qint64 kNow = 1735693200;  // 2025-01-01 08:00 at UTC+7
const QString kAccount = QStringLiteral("42");

OfflineDocument makeProduct(int i)
{
    // Dividing by kStores first gives ten neighbouring documents the same name, one in each store,
    // so every store has the whole menu. With i % 2000 alone, store 5 would only get combos ending
    // in 5, that is "Bánh flan" and "Trà sữa", and a search for "cà" there would find nothing.
    const int combo = (i / kStores) % 2000;
    const std::string name = bench::productName(combo);
    // Thirteen digits, different for each i, so no product takes over another's row in the barcode
    // table.
    const std::string barcode = "893" + std::to_string(6000000000LL + i);
    const int price = 15000 + (i % 40) * 1000;
    // product_id must be a string, because syncedProduct() reads it as one to make the document
    // id. "name" and "product_name" hold the same text, so products of one name tie on both and
    // only their key orders them.
    Json data = {{"product_id", std::to_string(100000 + i)},
                 {"product_code", "SP" + std::to_string(100000 + i)},
                 {"product_name", name},
                 {"name", name},
                 {"barcode", barcode},
                 {"location_id", i % kStores},
                 {"category_id", combo % 20},
                 {"category_name", bench::productBase(combo)},
                 {"unit_name", "Ly"},
                 {"price", price},
                 {"cost_price", price * 0.6},
                 {"vat_rate", 8},
                 {"disp_status", "1"},
                 {"description", "Món " + name + " pha theo công thức riêng của quán, dùng nóng hoặc lạnh, "
                                 "có thể thêm topping theo yêu cầu của khách."},
                 {"image_url", "https://cdn.example.vn/products/" + std::to_string(100000 + i) + ".jpg"},
                 {"units", Json::array({{{"unit_id", 1}, {"unit_name", "Ly nhỏ"}, {"price", price}, {"barcode", barcode}},
                                        {{"unit_id", 2}, {"unit_name", "Ly lớn"}, {"price", price + 6000}, {"barcode", nullptr}}})},
                 {"reg_dttm", "2024-11-20 09:15:00"},
                 {"upd_dttm", "2025-01-01 07:30:00"}};
    return bench::syncedProduct(std::move(data), kAccount, kNow);
}

// Built on the first call and kept until the program ends, so pointers and references into it stay
// valid. Both sides of the comparison write these same documents.
const std::vector<OfflineDocument>& products()
{
    static const auto all = bench::documentsOf(kDocuments, makeProduct);
    return all;
}

using bench::medianOf;
using bench::secondsOf;

// ---- plain SQLite ----

class Plain {
public:
    // Expects a new file: the tables are created without IF NOT EXISTS, so a file that already has
    // them ends the program. Qt finds connections by name and a reused name would replace the
    // earlier connection, hence the counter in m_name.
    explicit Plain(const QString& file) : m_name(QStringLiteral("plain_%1").arg(++s_count))
    {
        // This handle lives only as long as the constructor. The other methods look the connection
        // up by name, so no member holds a copy that would still be in use at removeDatabase().
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        db.setDatabaseName(file);
        if (!db.open())
            qFatal("cannot open %s", qPrintable(file));
        for (const char* sql : {
                 "PRAGMA journal_mode=WAL", "PRAGMA synchronous=NORMAL", "PRAGMA wal_autocheckpoint=4000",
                 "CREATE TABLE documents (key TEXT PRIMARY KEY, location_id INTEGER, deleted INTEGER, "
                 "name_lower TEXT, product_name_lower TEXT, name TEXT, product_name TEXT, value TEXT NOT NULL)",
                 "CREATE INDEX documents_location ON documents (location_id, name_lower)",
                 "CREATE TABLE barcodes (code TEXT PRIMARY KEY, id TEXT NOT NULL)",
                 "CREATE TABLE prefixes (prefix TEXT NOT NULL, id TEXT NOT NULL, PRIMARY KEY (prefix, id))",
                 "CREATE TABLE outbox (key TEXT PRIMARY KEY, account_id TEXT, status TEXT, next_retry_at INTEGER, "
                 "value TEXT NOT NULL)",
                 "CREATE INDEX outbox_due ON outbox (account_id, status, next_retry_at)"})
            exec(QString::fromLatin1(sql));
    }
    ~Plain()
    {
        // The order matters: prepared queries still refer to the connection, and members are
        // destroyed only after this body, so they are cleared by hand before the connection is
        // closed and removed.
        m_statements.clear();
        QSqlDatabase::database(m_name, false).close();
        QSqlDatabase::removeDatabase(m_name);
    }

    // For statements without values that run once, such as the schema, BEGIN and COMMIT. A failure
    // ends the program, so no timing is printed for work that was not done.
    void exec(const QString& sql)
    {
        QSqlQuery q(QSqlDatabase::database(m_name, false));
        if (!q.exec(sql))
            qFatal("%s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
    }
    // Prepares each SQL text once and returns the same query for it from then on, so the timings
    // leave out repeated parsing. The reference stays valid while other statements are added,
    // which lets index() hold two at once. Earlier bindings remain, so a caller binds every
    // placeholder again.
    QSqlQuery& prepared(const QString& sql)
    {
        auto& q = m_statements[sql];
        if (!q) {
            q = std::make_unique<QSqlQuery>(QSqlDatabase::database(m_name, false));
            // Has to be set before the query is executed; the rows are then read once in order and
            // Qt need not cache them.
            q->setForwardOnly(true);
            if (!q->prepare(sql))
                qFatal("%s: %s", qPrintable(sql), qPrintable(q->lastError().text()));
        }
        return *q;
    }
    static void run(QSqlQuery& q)
    {
        if (!q.exec())
            qFatal("plain statement failed: %s", qPrintable(q.lastError().text()));
    }

    // Opens no transaction of its own, so outside one each call is its own commit. A document with
    // a key already present replaces the old row.
    void upsert(const OfflineDocument& document)
    {
        const QString name = jsonString(document.data, "name");
        const QString productName = jsonString(document.data, "product_name");
        QSqlQuery& put = prepared(QStringLiteral(
            "INSERT OR REPLACE INTO documents (key, location_id, deleted, name_lower, product_name_lower, name, "
            "product_name, value) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"));
        put.bindValue(0, document.key());
        put.bindValue(1, document.data["location_id"].get<int>());
        put.bindValue(2, int(document.meta.deleted));
        // Lowercased here and not in SQL, because SQLite's built-in lower() changes only ASCII
        // letters and would leave a "Đ" or "Ơ" as it is.
        put.bindValue(3, name.toLower());
        put.bindValue(4, productName.toLower());
        put.bindValue(5, name);
        put.bindValue(6, productName);
        put.bindValue(7, jsonToQString(document.toJson()));
        run(put);
    }

    // Takes the half-open range from begin up to, but not including, end. It must not be called
    // inside a transaction, since SQLite does not nest BEGIN.
    void index(const OfflineDocument* begin, const OfflineDocument* end)
    {
        exec(QStringLiteral("BEGIN"));
        QSqlQuery& code = prepared(QStringLiteral("INSERT OR REPLACE INTO barcodes (code, id) VALUES (?, ?)"));
        // A name can yield a prefix that is already stored for the same id; OR IGNORE skips that
        // pair, where a plain INSERT would fail on the primary key.
        QSqlQuery& prefix = prepared(QStringLiteral("INSERT OR IGNORE INTO prefixes (prefix, id) VALUES (?, ?)"));
        for (const OfflineDocument* document = begin; document != end; ++document) {
            code.bindValue(0, QStringLiteral("product:") + BarcodeIndexer::normalize(jsonString(document->data, "barcode")));
            code.bindValue(1, document->id);
            run(code);
            for (const QString& p : NameIndexer::buildPrefixes(tokenize(normalizeText(jsonString(document->data, "name"))))) {
                prefix.bindValue(0, QStringLiteral("product:") + p);
                prefix.bindValue(1, document->id);
                run(prefix);
            }
        }
        exec(QStringLiteral("COMMIT"));
    }

    std::vector<OfflineDocument> search(qint64 storeId, const QString& query)
    {
        const QString lower = query.toLower();
        // Compares the first characters of each name with the whole query: for "cà p" the length
        // is 4, and "cà phê sữa đá" is cut to "cà p", a hit. Accents count, so "ca" does not find
        // "cà phê". The key as last sort column gives products of one name a fixed order, and so a
        // fixed choice of the 100 kept.
        QSqlQuery& q = prepared(QStringLiteral(
            "SELECT value FROM documents WHERE location_id = ? AND deleted = 0 "
            "AND (substr(name_lower, 1, ?) = ? OR substr(product_name_lower, 1, ?) = ?) "
            "ORDER BY product_name, name, key LIMIT 100"));
        q.bindValue(0, storeId);
        q.bindValue(1, lower.size());
        q.bindValue(2, lower);
        q.bindValue(3, lower.size());
        q.bindValue(4, lower);
        run(q);
        std::vector<OfflineDocument> found;
        while (q.next())
            found.push_back(OfflineDocument::fromJson(*tryParseJson(q.value(0).toString())));
        // Lets go of the result but keeps the statement prepared for the next search.
        q.finish();
        return found;
    }

    // A plain INSERT, so a second event with the same id ends the program. The status and retry
    // time are stored both as columns, for claim() to select by, and inside the JSON, so a change
    // has to be written to both.
    void addEvent(const OutboxEvent& event)
    {
        QSqlQuery& q = prepared(QStringLiteral(
            "INSERT INTO outbox (key, account_id, status, next_retry_at, value) VALUES (?, ?, ?, ?, ?)"));
        q.bindValue(0, event.id);
        q.bindValue(1, event.accountId);
        q.bindValue(2, outboxStatusName(event.status));
        q.bindValue(3, event.nextRetryAt);
        q.bindValue(4, jsonToQString(event.toJson()));
        run(q);
    }

    // claimBatch on the plain table: the due events by the index, oldest retry first, each
    // then written back as in flight.
    size_t claim(const QString& account, qint64 now)
    {
        exec(QStringLiteral("BEGIN"));
        // Claimed events no longer match this status test, so each call takes the next ones: the
        // first call gets events 0 to 49, the second 50 to 99.
        QSqlQuery& due = prepared(QStringLiteral(
            "SELECT key, value FROM outbox WHERE account_id = ? AND status IN ('pending', 'failed') "
            "AND next_retry_at <= ? ORDER BY next_retry_at, key LIMIT 50"));
        due.bindValue(0, account);
        due.bindValue(1, now);
        run(due);
        // All rows are read and the query finished before the first update, because the updates
        // change the very column the query selects by, and SQLite does not define whether a
        // running SELECT sees such changes.
        std::vector<OutboxEvent> events;
        while (due.next())
            events.push_back(OutboxEvent::fromJson(*tryParseJson(due.value(1).toString())));
        due.finish();
        QSqlQuery& update = prepared(QStringLiteral("UPDATE outbox SET status = ?, value = ? WHERE key = ?"));
        for (const OutboxEvent& event : events) {
            const OutboxEvent inflight = event.withStatus(OutboxStatus::inflight, now);
            update.bindValue(0, outboxStatusName(inflight.status));
            update.bindValue(1, jsonToQString(inflight.toJson()));
            update.bindValue(2, inflight.id);
            run(update);
        }
        exec(QStringLiteral("COMMIT"));
        return events.size();
    }

    // Every row of the outbox read once, as anything that looks at all events must.
    qint64 scanOutbox()
    {
        // Both columns are fetched and converted to text for each row, so the scan pays for
        // reading the values and not just for stepping over rows.
        QSqlQuery& q = prepared(QStringLiteral("SELECT key, value FROM outbox"));
        run(q);
        qint64 bytes = 0;
        while (q.next())
            bytes += q.value(0).toString().size() + q.value(1).toString().size();
        q.finish();
        return bytes;
    }

private:
    static inline int s_count = 0;
    QString m_name;
    std::map<QString, std::unique_ptr<QSqlQuery>> m_statements;
};

// Builds event i so that all kEvents are due: the retry times run from kNow - 10000 to kNow - 1,
// one second apart, which makes the oldest-first order the order of i. The status keeps its
// default from OutboxEvent.
OutboxEvent makeEvent(int i)
{
    OutboxEvent event;
    // Padded with zeros to 19 digits, so sorting the ids as text gives the order of i; unpadded,
    // "E10" would come before "E9".
    event.id = QStringLiteral("E%1").arg(i, 19, 10, QLatin1Char('0'));
    event.accountId = kAccount;
    event.entity = QStringLiteral("invoice");
    event.entityId = event.id;
    event.payload = Json{{"location_id", 5},
                         {"customer_name", "Khách lẻ"},
                         {"total_amount", 125000},
                         {"payment_method", "cash"},
                         {"items", Json::array({{{"product_id", "100005"}, {"quantity", 2}, {"price", 35000}},
                                                {{"product_id", "100017"}, {"quantity", 1}, {"price", 55000}}})}};
    event.createdAt = kNow - kEvents + i;
    event.updatedAt = event.createdAt;
    event.nextRetryAt = event.createdAt;
    event.idempotencyKey = QStringLiteral("invoice|create|TX%1").arg(i);
    return event;
}

// Stands still at kNow, the same time main() passes to the plain claim, so both sides judge what
// is due by one moment whenever the benchmark is run.
struct FixedClock final : Clock {
    QDateTime now() const override { return QDateTime::fromSecsSinceEpoch(kNow, QTimeZone::utc()); }
    QTimeZone localTimeZone() const override { return QTimeZone::utc(); }
};

// Takes seconds and prints milliseconds: 0.012 against 0.008 gives 12.00 ms, 8.00 ms and a ratio
// of 1.50. The goal is only printed beside it; missing it does not change the exit code.
void printRatio(const char* what, double ours, double floor, const char* goal)
{
    std::printf("  %-34s %9.2f ms  %9.2f ms  %7.2f   %s\n", what, ours * 1000, floor * 1000, ours / floor, goal);
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Declared ahead of the stores that are given it, so it is destroyed after them.
    FixedClock clock;
    // Builds the documents now; otherwise the first timed upsert would include making all 50,000.
    products();

    // Each run upserts into new files, ours and the plain one in turn; the last pair stays
    // for the searches and claims.
    QTemporaryDir dir;
    // Declared after the temporary directory, so the databases are gone before it deletes their
    // files.
    std::shared_ptr<DocumentDatabase> db;
    std::optional<DocumentStore> documentStore;
    std::unique_ptr<Plain> plainStore;
    std::vector<double> upsertOursRuns;
    std::vector<double> upsertPlainRuns;
    for (int run = 0; run < 3; ++run) {
        // The stores of the previous run go first, then the database under them is closed. Nothing
        // is reset after the last run, which leaves its pair filled for the rest of main().
        documentStore.reset();
        plainStore.reset();
        if (db)
            db->close();
        db = DocumentDatabase::open(dir.filePath(QStringLiteral("offline%1.db").arg(run)));
        documentStore.emplace(db, clock);
        IndexStore index(db);
        plainStore = std::make_unique<Plain>(dir.filePath(QStringLiteral("plain%1.db").arg(run)));
        // Only the writing is timed; opening the files and creating the tables happened above.
        upsertOursRuns.push_back(secondsOf([&] {
            for (int start = 0; start < kDocuments; start += kPage) {
                std::vector<IndexStore::Document> page;
                for (int i = start; i < std::min(start + kPage, kDocuments); ++i) {
                    const OfflineDocument& document = products()[size_t(i)];
                    documentStore->upsert(document);
                    page.push_back({document.data, document.entity, document.id});
                }
                index.indexDocuments(page);
            }
        }));
        upsertPlainRuns.push_back(secondsOf([&] {
            for (int start = 0; start < kDocuments; start += kPage) {
                const int end = std::min(start + kPage, kDocuments);
                for (int i = start; i < end; ++i)
                    plainStore->upsert(products()[size_t(i)]);
                // The end is formed by pointer arithmetic because on the last page it is 50,000,
                // one past the last element, which operator[] may not be asked for.
                plainStore->index(&products()[size_t(start)], products().data() + end);
            }
        }));
    }
    // Sorts its own copy and takes the middle, the second of 3 values. It needs at least one
    // value. medianOf() does not fit here, since the two upserts take turns within one loop.
    const auto median = [](std::vector<double> times) {
        std::sort(times.begin(), times.end());
        return times[times.size() / 2];
    };
    const double upsertOurs = median(upsertOursRuns);
    const double upsertPlain = median(upsertPlainRuns);
    DocumentStore& documents = *documentStore;
    Plain& plain = *plainStore;

    // Times one query on both sides in store 5 and leaves the number of hits in the caller's
    // variable. Differing counts end the program, as the times would then cover different work;
    // only the counts are compared, not the documents.
    const auto searchTimes = [&](const QString& query, size_t& hits) {
        const double ours = medianOf(3, [&] { return secondsOf([&] { hits = documents.searchProducts(5, query).size(); }); });
        size_t plainHits = 0;
        const double floor = medianOf(3, [&] { return secondsOf([&] { plainHits = plain.search(5, query).size(); }); });
        if (plainHits != hits)
            qFatal("the two searches disagree: %zu and %zu hits", hits, plainHits);
        return std::pair{ours, floor};
    };
    struct Search {
        QString query;
        size_t hits = 0;
        double ours = 0;
        double floor = 0;
    };
    // Each of these matches at least 250 products in store 5, so the plain search always fills its
    // limit of 100. "cà p", for one, matches 100 of the 2,000 names; the store's 5,000 products
    // repeat half of those three times and half twice, 150 + 100.
    std::vector<Search> searches{{QStringLiteral("c")}, {QStringLiteral("cà")}, {QStringLiteral("cà p")},
                                 {QStringLiteral("trà s")}};
    for (Search& search : searches)
        std::tie(search.ours, search.floor) = searchTimes(search.query, search.hits);

    OutboxStore outbox(db, clock);
    // One transaction around all events spares a commit for each; this filling is not timed.
    db->transaction([&] {
        for (int i = 0; i < kEvents; ++i)
            outbox.enqueue(makeEvent(i));
    });
    plain.exec(QStringLiteral("BEGIN"));
    for (int i = 0; i < kEvents; ++i)
        plain.addEvent(makeEvent(i));
    plain.exec(QStringLiteral("COMMIT"));
    size_t claimed = 0;
    size_t plainClaimed = 0;
    // Every run changes the outbox, so the three runs claim different events. With batches of 50
    // out of 10,000, each run still finds a full batch due.
    const double claim = medianOf(3, [&] { return secondsOf([&] { claimed = outbox.claimBatch(kAccount).size(); }); });
    const double plainClaim = medianOf(3, [&] { return secondsOf([&] { plainClaimed = plain.claim(kAccount, kNow); }); });
    if (claimed != plainClaimed)
        qFatal("the two claims disagree: %zu and %zu events", claimed, plainClaimed);
    const double scan = medianOf(3, [&] { return secondsOf([&] { plain.scanOutbox(); }); });

    std::printf("\n%d product documents (%zu bytes on average), %d stores, %d outbox events\n", kDocuments,
                size_t(jsonToBytes(products()[kDocuments / 2].toJson()).size()), kStores, kEvents);
    std::printf("  %-34s %12s  %12s  %7s   %s\n", "", "offline store", "plain SQLite", "ratio", "goal");
    printRatio("upsert + index, 50,000 documents", upsertOurs, upsertPlain, "at most 3");
    for (const Search& search : searches)
        printRatio(qPrintable(QStringLiteral("searchProducts \"%1\" (%2 hits)").arg(search.query).arg(search.hits)),
                   search.ours, search.floor, "at most 1.5");
    printRatio(qPrintable(QStringLiteral("claimBatch (%1) vs plain claim").arg(claimed)), claim, plainClaim,
               "at most 1");
    printRatio(qPrintable(QStringLiteral("claimBatch (%1) vs outbox scan").arg(claimed)), claim, scan,
               "well under 1");
    std::printf("\n");
    return 0;
}
