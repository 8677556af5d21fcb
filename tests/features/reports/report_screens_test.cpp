/*
 * Drives the report screens end to end: a router window shows them against an in-process back
 * office, and checks read both the widgets on screen and the requests the server recorded. The
 * office is started afresh before a test, and its container feeds the window's screens, so a
 * window has to go before its office stops. Most tests choose a store, open a location such as
 * "/reports/staff?from=...&to=...", wait for a widget by object name and then act on it. Canned
 * answers put on the server stand for failures as well as for data too large or odd to seed.
 * Loading is asynchronous, so results are polled for, while a check without polling relies on an
 * earlier wait.
 */
#include "core/account/session_manager.h"
#include "core/account/session_providers.h"
#include "core/lifecycle/app_lifecycle_source.h"
#include "core/storage/account_storage.h"
#include "core/theme/active_theme.h"
#include "core/theme/theme_registry.h"
#include "features/reports/presentation/screens/reports_screens.h"
#include "features/reports/presentation/shared/report_frames.h"
#include "features/reports/presentation/shared/report_grouped_lookup_tab.h"
#include "core/utils/number_formatter.h"
#include "load_failure_cases.h"
#include "platform/routing/router.h"
#include "signed_in_owner_back_office.h"
#include "legibility.h"
#include "router_window.h"
#include "test_registry.h"
#include "typing.h"

#include <QAbstractButton>
#include <QApplication>
#include <QPushButton>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QTabBar>
#include <QTableView>
#include <QTest>
#include <QThread>
#include <QVBoxLayout>

#include <any>
#include <cstdio>

using namespace brix;
using brix::testing::Failure;
using brix::testing::RecordedRequest;
using brix::testing::SignedInOwnerBackOffice;
using brix::testing::wait;

namespace {

// "/reports" and "/reports/:reportId" in a router, in a window of a given size.
struct ReportsRouterWindow : brix::testing::RouterWindow {
    // Both route builders keep a reference to the container, and they run whenever the router
    // builds a page, so the container has to outlive this window. The detail route is nested under
    // the menu's, which is why its path is only ":reportId": "/reports/tax" matches the child with
    // "tax" as the id.
    ReportsRouterWindow(ProviderContainer& container, const QSize& size, const QString& location)
        : RouterWindow({RouteDef{QStringLiteral("/reports"),
                                 [&container](const RouterState& s) -> QWidget* {
                                     return new AdaptiveReportsMenuScreen(container, s.router);
                                 },
                                 {},
                                 {RouteDef{QStringLiteral(":reportId"), [&container](const RouterState& s) -> QWidget* {
                                               return new ReportDetailEntryScreen(container, s);
                                           }}}}},
                       location, size)
    {
    }
};

// The report and its lookup tab post to different paths, so a test can fail or count the requests
// of one while the other goes on answering normally.
const QString kReportsStaffPath = QStringLiteral("/api/report/revenue/report2-employee");
const QString kReportsStaffLookupPath = QStringLiteral("/api/report/revenue/report2-employee-lookup");

// The sellers a generated year of invoices is shared among.
const char* const kReportsYearSellers[] = {"Trần Thị Thu Ngân", "Lê Văn Pha Chế", "Nguyễn Minh Chủ"};

// A year of a busy café: `count` invoices of store 1 spread evenly over 2025, each with
// what the staff report and its lookup read. Returns the plain sum of their amounts.
double fillReportsYear(brix::testing::FakeBackOffice& server, int count)
{
    // The account and store of an existing invoice are copied onto the new ones, so the collection
    // must hold at least one before this runs. The copy is taken here because the whole collection
    // is replaced at the end.
    const Json sample = server.store().collection("invoices").at(0);
    Json all = Json::array();
    double sum = 0;
    // Rounded up so that the invoices never run past the year: 110000 gives 110364 / 365 = 302 a
    // day, and the last one, 109999 / 302 = 364 days after 1 January, falls on 31 December. A
    // count of 0 gives 0 a day, which does no harm as the loop that divides by it does not run.
    const int perDay = (count + 364) / 365;
    QDate day(2025, 1, 1);
    std::string dayText;
    for (int i = 0; i < count; ++i) {
        // The date text is made once a day instead of once an invoice. The first pass makes it
        // too, since 0 % perDay is 0, so it is never used empty.
        if (i % perDay == 0)
            dayText = day.addDays(i / perDay).toString(QStringLiteral("yyyy-MM-dd ")).toStdString();
        // Invoices are two minutes apart from 07:00. With 302 a day the last is at minute 420 +
        // 602 = 1022, which is 17:02. The "% 24" below keeps the hour in range for busier days, on
        // the same date.
        const int minute = 7 * 60 + (i % perDay) * 2;
        char time[9];
        // Two digits a field make eight characters, and the ninth place in the buffer is for the
        // closing null.
        std::snprintf(time, sizeof time, "%02d:%02d:00", minute / 60 % 24, minute % 60);
        // Amounts go round from 15000 to 51000 in whole thousands, so a lost or doubled invoice
        // changes the total. They are added up here as numbers but stored as text, so the reader
        // under test has to convert them.
        const int amount = 15000 + (i % 37) * 1000;
        sum += amount;
        // Ids count from 1 and codes from HD100000, so the invoice with id 1 has code HD100000.
        // The seller follows from i % 3, which spreads any three invoices in a row over the three
        // names.
        all.push_back(Json{{"invoice_id", i + 1},
                           {"invoice_code", "HD" + std::to_string(100000 + i)},
                           {"account_id", sample["account_id"]},
                           {"location_id", sample["location_id"]},
                           {"invoice_date", dayText + time},
                           {"customer_name", "Khách lẻ"},
                           {"invoice_full_name", kReportsYearSellers[i % 3]},
                           {"payment_type", 1},
                           {"amount", std::to_string(amount)},
                           {"disp_status", "1"}});
    }
    // Takes the place of the whole seeded collection, so the returned sum covers all the invoices
    // the server has left. It has to happen before a window asks for the report.
    server.store().setCollection("invoices", std::move(all));
    return sum;
}

}  // namespace

// Qt Test runs the private slots by name: init and cleanup go around each test, and around each
// row when a slot ending in "_data" supplies rows. Nothing but the office and the window lives on
// the object, and both are renewed between tests.
class ReportScreensTest : public QObject {
    Q_OBJECT

