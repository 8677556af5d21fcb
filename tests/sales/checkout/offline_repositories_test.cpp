/*
 * Runs the offline customer, product and promotion repositories on a temporary database, then the
 * repositories from the providers, which choose between that database and the back office. The
 * first class fills a new OfflineFixture in each slot and compares mostly ids, since order is
 * often part of the result. The second class signs in to a fake back office before its slot and
 * counts requests to see which side answered. Both redirect the application folder through
 * AppPaths, which is shared by the whole process, so the override has to be cleared after each
 * slot.
 */
#include "core/account/session_providers.h"
#include "core/offline/offline_module.h"
#include "core/offline/offline_providers.h"
#include "core/sync/sync_providers.h"
#include "sales/data/repositories/offline_repositories.h"
#include "sales/providers/repository_providers.h"
#include "platform/storage/app_paths.h"
#include "platform/time/fake_clock.h"
#include "offline_fixture.h"
#include "signed_in_owner_back_office.h"
#include "task_wait.h"
#include "test_registry.h"

#include <QTest>

using namespace brix;
using brix::testing::idsOf;
using brix::testing::OfflineFixture;
using brix::testing::SignedInOwnerBackOffice;
using brix::testing::wait;

// In each slot the fixture is declared before the repository, so the repository is destroyed first
// and the module is disposed after it. The fixture gives each stored record a later update time,
// which makes the order of the store calls matter to the expected lists.
class OfflineRepositoriesTest : public QObject {
    Q_OBJECT
private slots:
    void customerSearch()
    {
        OfflineFixture f;
        // Twelve names put "lan" above the limit of ten at which the index alone answers. Lowering
        // the count below ten would bring in the scan and with it T1.
        for (int i = 0; i < 12; ++i)
            f.customer(QStringLiteral("L%1").arg(i), QStringLiteral("Lan Nguyễn %1").arg(i), QStringLiteral("0912%1").arg(i));
        // "Thulan" contains "lan" but does not start with it, so it tells the scan apart from the
        // name index.
        f.customer(QStringLiteral("T1"), QStringLiteral("Thulan Trần"), QStringLiteral("0901000111"));
        // Deleted, yet its name and phone match queries below, so it would show up if the deleted
        // flag were ignored.
        f.customer(QStringLiteral("D1"), QStringLiteral("Lan Đã Xóa"), QStringLiteral("0901000222"), true);
        f.customer(QStringLiteral("P1"), QStringLiteral("Phạm Văn Bình"), QStringLiteral("0901999888"));
        OfflineCustomerRepositoryImpl repository(f.module);
        const auto search = [&](const QString& query) { return idsOf(wait(repository.searchByNameAndPhone("1", 1, query))); };

        // Ten or more from the name index: no scan, so "Thulan" is not looked at.
        const QStringList lan = search(QStringLiteral("lan"));
        QCOMPARE(lan.size(), 12);
        // L0 is the oldest of the twelve, so index hits do not come newest first as scan results
        // do.
        QCOMPARE(lan.first(), QStringLiteral("L0"));
        QVERIFY(!lan.contains(QStringLiteral("T1")));
        QVERIFY(!lan.contains(QStringLiteral("D1")));

        // Fewer than ten: the scan adds names and phones that contain the query, newest first.
        QCOMPARE(search(QStringLiteral("thul")), QStringList{QStringLiteral("T1")});
        // P1 was stored after T1 and therefore leads. D1 also has a phone with 0901 but is
        // deleted.
        QCOMPARE(search(QStringLiteral("0901")), (QStringList{QStringLiteral("P1"), QStringLiteral("T1")}));
        // Case is ignored for accented letters too.
        QCOMPARE(search(QStringLiteral("BÌNH")), QStringList{QStringLiteral("P1")});
        // A query with digits takes index hits only when they match it.
        QCOMPARE(search(QStringLiteral("lan 0912")), QStringList());
        // An empty query lists the most recent customers.
        QCOMPARE(search(QString()).size(), 14);
    }

    void customerSearchStopsAtOneHundred()
    {
        OfflineFixture f;
        // The index is padded to three digits, so customer 7 gets 0933007. All 120 phones contain
        // the query, 20 more than the limit.
        for (int i = 0; i < 120; ++i)
            f.customer(QStringLiteral("C%1").arg(i), QStringLiteral("Khách %1").arg(i), QStringLiteral("0933%1").arg(i, 3, 10, QLatin1Char('0')));
        OfflineCustomerRepositoryImpl repository(f.module);
        const QStringList found = idsOf(wait(repository.searchByNameAndPhone("1", 1, QStringLiteral("0933"))));
        QCOMPARE(found.size(), 100);
        // C119 was stored last. Its place at the head shows that the limit does not cut off the
        // newest records.
        QCOMPARE(found.first(), QStringLiteral("C119"));
    }

