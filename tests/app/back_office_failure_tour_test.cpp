// Every screen that loads from the back office, opened in the whole application as a person
// reaches it while the back office fails those loads in each way: the window says the kind
// of failure, never zeros, an empty list or developer words in its place.

#include "back_office_tour_support.h"
#include "test_registry.h"

#include <QSet>
#include <QSize>
#include <QTest>

using namespace brix;
using brix::testing::SignInBackOffice;
namespace tour = brix::testing::tour;

namespace {

using namespace std::chrono_literals;

// A screen of the tour: where a person reaches it and, when it has one, the failure text it
// shows instead of the kind's short text with "Thử lại".
struct TourScreen {
    const char* name;
    QString location;
    bool storeChosen = true;  // false: the owner has not picked a store yet
    bool atStart = false;     // the application opens on it
    QString ownFailureText = {};
    QSize size = {};          // the window's size when not the desktop's
};

const QSize kDesktop{1280, 800};
const QSize kPhone{360, 740};
const QSize kTablet{768, 1024};

// Every screen that loads from the back office. A screen that loads and is missing here
// fails everyRouteThatLoadsIsToured.
const std::vector<TourScreen>& tourScreens()
{
    static const std::vector<TourScreen> screens{
        {"store chooser", QStringLiteral("/initialization"), false, true},
        {"home", QStringLiteral("/home"), true, true},
        {"table pos", QStringLiteral("/table-pos")},
        {"table pos on a phone", QStringLiteral("/table-pos"), true, false, {}, kPhone},
        {"table pos on a tablet", QStringLiteral("/table-pos"), true, false, {}, kTablet},
        {"report products", QStringLiteral("/reports/products")},
        {"report topping", QStringLiteral("/reports/topping")},
        {"report staff", QStringLiteral("/reports/staff")},
        {"report customers", QStringLiteral("/reports/customers")},
        {"report tax", QStringLiteral("/reports/tax")},
        {"report payment methods", QStringLiteral("/reports/payment-methods")},
        {"report unpaid orders", QStringLiteral("/reports/unpaid-orders")},
        {"report invoices", QStringLiteral("/reports/invoices")},
        {"sales history", QStringLiteral("/sales-history")},
        {"unpaid orders", QStringLiteral("/unpaid-orders")},
        {"products menu", QStringLiteral("/products")},
        {"product list", QStringLiteral("/products/all")},
        {"topping list", QStringLiteral("/products/toppings")},
        {"topping edit", QStringLiteral("/products/toppings/T1")},
        {"topping linked products", QStringLiteral("/products/toppings/T1/linked")},
        {"discount list", QStringLiteral("/products/discounts")},
        {"discount edit", QStringLiteral("/products/discounts/D1")},
        {"customers menu", QStringLiteral("/customers")},
        {"customer list", QStringLiteral("/customers/all")},
        {"customer detail", QStringLiteral("/customers/all/KH001")},
        {"customer edit", QStringLiteral("/customers/all/KH001/edit")},
        {"customer groups", QStringLiteral("/customers/groups")},
        {"customer group new", QStringLiteral("/customers/groups/new")},
        {"customer group edit", QStringLiteral("/customers/groups/2/edit")},
        {"settings store info", QStringLiteral("/home/settings/store-info")},
        {"settings login account", QStringLiteral("/home/settings/login-account")},
        {"settings table layout", QStringLiteral("/home/settings/store-setup/table-layout")},
        {"settings menu config", QStringLiteral("/home/settings/store-setup/menu-config")},
        {"settings staff list", QStringLiteral("/home/settings/staff")},
        {"settings staff edit", QStringLiteral("/home/settings/staff/2")},
        {"settings tax", QStringLiteral("/home/settings/tax-management")},
        {"settings all tables", QStringLiteral("/home/settings/table-management/all-tables")},
        {"settings table edit", QStringLiteral("/home/settings/table-management/all-tables/1")},
        {"settings areas", QStringLiteral("/home/settings/table-management/areas")},
        {"settings area edit", QStringLiteral("/home/settings/table-management/areas/1")},
        {"settings store data products", QStringLiteral("/home/settings/store-data/products")},
        {"settings store data customers", QStringLiteral("/home/settings/store-data/customers")},
        {"settings store data transactions", QStringLiteral("/home/settings/store-data/transactions")},
        {"settings store data all", QStringLiteral("/home/settings/store-data/all")},
    };
    return screens;
}

// Screens that read only the count of a list's records ("Dữ liệu cửa hàng"): an answer whose
// list has another shape gives them what they read.
const QSet<QString> readCountsOnly{
    QStringLiteral("settings store data products"), QStringLiteral("settings store data customers"),
    QStringLiteral("settings store data transactions"), QStringLiteral("settings store data all")};

// Known faults, expected to fail until mended.
const std::vector<tour::KnownFault> knownFaults{};

// Known faults of single loads failing alone.
const std::vector<tour::KnownFault> knownAloneFaults{
    {QStringLiteral("table pos"), {}, "the products tab says nothing of the favourite menus failing alone"},
    {QStringLiteral("table pos on a phone"), {}, "the phone layout says nothing of the VAT setting failing alone"},
    {QStringLiteral("customer detail"), {}, "the statistics read a failed purchase history as none (\"—\")"},
};

}  // namespace

