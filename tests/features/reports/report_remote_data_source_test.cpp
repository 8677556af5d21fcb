/*
 * Checks the data layer of the reports from both sides: building request bodies and reading
 * replies as plain functions, then whole loads through ReportRemoteDataSource against a recording
 * back office. A load picks a path from the report id, asks for page after page and joins the
 * rows, and any failing page fails the whole load. Reading replies is lenient about where rows and
 * totals stand but strict about figures, which must be numbers, digits in a text, or absent. The
 * server tests plan their failures before the load and afterwards compare the recorded requests.
 */
#include "features/reports/data/report_remote_data_source.h"
#include "features/reports/data/report_replies.h"
#include "features/reports/data/report_request_body.h"
#include "common_widgets/load_failure.h"
#include "core/exceptions/app_exception.h"
#include "figure_cases.h"
#include "signed_in_owner_back_office.h"
#include "test_registry.h"

#include <QTest>

#include <functional>

using namespace brix;
using brix::testing::Failure;
using brix::testing::SignedInOwnerBackOffice;
using brix::testing::wait;

namespace {

// Holds both the account key and the numeric id, so these loads need no stored account settings.
// The range is seven whole days, both ends included.
ReportRange ownerWeek()
{
    return {SignedInOwnerBackOffice::kAccountKey, Json(SignedInOwnerBackOffice::kAccountId),
            SignedInOwnerBackOffice::kLocationId, QDate(2026, 12, 8), QDate(2026, 12, 14)};
}

// Sets the page size and leaves the progress and wanted callbacks at their defaults; tests that
// need one add it to the returned value.
ReportPaging pagesOf(qint64 size)
{
    ReportPaging paging;
    paging.pageSize = size;
    return paging;
}

}  // namespace

class ReportRepliesTest : public QObject {
    Q_OBJECT

private slots:
    void bodyCoversWholeDays()
    {
        // The last day runs to 23:59:59, so sales made during 7 March are still inside the range.
        const Json body = buildReportRequestBody(Json(1001), QDate(2024, 3, 5), 7, QDate(2024, 3, 7));
        // Comparing the dumped text pins the order of the keys too: "params" comes before the
        // outer "accountId", and both carry the same id.
        QCOMPARE(QString::fromStdString(body.dump()),
                 QStringLiteral("{\"params\":{\"accountId\":1001,\"locationId\":7,\"filter\":{\"invoice_date\":"
                                "{\"greaterEqual\":\"2024-03-05 00:00:00\",\"lessEqual\":\"2024-03-07 23:59:59\"}}},"
                                "\"accountId\":1001,\"locationId\":7}"));
    }

    void bodyExtraFilterFollowsAndMayReplaceDates()
    {
        // The extra filter is applied after the dates, so a key of the same name replaces them:
        // invoice_date becomes "x". A caller passing invoice_date therefore takes over the range
        // completely. A text account id is sent as it is, in both places.
        const Json body = buildReportRequestBody(Json("abc"), QDate(2024, 3, 5), 7, QDate(2024, 3, 7),
                                                 Json{{"payment_type", "1"}, {"invoice_date", "x"}});
        const Json& filter = body["params"]["filter"];
        QCOMPARE(filter["invoice_date"], Json("x"));
        QCOMPARE(filter["payment_type"], Json("1"));
        QCOMPARE(body["accountId"], Json("abc"));
        QCOMPARE(body["params"]["accountId"], Json("abc"));
    }