    void defaultCustomerAndClosedDatabase()
    {
        OfflineFixture f;
        f.customer(QStringLiteral("K1"), QStringLiteral("Khách lẻ"), QString(), false, true);
        // Newer than K1 and also marked as default, but deleted, so it must be passed over.
        f.customer(QStringLiteral("K2"), QStringLiteral("Khách lẻ cũ"), QString(), true, true);
        f.customer(QStringLiteral("K3"), QStringLiteral("An"), QString());
        OfflineCustomerRepositoryImpl repository(f.module);
        QCOMPARE(wait(repository.getDefaultCustomer("1", 1))->id, QStringLiteral("K1"));

        // The repository outlives the open database and then answers with nothing instead of
        // failing. K3 is named "An", so the empty search below is not for want of a matching name.
        f.module->closeCurrent();
        QCOMPARE(wait(repository.getDefaultCustomer("1", 1)), std::nullopt);
        QVERIFY(wait(repository.searchByNameAndPhone("1", 1, QStringLiteral("an"))).isEmpty());
    }

    void productByCode()
    {
        OfflineFixture f;
        f.product(QStringLiteral("P1"), Json{{"barcode", "8934-567"}, {"location_id", 1},
                                             {"product_unit_products", {{{"unit", {{"product_unit_id", "U1"}, {"unit_name", "Ly"}}}, {"price", 35000}}}}});
        f.product(QStringLiteral("P2"), Json{{"barcode", "OTHER-STORE"}, {"location_id", "2"}});
        // P3 and P4 spell the code and the store id with different keys, and P4 has the store as
        // text. Both count as store 1, which makes TD01 ambiguous.
        f.product(QStringLiteral("P3"), Json{{"product_code", "TD01"}, {"locationId", 1}});
        f.product(QStringLiteral("P4"), Json{{"code", "TD01"}, {"location_id", "1"}});
        f.product(QStringLiteral("P5"), Json{{"product_code", "NOSTORE"}, {"product_name", "Bánh mì"}});
        OfflineProductRepositoryImpl repository(f.module);
        // A missing product becomes a visible text, so the comparisons need no check of the
        // optional first.
        const auto find = [&](const QString& code) {
            const auto product = wait(repository.searchProductByCode("1", 1, code));
            return product ? product->id : QStringLiteral("<none>");
        };

        QCOMPARE(find(QStringLiteral("8934567")), QStringLiteral("P1"));  // through the normalised index
        QCOMPARE(find(QStringLiteral("8934-567 ")), QStringLiteral("P1"));
        QCOMPARE(find(QStringLiteral("OTHER-STORE")), QStringLiteral("<none>"));
        QCOMPARE(find(QStringLiteral("TD01")), QStringLiteral("P4"));  // the more recently updated
        QCOMPARE(find(QStringLiteral("TD01 ")), QStringLiteral("<none>"));  // the scan compares exactly
        // A product that names no store is accepted for any store asked for by code.
        QCOMPARE(find(QStringLiteral("NOSTORE")), QStringLiteral("P5"));

        const auto withUnits = wait(repository.searchProductByCode("1", 1, QStringLiteral("8934567")));
        QCOMPARE(withUnits->units.size(), 1);
        QCOMPARE(withUnits->units[0].id, QStringLiteral("U1"));
        QCOMPARE(withUnits->units[0].name, QStringLiteral("Ly"));

        // A product without a store is found by code but not by name.
        QCOMPARE(wait(repository.searchProducts("1", 1, QStringLiteral("bánh"))).size(), 0);
        // P1, P3 and P4 keep the fixture's default name and belong to store 1. P2 has that name
        // too but belongs to store 2.
        QCOMPARE(wait(repository.searchProducts("1", 1, QStringLiteral("trà"))).size(), 3);

        // Stored last, so the scan meets it before P4. It must stay after the other lookups,
        // because TD01 can no longer be found once it is there.
        f.product(QStringLiteral("P6"), Json{{"barcode", 42}});
        QCOMPARE(find(QStringLiteral("TD01")), QStringLiteral("<none>"));  // an unreadable record ends the scan
    }

