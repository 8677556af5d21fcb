/*
 * Drives the sales history screens end to end against a fake back office: the report and lookup
 * tabs, the invoice dialog, and its printing, sharing and editing. A test first saves an account
 * configuration and scripts server answers, then builds a router window, whose constructor opens
 * the screen on a fixed week. From there it waits on the lookup controller's state and compares
 * what the widgets show, and the requests the server recorded, with that state. The back office
 * and the printing recorder are members that are started anew before a test and torn down after
 * it, so configuration and scripted failures have to be in place before the window is built.
 */
#include "platform/json/json.h"
#include "common_widgets/snack_bar.h"
#include "core/constants/api_constants.h"
#include "core/theme/active_theme.h"
#include "core/theme/theme_registry.h"
#include "core/utils/number_formatter.h"
#include "printouts/invoice_print/invoice_print_dispatch.h"
#include "sales/history/data/datasources/invoice_remote_data_source.h"
#include "sales/history/providers/invoice_providers.h"
#include "sales/state/providers/pos_hand_over.h"
#include "features/sales_history/presentation/screens/invoice_detail_screen.h"
#include "features/sales_history/presentation/screens/sales_history_screens.h"
#include "features/sales_history/presentation/widgets/invoice_lookup_tab.h"
#include "features/sales_history/presentation/widgets/invoice_report_tab.h"
#include "printouts/settings/invoice_print_settings_storage.h"
#include "platform/routing/router.h"
#include "printing/fake_ble_central.h"
#include "printing/recording_printing_service.h"
#include "heartbeat.h"
#include "load_failure_cases.h"
#include "signed_in_owner_back_office.h"
#include "localization/app_localizations.h"
#include "test_registry.h"
#include "typing.h"
#include "router_window.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTabBar>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QGraphicsView>
#include <QFontMetricsF>
#include <QTest>
#include <QTextDocument>
#include <QToolButton>
#include <QVBoxLayout>

using namespace brix;
using namespace brix::sales_history;
using brix::testing::SignedInOwnerBackOffice;
using brix::testing::wait;