    void normalizesReplies_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QString>("totals");
        QTest::addColumn<int>("dayPoints");
        // The list has three entries but only two are objects; the 3 is dropped. The outer count
        // of 12 is copied into the totals as invoice_count.
        QTest::newRow("top level list, count added")
            << R"({"data":[{"a":1},{"b":2},3],"sub_totals":{"amount":5},"count":12})" << 2
            << R"({"amount":5,"invoice_count":12})" << 0;
        // A count inside the totals outranks the outer one: 3 stays and 12 is ignored.
        QTest::newRow("own invoice_count kept")
            << R"({"data":[{"a":1}],"sub_totals":{"invoice_count":3},"count":12})" << 1 << R"({"invoice_count":3})" << 0;
        // Rows, totals and chart points may all sit one level down inside "data", and the totals
        // may be spelled subTotals.
        QTest::newRow("inner object")
            << R"({"data":{"data":[{"a":1}],"subTotals":{"x":1},"chart_by_day":[{"q":1},{"q":2}]}})" << 1
            << R"({"x":1})" << 2;
        // Normalizing alone turns these shapes into an empty result without throwing. Refusing a
        // reply without rows happens elsewhere in a load, as the "no rows" case of the data source
        // tests shows.
        QTest::newRow("not an object") << R"([1,2])" << 0 << R"({})" << 0;
        QTest::newRow("data a number") << R"({"data":5})" << 0 << R"({})" << 0;
        QTest::newRow("inner data not a list") << R"({"data":{"data":"x"}})" << 0 << R"({})" << 0;
    }
    void normalizesReplies()
    {
        QFETCH(QString, reply);
        QFETCH(int, rows);
        QFETCH(QString, totals);
        QFETCH(int, dayPoints);
        const ReportApiResult result = normalizeReportReply(Json::parse(reply.toStdString()));
        QCOMPARE(result.rows.size(), rows);
        QCOMPARE(result.subTotals, Json::parse(totals.toStdString()));
        QCOMPARE(result.chartByDay.size(), dayPoints);
    }

    void lookupCounts_data()
    {
        QTest::addColumn<QString>("reportId");
        QTest::addColumn<QString>("reply");
        QTest::addColumn<double>("count");  // -1: none
        QTest::newRow("customers text") << "customers" << R"({"customer_count":"15"})" << 15.0;
        // An unreadable count leaves the result without one instead of failing the load, unlike an
        // unreadable amount, which throws.
        QTest::newRow("customers not a number") << "customers" << R"({"customer_count":"abc"})" << -1.0;
        // The count is also found inside "data" and in camel case.
        QTest::newRow("staff inner camel") << "staff" << R"({"data":{"employeeCount":4}})" << 4.0;
        // Products have no count of their own, so counts of customers or employees in the reply
        // are not borrowed.
        QTest::newRow("products never") << "products" << R"({"customer_count":3,"employee_count":3})" << -1.0;
    }
    void lookupCounts()
    {
        QFETCH(QString, reportId);
        QFETCH(QString, reply);
        QFETCH(double, count);
        const ReportLookupResult result = normalizeReportLookupReply(reportId, Json::parse(reply.toStdString()));
        if (count < 0)
            QVERIFY(!result.count.has_value());
        else
            QCOMPARE(result.count.value_or(-1), count);
    }

    // The figures a report exists to show, in its totals and its rows: digits in a text
    // read, a missing one is left out (read as 0), and one that reads as no number fails the
    // load as an unreadable answer, never a report of zeros.
    void figures_data() { brix::testing::addFigureRows(); }
    void figures()
    {
        QFETCH(Json, value);
        QFETCH(bool, readable);
        QFETCH(double, expected);
        // Pairs a reply that carries the figure in one place with the way to read it back from the
        // result, so that one loop checks each place with the same values.
        struct Place {
            const char* name;
            std::function<Json(const Json&)> reply;           // the reply holding the value
            std::function<Json(const ReportApiResult&)> read;  // where the report shows it
        };
        // The object is taken by value, so the figure is set in a copy and each call starts from a
        // fresh object.
        const auto withValue = [](Json object, const char* key, const Json& figure) {
            brix::testing::setFigure(object, key, figure);
            return object;
        };
        // The lambdas hold withValue by reference, which is fine as long as the list does not
        // outlive this function. rows.value(0) gives a default Json when no row came back, where
        // at(0) would assert. The invoice count goes in as "count" and is read back as
        // invoice_count.
        const QList<Place> places{
            {"total amount",
             [&](const Json& v) { return Json{{"data", Json::array()}, {"sub_totals", withValue(Json::object(), "amount", v)}}; },
             [](const ReportApiResult& r) { return report_json::field(r.subTotals, "amount"); }},
            {"row amount",
             [&](const Json& v) { return Json{{"data", Json::array({withValue(Json{{"product_name", "Trà"}}, "amount", v)})}}; },
             [](const ReportApiResult& r) { return report_json::field(r.rows.value(0), "amount"); }},
            {"row quantity",
             [&](const Json& v) { return Json{{"data", Json::array({withValue(Json{{"product_name", "Trà"}}, "quantity", v)})}}; },
             [](const ReportApiResult& r) { return report_json::field(r.rows.value(0), "quantity"); }},
            {"invoice count",
             [&](const Json& v) { return withValue(Json{{"data", Json::array()}}, "count", v); },
             [](const ReportApiResult& r) { return report_json::field(r.subTotals, "invoice_count"); }},
        };
        for (const Place& place : places) {
            // Both ways out are checked: a result is right only for a readable value and a
            // ServerException only for an unreadable one. An exception of another type is not
            // caught here and fails the test.
            try {
                const ReportApiResult result = normalizeReportReply(place.reply(value));
                QVERIFY2(readable, place.name);
                QCOMPARE(report_json::number(place.read(result)), expected);
            } catch (const ServerException& e) {
                QVERIFY2(!readable, qPrintable(QString::fromLatin1(place.name) + QStringLiteral(": ") + e.message()));
                // std::current_exception() refers to the caught error only inside the handler, so
                // the kind has to be asked for here.
                QCOMPARE(loadFailureKind(std::current_exception()), LoadFailureKind::unreadable);
            }
        }
        // The lookups read their rows and totals alike.
        try {
            const ReportLookupResult lookup = normalizeReportLookupReply(
                QStringLiteral("staff"), Json{{"data", Json::array()}, {"sub_totals", withValue(Json::object(), "amount", value)}});
            QVERIFY(readable);
            QCOMPARE(report_json::number(report_json::field(lookup.subTotals, "amount")), expected);
        } catch (const ServerException& e) {
            QVERIFY2(!readable, qPrintable(e.message()));
        }
    }

    void extractsTheFirstNonEmptyChartList()
    {
        // The outer list exists but is empty, so the search goes on to the inner one under its
        // camel case name.
        const Json reply = Json::parse(R"({"chart_by_day":[],"data":{"chartByDay":[{"a":1}]}})");
        QCOMPARE(extractReportChartList(reply, "chart_by_day", "chartByDay").size(), 1);
        // Chart points have to be objects. The numbers 1 and 2 are dropped, which leaves nothing.
        QCOMPARE(extractReportChartList(Json::parse(R"({"chart_by_day":[1,2]})"), "chart_by_day", "chartByDay").size(), 0);
    }
};

