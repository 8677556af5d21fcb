// DocumentDatabase against plain SQLite: 50,000 product-like documents (about 1 KB each)
// written in one transaction (into a store with the offline document store's indexes), and
// a filtered find over them. The summary gives medians of 3; run it pinned to one core
// (taskset -c N).
//
//   cmake --preset bench -B build/storage-bench
//   cmake --build build/storage-bench --target document_database_bench
//   build/storage-bench/bench/document_database_bench
#include "platform/storage/document_database.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

using brix::DocumentDatabase;
using brix::DocumentRecord;
using brix::Json;
using brix::RecordFilter;

namespace {

constexpr int kDocuments = 50000;
// Each store gets every tenth document, 5,000 of them.
constexpr int kStores = 10;

const char* kNames[] = {"Cà phê sữa", "Trà đào", "Bánh mì thịt", "Nước cam", "Sinh tố bơ",
                        "Cà phê đen", "Trà sữa", "Bánh bao", "Nước chanh", "Cacao"};

// Builds the documents from the index alone, so each run writes the same data. Name and store both
// follow i % 10 and therefore go together: document 15 belongs to store 5 and is named "Cà phê đen
// 15".
std::vector<DocumentRecord> makeDocuments()
{
    std::vector<DocumentRecord> docs;
    docs.reserve(kDocuments);
    // Padding that brings a document to a realistic size without adding more fields.
    const std::string description(520, 'd');
    for (int i = 0; i < kDocuments; ++i) {
        const std::string name = std::string(kNames[i % 10]) + " " + std::to_string(i);
        Json data = {{"id", i},
                     {"name", name},
                     {"product_name", name},
                     {"barcode", "893" + std::to_string(1000000000 + i)},
                     {"location_id", i % kStores},
                     {"price", 15000 + (i % 50) * 1000},
                     {"cost", 9000.0 + i % 7},
                     {"unit", "ly"},
                     {"category", {{"id", i % 12}, {"name", "Đồ uống"}}},
                     {"tags", {"hot", "new"}},
                     {"description", description},
                     {"upd_dttm", "2025-01-01T08:00:00"}};
        Json doc = {{"entity", "product"},
                    {"id", std::to_string(i)},
                    {"data", std::move(data)},
                    {"meta", {{"createdAt", 1735689600}, {"updatedAt", 1735689600 + i}, {"deleted", false}}},
                    {"sync", {{"state", "synced"}, {"serverUpdatedAt", 1735689600}, {"lastSyncAt", 1735689600}}}};
        docs.push_back({QStringLiteral("product:%1").arg(i), std::move(doc)});
    }
    return docs;
}

// Built on the first call and kept for the whole process. That first call is expensive, so it must
// happen outside a timed stretch.
const std::vector<DocumentRecord>& documents()
{
    static const auto docs = makeDocuments();
    return docs;
}

// The same rows as text, the way a plain SQLite program would hold them.
const std::vector<std::pair<QString, QString>>& plainRows()
{
    static const auto rows = [] {
        std::vector<std::pair<QString, QString>> r;
        for (const auto& d : documents())
            r.emplace_back(d.key, brix::jsonToQString(d.value));
        return r;
    }();
    return rows;
}

// The indexed fields of a document as a plain program would keep them in columns.
struct PlainKeys {
    int locationId = 0;
    QString nameLower;
    QString productNameLower;
};

const std::vector<PlainKeys>& plainKeys()
{
    // Reading the fields and lower-casing them happens here, ahead of the clock, so the indexed
    // plain insert is charged only for storing the values. Entry i belongs to document i, as in
    // plainRows().
    static const auto keys = [] {
        std::vector<PlainKeys> k;
        for (const auto& d : documents()) {
            const Json& data = d.value["data"];
            k.push_back({data["location_id"].get<int>(), brix::toQString(data["name"].get<std::string>()).toLower(),
                         brix::toQString(data["product_name"].get<std::string>()).toLower()});
        }
        return k;
    }();
    return keys;
}

// withIndexes: the table also has the entity, store and lower-cased names in columns, with
// the two indexes the product search needs on a table of one store field.
double plainInsertSeconds(const QString& file, bool withIndexes = false)
{
    const QString name = QStringLiteral("plain_bench");
    double seconds = 0;
    {
        // The database handle and its queries live in this inner block because removeDatabase()
        // below needs them destroyed first; Qt otherwise warns that the connection is still in use
        // and its queries stop working.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(file);
        db.open();
        QSqlQuery q(db);
        q.exec(QStringLiteral("PRAGMA journal_mode=WAL"));
        q.exec(QStringLiteral("PRAGMA synchronous=NORMAL"));
        q.exec(QStringLiteral("PRAGMA wal_autocheckpoint=4000"));  // as DocumentDatabase
        if (withIndexes) {
            q.exec(QStringLiteral("CREATE TABLE plain (key TEXT PRIMARY KEY NOT NULL, entity TEXT, location_id INTEGER, "
                                  "name_lower TEXT, product_name_lower TEXT, value TEXT NOT NULL)"));
            // The columns compared for equality come first and the name last, so one store's
            // products lie together in name order and a name prefix is a single range of the
            // index.
            q.exec(QStringLiteral("CREATE INDEX plain_name ON plain (entity, location_id, name_lower)"));
            q.exec(QStringLiteral("CREATE INDEX plain_product_name ON plain (entity, location_id, product_name_lower)"));
        } else {
            q.exec(QStringLiteral("CREATE TABLE plain (key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL)"));
        }
        QElapsedTimer timer;
        timer.start();
        // One explicit transaction around all rows. Without it SQLite would commit after each
        // insert, and the figure would mostly show the price of commits.
        q.exec(QStringLiteral("BEGIN"));
        QSqlQuery insert(db);
        // Both statements name key and value first, so positions 0 and 1 are bound alike in either
        // form. The order follows this column list, not the order in CREATE TABLE.
        insert.prepare(withIndexes ? QStringLiteral("INSERT INTO plain (key, value, entity, location_id, name_lower, "
                                                    "product_name_lower) VALUES (?, ?, ?, ?, ?, ?)")
                                   : QStringLiteral("INSERT INTO plain (key, value) VALUES (?, ?)"));
        const QString entity = QStringLiteral("product");
        for (size_t i = 0; i < plainRows().size(); ++i) {
            const auto& [key, value] = plainRows()[i];
            insert.bindValue(0, key);
            insert.bindValue(1, value);
            if (withIndexes) {
                // Both lists are made by walking documents() in order, so the same index gives the
                // columns of the same row.
                const PlainKeys& k = plainKeys()[i];
                insert.bindValue(2, entity);
                insert.bindValue(3, k.locationId);
                insert.bindValue(4, k.nameLower);
                insert.bindValue(5, k.productNameLower);
            }
            // A failed insert ends the program, since a run with missing rows would look faster
            // than it is.
            if (!insert.exec())
                qFatal("plain insert failed: %s", qPrintable(insert.lastError().text()));
        }
        // The commit is part of the measured time; creating the table and its indexes came before
        // the timer.
        q.exec(QStringLiteral("COMMIT"));
        seconds = timer.nsecsElapsed() / 1e9;
    }
    QSqlDatabase::removeDatabase(name);
    return seconds;
}

// The indexes the offline document store declares on its "documents" store.
void declareDocumentIndexes(DocumentDatabase& db)
{
    // Two spellings of the store field times two name fields make four indexes. The documents made
    // here carry data.location_id and no data.locationId.
    for (const char* store : {"data.location_id", "data.locationId"}) {
        for (const char* name : {"data.name", "data.product_name"}) {
            db.declareIndex(QStringLiteral("documents"),
                            QStringLiteral("entity_%1_%2").arg(QString::fromLatin1(store).mid(5), QString::fromLatin1(name).mid(5)),
                            {brix::IndexKey::value(QStringLiteral("entity")),
                             brix::IndexKey::value(QString::fromLatin1(store)).onlyPresent(),
                             brix::IndexKey::lowerCasedText(QString::fromLatin1(name)).onlyPresent()});
        }
    }
}

double documentPutSeconds(const QString& file)
{
    // Opening the file and declaring the indexes stay outside the clock, as creating the table
    // does in plainInsertSeconds(), so the two results can be compared.
    auto db = DocumentDatabase::open(file);
    declareDocumentIndexes(*db);
    auto store = db->store(QStringLiteral("documents"));
    QElapsedTimer timer;
    timer.start();
    store.putMany(documents());
    const double seconds = timer.nsecsElapsed() / 1e9;
    // Closed after the time is taken and before the caller's temporary directory is removed.
    db->close();
    return seconds;
}

// Products of store 5 whose lower-cased name starts with "cà phê".
RecordFilter searchFilter()
{
    // Must be written in lower case, because it is compared with the lower-cased name.
    const QString prefix = QStringLiteral("cà phê");
    // Both parts must hold. Store 5 holds documents 5, 15, 25 and so on, all named "Cà phê đen"
    // plus a number, so the prefix keeps all 5,000 of them.
    return RecordFilter::equals(QStringLiteral("data.location_id"), 5)
           && RecordFilter::custom([prefix](const DocumentRecord& r) {
                  const Json* name = brix::jsonAtPath(r.value, QStringLiteral("data.name"));
                  // A missing name or one that is not text fails the match here, before
                  // get<std::string>() could throw on it.
                  return name && name->is_string()
                         && brix::toQString(name->get<std::string>()).toLower().startsWith(prefix);
              });
}

// The benchmark's own clock runs over the whole call, including opening the file and creating the
// table, and over removal of the directory at the end of each pass. The seconds returned cover the
// transaction alone and are used only by printSummary().
void BM_PlainSqliteInsert(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir dir;
        state.ResumeTiming();
        benchmark::DoNotOptimize(plainInsertSeconds(dir.filePath("plain.db")));
    }
    state.SetItemsProcessed(state.iterations() * kDocuments);
}

