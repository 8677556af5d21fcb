/*
 * Checks how the home screen's layout and panels are read, merged with defaults, cached and
 * provided. The parsing and merging tests work on JSON text alone, while the others send requests
 * to a fake back office that is started before each test and stopped after it. The repository
 * under test gets its data source from that office but its own cache, which shares the fake clock,
 * so tests expire entries by advancing time. Failures are tested twice: through the repository,
 * which hides them behind a cached or default config, and on the data source, which throws them.
 */
#include "core/cache/cache_service.h"
#include "core/cache/memory_cache_store.h"
#include "core/exceptions/app_exception.h"
#include "core/storage/storage_providers.h"
#include "features/home/data/repositories/home_config_repository_impl.h"
#include "features/home/presentation/providers/home_config_provider.h"
#include "json_text.h"
#include "platform/storage/preferences_store.h"
#include "platform/storage/secure_store.h"
#include "platform/time/fake_clock.h"
#include "signed_in_owner_back_office.h"
#include "test_registry.h"

#include <QTest>

using namespace brix;
using brix::testing::Failure;
using brix::testing::parseJson;
using brix::testing::SignedInOwnerBackOffice;
using brix::testing::wait;

namespace {

const QString kHomeLayoutPath = QStringLiteral("/api/home-layout/by-domain");

const char* const kPanelsOnly = R"({"data": {"widgets": [{"id": "ban-chay", "type": "top-products", "title": "Bán chạy",
    "settings": {"limit": 5}}]}})";
// The fractional x and the absent minW and minH are deliberate: layoutItemReading() checks what
// they turn into.
const char* const kLayoutOnly = R"({"data": {"layout": [{"id": "a", "x": 2.7, "y": 0, "w": 6, "h": 3}]}})";
const char* const kBoth = R"({"data": {"layout": [{"id": "a", "x": 0, "y": 1, "w": 12, "h": 2, "minW": 6.9, "minH": 2}],
    "widgets": [{"id": "a", "type": "notes", "title": null}]}})";

HomeConfig homeConfigOf(const char* reply)
{
    return HomeRemoteDataSource::configOfReply(parseJson(reply));
}

}  // namespace

class HomeConfigTest : public QObject {
    Q_OBJECT

    SignedInOwnerBackOffice office;
    // Not reset between tests, so advances add up. That does no harm, because each test starts
    // with an empty cache and only the time since storing counts.
    FakeClock clock{QDateTime(QDate(2026, 12, 15), QTime(9, 0))};
    std::shared_ptr<HomeConfigRepositoryImpl> repository;

    // Goes through the repository, so a failed request comes back as a config and not as an
    // exception.
    HomeConfig fetched() { return wait(repository->getHomeConfig(SignedInOwnerBackOffice::kAccountKey)); }

private slots:
    void init()
    {
        QVERIFY(office.start());
        // A new store each time, so that no config cached by an earlier test can answer for a
        // failed request.
        repository = std::make_shared<HomeConfigRepositoryImpl>(
            office.container->read(homeRemoteDataSourceProvider),
            std::make_shared<CacheService>(std::make_shared<MemoryCacheStore>(clock), clock));
    }
    void cleanup()
    {
        // Released before the office stops, since it holds a data source read from the office's
        // container.
        repository.reset();
        office.stop();
    }

