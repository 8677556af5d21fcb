/*
 * Runs CacheService over a memory layer and an on-disk box, with a fake clock that decides when
 * entries expire. getOrFetch() consults the store, runs the given fetch or not depending on the
 * strategy, and writes a new answer to both layers. Memory keeps the value in its C++ type, while
 * the box keeps JSON text, and many of the expectations follow from that difference. A new memory
 * layer over the same box plays the part of a restart.
 */
#include "../offline/offline_test_support.h"
#include "core/cache/cache_service.h"
#include "core/cache/composite_cache_store.h"
#include "core/cache/hive_cache_store.h"
#include "core/cache/memory_cache_store.h"
#include "platform/async/completion.h"
#include "platform/storage/box_store.h"
#include "task_wait.h"
#include "test_registry.h"

#include <QTest>

#include <memory>
#include <stdexcept>

using namespace brix;
using brix::testing::TemporaryAppPaths;

namespace {

// A record as a caller would cache it.
struct HomeConfig {
    QString layout;
    bool operator==(const HomeConfig&) const = default;
    // The conversion goes one way only: a record can be written to the box as JSON, but nothing
    // here turns that JSON back into a HomeConfig.
    Json toJson() const { return Json{{"layout", toStd(layout)}}; }
};

// Something the JSON encoder cannot write.
struct Opaque {
    int n = 0;
};

const CacheKey kKey = CacheKey::perAccount(QStringLiteral("42"));

// The order of the members matters: the temporary paths come before the box uses the documents
// folder, the clock before the stores that refer to it, and the box before newStore(), which
// shares it.
struct CacheFixture {
    TemporaryAppPaths paths;
    FakeClock clock{QDateTime(QDate(2026, 3, 1), QTime(8, 5, 9, 120), QTimeZone::utc())};
    std::shared_ptr<HiveCacheStore> box = std::make_shared<HiveCacheStore>(clock);
    std::shared_ptr<CompositeCacheStore> store = newStore();
    std::shared_ptr<CacheService> service = std::make_shared<CacheService>(store, clock);
    int fetches = 0;

    std::shared_ptr<CompositeCacheStore> newStore()
    {
        return std::make_shared<CompositeCacheStore>(std::make_shared<MemoryCacheStore>(clock), box);
    }

    // Makes a fetch that counts its calls. The coroutine reads its captures from the function
    // object, so that object has to live until the task has ended.
    template <class T>
    std::function<QCoro::Task<T>()> answer(T value)
    {
        return [this, value]() -> QCoro::Task<T> {
            ++fetches;
            co_return value;
        };
    }
    template <class T>
    std::function<QCoro::Task<T>()> failure()
    {
        return [this]() -> QCoro::Task<T> {
            // Counted before the throw, so a failed attempt is a fetch too.
            ++fetches;
            throw NetworkException(QStringLiteral("No internet connection"));
        };
    }
    template <class T>
    T get(std::function<QCoro::Task<T>()> fetch, CacheStrategy strategy = CacheStrategy::networkFirst)
    {
        return brix::testing::wait(service->getOrFetch<T>(std::move(fetch), kKey, {strategy, std::chrono::seconds(300)}));
    }
    void advance(int seconds) { clock.advance(std::chrono::seconds(seconds)); }

    // Reads the box directly, past both cache layers, so a test sees what is on disk without
    // changing what is in memory.
    std::optional<QString> boxText()
    {
        return BoxStore::open(AppPaths::documents(), QStringLiteral("quenta_cache"))->get(kKey.compositeKey());
    }
    void putBoxText(const QString& text)
    {
        BoxStore::open(AppPaths::documents(), QStringLiteral("quenta_cache"))->put(kKey.compositeKey(), text);
    }
};

// Turns the two expected kinds of failure into text. Any other exception passes through and fails
// the test.
template <class F>
QString failureOf(F&& call)
{
    try {
        call();
    } catch (const AppException& e) {
        return e.message();
    } catch (const PlainError& e) {
        return e.toString();
    }
    return QStringLiteral("<no failure>");
}

}  // namespace