    SignedInOwnerBackOffice office;
    // Held here and not in the test, so that openLoadedReport can hand out a plain pointer that
    // lasts until cleanup. A failed check returns early from the test, and the window is still
    // taken down in the right order. Tests that build their window as a local have it destroyed on
    // return, also before cleanup.
    std::unique_ptr<ReportsRouterWindow> window;

    // The store chosen and the reports opened at `location`, once the report has loaded;
    // null when it did not.
    ReportsRouterWindow* openLoadedReport(const QString& location, const QSize& size = QSize(1366, 800))
    {
        // The store comes first, because a report opened without one shows the session message and
        // loads nothing, as withoutStoreTheSessionMessageShows checks.
        office.chooseStore();
        // The window stays owned by the member even when the wait below gives up and null is
        // returned. Callers therefore check the pointer with QVERIFY before using it and never
        // delete it.
        window = std::make_unique<ReportsRouterWindow>(*office.container, size, location);
        return QTest::qWaitFor([&] { return window->visible(QStringLiteral("reportLoadedView")) != nullptr; }) ? window.get()
                                                                                                             : nullptr;
    }

private slots:
    // Starts the office with its default providers. A test that needs overrides has to stop it and
    // start it again before it opens a window or fills the store.
    void init()
    {
        QVERIFY(office.start());
    }
    void cleanup()
    {
        // The window goes first: its routes hold a reference to the container that office.stop()
        // is about to end.
        window.reset();
        // The active theme is one instance for the whole process, so what the screenshots test
        // applied would otherwise carry over into the tests after it.
        ActiveTheme::instance().apply(nullptr);
        office.stop();
    }

    void menuFollowsTheWindow()
    {
        // One window is taken through three widths, so the layouts are checked as they change
        // under a resize and not only as they are first built: the split menu at 1366, a list
        // without heading at 420, a heading with tiles at 900.
        office.chooseStore();
        ReportsRouterWindow w(*office.container, QSize(1366, 800), QStringLiteral("/reports"));
        QTRY_VERIFY(w.visible(QStringLiteral("desktopReportsMenu")));
        QVERIFY(w.visible(QStringLiteral("reportsSplitMenu")));
        w.window.resize(420, 760);
        QTRY_VERIFY(w.visible(QStringLiteral("reportsMenuList")));
        QVERIFY(!w.visible(QStringLiteral("reportsMenuHeading")));
        w.window.resize(900, 760);
        QTRY_VERIFY(w.visible(QStringLiteral("reportsMenuHeading")));
        QTest::mouseClick(w.visible<QAbstractButton>(QStringLiteral("reportsMenuTile_tax")), Qt::LeftButton);
        QTRY_COMPARE(w.router->location(), QStringLiteral("/reports/tax"));
        // The report was opened on top of the menu, so there is a page to go back to.
        QVERIFY(w.router->canPop());
    }