class BackOfficeFailureTourTest : public QObject {
    Q_OBJECT

    // Shared by the rows of one kind of failure (they come in a row): signed in,
    // synchronised, then every request failing that way.
    std::unique_ptr<tour::TourApp> m_failing;
    int m_failingKind = -1;

    tour::TourApp* failingApp(int failure)
    {
        if (m_failingKind == failure)
            return m_failing.get();
        m_failing.reset();
        m_failingKind = -1;
        auto run = std::make_unique<tour::TourApp>(true, tour::kGenerousTimeout);
        if (!run->startSynchronised(clientTimeoutFor(failure)))
            return nullptr;
        if (tour::isShapeKind(failure))
            run->stopSynchronisation();
        run->office->server->fail(tour::tourFailure(failure, run->timeout), testing::FakeBackOffice::Always);
        m_failing = std::move(run);
        m_failingKind = failure;
        return m_failing.get();
    }

    static std::chrono::milliseconds clientTimeoutFor(int failure)
    {
        return failure == tour::kTimeOutCase ? tour::kTourTimeout : tour::kGenerousTimeout;
    }

private slots:
    void cleanupTestCase() { m_failing.reset(); }

    // Each screen, every request failing in each way, says the failure as a failure.
    void everyScreenSaysAFailedLoad_data()
    {
        QTest::addColumn<int>("screen");
        QTest::addColumn<int>("failure");
        for (int f = 0; f < tour::kTourKindCount; ++f)
            for (int s = 0; s < int(tourScreens().size()); ++s)
                QTest::newRow(qPrintable(tour::tourKindName(f) + QStringLiteral(": ") +
                                         QString::fromLatin1(tourScreens()[s].name)))
                    << s << f;
    }
    void everyScreenSaysAFailedLoad()
    {
        QFETCH(int, screen);
        QFETCH(int, failure);
        const TourScreen& stop = tourScreens()[screen];
        if (tour::isShapeKind(failure) && readCountsOnly.contains(QString::fromLatin1(stop.name)))
            QSKIP("it reads only the count of the records");

        // The page the application opens with fails from the start.
        std::unique_ptr<tour::TourApp> fresh;
        tour::TourApp* run = nullptr;
        if (stop.atStart) {
            m_failing.reset();
            m_failingKind = -1;
            fresh = std::make_unique<tour::TourApp>(stop.storeChosen, clientTimeoutFor(failure));
            const testing::Failure failing = tour::tourFailure(failure, fresh->timeout);
            fresh->office->server->fail(failing, testing::FakeBackOffice::Always);
            tour::reshapedAnswers() = 0;
            fresh->start();
            run = fresh.get();
        } else {
            run = failingApp(failure);
            QVERIFY(run);
            run->go(tour::kQuietPage);
            run->app->resize(stop.size.isValid() ? stop.size : kDesktop);
            testing::settle();
            tour::reshapedAnswers() = 0;
            run->go(stop.location);
        }

        const auto shown = [&] { return tour::brokenRules(tour::windowTexts(), failure, stop.ownFailureText).isEmpty(); };
        // Until the failure shows, or long after every load has failed.
        // An answer of another shape reaches only a screen whose answers hold a list of records.
        if (tour::isShapeKind(failure) && !QTest::qWaitFor(shown, 1500) && tour::reshapedAnswers() == 0)
            QSKIP("its answers hold no list of records");
        const tour::KnownFault* known = tour::knownFault(knownFaults, QString::fromLatin1(stop.name), failure);
        // A known fault is given less time: it is expected not to show.
        const auto late = (failure == tour::kTimeOutCase ? run->timeout * 3 : 0ms) + (known ? 3s : 15s);
        (void)QTest::qWaitFor(shown, int(late.count()));
        // What follows the failure (a late render) has its turn before the texts are read.
        QTest::qWait(100);
        const QStringList texts = tour::windowTexts();
        const QStringList broken = tour::brokenRules(texts, failure, stop.ownFailureText);
        if (known)
            QEXPECT_FAIL("", known->why, Continue);
        QVERIFY2(broken.isEmpty(), qPrintable(broken.join(QStringLiteral("; ")) + QStringLiteral("\n  shown: ") +
                                              texts.join(QStringLiteral(" | "))));
    }