class CacheServiceTest : public QObject {
    Q_OBJECT
private slots:
    void keysArePerAccount()
    {
        QCOMPARE(kKey.compositeKey(), QStringLiteral("CacheScope.perAccount|42|home|config"));
        QCOMPARE(CachePolicy::networkFirstWithTtl(), (CachePolicy{CacheStrategy::networkFirst, std::chrono::seconds(300)}));
    }

    void networkFirstFetchesAndWritesBothLayers()
    {
        CacheFixture f;
        QCOMPARE(f.get(f.answer(HomeConfig{"grid"})), HomeConfig{"grid"});
        // The clock stands at 08:05:09.120 UTC, and the text is seven hours ahead, without a zone.
        // The expiry is 300 seconds after the creation: 15:05:09 becomes 15:10:09.
        QCOMPARE(f.boxText(), QStringLiteral(R"({"value":{"layout":"grid"},"createdAt":"2026-03-01T15:05:09.120",)"
                                             R"("expiresAt":"2026-03-01T15:10:09.120"})"));
        // Only 100 of the 300 seconds have passed, so the entry is still valid, and yet network
        // first asks again and overwrites it.
        f.advance(100);
        QCOMPARE(f.get(f.answer(HomeConfig{"list"})), HomeConfig{"list"});  // still fetches
        QCOMPARE(f.fetches, 2);
        QVERIFY(f.boxText()->contains(QStringLiteral("list")));
    }

    void failingFetchFallsBackToTheValidEntry()
    {
        CacheFixture f;
        f.get(f.answer(HomeConfig{"grid"}));
        // At 299 seconds the entry still stands in for the failed fetch. Two more make 301, past
        // the limit of 300, and the error of the fetch itself comes out.
        f.advance(299);
        QCOMPARE(f.get(f.failure<HomeConfig>()), HomeConfig{"grid"});
        f.advance(2);
        QCOMPARE(failureOf([&] { f.get(f.failure<HomeConfig>()); }), QStringLiteral("No internet connection"));
    }

    // The service may go while a fetch waits for its answer (its owner was rebuilt): the
    // fetch holds it until the answer is kept.
    void aFetchOutlivingItsServiceStillKeepsTheAnswer()
    {
        CacheFixture f;
        auto service = std::make_shared<CacheService>(f.store, f.clock);
        // The lambda captures a copy, and completing this one resumes the fetch, so copies share
        // one state.
        const async::Completion<> answerHeld;
        auto fetching = service->getOrFetch<Json>(
            [answerHeld]() -> QCoro::Task<Json> {
                co_await answerHeld;
                co_return Json{{"layout", "grid"}};
            },
            kKey, CachePolicy::networkFirstWithTtl());
        // Drops the test's only reference while the fetch is suspended, so the running task itself
        // must keep the service alive.
        service.reset();
        answerHeld.complete();
        QCOMPARE(brix::testing::wait(std::move(fetching)), (Json{{"layout", "grid"}}));
        QVERIFY(f.store->read(kKey));
    }

    void entriesFromDiskServeJsonCallersOnly()
    {
        CacheFixture f;
        f.get(f.answer(HomeConfig{"grid"}));
        // A restart: a new memory layer over the same box.
        const auto restarted = std::make_shared<CacheService>(f.newStore(), f.clock);
        const auto fetchRecord = f.failure<HomeConfig>();
        // The new memory layer is empty and the box can offer only JSON, so a caller asking for
        // HomeConfig has no fallback and gets the error of the fetch.
        QCOMPARE(failureOf([&] { brix::testing::wait(restarted->getOrFetch<HomeConfig>(fetchRecord, kKey, CachePolicy::networkFirstWithTtl())); }),
                 QStringLiteral("No internet connection"));
        const auto fetchJson = f.failure<Json>();
        QCOMPARE(brix::testing::wait(restarted->getOrFetch<Json>(fetchJson, kKey, CachePolicy::networkFirstWithTtl())),
                 (Json{{"layout", "grid"}}));
    }

    void boxEntryIsCopiedIntoMemory()
    {
        CacheFixture f;
        f.get(f.answer(Json{{"layout", "grid"}}));
        auto fresh = f.newStore();
        // The first read finds nothing in the new memory layer, takes the entry from the box and
        // keeps a copy.
        QVERIFY(fresh->read(kKey));
        // With the entry gone from the box, the next read can be answered from memory alone.
        f.box->remove(kKey);
        QCOMPARE(fresh->read(kKey)->value.as<Json>()->dump(), std::string(R"({"layout":"grid"})"));
    }