BRIX_TEST_CLASS(ReportRepliesTest)

class ReportRemoteDataSourceTest : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        QVERIFY(office.start());
        // The source takes the registry of a running office, so it is made after the start.
        source = std::make_shared<ReportRemoteDataSource>(office.registry());
    }
    void cleanup()
    {
        // Released before the office stops, the reverse of init(), so that the source does not
        // outlast the registry it was made with.
        source.reset();
        office.stop();
    }

    void eachReportAsksItsOwnPath_data()
    {
        QTest::addColumn<bool>("lookup");
        QTest::addColumn<QString>("reportId");
        QTest::addColumn<QString>("path");
        const QString base = QStringLiteral("/api/report/revenue/");
        // The id and the path differ for some reports: "staff" asks for employee and
        // "payment-methods" for payment. Topping has no lookup row because a lookup refuses that
        // id.
        QTest::newRow("products") << false << "products" << base + "report2-product";
        QTest::newRow("topping") << false << "topping" << base + "report2-topping";
        QTest::newRow("staff") << false << "staff" << base + "report2-employee";
        QTest::newRow("customers") << false << "customers" << base + "report2-customer";
        QTest::newRow("tax") << false << "tax" << base + "report2-tax";
        QTest::newRow("payment methods") << false << "payment-methods" << base + "report2-payment";
        QTest::newRow("products lookup") << true << "products" << base + "report2-product-lookup";
        QTest::newRow("staff lookup") << true << "staff" << base + "report2-employee-lookup";
        QTest::newRow("customers lookup") << true << "customers" << base + "report2-customer-lookup";
        QTest::newRow("tax lookup") << true << "tax" << base + "report2-tax-lookup";
        QTest::newRow("payment methods lookup") << true << "payment-methods" << base + "report2-payment-lookup";
    }
    void eachReportAsksItsOwnPath()
    {
        QFETCH(bool, lookup);
        QFETCH(QString, reportId);
        QFETCH(QString, path);
        qsizetype rows = 0;
        if (lookup)
            rows = wait(source->lookup(reportId, ownerWeek(), Json::object(), pagesOf(SearchPager::kPageSize))).rows.size();
        else
            rows = wait(source->report(reportId, ownerWeek(), pagesOf(SearchPager::kPageSize))).rows.size();
        QVERIFY(rows > 0);
        // A page of the usual size is not filled by these rows, so a single request ends the load
        // and lastRequest() is that request.
        QCOMPARE(office.server->requestCount(), 1);
        QCOMPARE(office.server->lastRequest().path, path);
        QCOMPARE(office.server->lastRequest().method, QStringLiteral("POST"));
    }

    // Pages of one row hold what one page of all rows holds, and the progress follows them.
    void pagesAddUpToTheWholeRange()
    {
        const ReportLookupResult whole =
            wait(source->lookup(QStringLiteral("staff"), ownerWeek(), Json::object(), pagesOf(SearchPager::kPageSize)));
        // Joining pages is put to the test only when there are at least two rows to join.
        QVERIFY(whole.rows.size() >= 2);
        office.server->clearRequests();
        QList<std::pair<qint64, qint64>> progress;
        ReportPaging paging = pagesOf(1);
        // The callback writes to a local list by reference. wait() returns after the load is over,
        // so the list is still there for every call.
        paging.progress = [&progress](qint64 loaded, qint64 total) { progress.append({loaded, total}); };
        const ReportLookupResult paged = wait(source->lookup(QStringLiteral("staff"), ownerWeek(), Json::object(), paging));
        // The whole results are compared, not just their sizes, so totals and count must not
        // change with the page size either.
        QCOMPARE(paged, whole);
        const qint64 rows = whole.rows.size();
        // One page past the last full one says the range ends.
        QCOMPARE(office.server->requestCount(), rows + 1);
        // The first report comes before any row is loaded and before a total is known, hence 0 of
        // 0. The last one has both numbers at the row count.
        QCOMPARE(progress.first(), (std::pair<qint64, qint64>{0, 0}));
        QCOMPARE(progress.last(), (std::pair<qint64, qint64>{rows, rows}));
    }

    void aLoadNobodyWantsAsksForNoFurtherPage()
    {
        ReportPaging paging = pagesOf(1);
        // Answers false from the start, yet the first page is still asked for. The load then stops
        // without an error and returns the one row it has, so a caller must not take such a result
        // for the whole range.
        paging.wanted = [] { return false; };
        const ReportApiResult result = wait(source->report(QStringLiteral("staff"), ownerWeek(), paging));
        QCOMPARE(result.rows.size(), 1);
        QCOMPARE(office.server->requestCount(), 1);
    }

    // A failed page fails the load: no report is shown short or as a range without sales.
    // Only a 404 of a report with another endpoint moves on to it.
    void failuresReachTheScreenAsTheirKind_data()
    {
        QTest::addColumn<bool>("lookup");
        QTest::addColumn<QString>("reportId");
        QTest::addColumn<QString>("failingPath");
        QTest::addColumn<Failure>("failure");
        QTest::addColumn<int>("failingPage");
        QTest::addColumn<int>("kind");  // LoadFailureKind, -1: the load succeeds
        QTest::addColumn<QStringList>("paths");  // in the order asked, each once
        const QString base = QStringLiteral("/api/report/revenue/");
        const QString product = base + QStringLiteral("report2-product");
        const QString productData = base + QStringLiteral("report2-product-data");
        const QString staff = base + QStringLiteral("report2-employee");
        const QString productLookup = base + QStringLiteral("report2-product-lookup");
        const int refused = int(LoadFailureKind::refused);
        const int unreadable = int(LoadFailureKind::unreadable);
        // Here the load succeeds, because report2-product-data answers in place of the first path.
        QTest::newRow("products 404: the older endpoint")
            << false << "products" << product << Failure::status(404, QStringLiteral("Not found")) << 1 << -1
            << QStringList{product, productData};
        QTest::newRow("products 500: no other endpoint")
            << false << "products" << product << Failure::status(500) << 1 << refused << QStringList{product};
        QTest::newRow("staff 404: nothing else to try")
            << false << "staff" << staff << Failure::status(404, QStringLiteral("Not found")) << 1 << refused
            << QStringList{staff};
        QTest::newRow("lookup 404: no other endpoint")
            << true << "products" << productLookup << Failure::status(404, QStringLiteral("Not found")) << 1 << refused
            << QStringList{productLookup};
        // The server answered with JSON that reports no success, which counts as refused, like a
        // 500. The HTML page and the reply without rows are unreadable instead.
        QTest::newRow("success false") << false << "staff" << staff << Failure::successFalse() << 1 << refused
                                       << QStringList{staff};
        QTest::newRow("an error page") << false << "staff" << staff
                                       << Failure::text(QStringLiteral("<html>Gateway</html>")) << 1 << unreadable
                                       << QStringList{staff};
        QTest::newRow("no rows") << false << "staff" << staff
                                 << Failure::body(Json{{"success", true}, {"sub_totals", {{"amount", 5}}}}) << 1
                                 << unreadable << QStringList{staff};
        // The first page succeeds, and its row must not be returned as if it were the full report.
        QTest::newRow("second page fails") << false << "staff" << staff << Failure::status(500) << 2 << refused
                                           << QStringList{staff};
    }
    void failuresReachTheScreenAsTheirKind()
    {
        QFETCH(bool, lookup);
        QFETCH(QString, reportId);
        QFETCH(QString, failingPath);
        QFETCH(Failure, failure);
        QFETCH(int, failingPage);
        QFETCH(int, kind);
        QFETCH(QStringList, paths);
        // Delays of 0 let the earlier pages through untouched, so the failure planned next falls
        // on the wanted page. For failingPage 2, one such delay covers page 1 and the 500 meets
        // page 2.
        if (failingPage > 1)
            office.server->fail(QStringLiteral("POST"), failingPath, Failure::delay(0), failingPage - 1);
        office.server->fail(QStringLiteral("POST"), failingPath, failure);
        std::exception_ptr failed;
        if (lookup)
            failed = brix::testing::outcome(source->lookup(reportId, ownerWeek(), Json::object(), pagesOf(1))).failure;
        else
            failed = brix::testing::outcome(source->report(reportId, ownerWeek(), pagesOf(1))).failure;
        // A null exception pointer means the load succeeded, which the table writes as -1.
        QCOMPARE(failed ? int(loadFailureKind(failed)) : -1, kind);
        // Repeated requests for the same path in a row are folded into one entry, since a path is
        // asked once per page. Only neighbours are folded, so a return to an earlier path would
        // show up as an extra entry and fail the comparison.
        QStringList asked;
        for (const auto& request : office.server->requests()) {
            if (asked.isEmpty() || asked.last() != request.path)
                asked.append(request.path);
        }
        QCOMPARE(asked, paths);
        // No page is asked for after the failing one.
        QCOMPARE(office.server->requests(QStringLiteral("POST"), failingPath).size(), failingPage);
    }

    void unsupportedIdsFailBeforeAnyRequest()
    {
        // The error is caught by its own type, so an unsupported id is told apart from a failed
        // load.
        const auto report = brix::testing::outcome<ReportArgumentError>(
            source->report(QStringLiteral("invoices"), ownerWeek(), pagesOf(1)));
        QVERIFY(report.error.has_value());
        QCOMPARE(report.error->toString(), QStringLiteral("Invalid argument (reportId): Unsupported report id: \"invoices\""));
        const auto lookup = brix::testing::outcome<ReportArgumentError>(
            source->lookup(QStringLiteral("topping"), ownerWeek(), Json::object(), pagesOf(1)));
        QVERIFY(lookup.error.has_value());
        QCOMPARE(lookup.error->toString(),
                 QStringLiteral("Invalid argument (reportId): Unsupported lookup report id: \"topping\""));
        // Covers both calls above: the id is checked before anything is sent.
        QCOMPARE(office.server->requestCount(), 0);
    }

private:
    SignedInOwnerBackOffice office;
    // Declared after office, so it is also destroyed first if cleanup() did not get to release it.
    std::shared_ptr<ReportRemoteDataSource> source;
};

BRIX_TEST_CLASS(ReportRemoteDataSourceTest)

#include "report_remote_data_source_test.moc"