    // A report opened from the desktop pane by keyboard alone: the new page keeps the keys on
    // the report's own tile, so the next Tab or arrow goes on from there.
    void aReportOpenedByKeyboardKeepsItsTileFocused()
    {
        // The focus is moved with Tab and the tile pressed with Space, with no mouse click, since
        // a click could put the focus on the tile by itself and hide a page that loses it.
        office.chooseStore();
        ReportsRouterWindow w(*office.container, QSize(1366, 800), QStringLiteral("/reports"));
        QTRY_VERIFY(w.visible(QStringLiteral("reportsSplitMenu")));
        QVERIFY(brix::testing::tabInto(w.visible<QAbstractButton>(QStringLiteral("reportsSplitTile_tax"))));
        brix::testing::typeKey(Qt::Key_Space);
        QTRY_COMPARE(w.router->location(), QStringLiteral("/reports/tax"));
        // The focus may be nowhere while one page gives way to the next, so a focused widget is
        // waited for before its name is read. The name alone would also fit the old page's tile,
        // hence the check below that the widget is visible.
        QTRY_VERIFY(QApplication::focusWidget());
        QTRY_COMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("reportsSplitTile_tax"));
        QVERIFY(QApplication::focusWidget()->isVisible());
    }

    void staffReportLoadsAndFilters()
    {
        ReportsRouterWindow* w = openLoadedReport(QStringLiteral("/reports/staff?from=2026-12-08&to=2026-12-14"));
        QVERIFY(w);
        QVERIFY(w->visible(QStringLiteral("reportsSplitMenu")));
        auto* table = w->visible<QTableView>(QStringLiteral("reportTable"));
        QVERIFY(table);
        QVERIFY(table->model()->rowCount() >= 1);
        // Column 1 holds the seller's name, and the first row is the one the seeded invoices of
        // that week lead to.
        QCOMPARE(table->model()->index(0, 1).data().toString(), QStringLiteral("Trần Thị Thu Ngân"));
        QVERIFY(!w->visible<QAbstractButton>(QStringLiteral("reportExportButton"))->isEnabled());
        const Json body = office.server->requests(QStringLiteral("POST"), kReportsStaffPath).last().jsonBody();
        // The range's last day is sent with its final second, so sales made during 14 December
        // count. A bare date would leave the day's end open to how the server reads it.
        QCOMPARE(body["params"]["filter"]["invoice_date"]["lessEqual"], Json("2026-12-14 23:59:59"));

        // The filter: today for this device replaces the location.
        QTest::mouseClick(w->visible<QAbstractButton>(QStringLiteral("reportHeaderFilterButton")), Qt::LeftButton);
        QTRY_VERIFY(w->anywhere(QStringLiteral("reportDateFilter")));
        QVERIFY(w->anywhere<QAbstractButton>(QStringLiteral("reportDateFilterCustomTab")));
        // The location came with explicit dates, so the preset tab is chosen before a preset is
        // clicked. Nothing is applied until the last button: the day and the device scope travel
        // to the location together.
        QTest::mouseClick(w->anywhere<QAbstractButton>(QStringLiteral("reportDateFilterPresetTab")), Qt::LeftButton);
        QTest::mouseClick(w->anywhere<QAbstractButton>(QStringLiteral("reportDatePreset_0")), Qt::LeftButton);
        QTest::mouseClick(w->anywhere<QAbstractButton>(QStringLiteral("reportDeviceScope_this")), Qt::LeftButton);
        QTest::mouseClick(w->anywhere<QAbstractButton>(QStringLiteral("reportDateFilterApply")), Qt::LeftButton);
        const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
        // QString::arg fills both places marked %1, so one date serves as start and end.
        // "device=this" appears only because the scope was changed; the location opened above had
        // no such entry.
        QTRY_COMPARE(w->router->location(),
                     QStringLiteral("/reports/staff?from=%1&to=%1&device=this").arg(today));
    }

    void dismissedFilterKeepsTheLocation()
    {
        const QString location = QStringLiteral("/reports/tax?from=2026-12-08&to=2026-12-14");
        ReportsRouterWindow* w = openLoadedReport(location, QSize(900, 760));
        QVERIFY(w);
        QTest::mouseClick(w->visible<QAbstractButton>(QStringLiteral("reportFilterButton")), Qt::LeftButton);
        QTRY_VERIFY(w->anywhere(QStringLiteral("reportDateFilter")));
        // Closed without touching a date or the apply button. Once the filter is gone the location
        // must be the very text the window was opened with.
        QTest::mouseClick(w->anywhere<QAbstractButton>(QStringLiteral("reportDateFilterClose")), Qt::LeftButton);
        QTRY_VERIFY(!w->anywhere(QStringLiteral("reportDateFilter")));
        QCOMPARE(w->router->location(), location);
    }

    void failureShowsRetry()
    {
        office.chooseStore();
        // Set before the window opens, as the first load starts with it. The failure is used up by
        // one request, so the retry further down gets a real answer without clearing anything.
        office.server->fail(QStringLiteral("POST"), kReportsStaffPath, Failure::status(500, QStringLiteral("Máy chủ lỗi")));
        // Built directly and not through openLoadedReport, which waits for the loaded view and
        // would return null after its wait, since this first load is meant to fail.
        ReportsRouterWindow w(*office.container, QSize(900, 760), QStringLiteral("/reports/staff?from=2026-12-08&to=2026-12-14"));
        QTRY_VERIFY(w.visible(QStringLiteral("reportError")));
        // The text is the application's own for a refused request; the server's message given with
        // the 500 above is not what the user reads.
        QCOMPARE(w.visible<QLabel>(QStringLiteral("reportErrorMessage"))->text(),
                 QStringLiteral("Máy chủ từ chối yêu cầu. Vui lòng thử lại sau."));
        QTest::mouseClick(w.visible<QAbstractButton>(QStringLiteral("reportErrorRetry")), Qt::LeftButton);
        QTRY_VERIFY(w.visible(QStringLiteral("reportLoadedView")));
        // Failed requests are recorded too: one for the failed load and one for the retry. A third
        // would mean the screen also repeats requests by itself.
        QCOMPARE(office.server->requests(QStringLiteral("POST"), kReportsStaffPath).size(), 2);
    }

    // A total that reads as no number says the load failed, with "Thử lại", never a report
    // of zeros; "Thử lại" once the back office heals shows the report.
    void aFigureThatIsNoNumberShowsRetry()
    {
        office.chooseStore();
        // The answer claims success and its row is well formed, with an amount of "74000" as text.
        // Only the subtotal is a word, so the error below can come from nothing but the reading of
        // that figure.
        office.server->fail(QStringLiteral("POST"), kReportsStaffPath,
                            Failure::body(Json{{"success", true},
                                               {"data", Json::array({Json{{"employee_name", "Lan"}, {"amount", "74000"}}})},
                                               {"sub_totals", {{"amount", "một trăm"}}}}));
        ReportsRouterWindow w(*office.container, QSize(900, 760), QStringLiteral("/reports/staff?from=2026-12-08&to=2026-12-14"));
        QTRY_VERIFY(w.visible(QStringLiteral("reportError")));
        QCOMPARE(w.visible<QLabel>(QStringLiteral("reportErrorMessage"))->text(),
                 QStringLiteral("Không đọc được dữ liệu máy chủ trả về."));
        QVERIFY(!w.visible(QStringLiteral("reportLoadedView")));
        QTest::mouseClick(w.visible<QAbstractButton>(QStringLiteral("reportErrorRetry")), Qt::LeftButton);
        QTRY_VERIFY(w.visible(QStringLiteral("reportLoadedView")));
    }

    // Every lookup tab says a failed load by its kind with "Thử lại", never as zero figures
    // or an empty range; an answer of another shape than the rows is an unreadable one.
    // "Thử lại" clicked as a person does loads the rows.
    void lookupFailureShowsRetry_data()
    {
        QTest::addColumn<QString>("report");
        QTest::addColumn<QString>("endpoint");
        QTest::addColumn<int>("failure");
        QTest::addColumn<QString>("message");
        const QList<std::pair<const char*, const char*>> lookups{{"products", "report2-product-lookup"},
                                                                  {"staff", "report2-employee-lookup"},
                                                                  {"customers", "report2-customer-lookup"},
                                                                  {"tax", "report2-tax-lookup"},
                                                                  {"payment-methods", "report2-payment-lookup"}};
        // Each lookup gets a row for each shared failure case plus one more. The extra row carries
        // -1, which is no index into the shared cases, and expects the message of case 2, the one
        // for an answer that cannot be read.
        for (const auto& [report, endpoint] : lookups) {
            const QString path = QStringLiteral("/api/report/revenue/") + QString::fromLatin1(endpoint);
            for (int index = 0; index < brix::testing::kLoadFailureCaseCount; ++index)
                QTest::addRow("%s, %s", report, qPrintable(brix::testing::loadFailureCaseName(index)))
                    << QString::fromLatin1(report) << path << index << brix::testing::loadFailureCaseMessage(index);
            QTest::addRow("%s, an object for the rows", report)
                << QString::fromLatin1(report) << path << -1 << brix::testing::loadFailureCaseMessage(2);
        }
    }
    void lookupFailureShowsRetry()
    {
        QFETCH(QString, report);
        QFETCH(QString, endpoint);
        QFETCH(int, failure);
        QFETCH(QString, message);
        // init has already started an office without overrides, so it is stopped and started with
        // the short timeouts. No window is open yet that could still hold the old container.
        office.stop();
        QVERIFY(office.start({brix::testing::shortTimeoutApiClients()}));
        // For -1 the rows are replaced by a single object that looks like an invoice. A reader
        // that took it for one row, or for none, would show figures or an empty range where an
        // error is due.
        const brix::testing::LoadFailureCase failing =
            failure < 0 ? brix::testing::LoadFailureCase{Failure::body(
                              Json{{"success", true}, {"data", Json{{"invoice_id", 1}, {"amount", 25000}}}})}
                        : brix::testing::loadFailureCase(failure);
        // Only the lookup path fails, so the report itself still loads and openLoadedReport
        // succeeds. The number of failing requests comes from the case.
        office.server->fail(QStringLiteral("POST"), endpoint, failing.failure, failing.times);
        ReportsRouterWindow* w = openLoadedReport(QStringLiteral("/reports/%1?from=2026-12-08&to=2026-12-14").arg(report));
        QVERIFY(w);
        QVERIFY(brix::testing::clickTab(w->visible<QTabBar>(QStringLiteral("reportTabs")), 1));
        QTRY_VERIFY(w->visible(QStringLiteral("reportLookupError")));
        QCOMPARE(w->visible<QLabel>(QStringLiteral("reportLookupErrorTitle"))->text(),
                 QStringLiteral("Không tải được dữ liệu tra cứu"));
        QCOMPARE(w->visible<QLabel>(QStringLiteral("reportLookupErrorMessage"))->text(), message);
        // The error has to stand alone: a metric would pass for a real figure and the empty notice
        // would claim there were no sales.
        QVERIFY(!w->visible(QStringLiteral("reportLookupMetric_0")));
        QVERIFY(!w->visible(QStringLiteral("reportLookupEmpty")));
        // A case may fail more than one request, so what is left of it is dropped before the
        // click. Otherwise the retry could run into the same failure.
        office.server->clearFailures();
        auto* retry = w->visible<QPushButton>(QStringLiteral("reportLookupErrorRetry"));
        QVERIFY(retry);
        QTest::mouseClick(retry, Qt::LeftButton, {}, retry->rect().center());
        QTRY_VERIFY(w->visible(QStringLiteral("reportLookupList")));
        QVERIFY(w->visible<QListView>(QStringLiteral("reportLookupList"))->model()->rowCount() > 0);
    }

    // A year of a café selling 300 invoices a day is over the reply limit in one answer: the
    // lookup asks for it in pages of the same request, and shows every invoice of the range
    // with the same totals as the plain sum; the report itself fits in one page.
    void aYearOfInvoicesComesInPages()
    {
        // With pages of 37000 the year comes as 37000, 37000 and 36000 invoices. The last page
        // being short matters, as it shows the remainder is asked for and kept.
        constexpr int kInvoices = 110000;
        // Pages of a third of the year keep the test's back office, which works the whole
        // range out for every page, quick; the application's pages are smaller still.
        constexpr qint64 kPage = 37000;
        office.stop();
        // The in-process back office works out a year under the sanitizers on a loaded
        // machine: its answers may take longer than a real one's, and are waited for.
        const auto patient = apiClientRegistryProvider.overrideWith([](Ref& ref) {
            // This local name hides brix::testing::wait inside the lambda. The two minutes match
            // the longest waits below, so a slow answer is not cut off by the client first.
            const std::chrono::milliseconds wait = std::chrono::minutes(2);
            return std::make_shared<ApiClientRegistry>(ref.watch(sessionManagerProvider), [](const QString&) {},
                                                       BrixApiTimeouts{wait, wait, 2 * wait});
        });
        // The page size lambda needs no capture because kPage is a compile-time constant. Both
        // overrides must be given at the start, and the store chosen and filled afterwards, since
        // the restart brings a new session and a new server.
        QVERIFY(office.start({reportPageSizeProvider.overrideWith([](Ref&) { return kPage; }), patient}));
        office.chooseStore();
        const double sum = fillReportsYear(*office.server, kInvoices);
        // These have to equal what the screen works out from the location, with an empty filter
        // object for no filter. They form the key of the progress provider, and under another key
        // the listener would hear nothing of this load.
        const ReportScreenParams params{QStringLiteral("staff"), SignedInOwnerBackOffice::kAccountKey,
                                        SignedInOwnerBackOffice::kLocationId, QDate(2025, 1, 1), QDate(2025, 12, 31)};
        QList<ReportPagesProgress> progress;
        // Listening starts before the window exists, so the first page's progress is not missed.
        // The subscription is declared after the list it writes to and is therefore destroyed
        // before it.
        const ProviderSubscription hearing = office.container->listen(
            reportPagesProgressProvider(reportPagesKey(ReportLookupRequest{params, Json::object()})),
            [&progress](const auto&, const ReportPagesProgress& next) { progress.append(next); });
        ReportsRouterWindow w(*office.container, QSize(1366, 800),
                              QStringLiteral("/reports/staff?from=2025-01-01&to=2025-12-31"));
        QTRY_VERIFY_WITH_TIMEOUT(w.visible(QStringLiteral("reportLoadedView")), 120000);
        // The expected text goes through the same formatter as the label, so the check is about
        // the sum and not about separators.
        QCOMPARE(w.visible<QLabel>(QStringLiteral("reportMetric_0"))->text(), NumberFormatter::formatNumber(sum));
        QCOMPARE(w.visible<QTableView>(QStringLiteral("reportTable"))->model()->rowCount(), 3);
        // The staff report answers with one row a seller, three in all, so one request is enough
        // however many invoices lie behind them.
        QCOMPARE(office.server->requests(QStringLiteral("POST"), kReportsStaffPath).size(), 1);

        QVERIFY(brix::testing::clickTab(w.visible<QTabBar>(QStringLiteral("reportTabs")), 1));
        QTRY_VERIFY_WITH_TIMEOUT(w.visible(QStringLiteral("reportLookupList")), 120000);
        QCOMPARE(w.visible<QLabel>(QStringLiteral("reportLookupMetric_0"))->text(), NumberFormatter::formatNumber(sum));
        QCOMPARE(w.visible<QLabel>(QStringLiteral("reportLookupMetric_1"))->text(), QStringLiteral("3"));
        auto* list = w.visible<QListView>(QStringLiteral("reportLookupList"));
        // The cast is not checked at run time: it holds only as long as the lookup list is given a
        // ReportLookupListModel. It is needed to reach recordAt, which the plain item model does
        // not offer.
        const auto* model = static_cast<const ReportLookupListModel*>(list->model());
        int invoices = 0;
        double listed = 0;
        for (int row = 0; row < model->rowCount(); ++row) {
            // Day headers take up rows of the model as well, and recordAt returns null for them,
            // so they are left out of both the count and the sum.
            if (const ReportLookupRow* invoice = model->recordAt(row)) {
                ++invoices;
                listed += invoice->amount;
            }
        }
        QCOMPARE(invoices, kInvoices);
        // QCOMPARE compares doubles loosely, to about one part in 10^12. On a total near 3.6
        // billion that is under 0.01, so an invoice with a wrong amount would still show.
        QCOMPARE(listed, sum);
        // Three pages of the same request: the filter stays, the page moves on.
        const auto pages = office.server->requests(QStringLiteral("POST"), kReportsStaffLookupPath);
        QCOMPARE(pages.size(), 3);
        for (int page = 0; page < pages.size(); ++page) {
            const Json params = pages[page].jsonBody()["params"];
            // Pages are numbered from 1, so index 0 must have asked for page 1. The size stays the
            // same on the last page, although only 36000 rows are left for it.
            QCOMPARE(params["paging"], Json({{"pageNumber", page + 1}, {"pageSize", kPage}}));
            QCOMPARE(params["filter"], pages[0].jsonBody()["params"]["filter"]);
        }
        // After the first page both numbers stand at 37000, and at the end both at 110000. The
        // first is looked for anywhere in the list, so further steps reported around it do not
        // matter.
        QVERIFY(progress.contains(ReportPagesProgress{kPage, kPage}));
        QCOMPARE(progress.last(), (ReportPagesProgress{kInvoices, kInvoices}));
    }

    // A report of thousands of rows has its figures worked out on a worker while the window
    // goes on answering, then shows them; a short one at once.
    void theFiguresOfALongReportAreWorkedOutOnAWorker_data()
    {
        QTest::addColumn<int>("sellers");
        QTest::addColumn<bool>("onAWorker");
        // The two sizes lie far to either side of the point where the work moves to a worker, so
        // the rows do not depend on its exact value.
        QTest::newRow("a week's sellers") << 3 << false;
        QTest::newRow("thousands of sellers") << 5000 << true;
    }
    void theFiguresOfALongReportAreWorkedOutOnAWorker()
    {
        QFETCH(int, sellers);
        QFETCH(bool, onAWorker);
        office.chooseStore();
        Json rows = Json::array();
        for (int i = 0; i < sellers; ++i)
            rows.push_back(Json{{"user_full_name", "Nhân viên " + std::to_string(i)}, {"amount", 1000 + i}, {"count", 1}});
        // fail() serves here to give a canned successful answer in place of the server's own.
        // Always keeps it in force for any number of loads.
        office.server->fail(QStringLiteral("POST"), kReportsStaffPath,
                            Failure::body(Json{{"success", true}, {"data", std::move(rows)}}), brix::testing::FakeBackOffice::Always);
        // Set by the spec's compute step and read only once the result is on screen, when that
        // step is over. It is declared before the screen, so it outlives the callbacks that refer
        // to it.
        QThread* workedOn = nullptr;
        // A made-up report stands in for a real one: the first callback turns the answer into
        // figures and notes its thread, the second builds the widget from them. The label takes
        // the name "reportLoadedView", which the wait below looks for.
        ReportScreenSpec spec{QStringLiteral("staff"), QStringLiteral("/reports/staff?from="), QStringLiteral("Nhân viên"),
                              nullptr,
                              [&workedOn](const ReportApiResult& result, const ReportScreenParams&) {
                                  workedOn = QThread::currentThread();
                                  // The row count is stored as a qsizetype, and the any_cast in
                                  // the next callback must name exactly that type, or it throws
                                  // std::bad_any_cast.
                                  return std::any(result.rows.size());
                              },
                              [](const std::any& figures, const ReportScreenParams&, std::function<void()>) -> QWidget* {
                                  auto* shown = new QLabel(QString::number(std::any_cast<qsizetype>(figures)));
                                  shown->setObjectName(QStringLiteral("reportLoadedView"));
                                  return shown;
                              }};
        ReportViewScreen screen(*office.container, nullptr, std::move(spec), SignedInOwnerBackOffice::kAccountKey,
                                SignedInOwnerBackOffice::kLocationId, QDate(2026, 12, 8), QDate(2026, 12, 14),
                                ReportDeviceFilterScope::allSalesDevices, QStringLiteral("sellersReportScreen"));
        screen.resize(1366, 800);
        screen.show();
        // Looks the label up afresh at each poll, as it does not exist until the figures are
        // ready, and counts it only when it can be seen.
        const auto shown = [&screen] {
            auto* label = screen.findChild<QLabel*>(QStringLiteral("reportLoadedView"));
            return label && label->isVisible() ? label : nullptr;
        };
        QTRY_VERIFY_WITH_TIMEOUT(shown(), 30000);
        QCOMPARE(shown()->text(), QString::number(sellers));
        QVERIFY(!screen.findChild<QWidget*>(QStringLiteral("reportLoading"))->isVisible());
        QVERIFY(workedOn);
        // The test runs on the GUI thread, so a differing thread means a worker did the figures.
        // The short report must stay on this thread as much as the long one must leave it.
        QCOMPARE(workedOn != QThread::currentThread(), onAWorker);
    }

    // A lookup of thousands of rows is read, searched as typed and listed by day on a
    // worker: the list shows what it shows of a short one, the newest query winning.
    void aLongLookupIsSearchedAsTyped()
    {
        constexpr int kRows = 2700;
        // The seller changes with i % 3 and the day with i / 3 % 3, so the two are independent:
        // each day gets 900 invoices and each seller 300 of them. The days are mixed in the
        // answer, so the list has to group and sort them itself.
        Json rows = Json::array();
        for (int i = 0; i < kRows; ++i)
            rows.push_back(Json{{"invoice_id", i + 1},
                                {"invoice_code", "HD" + std::to_string(100000 + i)},
                                {"invoice_date", "2026-12-" + std::string(i / 3 % 3 == 2 ? "10" : i / 3 % 3 == 1 ? "09" : "08") + " 08:00:00"},
                                {"user_full_name", kReportsYearSellers[i % 3]},
                                {"amount", 15000}});
        office.chooseStore();
        office.server->fail(QStringLiteral("POST"), kReportsStaffLookupPath,
                            Failure::body(Json{{"success", true}, {"data", std::move(rows)}}), brix::testing::FakeBackOffice::Always);
        ReportsRouterWindow* w = openLoadedReport(QStringLiteral("/reports/staff?from=2026-12-08&to=2026-12-14"));
        QVERIFY(w);
        QVERIFY(brix::testing::clickTab(w->visible<QTabBar>(QStringLiteral("reportTabs")), 1));
        QTRY_VERIFY_WITH_TIMEOUT(w->visible(QStringLiteral("reportLookupList")), 30000);
        auto* list = w->visible<QListView>(QStringLiteral("reportLookupList"));
        // The pointer is kept over the searches below, so the list has to keep this one model and
        // change its rows, not swap in another.
        const auto* model = static_cast<const ReportLookupListModel*>(list->model());
        // Three days, newest first, each under its header.
        QCOMPARE(model->rowCount(), kRows + 3);
        QVERIFY(model->index(0).data(ReportLookupListModel::HeaderRole).toBool());
        QCOMPARE(model->index(0).data().toString().right(10), QStringLiteral("10/12/2026"));
        QVERIFY(!model->recordAt(0));
        // Row 0 is the header of the newest day, so its invoices start at row 1.
        QCOMPARE(model->recordAt(1)->invoiceDate, QStringLiteral("2026-12-10 08:00:00"));
        // The first day takes rows 0 to 900, a header and 900 invoices, which puts the second
        // header at 2700 / 3 + 1 = 901. The last of the 2703 rows is 2702, or kRows + 2.
        QVERIFY(model->index(kRows / 3 + 1).data(ReportLookupListModel::HeaderRole).toBool());
        QCOMPARE(model->index(kRows / 3 + 1).data().toString().right(10), QStringLiteral("09/12/2026"));
        QCOMPARE(model->index(kRows + 2).data().toString(), model->recordAt(kRows + 2)->invoiceCode);

        QVERIFY(brix::testing::clickAndType(w->visible<QLineEdit>(QStringLiteral("reportLookupSearch")), QStringLiteral("Pha")));
        // Only the second seller's name contains the typed text. That leaves 900 invoices, still
        // spread over three days, so 903 rows with the headers.
        QTRY_COMPARE(model->rowCount(), kRows / 3 + 3);
        for (int row = 0; row < model->rowCount(); ++row) {
            if (const ReportLookupRow* found = model->recordAt(row))
                QCOMPARE(found->employeeName, QStringLiteral("Lê Văn Pha Chế"));
        }
        // Typed on without another click, so it goes to the search field that still has the focus.
        // No name or code contains it, and the list gives way to the empty notice.
        brix::testing::typeText(QStringLiteral("zzz"));
        QTRY_VERIFY(w->visible(QStringLiteral("reportLookupEmpty")));
    }

    // A range with more rows than a screen holds is refused in the shop's words, never
    // shown in part nor as an unreadable answer.
    void aRangeOverTheBoundSaysSo()
    {
        // Full pages of a back office with no end to the range.
        constexpr qint64 kPage = 50000;
        office.stop();
        QVERIFY(office.start({reportPageSizeProvider.overrideWith([](Ref&) { return kPage; })}));
        Json rows = Json::array();
        // The canned answer is the same full page whatever page is asked for, so a short page
        // never comes to end the loading. Only the bound on rows can stop it.
        for (qint64 i = 0; i < kPage; ++i)
            rows.push_back(Json{{"invoice_id", i + 1}, {"invoice_date", "2025-06-01 08:00:00"}, {"amount", 15000}});
        office.server->fail(QStringLiteral("POST"), kReportsStaffLookupPath,
                            Failure::body(Json{{"success", true}, {"data", std::move(rows)}}), brix::testing::FakeBackOffice::Always);
        ReportsRouterWindow* w = openLoadedReport(QStringLiteral("/reports/staff?from=2025-01-01&to=2025-12-31"));
        QVERIFY(w);
        QVERIFY(brix::testing::clickTab(w->visible<QTabBar>(QStringLiteral("reportTabs")), 1));
        QTRY_VERIFY_WITH_TIMEOUT(w->visible(QStringLiteral("reportLookupError")), 60000);
        QCOMPARE(w->visible<QLabel>(QStringLiteral("reportLookupErrorMessage"))->text(),
                 QStringLiteral("Khoảng ngày này có hơn 150.000 dòng dữ liệu, nhiều hơn mức có thể hiện cùng lúc. "
                                "Vui lòng chọn khoảng ngày ngắn hơn."));
        const QString dir = QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots/reports");
        QDir().mkpath(dir);
        // A failed save fails the test, which also shows that the folder could be made and written
        // to.
        QVERIFY(w->window.grab().save(dir + QStringLiteral("/light_1366_staff_range_too_large.png")));
        QCOMPARE(brix::testing::illegibleTexts(&w->window), QStringList());
        // Refused at the first page past the bound, no further page asked for.
        QCOMPARE(office.server->requests(QStringLiteral("POST"), kReportsStaffLookupPath).size(), 4);
    }

    // What each lookup tab asks the back office for: its path, and the store, the first page
    // and the filter of the range followed by the tab's own entries (payment method, tax
    // rate) when one is chosen.
    void lookupRequestsAskForTheirFilter_data()
    {
        QTest::addColumn<QString>("report");
        QTest::addColumn<QString>("filterId");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("entries");
        const QString base = QStringLiteral("/api/report/revenue/report2-");
        // The last column is JSON text holding what the chosen filter adds to the request, with
        // "{}" for nothing. A null filter id leaves the tab as it opens.
        QTest::newRow("products") << "products" << QString() << base + "product-lookup" << "{}";
        QTest::newRow("staff") << "staff" << QString() << base + "employee-lookup" << "{}";
        QTest::newRow("customers") << "customers" << QString() << base + "customer-lookup" << "{}";
        QTest::newRow("payments, all") << "payment-methods" << QString() << base + "payment-lookup" << "{}";
        QTest::newRow("payments, card") << "payment-methods" << "2" << base + "payment-lookup" << R"({"payment_type":"2"})";
        QTest::newRow("tax, all") << "tax" << QString() << base + "tax-lookup" << "{}";
        // The tax tab filters by two different things, so its ids carry a prefix: "payment:3" must
        // be sent as payment_type "3" and "tax:8" as tax_percent "8". The payment tab has one kind
        // only and uses the bare "2".
        QTest::newRow("tax, voucher") << "tax" << "payment:3" << base + "tax-lookup" << R"({"payment_type":"3"})";
        QTest::newRow("tax, 8 %") << "tax" << "tax:8" << base + "tax-lookup" << R"({"tax_percent":"8"})";
    }
    void lookupRequestsAskForTheirFilter()
    {
        QFETCH(QString, report);
        QFETCH(QString, filterId);
        QFETCH(QString, path);
        QFETCH(QString, entries);
        ReportsRouterWindow* w = openLoadedReport(QStringLiteral("/reports/%1?from=2026-12-08&to=2026-12-14").arg(report));
        QVERIFY(w);
        QVERIFY(brix::testing::clickTab(w->visible<QTabBar>(QStringLiteral("reportTabs")), 1));
        // Either outcome means the load is over. Some lookups may have no invoice in this range,
        // and the request is what matters here.
        QTRY_VERIFY(w->visible(QStringLiteral("reportLookupList")) || w->visible(QStringLiteral("reportLookupEmpty")));
        if (!filterId.isEmpty()) {
            // Choosing a filter must send one new request. Waiting for the count to grow by one
            // makes sure that the last request read below is the filtered one, not that of the
            // opening load.
            const qsizetype before = office.server->requests(QStringLiteral("POST"), path).size();
            static_cast<ReportGroupedLookupTab*>(w->visible(QStringLiteral("reportLookupTab")))->setFilterId(filterId);
            QTRY_COMPARE(office.server->requests(QStringLiteral("POST"), path).size(), before + 1);
        }
        const auto sent = office.server->requests(QStringLiteral("POST"), path);
        QVERIFY(!sent.isEmpty());
        // The range is part of the filter in all cases, and the tab's own entries are added beside
        // it. A chosen payment method therefore narrows the week and does not replace it.
        Json filter{{"invoice_date", {{"greaterEqual", "2026-12-08 00:00:00"}, {"lessEqual", "2026-12-14 23:59:59"}}}};
        const Json own = Json::parse(entries.toStdString());
        for (const auto& [key, value] : own.items())
            filter[key] = value;
        // The whole body is compared, so an extra entry fails as well as a missing one. The
        // account is sent as text and the store as a number, both inside params and beside it. The
        // 20000 is the page size in force when no test overrides it.
        const Json expected{{"params",
                             {{"accountId", "1"},
                              {"locationId", 1},
                              {"filter", filter},
                              {"paging", {{"pageNumber", 1}, {"pageSize", 20000}}}}},
                            {"accountId", "1"},
                            {"locationId", 1}};
        QCOMPARE(sent.last().jsonBody(), expected);
    }

    void paymentLookupFiltersOnTheServer()
    {
        ReportsRouterWindow* w = openLoadedReport(QStringLiteral("/reports/payment-methods?from=2026-12-08&to=2026-12-14"));
        QVERIFY(w);
        auto* table = w->visible<QTableView>(QStringLiteral("reportTable"));
        QCOMPARE(table->model()->rowCount(), 3);
        QVERIFY(brix::testing::clickTab(w->visible<QTabBar>(QStringLiteral("reportTabs")), 1));
        QTRY_VERIFY(w->visible(QStringLiteral("reportLookupList")));
        auto* tab = static_cast<ReportGroupedLookupTab*>(w->visible(QStringLiteral("reportLookupTab")));
        // The id is set on the tab directly, without going through the filter's own widgets. It
        // must be one the tab knows, as the line below shows its name and not the id.
        tab->setFilterId(QStringLiteral("1"));
        QTRY_VERIFY(w->visible(QStringLiteral("reportLookupList")));
        // The filtered lookup loads anew: its line may be hidden for a moment.
        QTRY_COMPARE(w->visible<QLabel>(QStringLiteral("reportLookupFilterLine"))
                         ? w->visible<QLabel>(QStringLiteral("reportLookupFilterLine"))->text()
                         : QString(),
                     QStringLiteral("Đang lọc: Tiền mặt"));
        const RecordedRequest sent = office.server->lastRequest();
        QCOMPARE(sent.path, QStringLiteral("/api/report/revenue/report2-payment-lookup"));
        QCOMPARE(sent.jsonBody()["params"]["filter"]["payment_type"], Json("1"));
        // Looked up only after the filtered load, since the list from before may have been
        // replaced by it.
        auto* list = w->visible<QListView>(QStringLiteral("reportLookupList"));
        const int all = list->model()->rowCount();
        // One row would be a day header with nothing under it, so more than one means at least one
        // invoice matched.
        QVERIFY(all > 1);
        QVERIFY(brix::testing::clickAndType(w->visible<QLineEdit>(QStringLiteral("reportLookupSearch")), QStringLiteral("zzz")));
        QTRY_VERIFY(w->visible(QStringLiteral("reportLookupEmpty")));
        // A null string takes the filter off again, and the line naming it has to disappear, not
        // stay on with an empty name.
        tab->setFilterId(QString());
        QTRY_VERIFY(w->visible<QLabel>(QStringLiteral("reportLookupFilterLine")) == nullptr);
    }

    void returnToForegroundReloadsOnce()
    {
        ReportsRouterWindow* w = openLoadedReport(QStringLiteral("/reports/staff?from=2026-12-08&to=2026-12-14"));
        QVERIFY(w);
        // Counts the report's own requests only, so a request to another path made on resuming
        // does not disturb the comparison.
        const auto posts = [this] { return office.server->requests(QStringLiteral("POST"), kReportsStaffPath).size(); };
        const qsizetype before = posts();
        // Resumed without having been hidden, as when only the focus comes back, must not reload.
        // That nothing happens cannot be polled for, so the test lets 50 ms of events pass and
        // compares after them.
        AppLifecycleSource::instance().emitState(AppLifecycleState::resumed);
        QTest::qWait(50);
        QCOMPARE(posts(), before);
        // Now the application was really away, so the same resumed state brings exactly one new
        // load, after which the report is shown again.
        AppLifecycleSource::instance().emitState(AppLifecycleState::hidden);
        AppLifecycleSource::instance().emitState(AppLifecycleState::resumed);
        QTRY_COMPARE(posts(), before + 1);
        QTRY_VERIFY(w->visible(QStringLiteral("reportLoadedView")));
    }

    void unknownIdShowsThePlaceholder()
    {
        office.chooseStore();
        ReportsRouterWindow w(*office.container, QSize(420, 760), QStringLiteral("/reports/abc"));
        // The id matches the route ":reportId" like any other, so it is the detail screen and not
        // the router that has to deal with an unknown report. It gives a general title and a way
        // back.
        QTRY_VERIFY(w.visible(QStringLiteral("reportCategoryPlaceholder")));
        QCOMPARE(w.visible<QLabel>(QStringLiteral("reportPlaceholderTitle"))->text(), QStringLiteral("Báo cáo"));
        QVERIFY(w.visible(QStringLiteral("reportPlaceholderBack")));
    }

    void withoutStoreTheSessionMessageShows()
    {
        // The one test that leaves out chooseStore on purpose. The count covers all paths, so
        // neither the report nor anything else may be asked for before a store is known.
        ReportsRouterWindow w(*office.container, QSize(900, 760), QStringLiteral("/reports/customers"));
        QTRY_VERIFY(w.visible(QStringLiteral("reportSessionMissing")));
        QCOMPARE(office.server->requestCount(), 0);
    }

    void screenshots_data()
    {
        QTest::addColumn<QString>("theme");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("report");
        // Two themes, two widths and seven pages make 28 rows. The empty name stands for the menu
        // itself, which has no report to load.
        for (const char* theme : {"light", "dark"}) {
            for (const QSize& size : {QSize(1366, 800), QSize(390, 800)}) {
                for (const char* report : {"products", "topping", "staff", "tax", "customers", "payment-methods", ""})
                    QTest::addRow("%s-%d-%s", theme, size.width(), report) << QString::fromLatin1(theme) << size
                                                                          << QString::fromLatin1(report);
            }
        }
    }
    void screenshots()
    {
        QFETCH(QString, theme);
        QFETCH(QSize, size);
        QFETCH(QString, report);
        office.chooseStore();
        ThemeRegistry::initialize();
        // Applied before the window is built, so the screens are made under the theme from the
        // start. cleanup takes it off again.
        ActiveTheme::instance().apply(ThemeRegistry::getThemeByStringId(theme)->themeData());
        const QString dir = QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots/reports");
        QDir().mkpath(dir);
        const QString location = report.isEmpty() ? QStringLiteral("/reports")
                                                   : QStringLiteral("/reports/%1?from=2026-12-08&to=2026-12-14").arg(report);
        ReportsRouterWindow w(*office.container, size, location);
        if (!report.isEmpty())
            QTRY_VERIFY(w.visible(QStringLiteral("reportLoadedView")));
        // Gives the layout and pending repaints a moment before the picture is taken.
        QTest::qWait(50);
        // Yields names such as "light_1366_staff", to which each picture adds its own ending.
        // Theme, width and page are all part of the name, so the rows do not overwrite each
        // other's files.
        const QString stem = QStringLiteral("%1/%2_%3_%4").arg(dir, theme).arg(size.width()).arg(report.isEmpty() ? "menu" : report);
        QVERIFY(w.window.grab().save(stem + QStringLiteral(".png")));
        // What is drawn: the theme's background, readable texts, the menu's entries.
        QCOMPARE(brix::testing::isDarkAt(&w.window, QPoint(2, w.window.height() - 2)), theme == QStringLiteral("dark"));
        QCOMPARE(brix::testing::illegibleTexts(&w.window), QStringList());
        if (report.isEmpty()) {
            const QStringList texts = brix::testing::shownTexts(&w.window);
            // On a miss the failure message lists the texts that were found, which tells a renamed
            // entry from an empty menu.
            for (const char* entry : {"Sản phẩm", "Topping", "Thuế", "Phương thức thanh toán"})
                QVERIFY2(texts.contains(QString::fromUtf8(entry)), qPrintable(texts.join(QLatin1String(" | "))));
        }
        // The menu, and any report without tabs, has no visible tab bar and skips this part.
        if (auto* tabs = w.visible<QTabBar>(QStringLiteral("reportTabs"))) {
            QVERIFY(brix::testing::clickTab(tabs, 1));
            QTRY_VERIFY(w.visible(QStringLiteral("reportLookupList")) || w.visible(QStringLiteral("reportLookupEmpty")));
            QTest::qWait(50);
            QVERIFY(w.window.grab().save(stem + QStringLiteral("_lookup.png")));
            QCOMPARE(brix::testing::illegibleTexts(&w.window), QStringList());
        }
        // One report is enough for pictures of the filter. The lookup tab is still the open one at
        // this point, so it is what shows behind the filter.
        if (report == QStringLiteral("staff")) {
            w.visible<QAbstractButton>(QStringLiteral("reportFilterButton"))->click();
            QTRY_VERIFY(w.anywhere(QStringLiteral("reportDateFilter")));
            QTest::qWait(50);
            QVERIFY(w.window.grab().save(stem + QStringLiteral("_filter.png")));
            w.anywhere<QAbstractButton>(QStringLiteral("reportDateFilterCustomTab"))->click();
            QTest::qWait(50);
            QVERIFY(w.window.grab().save(stem + QStringLiteral("_filter_custom.png")));
        }
    }
};

// The class has Q_OBJECT in a source file and not in a header, so the generated .moc has to be
// included below, after the class it describes.
BRIX_TEST_CLASS(ReportScreensTest)

#include "report_screens_test.moc"
