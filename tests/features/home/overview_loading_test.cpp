/*
 * Loads the overview through its controller against a fake back office and checks the resulting
 * snapshot, the requests sent and the state left behind. A test chooses a store, sets a date
 * range, may replace a server reply, then loads; the store and range have to be in place before
 * the first load. The invoice search decides whether a load succeeds, while a failed order search
 * or product report only affects its own part of the snapshot. The last tests refresh an already
 * loaded controller to check loading, failure and overlapping refreshes.
 */
#include "features/home/presentation/dashboard/overview_dashboard_rows.h"
#include "core/exceptions/app_exception.h"
#include "features/home/presentation/providers/overview_controller_provider.h"
#include "features/home/presentation/providers/overview_date_presets.h"
#include "core/storage/storage_providers.h"
#include "sales/state/providers/paid_order_ledger.h"
#include "figure_cases.h"
#include "json_text.h"
#include "platform/time/fake_clock.h"
#include "signed_in_owner_back_office.h"
#include "test_registry.h"

#include <QStringList>
#include <QTest>

using namespace brix;
using brix::testing::Failure;
using brix::testing::parseJson;
using brix::testing::SignedInOwnerBackOffice;
using brix::testing::wait;

namespace {

const QString kReportPath = QStringLiteral("/api/report/revenue/revenue-by-product-detail-data");
const QString kInvoiceSearchPath = QStringLiteral("/api/invoice/search");
const QString kOrderSearchPath = QStringLiteral("/api/order/search");

// The range runs from the first second of Monday to the last second of Sunday, so sales late on
// the closing day are included.
const char* const kThisWeekReportBody = R"({"params": {
    "filter": {"invoice_date": {"greaterEqual": "2026-12-07 00:00:00", "lessEqual": "2026-12-13 23:59:59"}},
    "sort": {"quantity": "desc"}, "paging": {"pageNumber": 1, "pageSize": 9999}}})";
// A reply with several oddities at once: rows one level deeper than usual, a false success flag, a
// quantity sent as text, an entry that is no object and one product split over two rows.
const char* const kNestedReportReply = R"({"success": false, "data": {"data": [
    {"product_name": "Bạc xỉu", "quantity": "3", "amount": 87000}, "not a row",
    {"product_name": "Trà đào cam sả", "quantity": 1, "amount": 39000},
    {"product_name": "Bạc xỉu", "quantity": 4, "amount": 116000}]}})";
// One name is blank and the other missing, so no row can be shown although both carry quantities.
const char* const kNamelessReportReply = R"({"data": [
    {"product_name": " ", "quantity": 50, "amount": 1}, {"quantity": 9, "amount": 2}]})";

// Keeps the order of the snapshot and does not cut the list, so a wrong ranking or a sixth product
// shows up in the text.
QString overviewTopFive(const OverviewSnapshot& snapshot)
{
    QStringList parts;
    for (const OverviewTopProduct& product : snapshot.topProducts)
        parts << QStringLiteral("%1 %2 %3").arg(product.name).arg(product.quantity).arg(product.amount);
    return parts.join(QStringLiteral("; "));
}

}  // namespace

class OverviewLoadingTest : public QObject {
    Q_OBJECT

    SignedInOwnerBackOffice office;

    // The demo week: Monday 7 to Sunday 13 December 2026, asked on the Sunday evening.
    void chooseThisWeekOnSunday()
    {
        // The clock is fixed so that "this week" means the same days whenever the test runs.
        const FakeClock clock(QDateTime(QDate(2026, 12, 13), QTime(20, 0)), QTimeZone::systemTimeZone());
        ProviderContainer& container = *office.container;
        // The filter hands its preset and its range to separate setters, and both providers are
        // filled here as the load reads its dates from them.
        applyOverviewDateFilter(
            OverviewDatePreset::thisWeek,
            [&container](OverviewDatePreset preset) { container.notifier(overviewDatePresetProvider)->set(preset); },
            [&container](OverviewDateRange range) { container.notifier(overviewDateRangeProvider)->set(range); }, clock);
    }