// Timed in the same way as the plain insert: opening, declaring the four indexes and closing all
// count here, unlike in the summary.
void BM_DocumentDatabasePutMany(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir dir;
        state.ResumeTiming();
        benchmark::DoNotOptimize(documentPutSeconds(dir.filePath("docs.db")));
    }
    state.SetItemsProcessed(state.iterations() * kDocuments);
}

// The store is filled once before the loop, so the passes time only the search. No indexes are
// declared on it, unlike the store that documentPutSeconds() writes.
void BM_DocumentDatabaseFilteredFind(benchmark::State& state)
{
    QTemporaryDir dir;
    auto db = DocumentDatabase::open(dir.filePath("find.db"));
    auto store = db->store(QStringLiteral("documents"));
    store.putMany(documents());
    const auto filter = searchFilter();
    size_t found = 0;
    for (auto _ : state) {
        found = store.find(filter).size();
        benchmark::DoNotOptimize(found);
    }
    // Shown beside the time as a check on the filter; with the documents made here it should be
    // 5000.
    state.counters["found"] = double(found);
}

// Fixed pass counts keep the run short, since each insert pass writes all 50,000 documents.
BENCHMARK(BM_PlainSqliteInsert)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_DocumentDatabasePutMany)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_DocumentDatabaseFilteredFind)->Unit(benchmark::kMillisecond)->Iterations(5);