namespace {

// Runs four short rounds because one round's work, such as closing a dialog or switching a tab,
// can queue more for the next. It waits for no time and no server answer, so tests poll with the
// QTRY macros for anything that comes over the network.
void settleSalesHistoryFrame()
{
    for (int i = 0; i < 4; ++i) {
        QCoreApplication::processEvents();
        // Outside a running event loop processEvents leaves deleteLater requests pending. Without
        // this call a closed dialog would still be found by findChild, and the checks that it is
        // gone would fail.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// A window around a router with the sales history and a plain selling screen.
struct SalesHistoryRouterWindow : brix::testing::RouterWindow {
    // Holds the task that push returns for as long as the window lives. It is optional because the
    // push can only happen in the constructor's body, once the base class has made the router.
    std::optional<QCoro::Task<std::any>> pushed;

    // The route builder keeps a reference to the container, so the container must outlive the
    // window. The screen is built in here, hence account settings and scripted answers must be
    // ready before the call.
    SalesHistoryRouterWindow(ProviderContainer& container, const QSize& size, const QString& start)
        : RouterWindow({RouteDef{QStringLiteral("/home"), brix::testing::plainPage(QStringLiteral("homePage"))},
                        RouteDef{QStringLiteral("/sales-history"),
                                 [&container](const RouterState& s) -> QWidget* {
                                     return new AdaptiveSalesHistoryScreen(container, s);
                                 }},
                        RouteDef{QStringLiteral("/table-pos"), brix::testing::plainPage(QStringLiteral("tablePosPage"))}},
                       QStringLiteral("/home"), size)
    {
        // Lets the home page finish opening before the next route is pushed on top of it.
        settleSalesHistoryFrame();
        // Pushed over a page, so that the hub's back arrow has somewhere to go.
        pushed.emplace(router->push(start));
        settleSalesHistoryFrame();
    }

    // Takes the last snack bar found in the window, so that a newer message wins over one still
    // present. With none it gives an empty string, which lets QTRY_COMPARE keep polling until the
    // message appears.
    QString snackBarText()
    {
        const QList<SnackBar*> bars = window.findChildren<SnackBar*>();
        return bars.isEmpty() ? QString() : bars.back()->text();
    }
};

// Seven days, both ends included: the search is expected to run from the first second of the 8th
// to the last second of the 14th.
const QString kSalesHistoryWeek = QStringLiteral("/sales-history?from=2026-12-08&to=2026-12-14");

}  // namespace

// Qt Test calls init and cleanup around each test function and each of its data rows, so a test
// starts with a newly started back office. The helpers above the slots are not slots themselves,
// which keeps them from being run as tests.
class SalesHistoryScreensTest : public QObject {
    Q_OBJECT

    SignedInOwnerBackOffice office;
    // The same object is handed to the app through the provider override in init, so what the
    // screens send to the printing service can be read back here. A new one per test means its
    // list of calls starts empty.
    std::shared_ptr<brix::testing::RecordingPrintingService> printing;

    // Saves the signed-in account's configuration and blocks until that is done, so a window built
    // next already sees it. The tests use user type "1" where the edit button is expected and "2"
    // where it must be hidden; an empty location stands for no store chosen.
    void configure(const QString& userType, std::optional<qint64> location = SignedInOwnerBackOffice::kLocationId)
    {
        AccountConfigUpdate values;
        values.accountIdValue = SignedInOwnerBackOffice::kAccountId;
        values.locationId = location;
        values.locationName = QStringLiteral("Brix Coffee Lê Lợi");
        values.userType = userType;
        wait(office.container->read(sessionManagerProvider)
                 ->saveAccountConfig(SignedInOwnerBackOffice::kAccountKey, values));
    }

    // Reads the controller state under the account and store that configure saves by default. It
    // returns the state by value, so a QTRY condition has to call it again on each poll, as the
    // tests do, rather than keep an earlier result.
    InvoiceLookupState lookupState()
    {
        return office.container->read(invoiceLookupControllerProvider(
            InvoiceLookupParams{SignedInOwnerBackOffice::kAccountKey, SignedInOwnerBackOffice::kLocationId}));
    }

    // Opens the first listed invoice and waits for its receipt.
    InvoiceDetailScreen* openFirstInvoice(SalesHistoryRouterWindow& w)
    {
        // Returns null at the first step that fails, because QVERIFY leaves with a plain return
        // and so does not fit a function that returns a pointer. Callers check the result with
        // QVERIFY instead.
        if (!brix::testing::clickTab(w.visible<QTabBar>(QStringLiteral("salesHistoryTabs")), 1))
            return nullptr;
        settleSalesHistoryFrame();
        auto* list = w.visible<QListView>(QStringLiteral("invoiceLookupList"));
        // Goes by keyboard: focus into the list, then to row 0, then Return. Row 0 is the newest
        // invoice, which the edit test relies on when it works out the expected id.
        if (!list || !brix::testing::tabInto(list) || !brix::testing::arrowTo(list, 0))
            return nullptr;
        brix::testing::typeKey(Qt::Key_Return);
        settleSalesHistoryFrame();
        auto* detail = w.window.findChild<InvoiceDetailScreen*>();
        if (!detail)
            return nullptr;
        // The dialog exists before its invoice has loaded, so finding it is not enough. The
        // receipt widget becomes visible only after the answer has come, and a load that fails
        // ends here in a null result once the wait runs out.
        if (!QTest::qWaitFor([&] { return w.visible(QStringLiteral("invoiceDetailReceipt")) != nullptr; }))
            return nullptr;
        return detail;
    }

private slots:
    void init()
    {
        printing = std::make_shared<brix::testing::RecordingPrintingService>();
        // A lambda cannot capture a member by name, so a local copy of the shared pointer is
        // captured. The override then shares ownership of the recorder and does not depend on this
        // object.
        auto service = printing;
        auto central = std::make_shared<brix::testing::FakeBleCentral>();
        // Replaces the printing service and the Bluetooth central with fakes but takes the
        // settings storage from the container. Settings that a test saves through that storage
        // therefore reach the print code.
        QVERIFY(office.start({invoicePrintServicesProvider.overrideWith([service, central](Ref& ref) {
            return InvoicePrintServices{ref.watch(invoicePrintSettingsStorageProvider), service, central, {}};
        })}));
    }
    void cleanup()
    {
        // Runs after failed tests too. The theme and the language are process-wide, so without the
        // two resets below the dark theme or the English row of one test would carry over into the
        // next.
        office.stop();
        ActiveTheme::instance().apply(nullptr);
        AppLocalizations::activate({QStringLiteral("vi"), {}});
    }

    void showsTheRangeOfTheRoute()
    {
        configure(QStringLiteral("1"));
        SalesHistoryRouterWindow w(*office.container, QSize(1366, 800), kSalesHistoryWeek);
        // Both halves are needed: a state that is not loading may also be one whose search has not
        // begun, and the list tells the two apart.
        QTRY_VERIFY(!lookupState().isLoading && !lookupState().invoices.isEmpty());
        settleSalesHistoryFrame();
        QCOMPARE(w.visible<QLabel>(QStringLiteral("salesHistorySubtitle"))->text(),
                 QStringLiteral("08/12/2026 – 14/12/2026"));
        // The screen shows a filtered set of what the server sent, so the expected count goes
        // through the same filter instead of using the raw number of invoices.
        const QList<InvoiceSummary> visible = salesHistoryVisibleInvoices(lookupState().invoices);
        QCOMPARE(w.visible<QLabel>(QStringLiteral("invoiceReportCount"))->text(), QString::number(visible.size()));
        const auto request = office.server->lastRequest().jsonBody()["params"];
        // The route carries bare dates, and the request must widen them to whole days: 2026-12-14
        // becomes 23:59:59 of that day, otherwise sales made during the last day would be missing.
        QCOMPARE(request["filter"]["invoice_date"],
                 Json({{"greaterEqual", "2026-12-08 00:00:00"}, {"lessEqual", "2026-12-14 23:59:59"}}));

        // The lookup lists them newest first, walk-in sales as "Khách lẻ".
        QVERIFY(brix::testing::clickTab(w.visible<QTabBar>(QStringLiteral("salesHistoryTabs")), 1));
        settleSalesHistoryFrame();
        auto* list = w.visible<QListView>(QStringLiteral("invoiceLookupList"));
        QVERIFY(list);
        QCOMPARE(list->model()->rowCount(), visible.size());
        const QList<InvoiceSummary> sorted = salesHistoryNewestFirst(visible);
        // Only the first row is compared by id, which shows that the model uses the newest-first
        // order; the row count above covers the rest.
        QCOMPARE(list->model()->index(0, 0).data(InvoiceLookupListModel::InvoiceIdRole).toString(), sorted[0].id);
        for (int row = 0; row < sorted.size(); ++row) {
            // Looks for the first row whose invoice has no customer name, checks its label and
            // stops there.
            if (!sorted[row].customerName) {
                QCOMPARE(list->model()->index(row, 0).data(InvoiceLookupListModel::CustomerRole).toString(),
                         QStringLiteral("Khách lẻ"));
                break;
            }
        }
    }

    // A week of a busy store: the report and the lookup list show every invoice while the
    // window keeps answering, from the moment the reply is sent until the rows are shown.
    void aHugeInvoiceListKeepsTheWindowAnswering()
    {
        configure(QStringLiteral("1"));
        const int rows = 20000;
        office.server->fail(QStringLiteral("POST"), QStringLiteral("/api/invoice/search"), brix::testing::Failure::hugeList(rows));
        brix::testing::Heartbeat beat;
        // Marking is set up and the heartbeat started before the window exists, so building the
        // screen and sending the search are measured along with the answer.
        beat.markOnEachAnswer(*office.server, QStringLiteral("/api/invoice/search"));
        beat.start();
        SalesHistoryRouterWindow w(*office.container, QSize(1366, 800), kSalesHistoryWeek);
        QTRY_VERIFY_WITH_TIMEOUT(!lookupState().isLoading && lookupState().invoices.size() == rows, 120000);
        QTRY_VERIFY_WITH_TIMEOUT(w.visible(QStringLiteral("invoiceReportCount")) != nullptr, 10000);
        // Keeps the event loop turning for at least 400 ms (20 times 20 ms) after the count is
        // shown, so that work still queued by the new rows falls inside the measured time.
        for (int i = 0; i < 20; ++i)
            QTest::qWait(20);
        // Stopped before the checks below, since filtering 20000 invoices in the test itself would
        // block the loop and be counted against the screen.
        beat.stop();
        const QList<InvoiceSummary> visible = salesHistoryVisibleInvoices(lookupState().invoices);
        QCOMPARE(w.visible<QLabel>(QStringLiteral("invoiceReportCount"))->text(), QString::number(visible.size()));
        QString why;
        // The heartbeat fills in the reason, which becomes the failure message.
        QVERIFY2(beat.keptAnswering(&why), qPrintable(why));

        // The lookup is a view over the same rows.
        QVERIFY(brix::testing::clickTab(w.visible<QTabBar>(QStringLiteral("salesHistoryTabs")), 1));
        settleSalesHistoryFrame();
        auto* list = w.visible<QListView>(QStringLiteral("invoiceLookupList"));
        QVERIFY(list);
        QCOMPARE(list->model()->rowCount(), visible.size());
    }

    void submittedSearchReachesTheBackOffice()
    {
        configure(QStringLiteral("1"));
        SalesHistoryRouterWindow w(*office.container, QSize(1366, 800), kSalesHistoryWeek);
        QTRY_VERIFY(!lookupState().isLoading && !lookupState().invoices.isEmpty());
        QVERIFY(brix::testing::clickTab(w.visible<QTabBar>(QStringLiteral("salesHistoryTabs")), 1));
        settleSalesHistoryFrame();
        auto* search = w.visible<QLineEdit>(QStringLiteral("invoiceLookupSearch"));
        // Taken after the first load, so the checks below count from here: none more after typing,
        // one after Return, two after the refresh.
        const auto searches = office.server->requests(QStringLiteral("POST"), QStringLiteral("/api/invoice/search")).size();
        QVERIFY(brix::testing::clickAndType(search, QStringLiteral("Hùng")));
        settleSalesHistoryFrame();
        // Typing alone searches nothing.
        QCOMPARE(office.server->requests(QStringLiteral("POST"), QStringLiteral("/api/invoice/search")).size(), searches);
        QTest::keyClick(search, Qt::Key_Return);
        QTRY_COMPARE(office.server->requests(QStringLiteral("POST"), QStringLiteral("/api/invoice/search")).size(),
                     searches + 1);
        QCOMPARE(office.server->lastRequest().jsonBody()["params"]["searchText"], Json("Hùng"));
        QTRY_VERIFY(!lookupState().isLoading);
        // The button is enabled again only once the page has drawn the finished search.
        QTRY_VERIFY(w.visible<QToolButton>(QStringLiteral("salesHistoryRefresh"))->isEnabled());
        // The row the keyboard stands on.
        auto* list = w.visible<QListView>(QStringLiteral("invoiceLookupList"));
        QTRY_VERIFY(list->model()->rowCount() > 0);
        QVERIFY(brix::testing::tabInto(list));
        brix::testing::typeKey(Qt::Key_Down);
        // Remembered as a row number and compared after the refresh. The list pointer is used
        // again there too, so the refresh must update this same widget rather than build a new
        // one.
        const int current = list->currentIndex().row();
        QVERIFY(current >= 0);
        // The refresh keeps the submitted text.
        QTest::mouseClick(w.visible<QToolButton>(QStringLiteral("salesHistoryRefresh")), Qt::LeftButton);
        QTRY_COMPARE(office.server->requests(QStringLiteral("POST"), QStringLiteral("/api/invoice/search")).size(),
                     searches + 2);
        QCOMPARE(office.server->lastRequest().jsonBody()["params"]["searchText"], Json("Hùng"));
        // The same invoices came back: the list keeps its current row.
        QTRY_VERIFY(w.visible<QToolButton>(QStringLiteral("salesHistoryRefresh"))->isEnabled());
        // The button is enabled before the last queued updates have run; settling lets the model
        // and the selection finish before the row is read.
        settleSalesHistoryFrame();
        QCOMPARE(list->currentIndex().row(), current);
    }

    // The invoice report says each kind of failed load with "Thử lại", never an empty day;
    // "Thử lại" clicked as a person does loads the invoices again.
    void invoiceReportShowsAFailedLoadWithRetry_data() { brix::testing::addLoadFailureRows(); }
    // Runs once per kind of failure from the shared table, which gives the number of the case and
    // the message expected on the screen.
    void invoiceReportShowsAFailedLoadWithRetry()
    {
        QFETCH(int, failure);
        QFETCH(QString, message);
        // Starts the back office again, because the short request timeouts are an override that
        // has to be given at start. This drops the overrides from init, and the configuration must
        // be saved after the restart, not before.
        office.stop();
        QVERIFY(office.start({brix::testing::shortTimeoutApiClients()}));
        configure(QStringLiteral("1"));
        const brix::testing::LoadFailureCase failing = brix::testing::loadFailureCase(failure);
        // The case also says how many requests are to fail, so that requests repeated by the app
        // before it gives up can fail as well.
        office.server->fail(QStringLiteral("POST"), QStringLiteral("/api/invoice/search"), failing.failure, failing.times);
        SalesHistoryRouterWindow w(*office.container, QSize(1366, 800), kSalesHistoryWeek);
        QTRY_VERIFY(lookupState().error.has_value());
        settleSalesHistoryFrame();
        QCOMPARE(w.visible<QLabel>(QStringLiteral("invoiceReportErrorMessage"))->text(), message);
        QCOMPARE(w.visible<QLabel>(QStringLiteral("invoiceReportErrorTitle"))->text(),
                 QStringLiteral("Không tải được danh sách hóa đơn"));
        // The count must be absent, not zero: a zero would read as a day without sales.
        QVERIFY(!w.visible(QStringLiteral("invoiceReportCount")));
        // Cleared before the click, so that the retry meets a working server whatever number of
        // failures was left over.
        office.server->clearFailures();
        auto* retry = w.visible<QPushButton>(QStringLiteral("invoiceReportErrorRetry"));
        QVERIFY(retry);
        QTest::mouseClick(retry, Qt::LeftButton, {}, retry->rect().center());
        QTRY_VERIFY(!lookupState().isLoading && !lookupState().invoices.isEmpty());
        settleSalesHistoryFrame();
        const QList<InvoiceSummary> visible = salesHistoryVisibleInvoices(lookupState().invoices);
        QTRY_COMPARE(w.visible<QLabel>(QStringLiteral("invoiceReportCount"))->text(), QString::number(visible.size()));
    }

    void failedSearchShowsTheMessage()
    {
        configure(QStringLiteral("1"));
        // The screen is expected to turn status 401 into its own sentence about the expired
        // session, not to show the server's "Token expired".
        office.server->fail(QStringLiteral("POST"), QStringLiteral("/api/invoice/search"),
                            brix::testing::Failure::status(401, QStringLiteral("Token expired")));
        SalesHistoryRouterWindow w(*office.container, QSize(1366, 800), kSalesHistoryWeek);
        QTRY_VERIFY(lookupState().error.has_value());
        settleSalesHistoryFrame();
        QCOMPARE(w.visible<QLabel>(QStringLiteral("invoiceReportErrorMessage"))->text(),
                 QStringLiteral("Phiên đăng nhập đã hết hạn. Vui lòng đăng nhập lại."));
        // The refresh button must come back after a failure, or the user could not search again
        // from the header.
        QVERIFY(w.visible<QToolButton>(QStringLiteral("salesHistoryRefresh"))->isEnabled());
    }

    // A range over a page of invoices: the screen says how far the pages got while they
    // come, then shows the whole range with its total.
    void aLongRangeLoadsInPagesWithProgress()
    {
        configure(QStringLiteral("1"));
        // Copied before setCollection replaces the stored invoices, so the copies keep the fields
        // of a real record of the fake.
        const Json sample = office.server->store().collection("invoices").at(0);
        // Pages as the back office's, made short so that the fake answers at once.
        office.container->read(invoiceRemoteDataSourceProvider)->setSearchPageSize(50);
        const int invoices = 53;
        Json all = Json::array();
        const QDateTime first(QDate(2026, 12, 8), QTime(7, 0));
        for (int i = 0; i < invoices; ++i) {
            Json invoice = sample;
            invoice["invoice_id"] = 700000 + i;
            invoice["invoice_code"] = QStringLiteral("HD%1").arg(700000 + i).toStdString();
            // Spreads the invoices 50 minutes apart so that the copies stay inside the searched
            // week: the last one, i = 52, lies 156000 s after the start, at 02:20 on 10 December.
            invoice["invoice_date"] = first.addSecs(i * 3000).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toStdString();
            all.push_back(std::move(invoice));
        }
        office.server->store().setCollection("invoices", std::move(all));
        // The second page waits, long enough for a loaded machine to show the progress. A
        // failure scripted while a request is announced applies to that very request.
        int pagesAsked = 0;
        connect(office.server.get(), &brix::testing::FakeBackOffice::requestReceived, this,
                [&](const brix::testing::RecordedRequest& request) {
            // The counter stands behind the path check, so requests to other addresses do not
            // raise it. Only the second search is delayed, which leaves the screen showing 50 of
            // 53 in the meantime.
            if (request.path == QStringLiteral("/api/invoice/search") && ++pagesAsked == 2)
                office.server->fail(QStringLiteral("POST"), QStringLiteral("/api/invoice/search"),
                                    brix::testing::Failure::delay(8000));
        });
        SalesHistoryRouterWindow w(*office.container, QSize(1366, 800), kSalesHistoryWeek);
        QTRY_VERIFY_WITH_TIMEOUT(w.visible<QLabel>(QStringLiteral("salesHistorySubtitle"))
                                     ->text()
                                     .contains(QStringLiteral("Đang tải 50 / 53 hoá đơn…")),
                                 30000);
        QTRY_VERIFY_WITH_TIMEOUT(!lookupState().isLoading && lookupState().invoices.size() == invoices, 60000);
        settleSalesHistoryFrame();
        // The progress text must give way to the normal subtitle once the last page is in.
        QVERIFY(!w.visible<QLabel>(QStringLiteral("salesHistorySubtitle"))->text().contains(QStringLiteral("Đang tải")));
        const QList<InvoiceSummary> visible = salesHistoryVisibleInvoices(lookupState().invoices);
        QCOMPARE(visible.size(), invoices);
        QTRY_COMPARE(w.visible<QLabel>(QStringLiteral("invoiceReportCount"))->text(), QString::number(visible.size()));
        // Every copy sells 25.000đ: the total of the pages is that of one reply, to the đồng.
        QCOMPARE(w.visible<QLabel>(QStringLiteral("invoiceReportRevenue"))->text(),
                 NumberFormatter::formatNumber(25000.0 * invoices));
        // Exactly two: the paging stops at the announced count and does not ask for an empty third
        // page.
        QCOMPARE(office.server->requests(QStringLiteral("POST"), QStringLiteral("/api/invoice/search")).size(), 2);
    }

    // A later page refused, without its list or short of the first page's count: the search
    // failed, said with "Thử lại", never a range cut short at the pages that came.
    void aLaterPageThatFailsSaysSoWithRetry_data()
    {
        QTest::addColumn<QByteArray>("secondPage");
        QTest::addColumn<QString>("message");
        // The three rows are answers to the second page only. The first says no, the second leaves
        // out the list, and the third brings an empty list although 50 of 53 invoices have come.
        QTest::newRow("refused") << QByteArray(R"({"success": false, "message": "Máy chủ bận", "data": null})")
                                 << QStringLiteral("Máy chủ từ chối yêu cầu. Vui lòng thử lại sau.");
        QTest::newRow("without its list") << QByteArray(R"({"success": true, "data": null, "count": 53})")
                                          << QStringLiteral("Không đọc được dữ liệu máy chủ trả về.");
        QTest::newRow("short of the count") << QByteArray(R"({"success": true, "data": [], "count": 53})")
                                            << QStringLiteral("Không đọc được dữ liệu máy chủ trả về.");
    }
    void aLaterPageThatFailsSaysSoWithRetry()
    {
        QFETCH(QByteArray, secondPage);
        QFETCH(QString, message);
        configure(QStringLiteral("1"));
        const Json sample = office.server->store().collection("invoices").at(0);
        office.container->read(invoiceRemoteDataSourceProvider)->setSearchPageSize(50);
        Json firstPage = Json::array();
        // A full first page with a count of 53 is what makes the app ask for a second one. The ids
        // differ so that the 50 copies are separate invoices.
        for (int i = 0; i < 50; ++i) {
            Json invoice = sample;
            invoice["invoice_id"] = 800000 + i;
            firstPage.push_back(std::move(invoice));
        }
        // The test relies on scripted answers being used in the order they were added: this one
        // for the first page, the next for the second.
        office.server->fail(QStringLiteral("POST"), QStringLiteral("/api/invoice/search"),
                            brix::testing::Failure::body(Json{{"success", true}, {"data", firstPage}, {"count", 53}}));
        office.server->fail(QStringLiteral("POST"), QStringLiteral("/api/invoice/search"),
                            brix::testing::Failure::body(*tryParseJson(secondPage)));
        SalesHistoryRouterWindow w(*office.container, QSize(1366, 800), kSalesHistoryWeek);
        QTRY_VERIFY(lookupState().error.has_value());
        settleSalesHistoryFrame();
        QCOMPARE(w.visible<QLabel>(QStringLiteral("invoiceReportErrorMessage"))->text(), message);
        QVERIFY(w.visible<QPushButton>(QStringLiteral("invoiceReportErrorRetry")));
        QVERIFY(!w.visible(QStringLiteral("invoiceReportCount")));
        // The 50 invoices that did arrive must not stay in the state, where they could pass for
        // the whole range.
        QVERIFY(lookupState().invoices.isEmpty());
        QCOMPARE(office.server->requests(QStringLiteral("POST"), QStringLiteral("/api/invoice/search")).size(), 2);
    }

    // More invoices in the range than the screen holds: it says so, in the shop's words.
    void aRangeTooLargeSaysSo()
    {
        configure(QStringLiteral("1"));
        const Json sample = office.server->store().collection("invoices").at(0);
        // One invoice is enough as data, since the announced count of 180000 is what goes over the
        // limit of 150000. The message must name both numbers with dots between the thousands.
        office.server->fail(QStringLiteral("POST"), QStringLiteral("/api/invoice/search"),
                            brix::testing::Failure::body(Json{{"success", true},
                                                              {"data", Json::array({sample})},
                                                              {"count", 180000}}));
        SalesHistoryRouterWindow w(*office.container, QSize(1366, 800), kSalesHistoryWeek);
        QTRY_VERIFY(lookupState().error.has_value());
        settleSalesHistoryFrame();
        QCOMPARE(w.visible<QLabel>(QStringLiteral("invoiceReportErrorMessage"))->text(),
                 QStringLiteral("Khoảng ngày này có 180.000 hoá đơn, nhiều hơn 150.000 hoá đơn có thể hiện cùng lúc. "
                                "Vui lòng chọn khoảng ngày ngắn hơn."));
    }

    void detailShowsTheReceiptAndPrintsFromIt()
    {
        configure(QStringLiteral("1"));
        SalesHistoryRouterWindow w(*office.container, QSize(1366, 800), kSalesHistoryWeek);
        QTRY_VERIFY(!lookupState().isLoading && !lookupState().invoices.isEmpty());
        InvoiceDetailScreen* detail = openFirstInvoice(w);
        QVERIFY(detail);
        QCOMPARE(w.visible<QLabel>(QStringLiteral("invoiceDetailTitle"))->text(), QStringLiteral("HÓA ĐƠN THANH TOÁN"));
        QVERIFY(w.visible(QStringLiteral("invoiceDetailSummaryTotal")));
        QVERIFY(w.visible<QPushButton>(QStringLiteral("invoiceDetailEdit")));
        // Receipt printing switched off in the settings: said, nothing printed.
        auto storage = office.container->read(invoicePrintSettingsStorageProvider);
        // Loads the whole snapshot and changes one flag, so that saving it leaves the other print
        // settings as they were.
        InvoicePrintSettingsSnapshot settings = storage->load(SignedInOwnerBackOffice::kAccountKey);
        settings.invoicePrintEnabled = false;
        storage->save(SignedInOwnerBackOffice::kAccountKey, settings);
        QTest::mouseClick(w.visible<QPushButton>(QStringLiteral("invoiceDetailPrint")), Qt::LeftButton);
        QTRY_COMPARE(w.snackBarText(), QStringLiteral("Đã tắt in hóa đơn trong phần Cài đặt in."));
        // Waits for the first attempt to end before the button is clicked a second time.
        QTRY_VERIFY(!detail->isPrinting());
        QVERIFY(printing->calls.isEmpty());
        // Switched on without a chosen printer.
        settings.invoicePrintEnabled = true;
        storage->save(SignedInOwnerBackOffice::kAccountKey, settings);
        QTest::mouseClick(w.visible<QPushButton>(QStringLiteral("invoiceDetailPrint")), Qt::LeftButton);
        // This text differs from the first message, so the poll passes only when the second
        // attempt has spoken, even if the earlier snack bar is still there.
        QTRY_COMPARE(w.snackBarText(), QStringLiteral("Chọn máy in hóa đơn trong Cài đặt > In hóa đơn."));
        // The close button closes only the dialog.
        QTest::mouseClick(w.visible<QToolButton>(QStringLiteral("invoiceDetailClose")), Qt::LeftButton);
        settleSalesHistoryFrame();
        // The dialog must be destroyed, not just hidden, while the hub beneath it stays visible.
        QVERIFY(!w.window.findChild<InvoiceDetailScreen*>());
        QVERIFY(w.visible(QStringLiteral("invoiceHubScreen")));
    }

    void shareHandsThePdfOn()
    {
        configure(QStringLiteral("1"));
        SalesHistoryRouterWindow w(*office.container, QSize(1366, 800), kSalesHistoryWeek);
        QTRY_VERIFY(!lookupState().isLoading && !lookupState().invoices.isEmpty());
        InvoiceDetailScreen* detail = openFirstInvoice(w);
        QVERIFY(detail);
        QTest::mouseClick(w.visible<QPushButton>(QStringLiteral("invoiceDetailShare")), Qt::LeftButton);
        // Sharing goes on after the click returns; the recorded calls are read when the dialog
        // reports that it has finished.
        QTRY_VERIFY(!detail->isSharing());
        const auto shares = printing->callsOf(brix::testing::RecordingPrintingService::Kind::Share);
        QCOMPARE(shares.size(), 1);
        QVERIFY(shares[0].fileName.startsWith(QStringLiteral("hoa-don-")));
        QVERIFY(shares[0].fileName.endsWith(QStringLiteral(".pdf")));
    }

    void editHandsTheInvoiceToTheSellingScreen()
    {
        configure(QStringLiteral("1"));
        SalesHistoryRouterWindow w(*office.container, QSize(1366, 800), kSalesHistoryWeek);
        QTRY_VERIFY(!lookupState().isLoading && !lookupState().invoices.isEmpty());
        InvoiceDetailScreen* detail = openFirstInvoice(w);
        QVERIFY(detail);
        // Worked out before the click, while the history is still open. It is the first row in the
        // list's own order, the one that openFirstInvoice opens.
        const QString invoiceId = detail->receipt() ? salesHistoryNewestFirst(salesHistoryVisibleInvoices(lookupState().invoices))[0].id
                                                    : QString();
        QTest::mouseClick(w.visible<QPushButton>(QStringLiteral("invoiceDetailEdit")), Qt::LeftButton);
        QTRY_COMPARE(w.router->location(), QStringLiteral("/table-pos"));
        // The invoice is passed on through a provider and not in the route. It carries the account
        // and the store along with the id, and the three are checked together.
        const std::optional<PendingEditInvoice> pending = office.container->read(pendingEditInvoiceProvider);
        QVERIFY(pending);
        QCOMPARE(pending->invoiceId, invoiceId);
        QCOMPARE(pending->accountKey, SignedInOwnerBackOffice::kAccountKey);
        QCOMPARE(pending->locationId, SignedInOwnerBackOffice::kLocationId);
        settleSalesHistoryFrame();
        QVERIFY(!w.window.findChild<InvoiceDetailScreen*>());
    }

    void staffSeeNoEditButton()
    {
        configure(QStringLiteral("2"));
        SalesHistoryRouterWindow w(*office.container, QSize(1366, 800), kSalesHistoryWeek);
        QTRY_VERIFY(!lookupState().isLoading && !lookupState().invoices.isEmpty());
        QVERIFY(openFirstInvoice(w));
        // The button is found among the children but not by the visible lookup, which shows that
        // it exists and is hidden for this user type.
        QVERIFY(w.window.findChild<QPushButton*>(QStringLiteral("invoiceDetailEdit")));
        QVERIFY(!w.visible<QPushButton>(QStringLiteral("invoiceDetailEdit")));
    }

    // The failure is said whole in the active language, its lead too.
    void loadFailureOffersRetry_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("shown");
        QTest::newRow("vi") << "vi" << "Lỗi: Máy chủ từ chối yêu cầu. Vui lòng thử lại sau.";
        QTest::newRow("en") << "en" << "Error: The server refused the request. Please try again later.";
    }
    void loadFailureOffersRetry()
    {
        QFETCH(QString, language);
        QFETCH(QString, shown);
        // Activated before the window is built, so that the screens create their texts in the
        // language of the row.
        AppLocalizations::activate({language, {}});
        configure(QStringLiteral("1"));
        // The pattern matches the address of a single invoice, so the search still works. The
        // failure applies once, which lets the retry at the end succeed.
        office.server->fail(QStringLiteral("GET"), QStringLiteral("/api/invoice/:id"), brix::testing::Failure::status(500), 1);
        SalesHistoryRouterWindow w(*office.container, QSize(1366, 800), kSalesHistoryWeek);
        QTRY_VERIFY(!lookupState().isLoading && !lookupState().invoices.isEmpty());
        QVERIFY(brix::testing::clickTab(w.visible<QTabBar>(QStringLiteral("salesHistoryTabs")), 1));
        settleSalesHistoryFrame();
        auto* list = w.visible<QListView>(QStringLiteral("invoiceLookupList"));
        // Clicks the row by mouse, because openFirstInvoice waits for a receipt and here an error
        // comes first. The rectangle of a row is in viewport coordinates, hence the click goes to
        // the viewport and not to the list.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(0, 0)).center());
        QTRY_VERIFY(w.visible(QStringLiteral("invoiceDetailError")));
        QCOMPARE(w.visible<QLabel>(QStringLiteral("invoiceDetailErrorText"))->text(), shown);
        QTest::mouseClick(w.visible<QPushButton>(QStringLiteral("invoiceDetailRetry")), Qt::LeftButton);
        QTRY_VERIFY(w.visible(QStringLiteral("invoiceDetailReceipt")));
    }

    // The dialog shares its controller with every invoice of the store: an earlier dialog's
    // late answer never takes the place of the invoice this one opened.
    void detailShowsOnlyTheOpenedInvoice()
    {
        configure(QStringLiteral("1"));
        SalesHistoryRouterWindow w(*office.container, QSize(1366, 800), kSalesHistoryWeek);
        QTRY_VERIFY(!lookupState().isLoading && lookupState().invoices.size() >= 2);
        const QList<InvoiceSummary> rows = salesHistoryNewestFirst(salesHistoryVisibleInvoices(lookupState().invoices));
        const QString firstCode = rows.at(0).invoiceNumber;
        const QString secondCode = rows.at(1).invoiceNumber;
        // The checks below tell the invoices apart by their codes, so equal or empty codes would
        // prove nothing.
        QVERIFY(!firstCode.isEmpty() && !secondCode.isEmpty() && firstCode != secondCode);
        // The delays make the answers overlap: the first comes after 300 ms, when its dialog is
        // meant to be closed already, and the second only after 8 s. The first thus arrives while
        // the second dialog is still waiting.
        office.server->fail(QStringLiteral("GET"), QStringLiteral("/api/invoice/") + rows.at(0).id,
                            brix::testing::Failure::delay(300));
        office.server->fail(QStringLiteral("GET"), QStringLiteral("/api/invoice/") + rows.at(1).id,
                            brix::testing::Failure::delay(8000));
        QVERIFY(brix::testing::clickTab(w.visible<QTabBar>(QStringLiteral("salesHistoryTabs")), 1));
        settleSalesHistoryFrame();
        auto* list = w.visible<QListView>(QStringLiteral("invoiceLookupList"));
        const auto openRow = [&](int row) {
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(row, 0)).center());
            settleSalesHistoryFrame();
        };
        openRow(0);
        QVERIFY(w.window.findChild<InvoiceDetailScreen*>());
        QTest::mouseClick(w.visible<QToolButton>(QStringLiteral("invoiceDetailClose")), Qt::LeftButton);
        settleSalesHistoryFrame();
        QVERIFY(!w.window.findChild<InvoiceDetailScreen*>());