    // Waits for the provider's first result. A failed load comes out as an exception, which the
    // test of the failed invoice search relies on.
    OverviewSnapshot loaded() { return wait(office.container->readFuture(overviewControllerProvider)); }

private slots:
    // Qt Test calls these two around each test function and each data row, so replies, requests
    // and provider state do not carry over from one case to the next.
    void init() { QVERIFY(office.start()); }
    void cleanup() { office.stop(); }

    void thisWeekOfTheDemoStore()
    {
        office.chooseStore();
        chooseThisWeekOnSunday();
        const OverviewSnapshot snapshot = loaded();

        // The invoices of store 1 from 7 to 13 December but the cancelled HD000007.
        QCOMPARE(snapshot.invoiceCount, 10);
        // The four payment rows below add up to this revenue: 223500 + 572000 + 70000 + 20000 =
        // 885500. So do the hourly amounts.
        QCOMPARE(snapshot.revenueTotal, 885500.0);
        // Cash kept, not handed over: the change of the sales paid with more is taken off.
        QCOMPARE(snapshot.cash, (OverviewPaymentRow{6, 223500}));
        QCOMPARE(snapshot.bank, (OverviewPaymentRow{5, 572000}));  // prepaid 112000 and 60000 included
        QCOMPARE(snapshot.voucher, (OverviewPaymentRow{2, 70000}));
        QCOMPARE(snapshot.point, (OverviewPaymentRow{1, 20000}));
        QCOMPARE(snapshot.cashTotal, 223500.0);
        QCOMPARE(snapshot.cashCount, 6);
        // Hours without sales, such as 10 and 13, are left out of the snapshot; filling them with
        // zeros is left to the chart data.
        QStringList hours;
        for (const OverviewHourlyRevenuePoint& point : snapshot.hourlyRevenue)
            hours << QStringLiteral("%1:%2").arg(point.hour).arg(point.amount);
        QCOMPARE(hours.join(QLatin1Char(' ')),
                 QStringLiteral("7:75000 8:45000 9:134000 11:260000 12:110000 14:39500 15:85000 18:112000 19:25000"));
        QStringList recent;
        for (const OverviewRecentInvoice& invoice : snapshot.recentInvoices)
            recent << invoice.code;
        // Five of the ten invoices are kept, and their order does not follow the codes: HD000001
        // leads.
        QCOMPARE(recent.join(QLatin1Char(' ')), QStringLiteral("HD000001 HD000013 HD000012 HD000011 HD000009"));
        QCOMPARE(snapshot.recentInvoices.first().status, OverviewInvoiceStatus::paid);  // 50000 given for 25000
        QCOMPARE(overviewTopFive(snapshot), QStringLiteral("Trà sữa trân châu 6 260000; Bánh mì thịt 6 150000; "
                                                           "Sinh tố bơ 3 135000; Cà phê sữa 3 75000; Trà đào cam sả 2 92000"));
        // The order of Sunday evening (DH000003).
        QCOMPARE(snapshot.orderCount, 1);
        QCOMPARE(snapshot.unpaidTotal, 25000.0);

        const auto reports = office.server->requests(QStringLiteral("POST"), kReportPath);
        QCOMPARE(reports.size(), 1);
        // The store travels in the query string, while the dates, sorting and paging are in the
        // body. The lookup above finds the request by its path without the query.
        QCOMPARE(reports.first().rawPath, QByteArray("/api/report/revenue/revenue-by-product-detail-data?locationId=1"));
        // Both sides are compared as parsed JSON, so line breaks and spacing in the expected text
        // do not matter.
        QCOMPARE(reports.first().jsonBody(), parseJson(kThisWeekReportBody));
        const auto orders = office.server->requests(QStringLiteral("POST"), kOrderSearchPath);
        QCOMPARE(orders.size(), 1);
        QCOMPARE(orders.first().jsonBody()["params"]["filter"]["order_date"]["greaterEqual"], Json("2026-12-07 00:00:00"));
        // One load sends each of the three requests exactly once.
        QCOMPARE(office.server->requests(QStringLiteral("POST"), kInvoiceSearchPath).size(), 1);
    }

