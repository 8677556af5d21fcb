/*
 * Opens the unpaid order report in a window over a fake back office and checks what it shows and
 * opens. A test chooses the store, sets up paid orders or failing answers, and then builds the
 * window, whose constructor pushes the screen and lets its load start, so whatever the first load
 * must meet has to be in place before that line. Widgets are found by object name, and the QTRY
 * macros wait where an answer is still on its way. Window and test share office.container, which
 * also shows what the screen left for the selling page.
 */
#include "core/storage/storage_providers.h"
#include "sales/state/providers/paid_order_ledger.h"
#include "sales/state/providers/pos_hand_over.h"
#include "sales/state/providers/pos_table_drafts_store.h"
#include "features/reports/presentation/unpaid_orders/unpaid_order_report_screen.h"
#include "features/reports/presentation/unpaid_orders/unpaid_orders_providers.h"
#include "platform/routing/router.h"
#include "figure_cases.h"
#include "load_failure_cases.h"
#include "unpaid_orders_fixture.h"
#include "signed_in_owner_back_office.h"
#include "test_registry.h"
#include "typing.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QTabBar>
#include <QTest>
#include <QVBoxLayout>

#include <memory>
#include <optional>

using namespace brix;
using brix::testing::Failure;
using brix::testing::settle;
using brix::testing::UnpaidReportWindow;
using brix::testing::SignedInOwnerBackOffice;
using brix::testing::wait;

namespace {

const QString kUnpaidReportSearchPath = QStringLiteral("/api/order/search-pending");

}  // namespace

// QObject has to stay the first base, as moc requires. The private fixture base brings office,
// searches() and restartWithShortTimeouts().
class UnpaidOrderReportTest : public QObject, private brix::testing::UnpaidOrdersFixture {
    Q_OBJECT

private slots:
    // Qt Test runs this before each test function and again for each data row, so the request
    // counts below are counts for one row.
    void init() { QVERIFY(office.start()); }
    void cleanup() { office.stop(); }