    void layoutItemReading()
    {
        const HomeConfig config = homeConfigOf(kLayoutOnly);
        QCOMPARE(config.layout.size(), 1);
        // Fractions are cut, not rounded: x 2.7 becomes 2. The missing minimum sizes become 1.
        QCOMPARE(config.layout.first(), (HomeLayoutItem{QStringLiteral("a"), 2, 0, 6, 3, 1, 1}));
        QCOMPARE(homeConfigOf(kBoth).layout.first().minW, 6);
        QCOMPARE(config.layout.first().toString(), QStringLiteral("HomeLayoutItem(id: a, x: 2, y: 0, w: 6, h: 3, minW: 1, minH: 1)"));
        // The position and size are required, unlike the minimums: here "h" is missing. Below, an
        // id that is a number is refused, not converted to text.
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, HomeLayoutItem::fromJson(parseJson(R"({"id": "a", "x": 1, "y": 1, "w": 1})")));
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, HomeLayoutItem::fromJson(parseJson(R"({"id": 3, "x": 1, "y": 1, "w": 1, "h": 1})")));
    }

    void settingsBecomeConfig()
    {
        const HomeWidget panel = homeConfigOf(kPanelsOnly).widgets.first();
        // The server's "settings" is held as config and written back under "config", so toJson()
        // does not reproduce the server's shape.
        QCOMPARE(panel.config, std::optional<Json>(parseJson(R"({"limit": 5})")));
        QCOMPARE(panel.toJson(), parseJson(R"({"id": "ban-chay", "type": "top-products", "title": "Bán chạy", "config": {"limit": 5}})"));
        QVERIFY(!homeConfigOf(kBoth).widgets.first().title);
    }

    // The two flags say which half must come from the defaults. Layout and panels are decided
    // separately, and an empty "data" counts the same as a missing one.
    void merge_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<bool>("defaultLayout");
        QTest::addColumn<bool>("defaultPanels");
        QTest::newRow("panels without layout") << QByteArray(kPanelsOnly) << true << false;
        QTest::newRow("layout without panels") << QByteArray(kLayoutOnly) << false << true;
        QTest::newRow("neither") << QByteArray(R"({"data": {}})") << true << true;
        QTest::newRow("no data") << QByteArray(R"({"success": true})") << true << true;
        QTest::newRow("both") << QByteArray(kBoth) << false << false;
    }
    void merge()
    {
        QFETCH(QByteArray, reply);
        QFETCH(bool, defaultLayout);
        QFETCH(bool, defaultPanels);
        const HomeConfig server = homeConfigOf(reply.constData());
        const HomeConfig merged = HomeConfigRepositoryImpl::mergeWithDefaults(server);
        // A half is taken whole from one side or the other; items are not mixed. The panels-only
        // reply keeps its single panel next to the full default layout.
        QCOMPARE(merged.layout, defaultLayout ? HomeDefaultConfig::defaultLayout() : server.layout);
        QCOMPARE(merged.widgets, defaultPanels ? HomeDefaultConfig::defaultWidgets() : server.widgets);
    }

    void defaults()
    {
        const HomeConfig config = HomeDefaultConfig::defaultConfig();
        QCOMPARE(config.widgets.size(), 5);
        QCOMPARE(config.widgets.at(1).title, QStringLiteral("Lịch họp"));
        QCOMPARE(config.layout.at(2), (HomeLayoutItem{QStringLiteral("tasks"), 6, 2, 6, 3, 4, 3}));
        // A panel without a config reads as JSON null.
        QCOMPARE(config.toJson()["widgets"][0]["config"], Json());
    }

    void demoLayoutFromTheBackOffice()
    {
        const HomeConfig config = fetched();
        // The demo store has 4 panels and the defaults have 5, so this count also shows that the
        // reply was used and not the fallback.
        QCOMPARE(config.widgets.size(), 4);
        QCOMPARE(config.widgets.first().title, QStringLiteral("Doanh thu theo giờ"));
        QCOMPARE(config.layout.at(1).minW, 1);
        const auto request = office.server->lastRequest();
        QCOMPARE(request.method, QStringLiteral("GET"));
        QCOMPARE(request.rawPath, kHomeLayoutPath.toUtf8());
    }

    void storedPanelsWithoutLayout()
    {
        // Replaces the demo layouts with an entry for the account that has panels but no layout,
        // which takes the merge through a real request.
        office.server->store().setCollection("home_layouts", parseJson(R"([{"account_id": 1001, "widgets": [
            {"id": "ghi-chu", "type": "notes", "title": "Ghi chú", "settings": {"color": "vàng"}}]}])"));
        const HomeConfig config = fetched();
        QCOMPARE(config.layout, HomeDefaultConfig::defaultLayout());
        QCOMPARE(config.widgets.first().config, std::optional<Json>(parseJson(R"({"color": "vàng"})")));
    }

    void failuresGiveTheCachedOrTheDefault_data()
    {
        QTest::addColumn<int>("failure");
        QTest::newRow("404") << 0;
        QTest::newRow("no answer") << 1;
        QTest::newRow("data is a list") << 2;
        QTest::newRow("empty reply") << 3;
    }
    void failuresGiveTheCachedOrTheDefault()
    {
        QFETCH(int, failure);
        // Sets up the failure for one fetch. It is used up by that fetch, which is why it is
        // called again before each fetch that should fail.
        const auto fail = [&] {
            switch (failure) {
            case 0:
                office.server->fail(QStringLiteral("GET"), kHomeLayoutPath, Failure::status(404, QStringLiteral("Not found")));
                break;
            case 1:
                // Dropped twice, because one fetch uses up both drops: the fetch after it is
                // served normally.
                office.server->fail(QStringLiteral("GET"), kHomeLayoutPath, Failure::drop(), 2);
                break;
            case 2:
                office.server->fail(QStringLiteral("GET"), kHomeLayoutPath, Failure::body(parseJson(R"({"data": [1, 2]})")));
                break;
            default:
                office.server->fail(QStringLiteral("GET"), kHomeLayoutPath, Failure::text(QString()));
            }
        };
        fail();
        // Nothing has been cached yet, so the only fallback is the default config.
        QCOMPARE(fetched(), HomeDefaultConfig::defaultConfig());

        const HomeConfig served = fetched();  // stored for 300 s
        QCOMPARE(served.widgets.size(), 4);
        // 299 s is still inside the 300 s lifetime, so the failed fetch below gives the stored
        // config.
        clock.advance(std::chrono::seconds(299));
        fail();
        QCOMPARE(fetched(), served);
        // Now 301 s after storing: the entry has expired and the same failure falls through to the
        // defaults.
        clock.advance(std::chrono::seconds(2));
        fail();
        QCOMPARE(fetched(), HomeDefaultConfig::defaultConfig());
    }

    void dataSourceFailures_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("expected");
        QTest::newRow("404") << 404 << "NotFoundException: Home configuration not found [NOT_FOUND]";
        QTest::newRow("500") << 500 << "ServerException: Lỗi máy chủ [500]";
        // Status 200 marks the row whose reply succeeds but has the wrong shape: "data" is a list.
        QTest::newRow("shape") << 200 << "ServerException: Failed to get home configuration: \"data\" is not an object";
    }
    void dataSourceFailures()
    {
        QFETCH(int, status);
        if (status == 200)
            office.server->fail(Failure::body(parseJson(R"({"data": [1]})")));
        else
            office.server->fail(Failure::status(status, QStringLiteral("Lỗi máy chủ")));
        try {
            // Asks the data source directly, since the repository would turn the exception into a
            // config.
            wait(office.container->read(homeRemoteDataSourceProvider)->getHomeConfig(SignedInOwnerBackOffice::kAccountKey));
            // Returns from the test, so a call that does not throw fails the row.
            QFAIL("no failure");
        } catch (const AppException& e) {
            // Joins class, message and optional code into one line to compare. A 404 gets a fixed
            // message and the code NOT_FOUND, a 500 keeps the server's message, and the shape
            // error has no code and so no brackets.
            QString text = QString::fromLatin1(e.className()) + QStringLiteral(": ") + e.message();
            if (e.code())
                text += QStringLiteral(" [") + *e.code() + QLatin1Char(']');
            QTEST(text, "expected");
        }
    }

    void providerOfTheSignedInAccount()
    {
        // No account key is passed: the provider has to find the signed-in account itself.
        const HomeConfig config = wait(office.container->readFuture(homeConfigProvider));
        QCOMPARE(config.widgets.size(), 4);
    }

    void noActiveAccount()
    {
        // Declared before the container so that it is destroyed after it, and the preferences
        // file's directory outlasts its user.
        QTemporaryDir dir;
        // A separate container on empty stores, so there is no account to find, whatever the
        // office has signed in.
        ProviderContainer container({sharedPreferencesProvider.overrideWithValue(
                                         std::make_shared<PreferencesStore>(dir.filePath(QStringLiteral("prefs.json")))),
                                     secureStorageProvider.overrideWithValue(std::make_shared<InMemorySecureStore>())});
        try {
            wait(container.readFuture(homeConfigProvider));
            QFAIL("no failure");
        } catch (const std::exception& e) {
            // Only this part of the message is compared, so the text around it may change.
            QCOMPARE(QString::fromUtf8(e.what()).contains(QStringLiteral("No active account")), true);
        }
    }
};

BRIX_TEST_CLASS(HomeConfigTest)
#include "home_config_test.moc"