// Medians of alternating runs of both inserts, and the ratio the goal is about.
void printSummary()
{
    std::vector<double> plains;
    std::vector<double> indexedPlains;
    std::vector<double> puts;
    // This also builds documents(), which putMany() reads inside its own timed stretch.
    plainRows();  // made before the clock starts
    plainKeys();
    // Each round runs all three writers in fresh files of one directory, so a change in the
    // machine's speed is spread over them.
    for (int run = 0; run < 3; ++run) {
        QTemporaryDir dir;
        plains.push_back(plainInsertSeconds(dir.filePath("plain.db")));
        indexedPlains.push_back(plainInsertSeconds(dir.filePath("indexed.db"), true));
        puts.push_back(documentPutSeconds(dir.filePath("docs.db")));
    }
    // Sorts the caller's list in place and takes the middle of exactly three values; another
    // number of runs needs another index.
    const auto median = [](std::vector<double>& v) {
        std::sort(v.begin(), v.end());
        return v[1];
    };
    const double plain = median(plains);
    const double indexedPlain = median(indexedPlains);
    const double docs = median(puts);
    QTemporaryDir dir;
    // A new store without declared indexes, as in BM_DocumentDatabaseFilteredFind. It is filled
    // before the timer starts, and the search runs once.
    auto db = DocumentDatabase::open(dir.filePath("find.db"));
    auto store = db->store(QStringLiteral("documents"));
    store.putMany(documents());
    QElapsedTimer timer;
    timer.start();
    const auto found = store.find(searchFilter()).size();
    const double find = timer.nsecsElapsed() / 1e9;

    std::printf("\n%d documents of %zu bytes on average, one transaction (medians of 3)\n", kDocuments,
                size_t(plainRows()[0].second.toUtf8().size()));
    std::printf("  plain SQLite insert        %8.1f ms\n", plain * 1000);
    std::printf("  the same, indexed          %8.1f ms  (name and product name indexes, values in columns)\n",
                indexedPlain * 1000);
    std::printf("  DocumentDatabase.putMany   %8.1f ms  (with the 4 document indexes)\n", docs * 1000);
    std::printf("  ratio to the indexed one   %8.2f  (goal: at most 1.2)\n", docs / indexedPlain);
    std::printf("  ratio to the plain one     %8.2f  (the indexes' own price included)\n", docs / plain);
    std::printf("  filtered find              %8.1f ms  (%zu of %d documents)\n\n", find * 1000, found,
                kDocuments);
}

}  // namespace

int main(int argc, char** argv)
{
    // Qt's SQL drivers are plugins, and loading them needs an application object.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // Runs before the registered benchmarks, so the cached documents, rows and keys already exist
    // and their making does not fall into the first timed pass.
    printSummary();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