    void figuresListAndOpening_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("menuShown");
        QTest::newRow("desktop") << QSize(1366, 800) << true;
        QTest::newRow("phone") << QSize(400, 760) << false;
    }
    void figuresListAndOpening()
    {
        QFETCH(QSize, size);
        QFETCH(bool, menuShown);
        office.chooseStore();
        UnpaidReportWindow w(*office.container, size);
        QTRY_VERIFY(w.visible(QStringLiteral("unpaidReportLoadedView")));
        QCOMPARE(bool(w.visible(QStringLiteral("reportsSplitMenu"))), menuShown);
        QCOMPARE(w.text(QStringLiteral("reportTitle")), QStringLiteral("Đơn hàng chưa thanh toán"));
        // Sub totals 139000 and tax 10296.48 from the demo back office.
        QCOMPARE(w.text(QStringLiteral("unpaidReportFinalValue")), QStringLiteral("139.000"));
        QCOMPARE(w.text(QStringLiteral("unpaidReportCountValue")), QStringLiteral("2"));
        QCOMPARE(w.text(QStringLiteral("unpaidReportAverageValue")), QStringLiteral("69.500"));
        // The total without its tax: 139000 - 10296.48 = 128703.52, shown rounded to a whole
        // number.
        QCOMPARE(w.text(QStringLiteral("unpaidReportProductLine")), QStringLiteral("128.704"));
        QCOMPARE(w.text(QStringLiteral("unpaidReportReductionLine")), QStringLiteral("0"));
        QCOMPARE(w.text(QStringLiteral("unpaidReportTaxLine")), QStringLiteral("10.296"));
        QCOMPARE(w.text(QStringLiteral("unpaidReportFinalLine")), QStringLiteral("139.000"));
        QCOMPARE(w.text(QStringLiteral("unpaidHierarchySectionHeader")), QStringLiteral("Khu vực - Bàn"));
        auto* view = w.visible<QListView>(QStringLiteral("unpaidReportHierarchyView"));
        QVERIFY(view);
        QTRY_COMPARE(view->model()->index(0, 0).data().toString(), QStringLiteral("Sân vườn"));
        // Two areas with one table and one order each: 2 x 3 = 6 rows in a flat model.
        QCOMPARE(view->model()->rowCount(), 6);

        // Row 5 is the last one, the order under the second area. A list view takes its mouse
        // events on the viewport.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(view->model()->index(5, 0)).center());
        QTRY_COMPARE(w.router->location(), QStringLiteral("/table-pos"));
        // The order reaches the selling page through this provider, not through the route, so its
        // ids are read from the container.
        const std::optional<PendingOpenOrder> pending = office.container->read(pendingOpenOrderProvider);
        QVERIFY(pending);
        QCOMPARE(pending->orderId, QStringLiteral("1"));
        QCOMPARE(pending->areaId, QStringLiteral("1"));
        QCOMPARE(pending->tableId, QStringLiteral("2"));
        w.router->pop();
        QTRY_VERIFY(w.visible(QStringLiteral("unpaidReportLoadedView")));
        // Going back shows the report already loaded: the count is still the one search of the
        // first opening.
        QCOMPARE(searches(), 1);
    }

    // An order paid on this device, still held by the back office, is not in the report: not
    // in its figures, its areas or its lookup.
    void anOrderPaidHereIsNotListed()
    {
        office.chooseStore();
        // Written before the window opens, so that the first load already leaves the order out.
        // The account key is the one UnpaidReportWindow gives the screen.
        PaidOrderLedger(office.container->read(sharedPreferencesProvider))
            .remember(SignedInOwnerBackOffice::kAccountKey, SignedInOwnerBackOffice::kLocationId, QStringLiteral("1"));
        UnpaidReportWindow w(*office.container, QSize(1366, 800));
        QTRY_VERIFY(w.visible(QStringLiteral("unpaidReportLoadedView")));
        // DH000002 alone: "74000", tax "5481.48".
        QCOMPARE(w.text(QStringLiteral("unpaidReportFinalValue")), QStringLiteral("74.000"));
        QCOMPARE(w.text(QStringLiteral("unpaidReportCountValue")), QStringLiteral("1"));
        QCOMPARE(w.text(QStringLiteral("unpaidReportTaxLine")), QStringLiteral("5.481"));
        auto* view = w.visible<QListView>(QStringLiteral("unpaidReportHierarchyView"));
        QVERIFY(view);
        QTRY_COMPARE(view->model()->index(0, 0).data().toString(), QStringLiteral("Sân vườn"));
        // One area, one table and one order: the paid order's area and table go with it and do not
        // stay as empty headings.
        QCOMPARE(view->model()->rowCount(), 3);
        auto* tabs = w.visible<QTabBar>(QStringLiteral("reportTabs"));
        QVERIFY(brix::testing::clickTab(tabs, 1));
        QTRY_VERIFY(w.visible(QStringLiteral("unpaidReportLookupList")));
        auto* list = w.visible<QListView>(QStringLiteral("unpaidReportLookupList"));
        QCOMPARE(list->model()->rowCount(), 1);
        QVERIFY(brix::testing::clickInto(w.visible<QLineEdit>(QStringLiteral("unpaidReportLookupSearch"))));
        brix::testing::typeText(QStringLiteral("DH000001"));
        // Its full code finds nothing. No wait is needed, as the list is filtered while the text
        // is typed.
        QCOMPARE(list->model()->rowCount(), 0);
    }

    void lookupTabKeepsItsQuery()
    {
        office.chooseStore();
        UnpaidReportWindow w(*office.container, QSize(1366, 800));
        QTRY_VERIFY(w.visible(QStringLiteral("unpaidReportLoadedView")));
        auto* tabs = w.visible<QTabBar>(QStringLiteral("reportTabs"));
        QVERIFY(brix::testing::clickTab(tabs, 1));
        QTRY_VERIFY(w.visible(QStringLiteral("unpaidReportLookupList")));
        auto* search = w.visible<QLineEdit>(QStringLiteral("unpaidReportLookupSearch"));
        QVERIFY(brix::testing::clickAndType(search, QStringLiteral("DH000001")));
        auto* list = w.visible<QListView>(QStringLiteral("unpaidReportLookupList"));
        QCOMPARE(list->model()->rowCount(), 1);
        // The filter button reloads; the query stays.
        QTest::mouseClick(w.visible<QAbstractButton>(QStringLiteral("reportFilterButton")), Qt::LeftButton);
        // The second search proves that the button did reload; without it the checks below could
        // pass on the old view.
        QTRY_COMPARE(searches(), 2);
        QTRY_VERIFY(w.visible(QStringLiteral("reportTabs")));
        // Field and list are looked up again by name, so the check holds whether the reload kept
        // the widgets or built new ones.
        QCOMPARE(w.window.findChild<QLineEdit*>(QStringLiteral("unpaidReportLookupSearch"))->text(), QStringLiteral("DH000001"));
        // One row of two: the kept query also filters the new orders and is not just text in the
        // field.
        QCOMPARE(w.window.findChild<QListView*>(QStringLiteral("unpaidReportLookupList"))->model()->rowCount(), 1);
    }

    void failureShowsRetry()
    {
        office.chooseStore();
        // Fails one request, so the retry below succeeds without clearFailures().
        office.server->fail(QStringLiteral("POST"), kUnpaidReportSearchPath, Failure::status(500, QStringLiteral("Lỗi máy chủ")));
        UnpaidReportWindow w(*office.container, QSize(1366, 800));
        QTRY_VERIFY(w.visible(QStringLiteral("unpaidReportError")));
        // The first line says what was being loaded, the second the kind of failure. The text the
        // server sent with its 500 is not shown.
        QCOMPARE(w.text(QStringLiteral("unpaidReportErrorText")), QStringLiteral("Không tải được đơn chưa thanh toán.\nMáy chủ từ chối yêu cầu. Vui lòng thử lại sau."));
        QTest::mouseClick(w.visible<QAbstractButton>(QStringLiteral("unpaidReportRetryButton")), Qt::LeftButton);
        QTRY_VERIFY(w.visible(QStringLiteral("unpaidReportLoadedView")));
        QCOMPARE(w.text(QStringLiteral("unpaidReportCountValue")), QStringLiteral("2"));
    }

    // An order's amount and the sub totals are what the report exists to show: digits in a
    // text read, a missing one is 0, and one that reads as no number says the orders could
    // not be read, with "Thử lại", never an order at 0 beside a total that counts it.
    void figuresThatAreNoNumbersShowRetry_data() { brix::testing::addFigureRows(); }
    // Each row runs two passes: the value is put first into the amount of an order, then into the
    // tax of the sub totals. `readable` says whether the report should load with it.
    void figuresThatAreNoNumbersShowRetry()
    {
        QFETCH(Json, value);
        QFETCH(bool, readable);
        office.chooseStore();
        for (const bool subTotal : {false, true}) {
            Failure reshaped;
            reshaped.reshape = [value, subTotal](Json& body) {
                if (subTotal) {
                    brix::testing::setFigure(body["sub_totals"], "tax_amount", value);
                    return;
                }
                // The other order keeps its amount: one unreadable amount is enough to fail the
                // whole report.
                for (Json& order : body["data"]) {
                    if (order.value("order_code", Json()) == Json("DH000002"))
                        brix::testing::setFigure(order, "amount", value);
                }
            };
            office.server->fail(QStringLiteral("POST"), kUnpaidReportSearchPath, reshaped);
            UnpaidReportWindow w(*office.container, QSize(1366, 800));
            if (readable) {
                QTRY_VERIFY(w.visible(QStringLiteral("unpaidReportLoadedView")));
                QCOMPARE(w.text(QStringLiteral("unpaidReportCountValue")), QStringLiteral("2"));
                continue;
            }
            QTRY_VERIFY(w.visible(QStringLiteral("unpaidReportError")));
            QCOMPARE(w.text(QStringLiteral("unpaidReportErrorText")),
                     QStringLiteral("Không tải được đơn chưa thanh toán.\nKhông đọc được dữ liệu máy chủ trả về."));
            QVERIFY(!w.visible(QStringLiteral("unpaidReportLoadedView")));
            // The reshaping was used up by the first load, so the retry gets the answer as the
            // back office holds it.
            QTest::mouseClick(w.visible<QAbstractButton>(QStringLiteral("unpaidReportRetryButton")), Qt::LeftButton);
            QTRY_VERIFY(w.visible(QStringLiteral("unpaidReportLoadedView")));
            QCOMPARE(w.text(QStringLiteral("unpaidReportFinalValue")), QStringLiteral("139.000"));
        }
    }

    // The window closes and the signed-in back office stops the moment the reloaded orders
    // arrive, before the reload goes on: the reload finds the screen gone and touches
    // nothing of it or of its container.
    void closingAsTheReloadedOrdersArrive()
    {
        office.chooseStore();
        // The first load fails on purpose: the retry is then the reload, and the listener below is
        // in place before it starts.
        office.server->fail(QStringLiteral("POST"), kUnpaidReportSearchPath, Failure::status(500, QStringLiteral("Lỗi máy chủ")));
        auto w = std::make_unique<UnpaidReportWindow>(*office.container, QSize(1366, 800));
        QTRY_VERIFY(w->visible(QStringLiteral("unpaidReportError")));
        bool closing = false;
        // The same account key and location as the window's screen, so this hears of the very load
        // the screen is waiting for.
        ProviderSubscription arrival = office.container->listen(
            unpaidOrdersReportApiProvider(UnpaidOrdersLocationParams{SignedInOwnerBackOffice::kAccountKey, 1}),
            [&](const std::optional<AsyncValue<PendingOrdersSearchResult>>&, const AsyncValue<PendingOrdersSearchResult>& next) {
                // Passes over the loading state and failures. `closing` is set before the call is
                // queued, so a second notice cannot queue the teardown again.
                if (closing || next.isLoading() || !next.hasValue())
                    return;
                closing = true;
                // Ahead of the reload's own resumption, which is queued too.
                QMetaObject::invokeMethod(
                    qApp,
                    [&] {
                        // The subscription and the window go before the office, because both use
                        // its container and stop() takes that away.
                        arrival.close();
                        w.reset();
                        office.stop();
                    },
                    Qt::QueuedConnection);
            });
        QTest::mouseClick(w->visible<QAbstractButton>(QStringLiteral("unpaidReportRetryButton")), Qt::LeftButton);
        QTRY_VERIFY(closing && !w && !office.container);
        // Gives the rest of the reload time to run with screen and container gone. Nothing is
        // compared afterwards: the test passes if this gets through without a crash.
        settle();
    }

    // Without the store's areas and tables the orders would be listed under made-up names or
    // none: each kind of failed areas load is said with "Thử lại", and "Thử lại" brings the
    // list with its names.
    void areasFailureShowsRetry_data() { brix::testing::addLoadFailureRows(); }
    void areasFailureShowsRetry()
    {
        QFETCH(int, failure);
        QFETCH(QString, message);
        // Comes first because it stops the office and starts it anew; the store and the failure
        // have to be set on the one that stays.
        restartWithShortTimeouts();
        office.chooseStore();
        const brix::testing::LoadFailureCase failing = brix::testing::loadFailureCase(failure);
        office.server->fail(QStringLiteral("POST"), QStringLiteral("/api/area/search"), failing.failure, failing.times);
        UnpaidReportWindow w(*office.container, QSize(1366, 800));
        QTRY_VERIFY(w.visible(QStringLiteral("unpaidReportError")));
        QCOMPARE(w.text(QStringLiteral("unpaidReportErrorText")),
                 QStringLiteral("Không tải được khu vực và bàn của cửa hàng.\n") + message);
        QVERIFY(!w.visible(QStringLiteral("unpaidReportLoadedView")));
        // A case may fail several requests, so some failures can still be waiting; left in place,
        // they could meet the retry.
        office.server->clearFailures();
        QTest::mouseClick(w.visible<QAbstractButton>(QStringLiteral("unpaidReportRetryButton")), Qt::LeftButton);
        QTRY_VERIFY(w.visible(QStringLiteral("unpaidReportLoadedView")));
        QCOMPARE(w.text(QStringLiteral("unpaidReportCountValue")), QStringLiteral("2"));
        auto* view = w.visible<QListView>(QStringLiteral("unpaidReportHierarchyView"));
        QVERIFY(view);
        QTRY_COMPARE(view->model()->index(0, 0).data().toString(), QStringLiteral("Sân vườn"));
    }

    void noOpenOrders()
    {
        office.chooseStore();
        // fail() is used here to swap in a successful answer, one with no orders and no sub
        // totals.
        office.server->fail(QStringLiteral("POST"), kUnpaidReportSearchPath,
                            Failure::body(Json{{"success", true}, {"data", Json::array()}, {"count", 0}}));
        UnpaidReportWindow w(*office.container, QSize(1366, 800));
        QTRY_VERIFY(w.visible(QStringLiteral("unpaidReportLoadedView")));
        QCOMPARE(w.text(QStringLiteral("unpaidReportFinalValue")), QStringLiteral("0"));
        QCOMPARE(w.text(QStringLiteral("unpaidReportCountValue")), QStringLiteral("0"));
        // With no orders the average is 0, not a division by the count.
        QCOMPARE(w.text(QStringLiteral("unpaidReportAverageValue")), QStringLiteral("0"));
        QCOMPARE(w.text(QStringLiteral("unpaidReportHierarchyEmpty")), QStringLiteral("Không có đơn chưa thanh toán"));
        // An empty result is stored as a result: nullopt would mean that no orders are loaded at
        // all.
        QVERIFY(office.container->read(pendingOrdersStoreProvider).has_value());
    }
};

// Q_OBJECT is used in a .cpp here, so the .moc has to be included after the class.
BRIX_TEST_CLASS(UnpaidOrderReportTest)
#include "unpaid_order_report_test.moc"
