// Pulling a 50,000-product catalogue (100 pages of 500, products of about 1 KB as stored, in
// 10 stores) from the fake back office on loopback into an empty offline database, search
// indexes included, against the plain SQLite insert of the same rows. The back office
// answers each page from a reply made beforehand, so that the figure is the client's.
// Medians of 3 runs of each; prints the ratio and the peak memory. Run it pinned to one
// core (taskset -c N).
//
//   cmake --preset bench && cmake --build --preset bench --target sync_pull_bench
//   build/bench/bench/sync_pull_bench
#include "backoffice/fake_back_office.h"
#include "core/account/session_expired_coordinator.h"
#include "core/constants/environment.h"
#include "core/offline/document_store.h"
#include "core/offline/index_store.h"
#include "core/offline/offline_module.h"
#include "core/offline/sync_state_store.h"
#include "core/sync/pull_runner.h"
#include "core/sync/sync_api.h"
#include "platform/time/timer_factory.h"
#include "signed_in_back_office.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLoggingCategory>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QVariant>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace brix;

namespace {

// The "100 pages of 500" in the final report is fixed text, so a change to this count has to be
// carried over there by hand. Pages asked for past the end also report this number as their total.
constexpr int kProducts = 50000;

// Ten entries, to match the i % 10 that picks one in productRow.
const char* kNames[] = {"Cà phê sữa", "Trà đào cam sả", "Bánh mì thịt", "Nước cam", "Sinh tố bơ",
                        "Cà phê đen", "Trà sữa trân châu", "Bánh bao", "Nước chanh", "Cacao nóng"};

constexpr int kStores = 10;

// About 1 KB as stored, in one of 10 stores, as the offline store bench's products.
Json productRow(int i)
{
    // Ids run from 100000 to 149999. They must stay distinct, because the plain insert uses them
    // in its primary key.
    const std::string id = std::to_string(100000 + i);
    const std::string name = std::string(kNames[i % 10]) + " " + std::to_string(i);
    // "893" and ten digits make 13 characters: product 7 gets 8931000000007. The sum stays below
    // the limit of a 32-bit int for this catalogue.
    const std::string barcode = "893" + std::to_string(1000000000 + i);
    // Prices go from 15000 to 64000 and start again every 50 products.
    const int price = 15000 + (i % 50) * 1000;
    // Row 12, for example, has id 100012, the name "Bánh mì thịt 12", store 2 and price 27000,
    // with its larger unit at 33000. The nullptr barcode becomes a JSON null, so the rows carry an
    // empty field as well.
    return Json{{"product_id", id},
                {"product_code", "SP" + id},
                {"product_name", name},
                {"barcode", barcode},
                {"location_id", i % kStores},
                {"price", price},
                {"cost_price", price * 0.6},
                {"vat_rate", 8},
                {"unit_name", "Ly"},
                {"category_name", "Đồ uống"},
                {"is_active", true},
                {"disp_status", "1"},
                {"description", "Món " + name + " pha theo công thức riêng của quán, dùng nóng hoặc lạnh, "
                                "có thể thêm topping theo yêu cầu của khách."},
                {"image_url", "https://cdn.example.vn/products/" + id + ".jpg"},
                {"units", Json::array({{{"unit_id", 1}, {"unit_name", "Ly nhỏ"}, {"price", price}, {"barcode", barcode}},
                                       {{"unit_id", 2}, {"unit_name", "Ly lớn"}, {"price", price + 6000}, {"barcode", nullptr}}})},
                {"reg_dttm", "2024-01-05 10:00:00"},
                {"upd_dttm", "2024-05-01 10:00:00"}};
}

// Peak resident memory of the process so far, in MiB (Linux).
double peakMiB()
{
    // Without a readable /proc the result is 0, and the report then shows zeros instead of
    // stopping the run.
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    // The matching line looks like "VmHWM:   204800 kB": dropping the six characters of the label
    // and trimming leaves "204800 kB", whose first word divided by 1024 gives 200 MiB.
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    }
    return 0;
}