    void brokenOrExpiredBoxEntriesAreDeleted_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("not JSON") << "{oops";
        QTest::newRow("not an object") << "[1]";
        QTest::newRow("no createdAt") << R"({"value":1,"expiresAt":null})";
        QTest::newRow("bad createdAt") << R"({"value":1,"createdAt":"yesterday","expiresAt":null})";
        QTest::newRow("bad expiresAt") << R"({"value":1,"createdAt":"2026-03-01T15:05:09.120","expiresAt":5})";
        // One millisecond before the clock's 15:05:09.120, so the entry has just expired.
        QTest::newRow("expired") << R"({"value":1,"createdAt":"2026-03-01T14:00:00.000","expiresAt":"2026-03-01T15:05:09.119"})";
    }
    void brokenOrExpiredBoxEntriesAreDeleted()
    {
        QFETCH(QString, text);
        CacheFixture f;
        f.putBoxText(text);
        QVERIFY(!f.box->read(kKey));
        // Reading such an entry also deletes it from the box, so it is not parsed again each time.
        QVERIFY(!f.boxText());
    }

    void boxEntryWithoutExpiryLasts()
    {
        CacheFixture f;
        // A null expiry means no limit, so the age of several years and the million seconds added
        // below make no difference.
        f.putBoxText(R"({"value":[1,2],"createdAt":"2020-01-01T00:00:00.000","expiresAt":null})");
        f.advance(1000000);
        QCOMPARE(f.get(f.failure<Json>(), CacheStrategy::cacheOnly), Json::parse("[1,2]"));
    }

    void cacheOnlyAndCacheFirst()
    {
        CacheFixture f;
        // A miss fails with an error of its own, and the fetch is not called, as the count below
        // confirms.
        QCOMPARE(failureOf([&] { f.get(f.answer(1), CacheStrategy::cacheOnly); }),
                 QStringLiteral("Bad state: Cache miss for CacheScope.perAccount|42|home|config"));
        QCOMPARE(f.get(f.answer(1), CacheStrategy::cacheFirst), 1);
        QCOMPARE(f.get(f.answer(2), CacheStrategy::cacheFirst), 1);
        QCOMPARE(f.get(f.answer(3), CacheStrategy::cacheOnly), 1);
        // Four calls and one fetch: only the cache-first miss asked for an answer, and the 1 it
        // stored served the two calls after it.
        QCOMPARE(f.fetches, 1);
        QCOMPARE(f.get(f.answer(4), CacheStrategy::networkOnly), 4);
        // An entry is cached at this point, but network only does not fall back to it when the
        // fetch fails.
        QCOMPARE(failureOf([&] { f.get(f.failure<int>(), CacheStrategy::networkOnly); }),
                 QStringLiteral("No internet connection"));
    }

    void unwritableAnswer()
    {
        CacheFixture f;
        // The fetch succeeds; it is the writing of the answer to the box that throws, and network
        // only passes that error on.
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, f.get(f.answer(Opaque{1}), CacheStrategy::networkOnly));
        QVERIFY(!f.boxText());
        QCOMPARE(f.get(f.failure<Opaque>(), CacheStrategy::cacheOnly).n, 1);  // memory was written
        QCOMPARE(f.get(f.answer(Opaque{2})).n, 1);  // network first: the cached value instead
    }

    void unreadableStoreFailsBeforeFetching()
    {
        CacheFixture f;
        // A folder where the box file should be: the box cannot be opened.
        QDir().mkpath(BoxStore::filePathFor(AppPaths::documents(), QStringLiteral("quenta_cache")));
        // Network only does not need a cached value, but the store is still opened first, so its
        // error comes before any request is made.
        QVERIFY_THROWS_EXCEPTION(StorageError, f.get(f.answer(1), CacheStrategy::networkOnly));
        QCOMPARE(f.fetches, 0);
    }
};

BRIX_TEST_CLASS(CacheServiceTest)
#include "cache_service_test.moc"