        openRow(1);
        InvoiceDetailScreen* detail = w.window.findChild<InvoiceDetailScreen*>();
        QVERIFY(detail);
        // No print button is visible until the receipt is there, so an invoice that has not loaded
        // cannot be printed.
        QVERIFY(!w.visible<QPushButton>(QStringLiteral("invoiceDetailPrint")));
        // The second answer is held back 8 s; a loaded machine may take longer to show it.
        QTRY_VERIFY_WITH_TIMEOUT(w.visible(QStringLiteral("invoiceDetailReceipt")), 30000);
        const QString number = w.visible<QLabel>(QStringLiteral("invoiceDetailInfoNumber"))->text();
        QVERIFY2(number.contains(secondCode) && !number.contains(firstCode), qPrintable(number));
        QVERIFY(w.visible<QPushButton>(QStringLiteral("invoiceDetailPrint"))->isEnabled());
        // Both answers are in; the dialog still shows its own invoice.
        QTRY_COMPARE(office.server->requests(QStringLiteral("GET"), QStringLiteral("/api/invoice/:id")).size(), 2);
        settleSalesHistoryFrame();
        QCOMPARE(w.visible<QLabel>(QStringLiteral("invoiceDetailInfoNumber"))->text(), number);
    }

    void withoutStoreShowsTheSessionError()
    {
        configure(QStringLiteral("1"), std::nullopt);  // signed in, no store chosen yet
        SalesHistoryRouterWindow w(*office.container, QSize(1366, 800), kSalesHistoryWeek);
        // Checked without polling: the constructor has settled the screen, and the error depends
        // on the saved configuration, not on a server answer.
        QVERIFY(w.visible(QStringLiteral("salesHistorySessionError")));
        QCOMPARE(w.visible<QLabel>(QStringLiteral("salesHistorySessionErrorText"))->text(),
                 QStringLiteral("Không thể tải thông tin phiên làm việc"));
        // The hub must not be created at all, which is why this searches the children and not just
        // the visible widgets.
        QVERIFY(!w.window.findChild<InvoiceHubScreen*>());
    }

    void backPopsTheRoute()
    {
        configure(QStringLiteral("1"));
        SalesHistoryRouterWindow w(*office.container, QSize(1366, 800), kSalesHistoryWeek);
        // Does not wait for the invoices first, so going back also has to work while the search
        // may still be running.
        QTest::mouseClick(w.visible<QToolButton>(QStringLiteral("salesHistoryBack")), Qt::LeftButton);
        settleSalesHistoryFrame();
        QCOMPARE(w.router->location(), QStringLiteral("/home"));
    }

    // Saves the hub and the detail in a light and a dark theme at the desktop, tablet and
    // phone sizes, for people to look at (tests/screenshots/sales_history beside the runner).
    void screenshots_data()
    {
        QTest::addColumn<QString>("theme");
        QTest::addColumn<QSize>("size");
        // Two themes by three sizes give six rows, named by theme and width, such as "dark-390".
        for (const QString theme : {"light", "dark"})
            for (const QSize size : {QSize(1366, 800), QSize(1024, 768), QSize(390, 844)})
                QTest::addRow("%s-%d", qPrintable(theme), size.width()) << theme << size;
    }
    void screenshots()
    {
        configure(QStringLiteral("1"));
        QFETCH(QString, theme);
        QFETCH(QSize, size);
        ThemeRegistry::initialize();
        // The theme is looked up after the registry is filled and applied before the window is
        // built, so the widgets start out in its colours.
        ActiveTheme::instance().apply(ThemeRegistry::getThemeByStringId(theme)->themeData());
        const QString dir = QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots/sales_history");
        QDir().mkpath(dir);
        // Theme and width go into the file name, for example "light_1366_report.png", so that the
        // rows do not overwrite one another's pictures.
        const QString stem = QStringLiteral("%1/%2_%3_").arg(dir, theme).arg(size.width());
        SalesHistoryRouterWindow w(*office.container, size, kSalesHistoryWeek);
        QTRY_VERIFY(!lookupState().isLoading && !lookupState().invoices.isEmpty());
        QTest::qWait(200);
        settleSalesHistoryFrame();
        QVERIFY(w.window.grab().save(stem + QStringLiteral("report.png")));
        // Every amount and hour on the chart's axes stays on one line.
        auto* chart = w.window.findChild<QGraphicsView*>(QStringLiteral("invoiceReportChart"));
        QVERIFY(chart);
        for (QGraphicsItem* item : chart->scene()->items()) {
            auto* text = dynamic_cast<QGraphicsTextItem*>(item);
            if (!text || !text->isVisible() || text->toPlainText().isEmpty())
                continue;
            QVERIFY2(text->document()->size().height() < 2 * QFontMetricsF(text->font()).height(),
                     qPrintable(text->toPlainText() + QStringLiteral(" wraps")));
        }
        QVERIFY(openFirstInvoice(w));
        QTest::qWait(50);
        settleSalesHistoryFrame();
        QVERIFY(w.window.grab().save(stem + QStringLiteral("detail.png")));
        QTest::mouseClick(w.visible<QToolButton>(QStringLiteral("invoiceDetailClose")), Qt::LeftButton);
        settleSalesHistoryFrame();
        QVERIFY(w.window.grab().save(stem + QStringLiteral("lookup.png")));
        for (QLabel* label : w.window.findChildren<QLabel*>()) {
            // Hidden and empty labels have nothing to clip, and a wrapping label may well be
            // narrower than the width it would like.
            if (!label->isVisible() || label->wordWrap() || label->text().isEmpty())
                continue;
            // One pixel of slack allows for rounding: a label 100 wide may ask for 101, but at 102
            // its text counts as clipped. This looks at the lookup tab, as the dialog has been
            // closed by now.
            QVERIFY2(label->sizeHint().width() <= label->width() + 1,
                     qPrintable(label->objectName() + QStringLiteral(" clipped")));
        }
    }
};

// The class with Q_OBJECT is declared in a source file, so the code that moc generates for it has
// to be included below, after the full class, or its meta-object would be missing at link time.
BRIX_TEST_CLASS(SalesHistoryScreensTest)
#include "sales_history_screens_test.moc"