    void openOrdersAmountsReadLeniently()
    {
        // Monday 14 December: DH000001 (65000) and DH000002 ("74000" as text).
        office.chooseStore();
        const QDateTime monday = QDate(2026, 12, 14).startOfDay();
        // Start and end are the same moment, midnight, yet the range has to cover the whole
        // Monday.
        office.container->notifier(overviewDateRangeProvider)->set({monday, monday});
        const OverviewSnapshot snapshot = loaded();
        QCOMPARE(snapshot.orderCount, 2);
        // The text "74000" counts like a number: 65000 + 74000.
        QCOMPARE(snapshot.unpaidTotal, 139000.0);
        QCOMPARE(snapshot.invoiceCount, 2);
    }

    // An open order's amount is a figure of the unpaid total: digits in a text read, a
    // missing one is 0, and one that reads as no number says the orders could not be read
    // rather than counting an order at 0.
    void openOrderAmounts_data() { testing::addFigureRows(); }
    void openOrderAmounts()
    {
        QFETCH(Json, value);
        QFETCH(bool, readable);
        QFETCH(double, expected);
        // Monday 14 December: DH000001 (65000) and DH000002, whose amount is the row's.
        office.chooseStore();
        const QDateTime monday = QDate(2026, 12, 14).startOfDay();
        office.container->notifier(overviewDateRangeProvider)->set({monday, monday});
        Failure second;
        // The usual reply is kept and only one amount is changed, so any difference in the result
        // comes from that figure. The value is captured by copy because the function runs later,
        // when the server answers.
        second.reshape = [value](Json& body) {
            // The rows may sit directly under data or one level deeper, and both forms are
            // handled.
            Json& rows = body["data"].is_array() ? body["data"] : body["data"]["data"];
            for (Json& row : rows) {
                // A row without a code compares as null and is passed over.
                if (row.value("order_code", Json()) == Json("DH000002"))
                    testing::setFigure(row, "amount", value);
            }
        };
        office.server->fail(QStringLiteral("POST"), kOrderSearchPath, second);
        const OverviewSnapshot snapshot = loaded();
        // The invoice figures must hold in both outcomes, so this is checked before the two cases
        // part.
        QCOMPARE(snapshot.invoiceCount, 2);
        if (readable) {
            QCOMPARE(snapshot.ordersFailure, std::nullopt);
            QCOMPARE(snapshot.orderCount, 2);
            // The untouched DH000001 always gives 65000, and the row under test adds its expected
            // figure, which is 0 for a missing amount.
            QCOMPARE(snapshot.unpaidTotal, 65000 + expected);
            return;
        }
        QCOMPARE(snapshot.ordersFailure, std::optional<QString>(QStringLiteral("Không đọc được dữ liệu máy chủ trả về.")));
        // The orders card shows a failure text instead of an amount, so the user cannot take an
        // unreadable total for a real one.
        QCOMPARE(buildOverviewMetricCards(snapshot)[1].value, QStringLiteral("Không tải được số liệu"));
    }

    // An order paid on this device that the back office has not deleted yet is no open
    // order: its invoice counts already.
    void anOrderPaidHereIsNotUnpaid()
    {
        office.chooseStore();
        // The ledger is written before the load, under the same account and store the load uses.
        // Of the two Monday orders, 2 is the one of 74000, so 65000 remains.
        PaidOrderLedger(office.container->read(sharedPreferencesProvider))
            .remember(SignedInOwnerBackOffice::kAccountKey, SignedInOwnerBackOffice::kLocationId, QStringLiteral("2"));
        const QDateTime monday = QDate(2026, 12, 14).startOfDay();
        office.container->notifier(overviewDateRangeProvider)->set({monday, monday});
        const OverviewSnapshot snapshot = loaded();
        QCOMPARE(snapshot.orderCount, 1);
        QCOMPARE(snapshot.unpaidTotal, 65000.0);
        QCOMPARE(snapshot.invoiceCount, 2);
    }