    // A location of the route table that is not on the tour loads nothing from the back office.
    void everyRouteThatLoadsIsToured()
    {
        m_failing.reset();
        m_failingKind = -1;
        QSet<QString> toured;
        for (const TourScreen& screen : tourScreens())
            toured << screen.location;
        tour::TourApp run(true, tour::kGenerousTimeout);
        QVERIFY(run.startSynchronised(tour::kGenerousTimeout));
        // Nothing is kept from a load that fails, so every screen asks anew.
        run.office->server->fail(testing::Failure::status(500), testing::FakeBackOffice::Always);
        const QStringList locations = tour::everyLocation(appRoutes(*run.office->container));
        QVERIFY(locations.contains(QStringLiteral("/products/toppings/T1/linked")));
        QStringList untouredLoads;
        for (const QString& location : locations) {
            if (toured.contains(location) || location == QStringLiteral("/login"))
                continue;
            run.go(tour::kQuietPage);
            QTest::qWait(200);
            run.office->server->clearRequests();
            run.go(location);
            QTest::qWait(500);
            if (toured.contains(run.app->router()->location()))
                continue;  // sent on to a toured screen
            for (const auto& [method, path] : tour::requestsOf(*run.office->server))
                untouredLoads << QStringLiteral("%1 loads %2 %3").arg(location, method, path);
        }
        QVERIFY2(untouredLoads.isEmpty(), qPrintable(untouredLoads.join(u'\n')));
    }
};

BRIX_TEST_CLASS(BackOfficeFailureTourTest)

// Each load of a screen failing alone, the others answered: run beside the tour of kinds.
class BackOfficeSingleLoadTourTest : public QObject {
    Q_OBJECT

    std::unique_ptr<tour::TourApp> m_app;

    // Signed in and synchronised; nothing fails until a row says so.
    tour::TourApp* healthyApp()
    {
        if (m_app)
            return m_app.get();
        auto run = std::make_unique<tour::TourApp>(true, tour::kGenerousTimeout);
        if (!run->startSynchronised(tour::kGenerousTimeout))
            return nullptr;
        m_app = std::move(run);
        return m_app.get();
    }

private slots:
    void cleanupTestCase() { m_app.reset(); }

    // A screen that loads several things says each one failing alone, the others loaded.
    void eachLoadFailingAloneIsSaid_data()
    {
        QTest::addColumn<int>("screen");
        for (int s = 0; s < int(tourScreens().size()); ++s) {
            if (tourScreens()[s].storeChosen)
                QTest::newRow(tourScreens()[s].name) << s;
        }
    }
    void eachLoadFailingAloneIsSaid()
    {
        QFETCH(int, screen);
        const TourScreen& stop = tourScreens()[screen];
        constexpr int kFailure = 0;  // status 500
        tour::TourApp* run = healthyApp();
        QVERIFY(run);
        testing::FakeBackOffice& server = *run->office->server;
        server.clearFailures();
        run->app->resize(stop.size.isValid() ? stop.size : kDesktop);
        const auto visit = [&] {
            run->go(tour::kQuietPage);
            QTest::qWait(200);
            server.clearRequests();
            run->go(stop.location);
        };
        visit();
        QTest::qWait(1000);
        const QList<QPair<QString, QString>> loads = tour::requestsOf(server);
        if (loads.size() < 2)
            return;  // its one load fails on the tour of every kind
        QStringList broken;
        const tour::KnownFault* knownAlone =
            tour::knownFault(knownAloneFaults, QString::fromLatin1(stop.name), kFailure);
        for (const auto& [method, route] : loads) {
            server.clearFailures();
            server.fail(method, route, tour::tourFailure(kFailure, run->timeout), testing::FakeBackOffice::Always);
            visit();
            const auto said = [&] {
                return tour::brokenRules(tour::windowTexts(), kFailure, stop.ownFailureText, true).isEmpty();
            };
            if (!QTest::qWaitFor(said, knownAlone ? 3000 : 10000))
                (void)tour::saidOnATab(said);
            QTest::qWait(100);
            const QStringList texts = tour::windowTexts();
            const QStringList wrong = tour::brokenRules(texts, kFailure, stop.ownFailureText, true);
            if (!wrong.isEmpty())
                broken << QStringLiteral("%1 %2 failing alone: %3\n  shown: %4")
                              .arg(method, route, wrong.join(QStringLiteral("; ")), texts.join(QStringLiteral(" | ")));
        }
        server.clearFailures();
        // Whether a single load is asked for again on a visit depends on what is held from the
        // last one: expected only when it shows.
        if (knownAlone && !broken.isEmpty())
            QEXPECT_FAIL("", knownAlone->why, Continue);
        QVERIFY2(broken.isEmpty(), qPrintable(broken.join(u'\n')));
    }
};

BRIX_TEST_CLASS(BackOfficeSingleLoadTourTest)
#include "back_office_failure_tour_test.moc"