// Takes a copy, so sorting leaves the caller's order alone. The list must not be empty; for an
// even count the upper of the two middle values is returned.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The pages as the back office's pull route sends them, made once.
std::vector<QByteArray> preparedPages(const Json& rows, int pageSize)
{
    std::vector<QByteArray> pages;
    // The last page takes whatever is left: 1,200 rows in pages of 500 would give 500, 500 and
    // 200.
    for (size_t start = 0; start < rows.size(); start += size_t(pageSize)) {
        Json page = Json::array();
        for (size_t i = start; i < std::min(rows.size(), start + size_t(pageSize)); ++i)
            page.push_back(rows[i]);
        // The total sent with each page is that of the whole catalogue, not of the page. Only the
        // body is kept, as the route wraps it in a fresh reply.
        pages.push_back(testing::FakeReply::envelope(page, true, QStringLiteral("Success"), qint64(rows.size())).body);
    }
    return pages;
}

// The baseline of the ratio. The clock covers building the keys, dumping the JSON, the inserts and
// the commit, but not opening the file or creating the table.
double plainInsertMs(const QString& path, const Json& rows)
{
    // Each run needs an empty file: with the previous one still there, every key would already
    // exist and the inserts would fail. The -wal and -shm files belong to the old database and
    // have to go with it.
    QFile::remove(path);
    QFile::remove(path + QStringLiteral("-wal"));
    QFile::remove(path + QStringLiteral("-shm"));
    auto db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("plain"));
    db.setDatabaseName(path);
    db.open();
    QSqlQuery query(db);
    // The offline database's own settings.
    query.exec(QStringLiteral("PRAGMA journal_mode=WAL"));
    query.exec(QStringLiteral("PRAGMA synchronous=NORMAL"));
    query.exec(QStringLiteral("PRAGMA wal_autocheckpoint=4000"));
    query.exec(QStringLiteral("CREATE TABLE documents (key TEXT PRIMARY KEY, value TEXT NOT NULL)"));
    QElapsedTimer timer;
    timer.start();
    // One transaction around all rows; otherwise SQLite would commit after each insert and the
    // floor would be far slower.
    db.transaction();
    // Prepared once and executed per row; after each exec the bound values start again at the
    // first placeholder.
    query.prepare(QStringLiteral("INSERT INTO documents (key, value) VALUES (?, ?)"));
    for (const Json& row : rows) {
        query.addBindValue(QStringLiteral("product:") + toQString(row["product_id"].get<std::string>()));
        query.addBindValue(toQString(row.dump()));
        if (!query.exec())
            std::fprintf(stderr, "insert failed: %s\n", qPrintable(query.lastError().text()));
    }
    // Inside the timed part, since the commit is part of the cost of storing the rows.
    db.commit();
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    // Qt wants no query or database handle left on a connection when it is removed, hence the
    // order: drop the query, close, drop the handle, then remove the name. The next run can then
    // add "plain" again.
    query = QSqlQuery();
    db.close();
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("plain"));
    return ms;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // 100 pages of request logging would time the terminal.
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false\ndefault.debug=false"));
    // Must come before any standard path is looked up: it sends them to test locations, away from
    // the user's own application data.
    QStandardPaths::setTestModeEnabled(true);
    QTemporaryDir dir;

    std::vector<double> pulls;
    std::vector<double> plains;
    int pulled = 0;
    double peakBefore = 0, peakAfter = 0;
    // Built before the first memory reading, so the catalogue itself is not counted as growth
    // during the pull.
    Json rows = Json::array();
    for (int i = 0; i < kProducts; ++i)
        rows.push_back(productRow(i));
    {
        testing::SignedInBackOffice office;
        office.signIn();
        // Cut with the client's own page size, so that page N here is the page N it asks for. The
        // route below holds these by reference, so they must outlive the last request.
        const std::vector<QByteArray> pages = preparedPages(rows, SyncApi::pageSize);
        office.server->route(QStringLiteral("GET"), QStringLiteral("/api/product"),
                             [&pages](const testing::RecordedRequest& request, testing::FakeDataStore&) {
                                 // Page numbers start at 1, and a missing or unreadable one
                                 // becomes 0. Page 1 sends pages[0]; page 0 or 101 gets an empty
                                 // list.
                                 const int page = request.queryItems.value(QStringLiteral("params[paging][pageNumber]")).toInt();
                                 if (page < 1 || size_t(page) > pages.size())
                                     return testing::FakeReply::envelope(Json::array(), true, QStringLiteral("Success"),
                                                                         qint64(kProducts));
                                 return testing::FakeReply::raw(pages[size_t(page - 1)], "application/json; charset=utf-8");
                             });

        OfflineModule offline;
        const QString account = QStringLiteral("bench");
        auto api = std::make_shared<BrixSyncApi>(office.container->read(apiClientRegistryProvider),
                                                 QtTimerFactory::instance());
        api->setAccountId(QStringLiteral("1"));
        // Copied out, because the registry is a temporary that is gone after this statement. The
        // lookup is dereferenced directly, so "product" must be registered.
        const SyncSpec spec = *createDefaultRegistry().find(QStringLiteral("product"));

        for (int run = 0; run < 3; ++run) {
            // Deleted before opening, so that each run pulls into an empty database; the runner
            // takes its stores only after the account is open.
            offline.deleteDatabase(account);
            offline.openForAccount(account);
            PullRunner runner(offline.syncStateStore(), offline.indexStore(), api, offline.documentStore(),
                              SystemClock::instance());
            // Read around the first run only: the peak never falls by itself, so later runs would
            // start from a mark the first one had already raised.
            if (run == 0)
                peakBefore = peakMiB();
            QElapsedTimer timer;
            timer.start();
            PullResult result;
            bool done = false;
            // The coroutine reaches its captures through this lambda object, so it is kept in a
            // named variable that lives until the loop below has finished.
            auto pull = [&]() -> QCoro::Task<> {
                auto task = runner.pullEntity(account, true, spec);
                result = co_await task;
                done = true;
            };
            auto running = pull();
            // Sleeps until there is an event instead of spinning; a pull that finished at once
            // never enters the loop.
            while (!done)
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
            pulls.push_back(double(timer.nsecsElapsed()) / 1e6);
            if (run == 0)
                peakAfter = peakMiB();
            pulled = result.mergedCount;
            if (!result.success)
                std::fprintf(stderr, "pull failed: %s\n", qPrintable(result.errorMessage.value_or(QString())));
            // Closed before its files are deleted. The plain insert then follows in the same
            // round, so both figures see similar machine load.
            offline.closeCurrent();
            offline.deleteDatabase(account);
            plains.push_back(plainInsertMs(dir.filePath(QStringLiteral("plain.db")), rows));
        }
    }
    const double pullMs = median(pulls);
    const double plainMs = median(plains);

    std::printf("pull of %d products (100 pages of 500, indexes included), median of 3: %.0f ms\n", pulled, pullMs);
    std::printf("plain SQLite insert of the same rows, median of 3:                   %.0f ms\n", plainMs);
    // Pulls of 3000 ms against inserts of 1200 ms would print 2.50. The goal is only printed: the
    // exit code is 0 whatever the figures, and a failed pull shows on stderr.
    std::printf("ratio: %.2f (goal: at most 3)\n", pullMs / plainMs);
    std::printf("peak memory: %.0f MiB before the first pull (catalogue made), %.0f MiB after "
                "(+%.0f MiB during the pull)\n",
                peakBefore, peakAfter, peakAfter - peakBefore);
    return 0;
}