    void noStoreMeansNoRequest()
    {
        // Without a store the load still completes, with a default snapshot instead of an error,
        // and nothing reaches the server.
        QCOMPARE(loaded(), OverviewSnapshot{});
        QCOMPARE(office.server->requestCount(), 0);
    }

    // A failed order search leaves the sales figures and says the orders could not be loaded
    // (never 0 đ); a failed report falls back to the invoice lines.
    void secondaryFailures_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("drop");
        QTest::newRow("order search 500") << kOrderSearchPath << false;
        QTest::newRow("order search without answer") << kOrderSearchPath << true;
        QTest::newRow("report 500") << kReportPath << false;
        QTest::newRow("report without answer") << kReportPath << true;
    }
    void secondaryFailures()
    {
        QFETCH(QString, path);
        QFETCH(bool, drop);
        office.chooseStore();
        chooseThisWeekOnSunday();
        if (drop)
            office.server->fail(QStringLiteral("POST"), path, Failure::drop(), testing::FakeBackOffice::Always);
        else
            office.server->fail(QStringLiteral("POST"), path, Failure::status(500, QStringLiteral("Lỗi máy chủ")));
        const OverviewSnapshot snapshot = loaded();
        // The invoice figures are the same in all four rows, whichever of the other two requests
        // fails.
        QCOMPARE(snapshot.invoiceCount, 10);
        QCOMPARE(snapshot.revenueTotal, 885500.0);
        if (path == kOrderSearchPath) {
            // The two failures read differently: no answer speaks of the connection, a 500 of a
            // refusal by the server.
            QCOMPARE(snapshot.ordersFailure,
                     std::optional<QString>(drop ? QStringLiteral("Không có kết nối tới máy chủ. Kiểm tra mạng rồi thử lại.")
                                                 : QStringLiteral("Máy chủ từ chối yêu cầu. Vui lòng thử lại sau.")));
            const QList<OverviewMetricCard> cards = buildOverviewMetricCards(snapshot);
            QCOMPARE(cards[1].value, QStringLiteral("Không tải được số liệu"));
            // The reason takes the place of the order count in the caption, while the revenue card
            // beside it keeps its amount.
            QCOMPARE(cards[1].caption, *snapshot.ordersFailure);
            QCOMPARE(cards[0].value, QStringLiteral("885.500đ"));
            QCOMPARE(snapshot.topProducts.size(), 5);
        } else {
            // A failed report is not reported as an orders failure, and the order count is still
            // read.
            QVERIFY(!snapshot.ordersFailure);
            QCOMPARE(snapshot.orderCount, 1);
            // From the invoice lines: the same five, found without the report.
            QCOMPARE(overviewTopFive(snapshot), QStringLiteral("Trà sữa trân châu 6 260000; Bánh mì thịt 6 150000; "
                                                               "Sinh tố bơ 3 135000; Cà phê sữa 3 75000; Trà đào cam sả 2 92000"));
        }
    }

    void reportRowsUnderDataData()
    {
        office.chooseStore();
        chooseThisWeekOnSunday();
        office.server->fail(QStringLiteral("POST"), kReportPath, Failure::body(parseJson(kNestedReportReply)));
        // The rows of one product are added up: 3 + 4 = 7 and 87000 + 116000 = 203000. The entry
        // that is no object is skipped without losing the rows around it.
        QCOMPARE(overviewTopFive(loaded()), QStringLiteral("Bạc xỉu 7 203000; Trà đào cam sả 1 39000"));
    }

    void namelessReportRowsFallBackToTheLines()
    {
        office.chooseStore();
        chooseThisWeekOnSunday();
        office.server->fail(QStringLiteral("POST"), kReportPath, Failure::body(parseJson(kNamelessReportReply)));
        // Only the first product is compared. Had the nameless rows been counted, their quantity
        // of 50 would have taken the lead.
        QCOMPARE(overviewTopFive(loaded()).section(QStringLiteral("; "), 0, 0), QStringLiteral("Trà sữa trân châu 6 260000"));
    }

    void failedInvoiceSearchFailsTheLoad()
    {
        office.chooseStore();
        chooseThisWeekOnSunday();
        office.server->fail(QStringLiteral("POST"), kInvoiceSearchPath, Failure::status(500, QStringLiteral("Lỗi máy chủ")));
        // Any other exception type is not caught here and fails the test too.
        try {
            loaded();
            QFAIL("the load succeeded");
        } catch (const ServerException& e) {
            QCOMPARE(e.code(), QStringLiteral("500"));
        }
        const AsyncValue<OverviewSnapshot> state = office.container->read(overviewControllerProvider);
        QVERIFY(state.hasError());
        // There was no earlier successful load, so the error stands alone with no old figures
        // beside it.
        QVERIFY(!state.hasValue());
        // The other two ran to their end all the same.
        QCOMPARE(office.server->requests(QStringLiteral("POST"), kReportPath).size(), 1);
        QCOMPARE(office.server->requests(QStringLiteral("POST"), kOrderSearchPath).size(), 1);
    }

    void refreshShowsLoadingThenTheNewFigures()
    {
        office.chooseStore();
        chooseThisWeekOnSunday();
        QCOMPARE(loaded().invoiceCount, 10);
        // The delay holds the first refresh open long enough for the loading state to be read
        // below.
        office.server->fail(QStringLiteral("POST"), kInvoiceSearchPath, Failure::delay(200));
        auto controller = office.container->notifier(overviewControllerProvider);
        auto refreshing = controller->refresh();
        const AsyncValue<OverviewSnapshot> during = office.container->read(overviewControllerProvider);
        QVERIFY(during.isLoading());
        QCOMPARE(during.value().invoiceCount, 10);  // the earlier figures stay on screen
        // This reply is set while the first refresh is still under way. That one must end without
        // an error, so the 503 is left for the second refresh.
        office.server->fail(QStringLiteral("POST"), kInvoiceSearchPath, Failure::status(503));
        wait(std::move(refreshing));
        QCOMPARE(office.container->read(overviewControllerProvider).hasError(), false);
        auto failing = controller->refresh();
        // Unlike the first load, a failed refresh does not throw from this wait; its error is
        // found in the provider's state.
        wait(std::move(failing));
        const AsyncValue<OverviewSnapshot> after = office.container->read(overviewControllerProvider);
        QVERIFY(after.hasError());
        QVERIFY(!after.isLoading());
    }

    void olderRefreshAnsweringLastChangesNothing()
    {
        office.chooseStore();
        chooseThisWeekOnSunday();
        QCOMPARE(loaded().invoiceCount, 10);
        auto controller = office.container->notifier(overviewControllerProvider);
        const int before = office.server->requestCount();
        // The older refresh gets an empty invoice list after 400 ms. If that reply were applied,
        // the count would drop from 10 to 0.
        office.server->fail(QStringLiteral("POST"), kInvoiceSearchPath,
                            Failure::body(parseJson(R"({"data": []})")).withDelay(400));
        auto older = controller->refresh();
        // All three requests of the older refresh must have arrived before the newer one starts,
        // or the slow empty reply could go to the wrong refresh.
        QTRY_COMPARE(office.server->requestCount(), before + 3);
        auto newer = controller->refresh();
        wait(std::move(newer));
        QCOMPARE(office.container->read(overviewControllerProvider).value().invoiceCount, 10);
        // The check above came before the slow reply could matter. Waiting for the older refresh
        // to end is what shows that its late result is dropped and does not leave the state
        // loading.
        wait(std::move(older));
        const AsyncValue<OverviewSnapshot> state = office.container->read(overviewControllerProvider);
        QVERIFY(!state.isLoading());
        QCOMPARE(state.value().invoiceCount, 10);
    }
};

BRIX_TEST_CLASS(OverviewLoadingTest)
#include "overview_loading_test.moc"