    void activePromotions()
    {
        OfflineFixture f;
        // Fixes now at 09:00 on 5 April 2026, which the begin and end dates below are measured
        // against.
        FakeClock clock(QDateTime(QDate(2026, 4, 5), QTime(9, 0), QTimeZone(7 * 3600)), QTimeZone(7 * 3600));
        // Active unless the fields say otherwise: update overwrites the default disp_status.
        const auto promotion = [&](const char* id, Json fields) {
            Json data{{"promotion_program_id", id}, {"disp_status", "1"}};
            data.update(fields);
            f.store(QStringLiteral("promotion"), QString::fromLatin1(id), data);
        };
        promotion("OLD", Json{{"reg_dttm", "2026-01-01 08:00:00"}, {"disp_status", 1}});
        promotion("NEW", Json{{"reg_dttm", "2026-03-01T08:00:00"}, {"location_id", "1"}});
        promotion("NOREG", Json::object());
        // Begins on the clock's own day, so it already runs.
        promotion("MID", Json{{"reg_dttm", "2026-02-01 08:00"}, {"begin_date", "2026-04-05"}});
        promotion("OFF", Json{{"disp_status", "0"}});
        promotion("ENDED", Json{{"end_date", "2026-04-04 23:59:59"}});
        promotion("LATER", Json{{"begin_date", "2026-04-06"}});
        // Begins after the clock's day, yet it is listed: with an unreadable end date the dates do
        // not shut it out.
        promotion("BADEND", Json{{"end_date", "abc"}, {"begin_date", "2026-05-01"}});
        promotion("STORE2", Json{{"location_id", 2}});
        OfflinePromotionRepositoryImpl repository(f.module, clock);

        QStringList ids;
        for (const Json& p : wait(repository.listActive("1", 1)))
            ids << QString::fromStdString(p["promotion_program_id"].get<std::string>());
        // OLD, NEW, NOREG, MID and BADEND. The other four fail on status, end date, begin date and
        // store.
        QCOMPARE(ids.size(), 5);
        QVERIFY(ids.contains(QStringLiteral("NOREG")));
        QVERIFY(ids.contains(QStringLiteral("BADEND")));
        // Sorted by registration date, latest first. The store order was OLD, NEW, MID, so neither
        // that order nor its reverse passes both checks.
        QVERIFY(ids.indexOf(QStringLiteral("NEW")) < ids.indexOf(QStringLiteral("MID")));
        QVERIFY(ids.indexOf(QStringLiteral("MID")) < ids.indexOf(QStringLiteral("OLD")));
    }
};

// The office and the folder are members, so they live as long as the test object, while init and
// cleanup start and stop the office around each slot.
class RepositoryWrappersTest : public QObject {
    Q_OBJECT

    SignedInOwnerBackOffice office;
    QTemporaryDir root;

private slots:
    void init()
    {
        // Set before the office starts, so paths looked up from then on lie in the temporary
        // folder.
        AppPaths::setOverrideRoot(root.path());
        QVERIFY(office.start());
    }
    void cleanup()
    {
        // Undoes init in reverse, stopping the office while the override still holds.
        office.stop();
        AppPaths::clearOverrideRoot();
    }

    void switchPicksTheSideOnEveryCall()
    {
        ProviderContainer& container = *office.container;
        const auto offline = container.read(offlineModuleProvider);
        // Opens an account other than the signed-in one, so a later change of account can be seen.
        offline->openForAccount(QStringLiteral("2"));
        // The comma operator runs the initialisation first and yields the engine. Without the
        // outer parentheses the comma would separate two declarators.
        const auto engineBefore = (container.read(syncModuleProvider)->ensureEngineInitialized(),
                                   container.read(syncModuleProvider)->engine());
        // The repositories are read once, before the setting changes. The same objects must follow
        // the change, so the choice cannot be fixed when they are created.
        const auto products = container.read(productRepositoryProvider);
        const auto customers = container.read(customerRepositoryProvider);
        const auto promotions = container.read(promotionRepositoryProvider);
        const QString key = SignedInOwnerBackOffice::kAccountKey;
        // Signing in may have left requests behind, and the count below has to start at zero.
        office.server->clearRequests();

        // Never set: offline, after making the open database this account's and rebinding sync.
        QVERIFY(wait(products->searchProducts(key, 1, QStringLiteral("trà"))).isEmpty());
        QCOMPARE(offline->currentAccountId(), key);
        QVERIFY(container.read(syncModuleProvider)->engine() != engineBefore);
        QVERIFY(wait(customers->searchByNameAndPhone(key, 1, QStringLiteral("an"))).isEmpty());
        QVERIFY(wait(promotions->listActive(key, 1)).isEmpty());
        QCOMPARE(office.server->requestCount(), 0);

        // Off: the back office answers, and nothing is reopened.
        container.read(sessionManagerProvider)->storage()->setUseOfflineData(false);
        // Back to the other account, so that the last check can tell whether an online call
        // switches it.
        offline->openForAccount(QStringLiteral("2"));
        QCOMPARE(wait(products->searchProducts(key, 1, QStringLiteral("trà"))).size(), 2);
        QCOMPARE(wait(promotions->listActive(key, 1)).size(), 2);
        QCOMPARE(wait(customers->searchByNameAndPhone(key, 1, QStringLiteral("0912000002"))).size(), 1);
        QCOMPARE(offline->currentAccountId(), QStringLiteral("2"));
    }
};

// Both classes need Q_OBJECT code, and the single moc include below serves them both.
BRIX_TEST_CLASS(OfflineRepositoriesTest)
BRIX_TEST_CLASS(RepositoryWrappersTest)
#include "offline_repositories_test.moc"
